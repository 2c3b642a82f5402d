/*
 * Builds the emulator's memory from a NAV log or from a raw flash file. MemoryFromNav converts
 * each usable point to a record, sizes the flash from the record count, then writes log starts,
 * variant blocks and records through TMtkDumpWriter in that order. MemoryFromImage reads a file,
 * finds the next-write address with FindNextAddress and pads the image with erased bytes to whole
 * sectors.
 */
#include "halvo/logger/EmulatorMemory.h"

#include "core/app/SafeFile.h"
#include "core/app/TrelvixError.h"
#include "core/track/TNavFile.h"
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkVariantLayout.h"
#include "halvo/log/TMtkDumpWriter.h"

#include <cmath>

namespace trelvix::halvo {
namespace {

// GPS_DATETIME counts days and this day is the Unix epoch, so 25570.5 becomes 1.5 × 86400 = 129600
// seconds.
constexpr double UnixEpochDay = 25569;

// Doubles from the default until at least `used` sectors fit: 0 to 32 used give 32, 40 give 64,
// 100 give 128.
size_t FlashSectorsFor(size_t used) {
    size_t sectors = DefaultFlashSectors;
    while (sectors < used) sectors *= 2;
    return sectors;
}

}  // namespace

TEmulatorMemory MemoryFromNav(const std::filesystem::path& nav, uint32_t format, bool full, TMtkLayout layout) {
    TNavFile file;
    file.Open(nav);
    // First pass sizes the flash; the second writes into it.
    std::vector<TMtkRecord> records;
    std::vector<bool> starts;
    int32_t journey = 0;
    for (size_t i = 0; i < file.RecordCount(); ++i) {
        const TTrackPoint& p = file.Record(i);
        if (p.IsNull(TField::GPS_DATETIME) || p.IsNull(TField::LATITUDE) || p.IsNull(TField::LONGITUDE)) continue;
        TMtkRecord r;
        r.Utc = std::llround((p.GPS_DATETIME - UnixEpochDay) * 86400.0);
        r.Latitude = p.NS == 'S' ? -p.LATITUDE : p.LATITUDE;
        r.Longitude = p.EW == 'W' ? -p.LONGITUDE : p.LONGITUDE;
        r.Height = p.IsNull(TField::ALTITUDE) ? 0.0f : static_cast<float>(p.ALTITUDE);
        r.Speed = p.IsNull(TField::SPEED) ? 0.0f : static_cast<float>(p.SPEED);
        r.Rcr = (!p.IsNull(TField::MODE) && p.MODE == -1) ? RcrButton : 0x0001;
        const int32_t j = p.IsNull(TField::JOURNEY_INDEX) ? 0 : p.JOURNEY_INDEX;
        // A null journey index counts as 0. The first kept point always starts a log, and so does
        // every change of index, even back to an earlier one.
        starts.push_back(records.empty() || j != journey);
        journey = j;
        records.push_back(r);
    }
    file.Discard();
    const bool variant = layout != TMtkLayout::Standard;
    // Room for a marker (and a block) beside every record: never too few sectors.
    const size_t perRecord = FixedFieldsSize(FieldsOf(format), layout) + 2 + MarkerSize +
                             (variant ? VariantBlockSize + VariantBlockPadding : 0);
    const size_t perSector = (SectorSize - SectorHeaderSize) / perRecord;
    // One sector more than the worst-case record size needs: with 100 records a sector, 250
    // records give 3 sectors, and so do 200.
    const size_t used = records.size() / std::max<size_t>(perSector, 1) + 1;
    TMtkDumpWriter writer(format, full ? used : FlashSectorsFor(used), false, layout);
    for (size_t i = 0; i < records.size(); ++i) {
        if (starts[i]) writer.AddLogStart();
        if (variant && starts[i]) writer.AddVariantBlock(false);
        if (variant && records[i].IsButton()) {
            writer.AddVariantBlock(true);
            records[i].Rcr = 0x0001;
        }
        writer.AddRecord(records[i]);
    }
    TEmulatorMemory m;
    // The reported mask carries VariantFlag, as the writer adds it to the masks it writes.
    m.Format = variant ? format | VariantFlag : format;
    if (full) {
        m.Image = writer.UsedImage();
        m.NextAddress = m.Image.size();
    } else {
        m.Image = writer.Image();
        m.NextAddress = writer.NextAddress();
    }
    return m;
}

size_t FindNextAddress(const std::vector<uint8_t>& image) {
    // Rounded up so a trailing partial sector is scanned too; an empty image gives 0.
    const size_t sectors = (image.size() + SectorSize - 1) / SectorSize;
    size_t lastUsed = 0;
    for (size_t s = 0; s < sectors; ++s) {
        const uint8_t* h = image.data() + s * SectorSize;
        const size_t size = std::min(SectorSize, image.size() - s * SectorSize);
        // A sector shorter than its header, or with an erased format field, counts as unused.
        if (size < SectorHeaderSize || ReadU32(h + 2) == 0xFFFFFFFF) continue;
        size_t end = size;
        while (end > SectorHeaderSize && h[end - 1] == 0xFF) --end;
        if (ReadU16(h) == 0xFFFF) return s * SectorSize + end;  // the sector being written
        lastUsed = s * SectorSize + end;
    }
    return lastUsed;
}

TEmulatorMemory MemoryFromImage(const std::filesystem::path& bin, bool full) {
    std::string bytes;
    if (!ReadWholeFile(bin, bytes, "Cannot read " + bin.string()))
        throw ETrelvixError(TErrorKind::FileRead, "Cannot read " + bin.string(), "no such file");
    TEmulatorMemory m;
    m.Image.assign(bytes.begin(), bytes.end());
    m.NextAddress = FindNextAddress(m.Image);
    // The format comes from the first sector's header; a file too short for it gives 0.
    m.Format = m.Image.size() >= 6 ? ReadU32(m.Image.data() + 2) : 0;
    const size_t sectors = (m.Image.size() + SectorSize - 1) / SectorSize;
    if (full) {
        m.Image.resize(sectors * SectorSize, 0xFF);
        m.NextAddress = m.Image.size();
    } else {
        // Only padding is added, so the next-write address found above still holds.
        m.Image.resize(FlashSectorsFor(sectors) * SectorSize, 0xFF);
    }
    return m;
}

}  // namespace trelvix::halvo
