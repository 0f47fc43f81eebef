#pragma once
// The desktop host's preferences in the registry file, under the handheld's own key beside the
// game's: read before the run, written as they change and once more after it.
#include "platform/base/desktop_preferences.h"

#include <filesystem>

class RegistryStore;

// Defaults for whatever is missing or not of the stored size.
DesktopPreferences loadDesktopPreferences(const std::filesystem::path& registryFile);
// Writes only what differs from the file, so an unchanged run leaves the file alone. While the
// program runs, through the run's own store.
void saveDesktopPreferences(RegistryStore& store, const DesktopPreferences& preferences);
void saveDesktopPreferences(const std::filesystem::path& registryFile, const DesktopPreferences& preferences);
