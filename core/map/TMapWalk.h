#pragma once
// What the map walk needs from its caller and what it hands back: the
// working folder and the browser's size in, the speed and altitude pairs
// for the two charts out. The caller owns the charts; core only computes.
#include "core/map/TMapService.h"
#include "core/app/DateTime.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

namespace trelvix {

struct TMapWalk {
    std::filesystem::path WorkingFolder;  // absolute; receives gmap.html and TempPhoto
    int32_t BrowserWidth = 0;
    int32_t BrowserHeight = 0;
    TMapService Service;
};

struct TSeriesPoint {
    TDateTime X = 0;
    double Y = 0;
    bool operator==(const TSeriesPoint&) const = default;
};

// One pair per point of the selection that has a time and the value; the
// charts show no point for an unknown value rather than a false zero.
struct TMapSeries {
    std::vector<TSeriesPoint> Speed;     // speed rounded to whole units
    std::vector<TSeriesPoint> Altitude;
};

// Called with 0 first, then now and then, and with (total, total) last.
using TWalkProgress = std::function<void(size_t position, size_t total)>;

// Deletes from a folder the photo copies a walk makes there (named by
// position: 1.jpg, 2.jpg, ...), never following a link; the user's other
// files, sub-folders and failures are left alone.
void DeletePhotoCopies(const std::filesystem::path& folder);

}  // namespace trelvix
