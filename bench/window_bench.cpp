#include "platform/graphics/drawing_context.h"
#include "platform/host/headless/headless_host.h"
#include "platform/phone/controls/controls.h"
#include "platform/phone/soft_key_bar.h"
#include "platform/system/system.h"
#include "platform/windows/window.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

int32_t plainProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    return defaultWindowProcedure(window, message, wParam, lParam);
}

// The screen while a dialog is open over a running game: the game's window drawing a frame into its
// own pixels, then the device screen made up bottom first from the main window, the dialog with its
// controls and the soft-key bar. Argument: how many controls the dialog holds.
void composeAFrameUnderADialog(benchmark::State& state) {
    HeadlessHost host;
    System system(host, std::filesystem::temp_directory_path() / "zandrop-window-bench.reg");
    registerClass({"Plain", plainProcedure, 0, whiteBrush});
    registerControlClasses();
    WindowHandle main = createWindow(0, "Plain", "main", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, noWindow);
    const SoftKeyButton buttons[] = {{1, "Done"}, {2, "Cancel"}};
    WindowHandle dialog = createWindow(0, "Plain", "dialog", WS_VISIBLE | WS_POPUP, 0, 0, 176, 220, main);
    createSoftKeyBar(dialog, buttons);
    for (int64_t i = 0; i < state.range(0); ++i)
        createWindow(0, WC_BUTTON, "Button", WS_VISIBLE | WS_CHILD, 10, 20 + static_cast<int32_t>(i) * 14, 150, 12,
                     dialog, static_cast<int32_t>(i));
    for (auto _ : state) {
        DrawingContext* context = windowContext(main);
        context->fillRect({0, 0, 176, 220}, lightGreyBrush);
        releaseWindowContext(main, context);
        benchmark::DoNotOptimize(framebuffer().pixels[0]);
    }
}
BENCHMARK(composeAFrameUnderADialog)->Arg(0)->Arg(10);

} // namespace
