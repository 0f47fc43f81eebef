/*
 * Times the drawing calls on bitmaps in memory, without a window. Each benchmark builds its own
 * Screens before its loop, so the setup stays out of the timing, and draws into the back buffer;
 * the copies and stretches read from the sheet. ClobberMemory after each round keeps the compiler
 * from dropping the pixel writes as unused.
 */
#include "platform/base/messages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"

#include <benchmark/benchmark.h>

namespace {

// The bitmaps are declared before the contexts that select them, so they are destroyed after them.
struct Screens {
    Bitmap sheet{352, 220};
    Bitmap backBuffer{176, 220};
    DrawingContext sheetContext;
    DrawingContext backBufferContext;

    Screens() {
        sheetContext.selectBitmap(&sheet);
        backBufferContext.selectBitmap(&backBuffer);
        sheetContext.fillRect({0, 0, 352, 220}, lightGreyBrush);
    }
};

// Argument 1: with the colour key, as pictures are copied into the sheet.
void copyWholeScreen(benchmark::State& state) {
    Screens s;
    bool keyed = state.range(0) != 0;
    for (auto _ : state) {
        if (keyed)
            s.backBufferContext.copyBlockKeyed(0, 0, 176, 220, s.sheetContext, 176, 0);
        else
            s.backBufferContext.copyBlock(0, 0, 176, 220, s.sheetContext, 176, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 176 * 220 * static_cast<int64_t>(sizeof(Pixel)));
}
BENCHMARK(copyWholeScreen)->Arg(0)->Arg(1);

// The sides a row of tiles passes through as it shrinks away.
void stretchTiles(benchmark::State& state) {
    Screens s;
    for (auto _ : state) {
        // One iteration is seven stretches, with sides 7 down to 1.
        for (int32_t side = 7; side > 0; --side)
            s.backBufferContext.stretchBlock({7, 7, 7 + side, 7 + side}, s.sheetContext, {0, 0, 8, 8});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(stretchTiles);

void drawShortText(benchmark::State& state) {
    Screens s;
    Font font({"Tahoma", 14, 0});
    s.backBufferContext.selectFont(&font);
    s.backBufferContext.setTransparentText(true);
    s.backBufferContext.setTextColour({255, 255, 255});
    for (auto _ : state) {
        s.backBufferContext.drawText("Level 12", {96, 107, 172, 119}, DT_CENTER | DT_VCENTER);
        benchmark::ClobberMemory();
    }
    // The font's count over the whole run, not divided by the iterations.
    state.counters["rasterizations"] = static_cast<double>(font.rasterizations());
}
BENCHMARK(drawShortText);

} // namespace
