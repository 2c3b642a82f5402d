#pragma once
// The XML document the GPX, KML and KMZ writers build, serialised in the
// Readable XML layout as it is built:
//
//   <?xml version="1.0" encoding="UTF-8"?>        CR LF after the declaration
//   <root a="1">                                   two spaces per level
//     <child>text</child>                          no children: one line
//     <empty/>                                     neither text nor children
//     <parent>own text                             text right after the tag
//       ...
//     </parent>
//   </root>                                        every line ends in CR LF
//
// Texts and attribute values are escaped (& < > ' "), carriage returns kept.
// RawText places a prepared text as it is, for the KMZ writer's balloons.
//
// The document is written in document order, so a million points never sit
// in memory as a tree: elements may only be added to an element that is still
// open, that is one on the line from the root to the element added last.
// Adding to an ancestor closes the deeper elements for good; attributes come
// before the text, the text before the children. Breaking that order is a
// programming error (std::logic_error).
#include "core/export/TTextBuffer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

class TXmlDocument {
public:
    using TElement = uint32_t;

    // The declaration and the start of the root element.
    explicit TXmlDocument(std::string_view rootName);

    TElement Root() const { return 0; }
    TElement Add(TElement parent, std::string_view name);
    // A child with its text (escaped); an empty text leaves it empty.
    TElement Add(TElement parent, std::string_view name, std::string_view text);
    void Attribute(TElement element, std::string_view name, std::string_view value);
    void Text(TElement element, std::string_view text);
    // The text as given, without escaping.
    void RawText(TElement element, std::string_view text);

    // Closes every element; nothing can be added afterwards.
    const TTextBuffer& Finish();
    // Finish, then write the file atomically (ETrelvixError on failure).
    void SaveToFile(const std::filesystem::path& file);
    // Finish, then the whole document as one string.
    std::string Str();

    static void AppendEscaped(std::string& out, std::string_view text);

private:
    struct TOpen {
        TElement Id;
        std::string Name;
        bool StartOpen;    // "<name attrs" written, neither ">" nor "/>" yet
        bool HasText;
        bool HasChildren;
    };
    TOpen& OpenElement(TElement element, const char* operation);
    size_t DepthOf(TElement element, const char* operation) const;
    void SetText(TElement element, std::string_view text, bool escape);
    void CloseTop();
    void Indent(size_t depth);

    TTextBuffer out_;
    std::vector<TOpen> open_;  // the root first, the element added last at the end
    TElement nextId_ = 0;
};

}  // namespace trelvix
