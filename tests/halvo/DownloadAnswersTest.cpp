// The download's work on a logger's answers given in advance (no device, no
// emulator): what it makes of a logger that answers with sizes no logger has.
#include "core/track/WorkingLog.h"
#include "halvo/link/HalvoJobs.h"
#include "halvo/link/Nmea.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/TMtkDumpWriter.h"
#include "tests/halvo/HalvoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace trelvix::halvo {
namespace {

// Hands over the answers in order, whatever was asked; hangs up after the last.
class TAnswersLine final : public TTransport {
public:
    explicit TAnswersLine(std::string answers) : answers_(std::move(answers)) {}
    size_t Read(uint8_t* buffer, size_t size, TMilliseconds) override {
        if (at_ == answers_.size()) throw ETransportError("answers line: hung up");
        const size_t n = std::min(size, answers_.size() - at_);
        std::copy_n(answers_.data() + at_, n, buffer);
        at_ += n;
        return n;
    }
    void Write(const void*, size_t) override {}
    using TTransport::Write;
    void DiscardInput() override {}
    std::string Name() const override { return "answers line"; }

private:
    std::string answers_;
    size_t at_ = 0;
};

std::string Block(size_t address, const std::vector<uint8_t>& bytes) {
    std::string s;
    for (size_t at = 0; at < bytes.size(); at += 0x100)
        s += NmeaSentence("PMTK182,8," + Hex8(address + at) + "," +
                          HexText(bytes.data() + at, std::min<size_t>(0x100, bytes.size() - at)));
    return s + NmeaSentence("PMTK001,182,7,3");
}

// A logger with log status `status`, next-write address `next` and memory
// size `flash`; then the erased header of the following sector when the
// download asks for it, and the memory up to `next`.
std::string Answers(const std::string& next, const std::string& flash, bool header,
                    const std::vector<uint8_t>& image, const std::string& status = "00000000") {
    std::string s = NmeaSentence("PMTK182,3,7," + status) + NmeaSentence("PMTK001,182,2,3");
    s += NmeaSentence("PMTK182,3,8," + next) + NmeaSentence("PMTK001,182,2,3");
    s += NmeaSentence("PMTK182,3,9," + flash) + NmeaSentence("PMTK001,182,2,3");
    if (header) s += Block(SectorSize, std::vector<uint8_t>(SectorHeaderSize, 0xFF));
    return s + Block(0, image);
}

// Three records in the first 0x300 bytes.
std::vector<uint8_t> ThreeRecords() {
    TMtkDumpWriter writer(FieldUtc | FieldLatitude | FieldLongitude, 1);
    for (int i = 0; i < 3; ++i) {
        TMtkRecord r;
        r.Utc = 1714546800 + i;
        r.Latitude = 47.25;
        r.Longitude = 8.5;
        writer.AddRecord(r);
    }
    return std::vector<uint8_t>(writer.Image().begin(), writer.Image().begin() + 0x300);
}

TEST(DownloadAnswersTest, AMemorySizeNoLoggerHasIsDamagedDataNotAReservation) {
    const std::vector<uint8_t> image = ThreeRecords();
    struct TCase {
        const char* Next;
        const char* Flash;
        bool Header;  // the download looks at the following sector
        bool Done;
    };
    // The last: 4 GiB announced twice, which once reserved 4 GiB and read on.
    for (const TCase c : {TCase{"00000300", "00010000", false, true}, TCase{"00000300", "04000000", true, true},
                          TCase{"00000300", "04000001", true, false}, TCase{"FFFFFFFF", "FFFFFFFF", false, false}}) {
        SCOPED_TRACE(std::string(c.Next) + " " + c.Flash);
        test::TScratchDir dir;
        TAnswersLine line(Answers(c.Next, c.Flash, c.Header, image));
        TMtkClient client(line);
        const TJobOutcome outcome = DownloadWith(client, "answers line", {}, TMeasureUnit::Metric, TTimeZone(), dir.Path());
        EXPECT_EQ(c.Done, std::filesystem::exists(WorkingLogPath(dir.Path())));
        if (c.Done) {
            EXPECT_GE(outcome.Result, 0) << outcome.Message;
            EXPECT_EQ(3u, outcome.Points);
        } else {
            EXPECT_EQ(HalvoBadData, outcome.Result);
            EXPECT_NE(std::string::npos, outcome.Message.find("more than a logger has")) << outcome.Message;
        }
    }
}

// A number that is no hex number was once read as far as it went: a
// next-write address "ZZZ" became 0, and an empty log replaced the old one.
TEST(DownloadAnswersTest, AnAnswerThatIsNoHexNumberIsDamagedData) {
    const std::vector<uint8_t> image = ThreeRecords();
    struct TCase {
        const char* Status;
        const char* Next;
        const char* Flash;
        const char* Named;
    };
    for (const TCase c : {TCase{"00000000", "ZZZ", "00010000", "next-write address is not a hex number: \"ZZZ\""},
                          TCase{"00000000", "", "00010000", "next-write address"},
                          TCase{"00000000", "300 ", "00010000", "next-write address"},
                          TCase{"00000000", "000000300", "00010000", "next-write address"},
                          TCase{"0x02", "00000300", "00010000", "log status"},
                          TCase{"00000000", "00000300", "1G000", "memory size"}}) {
        SCOPED_TRACE(std::string(c.Status) + " " + c.Next + " " + c.Flash);
        test::TScratchDir dir;
        std::ofstream(WorkingLogPath(dir.Path()), std::ios::binary) << test::OldLog;
        TAnswersLine line(Answers(c.Next, c.Flash, false, image, c.Status));
        TMtkClient client(line);
        const TJobOutcome outcome = DownloadWith(client, "answers line", {}, TMeasureUnit::Metric, TTimeZone(), dir.Path());
        EXPECT_EQ(HalvoBadData, outcome.Result);
        EXPECT_NE(std::string::npos, outcome.Message.find(c.Named)) << outcome.Message;
        EXPECT_EQ(test::OldLog, test::ReadText(WorkingLogPath(dir.Path())));
    }
}

}  // namespace
}  // namespace trelvix::halvo
