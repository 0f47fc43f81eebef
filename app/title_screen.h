#pragma once
// The screen the program opens on and returns to after every game: the title picture, a white frame
// around the chosen difficulty and the three best scores, the last game's entry in bold light yellow.
// Up and Down move the frame, Return or Action starts the framed game, a tap on a word starts it.
#include "engine/screen.h"
#include "platform/base/geometry.h"
#include "platform/graphics/bitmap.h"
#include "presentation/sound_cues.h"

#include <array>
#include <cstdint>

class BackBuffer;
class HighScoreTable;

class TitleScreen : public Screen {
public:
    static constexpr int32_t titlePictureId = 106;
    static constexpr int32_t itemCount = 3;
    // The frames and tap areas of the words Easy, Medium and Hard in the picture.
    static constexpr std::array<Rect, itemCount> itemRects = {{{42, 46, 133, 60}, {42, 60, 133, 74}, {42, 74, 133, 88}}};
    // Row i of the list has its name at nameRect shifted down by 14 i, its score beside it.
    static constexpr Rect nameRect{32, 115, 102, 129};
    static constexpr Rect scoreRect{105, 115, 190, 129};
    static constexpr int32_t rowHeight = 14;

    TitleScreen(HighScoreTable& highScores, BackBuffer& backBuffer);
    ~TitleScreen() override;
    TitleScreen(const TitleScreen&) = delete;
    TitleScreen& operator=(const TitleScreen&) = delete;

    // Loads the picture and clears the selection; draws nothing (the window is invalidated after).
    void enter(WindowHandle screenWindow, DrawingContext* backBufferSurface);
    // Composes the screen in the back buffer and copies it to target, or to the window's own surface.
    void draw(DrawingContext* target);
    int32_t handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) override;
    // Gives up the picture.
    void onDeactivate() override;

    // The framed item, or -1.
    int32_t selection() const { return m_selection; }

private:
    void drawHighScores(DrawingContext& backBuffer);
    void selectAt(int32_t lParam);
    void startSelected();

    HighScoreTable& m_highScores;
    BackBuffer& m_backBuffer;
    Bitmap m_titlePicture;
    int32_t m_selection = -1;
    SoundImage m_dropSound;
};
