/*
 * Builds the list a user picks a zone from and narrows it by a search. The list is every fixed
 * offset from -12:00 to +14:00 in quarter-hour steps, then the names TTimeZone::ZoneNames gives.
 * The search and each choice's list text are folded the same way (lower case, space as '_'), so a
 * plain substring match ignores case and spacing. A search that parses as a fixed offset puts that
 * offset first.
 */
#include "core/app/ZoneChoices.h"

#include <algorithm>
#include <cctype>

namespace trelvix {

namespace {

constexpr int32_t QuarterHour = 15 * 60;

std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::vector<std::string> FixedOffsetNames() {
    std::vector<std::string> names;
    // The loop runs from -43200 to +50400 seconds inclusive in 900-second steps, which gives 105
    // names.
    for (int32_t offset = -12 * 3600; offset <= 14 * 3600; offset += QuarterHour)
        names.push_back(TTimeZone::OffsetText(offset));
    return names;
}

std::string ZoneChoiceText(std::string_view name) {
    const bool fixed = !name.empty() && (name.front() == '+' || name.front() == '-');
    return fixed ? "UTC" + std::string(name) : std::string(name);
}

std::vector<std::string> ZoneChoices(std::string_view search) {
    std::vector<std::string> all = FixedOffsetNames();
    const std::vector<std::string>& named = TTimeZone::ZoneNames();
    all.insert(all.end(), named.begin(), named.end());
    // Leading and trailing '_' are trimmed, so a search of only spaces counts as empty and returns
    // every choice.
    std::string wanted = Folded(search);
    while (!wanted.empty() && wanted.front() == '_') wanted.erase(0, 1);
    while (!wanted.empty() && wanted.back() == '_') wanted.pop_back();
    if (wanted.empty()) return all;

    std::vector<std::string> found;
    // Typed as an offset: that offset, whatever its spelling.
    const bool offsetLike = std::isdigit(static_cast<unsigned char>(wanted.front())) || wanted.front() == '+' ||
                            wanted.front() == '-';
    if (offsetLike) {
        std::string clock = wanted;
        if (clock.front() != '+' && clock.front() != '-') clock.insert(0, "+");
        // A '+' is put in front first, so "5:30" becomes "+5:30". A ':' at index 2 then marks a
        // one-digit hour, which is padded to "+05:30".
        if (clock.size() >= 3 && clock[2] == ':') clock.insert(1, "0");  // "-3:30" as "-03:30"
        if (const std::optional<TTimeZone> typed = TTimeZone::Parse(clock); typed && typed->IsFixed())
            found.push_back(typed->Name());
    }
    // A typed offset already in found is skipped here, so it stays first and appears only once.
    for (const std::string& name : all)
        if (Folded(ZoneChoiceText(name)).find(wanted) != std::string::npos &&
            std::find(found.begin(), found.end(), name) == found.end())
            found.push_back(name);
    return found;
}

}  // namespace trelvix
