// Reading a track of 1,000,000 points as a log, in each of the forms other
// programs write: a phone's GPX (segments of 5,000 points, speeds in metres a
// second), NMEA RMC and GGA, a CSV with a header. bench/import_compare.sh
// reads the same GPX with trelvix-tool and gpsbabel side by side.
#include "core/import/ImportTrack.h"
#include "core/import/TXmlTrackReader.h"
#include "bench/BenchLog.h"

#include "core/app/DateTime.h"
#include "core/app/NumberFormat.h"
#include "core/stats/GeodesicDistance.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace trelvix::bench {
namespace {

constexpr size_t Points = 1000000;

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "ddmm.mmmmmm" of a positive value with `degreeDigits` digits of degrees.
std::string NmeaDegrees(double value, int degreeDigits) {
    const int degrees = static_cast<int>(value);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%09.6f", degreeDigits, degrees, (value - degrees) * 60.0);
    return text;
}

std::string Sentence(const std::string& body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// The three files of the same points, in the temporary folder (made once).
std::filesystem::path TrackFile(const char* extension) {
    const auto folder = std::filesystem::temp_directory_path();
    const auto gpxFile = folder / "bench_import.gpx";
    if (!std::filesystem::exists(gpxFile)) {
        std::ofstream gpx(gpxFile, std::ios::binary), nmea(folder / "bench_import.nmea", std::ios::binary),
            csv(folder / "bench_import.csv", std::ios::binary);
        gpx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>bench</name>\n";
        csv << "time,lat,lon,ele,speed\n";
        const TDateTime start = EncodeDate(2008, 5, 1) + EncodeTime(7, 0, 0);
        double lat = 22.618843, lon = 120.312342;
        for (size_t i = 0; i < Points; ++i) {
            lat += 0.00001 * static_cast<double>((i * 7) % 11) - 0.00004;
            lon += 0.00001 * static_cast<double>((i * 13) % 9) - 0.00003;
            const TDateTime t = start + static_cast<double>(i) * OneSecond;
            const std::string iso = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss\"Z\"", t);
            const std::string ele = std::to_string(20 + i % 300), speed = Fixed(static_cast<double>(i % 400) / 36.0, 2);
            const std::string la = Fixed(lat, 6), lo = Fixed(lon, 6);
            if (i % 5000 == 0) gpx << (i ? "</trkseg>\n" : "") << "<trkseg>\n";
            gpx << "<trkpt lat=\"" << la << "\" lon=\"" << lo << "\"><ele>" << ele << "</ele><time>" << iso
                << "</time><speed>" << speed << "</speed></trkpt>\n";
            csv << iso << ',' << la << ',' << lo << ',' << ele << ',' << speed << '\n';
            const std::string hms = FormatDateTime("hhnnss", t), dmy = FormatDateTime("ddmmyy", t);
            const std::string position = NmeaDegrees(lat, 2) + ",N," + NmeaDegrees(lon, 3) + ",E";
            nmea << Sentence("GPRMC," + hms + ",A," + position + "," + Fixed(std::stod(speed) * 3600 / 1852, 3) +
                             ",0.0," + dmy + ",,")
                 << Sentence("GPGGA," + hms + "," + position + ",1,08,0.9," + ele + ",M,17.0,M,,");
        }
        gpx << "</trkseg>\n</trk>\n</gpx>\n";
    }
    return folder / (std::string("bench_import.") + extension);
}

void BM_ImportTrack(benchmark::State& state) {
    static const char* const Extensions[] = {"gpx", "nmea", "csv"};
    static const TTrackFormat Formats[] = {TTrackFormat::Xml, TTrackFormat::Nmea, TTrackFormat::Csv};
    const auto file = TrackFile(Extensions[state.range(0)]);
    const TImportOptions options{TTimeZone::Fixed(8 * 3600), TMeasureUnit::Metric, GeodesicDistance};
    size_t rows = 0, growth = 0;
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        TImportedTrack track = ImportTrackFile(file, Formats[state.range(0)], options);
        growth = ResidentBytes() - before;
        rows = track.Rows.size();
        benchmark::DoNotOptimize(track.Rows.data());
    }
    state.SetLabel(Extensions[state.range(0)]);
    state.counters["points"] = static_cast<double>(rows);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    state.counters["B/point"] = static_cast<double>(growth) / static_cast<double>(rows);
}
BENCHMARK(BM_ImportTrack)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The GPX in one pass on one core, beside the two halves at once above:
// its plain track points read by hand (0), or everything by the parser (1).
void BM_ImportGpxOnOneCore(benchmark::State& state) {
    const auto file = TrackFile("gpx");
    const TXmlScan scan = state.range(0) ? TXmlScan::ParserOnly : TXmlScan::Quick;
    size_t rows = 0;
    for (auto _ : state) {
        TTrackBuilder builder(TImportOptions{TTimeZone::Fixed(8 * 3600), TMeasureUnit::Metric, GeodesicDistance});
        ReadXmlTrackOnOneCore(file, builder, scan);
        rows = builder.TrackPointCount();
    }
    state.SetLabel(state.range(0) ? "parser only" : "by hand");
    state.counters["points"] = static_cast<double>(rows);
}
BENCHMARK(BM_ImportGpxOnOneCore)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trelvix::bench
