/*
 * Builds synthetic log text for the benchmarks, writes it to a temporary file, and reports this
 * process's resident memory. WriteLog writes GenerateLog's text, while ResidentBytes stands apart.
 */
#include "bench/BenchLog.h"

#include "core/app/DateTime.h"
#include "core/app/NumberFormat.h"

#include <fstream>
#include <vector>
#include <unistd.h>

namespace trelvix::bench {

std::string GenerateLog(size_t points, bool shuffled) {
    std::string out;
    out.reserve(points * 72);
    const TDateTime start = EncodeDate(2008, 5, 1) + EncodeTime(7, 0, 0);
    std::vector<std::string> lines;
    double lat = 22.618843, lon = 120.312342;
    for (size_t i = 0; i < points; ++i) {
        std::string line;
        // Each journey spans 5000 consecutive points, and its mode cycles 1 to 4. Every 997th
        // point gets -1 instead, including i=0. For example, i=12000 gives journey 2 and mode 3.
        const int journey = static_cast<int>(i / 5000);
        const int mode = i % 997 == 0 ? -1 : journey % 4 + 1;
        // (i*7)%11 runs from 0 to 10, so each step moves lat by between -4 and +6
        // hundred-thousandths of a degree.
        lat += 0.00001 * static_cast<double>((i * 7) % 11) - 0.00004;
        lon += 0.00001 * static_cast<double>((i * 13) % 9) - 0.00003;
        AppendLogDateTime(line, start + static_cast<double>(i) * OneSecond);
        line += ',';
        AppendFloat(line, lon);
        line += ",E,";
        AppendFloat(line, lat);
        line += ",N,";
        AppendInt(line, static_cast<int64_t>(20 + i % 300));
        line += ',';
        AppendFloat(line, static_cast<double>(i % 400) / 10.0);
        line += ',';
        AppendInt(line, mode);
        line += ',';
        AppendInt(line, journey);
        // Only every 2500th line carries the photo path fields; the others leave them empty.
        line += i % 2500 == 0 ? ",/home/ann/Photos,IMG_0001.JPG," : ",,,";
        if (shuffled) lines.push_back(std::move(line));
        else (out += line) += "\r\n";
    }
    if (shuffled) {
        // Swaps the two halves of each full 2000-line block. With 4500 lines, the blocks 0-1999
        // and 2000-3999 are swapped, and 4000-4499 stays in order.
        for (size_t b = 0; b + 2000 <= lines.size(); b += 2000)
            for (size_t k = 0; k < 1000; ++k) std::swap(lines[b + k], lines[b + 1000 + k]);
        for (auto& l : lines) (out += l) += "\r\n";
    }
    return out;
}

std::filesystem::path WriteLog(const std::string& name, size_t points, bool shuffled) {
    const auto path = std::filesystem::temp_directory_path() / name;
    // Binary mode keeps the "\r\n" endings byte for byte.
    std::ofstream(path, std::ios::binary) << GenerateLog(points, shuffled);
    return path;
}

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t size = 0, resident = 0;
    statm >> size >> resident;
    // statm's second field counts resident pages. If the read fails, resident stays 0 and so does
    // the result.
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace trelvix::bench
