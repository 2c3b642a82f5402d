#include "core/import/TXmlTrackReader.h"

#include "core/import/GpxReader.h"
#include "core/import/KmlReader.h"
#include "core/import/TTrackFileStream.h"
#include "core/app/PrintableText.h"
#include "core/app/TrelvixError.h"

#include <expat.h>

#include <exception>
#include <memory>

namespace trelvix {

namespace {

struct TParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// The parser's user data: picks the reader at the root element and keeps
// what went wrong inside a callback (nothing may be thrown through expat).
struct TDocument {
    XML_Parser Parser = nullptr;
    TTrackBuilder* Builder = nullptr;
    std::filesystem::path File;
    std::unique_ptr<TXmlTrackHandler> Handler;
    std::exception_ptr Failure;

    uint64_t Line() const { return XML_GetCurrentLineNumber(Parser); }

    void Stop(std::exception_ptr failure) {
        if (!Failure) Failure = std::move(failure);
        XML_StopParser(Parser, XML_FALSE);
    }

    template <class F>
    void Guarded(F&& f) {
        if (Failure) return;
        try {
            f();
        } catch (...) {
            Stop(std::current_exception());
        }
    }
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& doc = *static_cast<TDocument*>(data);
    doc.Guarded([&] {
        const std::string_view local = LocalName(name);
        if (!doc.Handler) {
            if (local == "gpx") doc.Handler = MakeGpxReader(*doc.Builder);
            else if (local == "kml") doc.Handler = MakeKmlReader(*doc.Builder);
            else
                throw ETrelvixError(TErrorKind::Format,
                                    doc.File.string() + ", line " + std::to_string(doc.Line()) +
                                        ": an XML document, but neither GPX nor KML",
                                    "its root element is <" + PrintableText(name) + ">");
        }
        doc.Handler->Line = doc.Line();
        doc.Handler->Start(local, attributes);
    });
}

void OnEnd(void* data, const XML_Char* name) {
    auto& doc = *static_cast<TDocument*>(data);
    doc.Guarded([&] {
        doc.Handler->Line = doc.Line();
        doc.Handler->End(LocalName(name));
    });
}

void OnText(void* data, const XML_Char* text, int length) {
    auto& doc = *static_cast<TDocument*>(data);
    doc.Guarded([&] { doc.Handler->Text(std::string_view(text, static_cast<size_t>(length))); });
}

}  // namespace

std::string_view LocalName(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

const char* XmlAttribute(const char** attributes, std::string_view name) {
    for (; attributes && attributes[0]; attributes += 2)
        if (LocalName(attributes[0]) == name) return attributes[1];
    return nullptr;
}

void ReadXmlTrack(const std::filesystem::path& file, TTrackBuilder& builder) {
    TTrackFileStream stream(file);
    std::unique_ptr<XML_ParserStruct, TParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) throw std::bad_alloc();
    TDocument doc;
    doc.Parser = parser.get();
    doc.Builder = &builder;
    doc.File = file;
    XML_SetUserData(doc.Parser, &doc);
    XML_SetElementHandler(doc.Parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(doc.Parser, OnText);

    bool last = false;
    while (!last) {
        const std::string_view block = stream.NextBlock();
        last = block.empty();
        const XML_Status status =
            XML_Parse(doc.Parser, block.data(), static_cast<int>(block.size()), last ? XML_TRUE : XML_FALSE);
        if (doc.Failure) std::rethrow_exception(doc.Failure);
        if (status == XML_STATUS_ERROR) {
            builder.BreakOff(file.string() + ", line " + std::to_string(XML_GetCurrentLineNumber(doc.Parser)) +
                             ", column " + std::to_string(XML_GetCurrentColumnNumber(doc.Parser) + 1) +
                             ": not readable as XML (" + XML_ErrorString(XML_GetErrorCode(doc.Parser)) + ")");
            return;
        }
        builder.ReserveFor(stream.Size(), stream.BytesRead());
    }
    if (doc.Handler) doc.Handler->Finish();
}

}  // namespace trelvix
