/*
 * Forwards each request of the window's areas to the one part of TdmVelmora that answers it.
 * Points and cursor go to the track table, the summary to Statistics and PublishParameters, and
 * settings to Settings and SettingsStore. The face keeps no state besides the module pointer.
 */
#include "core/datamodule/TDataModuleFace.h"

#include "core/datamodule/TdmVelmora.h"

namespace trelvix {

std::filesystem::path TDataModuleFace::LogName() const { return dm_->LogFileName(); }

bool TDataModuleFace::HasPoints() const { return dm_->CDSVelmora.HasPoints(); }

size_t TDataModuleFace::ViewCount() const { return dm_->CDSVelmora.ViewCount(); }

// Returns null rather than a reference when the table has no current row.
const TTrackPoint* TDataModuleFace::CurrentPoint() const {
    return dm_->CDSVelmora.HasCurrent() ? &dm_->CDSVelmora.Current() : nullptr;
}

std::optional<size_t> TDataModuleFace::CurrentRow() const {
    if (!dm_->CDSVelmora.HasCurrent()) return std::nullopt;
    return dm_->CDSVelmora.RecNo();
}

TTrackTable& TDataModuleFace::Table() const { return dm_->CDSVelmora; }

void TDataModuleFace::ClearSummary() const { dm_->Statistics.ResetParameters(); }

void TDataModuleFace::PublishSummary() const { dm_->PublishParameters(); }

TMeasureUnit TDataModuleFace::Unit() const { return dm_->Settings.MesureUnit; }

const TTimeZone& TDataModuleFace::Zone() const { return dm_->Settings.Zone; }

// The in-memory settings change before the write. If the store throws, the program already uses
// the new values. With no store (the tool), they are kept in memory only.
void TDataModuleFace::StoreDownloadSettings(double daylightSaving, TMeasureUnit unit) const {
    dm_->Settings.DayLightSavingTime = daylightSaving;
    dm_->Settings.MesureUnit = unit;
    if (dm_->SettingsStore) dm_->SettingsStore->WriteDownload(daylightSaving, unit);
}

std::optional<int32_t> TDataModuleFace::CameraOffset(const std::string& folder) const {
    // With no store, no folder has a remembered offset, so this gives nullopt just as for a folder
    // never mapped.
    if (!dm_->SettingsStore) return std::nullopt;
    return dm_->SettingsStore->ReadCameraOffset(folder);
}

// With no store, nothing is written and no error is raised.
void TDataModuleFace::KeepCameraOffset(const std::string& folder, int32_t seconds) const {
    if (dm_->SettingsStore) dm_->SettingsStore->WriteCameraOffset(folder, seconds);
}

TViewFlags& TDataModuleFace::Flags() const { return dm_->Flags; }

}  // namespace trelvix
