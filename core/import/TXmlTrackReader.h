#pragma once
// GPX and KML documents read with expat, streaming: the file goes through
// the parser block by block and the document is never held. The root element
// decides which reader takes the elements; names reach it without their
// namespace prefix, so "gx:Track" and a Track of another prefix read alike.
#include "core/import/TTrackBuilder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace trelvix {

// What a format's reader is told of the document. Text is handed over in
// pieces as the parser finds it (the reader gathers what it needs); Line()
// is the line the parser stands on, for the messages.
class TXmlTrackHandler {
public:
    virtual ~TXmlTrackHandler() = default;
    // attributes: name, value, name, value, ..., nullptr (names without prefix as written).
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void Text(std::string_view text) = 0;
    virtual void End(std::string_view name) = 0;
    // The document ended well (not after an XML fault).
    virtual void Finish() {}

    uint64_t Line = 0;  // where the element started or ended, set before Start and End
};

// The text of the element a reader is reading (one at a time, without
// children), gathered from the parser's pieces; a text past Limit is cut.
class TElementText {
public:
    static constexpr size_t Limit = 256;
    void Begin(int kind) {
        text_.clear();
        kind_ = kind;
    }
    void Add(std::string_view text) {
        if (kind_ && text_.size() < Limit) text_.append(text.substr(0, Limit - text_.size()));
    }
    // The kind given to Begin (0 while none is read).
    int Kind() const { return kind_; }
    std::string_view Take() {
        kind_ = 0;
        return text_;
    }

private:
    std::string text_;
    int kind_ = 0;
};

// The value of attribute `name` (prefix ignored), or nullptr.
const char* XmlAttribute(const char** attributes, std::string_view name);
// An element or attribute name without its namespace prefix.
std::string_view LocalName(std::string_view name);

// Reads `file` (its first bytes are "<" after blanks or a byte-order mark)
// into `builder`. An XML fault before any point throws ETrelvixError naming
// the file, the line and the parser's reason; after points, the points read
// are kept and the fault becomes a warning. A document that is neither GPX
// nor KML throws with its root element's name.
void ReadXmlTrack(const std::filesystem::path& file, TTrackBuilder& builder);

}  // namespace trelvix
