#include "core/export/TXmlDocument.h"

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <stdexcept>

namespace trelvix {

TXmlDocument::TXmlDocument(std::string_view rootName) {
    out_.Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<");
    out_.Append(rootName);
    open_.push_back({nextId_++, std::string(rootName), true, false, false});
}

TXmlDocument::TXmlDocument(TFragment fragment) : depthOffset_(fragment.ParentDepth), fragment_(true) {
    // The parent is open with children already, so nothing is written for it.
    open_.push_back({nextId_++, std::string(), false, false, true});
}

size_t TXmlDocument::DepthOf(TElement element, const char* operation) const {
    for (size_t i = open_.size(); i-- > 0;)
        if (open_[i].Id == element) return i;
    throw std::logic_error(std::string("XML element is closed: ") + operation);
}

TXmlDocument::TOpen& TXmlDocument::OpenElement(TElement element, const char* operation) {
    const size_t depth = DepthOf(element, operation);
    if (depth + 1 != open_.size())
        throw std::logic_error(std::string("XML element has children already: ") + operation);
    return open_.back();
}

void TXmlDocument::Indent(size_t depth) { out_.Tail().append(2 * (depth + depthOffset_), ' '); }

void TXmlDocument::OpenForChildren(TOpen& p) {
    if (p.HasChildren) return;
    std::string& out = out_.Tail();
    if (p.StartOpen) out.push_back('>');
    p.StartOpen = false;
    p.HasChildren = true;
    out.append("\r\n");
}

TXmlDocument::TElement TXmlDocument::Add(TElement parent, std::string_view name) {
    const size_t depth = DepthOf(parent, "Add");
    while (open_.size() > depth + 1) CloseTop();
    OpenForChildren(open_.back());
    std::string& out = out_.Tail();
    Indent(depth + 1);
    out.push_back('<');
    out.append(name);
    open_.push_back({nextId_++, std::string(name), true, false, false});
    return open_.back().Id;
}

TXmlDocument::TElement TXmlDocument::Add(TElement parent, std::string_view name, std::string_view text) {
    const TElement e = Add(parent, name);
    SetText(e, text, true);
    return e;
}

void TXmlDocument::Attribute(TElement element, std::string_view name, std::string_view value) {
    TOpen& e = OpenElement(element, "Attribute");
    if (!e.StartOpen) throw std::logic_error("XML attribute after the text");
    std::string& out = out_.Tail();
    out.push_back(' ');
    out.append(name);
    out.append("=\"");
    AppendEscaped(out, value);
    out.push_back('"');
}

void TXmlDocument::Text(TElement element, std::string_view text) { SetText(element, text, true); }
void TXmlDocument::RawText(TElement element, std::string_view text) { SetText(element, text, false); }

void TXmlDocument::SetText(TElement element, std::string_view text, bool escape) {
    TOpen& e = OpenElement(element, "Text");
    if (!e.StartOpen) throw std::logic_error("XML element has a text already");
    if (text.empty()) return;
    out_.Tail().push_back('>');
    AppendText(text, escape);
    e.StartOpen = false;
    e.HasText = true;
}

void TXmlDocument::Text(TElement element, const TTextBuffer& text) {
    TOpen& e = OpenElement(element, "Text");
    if (!e.StartOpen) throw std::logic_error("XML element has a text already");
    if (text.Size() == 0) return;
    out_.Tail().push_back('>');
    text.ForEachBlock([this](std::string_view block) { AppendText(block, true); });
    e.StartOpen = false;
    e.HasText = true;
}

void TXmlDocument::AppendText(std::string_view text, bool escape) {
    // In slices, so that a long text (a KML path) flows out block by block
    // instead of growing one block to its whole size.
    constexpr size_t Slice = size_t{64} << 10;
    for (size_t at = 0; at < text.size(); at += Slice) {
        const std::string_view slice = text.substr(at, Slice);
        if (escape) AppendEscaped(out_.Tail(), slice);
        else out_.Tail().append(slice);
        out_.Appended();
    }
    out_.Appended();
}

void TXmlDocument::CloseTop() {
    const TOpen& e = open_.back();
    std::string& out = out_.Tail();
    if (e.HasChildren) {
        Indent(open_.size() - 1);
        out.append("</").append(e.Name).push_back('>');
    } else if (e.HasText) {
        out.append("</").append(e.Name).push_back('>');
    } else {
        out.append("/>");
    }
    out.append("\r\n");
    open_.pop_back();
    out_.Appended();
}

TTextBuffer& TXmlDocument::Finish() {
    // A fragment's root stands for a parent in another document: not closed here.
    while (open_.size() > (fragment_ ? 1u : 0u)) CloseTop();
    return out_;
}

void TXmlDocument::AppendChildren(TElement parent, TXmlDocument& fragment) {
    if (!fragment.fragment_) throw std::logic_error("XML document is no fragment");
    const size_t depth = DepthOf(parent, "AppendChildren");
    if (depth != fragment.depthOffset_) throw std::logic_error("XML fragment made for another depth");
    fragment.Finish();
    if (fragment.out_.Size() == 0) return;
    while (open_.size() > depth + 1) CloseTop();
    OpenForChildren(open_.back());
    out_.Append(fragment.out_);
}

void TXmlDocument::SaveToFile(const std::filesystem::path& file) { Finish().SaveToFile(file); }

std::string TXmlDocument::Str() { return Finish().Str(); }

namespace {

// The position of the first character that needs an entity, from `from` on,
// or text.size(). Sixteen characters at a time where the processor allows:
// an export's texts are numbers and names that almost never hold one.
size_t FindSpecial(std::string_view text, size_t from) {
    static constexpr auto Special = [] {
        std::array<bool, 256> special{};
        for (unsigned char c : {'&', '<', '>', '\'', '"'}) special[c] = true;
        return special;
    }();
    size_t i = from;
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
    const __m128i apos = _mm_set1_epi8('\''), quot = _mm_set1_epi8('"');
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt)), _mm_cmpeq_epi8(v, gt)),
            _mm_or_si128(_mm_cmpeq_epi8(v, apos), _mm_cmpeq_epi8(v, quot)));
        if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < text.size(); ++i)
        if (Special[static_cast<unsigned char>(text[i])]) return i;
    return text.size();
}

}  // namespace

void TXmlDocument::AppendEscaped(std::string& out, std::string_view text) {
    size_t run = 0;  // start of the stretch not yet copied
    for (size_t i = FindSpecial(text, 0); i < text.size(); i = FindSpecial(text, run)) {
        out.append(text.substr(run, i - run));
        switch (text[i]) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '\'': out.append("&apos;"); break;
        default: out.append("&quot;"); break;
        }
        run = i + 1;
    }
    out.append(text.substr(run));
}

}  // namespace trelvix
