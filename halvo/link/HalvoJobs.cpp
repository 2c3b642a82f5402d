#include "halvo/link/HalvoJobs.h"

#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"
#include "core/device/TPortList.h"
#include "halvo/link/TFdTransport.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkMemoryParser.h"
#include "halvo/log/MtkTrackPoints.h"

#include <cmath>
#include <memory>

namespace trelvix::halvo {
namespace {

// A logger answers its firmware query at once; a port with nothing on it
// should not hold the search up for long.
constexpr TTransport::TMilliseconds ProbeWait{800};
// When the logger does not tell its flash size, the common 16 Mbit part.
constexpr size_t DefaultFlashSize = 2 * 1024 * 1024;
// Far beyond the flash of any MTK logger (they have 2 to 8 MiB): a larger
// size is a damaged answer, and the memory is reserved from it.
constexpr size_t MaxFlashSize = 64 * 1024 * 1024;

struct TConnection {
    std::unique_ptr<TTransport> Line;
    std::unique_ptr<TMtkClient> Client;
};

TJobOutcome Failure(int result, std::string message) {
    TJobOutcome o;
    o.Result = result;
    o.Message = std::move(message);
    return o;
}

int ResultOf(TLinkFailure kind) {
    switch (kind) {
    case TLinkFailure::NoAnswer: return HalvoNoLogger;
    case TLinkFailure::Timeout: return HalvoTimeout;
    case TLinkFailure::Lost: return HalvoLost;
    case TLinkFailure::BadData: return HalvoBadData;
    }
    return HalvoBadData;
}

// Most MTK loggers speak at 115200 baud; some MTK loggers
// at 38400. A USB CDC line (ttyACM) ignores the rate, so one try does.
bool TryConnect(const std::string& device, const TLinkTimeouts& timeouts, TConnection& out, std::string& why) {
    const bool rateMatters = device.find("ttyACM") == std::string::npos;
    for (int baud : {115200, 38400}) {
        try {
            auto line = std::make_unique<TSerialTransport>(device, baud);
            auto client = std::make_unique<TMtkClient>(*line, timeouts);
            if (client->Identify(std::max(ProbeWait, timeouts.Answer))) {
                out.Line = std::move(line);
                out.Client = std::move(client);
                return true;
            }
            why = "No logger answers on " + device;
        } catch (const ETransportError& e) {
            why = e.what();
            return false;
        }
        if (!rateMatters) break;
    }
    return false;
}

// Finds the logger the request names; fills outcome on failure.
bool Connect(const TLinkRequest& r, TConnection& c, TJobOutcome& outcome) {
    std::vector<std::string> candidates;
    if (!r.Device.empty()) {
        candidates.push_back(r.Device);
    } else {
        const std::vector<TSerialPort> ports = MachineSerialPorts(r.NamedDevices);
        if (r.Port > 0) {
            const std::string device = PortDevice(ports, r.Port);
            if (device.empty()) {
                outcome = Failure(HalvoNoLogger, "There is no serial port " + std::to_string(r.Port));
                return false;
            }
            candidates.push_back(device);
        } else {
            for (const TSerialPort& p : ports) candidates.push_back(p.Device);
        }
    }
    if (candidates.empty()) {
        outcome = Failure(HalvoNoLogger, "No logger found: the machine has no serial port");
        return false;
    }
    std::string why;
    for (const std::string& device : candidates) {
        if (TryConnect(device, r.Timeouts, c, why)) {
            outcome.Device = device;
            return true;
        }
    }
    outcome.Result = HalvoNoLogger;
    outcome.Message = candidates.size() == 1 ? why : "No logger found on any serial port";
    return false;
}

size_t ParseHex(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 16); }

bool Erased(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        if (b != 0xFF) return false;
    return true;
}

// The memory as far as it holds data: up to the next-write address, or the
// whole flash when the ring has wrapped (the sector after the one being
// written then holds data too).
std::vector<uint8_t> FetchMemory(TMtkClient& client, const TLinkRequest& r, size_t& usage) {
    const size_t next = ParseHex(client.Query(8));
    const auto sizeText = client.TryQuery(9);
    size_t flash = sizeText ? ParseHex(*sizeText) : DefaultFlashSize;
    if (flash < SectorSize) flash = DefaultFlashSize;
    if (flash > MaxFlashSize)
        throw ELinkError(TLinkFailure::BadData,
                         "The logger reports a memory of " + std::to_string(flash) + " bytes, more than a logger has");
    const size_t end = std::min(next, flash);
    size_t total = end;
    bool wrapped = false;
    const size_t followingSector = (end / SectorSize + 1) * SectorSize;
    if (end > 0 && followingSector + SectorHeaderSize <= flash) {
        std::vector<uint8_t> header;
        client.ReadMemory(followingSector, SectorHeaderSize, header);
        wrapped = !Erased(header);
    }
    if (wrapped) total = flash;
    std::vector<uint8_t> image;
    image.reserve(total);
    client.ReadMemory(0, total, image, r.Progress);
    usage = wrapped || end >= flash ? 100 : static_cast<size_t>(std::llround(100.0 * end / flash));
    return image;
}

// A download that failed half-way must not leave the logger switched off:
// the user would lose the next trip. Best effort; the failure is reported anyway.
void RestoreLogging(TMtkClient& client, bool wasLogging) {
    if (!wasLogging) return;
    try {
        client.SetLogging(true);
    } catch (const std::exception&) {
    }
}

}  // namespace

TJobOutcome DownloadLog(const TLinkRequest& request, int unit, double hoursOffset,
                        const std::filesystem::path& folder) {
    TJobOutcome outcome;
    std::error_code ec;
    if (unit < 0 || unit > 2)
        return Failure(HalvoBadArgument, "The measurement unit " + std::to_string(unit) + " is unknown");
    if (!std::isfinite(hoursOffset) || std::fabs(hoursOffset) > 24)
        return Failure(HalvoBadArgument, "The time offset is out of range");
    if (!std::filesystem::is_directory(folder, ec))
        return Failure(HalvoBadArgument, "The folder " + folder.string() + " does not exist");
    TConnection c;
    if (!Connect(request, c, outcome)) return outcome;
    return DownloadWith(*c.Client, outcome.Device, request, unit, hoursOffset, folder);
}

TJobOutcome DownloadWith(TMtkClient& client, const std::string& device, const TLinkRequest& request, int unit,
                         double hoursOffset, const std::filesystem::path& folder) {
    TJobOutcome outcome;
    outcome.Device = device;
    std::vector<uint8_t> image;
    size_t usage = 0;
    bool wasLogging = false;
    try {
        const auto status = client.TryQuery(7);
        wasLogging = status && (ParseHex(*status) & 0x02);
        // The logger keeps writing while logging: stop it so the memory
        // holds still during the transfer.
        if (wasLogging) client.SetLogging(false);
        image = FetchMemory(client, request, usage);
        if (wasLogging) client.SetLogging(true);
    } catch (const ELinkError& e) {
        RestoreLogging(client, wasLogging);
        return Failure(ResultOf(e.Kind()), std::string(e.what()) + " (" + outcome.Device + ")");
    } catch (const ETransportError& e) {
        return Failure(HalvoLost, std::string(e.what()));
    }

    const TMtkParseResult parsed = ParseMtkMemory(image.data(), image.size());
    const std::vector<TTrackPoint> points = MtkTrackPoints(parsed.Records, {unit, hoursOffset});
    const std::filesystem::path target = folder / LogFileName;
    try {
        WriteFileAtomically(target, NavText(points), "Cannot write the log file " + target.string());
    } catch (const ETrelvixError& e) {
        return Failure(HalvoFileError, e.FullMessage());
    }
    outcome.Result = static_cast<int>(usage);
    outcome.Points = points.size();
    outcome.BadChecksums = parsed.BadChecksums;
    return outcome;
}

TJobOutcome PurgeLog(const TLinkRequest& request) {
    TJobOutcome outcome;
    TConnection c;
    if (!Connect(request, c, outcome)) return outcome;
    try {
        c.Client->Erase();
    } catch (const ELinkError& e) {
        return Failure(ResultOf(e.Kind()), std::string(e.what()) + " (" + outcome.Device + ")");
    } catch (const ETransportError& e) {
        return Failure(HalvoLost, std::string(e.what()));
    }
    return outcome;
}

}  // namespace trelvix::halvo
