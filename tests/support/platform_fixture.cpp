/*
 * Gives each test a handheld with its own registry file, and windows whose messages are logged and
 * offered to the test. Windows of the Recording class share one procedure, which finds the running
 * test through currentTest.
 */
#include "tests/support/platform_fixture.h"

#include "platform/windows/window_manager.h"
#include "tests/support/files.h"

#include <string>

namespace {

PlatformTest* currentTest = nullptr;

int32_t recordingProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    Message m{window, message, wParam, lParam};
    // Logged before onMessage runs, so a handler that clears the log drops this message as well.
    currentTest->log.push_back(m);
    // A handler that returns true keeps the message from the default procedure.
    if (currentTest->onMessage && currentTest->onMessage(m))
        return 0;
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

PlatformTest::PlatformTest() : folder(freshFolder("zandrop-test")) {
    currentTest = this;
    system.emplace(host, folder / "registry.reg");
    registerClass({"Recording", recordingProcedure, 0, whiteBrush});
}

PlatformTest::~PlatformTest() {
    // Windows still open get their last messages as the handheld goes off, after the test's locals.
    onMessage = nullptr;
    // Comes before currentTest is cleared, because closing windows still call the procedure, which
    // writes to the log.
    system.reset();
    currentTest = nullptr;
    // With an error code a failed removal doesn't throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

WindowHandle PlatformTest::makeWindow(std::string_view title, WindowHandle owner, uint32_t exStyle) {
    return createWindow(exStyle, "Recording", title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, owner);
}

int32_t PlatformTest::runLoop() {
    Message message;
    while (getMessage(message) == 1) {
        translateMessage(message);
        dispatchMessage(message);
    }
    return static_cast<int32_t>(message.wParam);
}

void PlatformTest::holdKey(uint32_t key, bool held) {
    // The key goes through the window system's input as any does, but a filter keeps it from every window.
    const KeyFilter previous = setKeyFilter([](const InputEvent&) { return true; });
    InputEvent event(held ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp);
    event.key = key;
    WindowManager::current().input().handle(event);
    // Puts back the filter that was there, so that later keys reach the windows as before.
    setKeyFilter(previous);
}

std::vector<Message> PlatformTest::received(uint32_t messageNumber) const {
    std::vector<Message> out;
    for (const Message& m : log) {
        if (m.message == messageNumber)
            out.push_back(m);
    }
    return out;
}
