/*
 * Splits the service's base address into scheme, host and port with plain string searches, and
 * reads the service settings from the registry store. A value that is missing, empty or of another
 * type leaves the default in place.
 */
#include "core/map/TMapService.h"

#include "core/app/NumberFormat.h"
#include "core/app/TrelvixError.h"

namespace trelvix {

namespace {

std::string_view Scheme(std::string_view address) {
    const size_t colon = address.find("://");
    return colon == std::string_view::npos ? std::string_view() : address.substr(0, colon);
}

// "host[:port]" of the address.
std::string_view Authority(std::string_view address) {
    const size_t colon = address.find("://");
    if (colon == std::string_view::npos) return {};
    std::string_view rest = address.substr(colon + 3);
    return rest.substr(0, rest.find_first_of("/?#"));
}

std::string ReadText(const TRegistryStore& machine, const std::string& keyPath, const char* name) {
    const std::optional<TRegValue> value = machine.ReadValue(keyPath, name);
    if (!value || value->type != TRegValue::TType::String) return {};
    return value->text;
}

}  // namespace

bool TMapService::IsBuiltIn() const { return Scheme(BaseAddress) == BuiltInScheme; }

std::string TMapService::Host() const {
    std::string_view authority = Authority(BaseAddress);
    const size_t at = authority.rfind('@');
    // The last "@" ends any user part, so only the host and port remain.
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    // An address in brackets loses them: "[::1]:8080" gives "::1".
    if (authority.starts_with('[')) return std::string(authority.substr(1, authority.find(']') - 1));
    return std::string(authority.substr(0, authority.find(':')));
}

int TMapService::Port() const {
    std::string_view authority = Authority(BaseAddress);
    const size_t bracket = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    // Only a colon after the closing bracket marks a port, so "[::1]" with its colon at 3 and
    // bracket at 4 takes the default port.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        // Only ports from 1 to 65535 are kept; "0", "70000" or text that is not a number falls
        // back to the scheme's port.
        if (const std::optional<int32_t> port = TryStrToInt(authority.substr(colon + 1)); port && *port > 0 && *port < 65536)
            return *port;
    }
    return Scheme(BaseAddress) == "https" ? 443 : 80;
}

TMapService ReadMapService(const TRegistryStore& machine, const std::string& keyPath) {
    TMapService service;
    try {
        // Without the key, no value is read and every default stays.
        if (!machine.KeyExists(keyPath)) return service;
    } catch (const ETrelvixError&) {
        return service;  // an unreadable settings file leaves the defaults, as for the other settings
    }
    std::string address = ReadText(machine, keyPath, TMapService::AddressValue);
    while (address.ends_with('/')) address.pop_back();
    if (!address.empty()) service.BaseAddress = address;
    const std::string tiles = ReadText(machine, keyPath, TMapService::TileServerValue);
    if (!tiles.empty()) service.TileServer = tiles;
    // The cache size is taken only from a DWORD; a value of 0 is kept as it is.
    if (const std::optional<TRegValue> cache = machine.ReadValue(keyPath, TMapService::TileCacheValue);
        cache && cache->type == TRegValue::TType::DWord)
        service.TileCacheMegabytes = cache->dword;
    return service;
}

}  // namespace trelvix
