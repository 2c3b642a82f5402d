#pragma once
// What the map walk needs from its caller: the working folder and the
// browser's size. (The charts' pairs come from core/stats/ChartSeries.h.)
#include "core/map/TMapService.h"

#include <cstddef>
#include <filesystem>
#include <functional>

namespace trelvix {

struct TMapWalk {
    std::filesystem::path WorkingFolder;  // absolute; receives gmap.html and TempPhoto
    int32_t BrowserWidth = 0;
    int32_t BrowserHeight = 0;
    TMapService Service;
};

// Called with 0 first, then now and then, and with (total, total) last.
using TWalkProgress = std::function<void(size_t position, size_t total)>;

// Deletes from a folder the photo copies a walk makes there (named by
// position: 1.jpg, 2.jpg, ...), never following a link; the user's other
// files, sub-folders and failures are left alone.
void DeletePhotoCopies(const std::filesystem::path& folder);

}  // namespace trelvix
