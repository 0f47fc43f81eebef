/*
 * Moves the desktop preferences between a DesktopPreferences struct and DWORD values under one
 * registry key. One table pairs value names with struct members, and reading and writing both walk
 * it, so the two directions stay in step. Saving first reads back what is stored and stops when it
 * is equal.
 */
#include "platform/registry/desktop_preferences_store.h"

#include "platform/base/messages.h"
#include "platform/registry/registry_store.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view preferencesKey = "Software\\ZandropHandheld";

// One of the two member pointers is set in each row; valueOf and setValue test flag first and
// otherwise use number without a check.
struct StoredNumber {
    std::string_view name;
    int32_t DesktopPreferences::*number = nullptr;
    bool DesktopPreferences::*flag = nullptr;
};

constexpr std::array<StoredNumber, 4> storedNumbers{{
    {"Muted", nullptr, &DesktopPreferences::muted},
    {"WindowWidth", &DesktopPreferences::windowWidth, nullptr},
    {"WindowHeight", &DesktopPreferences::windowHeight, nullptr},
    {"FullScreen", nullptr, &DesktopPreferences::fullScreen},
}};

uint32_t valueOf(const DesktopPreferences& preferences, const StoredNumber& stored) {
    // A negative number wraps, -1 to 0xFFFFFFFF, and the cast in setValue brings it back.
    return stored.flag ? (preferences.*stored.flag ? 1u : 0u) : static_cast<uint32_t>(preferences.*stored.number);
}

void setValue(DesktopPreferences& preferences, const StoredNumber& stored, uint32_t value) {
    if (stored.flag)
        preferences.*stored.flag = value != 0;
    else
        preferences.*stored.number = static_cast<int32_t>(value);
}

bool queryNumber(RegistryStore& store, int32_t key, std::string_view name, uint32_t& value) {
    uint32_t type = 0;
    uint32_t size = sizeof value;
    // A value of another type or length counts as missing.
    return store.queryValue(key, name, &type, &value, size) && type == REG_DWORD && size == sizeof value;
}

// Defaults where the key or a value is missing.
DesktopPreferences readPreferences(RegistryStore& store) {
    DesktopPreferences preferences;
    int32_t key = -1;
    if (!store.openKey(preferencesKey, key))
        return preferences;
    for (const StoredNumber& stored : storedNumbers) {
        uint32_t value = 0;
        if (queryNumber(store, key, stored.name, value))
            setValue(preferences, stored, value);
    }
    store.closeKey(key);
    return preferences;
}

} // namespace

DesktopPreferences loadDesktopPreferences(const std::filesystem::path& registryFile) {
    RegistryStore store(registryFile);
    return readPreferences(store);
}

void saveDesktopPreferences(const std::filesystem::path& registryFile, const DesktopPreferences& preferences) {
    RegistryStore store(registryFile);
    saveDesktopPreferences(store, preferences);
}

void saveDesktopPreferences(RegistryStore& store, const DesktopPreferences& preferences) {
    // Missing values read as defaults, so saving plain defaults into an empty store creates no
    // key.
    if (readPreferences(store) == preferences)
        return;
    int32_t key = -1;
    if (!store.createKey(preferencesKey, "Zandrop", key))
        return;
    for (const StoredNumber& stored : storedNumbers) {
        uint32_t old = 0;
        uint32_t value = valueOf(preferences, stored);
        // Each setValue call on the store rewrites the whole file, so values that are already
        // right are skipped.
        if (!queryNumber(store, key, stored.name, old) || old != value)
            store.setValue(key, stored.name, REG_DWORD, &value, sizeof value);
    }
    store.closeKey(key);
}
