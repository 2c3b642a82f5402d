#include "core/track/TNavFile.h"

#include "core/app/NumberFormat.h"
#include "core/app/FileNameText.h"
#include "core/app/PrintableText.h"
#include "core/app/SafeFile.h"
#include "core/app/SecondThread.h"
#include "core/app/TSecondCore.h"
#include "core/app/TrelvixError.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <thread>
#include <sys/mman.h>
#include <unistd.h>
#include <memory>
#include <cmath>
#include <limits>
#include <numeric>

namespace trelvix {

namespace {

// The line's start is shown printable: a crafted log must not act on the
// terminal or the message box that shows the error.
std::string Echoed(std::string_view line) {
    std::string text = PrintableText(line, 40);
    if (!text.ends_with("...")) text += "...";
    return text;
}

std::string TooLongText(std::string_view line) { return "CSV string is too long: " + Echoed(line); }

std::string TooManyValuesText(std::string_view line) {
    return "CSV string has more than " + std::to_string(TNavFile::MaxValues) + " values: " + Echoed(line);
}

// A format error in the line that starts at `Offset` in the file; Open puts
// the file's name and the line's number around the text.
struct ELineFormat {
    uint64_t Offset;
    std::string Text;
};

// The number (from 1) of the line starting at `offset`, counting line ends
// as an editor does (CR LF, CR or LF). Only read when reporting.
uint64_t LineNumberAt(const std::filesystem::path& file, uint64_t offset) {
    std::ifstream in(file, std::ios::binary);
    std::string block(size_t{1} << 16, '\0');
    uint64_t line = 1, at = 0;
    bool afterCr = false;
    while (at < offset && in) {
        in.read(block.data(), static_cast<std::streamsize>(std::min<uint64_t>(block.size(), offset - at)));
        const auto got = static_cast<size_t>(in.gcount());
        if (got == 0) break;
        for (size_t i = 0; i < got; ++i) {
            const char c = block[i];
            if (c == '\n') line += afterCr ? 0 : 1;
            else if (c == '\r') ++line;
            afterCr = c == '\r';
        }
        at += got;
    }
    return line;
}

std::string AtLineText(const std::filesystem::path& file, uint64_t offset) {
    return FileNameText(file) + ", line " + std::to_string(LineNumberAt(file, offset)) + ": ";
}

// Whether the line that runs to the end of the file does so because a quote
// opened in it is never closed: it swallowed the line ends after it.
bool SwallowsTheRest(std::string_view line) {
    return line.find_first_of("\r\n") != std::string_view::npos && std::count(line.begin(), line.end(), '"') % 2 == 1;
}

// A text value: surrounding quotes dropped, doubled quotes made single, cut.
std::string TextValue(std::string_view raw, size_t maxLength) {
    std::string out;
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        raw = raw.substr(1, raw.size() - 2);
        out.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            out.push_back(raw[i]);
            if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
        }
    } else {
        out.assign(raw);
    }
    if (out.size() > maxLength) out.resize(maxLength);
    return out;
}

// The letter of a one-character text value, without building the text: the
// first character after an opening quote (a doubled quote gives one quote).
char LetterValue(std::string_view raw) {
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    return raw.empty() ? 0 : raw[0];
}

// Splits the line starting at text[start] at commas outside quotes: the first
// FieldCount values go to `values`, `count` counts them all. With
// StopAtLineEnd the line ends at a CR or LF outside quotes; returns where it
// ends (text.size() when it runs to the end).
template <bool StopAtLineEnd>
size_t SplitLine(std::string_view text, size_t start, std::string_view (&values)[FieldCount], size_t& count) {
    const char* d = text.data();
    const size_t n = text.size();
    size_t fieldStart = start;
    count = 0;
    bool quoted = false;
    // What a quote, comma, CR or LF at `pos` does; true where the line ends.
    auto meet = [&](size_t pos) {
        const char c = d[pos];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == ',') {
                if (count < FieldCount) values[count] = text.substr(fieldStart, pos - fieldStart);
                ++count;
                fieldStart = pos + 1;
            } else if (StopAtLineEnd && (c == '\r' || c == '\n')) {
                return true;
            }
        }
        return false;
    };
    size_t i = start;
    bool ended = false;
#if defined(__SSE2__)
    // Sixteen bytes at a time, meeting only the four characters that matter:
    // a line is mostly digits and letters between them.
    const __m128i comma = _mm_set1_epi8(','), quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    while (!ended && i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, quote)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))));
        for (; mask != 0; mask &= mask - 1) {
            const size_t at = i + static_cast<size_t>(std::countr_zero(mask));
            if (meet(at)) {
                i = at;
                ended = true;
                break;
            }
        }
        if (!ended) i += 16;
    }
#endif
    if (!ended) {
        for (; i < n; ++i) {
            if (d[i] > ',') continue;  // every special character sorts before the digits and letters
            if (meet(i)) break;
        }
    }
    if (count < FieldCount) values[count] = text.substr(fieldStart, i - fieldStart);
    ++count;
    return i;
}

TTrackPoint PointOf(const std::string_view (&values)[FieldCount]) {
    TTrackPoint p;
    p.SetAllNull();
    if (!values[0].empty())
        if (auto t = ParseLogDateTime(values[0])) {
            p.GPS_DATETIME = *t;
            p.SetNull(TField::GPS_DATETIME, false);
        }
    auto number = [&](TField f, std::string_view raw, double& into) {
        if (raw.empty()) return;
        if (auto v = TryStrToFloat(raw)) {
            into = *v;
            p.SetNull(f, false);
        }
    };
    auto whole = [&](TField f, std::string_view raw, int32_t& into) {
        if (raw.empty()) return;
        if (auto v = TryStrToInt(raw)) {
            into = *v;
            p.SetNull(f, false);
        }
    };
    number(TField::LONGITUDE, values[1], p.LONGITUDE);
    p.EW = LetterValue(values[2]);
    p.SetNull(TField::EW, false);
    number(TField::LATITUDE, values[3], p.LATITUDE);
    p.NS = LetterValue(values[4]);
    p.SetNull(TField::NS, false);
    whole(TField::ALTITUDE, values[5], p.ALTITUDE);
    number(TField::SPEED, values[6], p.SPEED);
    whole(TField::MODE, values[7], p.MODE);
    whole(TField::JOURNEY_INDEX, values[8], p.JOURNEY_INDEX);
    if (!values[9].empty()) p.PATH() = TextValue(values[9], TTrackPoint::PathLength);
    if (!values[10].empty()) p.FILENAME() = TextValue(values[10], TTrackPoint::PathLength);
    if (!values[11].empty()) p.RESERVED() = TextValue(values[11], TTrackPoint::PathLength);
    p.SetNull(TField::PATH, false);
    p.SetNull(TField::FILENAME, false);
    p.SetNull(TField::RESERVED, false);
    return p;
}

// Faults in the pages of [begin, end) ready for writing, on the thread that
// calls it (the helper, while the parser fills the pages before them). Only
// a hint: where the kernel cannot, the writer faults them in itself. Small
// pages, no huge-page advice: their faults are off the parser's path now,
// and on a virtual machine that hands freed memory back to its host a
// fresh huge page can cost ten times as much.
void PrefaultForWriting(const char* begin, const char* end) {
#if defined(MADV_POPULATE_WRITE)
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
    const auto to = reinterpret_cast<uintptr_t>(end);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)end;
#endif
}

// Blocks of the reader: large enough that the per-block work vanishes, small
// enough that a block and the points of its second half stay a few
// megabytes beside a million points.
constexpr size_t BlockSize = size_t{2} << 20;
constexpr size_t MinBlockSize = size_t{64} << 10;

}  // namespace

TNavFile::~TNavFile() {
    // Unwinding, the content may be half made: the file stays as it is.
    if (std::uncaught_exceptions() > uncaughtAtOpen_) Reset();
    else CloseIgnoringErrors();
}

std::string TNavFile::KeptChangedText(const std::filesystem::path& file) {
    return "The log " + FileNameText(file) +
           " was changed by another program since it was read; it is kept as it is on disk, not rewritten sorted.";
}

std::string TNavFile::OutOfMemoryText(const std::filesystem::path& file, std::optional<size_t> points) {
    std::string text = "not enough memory to load " + FileNameText(file);
    if (points) text += " (" + std::to_string(*points) + (*points == 1 ? " point)" : " points)");
    return text;
}

std::optional<size_t> TNavFile::CountPoints(const std::filesystem::path& file) noexcept {
    // One point a line that is not empty, where a line ends at a CR or LF
    // outside a quoted stretch: the lines as the reading splits them.
    try {
        TBlockReader reader(file, FileNameText(file));
        char block[size_t{64} << 10];
        size_t points = 0;
        bool quoted = false, inLine = false;
        while (const size_t got = reader.Read(block, sizeof block)) {
            for (size_t i = 0; i < got; ++i) {
                const char c = block[i];
                if (c == '"') {
                    quoted = !quoted;
                } else if (!quoted && (c == '\r' || c == '\n')) {
                    points += inLine;
                    inLine = false;
                    continue;
                }
                inLine = true;
            }
        }
        return points + inLine;
    } catch (...) {
        return std::nullopt;
    }
}

void TNavFile::Reset() {
    identity_ = {};
    std::vector<uint64_t>().swap(lines_);
    std::vector<TTrackPoint>().swap(points_);
    std::vector<uint32_t>().swap(order_);
    std::vector<TTrackPoint>().swap(secondPoints_);
    std::vector<uint64_t>().swap(secondLines_);
    pointsPerByte_ = 0;
    prefaultedData_ = nullptr;
    prefaulted_ = 0;
    count_ = 0;
    timeOrder_ = {};
    existed_ = false;
    asWritten_ = true;
    rewriteNeeded_ = true;
    active_ = false;
    changed_ = false;
}

TTrackPoint TNavFile::ParseLine(std::string_view line) {
    std::string_view values[FieldCount];
    size_t count = 0;
    SplitLine<false>(line, 0, values, count);
    if (count > MaxValues) throw ETrelvixError(TErrorKind::Format, TooManyValuesText(line));
    return PointOf(values);
}

size_t TNavFile::LineLength(std::string_view text) {
    std::string_view values[FieldCount];
    size_t count = 0;
    return SplitLine<true>(text, 0, values, count);
}

namespace {

// Parses the whole lines of `text` (which starts at file offset `base`) into
// `points` (and their starts into `lines` when `keepLines`); returns how many
// bytes they took. Unless `atEnd`, a line that may go on past the end of
// `text` is left for the next call.
// `asWritten` turns false at a line that does not end in CR LF or is empty.
// `openQuote` gets the offset of a last line that an unclosed quote made run
// to the end.
size_t ParseLines(std::string_view text, uint64_t base, bool atEnd, bool keepLines,
                  std::vector<TTrackPoint>& points, std::vector<uint64_t>& lines, bool& asWritten,
                  uint64_t& openQuote, TTimeOrder& order) {
    const size_t n = text.size();
    size_t pos = 0;
    while (pos < n) {
        const size_t start = pos;
        std::string_view values[FieldCount];
        size_t count = 0;
        const size_t end = SplitLine<true>(text, start, values, count);
        if (!atEnd && (end == n || (end + 1 == n && text[end] == '\r'))) {
            // The line (or its CR LF) may go on in the next block; a line
            // already too long fails now as it would then.
            if (end - start > TNavFile::MaxLineLength)
                throw ELineFormat{base + start, TooLongText(text.substr(start, end - start))};
            return start;
        }
        if (end == n && SwallowsTheRest(text.substr(start, end - start))) openQuote = base + start;
        pos = end;
        if (pos < n && text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') {
            pos += 2;  // the line end: CR LF, CR or LF
        } else {
            asWritten = false;
            if (pos < n) ++pos;
        }
        if (end == start) {  // empty line
            asWritten = false;
            continue;
        }
        const std::string_view line = text.substr(start, end - start);
        if (line.size() > TNavFile::MaxLineLength) throw ELineFormat{base + start, TooLongText(line)};
        if (count > TNavFile::MaxValues) throw ELineFormat{base + start, TooManyValuesText(line)};
        points.push_back(PointOf(values));
        order.Add(TimeSortKey(points.back()));
        if (keepLines) lines.push_back(base + start);
    }
    return n;
}

// Below this a segment is parsed by one thread: a second one would not pay.
constexpr size_t SplitAbove = size_t{512} << 10;

}  // namespace

size_t TNavFile::ParseSegment(std::string_view text, uint64_t base, bool atEnd, TSecondCore* second,
                              const std::function<void()>& meanwhile) {
    const bool keep = !readOnly_;
    // Two halves at the first LF past the middle, the second on the helper.
    // The split is a guess (the LF could lie in a quoted stretch); it holds
    // when the first half ends exactly there, else the second half's work is
    // dropped and the first goes on alone. Either way the result is the one
    // a single pass gives.
    const char* lf = nullptr;
    if (text.size() >= SplitAbove && second && second->Started())
        lf = static_cast<const char*>(std::memchr(text.data() + text.size() / 2, '\n', text.size() - text.size() / 2));
    const size_t split = lf ? static_cast<size_t>(lf - text.data()) + 1 : text.size();
    if (split >= text.size()) {
        meanwhile();
        return ParseLines(text, base, atEnd, keep, points_, lines_, asWritten_, openQuoteAt_, timeOrder_);
    }

    secondPoints_.clear();
    secondLines_.clear();
    size_t secondUsed = 0;
    bool secondAsWritten = true;
    uint64_t secondOpenQuote = NoOffset;
    TTimeOrder secondOrder;
    std::exception_ptr secondError;
    const TPagesAhead ahead = PagesAhead(text.size());
    second->Post([&, ahead] {
        try {
            secondUsed = ParseLines(text.substr(split), base + split, atEnd, keep, secondPoints_, secondLines_,
                                    secondAsWritten, secondOpenQuote, secondOrder);
        } catch (...) {
            secondError = std::current_exception();
        }
        PrefaultForWriting(ahead.From, ahead.To);
    });
    size_t firstUsed = 0;
    try {
        firstUsed = ParseLines(text.substr(0, split), base, false, keep, points_, lines_, asWritten_, openQuoteAt_,
                               timeOrder_);
        meanwhile();
    } catch (...) {
        second->Wait();
        throw;
    }
    second->Wait();
    if (firstUsed != split)
        return firstUsed + ParseLines(text.substr(firstUsed), base + firstUsed, atEnd, keep, points_, lines_,
                                      asWritten_, openQuoteAt_, timeOrder_);
    if (secondError) std::rethrow_exception(secondError);
    asWritten_ = asWritten_ && secondAsWritten;
    if (secondOpenQuote != NoOffset) openQuoteAt_ = secondOpenQuote;
    timeOrder_.Append(secondOrder);
    points_.insert(points_.end(), std::make_move_iterator(secondPoints_.begin()),
                   std::make_move_iterator(secondPoints_.end()));
    lines_.insert(lines_.end(), secondLines_.begin(), secondLines_.end());
    return split + secondUsed;
}

TNavFile::TPagesAhead TNavFile::PagesAhead(size_t segmentBytes) {
    // The points of this segment and the next, as the sample counts them.
    auto* const data = reinterpret_cast<char*>(points_.data());
    if (data != prefaultedData_) {  // a new array: what is past its points is untouched
        prefaultedData_ = data;
        prefaulted_ = points_.size() * sizeof(TTrackPoint);
    }
    const auto coming = static_cast<size_t>(2.0 * pointsPerByte_ * static_cast<double>(segmentBytes)) + 1;
    const size_t to = std::min(points_.capacity(), points_.size() + coming) * sizeof(TTrackPoint);
    const size_t from = std::min(prefaulted_, to);
    prefaulted_ = std::max(prefaulted_, to);
    return {data + from, data + to};
}

void TNavFile::ReserveFor(size_t fileSize, size_t sampleBytes, size_t sampleLines) {
    // From the lines of a sample, with a margin: pages reserved but never
    // written cost no memory.
    if (sampleBytes == 0 || sampleLines == 0) return;
    pointsPerByte_ = static_cast<double>(sampleLines) / static_cast<double>(sampleBytes);
    const auto estimate = static_cast<size_t>(pointsPerByte_ * static_cast<double>(fileSize) * 1.1) + 16;
    points_.reserve(estimate);
    if (!readOnly_) lines_.reserve(estimate);
}

void TNavFile::ReadInBlocks() {
    TBlockReader reader(file_, "Can't read CSV file " + FileNameText(file_));
    existed_ = reader.Exists();
    if (!existed_) return;
    ReadBlocks(reader);
    // The second half's room is not needed past the reading.
    std::vector<TTrackPoint>().swap(secondPoints_);
    std::vector<uint64_t>().swap(secondLines_);
}

void TNavFile::ReadBlocks(TBlockReader& reader) {
    identity_ = reader.Identity();
    // A small log gets a small block: setting up 4 MiB costs more than
    // reading its few lines.
    const size_t blockSize = std::clamp(reader.SizeHint() + 1, MinBlockSize, BlockSize);
    // Two buffers: the next block is read into one while the other is
    // parsed. Each has room before its block for the unfinished line
    // carried over from the last one.
    constexpr size_t Room = MaxLineLength + 2;
    std::unique_ptr<char[]> buffers[2] = {std::make_unique_for_overwrite<char[]>(Room + blockSize),
                                          std::make_unique_for_overwrite<char[]>(Room + blockSize)};
    // One helper for the whole reading, for a log worth splitting.
    std::optional<TSecondCore> second;
    if (reader.SizeHint() >= SplitAbove && std::thread::hardware_concurrency() > 1) second.emplace();
    size_t got = reader.Read(buffers[0].get() + Room, blockSize);
    std::string_view text(buffers[0].get() + Room, got);
    if (got > 0) {
        const auto lf = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        const auto cr = static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
        ReserveFor(std::max(reader.SizeHint(), text.size()), text.size(), std::max(lf, cr) + 1);
    }
    uint64_t base = 0;
    for (size_t next = 1;; next ^= 1) {
        const bool atEnd = got == 0;
        size_t nextGot = 0;
        const size_t used = ParseSegment(text, base, atEnd, second ? &*second : nullptr, [&] {
            if (!atEnd) nextGot = reader.Read(buffers[next].get() + Room, blockSize);
        });
        if (atEnd) break;
        const size_t carried = text.size() - used;
        char* const start = buffers[next].get() + Room - carried;
        std::memcpy(start, text.data() + used, carried);
        text = std::string_view(start, carried + nextGot);
        got = nextGot;
        base += used;
    }
}

void TNavFile::Open(const std::filesystem::path& file) {
    Reset();
    warnings_.clear();
    openQuoteAt_ = NoOffset;
    file_ = file;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        throw ETrelvixError(TErrorKind::FileRead, "Can't read CSV file " + FileNameText(file), "it is a folder");
    // A pipe would hold the reading (or the rewrite's second read) forever,
    // and a device reads as an empty log that the rewrite would replace.
    if (const auto reason = NotRegularFileReason(file))
        throw ETrelvixError(TErrorKind::FileRead, "Can't read CSV file " + FileNameText(file), *reason);
    uncaughtAtOpen_ = std::uncaught_exceptions();
    try {
        ReadInBlocks();
    } catch (const std::bad_alloc&) {
        Reset();  // what was read goes, leaving room to count the points the file holds
        throw ETrelvixError(TErrorKind::FileRead, OutOfMemoryText(file, CountPoints(file)));
    } catch (const ELineFormat& e) {
        Reset();
        throw ETrelvixError(TErrorKind::Format, AtLineText(file, e.Offset) + e.Text);
    } catch (...) {
        Reset();
        throw;
    }
    if (openQuoteAt_ != NoOffset)
        warnings_.push_back(AtLineText(file, openQuoteAt_) +
                            "a quote is not closed: the rest of the file was read as one line");
    count_ = points_.size();
    active_ = true;
}

namespace {

using TKeyed = std::pair<double, uint32_t>;

// The file indices in the stable order of their keys. Above `splitAbove`
// each half is sorted on a core of its own and the halves merged, the first
// half's on ties: the order of one stable sort of the whole.
void StableOrder(std::vector<TKeyed>& keyed, std::vector<uint32_t>& order, size_t splitAbove) {
    const auto less = [](const TKeyed& a, const TKeyed& b) { return a.first < b.first; };
    const auto middle = keyed.begin() + static_cast<std::ptrdiff_t>(keyed.size() / 2);
    order.resize(keyed.size());
    std::optional<std::thread> second;
    if (keyed.size() > splitAbove && std::thread::hardware_concurrency() > 1)
        second = StartSecondThread([&] { std::stable_sort(middle, keyed.end(), less); });
    if (!second) {
        std::stable_sort(keyed.begin(), keyed.end(), less);
        for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
        return;
    }
    std::stable_sort(keyed.begin(), middle, less);  // stable_sort does not throw: short of memory it sorts in place
    second->join();
    auto a = keyed.begin(), b = middle;
    for (uint32_t& next : order) next = (b == keyed.end() || (a != middle && !less(*b, *a)) ? *a++ : *b++).second;
}

}  // namespace

void TNavFile::SortByDateTime(size_t splitAbove) {
    if (!active_) return;
    changed_ = true;
    if (points_.size() != count_) return;  // the records went to the table, which keeps its own order
    auto key = [this](size_t i) { return TimeSortKey(points_[FileIndex(i)]); };
    // The reading found whether the file order is in time order; an order
    // of our own is the sort's.
    const bool sorted = !order_.empty() || timeOrder_.InOrder;
    if (sorted) {  // the usual case: a logger writes in time order
        if (existed_ && asWritten_ && order_.empty()) {
            // A rewrite would write the file as it is: its lines are not needed.
            rewriteNeeded_ = false;
            std::vector<uint64_t>().swap(lines_);
        }
        return;
    }
    std::vector<TKeyed> keyed(count_);
    for (size_t i = 0; i < count_; ++i) keyed[i] = {key(i), static_cast<uint32_t>(FileIndex(i))};
    StableOrder(keyed, order_, splitAbove);
}

std::string TNavFile::Line(size_t i) const {
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(lines_[FileIndex(i)]));
    std::string text(MaxLineLength + 2, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    text.resize(LineLength(text));
    return text;
}

std::vector<TTrackPoint> TNavFile::TakeRecords() {
    std::vector<TTrackPoint> out;
    out.swap(points_);
    return out;
}

bool TNavFile::Rewrite() {
    const std::string errorText = "Unable to write to csv file " + FileNameText(file_);
    TFileBytes content;
    if (existed_) {
        // The lines are read again from the file; one that has changed since
        // is someone else's now, and not replaced by what was read before.
        if (IdentityOf(file_) != identity_) return false;
        ReadWholeFile(file_, content, errorText);
        if (content.size != identity_.Size) return false;
    }
    const std::string_view text = content.View();
    TAtomicFileWriter writer(file_, errorText);
    for (size_t i = 0; i < count_; ++i) {
        const std::string_view rest = text.substr(lines_[FileIndex(i)]);
        writer.Write(rest.substr(0, LineLength(rest)));
        writer.Write("\r\n");
    }
    // Last look before the rename: a line appended while we wrote stays.
    if (existed_ && IdentityOf(file_) != identity_) return false;
    writer.Commit();
    return true;
}

void TNavFile::Close() {
    keptChangedFile_ = false;
    if (active_ && changed_ && !readOnly_ && rewriteNeeded_) keptChangedFile_ = !Rewrite();
    Reset();
}

void TNavFile::CloseIgnoringErrors() noexcept {
    try {
        Close();
    } catch (...) {
        Reset();
    }
}

}  // namespace trelvix
