#pragma once
// What the library's calls do, apart from their C face: find the logger,
// fetch its memory, turn it into the log file, or erase it.
#include "core/app/MeasureUnit.h"
#include "core/app/TimeZone.h"
#include "halvo/link/TMtkClient.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace trelvix::halvo {

// Results below 0; the message says more.
enum THalvoResult : int {
    HalvoNoLogger = -1,     // no such port, cannot open it, or nothing answers there
    HalvoTimeout = -2,      // the logger stopped answering
    HalvoLost = -3,         // the line went away mid-transfer
    HalvoBadData = -4,      // damaged data on every attempt, or a log that cannot be read
    HalvoFileError = -5,    // the log file could not be written
    HalvoBadArgument = -6,  // a folder that does not exist, a unit out of range
    HalvoCancelled = -7,    // stopped by HalvoCancel
};

struct TLinkRequest {
    int Port = 0;                 // 0: every serial port, the first logger that answers
    std::string Device;           // when set, this device and no other
    std::vector<std::string> NamedDevices;  // extra devices of the port list
    TLinkTimeouts Timeouts;
    std::function<void(size_t done, size_t total)> Progress;  // blocks of the download
    // When set and it turns true, the call stops (HalvoCancelled): between
    // blocks, or in a wait for the logger.
    const std::atomic<bool>* Cancel = nullptr;
    // Read the whole used memory even when the cache beside the log holds
    // most of it.
    bool FullRead = false;
    // When set, the raw memory read is also written there (before it is
    // parsed, so that a memory the library cannot read is kept too).
    std::filesystem::path MemoryCopy;
};

struct TJobOutcome {
    int Result = 0;       // usage in percent (download) or 0, or a THalvoResult
    std::string Message;  // empty on success
    size_t Points = 0;
    size_t BadChecksums = 0;
    std::string Device;   // where the logger was found
    std::string Kept;     // the previous log's copy, relative to the folder; empty when none was kept
    size_t BytesRead = 0;  // memory bytes read from the logger
    bool FromCache = false;  // the memory read before came from the cache, only the rest from the logger
};

// Downloads the log into folder/gps_log.nav (through a temporary file,
// renamed into place only when the whole memory arrived and was parsed).
TJobOutcome DownloadLog(const TLinkRequest& request, TMeasureUnit unit, const TTimeZone& zone, const std::filesystem::path& folder);
// The same once a logger answered on `client` (`device` names it in the
// messages): the arguments are taken as checked. Apart so that a line other
// than a serial port can carry the conversation.
TJobOutcome DownloadWith(TMtkClient& client, const std::string& device, const TLinkRequest& request, TMeasureUnit unit,
                         const TTimeZone& zone, const std::filesystem::path& folder);
TJobOutcome PurgeLog(const TLinkRequest& request);
// Runs `work` with the logger the request names once one answered; the
// link's failures (ELinkError, ETransportError) become the outcome, the
// device named in its message.
TJobOutcome WithLogger(const TLinkRequest& request,
                       const std::function<TJobOutcome(TMtkClient& client, const std::string& device)>& work);
// A memory image saved by a download (or by another MTK tool: the whole
// flash) into folder/gps_log.nav exactly as a download of that memory would
// write it, the previous log kept the same way.
TJobOutcome ReadMemoryImage(const std::filesystem::path& image, TMeasureUnit unit, const TTimeZone& zone,
                            const std::filesystem::path& folder, const std::atomic<bool>* cancel = nullptr);

}  // namespace trelvix::halvo
