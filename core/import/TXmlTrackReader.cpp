/*
 * Reads a GPX or KML file through the expat parser into a TTrackBuilder, choosing the format's
 * reader by the root element and handing it each element's start, end and text. TXmlPass wraps one
 * parser. In quick mode Feed looks ahead for "<trkpt" tags and hands runs of simple elements to
 * plain_, which gives the reader the same events without the parser, so Line, Column and ByteIndex
 * add back what the parser never saw. A handler's exception is held until XML_Parse returns and is
 * then rethrown, and malformed XML becomes the builder's BreakOff. A pass given a stop offset
 * halts at the first element starting there or later; UTF-32 is converted to UTF-8 first, while
 * UTF-16 goes to the parser as it is.
 */
#include "core/import/TXmlTrackReader.h"

#include "core/import/GpxOnTwoCores.h"
#include "core/import/GpxReader.h"
#include "core/import/KmlReader.h"
#include "core/import/TTrackFileStream.h"
#include "core/app/FileNameText.h"
#include "core/app/PrintableText.h"
#include "core/app/TrelvixError.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace trelvix {

namespace {

// The same for a parser's name, in one pass over it.
std::string_view LocalName(const char* name) {
    const char* local = name;
    const char* at = name;
    // Keeps the part after the last colon: "gpx:trkpt" gives "trkpt", and a name without a colon
    // is returned whole.
    for (; *at; ++at)
        if (*at == ':') local = at + 1;
    return {local, static_cast<size_t>(at - local)};
}

}  // namespace

// ---- TXmlPass ---------------------------------------------------------------------

template <class F>
void TXmlPass::Guarded(F&& f) {
    // Once a failure is held, later callbacks the parser still delivers do nothing, so the first
    // exception is the one rethrown.
    if (failure_) return;
    // No exception may unwind through the parser's C frames: it is stored, the parser is stopped,
    // and Parse rethrows it after XML_Parse returns.
    try {
        f();
    } catch (...) {
        failure_ = std::current_exception();
        XML_StopParser(parser_, XML_FALSE);
    }
}

// A non-null encoding overrides the document's own (UTF-32 arrives converted as "UTF-8");
// forcedEncoding_ lets Feed keep the quick scan without sniffing the bytes.
TXmlPass::TXmlPass(const std::filesystem::path& file, TTrackBuilder& builder, const char* encoding, TXmlScan scan)
    : file_(file), builder_(builder), parser_(XML_ParserCreate(encoding)), quick_(scan == TXmlScan::Quick),
      forcedEncoding_(encoding != nullptr) {
    if (!parser_) throw std::bad_alloc();
    // The static callbacks find their pass through this pointer.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnText);
    XML_SetXmlDeclHandler(parser_, OnDeclaration);
    XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
    XML_SetCdataSectionHandler(parser_, OnCdataStart, OnCdataEnd);
}

TXmlPass::~TXmlPass() { XML_ParserFree(parser_); }

uint64_t TXmlPass::Line() const { return XML_GetCurrentLineNumber(parser_) + plainBreaks_; }

// The fix applies only while the parser is still on the line where the plain reading ended; after
// its next line break its own column is right again.
uint64_t TXmlPass::Column() const {
    const uint64_t line = XML_GetCurrentLineNumber(parser_);
    return static_cast<uint64_t>(static_cast<int64_t>(XML_GetCurrentColumnNumber(parser_)) +
                                 (line == columnFixLine_ ? columnFix_ : 0));
}

// parserBytes_ and plainBytes_ together cover the whole stream, so this is an offset in the
// stream, not in the parser's input.
uint64_t TXmlPass::ByteIndex() const { return static_cast<uint64_t>(XML_GetCurrentByteIndex(parser_)) + plainBytes_; }

void TXmlPass::OnStart(void* data, const char* name, const char** attributes) {
    auto& pass = *static_cast<TXmlPass*>(data);
    pass.Guarded([&] {
        const std::string_view local = LocalName(name);
        // The stop offset is checked before anything is recorded, so the element at or past it is
        // left entirely to the pass reading the rest.
        if (pass.stopAt_ != NoStop && pass.ByteIndex() >= pass.stopAt_) {
            // The split: a track point starts exactly there, between the points of a segment.
            pass.splitFound_ = pass.ByteIndex() == pass.stopAt_ &&
                               std::string_view(name) == "trkpt" && pass.SecondHalfReadsAlike();
            pass.stopped_ = true;
            pass.stopLine_ = pass.Line();
            XML_StopParser(pass.parser_, XML_FALSE);
            return;
        }
        // outer_ keeps the full names of the outermost levels, which SecondHalfReadsAlike
        // compares; depth_ is still the parent's level here.
        if (pass.depth_ < static_cast<int>(pass.outer_.size())) pass.outer_[static_cast<size_t>(pass.depth_)] = name;
        ++pass.depth_;
        // The root element picks the reader once, and any other root is a format error naming it.
        if (!pass.handler_) {
            if (local == "gpx") pass.handler_ = MakeGpxReader(pass.builder_);
            else if (local == "kml") pass.handler_ = MakeKmlReader(pass.builder_);
            else
                throw ETrelvixError(TErrorKind::Format,
                                    FileNameText(pass.file_) + ", line " + std::to_string(pass.Line()) +
                                        ": an XML document, but neither GPX nor KML",
                                    "its root element is <" + PrintableText(name) + ">");
        }
        // Set before every call so that the reader's messages name the element's line.
        pass.handler_->Line = pass.Line();
        pass.attributes_.clear();
        // Expat gives name and value pairs in one null-ended array; names are reduced to local
        // names, and the vector is cleared and refilled rather than rebuilt.
        for (; attributes[0]; attributes += 2) pass.attributes_.push_back({LocalName(attributes[0]), attributes[1]});
        pass.handler_->Start(local, pass.attributes_);
    });
}

void TXmlPass::OnEnd(void* data, const char* /*name*/) {
    auto& pass = *static_cast<TXmlPass*>(data);
    pass.Guarded([&] {
        --pass.depth_;
        pass.handler_->Line = pass.Line();
        pass.handler_->End();
    });
}

namespace {

// The parser's names for encodings in which plain ASCII means itself, in any case.
bool AsciiBased(std::string_view encoding) {
    // Upper-cases ASCII letters only, so the match below ignores case: "utf-8" matches "UTF-8".
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (const std::string_view name : {"UTF-8", "ISO-8859-1", "US-ASCII"})
        if (encoding.size() == name.size() &&
            std::equal(name.begin(), name.end(), encoding.begin(), [&](char a, char b) { return a == upper(b); }))
            return true;
    return false;
}

}  // namespace

void TXmlPass::OnDeclaration(void* data, const char* /*version*/, const char* encoding, int /*standalone*/) {
    auto& pass = *static_cast<TXmlPass*>(data);
    // Only these two exact spellings count as UTF-8 for splitting, so "Utf-8" blocks a split but
    // still keeps the quick scan, since AsciiBased accepts it. A file without a declaration
    // changes neither flag.
    if (encoding && std::string_view(encoding) != "UTF-8" && std::string_view(encoding) != "utf-8")
        pass.otherEncoding_ = true;
    if (encoding && !AsciiBased(encoding)) pass.asciiBased_ = false;
}

// A DOCTYPE may declare default attributes or entities that plain reading would miss.
void TXmlPass::OnDoctype(void* data, const char*, const char*, const char*, int) {
    static_cast<TXmlPass*>(data)->doctype_ = true;
}

// PlainHere must not start plain reading inside CDATA, where "<trkpt" is text.
void TXmlPass::OnCdataStart(void* data) { static_cast<TXmlPass*>(data)->inCdata_ = true; }

void TXmlPass::OnCdataEnd(void* data) { static_cast<TXmlPass*>(data)->inCdata_ = false; }

bool TXmlPass::SecondHalfReadsAlike() const {
    // depth_ is 3 while a trkpt directly inside gpx/trk/trkseg opens, because it counts the levels
    // already open.
    return !doctype_ && !otherEncoding_ && depth_ == 3 && outer_[0] == "gpx" && outer_[1] == "trk" &&
           outer_[2] == "trkseg" && handler_ && handler_->CanSplitHere();
}

void TXmlPass::OnText(void* data, const char* text, int length) {
    auto& pass = *static_cast<TXmlPass*>(data);
    pass.Guarded([&] { pass.handler_->Text(std::string_view(text, static_cast<size_t>(length))); });
}

bool TXmlPass::Parse(std::string_view bytes, bool last) {
    // An empty piece that is not the last carries nothing; the last one must still reach the
    // parser to end the document.
    if (bytes.empty() && !last) return true;
    parserBytes_ += bytes.size();
    const XML_Status status =
        XML_Parse(parser_, bytes.data(), static_cast<int>(bytes.size()), last ? XML_TRUE : XML_FALSE);
    // A reader's exception from any callback of this piece leaves here, outside the parser.
    if (failure_) std::rethrow_exception(failure_);
    // A stop at the split offset is not an error, so nothing goes to the builder.
    if (stopped_) return false;
    if (status == XML_STATUS_ERROR) {
        broken_ = true;
        // Expat counts columns from 0, hence the +1. Returning false ends reading, and Finish
        // decides whether the points before the fault are kept.
        builder_.BreakOff(FileNameText(file_) + ", line " + std::to_string(Line()) + ", column " +
                          std::to_string(Column() + 1) + ": not readable as XML (" +
                          XML_ErrorString(XML_GetErrorCode(parser_)) + ")");
        return false;
    }
    return true;
}

// The depth test ensures every level outer_ records is already open.
bool TXmlPass::PlainHere() const {
    // Inside a CDATA section the parser reads no tags.
    return !inCdata_ && depth_ >= static_cast<int>(outer_.size()) && handler_ && handler_->CanSplitHere();
}

// Each refusal in a row doubles the run of tags left to the parser: 0, 1, 3, 7 and so on up to
// 255. Any plain read resets the run.
void TXmlPass::Refuse() {
    // After points the parser had to read, it reads more of them before the next try.
    passOver_ = (1u << std::min(refusals_++, 8u)) - 1;
}

size_t TXmlPass::ReadPlain(std::string_view bytes, size_t& retryFrom) {
    // The elements from the stop on are the parser's, to stop at.
    const uint64_t at = parserBytes_ + plainBytes_;
    // Plain reading never crosses the stop offset. Example: at 1000, stop 1500, a 2000-byte piece
    // is cut to 500; if the stop is already passed, it is cut to nothing.
    if (stopAt_ != NoStop) bytes = bytes.substr(0, stopAt_ > at ? std::min<uint64_t>(stopAt_ - at, bytes.size()) : 0);
    const uint64_t parserLine = XML_GetCurrentLineNumber(parser_);
    const auto parserColumn = static_cast<int64_t>(XML_GetCurrentColumnNumber(parser_));
    uint64_t line = Line();
    auto column = static_cast<int64_t>(Column());
    size_t read = 0;
    for (;;) {
        const TPlainXmlElement::TRead result = plain_.Read(bytes.substr(read), read > 0);
        if (result != TPlainXmlElement::TRead::Plain) {
            if (result == TPlainXmlElement::TRead::NotPlain) Refuse();
            // The next search starts one byte into the element plain_ would not take, so the
            // parser reads that element.
            retryFrom = plain_.ElementStart() + 1;  // in the bytes after those read
            break;
        }
        refusals_ = 0;
        // Whole elements: the depth the parser counts comes back to where it was.
        handler_->Events(plain_.Events(), line);
        line += plain_.Breaks();
        // An element with breaks leaves the column at its last line's length; otherwise it moves
        // on by the element's length.
        column = plain_.Breaks() ? static_cast<int64_t>(plain_.LastLineLength())
                                 : column + static_cast<int64_t>(plain_.Length());
        read += plain_.Length();
    }
    if (read) {
        plainBytes_ += read;
        // Kept relative to the parser's own position, so the fixes total every plain read so far.
        // Example: parser at column 8 and a 30-byte element without breaks gives columnFix_ 30.
        plainBreaks_ = line - parserLine;
        columnFixLine_ = parserLine;
        columnFix_ = column - parserColumn;
    }
    return read;
}

bool TXmlPass::Feed(std::string_view bytes, bool last) {
    if (!firstFed_) {
        // A UTF-16 document might hold "<trkpt" astride its characters.
        firstFed_ = true;
        // Quick scanning needs a byte-based encoding. A first piece under 4 bytes cannot be
        // checked and turns it off.
        quick_ = quick_ && (forcedEncoding_ || (bytes.size() >= 4 && WideXmlOf(bytes) == TWideXml::None));
    }
    constexpr std::string_view PointTag = "<trkpt";
    for (size_t from = 0; quick_ && !parserBehind_;) {
        size_t at = bytes.find(PointTag, from);
        // The places passed over go to the parser with the bytes around them.
        for (; at != std::string_view::npos && passOver_ > 0; --passOver_) at = bytes.find(PointTag, at + 1);
        if (at == std::string_view::npos) break;
        // Parsing up to the tag brings depth_, outer_ and the declaration flags to the element's
        // parent before any plain read.
        if (!Parse(bytes.substr(0, at), false)) return false;
        bytes.remove_prefix(at);
        // With declarations of its own a document may give an element
        // attributes it does not write; other encodings give other bytes.
        if (doctype_ || !asciiBased_) quick_ = false;
        if (!quick_) break;
        // A token the parser holds back unfinished (a comment holding track
        // points) it reads again from its start at every piece it is given:
        // the rest goes to it whole, block by block until it is through.
        parserBehind_ = XML_GetCurrentByteIndex(parser_) != static_cast<XML_Index>(parserBytes_);
        if (parserBehind_) break;
        // Without a plain read the next search passes this tag, which then goes to the parser.
        from = 1;  // past the element the parser is to read
        if (PlainHere()) bytes.remove_prefix(ReadPlain(bytes, from));
        else Refuse();
    }
    const bool behind = parserBehind_;
    if (!Parse(bytes, last)) return false;
    // Checked only while behind; once the parser has caught up, the next Feed scans again.
    if (behind) parserBehind_ = XML_GetCurrentByteIndex(parser_) != static_cast<XML_Index>(parserBytes_);
    // Finish is called only if a root element chose a reader.
    if (last && handler_) handler_->Finish();
    return true;
}

// ---- reading ------------------------------------------------------------------------

TWideXml WideXmlOf(std::string_view head) {
    // Four-byte forms are tested first, because a little-endian UTF-32 byte-order mark starts like
    // the UTF-16 one.
    if (head.starts_with(std::string_view("\0\0\xFE\xFF", 4)) || head.starts_with(std::string_view("\0\0\0<", 4)))
        return TWideXml::Utf32BE;
    if (head.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || head.starts_with(std::string_view("<\0\0\0", 4)))
        return TWideXml::Utf32LE;
    if (head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE") || head.starts_with(std::string_view("<\0", 2)) ||
        head.starts_with(std::string_view("\0<", 2)))
        return TWideXml::Utf16;  // the parser reads it as it is
    return TWideXml::None;
}

namespace {

// UTF-32, which the parser does not read, as UTF-8 block by block; a code
// that is no character becomes U+FFFD, and so do bytes left over at the end.
class TUtf32ToUtf8 {
public:
    explicit TUtf32ToUtf8(bool bigEndian) : bigEndian_(bigEndian) {}

    // rest_ carries the bytes of an unfinished 4-byte code between blocks; the view returned is
    // valid until the next call.
    std::string_view Convert(std::string_view block, bool last) {
        rest_.append(block);
        out_.clear();
        size_t i = 0;
        for (; i + 4 <= rest_.size(); i += 4) {
            const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(rest_[i + k])); };
            Append(bigEndian_ ? b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3) : b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
        }
        rest_.erase(0, i);
        // One to three bytes left at the end give a single U+FFFD.
        if (last && !rest_.empty()) {
            Append(0xFFFD);
            rest_.clear();
        }
        return out_;
    }

private:
    void Append(uint32_t c) {
        // Surrogate codes and codes past U+10FFFF become U+FFFD, so the output is always valid
        // UTF-8. Example: 0x20AC gives the 3 bytes E2 82 AC.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out_.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out_.push_back(static_cast<char>(0xC0 | c >> 6));
            out_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out_.push_back(static_cast<char>(0xE0 | c >> 12));
            out_.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out_.push_back(static_cast<char>(0xF0 | c >> 18));
            out_.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out_.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }

    bool bigEndian_;
    std::string rest_, out_;
};

}  // namespace

void ReadXmlTrackOnOneCore(const std::filesystem::path& file, TTrackBuilder& builder, TXmlScan scan) {
    TTrackFileStream stream(file);
    std::string_view block = stream.NextBlock();
    const TWideXml wide = WideXmlOf(block);
    std::optional<TUtf32ToUtf8> utf32;
    if (wide == TWideXml::Utf32LE || wide == TWideXml::Utf32BE) utf32.emplace(wide == TWideXml::Utf32BE);
    // Otherwise a null encoding lets expat go by the byte-order mark or the declaration.
    TXmlPass pass(file, builder, utf32 ? "UTF-8" : nullptr, scan);
    for (bool last = false; !last;) {
        // The empty block at the end is fed as the last piece, so the converter flushes its
        // leftovers and the parser ends the document.
        last = block.empty();
        // False means malformed XML recorded in the builder or a stop at a split offset; either
        // way reading ends here.
        if (!pass.Feed(utf32 ? utf32->Convert(block, last) : block, last)) return;
        builder.ReserveFor(stream.Size(), stream.BytesRead());
        if (!last) block = stream.NextBlock();
    }
}

bool ReadXmlTrack(const std::filesystem::path& file, TTrackBuilder& builder, uint64_t twoCoresFrom) {
    // The file is read on one core only when the two-core reading declines; the result tells which
    // happened.
    if (ReadGpxOnTwoCores(file, builder, twoCoresFrom)) return true;
    ReadXmlTrackOnOneCore(file, builder);
    return false;
}

}  // namespace trelvix
