#include "core/import/GpxOnTwoCores.h"

#include "core/import/TTrackFileStream.h"
#include "core/import/TXmlTrackReader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <string>
#include <thread>

namespace trelvix {

namespace {

constexpr std::string_view PointTag = "<trkpt";
// What the second half's parser is given before its first point.
constexpr std::string_view Opening = "<gpx><trk><trkseg>";
// How far past the middle a track point is looked for.
constexpr uint64_t SearchLimit = 4 << 20;

// The half from the first track point after the middle to the end, read on
// a thread of its own.
struct TSecondHalf {
    explicit TSecondHalf(const TImportOptions& options) : Builder(options) {}
    TTrackBuilder Builder;
    std::promise<uint64_t> Split;  // where it starts; 0 when it found no place
    std::atomic<bool> Stop{false};
    bool Good = false;
    std::exception_ptr Failure;

    void Read(const std::filesystem::path& file, uint64_t middle) {
        bool told = false;
        try {
            TTrackFileStream stream(file);
            stream.SkipTo(middle);  // the first half is the other thread's to read
            std::string text;  // the end of the last block and this one, to find a tag across them
            uint64_t textStart = middle;
            size_t found = std::string::npos;
            while (found == std::string::npos) {
                const std::string_view block = stream.NextBlock();
                if (block.empty() || stream.BytesRead() > middle + SearchLimit || Stop) break;
                const size_t keep = std::min<size_t>(text.size(), PointTag.size() - 1);
                textStart = stream.BytesRead() - block.size() - keep;
                text = text.substr(text.size() - keep).append(block);
                found = text.find(PointTag);
            }
            const uint64_t split = found == std::string::npos ? 0 : textStart + found;
            Split.set_value(split);
            told = true;
            if (!split) return;
            TXmlPass pass(file, Builder);
            bool going = pass.Feed(Opening, false);
            Builder.MarkSeam();
            going = going && pass.Feed(std::string_view(text).substr(found), false);
            while (going && !Stop) {
                const std::string_view block = stream.NextBlock();
                going = pass.Feed(block, block.empty());
                Builder.ReserveFor(stream.Size() - split, stream.BytesRead() - split);
                if (block.empty()) break;
            }
            Good = going && !Stop;
        } catch (...) {
            Failure = std::current_exception();
            if (!told) Split.set_value(0);
        }
    }
};

// The second half's thread, told to stop and joined however the first half ends.
class TSecondThread {
public:
    TSecondThread(TSecondHalf& half, const std::filesystem::path& file, uint64_t middle)
        : half_(half), thread_([&half, file, middle] { half.Read(file, middle); }) {}
    ~TSecondThread() { Join(true); }
    TSecondThread(const TSecondThread&) = delete;
    TSecondThread& operator=(const TSecondThread&) = delete;

    // Waits for the second half; `stop` asks it to give up first (the
    // first half failed, so its work would be thrown away).
    void Join(bool stop) {
        if (stop) half_.Stop = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    TSecondHalf& half_;
    std::thread thread_;
};

bool LooksLikeGpx(const std::filesystem::path& file) {
    TTrackFileStream stream(file);
    const std::string_view head = stream.NextBlock();
    return head.substr(0, 4096).find("<gpx") != std::string_view::npos;
}

}  // namespace

bool ReadGpxOnTwoCores(const std::filesystem::path& file, TTrackBuilder& builder, uint64_t from) {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(file, ec);
    if (ec || size < from || std::thread::hardware_concurrency() < 2 || !LooksLikeGpx(file)) return false;
    const uint64_t middle = size / 2;
    TTrackBuilder first(builder.Options());
    TSecondHalf second(builder.Options());
    std::future<uint64_t> splitFound = second.Split.get_future();
    TSecondThread thread(second, file, middle);

    TTrackFileStream stream(file);
    TXmlPass pass(file, first);
    uint64_t split = 0;
    for (bool last = false, going = true; going && !last;) {
        const std::string_view block = stream.NextBlock();
        last = block.empty();
        if (!split && stream.BytesRead() > middle) {
            split = splitFound.get();
            if (!split) return false;
            pass.StopAt(split);
        }
        going = pass.Feed(block, last);
        first.ReserveFor(size, stream.BytesRead());
    }
    if (!pass.Stopped() || !pass.SplitFound()) return false;
    thread.Join(false);
    if (second.Failure || !second.Good) return false;  // one pass finds and says what went wrong
    first.Append(std::move(second.Builder), pass.LinesBeforeStop());
    builder = std::move(first);
    return true;
}

}  // namespace trelvix
