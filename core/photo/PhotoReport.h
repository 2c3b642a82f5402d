#pragma once
// What the window and the tool say about a mapping: one reason per photo
// that was not tagged, the closing message of an automatic run and the
// answer to a single mapping. Names are shown printable: a folder may hold
// any bytes in a file name.
#include "core/photo/PhotoMapping.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

class TdmVelmora;

// Why the photo was not tagged, in a few words ("no EXIF block", "taken
// 2009/05/01 10:30:01, after the last point", "the file is read-only");
// empty for a photo recorded on a point.
std::string NotTaggedReason(const TPhotoOutcome& outcome);

// A photo whose camera time fell in a repeated or skipped hour of the
// program's zone: " (taken in the repeated hour: read as the earlier)" or
// " (taken in the skipped hour: read with the offset before the change)";
// empty otherwise.
std::string PhotoTimeNote(const TPhotoOutcome& outcome);

// The closing message of an automatic run over `total` photos: how many were
// tagged (with the camera offset the run added, when given), why the run
// ended early if it did, the photos skipped with their reasons, and the
// tagged ones whose time fell in an hour the clocks changed (the first
// MaxListed of each by name).
std::string MappingSummary(const std::vector<TPhotoOutcome>& outcomes, size_t total,
                           std::optional<int64_t> cameraOffset = std::nullopt);
constexpr size_t MaxListed = 10;

// Why a single mapping did not tag its photo, naming it; for a tagged one,
// that its time fell in an hour the clocks changed; empty otherwise.
// A photo taken outside the reach of the points is told their time span.
std::string SingleMappingText(const TdmVelmora& dm, const TPhotoOutcome& outcome);

}  // namespace trelvix
