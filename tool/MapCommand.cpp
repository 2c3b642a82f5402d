// trelvix-tool map -o DIR [--size WxH] [SELECTION] LOG: the map view's files
// for the selection, as the program writes them before showing the page:
// DIR/gmap.html, DIR/gmap.bin and DIR/gmap.gpx (the track the page draws,
// core/map/MapTrack.h) and the photo copies in DIR/TempPhoto.
#include "core/app/FileNameText.h"
#include "core/map/MakeGoogleMap.h"
#include "core/map/MapTrack.h"
#include "tool/Activity.h"
#include "tool/Selection.h"
#include "tool/ToolCommands.h"
#include "core/app/TrelvixError.h"
#include "core/datamodule/TdmVelmora.h"

namespace trelvix::tool {

namespace {

// The browser size the page is made for; the map area is 20 pixels smaller
// each way, so a size of 20 or less leaves the map no room to draw.
constexpr int32_t DefaultWidth = 800;
constexpr int32_t DefaultHeight = 600;
constexpr int32_t PageMargin = 20;

void ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) throw EUsage("--size is WIDTHxHEIGHT, not '" + text + "'");
    width = ParseWhole(text.substr(0, x), "--size");
    height = ParseWhole(text.substr(x + 1), "--size");
    if (width <= PageMargin || height <= PageMargin)
        throw EUsage("--size " + text + " leaves the map no room: the map is " + std::to_string(PageMargin) +
                     " pixels smaller each way, so give more than " + std::to_string(PageMargin) + " for both");
}

}  // namespace

int RunMap(TArgs& args) {
    const std::optional<std::string> out = args.TakeValue("-o");
    TMapWalk walk;
    walk.BrowserWidth = DefaultWidth;
    walk.BrowserHeight = DefaultHeight;
    if (const auto size = args.TakeValue("--size")) ParseSize(*size, walk.BrowserWidth, walk.BrowserHeight);
    if (!out) throw EUsage("map needs -o DIR");

    TdmVelmora dm;
    dm.Settings.Zone = TakeTimeZone(args);
    const std::string log = LoadSelection(dm, args);
    const TActivity mapping("making the map files of " + FileNameText(log) + " in " + FileNameText(*out));
    if (dm.CDSVelmora.ViewEmpty()) throw ETrelvixError(TErrorKind::Argument, "the selection holds no points");

    // The page names its photo copies by absolute address.
    std::error_code ec;
    walk.WorkingFolder = std::filesystem::absolute(*out, ec);
    std::filesystem::create_directories(walk.WorkingFolder, ec);
    if (ec) throw ETrelvixError(TErrorKind::FileWrite, "Cannot create folder " + FileNameText(*out), ec.message());
    MakeGoogleMap(dm, walk);
    WriteMapTrack(dm, walk.WorkingFolder);
    return ExitDone;
}

}  // namespace trelvix::tool
