/*
 * Reads one XML element straight from the bytes and gives the events the parser would give, or
 * refuses it as NoStart, NotPlain or Cut. ReadWhole walks the bytes through ReadText and
 * ReadStartTag, which add events and note each value's offset. SkipBlanks and LineBreak count the
 * line breaks, and cut_ tells a refusal for lack of bytes from one for form. An element read whole
 * with its leading text, if it qualifies, becomes the shape. Read then tries the next element by
 * that shape first, comparing only the bytes between values.
 */
#include "core/import/TPlainXmlElement.h"

#include <algorithm>
#include <cstring>

namespace trelvix {

namespace {

// Flags per byte in Classes, ORed together: a letter carries every flag but BlankChar.
enum : uint8_t { NameStart = 1, NameRest = 2, TextChar = 4, ValueChar = 8, BlankChar = 16 };

// Printable ASCII only: a byte past 0x7F may be a character of another
// encoding, or no character. "]" is left out of text ("]]>" is not allowed
// there), "<" and "&" out of text and values, the blanks out of values (the
// parser turns them into spaces).
constexpr std::array<uint8_t, 256> Classes = [] {
    // Control bytes other than the four blanks, and bytes from 0x7F up, get no flag, so they end
    // any name, text or value and the element is refused.
    std::array<uint8_t, 256> c{};
    for (int b = 0x20; b < 0x7F; ++b) {
        if (b != '<' && b != '&') c[b] |= ValueChar;
        if (b != '<' && b != '&' && b != ']') c[b] |= TextChar;
    }
    // CR and LF carry no TextChar, so ReadText stops at them to count the break and give "\n" in
    // its place.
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

// Names are short: a loop beats a call to memcmp.
bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

constexpr std::string_view NewLine = "\n";

uint64_t Load8(const char* at) {
    uint64_t v;
    std::memcpy(&v, at, 8);
    return v;
}

uint32_t Load4(const char* at) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

// The bytes between a shape's values are a few dozen: compared 8 at a time
// (the last 8 overlapping), quicker than a call to memcmp.
bool SameBytes(const char* a, const char* b, size_t n) {
    // For n = 20: blocks at 0 and 8, then the last 8 bytes at 12; for n = 8 only the last block
    // runs.
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (Load8(a + i) != Load8(b + i)) return false;
        return Load8(a + n - 8) == Load8(b + n - 8);
    }
    // For 4 to 7 bytes the first and last 4 overlap, e.g. n = 6 compares bytes 0..3 and 2..5.
    if (n >= 4) return Load4(a) == Load4(b) && Load4(a + n - 4) == Load4(b + n - 4);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

bool TPlainXmlElement::Add(TEventKind kind, uint32_t breaks, std::string_view text, TXmlAttributes attributes) {
    // A full array refuses the element: callers pass the false on, which without cut_ means
    // NotPlain.
    if (eventCount_ == MaxEvents) return false;
    read_.Events[eventCount_++] = {kind, breaks, text, attributes};
    return true;
}

void TPlainXmlElement::NoteValue(const char* at, size_t size, uint16_t target, char quote) {
    // Too many values only keep the element from becoming a shape; the read itself goes on.
    if (readValueCount_ == readValues_.size()) {
        valuesFit_ = false;
        return;
    }
    // Offsets count from readBegin_, leading text included, so they index the same bytes KeepShape
    // copies.
    readValues_[readValueCount_++] = {static_cast<uint32_t>(at - readBegin_), static_cast<uint32_t>(size), target, quote};
}

void TPlainXmlElement::LineBreak(const char*& at, const char* end) {
    // CR LF is one break, and so is a CR alone.
    at += *at == '\r' && at + 1 < end && at[1] == '\n' ? 2 : 1;
    ++breaks_;
    lineStart_ = at;
}

// Each break splits the text: "a\r\nb<" gives the events "a", "\n" and "b".
bool TPlainXmlElement::ReadText(const char*& at, const char* end) {
    const char* piece = at;
    bool broken = false;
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
        broken = true;
        if (!Add(TEventKind::Text, breaks_, NewLine)) return false;
        piece = at;
    }
    // Stopping at "&", "]" or a byte of no class refuses the form, with cut_ left false.
    if (*at != '<') return false;
    if (at == piece) return true;
    // Text without a line break is a value of the shape; with one, part of its bytes.
    if (!broken) NoteValue(piece, static_cast<size_t>(at - piece), static_cast<uint16_t>(eventCount_), 0);
    return Add(TEventKind::Text, breaks_, {piece, static_cast<size_t>(at - piece)});
}

bool TPlainXmlElement::SkipBlanks(const char*& at, const char* end) {
    if (at < end && !Is(*at, BlankChar)) return true;
    for (; at < end && Is(*at, BlankChar);) {
        if (*at == '\r' && at + 1 == end) break;  // its LF may follow
        if (*at == '\r' || *at == '\n') LineBreak(at, end);
        else ++at;
    }
    // True only with a byte left, so callers may read *at without a bound check.
    if (at < end && !(*at == '\r' && at + 1 == end)) return true;
    cut_ = true;
    return false;
}

bool TPlainXmlElement::ReadStartTag(const char*& at, const char* end, bool& empty, std::string_view& name) {
    // Start and End take the breaks before "<", not those inside the tag.
    const uint32_t breaksBefore = breaks_;
    const char* p = at + 1;  // a name start
    while (p < end && Is(*p, NameRest)) ++p;
    name = {at + 1, static_cast<size_t>(p - at - 1)};
    // This element's attributes take read_.Attributes from `first` on; earlier slots belong to the
    // elements around it.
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
        // Compared as written, prefix included, and only within this element.
        for (size_t i = first; i < attributeCount_; ++i)
            if (Same(attribute, attributeNames_[i])) return false;  // the parser refuses it
        if (attributeCount_ == MaxAttributes) return false;
        NoteValue(value, static_cast<size_t>(p - value), static_cast<uint16_t>(attributeCount_), quote);
        attributeNames_[attributeCount_] = attribute;
        read_.Attributes[attributeCount_++] = {LocalName(attribute), {value, static_cast<size_t>(p - value)}};
        ++p;
    }
    at = p;
    return Add(TEventKind::Start, breaksBefore, LocalName(name), {read_.Attributes.data() + first, attributeCount_ - first}) &&
           (!empty || Add(TEventKind::End, breaksBefore, {}));
}

TPlainXmlElement::TRead TPlainXmlElement::ReadWhole(const char* begin, const char* end, bool leadingText) {
    eventCount_ = attributeCount_ = readValueCount_ = 0;
    valuesFit_ = true;
    readBegin_ = begin;
    breaks_ = 0;
    cut_ = false;
    const char* at = begin;
    lineStart_ = begin;
    const auto refused = [&] { return cut_ ? TRead::Cut : TRead::NotPlain; };

    elementStart_ = 0;
    if (leadingText && !ReadText(at, end)) return refused();
    elementStart_ = static_cast<size_t>(at - begin);
    if (at + 1 >= end) return TRead::Cut;
    if (*at != '<' || !Is(at[1], NameStart)) return TRead::NoStart;

    // Written names of the open elements; an end tag must repeat the innermost exactly.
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
            // depth is at least 1 here: the first tag is a start tag, and the loop ends as soon as
            // depth returns to 0.
            if (!Same({name, static_cast<size_t>(p - name)}, open[depth - 1])) {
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
        // "<!" or "<?", and nesting past MaxDepth, are left to the parser.
        if (!Is(at[1], NameStart) || depth == open.size()) return TRead::NotPlain;  // a comment, CDATA, ...
        bool empty = false;
        std::string_view name;
        if (!ReadStartTag(at, end, empty, name)) return refused();
        if (!empty) open[depth++] = name;
        else if (depth == 0) break;
    }
    length_ = static_cast<size_t>(at - begin);
    // With no break lineStart_ is still begin, so the last line is the whole length.
    lastLine_ = static_cast<size_t>(at - lineStart_);
    return TRead::Plain;
}

void TPlainXmlElement::KeepShape(const char* begin) {
    // The views below are rebased into this copy, so the shape outlives the caller's bytes.
    shapeBytes_.assign(begin, length_);
    const char* base = shapeBytes_.data();
    // Names and texts with line breaks stay the shape's own; the values are replaced at every read.
    const auto own = [&](std::string_view v) {
        return v.data() >= begin && v.data() < begin + length_ ? std::string_view(base + (v.data() - begin), v.size()) : v;
    };
    for (size_t i = 0; i < attributeCount_; ++i)
        shape_.Attributes[i] = {own(read_.Attributes[i].Name), read_.Attributes[i].Value};
    for (size_t i = 0; i < eventCount_; ++i) {
        const TEvent& e = read_.Events[i];
        shape_.Events[i] = {e.Kind, e.Breaks, own(e.Text),
                            e.Attributes.empty() ? TXmlAttributes()
                                                 : TXmlAttributes(shape_.Attributes.data() +
                                                                      (e.Attributes.data() - read_.Attributes.data()),
                                                                  e.Attributes.size())};
    }
    std::copy(readValues_.begin(), readValues_.begin() + static_cast<ptrdiff_t>(readValueCount_), shapeValues_.begin());
    shapeValueCount_ = readValueCount_;
    shapeEventCount_ = eventCount_;
    shapeBreaks_ = breaks_;
    // 0 when there is no break, so no value counts as before it.
    shapeLastBreakEnd_ = static_cast<size_t>(lineStart_ - begin);
    shapeValuesBeforeLastBreak_ = 0;
    // Values lie in offset order and hold no line break, so the last break lies in the verbatim
    // bytes between value shapeValuesBeforeLastBreak_ and the one before it.
    while (shapeValuesBeforeLastBreak_ < shapeValueCount_ && shapeValues_[shapeValuesBeforeLastBreak_].At < shapeLastBreakEnd_)
        ++shapeValuesBeforeLastBreak_;
    shaped_ = true;
}

bool TPlainXmlElement::ReadByShape(const char* begin, const char* end) {
    const char* const shape = shapeBytes_.data();
    const char* p = begin;
    size_t t = 0;          // in the shape's bytes
    ptrdiff_t shift = 0;   // of the bytes after the shape's last line break
    for (size_t k = 0; k < shapeValueCount_; ++k) {
        const TValue& v = shapeValues_[k];
        // Only verbatim bytes lie between here and the last break, so this difference holds at the
        // break too; e.g. values 3 bytes longer than the shape's so far give shift 3.
        if (k == shapeValuesBeforeLastBreak_) shift = (p - begin) - static_cast<ptrdiff_t>(t);
        const size_t same = v.At - t;
        // The bytes around values must match exactly; a value then runs to its closing quote or
        // "<", as the shape's next byte requires.
        if (static_cast<size_t>(end - p) < same || !SameBytes(p, shape + t, same)) return false;
        p += same;
        const char* value = p;
        if (v.Quote) {
            while (p < end && *p != v.Quote && Is(*p, ValueChar)) ++p;
            if (p == end || *p != v.Quote) return false;
            shape_.Attributes[v.Target].Value = {value, static_cast<size_t>(p - value)};
        } else {
            while (p < end && Is(*p, TextChar)) ++p;
            // A text value must be nonempty and end at "<", as ReadText noted it.
            if (p == end || *p != '<' || p == value) return false;
            shape_.Events[v.Target].Text = {value, static_cast<size_t>(p - value)};
        }
        t = v.At + v.Size;
    }
    // With every value before the last break, or no value, the shift is taken after the last
    // value.
    if (shapeValueCount_ == shapeValuesBeforeLastBreak_) shift = (p - begin) - static_cast<ptrdiff_t>(t);
    const size_t same = shapeBytes_.size() - t;
    if (static_cast<size_t>(end - p) < same || !SameBytes(p, shape + t, same)) return false;
    p += same;
    events_ = shape_.Events.data();
    eventCount_ = shapeEventCount_;
    breaks_ = shapeBreaks_;
    length_ = static_cast<size_t>(p - begin);
    // E.g. the shape's last break ending at 40, shift 3, length 60: the last line is 60 - 43 = 17
    // bytes.
    lastLine_ = breaks_ ? length_ - (shapeLastBreakEnd_ + static_cast<size_t>(shift)) : length_;
    return true;
}

TPlainXmlElement::TRead TPlainXmlElement::Read(std::string_view bytes, bool leadingText) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Only reads with leading text use or keep a shape; a failed shape read falls back to the
    // whole read.
    if (leadingText && shaped_ && ReadByShape(begin, end)) return TRead::Plain;
    events_ = nullptr;
    const TRead read = ReadWhole(begin, end, leadingText);
    // Each whole read that qualifies replaces the shape, up to MaxShape bytes.
    if (read == TRead::Plain && leadingText && valuesFit_ && length_ <= MaxShape) KeepShape(begin);
    return read;
}

}  // namespace trelvix
