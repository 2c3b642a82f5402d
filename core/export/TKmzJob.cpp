#include "core/export/TKmzJob.h"

#include "core/app/TrelvixError.h"

namespace trelvix {

std::string ReadKmzIconAddress(const TRegistryStore& machine, const std::string& keyPath) {
    std::optional<TRegValue> value;
    try {
        value = machine.ReadValue(keyPath, TKmzJob::IconAddressValue);
    } catch (const ETrelvixError&) {
        // an unreadable settings file leaves the default, as for the other settings
    }
    std::string address = value && value->type == TRegValue::TType::String ? value->text : std::string();
    while (address.ends_with('/')) address.pop_back();
    return address.empty() ? std::string(TKMZ::DefaultIconAddress) : address;
}

}  // namespace trelvix
