#include "core/export/TXmlDocument.h"

#include "tests/core/TestFiles.h"
#include "core/app/TrelvixError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace trelvix {
namespace {

TEST(XmlDocument, WritesTheReadableLayout) {
    TXmlDocument doc("root");
    doc.Attribute(doc.Root(), "a", "1");
    doc.Attribute(doc.Root(), "xmlns:b", "two");
    const auto parent = doc.Add(doc.Root(), "parent");
    doc.Text(parent, "own");
    doc.Add(parent, "leaf", "text");
    const auto deeper = doc.Add(parent, "deeper");
    doc.Add(deeper, "empty");
    doc.Add(parent, "empty2", "");
    doc.Add(doc.Root(), "after");
    EXPECT_EQ(doc.Str(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<root a=\"1\" xmlns:b=\"two\">\r\n"
              "  <parent>own\r\n"
              "    <leaf>text</leaf>\r\n"
              "    <deeper>\r\n"
              "      <empty/>\r\n"
              "    </deeper>\r\n"
              "    <empty2/>\r\n"
              "  </parent>\r\n"
              "  <after/>\r\n"
              "</root>\r\n");
}

TEST(XmlDocument, EscapesTextsAndAttributesButNotRawTexts) {
    TXmlDocument doc("r");
    const auto e = doc.Add(doc.Root(), "e", "a&b<c>d'e\"f\rg &amp;");
    (void)e;
    const auto a = doc.Add(doc.Root(), "a");
    doc.Attribute(a, "v", "x&\"y\"");
    const auto raw = doc.Add(doc.Root(), "raw");
    doc.RawText(raw, "\r<icon x=\"1&amp;2\">\r");
    doc.Add(raw, "child", "c");
    EXPECT_EQ(doc.Str(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<r>\r\n"
              "  <e>a&amp;b&lt;c&gt;d&apos;e&quot;f\rg &amp;amp;</e>\r\n"
              "  <a v=\"x&amp;&quot;y&quot;\"/>\r\n"
              "  <raw>\r<icon x=\"1&amp;2\">\r\r\n"
              "    <child>c</child>\r\n"
              "  </raw>\r\n"
              "</r>\r\n");
}

TEST(XmlDocument, EscapesAtEveryPositionOfLongTexts) {
    // Texts are searched many characters at a time: a special character
    // before, on and after each such boundary, alone and in pairs.
    const std::pair<char, std::string> entities[] = {
        {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\'', "&apos;"}, {'"', "&quot;"}};
    for (size_t at = 0; at < 40; ++at)
        for (const auto& [c, entity] : entities) {
            std::string text(at, 'x');
            text += c;
            std::string accents;
            for (size_t k = 0; k < at % 19; ++k) accents += "\xC3\xA9";  // é passes as it is
            text += accents;
            text += '&';
            std::string out = "<";
            TXmlDocument::AppendEscaped(out, text);
            EXPECT_EQ(out, "<" + std::string(at, 'x') + entity + accents + "&amp;") << at << c;
        }
}

// Any byte a log holds leaves the document well-formed: control characters
// other than tab, line feed and carriage return, U+FFFE and U+FFFF are left
// out; a byte of no well-formed UTF-8 character becomes U+FFFD. Each case
// also at every position around the boundaries of the fast search.
TEST(XmlDocument, LeavesOutOrReplacesWhatXmlForbids) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {std::string("a\0b", 3), "ab"},
        {"\x01\x08\x0B\x0C\x1B]0;title\x07\x1F", "]0;title"},
        {"\t\n\r\x7F", "\t\n\r\x7F"},
        {"M\xFCller", "M" + fffd + "ller"},                         // Latin-1
        {"\xC3", fffd},                                            // cut off
        {"\xC0\xAF", fffd + fffd},                                // overlong "/"
        {"\xED\xA0\x80", fffd + fffd + fffd},                     // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},         // beyond U+10FFFF
        {"\xEF\xBF\xBE\xEF\xBF\xBF", ""},                        // U+FFFE, U+FFFF
        {"\xF0\x9F\x93\xB7 \xE6\x97\x85 \xC2\xA0", "\xF0\x9F\x93\xB7 \xE6\x97\x85 \xC2\xA0"},  // kept
        {"\x80&", fffd + "&amp;"},
    };
    for (const auto& [text, expected] : cases)
        for (size_t at = 0; at < 34; ++at) {
            std::string out;
            TXmlDocument::AppendEscaped(out, std::string(at, 'x') + text + "y");
            EXPECT_EQ(out, std::string(at, 'x') + expected + "y") << at << " " << text;
        }
}

// A long text escaped in slices or blocks keeps a character that straddles
// the cut whole, and a broken one is still replaced.
TEST(XmlDocument, KeepsCharactersWholeAcrossBlocks) {
    for (const std::string tail : {"\xC3", "\xE6\x97", "\xF0"}) {
        TTextBuffer text;
        text.Append(std::string(TTextBuffer::BlockSize - tail.size(), 'x') + tail);
        const std::string rest = tail == "\xC3" ? "\xA9!" : tail == "\xF0" ? "!" : "\x85!";
        text.Append(rest);
        TXmlDocument doc("r");
        doc.Text(doc.Root(), text);
        const std::string expected = std::string(TTextBuffer::BlockSize - tail.size(), 'x') +
                                     (tail == "\xF0" ? "\xEF\xBF\xBD!" : tail + rest);
        EXPECT_EQ(doc.Str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>" + expected + "</r>\r\n")
            << tail.size();

        TXmlDocument slices("r");
        std::string one(100000, 'x');
        one.replace((size_t{64} << 10) - 1, 2, "\xC3\xA9");  // across the first slice's end
        slices.Text(slices.Root(), one);
        EXPECT_EQ(slices.Str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>" + one + "</r>\r\n");
    }
}

TEST(XmlDocument, AnEmptyRootIsAnEmptyElementTag) {
    TXmlDocument doc("kml");
    EXPECT_EQ(doc.Str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml/>\r\n");
}

TEST(XmlDocument, RefusesToWriteOutOfDocumentOrder) {
    TXmlDocument doc("r");
    const auto first = doc.Add(doc.Root(), "first");
    doc.Add(first, "child");
    EXPECT_THROW(doc.Attribute(first, "late", "1"), std::logic_error);
    EXPECT_THROW(doc.Text(first, "late"), std::logic_error);
    doc.Add(doc.Root(), "second");
    EXPECT_THROW(doc.Add(first, "closed"), std::logic_error);
    const auto texted = doc.Add(doc.Root(), "t", "x");
    EXPECT_THROW(doc.Attribute(texted, "a", "1"), std::logic_error);
    EXPECT_THROW(doc.Text(texted, "again"), std::logic_error);
    doc.Finish();
    EXPECT_THROW(doc.Add(doc.Root(), "after"), std::logic_error);
}

TEST(XmlDocument, LargeDocumentsSpanBlocksWhole) {
    TXmlDocument doc("r");
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n";
    const std::string text(1000, 'x');
    for (int i = 0; i < 3000; ++i) {
        doc.Add(doc.Root(), "e", text);
        expected += "  <e>" + text + "</e>\r\n";
    }
    expected += "</r>\r\n";
    test::TTempDir dir;
    doc.SaveToFile(dir / "big.xml");
    EXPECT_EQ(test::ReadBytes(dir / "big.xml"), expected);
}

// Children written into a fragment and placed under their parent read as if
// added there: under a parent without children yet, after a sibling that
// still has an open child, and before a sibling added afterwards.
TEST(XmlDocument, AFragmentPlacedUnderItsParentReadsAsIfAddedThere) {
    auto addPoints = [](TXmlDocument& doc, TXmlDocument::TElement parent, int from, int to) {
        for (int i = from; i < to; ++i) {
            const auto p = doc.Add(parent, "p");
            doc.Attribute(p, "n", std::to_string(i));
            doc.Add(p, "t", i % 2 ? "a&b" : "");
        }
    };
    TXmlDocument direct("root");
    const auto directSeg = direct.Add(direct.Add(direct.Root(), "trk"), "seg");
    addPoints(direct, directSeg, 0, 5);
    direct.Add(directSeg, "after", "x");

    TXmlDocument joined("root");
    const auto seg = joined.Add(joined.Add(joined.Root(), "trk"), "seg");
    TXmlDocument first(TXmlDocument::TFragment{2}), empty(TXmlDocument::TFragment{2}), second(TXmlDocument::TFragment{2});
    addPoints(first, first.Root(), 0, 2);
    addPoints(second, second.Root(), 2, 5);
    joined.AppendChildren(seg, first);  // seg has no children yet
    joined.AppendChildren(seg, empty);
    joined.AppendChildren(seg, second);  // the last p of `first` is complete
    joined.Add(seg, "after", "x");
    EXPECT_EQ(joined.Str(), direct.Str());

    TXmlDocument wrongDepth(TXmlDocument::TFragment{1});
    wrongDepth.Add(wrongDepth.Root(), "p");
    TXmlDocument doc("root");
    const auto trk = doc.Add(doc.Root(), "trk");
    EXPECT_THROW(doc.AppendChildren(doc.Add(trk, "seg"), wrongDepth), std::logic_error);
    TXmlDocument notFragment("r");
    EXPECT_THROW(doc.AppendChildren(trk, notFragment), std::logic_error);
}

TEST(XmlDocument, AFailedSaveKeepsTheOldFileAndNamesTheNewOne) {
    test::TTempDir dir;
    const auto file = dir / "keep.xml";
    test::WriteBytes(file, "old");
    TXmlDocument doc("r");
    doc.Add(doc.Root(), "e", std::string(4096, 'x'));
    try {
        test::TFileSizeLimit limit(1024);
        doc.SaveToFile(file);
        FAIL() << "the save should have failed";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(e.FullMessage(), "Cannot create file \"" + file.string() + "\": File too large");
    }
    EXPECT_EQ(test::ReadBytes(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace trelvix
