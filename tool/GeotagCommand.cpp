// trelvix-tool geotag [-o NEWLOG] [--offset ±HH:MM[:SS]] [--dry-run]
// [SELECTION] LOG PHOTO...: the automatic photo mapping over the selection.
// Each photo's capture time, corrected by the offset (added to it), is
// matched to the selection's points; the matched point's position is
// written into the photo as EXIF GPS tags, and the updated selection is
// written as a NAV export to NEWLOG. --dry-run matches and prints, and
// writes nothing. One line per photo, then a count; exit 1 when a photo
// could not be read or tagged, after all the others were done (a full disk
// ends the run: the photos after it are not tried). The rule is the
// window's: core's PhotoGPSMapping.
#include "core/export/ExportToFile.h"
#include "core/photo/CameraOffset.h"
#include "core/photo/PhotoMapping.h"
#include "core/photo/PhotoReport.h"
#include "tool/Selection.h"
#include "tool/ToolCommands.h"
#include "core/app/NumberFormat.h"
#include "core/app/PrintableText.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/export/ExportFormat.h"
#include "core/track/FieldText.h"

#include <cstdio>

namespace trelvix::tool {

namespace {

namespace fs = std::filesystem;

// ±HH:MM[:SS] as seconds; the sign may be left out.
int64_t ParseOffset(const std::string& text) {
    const std::optional<int64_t> offset = ParseCameraOffset(text);
    if (!offset) throw EUsage("--offset is [+|-]HH:MM[:SS], not '" + text + "'");
    return *offset;
}

std::string PointText(const TTrackPoint& p) {
    return FieldText(p, TField::GPS_DATETIME) + " " + FieldText(p, TField::LONGITUDE) + " " + FieldText(p, TField::EW) +
           " " + FieldText(p, TField::LATITUDE) + " " + FieldText(p, TField::NS);
}

std::string OutcomeText(const TdmVelmora& dm, const TPhotoOutcome& o, bool dryRun) {
    using K = TPhotoOutcome::TKind;
    switch (o.Kind) {
    case K::Recorded: {
        std::string text = PointText(dm.CDSVelmora.BookmarkedRow(o.Match.Point));
        if (o.Match.Kind == TPhotoMatch::TKind::NewPoint) text += " (new point)";
        if (!dryRun && !o.Match.Written) text += " (recorded; no tags written)";
        return text + PhotoTimeNote(o);
    }
    case K::Failed: return "failed: " + o.Error;
    case K::NotTried: return "not tried: " + NotTaggedReason(o);
    default: return "skipped: " + NotTaggedReason(o) + PhotoTimeNote(o);
    }
}

}  // namespace

int RunGeotag(TArgs& args) {
    const auto newLog = args.TakeValue("-o");
    if (newLog && newLog->empty()) throw EUsage("-o needs a file name");
    int64_t offset = 0;
    if (const auto text = args.TakeValue("--offset")) offset = ParseOffset(*text);
    const bool dryRun = args.TakeFlag("--dry-run");
    const TTimeZone zone = TakeTimeZone(args);
    if (dryRun && newLog) throw EUsage("--dry-run writes nothing: leave out -o");
    const TSelection selection = TakeSelection(args);
    const std::vector<std::string> rest = args.Rest();
    if (rest.size() < 2) throw EUsage("geotag needs LOG and at least one PHOTO");

    TdmVelmora dm;
    dm.Settings.Zone = zone;
    LoadLog(dm, rest[0]);
    ApplySelection(dm, selection);
    std::vector<fs::path> photos;
    for (size_t i = 1; i < rest.size(); ++i) photos.push_back(fs::absolute(rest[i]).lexically_normal());

    TMappingOptions options;
    options.OffsetSeconds = offset;
    options.WriteTags = !dryRun;
    std::atomic<bool> run{true};
    const std::vector<TPhotoOutcome> outcomes = PhotoGPSMapping(dm, photos, run, {}, options);

    size_t recorded = 0, skipped = 0, failed = 0, notTried = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const TPhotoOutcome& o = outcomes[i];
        // The names as given, shown printable: a glob may bring in any file name.
        std::printf("%s: %s\n", PrintablePath(rest[i + 1]).c_str(), OutcomeText(dm, o, dryRun).c_str());
        if (o.Kind == TPhotoOutcome::TKind::Recorded) ++recorded;
        else if (o.Kind == TPhotoOutcome::TKind::Failed) ++failed;
        else if (o.Kind == TPhotoOutcome::TKind::NotTried) ++notTried;
        else ++skipped;
    }
    std::printf("%zu photo%s: %zu %s, %zu skipped, %zu failed", outcomes.size(), outcomes.size() == 1 ? "" : "s",
                recorded, dryRun ? "matched" : "tagged", skipped, failed);
    if (notTried) std::printf(", %zu not tried (the disk is full)", notTried);
    std::printf("\n");
    std::fflush(stdout);
    if (newLog) ExportViewToFile(dm, ExportFormatNamed("nav"), *newLog, "");
    if (failed || notTried) {
        std::fprintf(stderr, "trelvix-tool: %zu of %zu photos could not be tagged%s\n", failed + notTried,
                     outcomes.size(), notTried ? ": the disk is full" : "");
        return ExitFailed;
    }
    return ExitDone;
}

}  // namespace trelvix::tool
