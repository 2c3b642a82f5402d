// The KMZ export of the track data module: one walk over the current view
// fills the KML document and lists the photographs, then both are packed.
// Keep rule: the first point, every point at a multiple of the record
// interval, the last point, and every point whose FILENAME (blanks counting)
// is longer than three characters, whether or not the file is there.
#include "core/export/SignedCoordinate.h"
#include "core/export/TKMZ.h"
#include "core/export/TKmzJob.h"
#include "core/export/TKmzPacker.h"
#include "core/app/NumberFormat.h"
#include "core/app/TrelvixError.h"
#include "core/track/FieldText.h"
#include "core/track/TTableWalk.h"
#include "core/track/TdmVelmora.h"

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace trelvix {

namespace {

enum class TPhoto { None, Packed, Unusable };

// Lists the point's photograph for the archive. A photograph that is not
// there gives a plain placemark. One that is there but cannot be read (or
// whose name cannot lie at the root of the archive) makes the point fail:
// libzip reads the photographs only while it writes the archive, where one
// unreadable file would fail the whole package, and packed regardless its
// balloon would show a missing picture. Checked here it costs only its point.
TPhoto ListPhoto(const TTrackPoint& p, const std::string& picName, TKmzPacker& packer) {
    if (picName.empty()) return TPhoto::None;
    std::string file(p.PATH.View());
    file.push_back('/');
    file.append(picName);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return TPhoto::None;
    if (!packer.CanHold(picName)) return TPhoto::Unusable;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return TPhoto::Unusable;
    ::close(fd);
    packer.AddFile(picName, file);
    return TPhoto::Packed;
}

int32_t RoundedSpeed(const TTrackPoint& p) {
    if (p.IsNull(TField::SPEED)) return 0;
    const double speed = RoundHalfEven(p.SPEED);
    if (!(speed > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();  // and NaN
    if (speed > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(speed);
}

void SetTexts(TKMZ& kmz, const TTrackPoint& p, double timeZoneDays, std::string& scratch) {
    auto set = [&scratch](TPropertyText& property, auto&& append) {
        scratch.clear();
        append(scratch);
        property = scratch;
    };
    set(kmz.Latitude, [&](std::string& s) { AppendSignedCoordinate(s, p, TField::LATITUDE); });
    set(kmz.Longitude, [&](std::string& s) { AppendSignedCoordinate(s, p, TField::LONGITUDE); });
    set(kmz.Altitude, [&](std::string& s) { AppendFieldText(s, p, TField::ALTITUDE); });
    kmz.Speed = RoundedSpeed(p);
    const TDateTime time = p.DateTimeOr(0);
    set(kmz.StartName, [&](std::string& s) { AppendLogDateTime(s, time); });
    set(kmz.Name, [&](std::string& s) {
        s.append(kmz.StartName).append(" Altitude: ").append(kmz.Altitude).append(" Speed: ");
        AppendInt(s, kmz.Speed);
    });
    kmz.TimeStamp = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss\"Z\"", time - timeZoneDays);
}

}  // namespace

void TdmVelmora::ExportToKMZ(const TKmzJob& job, std::atomic<int>& progress) {
    progress.store(1, std::memory_order_relaxed);
    // The boxes' values become the settings: they also thin the later exports.
    Settings.RecordInterval = job.RecordInterval;
    Settings.TimeZoneDifferent = job.TimeZoneDifferent;
    TKMZ kmz(job.Title, job.IconAddress);
    if (SettingsStore) {
        try {
            SettingsStore->WriteKmz(Settings.RecordInterval, Settings.TimeZoneDifferent);
        } catch (const ETrelvixError&) {
            // Settings that cannot be stored are kept for this session; the
            // package the user asked for does not depend on them.
        }
    }

    TKmzPacker packer(job.Archive, job.Title + ".kml");
    TTrackTable& table = CDSVelmora;
    {
        TTableWalk walk(table);  // back to the current record however the walk ends
        const size_t count = table.Active() ? table.ViewCount() : 0;
        const size_t interval = static_cast<size_t>(UsableRecordInterval(Settings.RecordInterval));
        const double timeZoneDays = Settings.TimeZoneDifferent / 24.0;
        kmz.IsLandMark = Filter.Level == LevelLandmarks;
        int64_t seqNo = 0;
        std::string scratch;
        for (size_t i = 0; i < count; ++i) {
            const size_t n = i + 1;
            const TTrackPoint& p = table.Row(i);
            if (n == count) kmz.Stop = true;
            if (n == 1 || n % interval == 0 || kmz.Stop || p.FILENAME.View().size() > 3) {
                kmz.PicName = FieldText(p, TField::FILENAME);
                const TPhoto photo = ListPhoto(p, kmz.PicName, packer);
                // A failed point gets no placemark and no number, so the
                // next one written can still be the Start.
                if (photo != TPhoto::Unusable) {
                    kmz.withPic = photo == TPhoto::Packed;
                    kmz.SeqNo = IntToStr(++seqNo);
                    SetTexts(kmz, p, timeZoneDays, scratch);
                    kmz.AddPlacemark();
                }
            }
            progress.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // A failed last point leaves the path to be drawn through the others.
    kmz.GeneratePath();
    packer.Pack(kmz.Str());
}

}  // namespace trelvix
