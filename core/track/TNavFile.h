#pragma once
// The log file layer: reads a .nav log with every rule of the format, keeps
// each line as it was read, sorts by GPS_DATETIME and, when closed after a
// sort, rewrites the file in the new order (atomically, CR LF, whole lines).
//
// Memory: the file is read in blocks and only the points are kept, with
// where each line starts. The rewrite reads the file again and writes its
// lines in the new order, provided the file is still the one that was read:
// a file changed underneath by another program is left as it now is. A
// read-only layer (the command-line tool) never rewrites.
#include "core/track/TTrackPoint.h"
#include "core/app/SafeFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix {

class TSecondCore;

// Whether the times (TimeSortKey) of the points read so far are in order:
// the sort's question, answered while the points are at hand.
struct TTimeOrder {
    double First = 0, Last = 0;
    bool Any = false, InOrder = true;
    void Add(double key) {
        if (!Any) First = key;
        else if (key < Last) InOrder = false;
        Any = true;
        Last = key;
    }
    // Those of the points after these.
    void Append(const TTimeOrder& after) {
        if (!after.Any) return;
        if (Any) InOrder = InOrder && after.InOrder && !(after.First < Last);
        else *this = after;
        Any = true;
        Last = after.Last;
    }
};

class TNavFile {
public:
    static constexpr const char* FieldDefinitions =
        "GPS_DATETIME:@,LONGITUDE:&,EW:$1,LATITUDE:&,NS:$1,ALTITUDE:%,SPEED:&,MODE:%,"
        "JOURNEY_INDEX:%,PATH:$256,FILENAME:$256,RESERVED:$256";
    static constexpr size_t MaxLineLength = 16382;
    static constexpr size_t MaxValues = 120;

    TNavFile() = default;
    // Closes, ignoring a failed rewrite as the program's end does; while an
    // exception unwinds (the loading failed, memory ran out) it never writes.
    ~TNavFile();
    TNavFile(const TNavFile&) = delete;
    TNavFile& operator=(const TNavFile&) = delete;

    // Reads the file; a missing file opens as an empty log. Throws
    // ETrelvixError with "<name>, line N: " before "CSV string is too long:
    // ..." or the too-many-values text (the line's start shown printable),
    // or "Can't read CSV file <name>" (with "it is a folder" for a folder),
    // or "... <name>: it is a FIFO, not a regular file" (and the like), or,
    // when memory runs out, "not enough memory to load <name> (N points)"
    // with N counted in the file; the layer then stays closed.
    void Open(const std::filesystem::path& file);
    // Stable sort by GPS_DATETIME ascending (null first); sets the changed mark.
    // A file found in order and exactly as the rewrite would write it (each
    // line ending in CR LF, no empty lines) needs no rewrite: its lines are
    // let go at once. A log of more than splitAbove points out of order is
    // sorted in two halves on both cores, then merged: the same order.
    static constexpr size_t SortSplitAbove = size_t{1} << 16;
    void SortByDateTime(size_t splitAbove = SortSplitAbove);
    // Rewrites the file when the changed mark is set, then forgets it.
    // Throws ETrelvixError("Unable to write to csv file <name>") and keeps
    // the content open so nothing is lost. A file another program changed
    // since it was read is kept as it is on disk: then KeptChangedFile().
    void Close();
    // The last Close found the file changed on disk and did not rewrite it.
    bool KeptChangedFile() const { return keptChangedFile_; }
    // The file was replaced by the table's points in time order (a log
    // with photo places saved over itself): Close has nothing to rewrite.
    void Replaced() { changed_ = false; }
    static std::string KeptChangedText(const std::filesystem::path& file);
    // "not enough memory to load <name> (N points)"; without N when unknown.
    static std::string OutOfMemoryText(const std::filesystem::path& file, std::optional<size_t> points);
    // The points `file` holds, counted without keeping them (for that
    // message, after memory ran out); nullopt when it cannot be read.
    static std::optional<size_t> CountPoints(const std::filesystem::path& file) noexcept;
    void CloseIgnoringErrors() noexcept;
    // Forgets the content without rewriting the file: for readers that must
    // leave their input as it is (the command-line tool).
    void Discard() noexcept { Reset(); }
    // Read-only: Open keeps no lines and Close never writes. Set before Open.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }

    // What the last Open noticed without failing, each naming the file and
    // the line: a quote never closed that made the rest of the file one line.
    // Kept until the next Open, also after Close or Discard.
    const std::vector<std::string>& Warnings() const { return warnings_; }

    bool Active() const { return active_; }
    bool Changed() const { return changed_; }
    const std::filesystem::path& FileName() const { return file_; }
    size_t RecordCount() const { return count_; }
    // Records in the current order (until TakeRecords).
    const TTrackPoint& Record(size_t i) const { return points_[FileIndex(i)]; }
    // A line as read, from the file (not for a read-only layer, nor after a
    // sort that found no rewrite needed).
    std::string Line(size_t i) const;
    // Hands the records to the track table without a copy, in file order
    // (the table orders them by time itself, the same stable way). The lines
    // and the order stay for the rewrite; Record() has nothing left.
    std::vector<TTrackPoint> TakeRecords();
    // The current order as indexes in file order; empty while it is the file order.
    const std::vector<uint32_t>& Order() const { return order_; }

    // Parses one log line (without its line end) into a point. Throws on
    // more than MaxValues values. Exposed for the readers of single lines.
    static TTrackPoint ParseLine(std::string_view line);
    // The length of the line starting at `text` (up to its CR or LF outside quotes).
    static size_t LineLength(std::string_view text);

private:
    void Reset();
    void ReadInBlocks();
    void ReadBlocks(TBlockReader& reader);
    bool Rewrite();  // false: the file changed on disk and was kept
    // Parses the whole lines of `text` (which starts at file offset `base`)
    // and returns how many bytes they took; unless `atEnd`, a line that may
    // go on past the end of `text` is left for the next call. A long text
    // is parsed in two halves, the second on `second` when it has a thread.
    // Calls `meanwhile` once, while the helper parses its half.
    size_t ParseSegment(std::string_view text, uint64_t base, bool atEnd, TSecondCore* second,
                        const std::function<void()>& meanwhile);
    // The bytes of the point array that the next segment's points and the
    // ones after are likely to fill and that no one faulted in yet.
    struct TPagesAhead {
        const char* From;
        const char* To;
    };
    TPagesAhead PagesAhead(size_t segmentBytes);
    void ReserveFor(size_t fileSize, size_t sampleBytes, size_t sampleLines);
    size_t FileIndex(size_t i) const { return order_.empty() ? i : order_[i]; }

    static constexpr uint64_t NoOffset = ~uint64_t{0};

    std::filesystem::path file_;
    std::vector<std::string> warnings_;
    uint64_t openQuoteAt_ = NoOffset;  // the line an unclosed quote ran to the end
    TFileIdentity identity_;        // of the file as read
    std::vector<uint64_t> lines_;   // where each line starts in the file
    std::vector<TTrackPoint> points_;  // in file order
    std::vector<uint32_t> order_;      // current order (indexes into points_/lines_); empty: file order
    TTimeOrder timeOrder_;             // of the points in file order
    std::vector<TTrackPoint> secondPoints_;  // the second half of a segment, parsed alongside
    std::vector<uint64_t> secondLines_;
    double pointsPerByte_ = 0;          // in the first block read
    const char* prefaultedData_ = nullptr;  // the point array whose pages the helper faults in
    size_t prefaulted_ = 0;                 // its bytes faulted in so far
    size_t count_ = 0;
    int uncaughtAtOpen_ = 0;  // exceptions in flight when opened: more at the end means unwinding
    bool keptChangedFile_ = false;
    bool readOnly_ = false;
    bool existed_ = false;    // the file was there to read
    bool asWritten_ = true;   // every line ends in CR LF and none is empty
    bool rewriteNeeded_ = true;
    bool active_ = false;
    bool changed_ = false;
};

}  // namespace trelvix
