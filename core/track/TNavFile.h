#pragma once
// The log file layer: reads a .nav log with every rule of the format, keeps
// each line as it was read, sorts by GPS_DATETIME and, when closed after a
// sort, rewrites the file in the new order (atomically, CR LF, whole lines).
#include "core/track/TTrackPoint.h"
#include "core/app/SafeFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

class TNavFile {
public:
    static constexpr const char* FieldDefinitions =
        "GPS_DATETIME:@,LONGITUDE:&,EW:$1,LATITUDE:&,NS:$1,ALTITUDE:%,SPEED:&,MODE:%,"
        "JOURNEY_INDEX:%,PATH:$256,FILENAME:$256,RESERVED:$256";
    static constexpr size_t MaxLineLength = 16382;
    static constexpr size_t MaxValues = 120;

    TNavFile() = default;
    ~TNavFile();  // closes, ignoring a failed rewrite as the program's end does
    TNavFile(const TNavFile&) = delete;
    TNavFile& operator=(const TNavFile&) = delete;

    // Reads the file; a missing file opens as an empty log. Throws
    // ETrelvixError with "CSV string is too long: ...", the too-many-values
    // text or "Can't read CSV file <name>"; the layer then stays closed.
    void Open(const std::filesystem::path& file);
    // Stable sort by GPS_DATETIME ascending (null first); sets the changed mark.
    void SortByDateTime();
    // Rewrites the file when the changed mark is set, then forgets it.
    // Throws ETrelvixError("Unable to write to csv file <name>") and keeps
    // the content open so nothing is lost.
    void Close();
    void CloseIgnoringErrors() noexcept;
    // Forgets the content without rewriting the file: for readers that must
    // leave their input as it is (the command-line tool).
    void Discard() noexcept { Reset(); }

    bool Active() const { return active_; }
    bool Changed() const { return changed_; }
    const std::filesystem::path& FileName() const { return file_; }
    size_t RecordCount() const { return order_.size(); }
    // Records in the current order.
    const TTrackPoint& Record(size_t i) const { return points_[order_[i]]; }
    std::string_view Line(size_t i) const;
    // Copies the records, in the current order, for the track table.
    std::vector<TTrackPoint> CopyRecords() const;

    // Parses one log line (without its line end) into a point. Throws on
    // more than MaxValues values. Exposed for the readers of single lines.
    static TTrackPoint ParseLine(std::string_view line);
    // The length of the line starting at `text` (up to its CR or LF outside quotes).
    static size_t LineLength(std::string_view text);

private:
    void Reset();

    std::filesystem::path file_;
    TFileBytes content_;            // the file as read; lines point into it
    std::vector<uint64_t> lines_;   // where each line starts in content_
    std::vector<TTrackPoint> points_;  // in file order
    std::vector<uint32_t> order_;      // current order: indexes into points_/lines_
    bool active_ = false;
    bool changed_ = false;
};

}  // namespace trelvix
