#include "halvo/log/MtkVariantLayout.h"

#include <algorithm>
#include <cstring>

namespace trelvix::halvo {
namespace {

constexpr size_t SuffixSize = 6;
constexpr size_t ModelAt = 5, ModelSize = 5;
// Ours: no maker's name, a model code no logger uses for the plain layout.
constexpr const char* EmulatorMaker = "TRVXE";
constexpr const char* EmulatorModel = "EMU01";

bool Printable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

bool EndsWith(const uint8_t* block, const char* suffix) {
    return std::memcmp(block + VariantBlockSize - SuffixSize, suffix, SuffixSize) == 0;
}

}  // namespace

std::optional<TVariantBlock> ReadVariantBlock(const uint8_t* p, size_t left) {
    if (left < VariantBlockSize || !std::all_of(p, p + VariantBlockSize, Printable)) return std::nullopt;
    TVariantBlock block;
    if (EndsWith(p, VariantMarkedEnd)) block.Marked = true;
    else if (!EndsWith(p, VariantTrackEnd)) return std::nullopt;
    for (const char* model : TradedPlacesModels)
        if (std::memcmp(p + ModelAt, model, ModelSize) == 0) block.Swapped = true;
    return block;
}

size_t VariantBlockLength(const uint8_t* p, size_t left) {
    if (!ReadVariantBlock(p, left)) return 0;
    // A record never starts with four spaces: its time would be in 1975.
    const bool padded = left >= VariantBlockSize + VariantBlockPadding &&
                        std::all_of(p + VariantBlockSize, p + VariantBlockSize + VariantBlockPadding,
                                    [](uint8_t c) { return c == ' '; });
    return VariantBlockSize + (padded ? VariantBlockPadding : 0);
}

std::optional<TVariantBlock> FirstVariantBlock(const uint8_t* data, size_t size) {
    // Find the six closing bytes, then look at the ten before them.
    for (size_t at = VariantBlockSize - SuffixSize; at + SuffixSize <= size; ++at) {
        if (data[at] != VariantTrackEnd[0] && data[at] != VariantMarkedEnd[0]) continue;
        const uint8_t* start = data + at - (VariantBlockSize - SuffixSize);
        if (auto block = ReadVariantBlock(start, VariantBlockSize)) return block;
    }
    return std::nullopt;
}

std::vector<uint8_t> VariantBlockBytes(bool swapped, bool marked) {
    const std::string text = std::string(EmulatorMaker) + (swapped ? TradedPlacesModels[0] : EmulatorModel) +
                             (marked ? VariantMarkedEnd : VariantTrackEnd) + std::string(VariantBlockPadding, ' ');
    return std::vector<uint8_t>(text.begin(), text.end());
}

float ReadHeight24(const uint8_t* p) {
    const uint32_t bits = (static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                          (static_cast<uint32_t>(p[2]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutHeight24(uint8_t* p, float height) {
    uint32_t bits;
    std::memcpy(&bits, &height, sizeof bits);
    // To the nearest: a carry into the exponent is still the nearest value,
    // but an infinity or a NaN keeps its upper bytes, and so does the
    // largest float, which would round to an infinity.
    constexpr uint32_t Exponent = 0x7F800000u;
    if ((bits & Exponent) != Exponent && ((bits + 0x80) & Exponent) != Exponent) bits += 0x80;
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * (i + 1)));
}

}  // namespace trelvix::halvo
