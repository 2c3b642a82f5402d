/*
 * Takes options out of one subcommand's argument list. Each Take call erases what it matched, so
 * Rest, called last, sees only the positional arguments and any option that no command asked for.
 * The option readers build on TakeValue and turn bad text into EUsage. For example, "--unit=2" and
 * "--unit 2" both give 2.
 */
#include "tool/ToolArgs.h"

#include "core/app/NumberFormat.h"

namespace trelvix::tool {

std::optional<std::string> TArgs::TakeValue(std::string_view name) {
    std::optional<std::string> value;
    for (size_t i = 0; i < args_.size();) {
        const std::string& arg = args_[i];
        // A joined form is the name followed at once by '=': with name "--unit", "--unit=2"
        // matches, while "--units" is neither form and is stepped over.
        const bool joined = arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=';
        if (arg != name && !joined) {
            ++i;
            continue;
        }
        // The scan runs on to the end instead of stopping at the first match, so a second
        // occurrence is caught here. After an erase, i stays put, because the next argument has
        // moved into slot i.
        if (value) throw EUsage(std::string(name) + " given twice");
        if (joined) {
            value = arg.substr(name.size() + 1);
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Whatever follows is taken as the value, even text starting with '-', so "--tz -3.5"
            // works; only a name in last place has nothing to take.
            if (i + 1 >= args_.size()) throw EUsage(std::string(name) + " needs a value");
            value = args_[i + 1];
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i), args_.begin() + static_cast<std::ptrdiff_t>(i + 2));
        }
    }
    return value;
}

// Only the bare name counts: "--dry-run=x" is left in place, for Rest to report as an unknown
// option.
bool TArgs::TakeFlag(std::string_view name) {
    bool found = false;
    for (size_t i = 0; i < args_.size();) {
        if (args_[i] == name) {
            if (found) throw EUsage(std::string(name) + " given twice");
            found = true;
            args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return found;
}

std::vector<std::string> TArgs::Rest() const {
    for (const std::string& arg : args_)
        if (arg.size() > 1 && arg[0] == '-') throw EUsage("unknown option " + arg);
    return args_;
}

std::vector<std::string> TArgs::Rest(size_t count) const {
    std::vector<std::string> rest = Rest();
    if (rest.size() < count) throw EUsage("missing arguments");
    // Names the first surplus argument: with count 1 and "a b" left, the message is "unexpected
    // argument b".
    if (rest.size() > count) throw EUsage("unexpected argument " + rest[count]);
    return rest;
}

int32_t ParseWhole(std::string_view text, std::string_view option) {
    if (auto value = TryStrToInt(text)) return *value;
    throw EUsage(std::string(option) + " needs a whole number, not '" + std::string(text) + "'");
}

TMeasureUnit TakeMeasureUnit(TArgs& args) {
    const auto text = args.TakeValue("--unit");
    if (!text) return TMeasureUnit::Metric;
    // A whole number that MeasureUnitOf does not map falls through to the error below.
    if (const auto unit = MeasureUnitOf(ParseWhole(*text, "--unit"))) return *unit;
    throw EUsage("--unit is 0 (metric), 1 (imperial) or 2 (nautical)");
}

TTimeZone TakeTimeZone(TArgs& args) {
    const auto text = args.TakeValue("--tz");
    if (!text) return TTimeZone::Fixed(0);
    std::string why;
    // Parse fills `why` when it fails, and the usage message carries it.
    if (auto zone = TTimeZone::Parse(*text, &why)) return *zone;
    throw EUsage("--tz: " + why);
}

}  // namespace trelvix::tool
