#pragma once
// Bytes from a file shown to a user (a terminal, a message box): anything
// that could move the cursor, retitle the terminal or break the text's
// encoding is shown as \xNN instead, so a crafted log cannot act on the
// screen that shows its message.
#include <cstddef>
#include <string>
#include <string_view>

namespace trelvix {

// The length of the well-formed UTF-8 character at the start of `text`
// (1 to 4), or 0 when the bytes there are no such character (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut off).
size_t Utf8CharLength(std::string_view text);

// `bytes` with control characters (C0, DEL and C1), backslashes and bytes of
// no well-formed UTF-8 character written as \xNN; printable characters,
// UTF-8 included, as they are. At most `limit` characters of `bytes` are
// shown; a longer text ends in "...".
std::string PrintableText(std::string_view bytes, size_t limit = 40);

// A file's path under the same rule: its name (after the last "/") cut at
// `limit` characters, its folder shown whole (a path is at most a few
// thousand bytes, and cut it would no longer say where the file is).
std::string PrintablePath(std::string_view path, size_t limit = 40);

}  // namespace trelvix
