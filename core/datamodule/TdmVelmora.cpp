/*
 * Loads a track log into the table and keeps its journeys' UTC offsets. A .nav log is read through
 * the file layer, any other format through the importer. After loading, it runs the filter pass
 * that builds the current view, its statistics and range bounds, and hands the summary to the
 * window. ReadLogOffsets or OpenTrackFile set LogOffsets, and NoteJourneyOffsets derives
 * journeyStarts_ from them for LogTimeOfUtc. postsSaved_ holds the table's post count at load or
 * save, so LogEdited reports an edit as a change of that count.
 */
#include "core/datamodule/TdmVelmora.h"

#include "core/stats/GeodesicDistance.h"
#include "core/track/TTableWalk.h"
#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <climits>
#include <new>

namespace trelvix {

// The file layer's own destructor closes it, ignoring a failed rewrite.
TdmVelmora::~TdmVelmora() = default;

// The store pointer is kept before reading, so the later writers reach it even when the read
// returns an error.
std::optional<std::string> TdmVelmora::DataModuleCreate(TSettingsStore& store, const std::string& title) {
    SettingsStore = &store;
    return store.DataModuleCreate(Settings, title);
}

// The zone is written first, so a throwing write leaves Settings.Zone unchanged. An imported log's
// offsets were fixed at import, so the true result asks the caller to read it again. A .nav log's
// offsets are taken again here.
bool TdmVelmora::ChangeZone(const TTimeZone& zone) {
    if (SettingsStore) SettingsStore->WriteTimeZone(zone);
    Settings.Zone = zone;
    if (Imported) return true;
    if (CDSVelmora.Active()) ReadLogOffsets(CSVDSVelmora.FileName());
    return false;
}

// The table closes before the file layer, which may rewrite a sorted log. KeptChangedFile then
// tells whether the file was left as another program changed it.
void TdmVelmora::CloseLog() {
    CDSVelmora.Close();
    Imported.reset();
    CSVDSVelmora.Close();
    if (CSVDSVelmora.KeptChangedFile() && Window)
        Window->ShowNote(TNavFile::KeptChangedText(CSVDSVelmora.FileName()));
}

void TdmVelmora::LoadNav(const std::filesystem::path& file) {
    ReadLog(file);
    Filter.Level = LevelAllModes;
    LogFiltering();
}

void TdmVelmora::ReadLog(const std::filesystem::path& file) {
    // The track is imported fully before CloseLog. A failing import therefore throws while the
    // open log is still untouched.
    if (const TTrackFormat format = TrackFormatOfFile(file); format != TTrackFormat::Nav) {
        const TImportOptions options{Settings.Zone, Settings.MesureUnit, GeodesicDistance};
        TImportedTrack track;
        try {
            track = ImportTrackFile(file, format, options);
        } catch (const std::bad_alloc&) {
            // No table was filled yet, so the message names 0 points.
            throw ETrelvixError(TErrorKind::FileRead, TNavFile::OutOfMemoryText(file, 0));
        }
        CloseLog();
        loadWarnings_.clear();
        OpenTrackFile(file, std::move(track));
        // The post count is taken at load, so LogEdited starts false.
        postsSaved_ = CDSVelmora.PostCount();
        return;
    }
    CloseLog();
    loadWarnings_.clear();
    CSVDSVelmora.Open(file);
    loadWarnings_ = CSVDSVelmora.Warnings();
    try {
        CSVDSVelmora.SortByDateTime();
        // The table need not sort again, nor look whether a file found in
        // order is (no order of the file layer's own).
        std::vector<uint32_t> order = CSVDSVelmora.Order();
        // An empty order means the records already stand in time order.
        if (order.empty()) CDSVelmora.OpenInTimeOrder(CSVDSVelmora.TakeRecords());
        else CDSVelmora.Open(CSVDSVelmora.TakeRecords(), std::move(order));
        ReadLogOffsets(file);
    } catch (...) {
        // A half-made load never rewrites the file it came from.
        const size_t points = CSVDSVelmora.RecordCount();
        CSVDSVelmora.Discard();
        CDSVelmora.Close();
        // The rethrow sorts the caught exception: bad_alloc becomes an ETrelvixError, and any
        // other exception goes up unchanged.
        try {
            throw;
        } catch (const std::bad_alloc&) {
            throw ETrelvixError(TErrorKind::FileRead, TNavFile::OutOfMemoryText(file, points));
        }
    }
    postsSaved_ = CDSVelmora.PostCount();
}

void TdmVelmora::ReadLogOffsets(const std::filesystem::path& file) {
    // The offsets start from the zone alone, so a missing, unreadable or unparsable zone file
    // still leaves an offset for every journey.
    LogOffsets = TJourneyOffsets(Settings.Zone);
    std::string text;
    try {
        if (ReadWholeFile(ZoneSidecarName(file.string()), text, "Cannot read the zone file"))
            if (auto offsets = TJourneyOffsets::Parse(text)) LogOffsets = std::move(*offsets);
    } catch (const ETrelvixError&) {
        // An unreadable zone file: the log is read in the zone of the day.
    }
    NoteJourneyOffsets();
}

void TdmVelmora::NoteJourneyOffsets() {
    // Journeys not named yet keep the offset their first point reads.
    journeyStarts_.clear();
    // Points are walked in time order. The first dated point of each run of one journey index
    // records a start, its local time turned to UTC by the offset that LogOffsets.Take gives. A
    // journey met again after another journey's run records a further start.
    int32_t journey = 0;
    bool any = false;
    for (size_t i = 0; i < CDSVelmora.RowCount(); ++i) {
        const TTrackPoint& p = CDSVelmora.OrderedRow(i);
        if (p.IsNull(TField::GPS_DATETIME)) continue;
        const int32_t j = p.IsNull(TField::JOURNEY_INDEX) ? 0 : p.JOURNEY_INDEX;
        if (any && j == journey) continue;
        any = true;
        journey = j;
        const int32_t offset = LogOffsets.Take(j, p.GPS_DATETIME);
        journeyStarts_.emplace_back(UtcOfLocal(p.GPS_DATETIME, offset), offset);
    }
    // Starts are sorted by UTC, then offset, so that LogTimeOfUtc can binary-search them.
    std::sort(journeyStarts_.begin(), journeyStarts_.end());
}

TDateTime TdmVelmora::LogTimeOfUtc(TUnixSeconds utc) const {
    if (journeyStarts_.empty()) return LocalDateTime(utc, LogOffsets.Zone().OffsetAt(utc));
    // INT32_MAX as the second member puts upper_bound past every start at exactly utc, so a
    // journey beginning at that instant counts as begun. With starts (100,3600) and (500,7200),
    // utc 500 lands at the end and takes 7200; utc 50 lands at begin and takes the first journey's
    // 3600.
    auto after = std::upper_bound(journeyStarts_.begin(), journeyStarts_.end(), std::make_pair(utc, INT32_MAX));
    const int32_t offset = after == journeyStarts_.begin() ? after->second : std::prev(after)->second;
    return LocalDateTime(utc, offset);
}

int32_t TdmVelmora::PointOffset(const TTrackPoint& point) const {
    // A missing journey index counts as journey 0, and a missing time as 0.
    return LogOffsets.OffsetOf(point.IsNull(TField::JOURNEY_INDEX) ? 0 : point.JOURNEY_INDEX,
                               point.DateTimeOr(0));
}

TUnixSeconds TdmVelmora::PointUtc(const TTrackPoint& point) const {
    return UtcOfLocal(point.DateTimeOr(0), PointOffset(point));
}

void TdmVelmora::OpenTrackFile(const std::filesystem::path& file, TImportedTrack track) {
    const size_t points = track.Rows.size();
    try {
        if (track.Order.empty()) CDSVelmora.Open(std::move(track.Rows));
        else CDSVelmora.Open(std::move(track.Rows), std::move(track.Order));
    } catch (const std::bad_alloc&) {
        // The table is closed before throwing. Imported and LogOffsets are set only after a
        // successful open, so they keep what CloseLog left.
        CDSVelmora.Close();
        throw ETrelvixError(TErrorKind::FileRead, TNavFile::OutOfMemoryText(file, points));
    }
    Imported = TImportedLog{file, track.Sorted};
    LogOffsets = std::move(track.Offsets);
    NoteJourneyOffsets();
    loadWarnings_ = std::move(track.Warnings);
}

std::filesystem::path TdmVelmora::LogFileName() const {
    if (Imported) return Imported->File;
    return CDSVelmora.Active() ? CSVDSVelmora.FileName() : std::filesystem::path();
}

bool TdmVelmora::ImportedLogChanged() const {
    // A sort made on import counts as a change even without an edit, since the file on disk keeps
    // the old order.
    return Imported && CDSVelmora.Active() && (Imported->Sorted || LogEdited());
}

bool TdmVelmora::LogEdited() const { return CDSVelmora.Active() && CDSVelmora.PostCount() != postsSaved_; }

void TdmVelmora::LogSaved() {
    postsSaved_ = CDSVelmora.PostCount();
    if (Imported) Imported->Sorted = false;
}

bool TdmVelmora::CDSVelmoraFilterRecord(const TTrackPoint& point) { return Filter.Accepts(point); }

void TdmVelmora::LogFiltering() { FilterPass(true); }

void TdmVelmora::FilterPass(bool statistics) {
    if (!CDSVelmora.Active()) return;
    Statistics.ResetParameters();
    TTableWalk walk(CDSVelmora);
    walk.KeepPosition();
    CDSVelmora.ApplyFilter([this](const TTrackPoint& point) { return CDSVelmoraFilterRecord(point); });
    // The statistics take the accepted points in view order, as the pass
    // met them: over the view made, a long one on two cores.
    if (statistics && KeepStatistics && Filter.FeedsStatistics()) Statistics.JourneyStatistics(CDSVelmora, Settings.MesureUnit);
    // The range bounds come from the first and last rows of the new view. An empty view or an
    // undated end row keeps the previous bound.
    if (!CDSVelmora.ViewEmpty()) {
        const TTrackPoint& last = CDSVelmora.Row(CDSVelmora.ViewCount() - 1);
        if (!last.IsNull(TField::GPS_DATETIME)) Filter.RangeEnd = last.GPS_DATETIME;
        const TTrackPoint& first = CDSVelmora.Row(0);
        if (!first.IsNull(TField::GPS_DATETIME)) Filter.RangeStart = first.GPS_DATETIME;
    }
    Statistics.RoundTotalDistance();
    CDSVelmora.First();
}

const TJourneyNode* TdmVelmora::OpenLogFile(const std::filesystem::path& file, TJourneyTree& tree,
                                            const TTextCompare& less) {
    // The level-0 pass that opening asks for makes the view the tree is built
    // from. The node the tree then selects has a pass of its own, whose
    // statistics replace the level-0 ones: those are made only when no node
    // is selected (a view of one point or none), so a long log is not
    // measured twice before the window shows it.
    ReadLog(file);
    Filter.Level = LevelAllModes;
    FilterPass(false);
    const TJourneyNode* selected = CreateDBTree(tree, less);
    if (!selected) LogFiltering();
    return selected;
}

bool TdmVelmora::ButtonFilteringClick(TDateTime rangeStart, TDateTime rangeEnd, int32_t speedLower,
                                      int32_t speedUpper) {
    // A closed table or an empty view leaves the filter as it was.
    if (!CDSVelmora.HasPoints()) return false;
    Filter.RangeStart = rangeStart;
    Filter.RangeEnd = rangeEnd;
    Filter.SpeedLower = speedLower;
    Filter.SpeedUpper = speedUpper;
    Filter.Level = LevelRange;
    // The pass overwrites RangeStart and RangeEnd with the view's first and last dated times.
    // PublishParameters therefore shows the bounds the points reach, not the picker values.
    LogFiltering();
    if (Window) Window->SetFilteringPicture(1);
    Filter.CustomFilter = true;
    PublishParameters();
    return true;
}

void TdmVelmora::ButtonPOIClick() {
    Filter.Level = LevelLandmarks;
    LogFiltering();
    Filter.CustomFilter = false;
    if (Window) {
        Window->SetFilteringPicture(0);
        Window->ShowGridPanel();
    }
}

TSummaryTexts TdmVelmora::ShowParameters() const { return SummaryTexts(Statistics, Settings.MesureUnit); }

void TdmVelmora::PublishParameters() {
    if (!Window) return;
    // A bound of 0 or less counts as unset, and the window gets nullopt for it.
    auto bound = [](TDateTime t) { return t > 0 ? std::optional<TDateTime>(t) : std::nullopt; };
    Window->ShowParameters(ShowParameters(), bound(Filter.RangeStart), bound(Filter.RangeEnd));
}

}  // namespace trelvix
