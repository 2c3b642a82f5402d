#pragma once
// Percent-encoding of a file path for the map page's addresses. Letters,
// digits, ".", ":", "/" and the blank are kept; the blank becomes "+" or
// "%20"; every other byte is "%" and two upper-case hex digits.
#include <filesystem>
#include <string>
#include <string_view>

namespace trelvix {

std::string UrlEncode(std::string_view text, bool blankAsPlus);

// The address of a local file: "file://" + the encoded absolute path, e.g.
// file:///home/ann/My%20Trips/TempPhoto/3.jpg.
std::string FileUrl(const std::filesystem::path& absolutePath);

}  // namespace trelvix
