#pragma once
// Expected export files under tests/data/export, and saving a writer to a
// temporary file to compare its bytes.
#include "tests/core/TestFiles.h"

#include <string>

namespace trelvix::test {

inline std::string Expected(const std::string& name) { return TestData("export/" + name); }

// Saves through `writer.SaveToFile` into a fresh folder and reads the bytes back.
template <class TWriter>
std::string SavedBytes(TWriter& writer, const std::string& name = "out") {
    TTempDir dir;
    writer.SaveToFile(dir / name);
    return ReadBytes(dir / name);
}

}  // namespace trelvix::test
