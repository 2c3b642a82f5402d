#include "core/import/TXmlTrackReader.h"

#include "core/import/GpxOnTwoCores.h"
#include "core/import/GpxReader.h"
#include "core/import/KmlReader.h"
#include "core/import/TTrackFileStream.h"
#include "core/app/FileNameText.h"
#include "core/app/PrintableText.h"
#include "core/app/TrelvixError.h"

#include <expat.h>

#include <exception>
#include <memory>
#include <new>

namespace trelvix {

std::string_view LocalName(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

namespace {

// The same for a parser's name, in one pass over it.
std::string_view LocalName(const char* name) {
    const char* local = name;
    const char* at = name;
    for (; *at; ++at)
        if (*at == ':') local = at + 1;
    return {local, static_cast<size_t>(at - local)};
}

}  // namespace

const char* XmlAttribute(const char** attributes, std::string_view name) {
    for (; attributes && attributes[0]; attributes += 2)
        if (LocalName(attributes[0]) == name) return attributes[1];
    return nullptr;
}

// ---- TXmlPass ---------------------------------------------------------------------

template <class F>
void TXmlPass::Guarded(F&& f) {
    if (failure_) return;
    try {
        f();
    } catch (...) {
        failure_ = std::current_exception();
        XML_StopParser(parser_, XML_FALSE);
    }
}

TXmlPass::TXmlPass(const std::filesystem::path& file, TTrackBuilder& builder)
    : file_(file), builder_(builder), parser_(XML_ParserCreate(nullptr)) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnText);
    XML_SetXmlDeclHandler(parser_, OnDeclaration);
    XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
}

TXmlPass::~TXmlPass() { XML_ParserFree(parser_); }

uint64_t TXmlPass::Line() const { return XML_GetCurrentLineNumber(parser_); }

void TXmlPass::OnStart(void* data, const char* name, const char** attributes) {
    auto& pass = *static_cast<TXmlPass*>(data);
    pass.Guarded([&] {
        const std::string_view local = LocalName(name);
        if (pass.stopAt_ != NoStop && static_cast<uint64_t>(XML_GetCurrentByteIndex(pass.parser_)) >= pass.stopAt_) {
            // The split: a track point starts exactly there, between the points of a segment.
            pass.splitFound_ = static_cast<uint64_t>(XML_GetCurrentByteIndex(pass.parser_)) == pass.stopAt_ &&
                               std::string_view(name) == "trkpt" && pass.SecondHalfReadsAlike();
            pass.stopped_ = true;
            pass.stopLine_ = pass.Line();
            XML_StopParser(pass.parser_, XML_FALSE);
            return;
        }
        if (pass.depth_ < static_cast<int>(pass.outer_.size())) pass.outer_[static_cast<size_t>(pass.depth_)] = name;
        ++pass.depth_;
        if (!pass.handler_) {
            if (local == "gpx") pass.handler_ = MakeGpxReader(pass.builder_);
            else if (local == "kml") pass.handler_ = MakeKmlReader(pass.builder_);
            else
                throw ETrelvixError(TErrorKind::Format,
                                    FileNameText(pass.file_) + ", line " + std::to_string(pass.Line()) +
                                        ": an XML document, but neither GPX nor KML",
                                    "its root element is <" + PrintableText(name) + ">");
        }
        pass.handler_->Line = pass.Line();
        pass.handler_->Start(local, attributes);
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

void TXmlPass::OnDeclaration(void* data, const char* /*version*/, const char* encoding, int /*standalone*/) {
    auto& pass = *static_cast<TXmlPass*>(data);
    if (encoding && std::string_view(encoding) != "UTF-8" && std::string_view(encoding) != "utf-8")
        pass.otherEncoding_ = true;
}

void TXmlPass::OnDoctype(void* data, const char*, const char*, const char*, int) {
    static_cast<TXmlPass*>(data)->doctype_ = true;
}

bool TXmlPass::SecondHalfReadsAlike() const {
    return !doctype_ && !otherEncoding_ && depth_ == 3 && outer_[0] == "gpx" && outer_[1] == "trk" &&
           outer_[2] == "trkseg" && handler_ && handler_->CanSplitHere();
}

void TXmlPass::OnText(void* data, const char* text, int length) {
    auto& pass = *static_cast<TXmlPass*>(data);
    pass.Guarded([&] { pass.handler_->Text(std::string_view(text, static_cast<size_t>(length))); });
}

bool TXmlPass::Feed(std::string_view bytes, bool last) {
    const XML_Status status =
        XML_Parse(parser_, bytes.data(), static_cast<int>(bytes.size()), last ? XML_TRUE : XML_FALSE);
    if (failure_) std::rethrow_exception(failure_);
    if (stopped_) return false;
    if (status == XML_STATUS_ERROR) {
        broken_ = true;
        builder_.BreakOff(FileNameText(file_) + ", line " + std::to_string(Line()) + ", column " +
                          std::to_string(XML_GetCurrentColumnNumber(parser_) + 1) + ": not readable as XML (" +
                          XML_ErrorString(XML_GetErrorCode(parser_)) + ")");
        return false;
    }
    if (last && handler_) handler_->Finish();
    return true;
}

// ---- reading ------------------------------------------------------------------------

void ReadXmlTrackOnOneCore(const std::filesystem::path& file, TTrackBuilder& builder) {
    TTrackFileStream stream(file);
    TXmlPass pass(file, builder);
    for (bool last = false; !last;) {
        const std::string_view block = stream.NextBlock();
        last = block.empty();
        if (!pass.Feed(block, last)) return;
        builder.ReserveFor(stream.Size(), stream.BytesRead());
    }
}

bool ReadXmlTrack(const std::filesystem::path& file, TTrackBuilder& builder, uint64_t twoCoresFrom) {
    if (ReadGpxOnTwoCores(file, builder, twoCoresFrom)) return true;
    ReadXmlTrackOnOneCore(file, builder);
    return false;
}

}  // namespace trelvix
