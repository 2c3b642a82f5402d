// The KMZ export of 10,000 points with 200 photographs of 2 MB each, and
// beside it `zip -0` storing the same photographs into an archive of its own.
// bench/kmz_zip_compare.sh runs the two interleaved and prints the ratio.
//
// The photographs (400 MB) are made once in $TMPDIR/trelvix-kmz-bench and
// kept there for later runs; the compare script deletes the folder at its end.
#include "core/export/ExportToKMZ.h"
#include "bench/BenchLog.h"

#include "core/export/TKmzJob.h"
#include "core/datamodule/TdmVelmora.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace trelvix::bench {
namespace {

namespace fs = std::filesystem;

constexpr size_t Points = 10000;
constexpr size_t PhotoCount = 200;
constexpr size_t PhotoBytes = 2 << 20;
constexpr size_t PhotoEvery = Points / PhotoCount;

fs::path Folder() { return fs::temp_directory_path() / "trelvix-kmz-bench"; }
fs::path PhotoFolder() { return Folder() / "photos"; }

std::string PhotoName(size_t k) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04zu.JPG", k + 1);
    return name;
}

// Random bytes behind a JPEG marker: as incompressible as a real picture.
void MakePhotos() {
    fs::create_directories(PhotoFolder());
    std::mt19937_64 random(42);
    std::string bytes(PhotoBytes, '\0');
    for (size_t k = 0; k < PhotoCount; ++k) {
        const fs::path file = PhotoFolder() / PhotoName(k);
        std::error_code ec;
        if (fs::file_size(file, ec) == PhotoBytes) continue;
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const uint64_t r = random();
            std::memcpy(bytes.data() + i, &r, 8);
        }
        bytes.replace(0, 4, "\xFF\xD8\xFF\xE1");
        FILE* f = std::fopen(file.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }
}

// The benchmark log with the photographs on every 50th point instead of its own.
fs::path MakeLog() {
    const std::string log = GenerateLog(Points);
    std::string out;
    out.reserve(log.size() + PhotoCount * 64);
    size_t n = 0;
    for (size_t from = 0; from < log.size(); ++n) {
        const size_t end = log.find("\r\n", from);
        std::string_view line(log.data() + from, end - from);
        // Keep the first nine fields; PATH, FILENAME and RESERVED are ours.
        size_t cut = 0;
        for (int commas = 0; commas < 9; ++commas) cut = line.find(',', cut) + 1;
        out.append(line.substr(0, cut));
        if (n % PhotoEvery == PhotoEvery / 2) out.append(PhotoFolder().string()).append(",").append(PhotoName(n / PhotoEvery));
        else out.append(",");
        out.append(",\r\n");
        from = end + 2;
    }
    const fs::path file = Folder() / "kmz_bench.nav";
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    return file;
}

struct TLoaded {
    TdmVelmora dm;
    TLoaded() {
        MakePhotos();
        dm.LoadNav(MakeLog());
        dm.CSVDSVelmora.Discard();
        dm.CDSVelmora.ClearFilter();
    }
};

TLoaded& Loaded() {
    static TLoaded loaded;
    return loaded;
}

void RemoveOutput(benchmark::State& state, const fs::path& file) {
    state.PauseTiming();
    fs::remove(file);
    state.ResumeTiming();
}

void BM_ExportToKMZ(benchmark::State& state) {
    TdmVelmora& dm = Loaded().dm;
    TKmzJob job;
    job.Archive = Folder() / "trelvix.kmz";
    job.RecordInterval = 1;  // every point a placemark
    std::atomic<int> progress{0};
    for (auto _ : state) {
        RemoveOutput(state, job.Archive);
        ExportToKMZ(dm, job, progress);
    }
    state.counters["points"] = static_cast<double>(dm.CDSVelmora.ViewCount());
    state.counters["MB"] = static_cast<double>(fs::file_size(job.Archive)) / 1e6;
    fs::remove(job.Archive);
}
BENCHMARK(BM_ExportToKMZ)->Unit(benchmark::kMillisecond)->Iterations(3);

// Info-ZIP storing the same photographs, paths dropped, as the reference.
void BM_ZipStorePhotos(benchmark::State& state) {
    Loaded();
    const fs::path archive = Folder() / "zip0.zip";
    const std::string command = "cd '" + PhotoFolder().string() + "' && zip -0 -q -j '" + archive.string() + "' *.JPG";
    for (auto _ : state) {
        RemoveOutput(state, archive);
        if (std::system(command.c_str()) != 0) state.SkipWithError("zip failed (is it installed?)");
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(archive)) / 1e6;
    fs::remove(archive);
}
BENCHMARK(BM_ZipStorePhotos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace trelvix::bench
