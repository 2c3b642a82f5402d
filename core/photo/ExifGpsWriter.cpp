#include "core/photo/ExifGpsWriter.h"

#include "core/app/NumberFormat.h"
#include "core/app/SafeFile.h"
#include "core/export/TNMEA.h"
#include "core/photo/ExifLibrary.h"
#include "core/photo/PhotoFile.h"
#include "core/track/FieldText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace trelvix {

namespace {

constexpr double NumeratorLimit = 2147483640.0;

void SetAscii(Exiv2::ExifData& exif, const char* key, const std::string& text) {
    Exiv2::AsciiValue value;
    value.read(text);  // stored with its terminating zero, as EXIF asks
    exif[key].setValue(&value);
}

void SetRationals(Exiv2::ExifData& exif, const char* key, const std::array<double, 3>& dms) {
    Exiv2::URationalValue value;
    for (double v : dms) {
        const auto [numerator, denominator] = GpsRational(v);
        value.value_.emplace_back(numerator, denominator);
    }
    exif[key].setValue(&value);
}

struct TFileCloser {
    int fd;
    ~TFileCloser() { ::close(fd); }
};

constexpr size_t NoScan = static_cast<size_t>(-1);

// Where a JPEG file's start-of-scan marker stands: the coded picture follows
// it to the end. NoScan for a file that is no JPEG whose segments lead there.
size_t FindScanStart(int fd, size_t fileSize) {
    unsigned char b[4];
    if (fileSize < 4 || ::pread(fd, b, 2, 0) != 2 || b[0] != 0xFF || b[1] != 0xD8) return NoScan;
    size_t pos = 2;
    for (int segments = 0; segments < 65536 && pos + 4 <= fileSize; ++segments) {
        if (::pread(fd, b, 4, static_cast<off_t>(pos)) != 4 || b[0] != 0xFF) return NoScan;
        const unsigned marker = b[1];
        if (marker == 0xFF) {  // a fill byte before the marker
            ++pos;
            continue;
        }
        if (marker == 0xDA) return pos;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        const size_t length = (static_cast<size_t>(b[2]) << 8) | b[3];
        if (marker == 0xD9 || length < 2) return NoScan;
        pos += 2 + length;
    }
    return NoScan;
}

bool ReadAt(int fd, char* into, size_t length, size_t offset) {
    for (size_t done = 0; done < length;) {
        const ssize_t n = ::pread(fd, into + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether the file `copy` of `copySize` bytes holds, from its start-of-scan
// marker to its end, the same bytes as the photo from `scan` to its end:
// the coded picture whole, whatever happened to the segments before it.
// The copy, ours alone, is compared where it lies in the page cache; the
// photo, which another program might shorten meanwhile, is read.
bool HoldsTheScan(int photo, size_t scan, size_t photoSize, int copy, size_t copySize) {
    const size_t copyScan = FindScanStart(copy, copySize);
    if (copyScan == NoScan || copySize - copyScan != photoSize - scan) return false;
    void* const mapped = ::mmap(nullptr, copySize, PROT_READ, MAP_SHARED | MAP_POPULATE, copy, 0);
    if (mapped == MAP_FAILED) return false;
    const char* const copied = static_cast<const char*>(mapped) + copyScan;
    constexpr size_t Chunk = size_t{1} << 20;
    std::string buffer(std::min(Chunk, photoSize - scan), '\0');
    bool same = true;
    for (size_t done = 0; same && done < photoSize - scan;) {
        const size_t n = std::min(Chunk, photoSize - scan - done);
        same = ReadAt(photo, buffer.data(), n, scan + done) && std::memcmp(buffer.data(), copied + done, n) == 0;
        done += n;
    }
    ::munmap(mapped, copySize);
    return same;
}

void SetTags(Exiv2::ExifData& exif, const TGpsPosition& position) {
    // The version is four bytes, 2.2.0.0 (the BYTE type EXIF defines for it).
    Exiv2::DataValue version(Exiv2::unsignedByte);
    const Exiv2::byte versionBytes[4] = {2, 2, 0, 0};
    version.read(versionBytes, 4);
    exif["Exif.GPSInfo.GPSVersionID"].setValue(&version);
    SetAscii(exif, "Exif.GPSInfo.GPSLatitudeRef", position.LatitudeRef);
    SetRationals(exif, "Exif.GPSInfo.GPSLatitude", position.Latitude);
    SetAscii(exif, "Exif.GPSInfo.GPSLongitudeRef", position.LongitudeRef);
    SetRationals(exif, "Exif.GPSInfo.GPSLongitude", position.Longitude);
}

}  // namespace

TGpsPosition GpsPositionOf(const TTrackPoint& point) {
    TNMEA nmea;
    nmea.ConvertLongitude(FieldText(point, TField::LONGITUDE));
    nmea.ConvertLatitude(FieldText(point, TField::LATITUDE));
    TGpsPosition position;
    position.LatitudeRef = FieldText(point, TField::NS);
    position.LongitudeRef = FieldText(point, TField::EW);
    position.Latitude = {nmea.LatitudeDegree, nmea.LatitudeMinutes, nmea.LatitudeSeconds};
    position.Longitude = {nmea.LongitudeDegree, nmea.LongitudeMinutes, nmea.LongitudeSeconds};
    return position;
}

std::pair<uint32_t, uint32_t> GpsRational(double value) {
    if (!(value > 0)) return {0, 1000000};  // no sign in an unsigned rational; NaN as 0
    uint32_t denominator = 1000000;
    while (denominator > 1 && value * denominator > NumeratorLimit) denominator /= 10;
    const double numerator = RoundHalfEven(value * denominator);
    return {numerator > 4294967295.0 ? 4294967295u : static_cast<uint32_t>(numerator), denominator};
}

TPhotoRewrite::TPhotoRewrite(const std::filesystem::path& photo, const TGpsPosition& position) : photo_(photo) {
    EnsureExifLibrary();
    const int fd = OpenPhoto(photo);
    if (fd < 0) {
        missing_ = true;
        return;
    }
    const TFileCloser closer{fd};
    const auto refuse = [&](const char* reason) {
        return PhotoError(TErrorKind::Format, photo, "Cannot write GPS tags into the photo", reason);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw PhotoError(TErrorKind::FileRead, photo, "Cannot read the photo", std::strerror(errno));
    // The rename would replace a read-only photo as easily as any other;
    // the user's "read-only" is kept instead (whoever we run as).
    if ((st.st_mode & 0222) == 0)
        throw PhotoError(TErrorKind::FileWrite, photo, "Cannot write the photo", "the file is read-only");
    const size_t fileSize = static_cast<size_t>(st.st_size);
    // The library sees a JPEG only up to its scan marker: the metadata is all
    // in front of it, and the scan is copied from the photo by the kernel. A
    // photo whose segments do not lead there is left alone: rewritten whole,
    // a damaged length would lose its picture.
    const size_t scan = FindScanStart(fd, fileSize);
    if (scan == NoScan) {
        unsigned char start[3] = {};
        const bool jpeg = ReadAt(fd, reinterpret_cast<char*>(start), 3, 0) && start[0] == 0xFF && start[1] == 0xD8 &&
                          start[2] == 0xFF;
        throw refuse(jpeg ? "its JPEG segments do not lead to the picture (a damaged photo); it was left as it was"
                          : "it is not a JPEG picture");
    }
    std::string head(scan + 2, '\0');
    errno = 0;
    if (!ReadAt(fd, head.data(), head.size(), 0))
        throw PhotoError(TErrorKind::FileRead, photo, "Cannot read the photo", errno ? std::strerror(errno) : "the file ended early");
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(head.data()),
                                               static_cast<long>(head.size()));
        image->readMetadata();
        if (image->exifData().empty()) {
            noExif_ = true;
            return;
        }
        // XMP goes back as the packet it was, not re-encoded from its parse.
        image->writeXmpFromPacket(true);
        SetTags(image->exifData(), position);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        const size_t written = static_cast<size_t>(io.size());
        const Exiv2::byte* data = io.mmap();
        // The library copied what followed the metadata, so its output ends
        // with the scan marker it was given.
        if (written < 2 || data[written - 2] != 0xFF || data[written - 1] != 0xDA)
            throw refuse("unexpected JPEG layout; it was left as it was");
        copy_ = std::make_unique<TAtomicFileWriter>(photo, "Cannot write the photo '" + PhotoNameText(photo) + "'",
                                                    true);
        copy_->Write(std::string_view(reinterpret_cast<const char*>(data), written - 2));
        copy_->CopyFrom(fd, static_cast<long long>(scan), fileSize - scan);
        size_ = written - 2 + fileSize - scan;
        copy_->Flush();  // the whole copy in the file before the rename is asked for
        io.munmap();
        io.close();
        if (!HoldsTheScan(fd, scan, fileSize, copy_->Descriptor(), size_))
            throw refuse("the tagged copy would not hold the whole picture; the photo was left as it was");
    } catch (const Exiv2::AnyError& e) {
        copy_.reset();
        throw PhotoError(TErrorKind::Format, photo, "Cannot write GPS tags into the photo", e.what());
    } catch (...) {
        copy_.reset();
        throw;
    }
}

TPhotoRewrite::~TPhotoRewrite() = default;

bool TPhotoRewrite::Commit(bool sync) {
    if (!copy_) return false;
    std::unique_ptr<TAtomicFileWriter> copy = std::move(copy_);
    copy->Commit(sync);
    return true;
}

namespace {

// A photo that has nothing to write into is no photo the mapping can tag.
void RequireCopy(const TPhotoRewrite& rewrite) {
    if (rewrite.Missing())
        throw PhotoError(TErrorKind::FileRead, rewrite.Photo(), "Cannot read the photo", std::strerror(ENOENT));
    if (rewrite.NoExif())
        throw PhotoError(TErrorKind::Format, rewrite.Photo(), "Cannot write GPS tags into the photo",
                         "it has no EXIF block");
}

std::filesystem::path FolderOf(const std::filesystem::path& photo) {
    return photo.parent_path().empty() ? "." : photo.parent_path();
}

}  // namespace

std::optional<uint64_t> TPhotoWriteBatch::FreeSpaceOf(const std::filesystem::path& folder) {
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) != 0) return std::nullopt;
    return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

TPhotoWriteBatch::TPhotoWriteBatch(TFreeSpace freeSpace) : freeSpace_(std::move(freeSpace)) {}

TPhotoWriteBatch::~TPhotoWriteBatch() { Flush(); }

void TPhotoWriteBatch::MakeRoomFor(const std::filesystem::path& photo) {
    if (pending_.empty()) return;
    bool flush = pending_.size() >= MaxPhotos || bytes_ >= MaxBytes;
    if (!flush && freeSpace_) {
        struct stat st {};
        const uint64_t size = ::stat(photo.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
        const std::optional<uint64_t> free = freeSpace_(FolderOf(photo));
        flush = free && *free < size + FreeSpaceMargin;
    }
    if (flush) Flush();
}

void TPhotoWriteBatch::Add(const std::filesystem::path& photo, const TGpsPosition& position) {
    MakeRoomFor(photo);
    auto rewrite = std::make_unique<TPhotoRewrite>(photo, position);
    RequireCopy(*rewrite);
    bytes_ += rewrite->Size();
    pending_.push_back(std::move(rewrite));
}

void TPhotoWriteBatch::Flush() {
    if (pending_.empty()) return;
    std::vector<std::unique_ptr<TPhotoRewrite>> pending = std::move(pending_);
    pending_.clear();
    bytes_ = 0;
    // One sync for every file system the copies are on (usually one folder).
    std::vector<dev_t> synced;
    for (const auto& rewrite : pending) {
        struct stat st {};
        const std::filesystem::path folder = FolderOf(rewrite->Photo());
        if (::stat(folder.c_str(), &st) != 0 || std::find(synced.begin(), synced.end(), st.st_dev) != synced.end())
            continue;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        const bool ok = ::syncfs(fd) == 0;
        ::close(fd);
        if (ok) synced.push_back(st.st_dev);
    }
    for (const auto& rewrite : pending) {
        struct stat st {};
        const std::filesystem::path folder = FolderOf(rewrite->Photo());
        const bool done = ::stat(folder.c_str(), &st) == 0 &&
                          std::find(synced.begin(), synced.end(), st.st_dev) != synced.end();
        try {
            rewrite->Commit(!done);  // a file system that could not be synced as a whole: each file
        } catch (const ETrelvixError& e) {
            failures_.push_back({rewrite->Photo(), e.FullMessage(), e.Reason(), IsDiskFull(e)});
        }
    }
}

bool WriteGPSInfoToPicture(const std::filesystem::path& photo, const TGpsPosition& position) {
    TPhotoRewrite rewrite(photo, position);
    return rewrite.Commit();
}

void TagPhoto(const std::filesystem::path& photo, const TGpsPosition& position, TPhotoWriteBatch* batch) {
    if (batch) {
        batch->Add(photo, position);
        return;
    }
    TPhotoRewrite rewrite(photo, position);
    RequireCopy(rewrite);
    rewrite.Commit();
}

bool IsDiskFull(const ETrelvixError& error) {
    // Our writers pass the system's text on as the reason.
    return error.Reason() == std::strerror(ENOSPC) || error.Reason() == std::strerror(EDQUOT);
}

}  // namespace trelvix
