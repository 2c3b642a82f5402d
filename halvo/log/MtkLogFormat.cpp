#include "halvo/log/MtkLogFormat.h"

namespace trelvix::halvo {
namespace {

// Sizes of the fields in bit order; the satellite fields are sized apart.
constexpr uint8_t FieldSizes[20] = {4, 2, 8, 8, 4, 4, 4, 2, 4, 2, 2, 2, 2, 0, 0, 0, 0, 2, 2, 8};

}  // namespace

size_t FixedFieldsSize(uint32_t format, TMtkLayout layout) {
    size_t size = 0;
    for (int bit = 0; bit < 20; ++bit)
        if (format & (1u << bit)) size += FieldSizes[bit];
    if (layout == TMtkLayout::Standard) return size;
    // Floats for the position; a 3-byte height in place of a 4-byte one
    // (where the traded places put it, the record is the same size).
    if (format & FieldLatitude) size -= 4;
    if (format & FieldLongitude) size -= 4;
    const uint32_t shortField = layout == TMtkLayout::VariantSwapped ? FieldSpeed : FieldHeight;
    if (format & shortField) size -= 1;
    return size;
}

size_t SatelliteSize(uint32_t format) {
    if (!(format & FieldSid)) return 0;
    size_t size = 4;
    if (format & FieldElevation) size += 2;
    if (format & FieldAzimuth) size += 2;
    if (format & FieldSnr) size += 2;
    return size;
}

}  // namespace trelvix::halvo
