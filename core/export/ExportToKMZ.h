#pragma once
// The KMZ export of the data module's current view, run by the main window
// on a worker thread and by the tool.
#include <atomic>
#include <string>
#include <vector>

namespace trelvix {

class TdmVelmora;
struct TKmzJob;

// The job's interval and time zone become the settings and are written to
// the settings key (a failure to store them is ignored); one walk over the
// current view builds the KML document and the archive is packed with the
// photographs (see TKmzPacker). `progress` is set to 1, then raised once per
// point of the view, so it ends at N + 1. A point whose photograph is there
// but cannot be packed (no JPEG picture, unreadable, no plain file name) is
// left out and listed in the report. A pack that fails throws ETrelvixError naming the
// archive; no archive is then created and an old one stays unchanged. The
// current record is kept either way.
struct TKmzReport {
    struct TRefused {
        std::string Name;    // the photograph's name as the log gives it
        std::string Reason;  // "not a JPEG picture", ...
    };
    std::vector<TRefused> Refused;  // in the order of the points
    // "N point(s) left out of the KMZ: ..." naming the first few photographs
    // (shown printable); empty when no point was left out.
    std::string Message() const;
};

TKmzReport ExportToKMZ(TdmVelmora& dm, const TKmzJob& job, std::atomic<int>& progress);

}  // namespace trelvix
