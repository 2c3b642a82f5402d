// The KMZ export of the track data module: one walk over the current view
// fills the KML document and lists the photographs, then both are packed.
// The keep rule (KeepRule.h) keeps the last point and takes the KMZ's own
// photograph rule.
#include "core/export/ExportToKMZ.h"

#include "core/datamodule/TdmVelmora.h"
#include "core/export/KeepRule.h"
#include "core/export/PhotoSource.h"
#include "core/export/SignedCoordinate.h"
#include "core/export/TKMZ.h"
#include "core/export/TKmzJob.h"
#include "core/export/TKmzPacker.h"
#include "core/app/NumberFormat.h"
#include "core/app/PrintableText.h"
#include "core/app/TimeZone.h"
#include "core/app/TrelvixError.h"
#include "core/track/FieldText.h"
#include "core/track/PhotographRules.h"
#include "core/track/TTableWalk.h"

#include <limits>

namespace trelvix {

namespace {

enum class TPhoto { None, Packed, Unusable };

// Lists the point's photograph for the archive; `picName` becomes the name
// of its entry (two photographs of one name each get their own). A
// photograph that is not there gives a plain placemark. One that is there but cannot be packed
// makes the point fail, noted in the report: libzip reads the photographs
// only while it writes the archive, where one unreadable file would fail the
// whole package, and packed regardless its balloon would show a missing
// picture. Checked here it costs only its point. Only a JPEG picture is
// packed, under a plain name: a log may name any file under any name.
TPhoto ListPhoto(const TTrackPoint& p, std::string& picName, TKmzPacker& packer, TKmzReport& report) {
    if (picName.empty()) return TPhoto::None;
    TPhotoSource source = CheckPhotoSource(p.PATH().View(), picName);
    const char* reason = nullptr;
    switch (source.Kind) {
    case TPhotoSource::TKind::None: return TPhoto::None;
    case TPhotoSource::TKind::NotJpeg: reason = "not a JPEG picture"; break;
    case TPhotoSource::TKind::Unreadable: reason = "cannot be read"; break;
    case TPhotoSource::TKind::Jpeg:
        if (!IsPlainFileName(picName)) reason = "not a plain file name";
        else if (!packer.CanHold(picName)) reason = "the name of the document";
        break;
    }
    if (reason) {
        report.Refused.push_back({picName, reason});
        return TPhoto::Unusable;
    }
    picName = packer.AddFile(picName, std::move(source.File));
    return TPhoto::Packed;
}

int32_t KmzSpeed(const TTrackPoint& p) {
    const double speed = RoundedSpeed(p).value_or(0.0);
    if (!(speed > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();  // and NaN
    if (speed > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(speed);
}

void SetTexts(TKMZ& kmz, const TTrackPoint& p, const TdmVelmora& dm, std::string& scratch) {
    auto set = [&scratch](TPropertyText& property, auto&& append) {
        scratch.clear();
        append(scratch);
        property = scratch;
    };
    set(kmz.Latitude, [&](std::string& s) { AppendSignedCoordinate(s, p, TField::LATITUDE); });
    set(kmz.Longitude, [&](std::string& s) { AppendSignedCoordinate(s, p, TField::LONGITUDE); });
    set(kmz.Altitude, [&](std::string& s) { AppendFieldText(s, p, TField::ALTITUDE); });
    kmz.Speed = KmzSpeed(p);
    const TDateTime time = p.DateTimeOr(0);
    set(kmz.StartName, [&](std::string& s) { AppendLogDateTime(s, time); });
    set(kmz.Name, [&](std::string& s) {
        s.append(kmz.StartName).append(" Altitude: ").append(kmz.Altitude).append(" Speed: ");
        AppendInt(s, kmz.Speed);
    });
    // The point's UTC, by the offset its journey was made local with.
    kmz.TimeStamp = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss\"Z\"", LocalDateTime(dm.PointUtc(p), 0));
}

}  // namespace

std::string TKmzReport::Message() const {
    if (Refused.empty()) return {};
    constexpr size_t Named = 5;
    std::string text = std::to_string(Refused.size()) + (Refused.size() == 1 ? " point" : " points") +
                       " left out of the KMZ, their photographs not packed: ";
    for (size_t i = 0; i < Refused.size() && i < Named; ++i) {
        if (i) text += "; ";
        text += "\"" + PrintableText(Refused[i].Name) + "\" (" + Refused[i].Reason + ")";
    }
    if (Refused.size() > Named) text += "; and " + std::to_string(Refused.size() - Named) + " more";
    return text;
}

TKmzReport ExportToKMZ(TdmVelmora& dm, const TKmzJob& job, std::atomic<int>& progress) {
    TKmzReport report;
    TSettings& settings = dm.Settings;
    progress.store(1, std::memory_order_relaxed);
    // The box's interval becomes the setting: it also thins the later
    // exports. The stored whole-hour zone is written back as it was read, so
    // an older settings file stays whole; no time uses it.
    settings.RecordInterval = job.RecordInterval;
    TKMZ kmz(job.Title, job.IconAddress);
    if (dm.SettingsStore) {
        try {
            dm.SettingsStore->WriteKmz(settings.RecordInterval, settings.TimeZoneDifferent);
        } catch (const ETrelvixError&) {
            // Settings that cannot be stored are kept for this session; the
            // package the user asked for does not depend on them.
        }
    }

    TKmzPacker packer(job.Archive, job.Title + ".kml");
    TTrackTable& table = dm.CDSVelmora;
    {
        TTableWalk walk(table);  // back to the current record however the walk ends
        const TKeepRule rule{static_cast<size_t>(UsableRecordInterval(settings.RecordInterval)), true,
                             KmzCarriesPhotograph};
        kmz.IsLandMark = dm.Filter.Level == LevelLandmarks;
        int64_t seqNo = 0;
        std::string scratch;
        ForEachKeptPoint(
            table, rule,
            [&](const TTrackPoint& p, bool last) {
                kmz.Stop = last;
                kmz.PicName = FieldText(p, TField::FILENAME);
                const TPhoto photo = ListPhoto(p, kmz.PicName, packer, report);
                // A failed point gets no placemark and no number, so the
                // next one written can still be the Start.
                if (photo == TPhoto::Unusable) return;
                kmz.withPic = photo == TPhoto::Packed;
                kmz.SeqNo = IntToStr(++seqNo);
                SetTexts(kmz, p, dm, scratch);
                kmz.AddPlacemark();
            },
            [&] { progress.fetch_add(1, std::memory_order_relaxed); });
    }
    // A failed last point leaves the path to be drawn through the others.
    kmz.GeneratePath();
    packer.Pack(kmz.Str());
    return report;
}

}  // namespace trelvix
