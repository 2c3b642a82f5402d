#pragma once
// TdmVelmora, the track data module: the hub of the track side. It owns the
// log file layer, the track table, the settings, the filter selection, the
// journey statistics, the mode names and the view flags, and carries the
// loading, filtering and tree operations the main window (or the tool)
// calls. It never shows anything: where a window must react it calls the
// TVelmoraWindow it was given.
//
// The exports, the map walk and the photo mappings work on this module's
// current view but live in their own folders as free functions taking it
// (core/export, core/map), which sit above this folder.
#include "core/app/TInterfaceTexts.h"
#include "core/app/TSettings.h"
#include "core/datamodule/TVelmoraWindow.h"
#include "core/datamodule/TViewFlags.h"
#include "core/import/ImportTrack.h"
#include "core/stats/TJourneyStatistics.h"
#include "core/stats/TSummaryTexts.h"
#include "core/track/TFilterSelection.h"
#include "core/track/TJourneyTree.h"
#include "core/track/TNavFile.h"
#include "core/track/TTrackTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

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
    // The user chose another zone: it is stored (a failed write throws
    // ETrelvixError and changes nothing) and becomes Settings.Zone. No file
    // is written: a .nav log open now takes its journeys' offsets again, from
    // its zone file where it has one, else in the new zone. Returns whether
    // the loaded log is an imported track, whose local times depend on the
    // zone: the window reads it again.
    bool ChangeZone(const TTimeZone& zone);

    // ---- owned data -----------------------------------------------------------
    TNavFile CSVDSVelmora;         // the file layer
    TTrackTable CDSVelmora;        // the track table
    TModeNames ModeNames;          // mode names 1..4, set from the language file
    TFilterSelection Filter;       // the current filter selection
    TJourneyStatistics Statistics; // the summary of the last filter pass
    TViewFlags Flags;              // what the window's views show; cleared and set by their owners
    TVelmoraWindow* Window = nullptr;  // the main window's side; null in the tool
    // The filter pass feeds the journey statistics; a reader that never shows
    // them (the tool's exports) turns this off to save the distance sums.
    bool KeepStatistics = true;

    // A log opened from another program's track file (GPX, KML, NMEA, CSV):
    // read as it is and never rewritten; closing it loses a sort or a photo
    // mapping unless the window saves it as a .nav log first.
    struct TImportedLog {
        std::filesystem::path File;
        bool Sorted = false;        // its points were not in time order
    };
    std::optional<TImportedLog> Imported;  // empty for a .nav log

    // The loaded log's journeys' UTC offsets: a .nav log's from its zone
    // file (gps_log.nav.zone) where it has one, else read in Settings.Zone;
    // an imported log's as the import made its times local.
    TJourneyOffsets LogOffsets;
    // The UTC of a point of the loaded log (its local time less its
    // journey's offset).
    TUnixSeconds PointUtc(const TTrackPoint& point) const;
    // The offset of the point's journey.
    int32_t PointOffset(const TTrackPoint& point) const;
    // A UTC instant as the log's local time: by the offset of the journey
    // that began last at or before it (the first journey's before them
    // all; the zone's in an empty log).
    TDateTime LogTimeOfUtc(TUnixSeconds utc) const;

    // ---- loading and filtering (TdmVelmora.cpp) ----------------------------
    // Closes table and file layer (rewriting a sorted log), reads `file`,
    // sorts it by time, fills the table and runs a level-0 pass. The file's
    // content decides how it is read: a GPX, KML, NMEA or CSV track is
    // imported (its times made local in Settings.Zone, its speeds and
    // altitudes in MesureUnit), a .nav log (or an empty file) is the file
    // layer's. A track, or a file that is neither, is read before the log
    // open now is closed: one that gives no point throws ETrelvixError and
    // leaves that log as it was. A .nav log that cannot be read throws
    // ETrelvixError; the table then stays closed.
    // Running out of memory throws "not enough memory to load <file> (N
    // points)", and the file is left as it was.
    void LoadNav(const std::filesystem::path& file);
    // The file the loaded log came from; empty while none is loaded.
    std::filesystem::path LogFileName() const;
    // The loaded log is an imported one that was sorted on loading or edited
    // since (a photo mapping).
    bool ImportedLogChanged() const;
    // The loaded log's points were edited (photos mapped to them or taken
    // off) since it was opened or last saved: a .nav log is then saved over
    // its file before it closes, the file as it was kept in history.
    bool LogEdited() const;
    // The log as it now is was saved: it counts as unedited (and an imported
    // one as unsorted).
    void LogSaved();
    // What the last load noticed without failing (points skipped, a quote
    // never closed), each naming the file and the line.
    const std::vector<std::string>& LoadWarnings() const { return loadWarnings_; }
    // Closes table and file layer, rewriting a sorted log; a log another
    // program changed meanwhile is kept as it is, and the window told so.
    void CloseLog();
    // The filter pass: re-applies the selection to every point in time order,
    // recomputes the statistics and the range bounds. Nothing while closed.
    void LogFiltering();
    // "Open file" (and the download's loading): LoadNav and the tree. The
    // statistics are those of the node CreateDBTree selects; those of the
    // level-0 pass only when it selects none. Returns that node, or nullptr.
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

    // ---- journey tree (TdmVelmoraTree.cpp) ---------------------------------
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

private:
    bool CDSVelmoraFilterRecord(const TTrackPoint& point);
    // LoadNav without its level-0 pass: the table filled, every point shown.
    void ReadLog(const std::filesystem::path& file);
    // The filter pass, with the statistics when `statistics` (and
    // KeepStatistics) says so.
    void FilterPass(bool statistics);
    void OpenTrackFile(const std::filesystem::path& file, TImportedTrack track);
    void ReadLogOffsets(const std::filesystem::path& file);

    void NoteJourneyOffsets();

    std::vector<std::string> loadWarnings_;
    // Each journey's first UTC and offset, by that UTC.
    std::vector<std::pair<TUnixSeconds, int32_t>> journeyStarts_;
    uint64_t postsSaved_ = 0;  // the table's post count when the log was opened or saved
};

}  // namespace trelvix
