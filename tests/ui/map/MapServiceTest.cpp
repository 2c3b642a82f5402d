// The built-in map service's answers and the page set-up, without a browser.
#include "ui/map/TMapBrowser.h"
#include "ui/map/TMapSchemeHandler.h"
#include "ui/map/TTileService.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace trelvix::ui {
namespace {

// Reads the whole file; when it cannot be opened it returns a text naming the file instead of
// empty bytes, so a comparison against a reply fails with the missing name shown.
QByteArray FileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing " + name.toUtf8() + ")");
}

const QString Leaflet = QString::fromLatin1(TMapSchemeHandler::DefaultLeafletFolder);

TEST(MapService, ScriptAddressGetsLeafletTheSettingsAndTheApi) {
    TMapService service;
    service.TileServer = "http://tiles.example.org/{z}/{x}/{y}.png";
    TMapSchemeHandler handler(service);
    // The page gets the local scheme's tile address, never the configured server, and this
    // non-default server gets an empty attribution, as the expected body below shows.
    const auto reply = handler.Answer(QUrl("trelvix-map://local/maps?file=api&v=2&"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->mimeType, "text/javascript");
    const QByteArray leaflet = FileBytes(Leaflet + "/leaflet.js");
    QByteArray api;
    // The API parts come from the Qt resources under ":/map/" and are joined in the array's order,
    // so the expected body depends on that order.
    for (const char* part : TMapSchemeHandler::ApiParts) api += FileBytes(QString(":/map/") + part);
    EXPECT_EQ(reply->body,
              leaflet + "\nvar TrelvixMapConfig = {\"attribution\":\"\",\"base\":\"trelvix-map://local\","
                        "\"tiles\":\"trelvix-map://local/tiles/{z}/{x}/{y}.png\"};\n" + api);
    // These names must appear in the joined API text, because the page script calls them by these
    // names.
    for (const char* name : {"GMap2", "GLatLngBounds", "GOverviewMapControl", "GXmlHttp", "GUnload", "TrackLine",
                             "TGpxDocument"})
        EXPECT_TRUE(api.contains(name)) << name;
}

// The world the offline basemap draws: the vendored file, handed to the API
// by a script, whatever the tile server.
TEST(MapService, BasemapScriptCarriesTheVendoredWorld) {
    TMapSchemeHandler handler(TMapService{});
    const auto reply = handler.Answer(QUrl("trelvix-map://local/basemap.js"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->mimeType, "text/javascript");
    const QByteArray world = FileBytes(QStringLiteral(TRELVIX_TEST_DATA "/../../ui/map/basemap/world_50m.json"));
    // Checking the start of the file makes a missing file fail here, where the marker text from
    // FileBytes would show, rather than only at the body comparison.
    ASSERT_TRUE(world.startsWith("{\"type\":\"Topology\""));
    EXPECT_EQ(reply->body, "window.TrelvixMapParts.basemapLoaded(" + world + ");\n");
    // The world file is served only wrapped in the basemapLoaded script, never at its own path.
    EXPECT_FALSE(handler.Answer(QUrl("trelvix-map://local/basemap/world_50m.json")));
}

TEST(MapService, OpenStreetMapTilesCarryTheirAttribution) {
    TMapSchemeHandler handler(TMapService{});
    const auto reply = handler.Answer(QUrl("trelvix-map://local/maps?file=api&v=2&"));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->body.contains("\"tiles\":\"trelvix-map://local/tiles/{z}/{x}/{y}.png\""));
    EXPECT_TRUE(reply->body.contains("OpenStreetMap</a> contributors"));
    // No tile server: no tiles, the offline basemap alone.
    TMapService none;
    none.TileServer.clear();
    // The bare maps address, with no query, still answers with the script, and with no tile server
    // the tiles entry is an empty string.
    EXPECT_TRUE(TMapSchemeHandler(none).Answer(QUrl("trelvix-map://local/maps"))->body.contains("\"tiles\":\"\""));
}

// The page's tile addresses and the tile server's.
TEST(MapService, TilePathsNameTilesOnTheMapOnly) {
    TMapService service;
    service.TileServer = "http://tiles.example.org/{z}/{x}/{y}.png?key=k";
    const TTileService tiles(service, {});
    // Each path is relative to the page's tiles folder; a null address means KeyOf must refuse the
    // path. For example, at zoom 1 there are two columns, x 0 and 1, so "1/2/0.png" is refused.
    // The wrong extension, a dot segment, a negative zoom, a missing part and an empty path are
    // refused too.
    const struct {
        const char* path;
        const char* address;  // nullptr: no tile
    } cases[] = {
        {"0/0/0.png", "http://tiles.example.org/0/0/0.png?key=k"},
        {"13/6834/3575.png", "http://tiles.example.org/13/6834/3575.png?key=k"},
        {"1/2/0.png", nullptr},  // x past the zoom level's two columns
        {"25/0/0.png", nullptr}, {"3/1/1.jpg", nullptr}, {"3/1/1.png/../x", nullptr}, {"-1/0/0.png", nullptr},
        {"3/1.png", nullptr},    {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<TTileKey> key = TTileService::KeyOf(c.path);
        EXPECT_EQ(key.has_value(), c.address != nullptr) << c.path;
        // AddressOf is checked only where a key exists and an address is expected; a mismatch in
        // whether a key exists is already reported by the line above. The server's "?key=k" query
        // is kept after the substitution.
        if (key && c.address) EXPECT_EQ(tiles.AddressOf(*key), c.address) << c.path;
    }
}

TEST(MapService, MarkerPicturesAtTheIconPaths) {
    TMapSchemeHandler handler(TMapService{});
    struct TCase {
        const char* path;
        QSize size;
    };
    // Each shadow picture is 22 pixels wide against its icon's 20, at the same height.
    const TCase cases[] = {{TMapService::StartIconPath, {20, 20}},
                           {TMapService::StartShadowPath, {22, 20}},
                           {TMapService::PhotoIconPath, {20, 20}},
                           {TMapService::PhotoShadowPath, {22, 20}}};
    for (const TCase& c : cases) {
        const auto reply = handler.Answer(QUrl(QString("trelvix-map://local") + c.path));
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->mimeType, "image/png");
        QImage image;
        ASSERT_TRUE(image.loadFromData(reply->body, "PNG")) << c.path;
        EXPECT_EQ(image.size(), c.size) << c.path;
        // Something is drawn, and the corner opposite the anchor stays clear.
        int opaque = 0;
        // Counts the pixels with any opacity; more than 20 means a picture was drawn, not an empty
        // canvas.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 20) << c.path;
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0) << c.path;
    }
}

TEST(MapService, LeafletStyleSheetAndPicturesButNothingElse) {
    TMapSchemeHandler handler(TMapService{});
    const auto css = handler.Answer(QUrl("trelvix-map://local/leaflet/leaflet.css"));
    ASSERT_TRUE(css);
    EXPECT_EQ(css->mimeType, "text/css");
    EXPECT_EQ(css->body, FileBytes(Leaflet + "/leaflet.css"));
    const auto layers = handler.Answer(QUrl("trelvix-map://local/leaflet/images/layers.png"));
    ASSERT_TRUE(layers);
    EXPECT_EQ(layers->body, FileBytes(Leaflet + "/images/layers.png"));

    // Every one of these must be refused: dot segments, even ones that lead back to a served file,
    // a source map, the bare folder, a path outside the Leaflet folder, and the root.
    for (const char* address : {"trelvix-map://local/leaflet/../leaflet/leaflet.js",
                                "trelvix-map://local/leaflet/images/../../../../etc/passwd.png",
                                "trelvix-map://local/leaflet/leaflet.js.map", "trelvix-map://local/leaflet/",
                                "trelvix-map://local/mapfiles/kml/pal4/icon15.png", "trelvix-map://local/"}) {
        QUrl url;
        url.setUrl(address, QUrl::TolerantMode);
        EXPECT_FALSE(handler.Answer(url)) << address;
    }
}

TEST(MapBrowserSetup, PageAddressOpensTheFolderPage) {
    struct TCase {
        std::string folder;
        const char* address;
    };
    // A space is encoded as %20 and the UTF-8 bytes of "é" as %C3%A9; toLocalFile must turn both
    // back into the folder as given.
    const TCase cases[] = {
        {"/home/ann/My Trips", "file:///home/ann/My%20Trips/gmap.html"},
        // QUrl keeps an unreserved "-" as it is; the address names the same file.
        {"/home/ann/Fahrt-2009/caf\xC3\xA9", "file:///home/ann/Fahrt-2009/caf%C3%A9/gmap.html"},
    };
    for (const TCase& c : cases) {
        const QUrl url = TMapBrowser::PageAddress(c.folder);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.address);
        EXPECT_EQ(url.toLocalFile().toStdString(), c.folder + "/gmap.html");
    }
}

TEST(MapBrowserSetup, PutsPolylineEncoderBesideThePageUnlessTheUserHasOne) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // The copy in the resources is the reference; the placed file must match it byte for byte.
    const QByteArray ours = FileBytes(":/map/PolylineEncoder.js");
    TMapBrowser::PlacePolylineEncoder(folder);
    EXPECT_EQ(FileBytes(dir.filePath("PolylineEncoder.js")), ours);

    // Truncating before writing means a shorter text leaves no tail of the earlier file behind.
    auto Put = [&](const QByteArray& text) {
        QFile file(dir.filePath("PolylineEncoder.js"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // An earlier copy of ours begins with the same first line.
    Put(ours.left(ours.indexOf('\n') + 1) + "// an earlier version\n");
    TMapBrowser::PlacePolylineEncoder(folder);
    EXPECT_EQ(FileBytes(dir.filePath("PolylineEncoder.js")), ours);

    // A file whose first line differs is the user's, and PlacePolylineEncoder must leave it
    // untouched.
    Put("// the user's own");
    TMapBrowser::PlacePolylineEncoder(folder);
    EXPECT_EQ(FileBytes(dir.filePath("PolylineEncoder.js")), "// the user's own");
}

}  // namespace
}  // namespace trelvix::ui
