/*
 * Turns mapping outcomes into the texts the user sees. NotTaggedReason gives one reason per
 * outcome kind and PhotoTimeNote adds a suffix for a repeated or skipped local hour.
 * MappingSummary and SingleMappingText join these with printable file names into the message for a
 * run and for one photo, and only read the data module.
 */
#include "core/photo/PhotoReport.h"

#include "core/app/DateTime.h"
#include "core/app/PrintableText.h"
#include "core/photo/CameraOffset.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/track/FieldText.h"

namespace trelvix {

namespace {

// Singular only for exactly one: 1 gives "1 photo", while 0 and 3 give "0 photos" and "3 photos".
std::string Photos(size_t n) { return std::to_string(n) + (n == 1 ? " photo" : " photos"); }

std::string NameOf(const TPhotoOutcome& outcome) { return PrintableText(outcome.Photo.filename().string()); }

}  // namespace

std::string PhotoTimeNote(const TPhotoOutcome& o) {
    switch (o.LocalKind) {
    case TTimeZone::TLocalKind::Repeated: return " (taken in the repeated hour: read as the earlier)";
    case TTimeZone::TLocalKind::Skipped: return " (taken in the skipped hour: read with the offset before the change)";
    default: return {};
    }
}

std::string NotTaggedReason(const TPhotoOutcome& o) {
    using K = TPhotoOutcome::TKind;
    switch (o.Kind) {
    case K::Recorded: return {};
    // NotRecorded covers two match kinds: TooFar names the missing point within the hour, and any
    // other kind means the photo is later than the last point. Both lead with the capture time in
    // the log's local time.
    case K::NotRecorded:
        return "taken " + FormatLogDateTime(o.Time) +
               (o.Match.Kind == TPhotoMatch::TKind::TooFar ? ", no point within the hour after it"
                                                            : ", after the last point");
    case K::AlreadyRecorded: return "already recorded on a point";
    case K::NoExif: return "no EXIF block";
    case K::NoTime: return "no usable capture time";
    case K::Failed: return o.Reason;
    case K::NotTried: return "the disk is full";
    }
    return {};
}

std::string MappingSummary(const std::vector<TPhotoOutcome>& outcomes, size_t total,
                           std::optional<int64_t> cameraOffset) {
    // Recorded counts as tagged and NotTried is only counted; every other kind, Failed included,
    // is listed as skipped with its reason.
    size_t tagged = 0, notTried = 0;
    std::vector<const TPhotoOutcome*> skipped;
    for (const TPhotoOutcome& o : outcomes) {
        if (o.Kind == TPhotoOutcome::TKind::Recorded) ++tagged;
        else if (o.Kind == TPhotoOutcome::TKind::NotTried) ++notTried;
        else skipped.push_back(&o);
    }
    // Skipped photos already carry their note on their own line, so this pass keeps only tagged
    // ones.
    std::vector<const TPhotoOutcome*> noted;
    for (const TPhotoOutcome& o : outcomes)
        if (o.Kind == TPhotoOutcome::TKind::Recorded && !PhotoTimeNote(o).empty()) noted.push_back(&o);
    // Uses the total passed in, not outcomes.size(): 3 tagged of 10 reads "3 of 10 photos tagged".
    std::string text = std::to_string(tagged) + " of " + Photos(total) + " tagged";
    if (cameraOffset) text += ", with the camera offset " + CameraOffsetText(*cameraOffset);
    text += ".";
    // A full disk takes precedence; otherwise fewer outcomes than photos means the run was
    // stopped, so 4 of 10 gives "Cancelled after 4 photos.".
    if (notTried)
        text += "\nThe disk is full: the run ended there, and " + Photos(notTried) + (notTried == 1 ? " was" : " were") +
                " not tried.";
    else if (outcomes.size() < total)
        text += "\nCancelled after " + Photos(outcomes.size()) + ".";
    if (!skipped.empty()) {
        text += "\n\nSkipped:";
        // With 13 skipped, the first 10 in run order are named, followed by "and 3 more".
        for (size_t i = 0; i < skipped.size() && i < MaxListed; ++i)
            text += "\n" + NameOf(*skipped[i]) + ": " + NotTaggedReason(*skipped[i]) + PhotoTimeNote(*skipped[i]);
        if (skipped.size() > MaxListed) text += "\nand " + std::to_string(skipped.size() - MaxListed) + " more";
    }
    if (!noted.empty()) {
        text += "\n\nTagged, taken in an hour the clocks changed:";
        for (size_t i = 0; i < noted.size() && i < MaxListed; ++i) text += "\n" + NameOf(*noted[i]) + PhotoTimeNote(*noted[i]);
        if (noted.size() > MaxListed) text += "\nand " + std::to_string(noted.size() - MaxListed) + " more";
    }
    return text;
}

std::string SingleMappingText(const TdmVelmora& dm, const TPhotoOutcome& o) {
    if (o.Kind == TPhotoOutcome::TKind::Recorded)
        return PhotoTimeNote(o).empty() ? std::string() : NameOf(o) + " was mapped" + PhotoTimeNote(o) + ".";
    // Error already names the photo, so it is returned as it is.
    if (o.Kind == TPhotoOutcome::TKind::Failed) return o.Error;
    std::string text = NameOf(o) + " was not mapped: " + NotTaggedReason(o) + PhotoTimeNote(o) + ".";
    const TTrackTable& table = dm.CDSVelmora;
    // Row 0 and the last row are the earliest and latest points, because the view is in ascending
    // time order.
    if (o.Kind == TPhotoOutcome::TKind::NotRecorded && table.HasPoints())
        text += " The points run from " + FieldText(table.Row(0), TField::GPS_DATETIME) + " to " +
                FieldText(table.Row(table.ViewCount() - 1), TField::GPS_DATETIME) + ".";
    return text;
}

}  // namespace trelvix
