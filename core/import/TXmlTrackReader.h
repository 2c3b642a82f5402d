#pragma once
// GPX and KML documents read with expat, streaming: the file goes through
// the parser block by block and the document is never held. The root element
// decides which reader takes the elements; names reach it without their
// namespace prefix, so "gx:Track" and a Track of another prefix read alike.
#include "core/import/TPlainXmlElement.h"
#include "core/import/TTrackBuilder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct XML_ParserStruct;  // expat's parser, known only where it is used

namespace trelvix {

// What a format's reader is told of the document. Text is handed over in
// pieces as the parser finds it (the reader gathers what it needs); Line()
// is the line the parser stands on, for the messages.
class TXmlTrackHandler {
public:
    virtual ~TXmlTrackHandler() = default;
    // The element's and its attributes' names without their prefixes.
    virtual void Start(std::string_view name, TXmlAttributes attributes) = 0;
    virtual void Text(std::string_view text) = 0;
    // The element that started last and is still open ends.
    virtual void End() = 0;
    // The document ended well (not after an XML fault).
    virtual void Finish() {}
    // Between two track points of a segment, with nothing pending: the rest
    // of the document may be read by a reader of its own (GPX on two cores),
    // and a plain element by hand.
    virtual bool CanSplitHere() const { return false; }
    // The events of an element read by hand, its first line `line`: as
    // Start, Text and End one by one (HandEvents), which a reader may do
    // without the virtual calls.
    virtual void Events(std::span<const TPlainXmlElement::TEvent> events, uint64_t line);

    uint64_t Line = 0;  // where the element started or ended, set before Start and End
};

template <class THandler>
void HandEvents(THandler& handler, std::span<const TPlainXmlElement::TEvent> events, uint64_t line) {
    for (const TPlainXmlElement::TEvent& event : events) {
        switch (event.Kind) {
        case TPlainXmlElement::TEventKind::Start:
            handler.Line = line + event.Breaks;
            handler.Start(event.Text, event.Attributes);
            break;
        case TPlainXmlElement::TEventKind::Text: handler.Text(event.Text); break;
        case TPlainXmlElement::TEventKind::End:
            handler.Line = line + event.Breaks;
            handler.End();
            break;
        }
    }
}

inline void TXmlTrackHandler::Events(std::span<const TPlainXmlElement::TEvent> events, uint64_t line) {
    HandEvents(*this, events, line);
}

// The text of the element a reader is reading (one at a time, without
// children), gathered from the parser's pieces; a text past Limit is cut.
class TElementText {
public:
    static constexpr size_t Limit = 256;
    void Begin(int kind) {
        size_ = 0;
        kind_ = kind;
    }
    void Add(std::string_view text) {
        if (!kind_ || size_ == Limit) return;
        const size_t n = std::min(text.size(), Limit - size_);
        std::memcpy(text_.data() + size_, text.data(), n);  // the library's, quick for a few bytes
        size_ += n;
    }
    // The kind given to Begin (0 while none is read).
    int Kind() const { return kind_; }
    std::string_view Take() {
        kind_ = 0;
        return {text_.data(), size_};
    }

private:
    std::array<char, Limit> text_;
    size_t size_ = 0;
    int kind_ = 0;
};

// The value of attribute `name` (without a prefix, as they are handed over), if it has one.
inline std::optional<std::string_view> XmlAttribute(TXmlAttributes attributes, std::string_view name) {
    for (const TXmlAttribute& attribute : attributes)
        if (attribute.Name == name) return attribute.Value;
    return std::nullopt;
}

// How a pass reads the track points of a GPX segment: those of the plainest
// form by hand (TPlainXmlElement), the parser reading everything else; or
// all by the parser. The two give the same, to the line and column of a fault.
enum class TXmlScan { Quick, ParserOnly };

// One expat parser over a track document (or a part of it), handing its
// elements to the reader its root element picks, feeding `builder`.
class TXmlPass {
public:
    static constexpr uint64_t NoStop = UINT64_MAX;

    // `encoding`: the one the bytes fed are in whatever the document
    // declares (nullptr: as the document says or its first bytes show).
    TXmlPass(const std::filesystem::path& file, TTrackBuilder& builder, const char* encoding = nullptr,
             TXmlScan scan = TXmlScan::Quick);
    ~TXmlPass();
    TXmlPass(const TXmlPass&) = delete;
    TXmlPass& operator=(const TXmlPass&) = delete;

    // Parses the next bytes. False when the document is broken (the builder
    // was told where and why) or the pass stopped at its stop; a reader's
    // own error (a root neither GPX nor KML) is thrown.
    bool Feed(std::string_view bytes, bool last);
    // Stops before the element starting at this byte of what is fed (or the
    // first one after it), without reading it: SplitFound() then says whether
    // a GPX track point starts exactly there, between the points of a segment.
    void StopAt(uint64_t offset) { stopAt_ = offset; }
    bool Stopped() const { return stopped_; }
    bool SplitFound() const { return splitFound_; }
    // The line breaks before the stop, as the parser counted them.
    uint64_t LinesBeforeStop() const { return stopLine_ - 1; }
    bool Broken() const { return broken_; }
    // The bytes read by hand (TXmlScan::Quick), which the parser never saw.
    uint64_t PlainBytes() const { return plainBytes_; }

private:
    // Runs a callback's work; nothing may be thrown through expat, so a
    // failure is kept, the parser stopped, and Feed throws it on.
    template <class F>
    void Guarded(F&& f);
    static void OnStart(void* data, const char* name, const char** attributes);
    static void OnEnd(void* data, const char* name);
    static void OnText(void* data, const char* text, int length);
    static void OnDeclaration(void* data, const char* version, const char* encoding, int standalone);
    static void OnDoctype(void* data, const char* name, const char* system, const char* pub, int internal);
    static void OnCdataStart(void* data);
    static void OnCdataEnd(void* data);
    // Parses the next bytes; false when the document is broken or the pass stopped.
    bool Parse(std::string_view bytes, bool last);
    // The parser stands between the points of a GPX segment, where the
    // plain elements may be read by hand (when it has read all it was given).
    bool PlainHere() const;
    // No element could be read by hand here: the next few places are left
    // to the parser, more after each refusal in a row.
    void Refuse();
    // Reads the plain elements `bytes` begins with by hand, handing their
    // events to the reader as the parser would; returns the bytes they took.
    // `retryFrom`: where in the rest a next element may be tried, past the
    // one that was not read.
    size_t ReadPlain(std::string_view bytes, size_t& retryFrom);
    // Where the parser stands in the whole of what was fed, counting what
    // was read by hand (which the parser never saw).
    uint64_t Line() const;
    uint64_t Column() const;
    uint64_t ByteIndex() const;
    // A second half started as "<gpx><trk><trkseg>" in UTF-8 reads on exactly as this pass would.
    bool SecondHalfReadsAlike() const;

    std::filesystem::path file_;
    TTrackBuilder& builder_;
    ::XML_ParserStruct* parser_;
    std::unique_ptr<TXmlTrackHandler> handler_;
    std::exception_ptr failure_;
    uint64_t stopAt_ = NoStop;
    uint64_t stopLine_ = 1;
    int depth_ = 0;
    std::array<std::string, 3> outer_;  // the names of the three outermost open elements
    std::vector<TXmlAttribute> attributes_;  // the parser's, as views
    bool doctype_ = false;              // declarations of its own (entities, attribute defaults)
    bool otherEncoding_ = false;        // declared in another encoding than UTF-8
    // Reading by hand: whether it may (the bytes are one of the encodings
    // plain ASCII means itself in, the document declares nothing); what the
    // parser was given; what was read by hand, its line breaks, and how far
    // the parser's columns are off on the line where it went on after it.
    bool quick_ = false;
    bool firstFed_ = false;
    bool forcedEncoding_ = false;
    bool asciiBased_ = true;
    bool inCdata_ = false;
    bool parserBehind_ = false;  // inside a token it holds back (see Feed)
    uint64_t parserBytes_ = 0;
    uint64_t plainBytes_ = 0;
    uint64_t plainBreaks_ = 0;
    uint64_t columnFixLine_ = 0;  // the parser's own line number
    int64_t columnFix_ = 0;
    // Points refused one after another, and how many to leave to the parser before trying again.
    unsigned refusals_ = 0;
    unsigned passOver_ = 0;
    TPlainXmlElement plain_;
    bool stopped_ = false;
    bool splitFound_ = false;
    bool broken_ = false;
};

// A document in UTF-16 or UTF-32, told by its byte-order mark, or without
// one by its first "<" in that form (as an XML declaration begins).
enum class TWideXml { None, Utf16, Utf32LE, Utf32BE };
TWideXml WideXmlOf(std::string_view head);
inline bool IsWideXml(std::string_view head) { return WideXmlOf(head) != TWideXml::None; }

// A GPX of this size and more is read on two cores where there are two.
constexpr uint64_t XmlTwoCoresFrom = 8 << 20;

// Reads `file` (its first bytes are "<" after blanks or a byte-order mark)
// into `builder`. An XML fault before any point throws ETrelvixError naming
// the file, the line and the parser's reason; after points, the points read
// are kept and the fault becomes a warning. A document that is neither GPX
// nor KML throws with its root element's name. A long GPX is read in two
// halves on two cores, with the same result as in one pass; returns whether
// it was.
bool ReadXmlTrack(const std::filesystem::path& file, TTrackBuilder& builder, uint64_t twoCoresFrom = XmlTwoCoresFrom);
// The same in one pass on this thread.
void ReadXmlTrackOnOneCore(const std::filesystem::path& file, TTrackBuilder& builder, TXmlScan scan = TXmlScan::Quick);

}  // namespace trelvix
