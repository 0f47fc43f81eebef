/*
 * Opens the desktop display and window, runs one Program on that host and turns the outcome into
 * an exit code. The window preferences share the registry file with the program's settings, so
 * they are read from the file before the run, saved through the program's own registry during it,
 * and written to the file again once the program is gone.
 */
#include "app/program.h"
#include "platform/base/resources.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/host/desktop/sdl_host.h"
#include "platform/registry/desktop_preferences_store.h"
#include "platform/registry/registry_store.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t windowIconSide = 32;

} // namespace

int main() {
    SdlHost::prepareEnvironment();
    SdlHost host;
    std::string error;
    // The font lookup's first start takes about as long as the display's: both at once, where that helps.
    std::jthread fontLookup;
    const bool displayOpen = host.openDisplay(error, [&fontLookup] { fontLookup = std::jthread(prepareFontLookup); });
    const std::filesystem::path registryFile = defaultRegistryPath();
    const std::vector<uint32_t> icon = iconPixels(findResource(programIconResource, "ICON"), windowIconSide);
    // When the display did not open, the window is not tried, so error stays as the failed step
    // left it.
    if (!displayOpen || !host.open(loadDesktopPreferences(registryFile), {icon, windowIconSide, windowIconSide}, error)) {
        std::fprintf(stderr, "zandrop: %s. Without a desktop, run it on a virtual one: xvfb-run make run\n",
                     error.c_str());
        return 1;
    }
    int code = 0;
    {
        Program program(host, registryFile);
        host.setPreferencesListener(
            [&program](const DesktopPreferences& preferences) { saveDesktopPreferences(program.registry(), preferences); });
        code = program.run();
        // The listener refers to program, which ends with this block while host lives on.
        host.setPreferencesListener(nullptr);
    }
    // A size still settling as the run ended.
    saveDesktopPreferences(registryFile, host.preferences());
    // A lost display exits with 1, whatever code the run returned.
    if (host.displayLost()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "zandrop: the connection to the display %s was lost; the settings are saved\n",
                     display ? display : "");
        return 1;
    }
    return code;
}
