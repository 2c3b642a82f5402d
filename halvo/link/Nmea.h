#pragma once
// NMEA framing as the logger speaks it: "$" body "*" two hex digits of the
// XOR of the body, CR LF. Loggers also stream position sentences between
// answers; readers skip what they do not wait for.
#include "halvo/link/TTransport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix::halvo {

std::string NmeaSentence(std::string_view body);
uint8_t NmeaChecksum(std::string_view body);

// Cuts sentences out of the bytes a transport delivers.
class TNmeaReader {
public:
    explicit TNmeaReader(TTransport& line) : line_(line) {}
    // The body of the next sentence with a good checksum (without "$" and
    // "*HH"), or nullopt when none completes within `timeout` (time without
    // a complete sentence). Sentences with a bad checksum are counted and
    // skipped. Throws ETransportError when the line is gone.
    std::optional<std::string> Next(TTransport::TMilliseconds timeout);
    size_t BadSentences() const { return bad_; }
    // Forgets a half-received sentence and what the line has buffered.
    void Reset();

private:
    std::optional<std::string> TakeSentence();

    TTransport& line_;
    std::string pending_;
    size_t bad_ = 0;
};

// A number as the protocol writes it: eight upper-case hex digits.
std::string Hex8(size_t value);
// The comma-separated fields of a sentence body ("PMTK182,3,8,00001000").
std::vector<std::string> Fields(const std::string& body);

// Hex text of bytes and back (two upper-case digits per byte).
std::string HexText(const uint8_t* data, size_t size);
// False when the text has an odd length or a non-hex digit.
bool HexBytes(std::string_view text, std::string& out);

}  // namespace trelvix::halvo
