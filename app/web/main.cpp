/*
 * Runs the game on a web host whose preferences are loaded from the registry file beforehand and
 * saved there again before the host's ended call.
 */
#include "app/program.h"
#include "platform/host/web/web_host.h"
#include "platform/registry/desktop_preferences_store.h"
#include "platform/registry/registry_store.h"

int main() {
    const std::filesystem::path registryFile = defaultRegistryPath();
    WebHost::keepFolder(registryFile.parent_path().string());
    WebHost host(loadDesktopPreferences(registryFile));
    const int code = runProgram(host, registryFile);
    saveDesktopPreferences(registryFile, host.preferences());
    WebHost::ended();
    return code;
}
