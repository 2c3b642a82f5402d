#include "core/import/TPlainXmlElement.h"

#include <cstring>

namespace trelvix {

namespace {

enum : uint8_t { NameStart = 1, NameRest = 2, TextChar = 4, ValueChar = 8, BlankChar = 16 };

// Printable ASCII only: a byte past 0x7F may be a character of another
// encoding, or no character. "]" is left out of text ("]]>" is not allowed
// there), "<" and "&" out of text and values, the blanks out of values (the
// parser turns them into spaces).
constexpr std::array<uint8_t, 256> Classes = [] {
    std::array<uint8_t, 256> c{};
    for (int b = 0x20; b < 0x7F; ++b) {
        if (b != '<' && b != '&') c[b] |= ValueChar;
        if (b != '<' && b != '&' && b != ']') c[b] |= TextChar;
    }
    c['\t'] |= TextChar;
    for (int b = 'a'; b <= 'z'; ++b) c[b] |= NameStart | NameRest;
    for (int b = 'A'; b <= 'Z'; ++b) c[b] |= NameStart | NameRest;
    for (int b = '0'; b <= '9'; ++b) c[b] |= NameRest;
    c['_'] |= NameStart | NameRest;
    for (int b : {'-', '.', ':'}) c[b] |= NameRest;
    for (int b : {' ', '\t', '\r', '\n'}) c[b] |= BlankChar;
    return c;
}();

bool Is(char c, uint8_t what) { return (Classes[static_cast<unsigned char>(c)] & what) != 0; }

constexpr std::string_view NewLine = "\n";

}  // namespace

bool TPlainXmlElement::Add(TEventKind kind, uint32_t breaks, std::string_view text, const char** attributes) {
    if (eventCount_ == events_.size()) return false;
    events_[eventCount_++] = {kind, breaks, text, attributes};
    return true;
}

void TPlainXmlElement::LineBreak(const char*& at, const char* end) {
    // CR LF is one break, and so is a CR alone.
    at += *at == '\r' && at + 1 < end && at[1] == '\n' ? 2 : 1;
    ++breaks_;
    lineStart_ = at;
}

bool TPlainXmlElement::ReadText(const char*& at, const char* end) {
    const char* piece = at;
    for (;;) {
        while (at < end && Is(*at, TextChar)) ++at;
        // A CR last may be the first half of a CR LF: the parser waits for the next byte.
        if (at == end || (*at == '\r' && at + 1 == end)) {
            cut_ = true;
            return false;
        }
        if (*at != '\r' && *at != '\n') break;
        if (at > piece && !Add(TEventKind::Text, breaks_, {piece, static_cast<size_t>(at - piece)})) return false;
        LineBreak(at, end);
        if (!Add(TEventKind::Text, breaks_, NewLine)) return false;
        piece = at;
    }
    if (*at != '<') return false;
    return at == piece || Add(TEventKind::Text, breaks_, {piece, static_cast<size_t>(at - piece)});
}

bool TPlainXmlElement::SkipBlanks(const char*& at, const char* end) {
    for (; at < end && Is(*at, BlankChar);) {
        if (*at == '\r' && at + 1 == end) break;  // its LF may follow
        if (*at == '\r' || *at == '\n') LineBreak(at, end);
        else ++at;
    }
    if (at < end && !(*at == '\r' && at + 1 == end)) return true;
    cut_ = true;
    return false;
}

const char* TPlainXmlElement::Store(std::string_view text) {
    if (attributeBytes_.size() - attributeByteCount_ <= text.size()) return nullptr;
    char* copy = attributeBytes_.data() + attributeByteCount_;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    attributeByteCount_ += text.size() + 1;
    return copy;
}

bool TPlainXmlElement::ReadStartTag(const char*& at, const char* end, bool& empty, std::string_view& name) {
    const uint32_t breaksBefore = breaks_;
    const char* p = at + 1;  // a name start
    while (p < end && Is(*p, NameRest)) ++p;
    name = {at + 1, static_cast<size_t>(p - at - 1)};
    const size_t first = attributeCount_;
    const auto cut = [&] {
        cut_ = true;
        return false;
    };
    for (;;) {
        const char* blanks = p;
        if (!SkipBlanks(p, end)) return false;
        if (*p == '>') {
            ++p;
            empty = false;
            break;
        }
        if (*p == '/') {
            if (p + 1 == end) return cut();
            if (p[1] != '>') return false;
            p += 2;
            empty = true;
            break;
        }
        // An attribute, after a blank.
        if (p == blanks || !Is(*p, NameStart)) return false;
        const char* attributeName = p;
        while (p < end && Is(*p, NameRest)) ++p;
        const std::string_view attribute(attributeName, static_cast<size_t>(p - attributeName));
        if (!SkipBlanks(p, end)) return false;
        if (*p++ != '=') return false;
        if (!SkipBlanks(p, end)) return false;
        const char quote = *p++;
        if (quote != '"' && quote != '\'') return false;
        const char* value = p;
        while (p < end && *p != quote && Is(*p, ValueChar)) ++p;
        if (p == end) return cut();
        if (*p != quote) return false;
        for (size_t i = first; i < attributeCount_; i += 2)
            if (attribute == attributes_[i]) return false;  // the parser refuses it
        if (attributeCount_ + 3 > attributes_.size()) return false;
        const char* storedName = Store(attribute);
        const char* storedValue = storedName ? Store({value, static_cast<size_t>(p - value)}) : nullptr;
        if (!storedValue) return false;
        attributes_[attributeCount_++] = storedName;
        attributes_[attributeCount_++] = storedValue;
        ++p;
    }
    if (attributeCount_ == attributes_.size()) return false;
    attributes_[attributeCount_++] = nullptr;
    at = p;
    return Add(TEventKind::Start, breaksBefore, name, &attributes_[first]) &&
           (!empty || Add(TEventKind::End, breaksBefore, {}));
}

TPlainXmlElement::TRead TPlainXmlElement::Read(std::string_view bytes, bool leadingText) {
    eventCount_ = attributeCount_ = attributeByteCount_ = 0;
    breaks_ = 0;
    cut_ = false;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* at = begin;
    lineStart_ = begin;
    const auto refused = [&] { return cut_ ? TRead::Cut : TRead::NotPlain; };

    elementStart_ = 0;
    if (leadingText && !ReadText(at, end)) return refused();
    elementStart_ = static_cast<size_t>(at - begin);
    if (at + 1 >= end) return TRead::Cut;
    if (*at != '<' || !Is(at[1], NameStart)) return TRead::NoStart;

    std::array<std::string_view, MaxDepth> open;
    size_t depth = 0;
    for (;;) {
        if (at == end) return TRead::Cut;
        if (*at != '<') {
            if (!ReadText(at, end)) return refused();
            continue;
        }
        if (at + 1 == end) return TRead::Cut;
        if (at[1] == '/') {
            const uint32_t breaksBefore = breaks_;
            const char* name = at + 2;
            const char* p = name;
            while (p < end && Is(*p, NameRest)) ++p;
            if (std::string_view(name, static_cast<size_t>(p - name)) != open[depth - 1]) {
                // Perhaps only cut inside the name.
                return p == end && open[depth - 1].starts_with(std::string_view(name, static_cast<size_t>(p - name)))
                           ? TRead::Cut
                           : TRead::NotPlain;
            }
            if (!SkipBlanks(p, end)) return TRead::Cut;
            if (*p != '>') return TRead::NotPlain;
            at = p + 1;
            if (!Add(TEventKind::End, breaksBefore, {})) return TRead::NotPlain;
            if (--depth == 0) break;
            continue;
        }
        if (!Is(at[1], NameStart) || depth == open.size()) return TRead::NotPlain;  // a comment, CDATA, ...
        bool empty = false;
        std::string_view name;
        if (!ReadStartTag(at, end, empty, name)) return refused();
        if (!empty) open[depth++] = name;
        else if (depth == 0) break;
    }
    length_ = static_cast<size_t>(at - begin);
    lastLine_ = static_cast<size_t>(at - lineStart_);
    return TRead::Plain;
}

}  // namespace trelvix
