// Track points read by hand give what the parser gives for the same bytes:
// the same points, skips with their lines, faults with their line and
// column, whatever the document holds around or inside them, and however
// the bytes come in pieces.
#include "core/import/TXmlTrackReader.h"

#include "core/import/TTrackFileStream.h"

#include "tests/core/import/ImportFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvix {
namespace {

// The result of one read, in the forms the test compares: the points as text lines, the warnings,
// the error message of a fault, the journey count, and how many bytes the hand read.
struct TOutcome {
    std::vector<std::string> Lines, Warnings;
    std::string Error;
    int32_t Journeys = 0;
    uint64_t ByHand = 0;

    // ByHand is left out because a parser-only read always gives 0 there, so including it would
    // make every quick read differ from the parser's.
    bool operator==(const TOutcome& o) const {
        return Lines == o.Lines && Warnings == o.Warnings && Error == o.Error && Journeys == o.Journeys;
    }
};

// `gpx` fed to one pass in pieces of `piece` bytes (0: whole).
TOutcome Read(const std::string& gpx, TXmlScan scan, size_t piece = 0) {
    // The path never reaches the disk here. It only names the file to the builder and the pass, so
    // that warnings and errors carry the same name in both reads.
    const std::filesystem::path file = "track.gpx";
    TTrackBuilder builder(test::Options(2, 0));
    TOutcome outcome;
    try {
        TXmlPass pass(file, builder, nullptr, scan);
        // With no piece size, a piece one byte longer than the text makes the first substr hold
        // all of it, and the next step is the last one.
        if (piece == 0) piece = gpx.size() + 1;
        // The loop feeds pieces, then one empty piece marked last. For example, 10 bytes in pieces
        // of 4 are fed as [0,4), [4,8) and [8,10), then an empty last piece at 12. Empty text goes
        // straight to the empty last piece. A false return from Feed ends the feeding early.
        for (size_t at = 0;; at += piece) {
            const bool last = at >= gpx.size();
            if (!pass.Feed(last ? std::string_view() : std::string_view(gpx).substr(at, piece), last) || last) break;
        }
        // ByHand is taken before Finish. If Feed or Finish throws, ByHand and the fields after it
        // keep their zero or empty values, so a fault compares by its Error alone.
        outcome.ByHand = pass.PlainBytes();
        TImportedTrack track = builder.Finish(file);
        outcome.Warnings = track.Warnings;
        outcome.Journeys = track.Journeys;
        outcome.Lines = test::NavLines(std::move(track));
    } catch (const ETrelvixError& e) {
        outcome.Error = e.FullMessage();
    }
    return outcome;
}

// Point i has lat 22.6+0.0001i, lon 120.3-0.0002i, ele i%50 and time 10:(i/60%60):(i%60). For
// example, i=75 gives 22.607500, 120.285000, ele 25 and 10:01:15. `inside` is put after the time,
// before the end tag.
std::string Point(int i, const std::string& inside = "", const char* end = "\n") {
    char text[160];
    std::snprintf(text, sizeof text, "<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%d</ele><time>2008-05-12T10:%02d:%02dZ</time>",
                  22.6 + 0.0001 * i, 120.3 - 0.0002 * i, i % 50, i / 60 % 60, i % 60);
    return text + inside + "</trkpt>" + end;
}

std::string Points(int from, int count, const char* end = "\n") {
    std::string text;
    // Points whose index is a multiple of 3 get no speed and the others get one, so the points of
    // a run differ in shape.
    for (int i = from; i < from + count; ++i) text += Point(i, i % 3 ? "<speed>1.5</speed>" : "", end);
    return text;
}

// Points of one shape (read by comparing their bytes with the one before),
// the one at `odd` with `oddTime` for its time.
std::string SameShape(int count, const char* end, int odd = -1, const std::string& oddTime = "") {
    // Every point gets a speed, so all points share one layout. Only the point at `odd` differs,
    // in its time text.
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string point = Point(i, "<speed>1.5</speed>", end);
        // The time text, from "2008" up to "</time>", is swapped for oddTime while the tags around
        // it are kept. For example, "2008-05-12T10:00:05Z" becomes "2008-05-12T1x".
        text += i == odd ? point.substr(0, point.find("2008")) + oddTime + point.substr(point.find("</time>")) : point;
    }
    return text;
}

// The default document start: a UTF-8 declaration and an open gpx element.
const std::string Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"phone\">\n";

// A document of one segment holding `middle` between plain points, and a
// point without a time at the end (its skip names its line).
std::string Segment(const std::string& middle, const std::string& head = Head) {
    // Points 0 to 3 come before `middle` and points 10 to 13 after it. The closing timeless point
    // gives a skip warning, so every case also checks that both reads count lines alike.
    return head + "<trk><trkseg>\n" + Points(0, 4) + middle + "\n" + Points(10, 4) +
           "<trkpt lat=\"1\" lon=\"2\"/>\n</trkseg></trk></gpx>\n";
}

// A little-endian byte-order mark, then each byte followed by a zero byte. This is UTF-16LE only
// for ASCII input.
std::string Utf16(const std::string& ascii) {
    std::string wide = "\xFF\xFE";
    for (char c : ascii) wide += std::string{c, '\0'};
    return wide;
}

// Each case is read parser-only, then quick whole and in several piece sizes. Every quick result
// must equal the parser's in points, warnings, error and journeys.
TEST(GpxPlainPoints, ReadByHandAsTheParserReadsThem) {
    struct TCase {
        const char* Name;
        std::string Gpx;
        // False marks documents that the quick scan must leave wholly to the parser. In the cases
        // below these are CR-only lines, UTF-16 and a DOCTYPE with attribute defaults.
        bool ByHand;  // whether any of it is read by hand
    };
    const TCase cases[] = {
        {"plain points", Segment(""), true},
        {"CR LF lines, blanks and line breaks inside the tags, end tags with blanks",
         Segment("<trkpt\r\n  lat=\"1.5\"\r\n\tlon = '2.5' >\r\n<ele >3</ele\r\n>\r\n<time>2008-05-12T10:05:00Z</time>\r\n"
                 "</trkpt\r\n>\r\n<trkpt lat=\"1\" lon=\"2\"/>\r\n" + Points(20, 3, "\r\n")),
         true},
        {"CR alone ends the lines", [] {
             // Every LF, those of Head included, becomes a lone CR.
             std::string gpx = Segment("");
             for (char& c : gpx)
                 if (c == '\n') c = '\r';
             return gpx;
         }(), false},
        {"line breaks inside a point's text",
         Segment("<trkpt lat=\"1\" lon=\"2\"><time>\r\n2008-05-12T10:05:00Z\r</time><ele>\n7\n</ele></trkpt>"), true},
        {"single quotes, attributes in another order and more of them, the other quote inside a value",
         Segment("<trkpt lon='120.5' x=\"y'z\" lat='22.5' y='\"'><time>2008-05-12T10:05:00Z</time></trkpt>"), true},
        {"prefixed children, a speed in the extensions, names of every allowed character",
         Segment("<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:05:00Z</time><extensions>"
                 "<gpxtpx:TrackPointExtension><gpxtpx:speed>3.5</gpxtpx:speed><a.b-c:d_9>x</a.b-c:d_9>"
                 "</gpxtpx:TrackPointExtension></extensions></trkpt>"),
         true},
        {"prefixed track points", Segment("<g:trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:05:00Z</time></g:trkpt>"), true},
        {"prefixed attributes", Segment("<trkpt g:lat=\"1\" g:lon=\"2\"><time>2008-05-12T10:05:00Z</time></trkpt>"), true},
        {"entities and character references",
         Segment("<trkpt lat=\"2&#50;\" lon=\"1&amp;\"><time>2008-05-12T10:05:0&#x35;Z</time></trkpt>\n"
                 "<trkpt lat=\"3\" lon=\"4\"><time>2008-05-12T10:06:00Z</time><ele>&lt;5</ele></trkpt>"),
         true},
        {"CDATA inside a point", Segment("<trkpt lat=\"1\" lon=\"2\"><time><![CDATA[2008-05-12T10:05:00Z]]></time></trkpt>"), true},
        {"a CDATA section holding track points",
         Segment("<![CDATA[\n<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:05:00Z</time></trkpt>\n]]>"), true},
        {"comments and processing instructions inside and between points",
         Segment("<!-- <trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:05:00Z</time></trkpt> -->\n"
                 "<trkpt lat=\"3\" lon=\"4\"><?pi x?><time>2008-05-12T10:06:00Z</time><!-- x --></trkpt>"),
         true},
        {"text around a point's children, '>' in it, text between the points",
         Segment("junk > more<trkpt lat=\"1\" lon=\"2\">x > y<ele>5</ele>z<time>2008-05-12T10:05:00Z</time></trkpt>w"),
         true},
        {"an element inside a point's text (the text ends with it)",
         Segment("<trkpt lat=\"1\" lon=\"2\"><ele>12<b/>3</ele><time>2008-05-12T10:05:00Z</time><speed>1<i>2</i></speed></trkpt>"),
         true},
        {"missing and unreadable fields",
         Segment("<trkpt lon=\"2\"><time>2008-05-12T10:05:00Z</time></trkpt><trkpt lat=\"1\" lon=\"2\"></trkpt>"
                 "<trkpt lat=\"1\" lon=\"2\"><time>yesterday</time></trkpt><trkpt lat=\"1\" lon=\"2\">"
                 "<time>1850-05-12T10:05:00Z</time></trkpt><trkpt lat=\"x\" lon=\"2\"><time>2008-05-12T10:05:00Z</time>"
                 "</trkpt><trkpt lat=\"1\" lon=\"2\"><ele>abc</ele><speed>-3</speed><time>2008-05-12T10:05:00Z</time>"
                 "</trkpt>"),
         true},
        {"text past the length a reader keeps", Segment("<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:05:00Z" +
                                                        std::string(300, '0') + "</time></trkpt>"),
         true},
        {"letters beyond ASCII", Segment("<trkpt lat=\"1\" lon=\"2\"><name>Caf\xC3\xA9</name><time>2008-05-12T10:05:00Z</time></trkpt>"), true},
        {"a byte-order mark", "\xEF\xBB\xBF" + Segment(""), true},
        {"declared in ISO-8859-1, with its letters",
         Segment("<trkpt lat=\"1\" lon=\"2\"><name>caf\xE9</name><time>2008-05-12T10:05:00Z</time></trkpt>",
                 "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<gpx>\n"),
         true},
        {"in UTF-16", Utf16(Segment("", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<gpx>\n")), false},
        {"attribute defaults declared at the top",
         Segment("", "<!DOCTYPE gpx [<!ATTLIST trkpt lat CDATA \"7\">]>\n<gpx>\n") , false},
        {"points outside a segment and route points",
         Head + "<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:05:00Z</time></trkpt><trk><trkpt lat=\"1\" lon=\"2\">"
                "<time>2008-05-12T10:05:00Z</time></trkpt><trkseg>" + Points(0, 2) + "</trkseg></trk>"
                "<rte><rtept lat=\"1\" lon=\"2\"><time>2008-05-12T10:05:00Z</time></rtept></rte></gpx>",
         true},
        {"a segment inside an element of another name",
         Head + "<metadata><trkseg>" + Points(0, 3) + "</trkseg></metadata></gpx>", true},
        {"many points the hand leaves to the parser, then plain ones again", Segment([] {
             // Twelve points holding an entity reference come first, then 40 points of one shape,
             // a long comment holding a point that must not be read, and 40 more of one shape. The
             // test checks that hand reading resumes after each stretch.
             std::string points;
             for (int i = 0; i < 12; ++i) points += Point(100 + i, "<name>&amp;</name>");
             return points + SameShape(40, "\n") + "<!-- a comment <trkpt lat=\"1\" lon=\"2\"/> " +
                    std::string(500, 'x') + "-->" + SameShape(40, "\n");
         }()),
         true},
        {"nested deeper than the hand reads",
         Segment("<trkpt lat=\"1\" lon=\"2\"><time>2008-05-12T10:05:00Z</time><a><b><c><d><e><f><g><h><i><speed>4</speed>"
                 "</i></h></g></f></e></d></c></b></a></trkpt>"),
         true},
        {"many attributes and a long value", Segment([] {
             // Twenty extra attributes, a0="0" to a19="19", then a 2000-byte value.
             std::string point = "<trkpt lat=\"1\" lon=\"2\"";
             for (int i = 0; i < 20; ++i) point += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
             return point + " long=\"" + std::string(2000, 'x') + "\"><time>2008-05-12T10:05:00Z</time></trkpt>";
         }()),
         true},
        {"blanks inside values", Segment("<trkpt lat=\"1\t\" lon=\"\n2\"><time>2008-05-12T10:05:00Z</time></trkpt>"), true},
        {"names the hand leaves to the parser", Segment("<trkpt lat=\"1\" lon=\"2\"><:x/><time>2008-05-12T10:05:00Z</time></trkpt>"), true},
        {"']' in text", Segment("<trkpt lat=\"1\" lon=\"2\"><name>[a]</name><time>2008-05-12T10:05:00Z</time></trkpt>"), true},
        {"points of one shape, LF, one with an unreadable time", Segment(SameShape(9, "\n", 5, "2008-05-12T1x")), true},
        {"points of one shape, CR LF, one with an unreadable time",
         Segment(SameShape(9, "\r\n", 6, "2008-05-12T10:00:00Z junk")), true},
        {"points of one shape on one line, one with a time of two lines", Segment(SameShape(9, "", 4, "2008-05-12\n")), true},
        {"points of one shape, one with an empty value, one with the other quote in a value",
         Segment(SameShape(5, "\n", 2, "") + "<trkpt lat=\"1'\" lon=\"2\"><ele>3</ele><time>2008-05-12T10:05:00Z</time>"
                 "<speed>1.5</speed></trkpt>\n"),
         true},
        // Faults: the points before them are kept, the warning names the line and column.
        {"a fault after points of one shape on one line", Segment(SameShape(6, " ") + "<trkpt lat=\"1\" lat=\"2\"/>"), true},
        {"a fault after points of one shape broken inside their tags, the last with shorter values",
         Segment([] {
             // Each point's line is broken between the closing quote of lat and " lon=". Inserting
             // at at+1 keeps the quote on the first line, and at += 3 moves the search past the
             // match.
             std::string points = SameShape(6, "\n");
             for (size_t at = 0; (at = points.find("\" lon=", at)) != std::string::npos; at += 3) points.insert(at + 1, "\n");
             // The last point's shorter lat value breaks the byte pattern of the ones before it.
             // The unquoted y=1 then faults.
             return points + "<trkpt lat=\"1.5\"\n lon=\"2\"><ele>3</ele><time>2008-05-12T10:00:00Z</time>"
                             "<speed>1.5</speed></trkpt><x y=1/>";
         }()),
         true},
        {"a fault after points of one shape on lines of their own",
         Segment(SameShape(6, "\r\n") + "<trkpt lat=\"1\" lon=\"2\"><ele>3</ele><time>x</time><speed>1</speed></trkpt> <x y=1/>"),
         true},
        {"a duplicate attribute on the line of hand-read points",
         Head + "<trk><trkseg>" + Points(0, 3, "") + "<trkpt lat=\"1\" lat=\"2\"/>" + Points(5, 2), true},
        {"']]>' in text after hand-read lines", Segment("<trkpt lat=\"1\" lon=\"2\"><name>a]]>b</name></trkpt>"), true},
        {"'<' in a value", Segment("<trkpt lat=\"1<\" lon=\"2\"/>"), true},
        {"a mismatched end tag inside a point", Segment("<trkpt lat=\"1\" lon=\"2\"><ele>1</time></trkpt>"), true},
        {"no blank between attributes", Segment("<trkpt lat=\"1\"lon=\"2\"/>"), true},
        {"an unquoted value after points on the same line",
         Head + "<trk><trkseg>\n" + Points(0, 2) + Points(2, 3, "") + "<trkpt lat=1/>", true},
        {"a control character in text", Segment("<trkpt lat=\"1\" lon=\"2\"><ele>\x01</ele></trkpt>"), true},
        {"cut off inside a point", Head + "<trk><trkseg>\n" + Points(0, 3) + "<trkpt lat=\"1\" lon=\"2\"><ele>1", true},
        {"cut off after points", Head + "<trk><trkseg>\n" + Points(0, 3), true},
        {"junk after the document", Segment("") + "<trkpt lat=\"1\" lon=\"2\"/>", true},
    };
    // The piece sizes 1, 7, 61 and 250 cut tags, references and CR LF pairs at many places. Each
    // cut must leave the quick result unchanged.
    for (const TCase& c : cases) {
        const TOutcome parser = Read(c.Gpx, TXmlScan::ParserOnly);
        // The parser-only scan must never read by hand, or it would no longer be the reference.
        EXPECT_EQ(parser.ByHand, 0u) << c.Name;
        const TOutcome quick = Read(c.Gpx, TXmlScan::Quick);
        EXPECT_EQ(quick, parser) << c.Name << "\nparser: " << parser.Error << " " << testing::PrintToString(parser.Warnings)
                                 << "\nquick: " << quick.Error << " " << testing::PrintToString(quick.Warnings);
        // Quick must read some bytes by hand exactly when the case expects it, so a case cannot
        // pass only by falling back to the parser.
        EXPECT_EQ(quick.ByHand > 0, c.ByHand) << c.Name;
        for (size_t piece : {1, 7, 61, 250})
            EXPECT_EQ(Read(c.Gpx, TXmlScan::Quick, piece), parser) << c.Name << ", in pieces of " << piece;
    }
}

// Through the file reader, in its blocks: a point astride two blocks, CR LF
// astride two blocks, and a skip past them that names its line.
TEST(GpxPlainPoints, AFileOfSeveralBlocksReadsAsByTheParser) {
    test::TTempDir dir;
    // The document is laid out against the stream's block size, so that chosen bytes fall on block
    // edges.
    constexpr size_t Block = TTrackFileStream::BlockSize;
    std::string gpx = Head + "<trk><trkseg>\r\n";
    // Points are added while more than 200 bytes remain before `size`. Lines end alternately in LF
    // and CR LF, so both kinds reach the edges.
    const auto pointsUpTo = [&](size_t size) {
        for (int i = 0; gpx.size() + 200 < size; ++i) gpx += Point(i % 3600, "", i % 2 ? "\r\n" : "\n");
    };
    pointsUpTo(Block);
    // Spaces pad the text to Block-1 bytes, so the CR takes the first block's last byte and its LF
    // opens the second block. pointsUpTo has left the text at most Block-1 bytes long.
    gpx += std::string(Block - 1 - gpx.size(), ' ') + "\r\n";  // CR last in the first block
    pointsUpTo(2 * Block);
    // Padding to 2*Block-3 makes the next point, whose text starts "<trkpt", put "<tr" in the
    // second block and the rest in the third.
    gpx += std::string(2 * Block - 3 - gpx.size(), ' ');  // "<tr" last in the second
    pointsUpTo(3 * Block);
    // The timeless point lies past both edges. Its skip is the only warning, and it must name a
    // line.
    gpx += "<trkpt lat=\"1\" lon=\"2\"/>\r\n</trkseg></trk></gpx>\r\n";
    test::WriteBytes(dir / "track.gpx", gpx);
    // Both builders use the same options, so any difference comes from the scan mode alone.
    TTrackBuilder parser(test::Options()), quick(test::Options());
    ReadXmlTrackOnOneCore(dir / "track.gpx", parser, TXmlScan::ParserOnly);
    ReadXmlTrackOnOneCore(dir / "track.gpx", quick, TXmlScan::Quick);
    const TImportedTrack a = parser.Finish(dir / "track.gpx"), b = quick.Finish(dir / "track.gpx");
    EXPECT_EQ(b.Warnings, a.Warnings);
    // Exactly one warning is expected, from the timeless point. Points split at the block edges
    // must read without skips.
    ASSERT_EQ(a.Warnings.size(), 1u);
    EXPECT_NE(a.Warnings[0].find("(line "), std::string::npos);
    EXPECT_EQ(test::NavLines(b), test::NavLines(a));
}

}  // namespace
}  // namespace trelvix
