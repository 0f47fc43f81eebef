#pragma once
// The registry of the current user: keys named by paths such as "Software\Zandrop", holding binary
// (REG_BINARY) and 32-bit number (REG_DWORD) values. It is kept in one text file in the exported
// registry form; every change replaces that file atomically.
#include <cstdint>
#include <string_view>

class RegistryStore;

// -1 is no key.
using RegistryKey = int32_t;
constexpr RegistryKey noRegistryKey = -1;

// Opens an existing key; false when there is none.
bool openRegistryKey(std::string_view path, RegistryKey& key);
// Creates the key (or opens it when it exists) with a class string.
bool createRegistryKey(std::string_view path, std::string_view className, RegistryKey& key);
// `size` gives the buffer's size in bytes and receives the value's size. A value larger than the
// buffer delivers nothing and reports false; a shorter one fills only the leading bytes. `type`
// may be null.
bool queryRegistryValue(RegistryKey key, std::string_view name, uint32_t* type, void* buffer, uint32_t& size);
bool setRegistryValue(RegistryKey key, std::string_view name, uint32_t type, const void* data, uint32_t size);
void closeRegistryKey(RegistryKey key);

// The store the functions above work on, for the handheld's run; null for none, when every call fails.
void useRegistryStore(RegistryStore* store);
