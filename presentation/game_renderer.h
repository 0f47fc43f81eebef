#pragma once
// Draws the game screen from the game's record: everything is copied from the sprite sheet into the
// back buffer and from there to the window, whole or only the well, and each time only where the
// frame changed. Pixels; rectangles exclude their right column and bottom row.
#include "platform/base/geometry.h"
#include "platform/windows/window.h"
#include "presentation/sprite_sheet.h"
#include "rules/game_view.h"

#include <array>

class BackBuffer;
struct GameOptions;
class TilePainter;

class GameRenderer : public GameView {
public:
    static constexpr Rect screenRect{0, 0, 176, 220};
    // The well's cells, (7, 7)-(87, 167), with a margin of one pixel.
    static constexpr Rect wellRect{6, 6, 88, 168};
    static constexpr Rect nextPieceTextRect{96, 7, 172, 54};
    static constexpr Rect scoreTitleRect{96, 75, 172, 87};
    static constexpr Rect scoreRect{96, 89, 172, 101};
    static constexpr Rect levelRect{96, 107, 172, 119};
    static constexpr Rect linesRect{96, 125, 172, 137};
    // Where the next piece's box and the half-size box of the piece after it are placed from.
    static constexpr Point nextPieceOffset{105, 12};
    static constexpr Point afterNextPieceAt{136, 43};
    // The paused or game-over banner, 100 x 46.
    static constexpr Point bannerAt{38, 58};
    static constexpr Rect bannerRect{bannerAt.x, bannerAt.y, bannerAt.x + SpriteSheet::gameOverBanner.width(),
                                     bannerAt.y + SpriteSheet::gameOverBanner.height()};

    // Reads the drop preview option as it is at each redraw.
    explicit GameRenderer(const GameOptions& options) : m_options(options) {}

    // The window the game shows in and the back buffer it is composed in, with whose bold font the
    // score is written; the other texts are in the font selected in the back buffer. Until then, and
    // while the back buffer does not exist, nothing is drawn.
    void showIn(WindowHandle window, BackBuffer& backBuffer);

    void redraw(const GameRecord& game, DrawingContext* target, bool copyToWindow, bool wellOnly,
                int32_t skipRow) override;
    void present(DrawingContext* target, bool wellOnly) override;
    void drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                       TileStyle style) override;
    void forgetLevelPicture() override;
    bool chooseLevelBackground(int32_t level) override;
    void releaseDrawing() override;

    const SpriteSheet& sheet() const { return m_spriteSheet; }

private:
    // What a composed screen shows, cell by cell and figure by figure: two equal ones are the same
    // pixels, so a tick that changes none of it need not be drawn, and one that changes some of it
    // is drawn only there.
    struct Shown {
        std::array<uint8_t, wellCellCount> well{}; // each cell's tile colour | style << 4; emptyCell for none
        int32_t level = 0;
        PieceCells next{};
        PieceCells afterNext{};
        int32_t score = 0;
        int32_t lines = 0;
        uint8_t banner = 0;
        // A block of a piece lies outside the well, where no cell tells of it.
        bool beyondWell = false;
        bool sameWell(const Shown& o) const { return well == o.well && level == o.level; }
        bool samePanel(const Shown& o) const {
            return level == o.level && next == o.next && afterNext == o.afterNext && score == o.score &&
                   lines == o.lines && banner == o.banner;
        }
    };
    Shown shownFor(const GameRecord& game, int32_t skipRow) const;
    // The window no longer holds what m_shown says: the back buffer was drawn on apart, or given up.
    void forgetShown() { m_wellShown = m_panelShown = false; }
    // Neither the back buffer nor the window is known to hold anything of the game.
    void forgetDrawing();

    DrawingContext* backBufferContext() const;
    // Where the back buffer differs from the frame of `shown`, within the well or the whole screen.
    Rect changedArea(const Shown& shown, bool wellOnly) const;
    // Everything after the window surface was found and before it is copied to, drawn again only
    // where it changed.
    void compose(const GameRecord& game, DrawingContext& backBuffer, bool wellOnly, int32_t skipRow,
                 const Rect& changed);
    // The frame, cut to `changed`: within it the same pixels as the frame drawn whole.
    void drawFrame(const GameRecord& game, DrawingContext& backBuffer, bool wellOnly, int32_t skipRow,
                   const Rect& changed);
    // The next pieces and the texts of the side panel.
    void drawPanel(const GameRecord& game, DrawingContext& backBuffer, TilePainter& painter);
    // Copies to the window, within `area`, what it may not show yet of the back buffer; all of `area`
    // to a surface that may hold anything.
    void showChanges(DrawingContext& window, const DrawingContext& backBuffer, const Rect& area, bool whole);

    const GameOptions& m_options;
    SpriteSheet m_spriteSheet;
    WindowHandle m_window = noWindow;
    BackBuffer* m_backBuffer = nullptr;
    // What the window shows of the well and of the side panel, as far as each is known.
    Shown m_shown;
    bool m_wellShown = false;
    bool m_panelShown = false;
    // What the back buffer holds of the well (the banner only as far as it lies over the well) and of
    // the rest of the screen, as far as each is known, apart from m_drawnApart.
    Shown m_composedWell;
    Shown m_composedPanel;
    bool m_wellComposed = false;
    bool m_panelComposed = false;
    // Drawn on the back buffer apart from the record, by the effects, since it was last composed there.
    Rect m_drawnApart;
    // Where the window may differ from the back buffer.
    Rect m_unshown = screenRect;
};
