/*
 * Frames and parses the NMEA sentences of the logger link. NmeaSentence wraps an outgoing body
 * with its XOR checksum; TNmeaReader appends transport bytes to pending_, and TakeSentence cuts
 * out bodies whose checksum matches, counting the rest in bad_. Next alternates TakeSentence with
 * transport reads until a sentence completes or the deadline passes. The hex helpers convert
 * numbers and bytes to and from the text the protocol carries.
 */
#include "halvo/link/Nmea.h"

#include <chrono>
#include <cstdio>

namespace trelvix::halvo {
namespace {

// Returns -1 for a non-hex character; callers test for a negative result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A sentence longer than this is noise; real answers stay under 4.2 KiB.
constexpr size_t MaxSentence = 16384;

}  // namespace

uint8_t NmeaChecksum(std::string_view body) {
    // XOR of every byte between "$" and "*": "AB" gives 0x41 ^ 0x42 = 0x03; an empty body gives 0.
    uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<uint8_t>(c);
    return sum;
}

std::string NmeaSentence(std::string_view body) {
    char tail[8];
    // "*HH\r\n" is five characters plus the terminator, so 8 bytes suffice; with the "$" that
    // makes the six reserved below.
    std::snprintf(tail, sizeof tail, "*%02X\r\n", NmeaChecksum(body));
    std::string s;
    s.reserve(body.size() + 6);
    s.push_back('$');
    s.append(body);
    s.append(tail);
    return s;
}

std::string HexText(const uint8_t* data, size_t size) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string s(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        // High nibble first: 0x3D becomes "3D".
        s[2 * i] = Digits[data[i] >> 4];
        s[2 * i + 1] = Digits[data[i] & 15];
    }
    return s;
}

bool HexBytes(std::string_view text, std::string& out) {
    // An odd length is refused before `out` is touched; a bad digit later leaves `out` resized and
    // partly filled.
    if (text.size() % 2) return false;
    out.resize(text.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<char>(hi * 16 + lo);
    }
    return true;
}

void TNmeaReader::Reset() {
    pending_.clear();
    line_.DiscardInput();
}

std::optional<std::string> TNmeaReader::TakeSentence() {
    for (;;) {
        const size_t start = pending_.find('$');
        // With no "$" nothing in the buffer can start a sentence, so all of it is dropped.
        if (start == std::string::npos) {
            pending_.clear();
            return std::nullopt;
        }
        if (start > 0) pending_.erase(0, start);
        const size_t end = pending_.find('\n');
        if (end == std::string::npos) {
            // A start with no line end within MaxSentence bytes is counted bad and only its "$"
            // dropped, so the search resumes at the next "$".
            if (pending_.size() > MaxSentence) {
                ++bad_;
                pending_.erase(0, 1);
                continue;
            }
            return std::nullopt;
        }
        // The view excludes the leading "$" and the "\n".
        std::string_view s(pending_.data() + 1, end - 1);
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        // A '$' inside means the start of this one was lost: begin again there.
        const size_t restart = s.find('$');
        std::optional<std::string> body;
        // Needs "*" and two hex digits at the end; lower-case digits are accepted too.
        if (restart == std::string_view::npos && s.size() >= 3 && s[s.size() - 3] == '*') {
            const int hi = HexDigit(s[s.size() - 2]), lo = HexDigit(s[s.size() - 1]);
            const std::string_view b = s.substr(0, s.size() - 3);
            if (hi >= 0 && lo >= 0 && NmeaChecksum(b) == hi * 16 + lo) body = std::string(b);
        }
        if (!body) ++bad_;
        // restart indexes the view, which begins one byte into pending_, so erasing restart + 1
        // bytes leaves the inner "$" at the front.
        pending_.erase(0, restart == std::string_view::npos ? end + 1 : restart + 1);
        if (body) return body;
    }
}

std::optional<std::string> TNmeaReader::Next(TTransport::TMilliseconds timeout) {
    // The deadline is fixed once, so reads that bring only partial sentences do not extend the
    // wait; a read of 0 bytes just recomputes what is left.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto s = TakeSentence()) return s;
        const auto left =
            std::chrono::duration_cast<TTransport::TMilliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        uint8_t buffer[8192];
        const size_t n = line_.Read(buffer, sizeof buffer, left);
        pending_.append(reinterpret_cast<const char*>(buffer), n);
    }
}

std::string Hex8(size_t v) {
    char s[16];
    // Zero-padded to eight digits: 0x1000 gives "00001000".
    std::snprintf(s, sizeof s, "%08X", static_cast<unsigned>(v));
    return s;
}

std::vector<std::string> Fields(const std::string& body) {
    // Starting with one empty field means an empty body yields one empty field, "a,,b" yields
    // three with an empty middle, and a trailing comma yields a trailing empty field.
    std::vector<std::string> out(1);
    for (char c : body) {
        if (c == ',') out.emplace_back();
        else out.back().push_back(c);
    }
    return out;
}

}  // namespace trelvix::halvo
