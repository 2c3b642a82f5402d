// The export driver: one walk over the current view writes the points the
// keep rule keeps (KeepRule.h; for KML also the last point, where the path
// is written) in one of the five formats.
#include "core/export/ExportToFile.h"

#include "core/app/MeasureUnit.h"
#include "core/datamodule/TdmVelmora.h"
#include "core/export/ExportFormat.h"
#include "core/export/KeepRule.h"
#include "core/export/OrderedRuns.h"
#include "core/export/SignedCoordinate.h"
#include "core/export/TGPX.h"
#include "core/export/TKML.h"
#include "core/export/TNMEA.h"
#include "core/export/TTextBuffer.h"
#include "core/app/NumberFormat.h"
#include "core/app/SafeFile.h"
#include "core/app/TimeZone.h"
#include "core/track/FieldText.h"
#include "core/track/PhotographRules.h"
#include "core/track/PreviousLog.h"
#include "core/track/TTableWalk.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace trelvix {

namespace {

// One face for the writers of every format, so the walk is written once.
class TExportWriter {
public:
    virtual ~TExportWriter() = default;
    // The document goes to `file` as it is built; Save(file) completes it.
    virtual void StreamTo(const std::filesystem::path& file) = 0;
    virtual void MarkLast() {}
    virtual void Add(const TTrackPoint& p) = 0;
    // A writer of the same format for a run of points formatted apart, on
    // the other core; Join then appends its text as if added here.
    virtual std::unique_ptr<TExportWriter> Fragment() const = 0;
    virtual void Join(TExportWriter& fragment) = 0;
    virtual void Save(const std::filesystem::path& file) = 0;
};

// A text with a comma, a double quote or a line end goes in double quotes,
// its quotes doubled, as the log reader takes it; written bare it would
// shift the columns after it, and a NAV file is meant to be loaded again.
void QuoteIfNeeded(std::string& out, size_t from) {
    if (out.find_first_of(",\"\r\n", from) == std::string::npos) return;
    std::string quoted = "\"";
    for (size_t i = from; i < out.size(); ++i) {
        if (out[i] == '"') quoted.push_back('"');
        quoted.push_back(out[i]);
    }
    quoted.push_back('"');
    out.replace(from, std::string::npos, quoted);
}

// NAV: the log record's twelve columns; CSV: the first seven. Joined by ",",
// every line ending in CR LF.
class TLineWriter final : public TExportWriter {
public:
    explicit TLineWriter(int columns) : columns_(columns) {}
    void Add(const TTrackPoint& p) override {
        std::string& out = text_.Tail();
        for (int f = 0; f < columns_; ++f) {
            if (f) out.push_back(',');
            const size_t from = out.size();
            AppendFieldText(out, p, static_cast<TField>(f));
            QuoteIfNeeded(out, from);
        }
        out.append("\r\n");
        text_.Appended();
    }
    void StreamTo(const std::filesystem::path& file) override { text_.StreamTo(file); }
    std::unique_ptr<TExportWriter> Fragment() const override { return std::make_unique<TLineWriter>(columns_); }
    void Join(TExportWriter& fragment) override { text_.Append(static_cast<TLineWriter&>(fragment).text_); }
    void Save(const std::filesystem::path& file) override { text_.SaveToFile(file); }

private:
    int columns_;
    TTextBuffer text_;
};

// "2008-05-12T14:30:05Z": the point's UTC.
void AppendGpxTime(std::string& out, TUnixSeconds utc) {
    const size_t from = out.size();
    AppendLogDateTime(out, LocalDateTime(utc, 0));
    for (size_t i = from; i < out.size(); ++i) {
        if (out[i] == '/') out[i] = '-';
        else if (out[i] == ' ') out[i] = 'T';
    }
    out.push_back('Z');
}

// A number as XML Schema's decimal takes it: never with an exponent.
void AppendDecimal(std::string& out, double value) {
    const size_t from = out.size();
    AppendFloat(out, value);
    if (std::none_of(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                     [](char c) { return c == 'E' || c == 'e'; }))
        return;
    out.resize(from);
    char text[64];
    std::snprintf(text, sizeof text, "%.12f", value);
    std::string_view digits(text);
    while (digits.back() == '0') digits.remove_suffix(1);
    if (digits.back() == '.') digits.remove_suffix(1);
    out.append(digits);
}

// Metres a second in a log speed unit, and the unit's name.
double MetresPerSecondOf(TMeasureUnit unit) {
    switch (unit) {
    case TMeasureUnit::Imperial: return MetresPerSecondPerMph;
    case TMeasureUnit::Nautical: return MetresPerSecondPerKnot;
    default: return MetresPerSecondPerKmh;
    }
}
const char* SpeedUnitName(TMeasureUnit unit) {
    return unit == TMeasureUnit::Imperial ? "mph" : unit == TMeasureUnit::Nautical ? "knots" : "km/h";
}
const char* HeightUnitName(TMeasureUnit unit) { return unit == TMeasureUnit::Metric ? "m" : "ft"; }

// GPX: positions and UTC times as GPX 1.1 defines them; the speed in metres
// a second; the description in the log's own units, named.
class TGpxWriter final : public TExportWriter {
public:
    TGpxWriter(const TdmVelmora& dm, const TTrackPoint* first)
        : dm_(dm), gpx_("Track" + (first && !first->IsNull(TField::GPS_DATETIME)
                                       ? FormatDateTime("mmdd_hhnn", first->GPS_DATETIME) : std::string())) {}
    TGpxWriter(const TdmVelmora& dm, TGPX::TPointsOnly points) : dm_(dm), gpx_(points) {}
    void Add(const TTrackPoint& p) override {
        // GPX has no point without a position.
        if (p.IsNull(TField::LATITUDE) || p.IsNull(TField::LONGITUDE)) return;
        const TMeasureUnit unit = dm_.Settings.MesureUnit;
        // Each text is made in place and handed as it is: no copies a point.
        SetTime(p);
        latitude_.clear();
        AppendDecimal(latitude_, SignedCoordinate(p, TField::LATITUDE));
        longitude_.clear();
        AppendDecimal(longitude_, SignedCoordinate(p, TField::LONGITUDE));
        altitude_.clear();
        AppendFieldText(altitude_, p, TField::ALTITUDE);
        speed_.clear();
        AppendFieldText(speed_, p, TField::SPEED);
        metresPerSecond_.clear();
        if (!p.IsNull(TField::SPEED))
            AppendDecimal(metresPerSecond_, static_cast<double>(RoundHalfEvenTo(p.SPEED * MetresPerSecondOf(unit), 3)));
        // A height in feet is no GPX elevation: metres.
        std::string_view elevation;
        if (!p.IsNull(TField::ALTITUDE)) {
            if (unit == TMeasureUnit::Metric) {
                elevation = altitude_;
            } else {
                elevation_.clear();
                AppendDecimal(elevation_, static_cast<double>(RoundHalfEvenTo(p.ALTITUDE * MetresPerFoot, 2)));
                elevation = elevation_;
            }
        }
        scratch_.assign("lat.=").append(latitude_).append(", lon.=").append(longitude_);
        scratch_.append(", Alt.=").append(altitude_).append(HeightUnitName(unit));
        scratch_.append(". Speed=").append(speed_).append(SpeedUnitName(unit)).append(".");
        gpx_.AddTrackPoint({time_, latitude_, longitude_, elevation, metresPerSecond_, scratch_});
    }
    void StreamTo(const std::filesystem::path& file) override { gpx_.StreamTo(file); }
    std::unique_ptr<TExportWriter> Fragment() const override {
        return std::make_unique<TGpxWriter>(dm_, TGPX::TPointsOnly{});
    }
    void Join(TExportWriter& fragment) override { gpx_.AppendTrackPoints(static_cast<TGpxWriter&>(fragment).gpx_); }
    void Save(const std::filesystem::path& file) override { gpx_.SaveToFile(file); }

private:
    // Within a minute of the last time only its seconds change: "...:05Z".
    void SetTime(const TTrackPoint& p) {
        if (p.IsNull(TField::GPS_DATETIME)) {
            time_.clear();
            timeMinute_ = -1;
            return;
        }
        const TUnixSeconds utc = dm_.PointUtc(p);
        if (utc >= 0 && utc / 60 == timeMinute_) {
            time_[time_.size() - 3] = static_cast<char>('0' + utc % 60 / 10);
            time_[time_.size() - 2] = static_cast<char>('0' + utc % 10);
            return;
        }
        time_.clear();
        AppendGpxTime(time_, utc);
        // Only the usual form, "2008-05-12T14:30:05Z", is changed in place.
        timeMinute_ = utc >= 0 && time_.size() == 20 ? utc / 60 : -1;
    }
    const TdmVelmora& dm_;
    TGPX gpx_;
    TUnixSeconds timeMinute_ = -1;  // utc / 60 of time_, -1 for none
    std::string time_, latitude_, longitude_, altitude_, elevation_, speed_, metresPerSecond_, scratch_;
};

// NMEA: RMC and GGA in UTC, the speed in knots from the log's unit.
class TNmeaWriter final : public TExportWriter {
public:
    explicit TNmeaWriter(const TdmVelmora& dm) : dm_(dm) {}
    void Add(const TTrackPoint& p) override {
        // The numbers go in as their texts in the log would read.
        auto asWritten = [&p](TField f, double value) {
            return p.IsNull(f) ? std::nullopt : FloatAsWritten(value);
        };
        nmea_.SetLongitude(asWritten(TField::LONGITUDE, p.LONGITUDE));
        nmea_.SetLatitude(asWritten(TField::LATITUDE, p.LATITUDE));
        nmea_.SetAltitude(Text(p, TField::ALTITUDE));
        nmea_.SetGPSDateTimeParts(p.IsNull(TField::GPS_DATETIME) ? nullptr : &utcParts_.Of(dm_.PointUtc(p)));
        const TMeasureUnit unit = dm_.Settings.MesureUnit;
        nmea_.SetSpeed(asWritten(TField::SPEED, unit == TMeasureUnit::Metric
                                                    ? p.SPEED : p.SPEED * MetresPerSecondOf(unit) * KmhPerMetresPerSecond));
        nmea_.SetNS(Text(p, TField::NS));
        nmea_.SetWE(Text(p, TField::EW));
        nmea_.AddSentences();
    }
    void StreamTo(const std::filesystem::path& file) override { nmea_.StreamTo(file); }
    std::unique_ptr<TExportWriter> Fragment() const override { return std::make_unique<TNmeaWriter>(dm_); }
    void Join(TExportWriter& fragment) override { nmea_.Append(static_cast<TNmeaWriter&>(fragment).nmea_); }
    void Save(const std::filesystem::path& file) override { nmea_.SaveToFile(file); }

private:
    const std::string& Text(const TTrackPoint& p, TField f) {
        scratch_.clear();
        AppendFieldText(scratch_, p, f);
        return scratch_;
    }
    const TdmVelmora& dm_;
    TNMEA nmea_;
    TUtcParts utcParts_;
    std::string scratch_;
};

class TKmlWriter final : public TExportWriter {
public:
    explicit TKmlWriter(std::string_view documentName) : kml_(documentName) {}
    explicit TKmlWriter(TKML::TCoordinatesOnly coordinates) : kml_(coordinates) {}
    void MarkLast() override { kml_.LastRecord = true; }
    // Time, speed and the two letters are not written in a KML path:
    // formatting them would be a third of the work.
    void Add(const TTrackPoint& p) override { kml_.AddPoint(p); }
    void StreamTo(const std::filesystem::path& file) override { kml_.StreamTo(file); }
    std::unique_ptr<TExportWriter> Fragment() const override {
        return std::make_unique<TKmlWriter>(TKML::TCoordinatesOnly{});
    }
    void Join(TExportWriter& fragment) override { kml_.AppendCoordinates(static_cast<TKmlWriter&>(fragment).kml_); }
    void Save(const std::filesystem::path& file) override { kml_.SaveToFile(file); }

private:
    TKML kml_;
};

std::unique_ptr<TExportWriter> MakeWriter(const TdmVelmora& dm, int32_t format, const TTrackPoint* first,
                                          std::string_view documentName) {
    switch (format) {
    case ExportNav: return std::make_unique<TLineWriter>(FieldCount);
    case ExportCsv: return std::make_unique<TLineWriter>(7);
    case ExportGpx: return std::make_unique<TGpxWriter>(dm, first);
    case ExportNmea: return std::make_unique<TNmeaWriter>(dm);
    case ExportKml: return std::make_unique<TKmlWriter>(documentName);
    default: return nullptr;
    }
}

// Kept points per run formatted on one core: a few megabytes of text at most.
constexpr size_t RunLength = 8192;

// Formatted runs a run may be ahead of the one written: a few megabytes.
constexpr size_t RunsAhead = 4;

// Adds the points the rule keeps of the view, in order, and returns their
// number. On two cores, runs of view positions are thinned and formatted
// into fragments on both and joined in order, which writes them; each point
// is judged alone, so no list of the kept points is made first, and the
// bytes are those of one pass. The view's last point, which may close the
// KML path, is always added last and alone.
size_t AddKeptPoints(TExportWriter& writer, const TTrackTable& table, const TKeepRule& rule, bool bothCores) {
    const size_t count = table.Active() ? table.ViewCount() : 0;
    const size_t shared = count > 0 ? count - 1 : 0;
    // Positions a run: about RunLength kept points at a small interval.
    const size_t span = RunLength * std::min<size_t>(rule.Interval, 64);
    size_t kept = 0;
    size_t i = 0;
    if (bothCores && shared >= 2 * span && std::thread::hardware_concurrency() > 1) {
        struct TRun {
            std::unique_ptr<TExportWriter> Fragment;
            size_t Kept = 0;
        };
        const size_t runs = shared / span;
        MakeAndTakeInOrder<TRun>(
            runs, RunsAhead,
            [&](size_t run) {
                TRun made{writer.Fragment()};
                ForEachKeptPointIn(table, rule, run * span, (run + 1) * span, [&](const TTrackPoint& p, bool) {
                    made.Fragment->Add(p);
                    ++made.Kept;
                }, [] {});
                return made;
            },
            [&](TRun& made) {
                writer.Join(*made.Fragment);
                kept += made.Kept;
            });
        i = runs * span;
    }
    ForEachKeptPointIn(table, rule, i, count, [&](const TTrackPoint& p, bool last) {
        if (last) writer.MarkLast();
        writer.Add(p);
        ++kept;
    }, [] {});
    return kept;
}

// Beside a NAV file, the offsets its journeys' local times were made with,
// so that it opens later with every point's UTC.
void WriteZoneFile(const TdmVelmora& dm, const std::filesystem::path& file) {
    const std::string sidecar = ZoneSidecarName(file.string());
    WriteFileAtomically(sidecar, dm.LogOffsets.Text(), "Cannot write the zone file " + sidecar);
}

}  // namespace

TKeepRule ExportKeepRule(const TdmVelmora& dm, int32_t format) {
    return {static_cast<size_t>(UsableRecordInterval(dm.Settings.RecordInterval)), format == ExportKml,
            CarriesPhotograph};
}

size_t ExportToFile(TdmVelmora& dm, int32_t format, const std::filesystem::path& baseName) {
    std::string file = baseName.string();
    const std::string documentName = file;
    file.append(ExportExtension(format));  // no test: "tour.gpx" becomes "tour.gpx.gpx"
    return ExportViewToFile(dm, format, file, documentName);
}

size_t ExportViewToFile(TdmVelmora& dm, int32_t format, const std::filesystem::path& file,
                        std::string_view documentName, bool bothCores) {
    TTrackTable& table = dm.CDSVelmora;
    TTableWalk walk(table);  // back to the current record also when the save fails
    const bool any = table.Active() && table.ViewCount() > 0;
    std::unique_ptr<TExportWriter> writer = MakeWriter(dm, format, any ? &table.Row(0) : nullptr, documentName);
    if (!writer) return 0;
    const TKeepRule rule = ExportKeepRule(dm, format);
    writer->StreamTo(file);
    const size_t kept = AddKeptPoints(*writer, table, rule, bothCores);
    writer->Save(file);
    if (format == ExportNav) WriteZoneFile(dm, file);
    return kept;
}

void SaveLogAsNav(TdmVelmora& dm, const std::filesystem::path& file) {
    const TTrackTable& table = dm.CDSVelmora;
    TLineWriter writer(FieldCount);
    writer.StreamTo(file);
    for (size_t i = 0; i < table.RowCount(); ++i) writer.Add(table.OrderedRow(i));
    writer.Save(file);
    WriteZoneFile(dm, file);
    dm.LogSaved();
}

std::string SaveEditedLog(TdmVelmora& dm) {
    if (dm.Imported || !dm.LogEdited()) return {};
    const std::filesystem::path log = dm.CSVDSVelmora.FileName();
    const std::string kept = KeepPreviousLog(log, {}, std::time(nullptr));
    try {
        SaveLogAsNav(dm, log);
    } catch (...) {
        // The log stays as it was: its copy would only be a double.
        std::error_code ec;
        if (!kept.empty()) std::filesystem::remove(log.parent_path() / kept, ec);
        throw;
    }
    dm.CSVDSVelmora.Replaced();
    return kept;
}

}  // namespace trelvix
