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
//
// A fragment is a run of sibling elements written apart (on another thread)
// and then placed whole under an open element of a document at the depth it
// was made for: its Root() stands for that parent and writes nothing.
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
    // A fragment whose elements go under a parent at `parentDepth` (the
    // document's root has depth 0).
    struct TFragment {
        size_t ParentDepth;
    };
    explicit TXmlDocument(TFragment fragment);

    TElement Root() const { return 0; }
    TElement Add(TElement parent, std::string_view name);
    // A child with its text (escaped); an empty text leaves it empty.
    TElement Add(TElement parent, std::string_view name, std::string_view text);
    void Attribute(TElement element, std::string_view name, std::string_view value);
    void Text(TElement element, std::string_view text);
    // A long text held in blocks (escaped), written without joining them.
    void Text(TElement element, const TTextBuffer& text);
    // The text as given, without escaping.
    void RawText(TElement element, std::string_view text);
    // The next piece of a long text (escaped), written at once: the first
    // piece starts the text, the following ones go on with it. Pieces must
    // hold whole UTF-8 characters.
    void TextPiece(TElement element, std::string_view piece);

    // For a writer of many elements alike, with their layout at hand: closes
    // what lies deeper than `parent`, opens it for children and returns the
    // text to append whole children to, in the layout above, each line
    // indented by ChildIndent(parent) spaces and more for its depth; call
    // ChildrenAppended() after.
    std::string& ChildrenText(TElement parent);
    size_t ChildIndent(TElement parent) const {
        return 2 * (DepthOf(parent, "ChildIndent") + 1 + depthOffset_);
    }
    void ChildrenAppended() { out_.Appended(); }
    // Whether AppendEscaped writes `text` as it is.
    static bool Plain(std::string_view text);

    // Closes every element; nothing can be added afterwards.
    TTextBuffer& Finish();
    // Places the finished `fragment`'s elements as the next children of
    // `parent`, which must lie at the fragment's parent depth.
    void AppendChildren(TElement parent, TXmlDocument& fragment);
    // Writes the document to `file` as it is built (see TTextBuffer::StreamTo);
    // SaveToFile(file) completes it.
    void StreamTo(const std::filesystem::path& file) { out_.StreamTo(file); }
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
    // Closes what lies deeper than `parent` and opens it for children; its depth.
    size_t OpenChildren(TElement parent, const char* operation);
    void SetText(TElement element, std::string_view text, bool escape);
    void AppendText(std::string_view text, bool escape);
    void CloseTop();
    void Indent(size_t depth);
    void OpenForChildren(TOpen& parent);

    TTextBuffer out_;
    std::vector<TOpen> open_;  // the root first, the element added last at the end
    TElement nextId_ = 0;
    size_t depthOffset_ = 0;  // a fragment's: the depth of its parent
    bool fragment_ = false;
};

}  // namespace trelvix
