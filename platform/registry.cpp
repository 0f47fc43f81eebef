/*
 * Forwards the free registry functions to the store that the current System hands out, passing
 * arguments and results through unchanged. The store is looked up again on each call and nothing
 * is cached, so a change of the current System takes effect with the next call.
 */
#include "platform/registry.h"

#include "platform/registry_store.h"
#include "platform/system.h"

bool openRegistryKey(std::string_view path, RegistryKey& key) {
    return System::current().registry().openKey(path, key);
}

bool createRegistryKey(std::string_view path, std::string_view className, RegistryKey& key) {
    return System::current().registry().createKey(path, className, key);
}

bool queryRegistryValue(RegistryKey key, std::string_view name, uint32_t* type, void* buffer,
                        uint32_t& size) {
    return System::current().registry().queryValue(key, name, type, buffer, size);
}

bool setRegistryValue(RegistryKey key, std::string_view name, uint32_t type, const void* data,
                      uint32_t size) {
    return System::current().registry().setValue(key, name, type, data, size);
}

void closeRegistryKey(RegistryKey key) {
    System::current().registry().closeKey(key);
}
