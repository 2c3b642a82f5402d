#pragma once
// TdmVelmora, the track data module: the hub of the track side. It owns the
// log file layer, the track table, the settings, the filter selection, the
// journey statistics and the mode names, and carries the operations the main
// window (or the tool) calls. It never shows anything: where a window must
// react it calls the TVelmoraWindow it was given.
//
// The operations are grouped by subsystem; each group is defined in its own
// source files (track: TdmVelmora.cpp, TdmVelmoraTree.cpp; exports, map and
// photos under core/export, core/map, core/photo).
#include "core/track/TFilterSelection.h"
#include "core/track/TJourneyTree.h"
#include "core/track/TNavFile.h"
#include "core/track/TTrackTable.h"
#include "core/track/TVelmoraWindow.h"
#include "core/app/TInterfaceTexts.h"
#include "core/app/TSettings.h"
#include "core/map/TMapWalk.h"
#include "core/stats/TJourneyStatistics.h"
#include "core/stats/TSummaryTexts.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

struct TKmzJob;  // export/TKmzJob.h

class TdmVelmora {
public:
    static constexpr const char* ApplicationTitle = "Trelvix";

    TdmVelmora() = default;
    // DataModuleDestroy: closes the table and the file layer; a failed rewrite
    // of the log is ignored, as at the program's end.
    ~TdmVelmora();
    TdmVelmora(const TdmVelmora&) = delete;
    TdmVelmora& operator=(const TdmVelmora&) = delete;

    // ---- settings -----------------------------------------------------------
    // DataModuleCreate: reads the settings through the store (the first run
    // writes the defaults) and keeps the store for the later writers. Returns
    // the error of the browser step, which leaves every setting at 0.
    std::optional<std::string> DataModuleCreate(TSettingsStore& store, const std::string& title = ApplicationTitle);

    TSettings Settings;                       // all 0 / empty until DataModuleCreate
    TSettingsStore* SettingsStore = nullptr;  // null when no store was given (the tool)

    // ---- owned data -----------------------------------------------------------
    TNavFile CSVDSVelmora;         // the file layer
    TTrackTable CDSVelmora;        // the track table
    TModeNames ModeNames;          // mode names 1..4, set from the language file
    TFilterSelection Filter;       // the current filter selection
    TJourneyStatistics Statistics; // the summary of the last filter pass
    bool MapCurrent = false;       // the map page and charts match the selection
    TVelmoraWindow* Window = nullptr;  // the main window's side; null in the tool

    // ---- loading and filtering (core/track/TdmVelmora.cpp) -----------------
    // Closes table and file layer (rewriting a sorted log), reads `file`,
    // sorts it by time, fills the table and runs a level-0 pass. A file that
    // cannot be read throws ETrelvixError; the table then stays closed.
    void LoadNav(const std::filesystem::path& file);
    // The filter pass: re-applies the selection to every point in time order,
    // recomputes the statistics and the range bounds. Nothing while closed.
    void LogFiltering();
    // "Open file" (and the download's loading): LoadNav, a level-0 pass and
    // the tree. Returns the node CreateDBTree selected, or nullptr.
    const TJourneyNode* OpenLogFile(const std::filesystem::path& file, TJourneyTree& tree,
                                    const TTextCompare& less = ByteTextLess);
    // The filter button: range and speed bounds as the pickers and boxes hold
    // them. Does nothing (returns false) while the table is closed or the
    // current view is empty.
    bool ButtonFilteringClick(TDateTime rangeStart, TDateTime rangeEnd, int32_t speedLower, int32_t speedUpper);
    // The landmark button.
    void ButtonPOIClick();
    // The summary label texts for the current statistics and unit.
    TSummaryTexts ShowParameters() const;
    // Hands the texts and the range bounds to the window.
    void PublishParameters();

    // ---- journey tree (core/track/TdmVelmoraTree.cpp) ---------------------------
    // Rebuilds `tree` from the current view, sorts it with `less`, and when
    // the view holds more than one point selects the second node in flat
    // order through TreeView1Change. Returns the selected node or nullptr.
    const TJourneyNode* CreateDBTree(TJourneyTree& tree, const TTextCompare& less = ByteTextLess);
    // The picture of a node (0 root or unknown mode, 1..4 modes, 5 journeys);
    // nullopt while the table is closed or empty (the picture stays).
    std::optional<int> TreeView1GetImageIndex(const TJourneyNode& node) const;
    // A node was selected: sets the filter from it and runs the pass. A
    // journey node whose number part is no whole number throws ETrelvixError
    // and leaves level, mode and journey as they were.
    void TreeView1Change(const TJourneyNode& node);
    // A click on the tree: returns from the landmark view or a custom filter
    // to the selected node's points.
    void TreeView1Click(const TJourneyNode* selected);

    // Texts of the tree: the mode node of a MODE (the mode name for 1..4, the
    // number otherwise; null counts as 1) and the journey label ("007." and
    // the first point's time; negative numbers as "-05.").
    std::string ModeNodeText(const TTrackPoint& point) const;
    static std::string JourneyLabel(int32_t journey, TDateTime firstTime);
    // The mode a mode node's text stands for: the first equal mode name, else
    // the number a numbered mode node carries.
    std::optional<int32_t> ModeOfNodeText(std::string_view text) const;

    // ---- exports (core/export) ------------------------------------------------
    // ExportToFile: the current view, thinned by the record interval (below 1
    // counts as 1), in `format` (TExportFormat: 1 nav .. 5 kml) to baseName
    // plus the format's extension, appended without a test. The file is
    // replaced atomically; one that cannot be written throws ETrelvixError
    // and an old file stays as it was. The current record is kept either way.
    // Another format number walks the view and writes nothing.
    void ExportToFile(int32_t format, const std::filesystem::path& baseName);
    // The same into exactly `file`; `documentName` names the KML document.
    void ExportViewToFile(int32_t format, const std::filesystem::path& file, std::string_view documentName);
    // ExportToKMZ (core/export/ExportToKMZ.cpp), run by the main window on a
    // worker thread: the job's interval and time zone become the settings
    // and are written to the settings key (a failure to store them is
    // ignored); one walk over the current view builds the KML document and the
    // archive is packed with the photographs (see TKmzPacker). `progress` is
    // set to 1, then raised once per point of the view, so it ends at N + 1.
    // A point whose photograph cannot be read is left out. A pack that fails
    // throws ETrelvixError naming the archive; no archive is then created
    // and an old one stays unchanged. The current record is kept either way.
    void ExportToKMZ(const TKmzJob& job, std::atomic<int>& progress);

    // ---- map view (core/map) --------------------------------------------------
    // MakeGoogleMap: one walk over the current view writes gmap.html into the
    // working folder, copies each point's photo to TempPhoto/<position>.jpg and
    // returns the pairs for the speed and altitude charts. The table ends on
    // its last point (on a failure it goes back to where it was). An empty
    // view writes nothing. A page that cannot be written throws ETrelvixError.
    TMapSeries MakeGoogleMap(const TMapWalk& walk, const TWalkProgress& progress = {});

    // ---- photos (core/photo) --------------------------------------------------

private:
    bool CDSVelmoraFilterRecord(const TTrackPoint& point);
};

}  // namespace trelvix
