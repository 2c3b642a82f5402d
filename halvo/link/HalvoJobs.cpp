#include "halvo/link/HalvoJobs.h"
#include "core/app/FileNameText.h"

#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"
#include "core/device/TPortList.h"
#include "halvo/link/MemoryFetch.h"
#include "halvo/link/TFdTransport.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkMemoryParser.h"
#include "halvo/log/MtkTrackPoints.h"
#include "core/track/PreviousLog.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

namespace trelvix::halvo {
namespace {

constexpr const char* CancelledText = "The download was cancelled; nothing was replaced";

// A logger answers its firmware query at once; a port with nothing on it
// should not hold the search up for long.
constexpr TTransport::TMilliseconds ProbeWait{800};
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
    case TLinkFailure::Cancelled: return HalvoCancelled;
    }
    return HalvoBadData;
}

// Most MTK loggers speak at 115200 baud; some MTK loggers
// at 38400. A USB CDC line (ttyACM) ignores the rate, so one try does.
bool TryConnect(const std::string& device, const TLinkRequest& r, TConnection& out, std::string& why) {
    const bool rateMatters = device.find("ttyACM") == std::string::npos;
    for (int baud : {115200, 38400}) {
        try {
            auto line = std::make_unique<TSerialTransport>(device, baud);
            TLinkTimeouts timeouts = r.Timeouts;
            timeouts.Baud = baud;
            auto client = std::make_unique<TMtkClient>(*line, timeouts, r.Cancel);
            if (client->Identify(std::max(ProbeWait, r.Timeouts.Answer))) {
                out.Line = std::move(line);
                out.Client = std::move(client);
                return true;
            }
            // What the user can do: the cable, the switch, and on Linux the
            // serial devices' group, whose lack looks like a silent logger.
            why = "No logger answers on " + device +
                  ": check the cable and that the logger is on; on Linux you must be in the group dialout "
                  "(sudo adduser $USER dialout)";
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
        // Refused before anything is written: a log file named by mistake
        // would otherwise receive our commands.
        if (std::string why = NotASerialDevice(r.Device); !why.empty()) {
            outcome = Failure(HalvoBadArgument, why);
            return false;
        }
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
    try {
        for (const std::string& device : candidates) {
            if (r.Cancel && r.Cancel->load()) throw ELinkError(TLinkFailure::Cancelled, "");
            if (TryConnect(device, r, c, why)) {
                outcome.Device = device;
                return true;
            }
        }
    } catch (const ELinkError& e) {
        if (e.Kind() != TLinkFailure::Cancelled) throw;
        outcome = Failure(HalvoCancelled, "Cancelled before a logger answered");
        return false;
    }
    outcome.Result = HalvoNoLogger;
    outcome.Message = candidates.size() == 1 ? why : "No logger found on any serial port";
    return false;
}

// A download that failed half-way must not leave the logger switched off:
// the user would lose the next trip. Best effort; the failure is reported
// anyway. A cancel does not cut this short: it is what a cancel promises.
// Returns what the message should add when that failed.
std::string RestoreLogging(TMtkClient& client, bool wasLogging) {
    client.WatchCancel(nullptr);
    if (!wasLogging) return {};
    try {
        client.SetLogging(true);
        return {};
    } catch (const std::exception&) {
        return "; the logger did not confirm that it is logging again";
    }
}

// Checks the unit, offset and folder of a download (or an image read);
// empty when they hold, otherwise the failure.
std::optional<TJobOutcome> BadLogArguments(int unit, const std::filesystem::path& folder) {
    std::error_code ec;
    if (unit < 0 || unit > 2)
        return Failure(HalvoBadArgument, "The measurement unit " + std::to_string(unit) + " is unknown");
    if (!std::filesystem::is_directory(folder, ec))
        return Failure(HalvoBadArgument, "The folder " + FileNameText(folder) + " does not exist");
    // Refused before the logger is touched: nothing is switched off for a
    // download that could not be written.
    try {
        CheckLogTarget(folder / LogFileName);
    } catch (const ETrelvixError& e) {
        return Failure(HalvoFileError, e.FullMessage());
    }
    return std::nullopt;
}

// Why the raw memory must not go to `copy`: it is the log the download
// writes, a memory kept for the next download, or a log kept in history,
// each of which it would replace. Links are followed, so another name for
// one of them is refused too.
std::optional<std::string> MemoryCopyClash(const std::filesystem::path& copy, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::weakly_canonical(std::filesystem::absolute(copy, ec), ec);
    const std::filesystem::path home = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    if (target.empty() || home.empty()) return std::nullopt;
    const std::string name = target.filename().string();
    if (target.parent_path() == home) {
        if (name == LogFileName) return "it is the log the download writes";
        if (name.starts_with("gps_log-") && name.ends_with(".memory"))
            return "it is the memory kept beside the log for the next download";
    }
    const std::filesystem::path history = home / HistoryFolder;
    if (std::mismatch(history.begin(), history.end(), target.begin(), target.end()).first == history.end())
        return "it lies in the folder of kept logs, " + FileNameText(history);
    return std::nullopt;
}

// The memory into folder/gps_log.nav, the previous log kept; `source` names
// where the memory came from in the messages.
TJobOutcome WriteLogOf(const std::vector<uint8_t>& image, const std::string& source, int unit, const TTimeZone& zone,
                       const std::filesystem::path& folder, const std::atomic<bool>* cancel) {
    TJobOutcome outcome;
    const TMtkParseResult parsed = ParseMtkMemory(image.data(), image.size());
    if (std::string why = UnreadableMemoryReason(parsed, image.size()); !why.empty())
        return Failure(HalvoBadData, why + " (" + source + ")");
    TJourneyOffsets offsets;
    const std::string text = NavText(MtkTrackPoints(parsed.Records, {unit, zone}, &offsets));
    // The last moment a cancel keeps the previous log.
    if (cancel && cancel->load()) return Failure(HalvoCancelled, CancelledText);
    const std::filesystem::path target = folder / LogFileName;
    try {
        outcome.Kept = KeepPreviousLog(target, text, std::time(nullptr));
    } catch (const ETrelvixError& e) {
        return Failure(HalvoFileError, e.FullMessage());
    }
    try {
        WriteFileAtomically(target, text, "Cannot write the log file " + FileNameText(target));
    } catch (const ETrelvixError& e) {
        // The previous log stays in place: its copy would only be a double.
        std::error_code ec;
        if (!outcome.Kept.empty()) std::filesystem::remove(folder / outcome.Kept, ec);
        return Failure(HalvoFileError, e.FullMessage());
    }
    // Beside the log, the offset each journey was written with, so that
    // every point's UTC comes back whatever the zone is later. Without it
    // the log still opens, read in the zone of the day.
    const std::filesystem::path sidecar = ZoneSidecarName(target.string());
    try {
        WriteFileAtomically(sidecar, offsets.Text(), "Cannot write the zone file " + FileNameText(sidecar));
    } catch (const ETrelvixError&) {
        std::error_code ec;
        std::filesystem::remove(sidecar, ec);
    }
    outcome.Points = parsed.Records.size();
    outcome.BadChecksums = parsed.BadChecksums;
    return outcome;
}

}  // namespace

TJobOutcome DownloadLog(const TLinkRequest& request, int unit, const TTimeZone& zone,
                        const std::filesystem::path& folder) {
    if (auto bad = BadLogArguments(unit, folder)) return *bad;
    // The memory copy's target too, before the logger is touched.
    if (!request.MemoryCopy.empty()) {
        std::error_code ec;
        const std::filesystem::path copy = request.MemoryCopy;
        std::optional<std::string> reason = NotRegularFileReason(copy);
        if (!reason && std::filesystem::is_directory(copy, ec)) reason = "it is a folder, not a regular file";
        const std::filesystem::path parent = copy.has_parent_path() ? copy.parent_path() : ".";
        if (!reason && !std::filesystem::is_directory(parent, ec)) reason = "the folder " + FileNameText(parent) + " does not exist";
        if (!reason) reason = MemoryCopyClash(copy, folder);
        if (reason) return Failure(HalvoFileError, "Cannot write the memory image " + FileNameText(copy) + ": " + *reason);
    }
    TJobOutcome outcome;
    TConnection c;
    if (!Connect(request, c, outcome)) return outcome;
    return DownloadWith(*c.Client, outcome.Device, request, unit, zone, folder);
}

TJobOutcome DownloadWith(TMtkClient& client, const std::string& device, const TLinkRequest& request, int unit,
                         const TTimeZone& zone, const std::filesystem::path& folder) {
    TFetchedMemory memory;
    bool wasLogging = false;
    try {
        const auto status = client.TryQuery(7);
        wasLogging = status && (HexAnswer(*status, "log status") & 0x02);
        // The logger keeps writing while logging: stop it so the memory
        // holds still during the transfer.
        if (wasLogging) client.SetLogging(false);
        memory = FetchMemory(client, request.Progress, folder, request.FullRead);
        if (wasLogging) client.SetLogging(true);
    } catch (const ELinkError& e) {
        const std::string notLogging = RestoreLogging(client, wasLogging);
        // A cancel asked while a silent logger's last wait ran out is still
        // the user's cancel: what they see is what they asked for.
        const bool cancelAsked = request.Cancel && request.Cancel->load();
        if (e.Kind() == TLinkFailure::Cancelled || cancelAsked)
            return Failure(HalvoCancelled, CancelledText + notLogging);
        return Failure(ResultOf(e.Kind()), std::string(e.what()) + " (" + device + ")" + notLogging);
    } catch (const ETransportError& e) {
        return Failure(HalvoLost, std::string(e.what()));
    }
    if (!request.MemoryCopy.empty()) {
        try {
            const auto* bytes = reinterpret_cast<const char*>(memory.Image.data());
            WriteFileAtomically(request.MemoryCopy, std::string_view(bytes, memory.Image.size()),
                                "Cannot write the memory image " + FileNameText(request.MemoryCopy));
        } catch (const ETrelvixError& e) {
            return Failure(HalvoFileError, e.FullMessage());
        }
    }
    TJobOutcome outcome = WriteLogOf(memory.Image, device, unit, zone, folder, request.Cancel);
    outcome.Device = device;
    if (outcome.Result < 0) return outcome;
    outcome.Result = static_cast<int>(memory.Usage);
    outcome.BytesRead = client.BytesRead();
    outcome.FromCache = memory.FromCache;
    // The log stands; a cache that cannot be written only costs the next
    // download a whole read (the old cache, if any, is checked as always).
    try {
        KeepMemoryCache(memory, folder);
    } catch (const ETrelvixError&) {
    }
    return outcome;
}

TJobOutcome WithLogger(const TLinkRequest& request,
                       const std::function<TJobOutcome(TMtkClient& client, const std::string& device)>& work) {
    TJobOutcome outcome;
    TConnection c;
    if (!Connect(request, c, outcome)) return outcome;
    try {
        TJobOutcome done = work(*c.Client, outcome.Device);
        done.Device = outcome.Device;
        return done;
    } catch (const ELinkError& e) {
        if (e.Kind() == TLinkFailure::Cancelled) return Failure(HalvoCancelled, "Cancelled");
        return Failure(ResultOf(e.Kind()), std::string(e.what()) + " (" + outcome.Device + ")");
    } catch (const ETransportError& e) {
        return Failure(HalvoLost, std::string(e.what()));
    }
}

TJobOutcome ReadMemoryImage(const std::filesystem::path& image, int unit, const TTimeZone& zone,
                            const std::filesystem::path& folder, const std::atomic<bool>* cancel) {
    if (auto bad = BadLogArguments(unit, folder)) return *bad;
    std::string bytes;
    try {
        if (NotRegularFileReason(image) || std::filesystem::is_directory(image))
            return Failure(HalvoBadArgument, "The memory image " + FileNameText(image) + " is not a regular file");
        if (!ReadWholeFile(image, bytes, "Cannot read the memory image " + FileNameText(image)))
            return Failure(HalvoBadArgument, "The memory image " + FileNameText(image) + " does not exist");
    } catch (const ETrelvixError& e) {
        return Failure(HalvoBadArgument, e.FullMessage());
    }
    const std::vector<uint8_t> memory(bytes.begin(), bytes.end());
    if (std::string why = ImageHeaderReason(memory.data(), memory.size()); !why.empty())
        return Failure(HalvoBadData, "The memory image " + FileNameText(image) + " is no logger memory: " + why);
    return WriteLogOf(memory, image.string(), unit, zone, folder, cancel);
}

TJobOutcome PurgeLog(const TLinkRequest& request) {
    TJobOutcome outcome;
    TConnection c;
    if (!Connect(request, c, outcome)) return outcome;
    try {
        c.Client->Erase();
    } catch (const ELinkError& e) {
        // The erase command went out: the logger may finish it all the same.
        if (e.Kind() == TLinkFailure::Cancelled)
            return Failure(HalvoCancelled, "Cancelled while the logger was erasing its log: it may finish all the same");
        return Failure(ResultOf(e.Kind()), std::string(e.what()) + " (" + outcome.Device + ")");
    } catch (const ETransportError& e) {
        return Failure(HalvoLost, std::string(e.what()));
    }
    return outcome;
}

}  // namespace trelvix::halvo
