// What a logger (or anything else on the serial line) sends, read as a
// download reads it: identify, the log status and addresses, the memory
// blocks (each answer cut out of the byte stream by the sentence reader),
// then the memory parsed and written as the log file.
// The line hands the input over in pieces of varying size and hangs up when
// it is used up, so no read ever waits.
#include "tests/fuzz/FuzzSupport.h"
#include "core/track/TNavFile.h"
#include "core/track/WorkingLog.h"
#include "halvo/link/HalvoJobs.h"
#include "halvo/link/Nmea.h"
#include "halvo/link/TMtkClient.h"
#include "halvo/link/TTransport.h"

#include <algorithm>

using namespace trelvix;
using namespace trelvix::halvo;

namespace {

class TFuzzLine final : public TTransport {
public:
    explicit TFuzzLine(std::string_view bytes) : bytes_(bytes) {}
    size_t Read(uint8_t* buffer, size_t size, TMilliseconds) override {
        if (bytes_.empty()) throw ETransportError("fuzz line: used up");
        // Piece sizes from a counter, so a sentence is split at many places.
        const size_t piece = std::min({size, bytes_.size(), size_t{1} + (reads_++ * 37) % 97});
        std::copy_n(bytes_.data(), piece, buffer);
        bytes_.remove_prefix(piece);
        return piece;
    }
    void Write(const void*, size_t size) override { written_ += size; }
    using TTransport::Write;
    void DiscardInput() override {}  // what a real line drops would be lost; keep reading instead
    std::string Name() const override { return "fuzz line"; }

private:
    std::string_view bytes_;
    size_t reads_ = 0;
    size_t written_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::AsText(data, size);

    // The helpers on every sentence body as the client and the emulator use them.
    std::string bytes;
    for (const std::string& field : Fields(std::string(input.substr(0, 512))))
        if (HexBytes(field, bytes))
            FUZZ_CHECK(HexText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).size() == field.size());

    TFuzzLine line(input);
    TMtkClient client(line);
    if (!client.Identify(TTransport::TMilliseconds(800))) return 0;
    const std::filesystem::path folder = fuzz::FreshTempDir();
    TLinkRequest request;
    size_t lastDone = 0;
    request.Progress = [&](size_t done, size_t total) {
        FUZZ_CHECK(done <= total && done > lastDone);
        lastDone = done;
    };
    const TJobOutcome outcome = DownloadWith(client, "fuzz line", request, MeasureUnits[size % 3], TTimeZone(), folder);
    if (outcome.Result < 0) {
        FUZZ_CHECK(!outcome.Message.empty());
        return 0;
    }
    // A finished download leaves a log the log reader takes, every point of it.
    FUZZ_CHECK(outcome.Result <= 100);
    TNavFile log;
    log.SetReadOnly(true);
    log.Open(WorkingLogPath(folder));
    FUZZ_CHECK(log.RecordCount() == outcome.Points);
    log.Discard();
    return 0;
}
