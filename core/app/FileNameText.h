#pragma once
// A file named in a message or a warning that reaches a terminal: its whole
// path under the rule of PrintableText, so a crafted name (ESC, BEL) cannot
// act on the screen that shows it.
#include "core/app/PrintableText.h"

#include <filesystem>
#include <string>

namespace trelvix {

inline std::string FileNameText(const std::filesystem::path& file) {
    const std::string& path = file.native();
    return PrintablePath(path, path.size());
}

}  // namespace trelvix
