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
//
// The elements of a file mostly differ only in their values: an element
// read after text (the blanks between two points) is kept as a shape, and
// the next one that has the same bytes around its values is read by
// comparing those bytes, with the shape's events.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace trelvix {

// An element or attribute name without its namespace prefix.
inline std::string_view LocalName(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// An attribute: its name without a prefix, its value as the parser gives it.
struct TXmlAttribute {
    std::string_view Name, Value;
};
using TXmlAttributes = std::span<const TXmlAttribute>;

class TPlainXmlElement {
public:
    enum class TEventKind : uint8_t { Start, Text, End };
    struct TEvent {
        TEventKind Kind = TEventKind::Text;
        uint32_t Breaks = 0;     // line breaks before it in what was read (Start, End: before their "<")
        std::string_view Text;   // Start: the name without its prefix; Text: the characters
        TXmlAttributes Attributes;  // Start's
    };
    enum class TRead {
        Plain,     // read: Length(), Events()
        NoStart,   // no start tag after the text (an end tag, a comment ...)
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
    std::span<const TEvent> Events() const { return {events_ ? events_ : read_.Events.data(), eventCount_}; }
    // Where the element of the last read begins, after the text before it.
    size_t ElementStart() const { return elementStart_; }

private:
    static constexpr size_t MaxDepth = 8;
    static constexpr size_t MaxEvents = 96;
    static constexpr size_t MaxAttributes = 16;
    static constexpr size_t MaxShape = 4096;

    // Events with their attributes.
    struct TEvents {
        std::array<TEvent, MaxEvents> Events{};
        std::array<TXmlAttribute, MaxAttributes> Attributes{};
    };
    // A value in the bytes of a shape: an attribute's (then `Quote` ends it)
    // or a text's without line breaks (then "<"); `Target`: the attribute or
    // the text event it is.
    struct TValue {
        uint32_t At = 0, Size = 0;
        uint16_t Target = 0;
        char Quote = 0;
    };

    TRead ReadWhole(const char* begin, const char* end, bool leadingText);
    bool Add(TEventKind kind, uint32_t breaks, std::string_view text, TXmlAttributes attributes = {});
    // Text from `at` to the next "<": false when it is not plain or the bytes end first.
    bool ReadText(const char*& at, const char* end);
    // Blanks inside a tag, counting their line breaks; false (cut) when the bytes end in them.
    bool SkipBlanks(const char*& at, const char* end);
    void LineBreak(const char*& at, const char* end);
    // A start tag at `at` ("<" and a name start): its events; false when not plain.
    bool ReadStartTag(const char*& at, const char* end, bool& empty, std::string_view& name);
    void NoteValue(const char* at, size_t size, uint16_t target, char quote);
    // The element just read, as the shape of the next.
    void KeepShape(const char* begin);
    // Reads by the shape; false when the bytes do not have it.
    bool ReadByShape(const char* begin, const char* end);

    TEvents read_;                 // of the last element read whole
    std::array<std::string_view, MaxAttributes> attributeNames_{};  // as written, for the duplicates
    const TEvent* events_ = nullptr;  // the shape's when read by it
    size_t eventCount_ = 0;
    size_t attributeCount_ = 0;
    const char* lineStart_ = nullptr;  // after the last line break
    uint32_t breaks_ = 0;
    size_t length_ = 0;
    size_t lastLine_ = 0;
    size_t elementStart_ = 0;
    bool cut_ = false;  // a refusal because the bytes ended
    // The values of the element read whole (where it began), for its shape.
    const char* readBegin_ = nullptr;
    std::array<TValue, MaxEvents> readValues_{};
    size_t readValueCount_ = 0;
    bool valuesFit_ = true;

    // The shape: its bytes, values, events, line breaks and where its last ends.
    std::string shapeBytes_;
    TEvents shape_;
    std::array<TValue, MaxEvents> shapeValues_{};
    size_t shapeValueCount_ = 0;
    size_t shapeEventCount_ = 0;
    uint32_t shapeBreaks_ = 0;
    size_t shapeLastBreakEnd_ = 0;
    size_t shapeValuesBeforeLastBreak_ = 0;
    bool shaped_ = false;
};

}  // namespace trelvix
