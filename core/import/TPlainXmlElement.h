#pragma once
// One XML element in its plainest form, read without the parser: names,
// attributes and text of printable ASCII, every value quoted, no reference,
// comment, CDATA section or processing instruction, nested at most a few
// levels deep. A GPX file's track points nearly always take this form, and
// the parser costs most of the time of reading one; anything else is
// refused here and left to the parser. What this reads is well-formed XML
// whatever the document around it (blanks and plain ASCII mean the same in
// UTF-8, ISO-8859-1 and ASCII), and its events are those the parser gives
// for the same bytes: the same names, attributes in the written order,
// text with each line break as "\n" (the pieces may be cut elsewhere).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trelvix {

class TPlainXmlElement {
public:
    enum class TEventKind : uint8_t { Start, Text, End };
    struct TEvent {
        TEventKind Kind = TEventKind::Text;
        uint32_t Breaks = 0;          // line breaks before it in what was read (Start, End: before their "<")
        std::string_view Text;        // Start: the name as written; Text: the characters
        const char** Attributes = nullptr;  // Start: name, value, ..., nullptr
    };
    enum class TRead {
        Plain,     // read: Length(), Events()
        NoStart,   // no start tag after the blanks (an end tag, a comment, text ...)
        NotPlain,  // an element, but not of the plain form
        Cut,       // the bytes end before the element does
    };

    // Reads one element from the start of `bytes`; with `leadingText`, the
    // text before it too (the blanks between two elements).
    TRead Read(std::string_view bytes, bool leadingText);

    // What the last Plain read took: its bytes, its line breaks, the bytes
    // after its last line break (all when it has none), and its events.
    size_t Length() const { return length_; }
    uint32_t Breaks() const { return breaks_; }
    size_t LastLineLength() const { return lastLine_; }
    // Where the element of the last read begins, after the text before it.
    size_t ElementStart() const { return elementStart_; }
    const TEvent* begin() const { return events_.data(); }
    const TEvent* end() const { return events_.data() + eventCount_; }

private:
    static constexpr size_t MaxDepth = 8;
    static constexpr size_t MaxEvents = 96;
    static constexpr size_t MaxAttributes = 32;  // names and values, with the nullptr ends
    static constexpr size_t MaxAttributeBytes = 1024;

    bool Add(TEventKind kind, uint32_t breaks, std::string_view text, const char** attributes = nullptr);
    // Text from `at` to the next "<": false when it is not plain or the bytes end first.
    bool ReadText(const char*& at, const char* end);
    // Blanks inside a tag, counting their line breaks; false (cut) when the bytes end in them.
    bool SkipBlanks(const char*& at, const char* end);
    void LineBreak(const char*& at, const char* end);
    // A start tag at `at` ("<" and a name start): its events; false when not plain.
    bool ReadStartTag(const char*& at, const char* end, bool& empty, std::string_view& name);
    // A copy with its closing NUL, in the attribute store.
    const char* Store(std::string_view text);

    std::array<TEvent, MaxEvents> events_{};
    size_t eventCount_ = 0;
    std::array<const char*, MaxAttributes> attributes_{};
    size_t attributeCount_ = 0;
    std::array<char, MaxAttributeBytes> attributeBytes_{};
    size_t attributeByteCount_ = 0;
    const char* lineStart_ = nullptr;  // after the last line break
    uint32_t breaks_ = 0;
    size_t length_ = 0;
    size_t lastLine_ = 0;
    size_t elementStart_ = 0;
    bool cut_ = false;  // a refusal because the bytes ended
};

}  // namespace trelvix
