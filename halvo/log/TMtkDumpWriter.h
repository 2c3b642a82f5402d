#pragma once
// Builds a flash memory image as an MTK logger would write it: sector
// headers, records in a chosen log format closed by their checksum, marker
// records, a new sector when a record no longer fits, and, in overwrite
// mode, a wrap to the first sector when the memory is full. The emulator
// serves such images and the tests feed them to the parser and to gpsbabel.
// In either record layout: the variant one gets its flag in every format
// mask it writes, and its marker blocks where the caller puts them.
#include "halvo/log/MtkLogFormat.h"
#include "halvo/log/MtkMemoryParser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trelvix::halvo {

class TMtkDumpWriter {
public:
    // format: the log format mask of the records; sectors: the flash size in
    // 64 KiB sectors; overwrite: wrap when full (otherwise records that do
    // not fit are dropped and Full() turns true). In the variant layouts
    // `format` may carry VariantExtraFlag too; VariantFlag is added.
    TMtkDumpWriter(uint32_t format, size_t sectors, bool overwrite = false,
                   TMtkLayout layout = TMtkLayout::Standard);

    // Writes a record from the fields the format has (the rest are zero).
    // Returns its offset in the image, or SIZE_MAX when the memory was full.
    size_t AddRecord(const TMtkRecord& r, uint16_t valid = 0x0002);
    void AddMarker(uint8_t kind, uint32_t value);
    void AddLogStart();
    // The variant layout's marker block, with its padding unless told
    // otherwise: a track follows, or (marked) the next record is a point
    // the user marked.
    void AddVariantBlock(bool marked, bool padded = true);
    // Changes the format of the records that follow (with its marker).
    void ChangeFormat(uint32_t format);

    bool Full() const { return full_; }
    bool Wrapped() const { return wrapped_; }
    // Bytes written so far counted from the first sector's start, as the
    // logger's next-write address (after a wrap: the position in the ring).
    size_t NextAddress() const { return sector_ * SectorBytes() + pos_; }
    size_t RecordSize() const;
    // The whole flash image, erased bytes (0xFF) where nothing was written.
    const std::vector<uint8_t>& Image() const { return image_; }
    // The image up to the end of the last sector used (what a download
    // that stops at the next-write address sees, whole sectors).
    std::vector<uint8_t> UsedImage() const;

private:
    static size_t SectorBytes();
    void OpenSector(size_t sector);
    void CloseSector();
    bool Reserve(size_t bytes);
    void Put(const void* p, size_t n);

    uint32_t Mask(uint32_t format) const;

    uint32_t format_;  // as written in headers and format markers
    TMtkLayout layout_;
    size_t sectors_;
    bool overwrite_;
    std::vector<uint8_t> image_;
    size_t sector_ = 0;
    size_t pos_ = 0;
    uint16_t count_ = 0;
    size_t highest_ = 0;
    bool full_ = false;
    bool wrapped_ = false;
};

}  // namespace trelvix::halvo
