#pragma once
// The variant record layout's own pieces, shared by the parser, the dump
// writer and the emulator.
//
// Marker block: after the setting markers of a log start (and again later)
// a logger of the variant layout writes 16 printable ASCII bytes, usually
// followed by four spaces. The first five bytes name the maker and are never
// looked at; bytes 5..9 carry the model code, and the last six say what
// follows: a track ("LOGGER") or a point the user marked ("WAYPNT"). The
// model codes in TradedPlacesModels write the speed where the height goes
// and the height where the speed goes.
//
// Height: 3 bytes, the upper three bytes of a little-endian float whose low
// byte is zero. Speed of the traded family: centimetres a second, a 4-byte
// little-endian integer.
#include "halvo/log/MtkLogFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvix::halvo {

constexpr size_t VariantBlockSize = 16;
constexpr size_t VariantBlockPadding = 4;  // the spaces that usually follow a block
constexpr const char* VariantTrackEnd = "LOGGER";
constexpr const char* VariantMarkedEnd = "WAYPNT";
constexpr const char* TradedPlacesModels[] = {"GR245", "M1200"};

struct TVariantBlock {
    bool Marked = false;   // WAYPNT: the next record is a point the user marked
    bool Swapped = false;  // a model of the traded family
};

// The block at `p`, when the `left` bytes there start with one.
std::optional<TVariantBlock> ReadVariantBlock(const uint8_t* p, size_t left);
// How many bytes from `p` the block and its padding take (0: no block there).
size_t VariantBlockLength(const uint8_t* p, size_t left);
// The first block in `size` bytes, to know the family of records that come
// before any block in the logger's order (the oldest sector of a wrapped ring).
std::optional<TVariantBlock> FirstVariantBlock(const uint8_t* data, size_t size);

// A block of the emulator's own (an invented maker; a model code of the
// family asked for), with its padding.
std::vector<uint8_t> VariantBlockBytes(bool swapped, bool marked);

float ReadHeight24(const uint8_t* p);
// The float rounded to its upper three bytes, written as they are kept.
void PutHeight24(uint8_t* p, float height);

}  // namespace trelvix::halvo
