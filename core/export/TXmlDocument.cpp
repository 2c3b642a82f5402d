#include "core/export/TXmlDocument.h"

#include "core/app/PrintableText.h"

#include <algorithm>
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

size_t TXmlDocument::OpenChildren(TElement parent, const char* operation) {
    const size_t depth = DepthOf(parent, operation);
    while (open_.size() > depth + 1) CloseTop();
    OpenForChildren(open_.back());
    return depth;
}

std::string& TXmlDocument::ChildrenText(TElement parent) {
    OpenChildren(parent, "ChildrenText");
    return out_.Tail();
}

TXmlDocument::TElement TXmlDocument::Add(TElement parent, std::string_view name) {
    const size_t depth = OpenChildren(parent, "Add");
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

void TXmlDocument::TextPiece(TElement element, std::string_view piece) {
    TOpen& e = OpenElement(element, "TextPiece");
    if (piece.empty()) return;
    if (e.StartOpen) {
        out_.Tail().push_back('>');
        e.StartOpen = false;
        e.HasText = true;
    } else if (!e.HasText || e.HasChildren) {
        throw std::logic_error("XML element: a text piece after its children");
    }
    AppendText(piece, true);
}

void TXmlDocument::SetText(TElement element, std::string_view text, bool escape) {
    TOpen& e = OpenElement(element, "Text");
    if (!e.StartOpen) throw std::logic_error("XML element has a text already");
    if (text.empty()) return;
    out_.Tail().push_back('>');
    AppendText(text, escape);
    e.StartOpen = false;
    e.HasText = true;
}

namespace {

// The length of `text` without a UTF-8 character cut off at its end, so that
// a text escaped in pieces keeps its characters whole.
size_t WholeCharsLength(std::string_view text) {
    size_t start = text.size();
    for (size_t back = 0; back < 3 && start > 0; ++back) {
        const unsigned char c = static_cast<unsigned char>(text[start - 1]);
        if (c < 0x80) return text.size();
        --start;
        if (c >= 0xC0) {  // a lead byte: is its character complete?
            const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return text.size() - start >= need ? text.size() : start;
        }
    }
    return text.size();
}

}  // namespace

void TXmlDocument::Text(TElement element, const TTextBuffer& text) {
    TOpen& e = OpenElement(element, "Text");
    if (!e.StartOpen) throw std::logic_error("XML element has a text already");
    if (text.Size() == 0) return;
    out_.Tail().push_back('>');
    std::string carry;  // the start of a character the block ended in
    text.ForEachBlock([this, &carry](std::string_view block) {
        if (!carry.empty()) {  // its continuation bytes start this block
            size_t take = 0;
            while (take < block.size() && carry.size() + take < 4 &&
                   (static_cast<unsigned char>(block[take]) & 0xC0) == 0x80)
                ++take;
            carry.append(block.substr(0, take));
            block.remove_prefix(take);
            if (block.empty() && WholeCharsLength(carry) == 0) return;  // still cut off
            AppendText(carry, true);
            carry.clear();
        }
        const size_t whole = WholeCharsLength(block);
        AppendText(block.substr(0, whole), true);
        carry.assign(block.substr(whole));
    });
    if (!carry.empty()) AppendText(carry, true);
    e.StartOpen = false;
    e.HasText = true;
}

void TXmlDocument::AppendText(std::string_view text, bool escape) {
    // In slices, so that a long text (a KML path) flows out block by block
    // instead of growing one block to its whole size.
    constexpr size_t Slice = size_t{64} << 10;
    while (!text.empty()) {
        std::string_view slice = text.substr(0, Slice);
        if (escape && slice.size() < text.size()) {
            const size_t whole = WholeCharsLength(slice);
            if (whole > 0) slice = slice.substr(0, whole);
        }
        if (escape) AppendEscaped(out_.Tail(), slice);
        else out_.Tail().append(slice);
        out_.Appended();
        text.remove_prefix(slice.size());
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
    OpenChildren(parent, "AppendChildren");
    out_.Append(fragment.out_);
}

void TXmlDocument::SaveToFile(const std::filesystem::path& file) { Finish().SaveToFile(file); }

std::string TXmlDocument::Str() { return Finish().Str(); }

namespace {

// The position of the first byte that needs an entity or a look (a control
// character, a byte of a multi-byte or broken UTF-8 character), from `from`
// on, or text.size(). Sixteen bytes at a time where the processor allows: an
// export's texts are numbers and names that almost never hold one.
size_t FindSpecial(std::string_view text, size_t from) {
    static constexpr auto Special = [] {
        std::array<bool, 256> special{};
        for (unsigned char c : {'&', '<', '>', '\'', '"'}) special[c] = true;
        for (size_t c = 0; c < 0x20; ++c) special[c] = true;
        for (size_t c = 0x80; c < 0x100; ++c) special[c] = true;
        return special;
    }();
    size_t i = from;
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
    const __m128i apos = _mm_set1_epi8('\''), quot = _mm_set1_epi8('"');
    const __m128i space = _mm_set1_epi8(' ');  // signed: also every byte from 0x80 on
    auto specials = [&](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt)), _mm_cmpeq_epi8(v, gt)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, apos), _mm_cmpeq_epi8(v, quot)), _mm_cmplt_epi8(v, space)));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    for (; i + 16 <= text.size(); i += 16)
        if (const unsigned mask = specials(text.data() + i)) return i + static_cast<size_t>(__builtin_ctz(mask));
    // The last bytes of a text of sixteen or more: its last sixteen, less
    // those looked at already.
    if (i < text.size() && text.size() >= 16) {
        const unsigned mask = specials(text.data() + text.size() - 16) >> (16 - (text.size() - i));
        return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : text.size();
    }
#endif
    for (; i < text.size(); ++i)
        if (Special[static_cast<unsigned char>(text[i])]) return i;
    return text.size();
}

}  // namespace

bool TXmlDocument::Plain(std::string_view text) { return FindSpecial(text, 0) == text.size(); }

// Characters XML 1.0 does not allow in a document are left out, so any byte
// a log holds still gives a well-formed file: control characters other than
// tab, line feed and carriage return, and U+FFFE and U+FFFF; a byte of no
// well-formed UTF-8 character becomes U+FFFD, showing that something was there.
void TXmlDocument::AppendEscaped(std::string& out, std::string_view text) {
    size_t run = 0;  // start of the stretch not yet copied
    for (size_t i = FindSpecial(text, 0); i < text.size(); i = FindSpecial(text, run)) {
        out.append(text.substr(run, i - run));
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20) {
            if (c == '\t' || c == '\n' || c == '\r') out.push_back(static_cast<char>(c));
            run = i + 1;
            continue;
        }
        if (c >= 0x80) {
            const size_t n = Utf8CharLength(text.substr(i));
            const std::string_view ch = text.substr(i, n);
            if (n == 0) out.append("\xEF\xBF\xBD");
            else if (ch != "\xEF\xBF\xBE" && ch != "\xEF\xBF\xBF") out.append(ch);
            run = i + (n == 0 ? 1 : n);
            continue;
        }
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
