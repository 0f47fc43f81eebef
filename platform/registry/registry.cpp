/*
 * Routes the free registry functions to one shared store pointer that useRegistryStore sets. While
 * the pointer is null, closing does nothing and the other calls return false without touching
 * their output parameters. The pointer is not owned, so the store must outlive its use here.
 */
#include "platform/registry/registry.h"

#include "platform/registry/registry_store.h"

namespace {

RegistryStore* currentStore = nullptr;

} // namespace

void useRegistryStore(RegistryStore* store) { currentStore = store; }

bool openRegistryKey(std::string_view path, RegistryKey& key) {
    return currentStore && currentStore->openKey(path, key);
}

bool createRegistryKey(std::string_view path, std::string_view className, RegistryKey& key) {
    return currentStore && currentStore->createKey(path, className, key);
}

bool queryRegistryValue(RegistryKey key, std::string_view name, uint32_t* type, void* buffer, uint32_t& size) {
    return currentStore && currentStore->queryValue(key, name, type, buffer, size);
}

bool setRegistryValue(RegistryKey key, std::string_view name, uint32_t type, const void* data, uint32_t size) {
    return currentStore && currentStore->setValue(key, name, type, data, size);
}

void closeRegistryKey(RegistryKey key) {
    if (currentStore)
        currentStore->closeKey(key);
}
