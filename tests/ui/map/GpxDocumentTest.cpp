// GXml.parse reads a track file from its text instead of building the
// browser's document tree; whatever a map page asks of the result must come
// out as the tree would answer it. A page with our map API is opened in a
// real browser and both documents are asked the same questions for texts of
// the shapes a GPX takes. Runs under xvfb-run (a *Browser suite).
#include "ui/map/TMapBrowser.h"
#include "tests/ui/map/PageScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <fstream>

#include <gtest/gtest.h>

namespace trelvix::ui {
namespace {

// What a page reads of a document: for each trk its trkpt elements' lat and
// lon (and one attribute that is not there), the trkpt count of the whole
// document, the root's name and each track's name text.
const char* const ReadTracks = R"(
function readTracks(doc) {
  var out = {root: doc.documentElement ? doc.documentElement.tagName : null, tracks: [],
             all: doc.getElementsByTagName("trkpt").length};
  var trks = doc.documentElement ? doc.documentElement.getElementsByTagName("trk") : [];
  for (var i = 0; i < trks.length; i++) {
    var names = trks[i].getElementsByTagName("name"), points = [];
    var trkPoints = trks[i].getElementsByTagName("trkpt");
    for (var j = 0; j < trkPoints.length; j++)
      points.push([trkPoints[j].getAttribute("lat"), trkPoints[j].getAttribute("lon"),
                   trkPoints[j].getAttribute("ele"), GXml.value(trkPoints[j])]);
    out.tracks.push({name: names.length ? GXml.value(names[0]) : null, points: points});
  }
  return JSON.stringify(out);
}
)";

TEST(GpxDocumentBrowser, AnswersAsTheDocumentTreeDoes) {
    QTemporaryDir dir;
    const std::string page = std::string("<html><head><script src=\"") + TMapService::BuiltInAddress +
                             TMapService::ApiPath + "?file=api&amp;v=2&amp;\"></script></head><body></body></html>";
    std::ofstream(dir.filePath("page.html").toStdString(), std::ios::binary) << page;

    TMapBrowser browser;
    browser.resize(320, 240);
    browser.show();
    bool loaded = false;
    QObject::connect(&browser, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    browser.load(QUrl::fromLocalFile(dir.filePath("page.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 60000));
    ASSERT_EQ(Ask(browser.page(), "typeof GXml").toString(), "object");
    Ask(browser.page(), ReadTracks);

    struct TCase {
        const char* name;
        const char* text;
        int tracks;  // what the tree finds, so that a case cannot pass by finding nothing on both sides
    };
    const TCase cases[] = {
        {"our export's layout",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"v1.1.5\" xmlns=\"http://www.topografix.com/GPX/1/1\">\r\n"
         "  <trk>\r\n    <name>Track&amp;&lt;1&gt;</name>\r\n    <trkseg>\r\n"
         "      <trkpt lat=\"22.5\" lon=\"120.1\">\r\n        <ele/>\r\n        <time>2008-05-12T14:30:05Z</time>\r\n"
         "      </trkpt>\r\n      <trkpt lat=\"-1E-6\" lon=\"0\">\r\n        <ele>12</ele>\r\n      </trkpt>\r\n"
         "    </trkseg>\r\n  </trk>\r\n</gpx>\r\n",
         1},
        {"two tracks, names that begin alike, self-closed points",
         "<gpx><trkx lat=\"9\"/><trk><trkseg><trkpt lat='1' lon='2'/><trkptx lat=\"8\"/>"
         "<trkpt lon=\"4\"\tlat = \"3\" ele=\"5\"></trkpt></trkseg></trk><trk/><trk><trkpt lat=\"6\" lon=\"7\"/></trk></gpx>",
         3},
        {"references and line ends in values, a '>' inside a value",
         "<gpx><trk><trkpt note=\"a>b\" lat=\"&#52;5.&#x35;\" lon=\"1&#10;2\"/>"
         "<trkpt lat=\"x&quot;&apos;&amp;\" lon=\"&lt;\"/></trk></gpx>",
         1},
        {"a comment hiding a point",
         "<gpx><trk><!-- <trkpt lat=\"0\" lon=\"0\"/> --><trkpt lat=\"1\" lon=\"1\"/></trk></gpx>", 1},
        {"a track inside a track", "<gpx><trk><trkpt lat=\"1\" lon=\"1\"/><trk><trkpt lat=\"2\" lon=\"2\"/></trk>"
                                   "<trkpt lat=\"3\" lon=\"3\"/></trk></gpx>",
         2},
        {"no track", "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>", 0},
        {"no markup", "not a track file", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(c.text)}).toJson(QJsonDocument::Compact));
        const QString ours = Ask(browser.page(), "readTracks(GXml.parse(" + text + "[0]))").toString();
        const QString tree = Ask(browser.page(), "readTracks(new DOMParser().parseFromString(" + text +
                                                     "[0], 'text/xml'))").toString();
        EXPECT_EQ(ours.toStdString(), tree.toStdString());
        EXPECT_EQ(QJsonDocument::fromJson(tree.toUtf8()).object().value("tracks").toArray().size(), c.tracks);
    }
    // An empty answer (the file was missing) reads as a document without tracks.
    EXPECT_EQ(Ask(browser.page(), "readTracks(GXml.parse(''))").toString().toStdString(),
              R"({"root":"empty","tracks":[],"all":0})");
}

}  // namespace
}  // namespace trelvix::ui
