/*
 * Finds and opens the device library at run time with dlopen, trying candidate paths in order, and
 * binds its C calls into the object's function-pointer fields. Download and Purge must be present;
 * every other symbol stays null when the library lacks it, so callers test a pointer before
 * calling it. The handle is kept open until the object is destroyed. LengthPrefixedText builds the
 * folder argument the oldest Download call takes.
 */
#include "core/device/TDeviceLibrary.h"
#include "core/app/FileNameText.h"

#include "core/app/TrelvixError.h"

#include <dlfcn.h>
#include <system_error>

namespace trelvix {

TDeviceLibrary::~TDeviceLibrary() {
    if (handle_) dlclose(handle_);
}

// For a program folder /usr/bin this gives /usr/bin/libhalvo.so, /usr/halvo/libhalvo.so,
// /usr/lib/trelvix/libhalvo.so, then the bare name. An empty folder, as ProgramFolder returns on
// failure, leaves only the bare name.
std::vector<std::filesystem::path> TDeviceLibrary::Candidates(const std::filesystem::path& programFolder) {
    std::vector<std::filesystem::path> list;
    if (!programFolder.empty()) {
        list.push_back(programFolder / FileName);
        list.push_back(programFolder.parent_path() / "halvo" / FileName);
        list.push_back(programFolder.parent_path() / InstalledFolder / FileName);
    }
    list.push_back(FileName);  // the system's search path
    return list;
}

std::filesystem::path TDeviceLibrary::ProgramFolder() {
    std::error_code ec;
    // The link names the running executable; when it cannot be read, an empty path is returned
    // instead of an error.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool TDeviceLibrary::Load(const std::vector<std::filesystem::path>& candidates) {
    // Every place looked in, for the message when nothing loads: an
    // installed program missing its library should say where it looked.
    std::string looked;
    error_.clear();
    for (const std::filesystem::path& p : candidates) {
        looked += (looked.empty() ? "" : ", ") +
                  (p.has_parent_path() ? FileNameText(p.parent_path()) : std::string("the system's library path"));
        std::error_code ec;
        // A listed path that does not exist is skipped without a reason, so error_ only ever holds
        // reasons from files that were there. The bare name has no parent and is left to dlopen's
        // own search.
        if (p.has_parent_path() && !std::filesystem::exists(p, ec)) continue;
        // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here
        // rather than at its first call.
        void* h = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* said = dlerror();
            const std::string why = said ? said : "";
            // The system's search finding nothing is "not found", not a reason.
            const bool absent = !p.has_parent_path() && why.find("cannot open shared object file") != std::string::npos;
            // A later failure overwrites an earlier one, so the final message gives the last
            // reason found.
            if (!absent) error_ = why.empty() ? FileNameText(p) + " cannot be loaded" : why;
            continue;
        }
        auto sym = [&](const char* name) { return dlsym(h, name); };
        Download = reinterpret_cast<THalvoDownload>(sym("Download"));
        Purge = reinterpret_cast<THalvoPurge>(sym("Purge"));
        // Both pointers are reset before the handle is closed, so a rejected library leaves no
        // calls pointing into unloaded code.
        if (!Download || !Purge) {
            error_ = FileNameText(p) + " has no Download or Purge call";
            dlclose(h);
            Download = nullptr;
            Purge = nullptr;
            continue;
        }
        // These are optional; dlsym returns null for a missing name, and that null is what callers
        // test.
        DownloadDevice = reinterpret_cast<THalvoDownloadDevice>(sym("HalvoDownloadDevice"));
        PurgeDevice = reinterpret_cast<THalvoPurgeDevice>(sym("HalvoPurgeDevice"));
        LastMessage = reinterpret_cast<THalvoLastMessage>(sym("HalvoLastMessage"));
        SetDevices = reinterpret_cast<THalvoSetDevices>(sym("HalvoSetDevices"));
        SetProgress = reinterpret_cast<THalvoSetProgress>(sym("HalvoSetProgress"));
        SetTimeout = reinterpret_cast<THalvoSetTimeout>(sym("HalvoSetTimeout"));
        SetTimeZone = reinterpret_cast<THalvoSetTimeZone>(sym("HalvoSetTimeZone"));
        Cancel = reinterpret_cast<THalvoCancel>(sym("HalvoCancel"));
        LastPoints = reinterpret_cast<THalvoLastCount>(sym("HalvoLastPoints"));
        LastSkipped = reinterpret_cast<THalvoLastCount>(sym("HalvoLastSkipped"));
        LastKept = reinterpret_cast<THalvoLastKept>(sym("HalvoLastKept"));
        DownloadTo = reinterpret_cast<THalvoDownloadTo>(sym("HalvoDownloadTo"));
        ReadMemoryImage = reinterpret_cast<THalvoReadMemoryImage>(sym("HalvoReadMemoryImage"));
        LastBytesRead = reinterpret_cast<THalvoLastCount>(sym("HalvoLastBytesRead"));
        LastFromCache = reinterpret_cast<THalvoLastCount>(sym("HalvoLastFromCache"));
        QuerySettings = reinterpret_cast<THalvoQuerySettings>(sym("HalvoQuerySettings"));
        ApplySettings = reinterpret_cast<THalvoApplySettings>(sym("HalvoApplySettings"));
        // The handle is only stored on success, so Loaded() stays false when no candidate
        // qualified.
        handle_ = h;
        path_ = p;
        error_.clear();
        return true;
    }
    // When every candidate was missing, error_ is still empty and the message lists the places
    // looked in, for example "not found (looked in /usr/bin, /usr/halvo, the system's library
    // path)".
    error_ = "The device library " + std::string(FileName) + " could not be loaded" +
             (error_.empty() ? ": it was not found (looked in " + looked + ")" : ": " + error_);
    return false;
}

std::string LengthPrefixedText(const std::string& text) {
    if (text.size() > MaxDownloadFolderLength)
        throw ETrelvixError(TErrorKind::Argument, "The folder's path is longer than " +
                                                      std::to_string(MaxDownloadFolderLength) +
                                                      " characters: " + text);
    // The size is at most 255, checked above, so it fits the single length byte the library reads
    // as unsigned.
    std::string out(1, static_cast<char>(text.size()));
    out += text;
    return out;
}

}  // namespace trelvix
