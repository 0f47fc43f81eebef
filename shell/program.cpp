#include "shell/program.h"

#include "platform/system.h"
#include "platform/window.h"

namespace {

constexpr std::string_view programName = "Zandrop";

int32_t mainWindowProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_DESTROY:
        postQuitMessage(0);
        return 0;
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

int32_t programEntry(int32_t showCode) {
    if (WindowHandle running = findWindow(programName, programName); running != noWindow) {
        bringToFront(running);
        return 0;
    }
    if (!registerClass({programName, mainWindowProcedure, CS_HREDRAW | CS_VREDRAW, whiteBrush}))
        return 0;
    WindowHandle window = createWindow(0, programName, programName, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, noWindow);
    if (window == noWindow)
        return 0;
    showWindow(window, showCode);
    updateWindow(window);

    Message message;
    while (getMessage(message) == 1) {
        translateMessage(message);
        dispatchMessage(message);
    }
    return static_cast<int32_t>(message.wParam);
}

} // namespace

int runProgram(Host& host, const std::filesystem::path& registryFile) {
    System system(host, registryFile);
    return programEntry(SW_SHOW);
}
