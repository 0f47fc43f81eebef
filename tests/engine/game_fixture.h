#pragma once
// A game on the headless handheld, driven tick by tick on the virtual clock, drawing into a view
// that records what it was asked to draw.
#include "engine/game_screen.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"
#include "tests/support/game_position.h"
#include "tests/support/platform_fixture.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

class RecordingView : public GameView {
public:
    struct Redraw {
        DrawingContext* target;
        bool copyToWindow;
        bool wellOnly;
        int32_t skipRow;
        bool operator==(const Redraw&) const = default;
    };
    // What a redraw put on the window.
    enum class Shown { nothing, well, screen };
    struct Present {
        DrawingContext* target;
        bool wellOnly;
        bool operator==(const Present&) const = default;
    };
    struct ShrunkRow {
        int32_t row;
        int32_t dx;
        int32_t dy;
        int32_t percent;
        TileStyle style;
        bool operator==(const ShrunkRow&) const = default;
    };

    void redraw(const GameRecord& game, DrawingContext* target, bool copyToWindow, bool wellOnly,
                int32_t skipRow) override;
    void present(DrawingContext* target, bool wellOnly) override;
    void drawShrunkRow(const Playfield& playfield, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                       TileStyle style) override;
    void forgetLevelPicture() override { ++forgotLevelPicture; }
    bool chooseLevelBackground(int32_t level) override;
    void releaseDrawing() override { ++released; }
    void clear();
    // What each redraw since the last clear showed, in order.
    std::vector<Shown> shown() const;

    // Off: nothing is recorded, so that the view itself allocates nothing.
    bool recording = true;
    // What chooseLevelBackground answers.
    bool levelPictureChanges = false;

    std::vector<Redraw> redraws;
    std::vector<Present> presents;
    std::vector<ShrunkRow> shrunkRows;
    std::vector<int32_t> levelsChosen;
    int32_t forgotLevelPicture = 0;
    int32_t released = 0;
};

std::ostream& operator<<(std::ostream& out, const RecordingView::Redraw& r);
std::ostream& operator<<(std::ostream& out, const RecordingView::Present& p);
std::ostream& operator<<(std::ostream& out, RecordingView::Shown s);
std::ostream& operator<<(std::ostream& out, const RecordingView::ShrunkRow& s);

class GameTest : public PlatformTest {
protected:
    GameTest();
    // Destroys the window with what it owns (a soft-key bar), which the end of the System does not.
    ~GameTest() override;

    void start(int32_t junkRowCount = 0, int32_t startLevel = 1);
    template <typename Change>
    void edit(Change change) {
        editGame(game, change);
    }
    // One timer period passes, then the game's timer fires.
    void tick();
    void ticks(int32_t count);
    // Ticks until the state is reached; false if it is not reached within `limit` ticks.
    bool tickUntil(GameState wanted, int32_t limit = 2000);
    // Puts a piece in play directly: the shape in its entry form turned clockwise `turns` times,
    // at (column, row), past its entry delay.
    void placePiece(PieceShape shape, int32_t column, int32_t row, int32_t turns = 0);
    // Fills a row with colour 2 except the columns listed.
    void fillRow(int32_t row, std::initializer_list<int32_t> gaps = {});
    // Fills the well so that the next piece cannot enter, and lets it try.
    void loseTheGame();
    void press(uint32_t key);
    bool timerRunning();
    // Names of the cues played since the last clearSounds, "+" marking those that waited.
    std::vector<std::string> cues() const;

    WindowHandle window = noWindow;
    ControlKeys keys;
    GameOptions options;
    RecordingView view;
    GameScreen game{keys, options, view};
};
