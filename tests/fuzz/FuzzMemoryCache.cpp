// The memory kept beside the log, as a later download finds it: any bytes
// under its name must be refused or read as a cache that writes back to the
// same bytes and reads again as the same cache.
#include "tests/fuzz/FuzzSupport.h"
#include "halvo/log/MemoryCache.h"

#include <fstream>
#include <iterator>

using namespace trelvix;
using namespace trelvix::halvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::FreshTempDir();
    const std::filesystem::path file = MemoryCachePath(folder, LoggerIdentity("AXN_1.0,0001,FUZZ,1.0", 0x200000));
    fuzz::WriteBytes(file, fuzz::AsText(data, size));
    const auto cache = ReadMemoryCache(file);
    if (!cache) return 0;
    FUZZ_CHECK(cache->Bytes.size() < size);

    const std::filesystem::path again = folder / "again.memory";
    WriteMemoryCache(again, *cache);
    std::ifstream in(again, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    FUZZ_CHECK(written == fuzz::AsText(data, size));
    const auto reread = ReadMemoryCache(again);
    FUZZ_CHECK(reread && reread->Identity == cache->Identity && reread->FlashSize == cache->FlashSize &&
               reread->Bytes == cache->Bytes);
    return 0;
}
