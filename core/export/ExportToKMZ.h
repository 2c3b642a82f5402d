#pragma once
// The KMZ export of the data module's current view, run by the main window
// on a worker thread and by the tool.
#include <atomic>

namespace trelvix {

class TdmVelmora;
struct TKmzJob;

// The job's interval and time zone become the settings and are written to
// the settings key (a failure to store them is ignored); one walk over the
// current view builds the KML document and the archive is packed with the
// photographs (see TKmzPacker). `progress` is set to 1, then raised once per
// point of the view, so it ends at N + 1. A point whose photograph cannot be
// read is left out. A pack that fails throws ETrelvixError naming the
// archive; no archive is then created and an old one stays unchanged. The
// current record is kept either way.
void ExportToKMZ(TdmVelmora& dm, const TKmzJob& job, std::atomic<int>& progress);

}  // namespace trelvix
