#pragma once
// TDataModuleFace: what the window's areas (device, export, map, photo) may
// ask of the track data module. The log shown and its points, the summary,
// the settings an area reads or stores, and the view flags; nothing of the
// module's inner parts (the file layer, the track table's inherited names,
// the settings store), so an area cannot take a name or a value from the
// wrong one of them. Core's operations on the module (the exports, the map
// walk, the photo mappings) take Module().
//
// A face only refers to its module, which must outlive it; copies refer to
// the same module.
#include "core/app/MeasureUnit.h"
#include "core/app/TimeZone.h"
#include "core/datamodule/TViewFlags.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace trelvix {

class TdmVelmora;
class TTrackTable;
class TTrackPoint;

class TDataModuleFace {
public:
    explicit TDataModuleFace(TdmVelmora& dm) : dm_(&dm) {}

    // ---- the log shown ------------------------------------------------------
    // The file the log shown came from: an imported track's own file, else
    // the .nav log's; empty while none is loaded.
    std::filesystem::path LogName() const;

    // ---- its points ---------------------------------------------------------
    // The log is open and its current view holds a point.
    bool HasPoints() const;
    // The points of the current view.
    size_t ViewCount() const;
    // The point at the cursor; null when there is none.
    const TTrackPoint* CurrentPoint() const;
    // The cursor's row in the current view; nullopt when there is none.
    std::optional<size_t> CurrentRow() const;
    // The table the grid shows and the linked cursor follows.
    TTrackTable& Table() const;

    // ---- the summary --------------------------------------------------------
    // No log shows: the summary's totals go back to none.
    void ClearSummary() const;
    // The summary labels and the range bounds to the window again.
    void PublishSummary() const;

    // ---- settings -----------------------------------------------------------
    TMeasureUnit Unit() const;
    const TTimeZone& Zone() const;
    // A download's offset (hours) and unit become the program's, and are
    // stored; a failed write throws ETrelvixError, the values taken already.
    void StoreDownloadSettings(double daylightSaving, TMeasureUnit unit) const;
    // The camera offset last used on a photo folder; nullopt for a folder
    // never mapped, or while no settings are kept. Unreadable settings throw
    // ETrelvixError.
    std::optional<int32_t> CameraOffset(const std::string& folder) const;
    // Keeps a photo folder's camera offset; a failed write throws ETrelvixError.
    void KeepCameraOffset(const std::string& folder, int32_t seconds) const;

    // ---- the views' flags ---------------------------------------------------
    TViewFlags& Flags() const;

    // ---- core's operations --------------------------------------------------
    // The module itself, for the operations core keeps on it (the exports, the
    // map walk, the photo mappings and their undo).
    TdmVelmora& Module() const { return *dm_; }

private:
    TdmVelmora* dm_;
};

}  // namespace trelvix
