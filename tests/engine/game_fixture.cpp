/*
 * Supplies the recording view and the game driver that the engine tests share. RecordingView draws
 * nothing: it notes the arguments of each call while recording is on, and the stream operators
 * make those notes readable in failure messages. GameTest owns a window whose messages go to the
 * game, and moves time only when a test ticks, so runs do not depend on the real clock. Other
 * helpers edit the game record directly to set up a position.
 */
#include "tests/engine/game_fixture.h"

#include <algorithm>
#include <cctype>

void RecordingView::redraw(const GameRecord&, DrawingContext* target, bool copyToWindow, bool wellOnly,
                           int32_t skipRow) {
    if (recording)
        redraws.push_back({target, copyToWindow, wellOnly, skipRow});
}

void RecordingView::present(DrawingContext* target, bool wellOnly) {
    if (recording)
        presents.push_back({target, wellOnly});
}

void RecordingView::drawShrunkRow(const Playfield&, int32_t row, int32_t dx, int32_t dy, int32_t percent,
                                  TileStyle style) {
    if (recording)
        shrunkRows.push_back({row, dx, dy, percent, style});
}

// The answer is whatever the test put in levelPictureChanges, and is given even while recording is
// off.
bool RecordingView::chooseLevelBackground(int32_t level) {
    if (recording)
        levelsChosen.push_back(level);
    return levelPictureChanges;
}

void RecordingView::clear() {
    redraws.clear();
    presents.clear();
    shrunkRows.clear();
    levelsChosen.clear();
}

// Reduces each redraw to what reached the window. Without a copy nothing did, whatever wellOnly
// says.
std::vector<RecordingView::Shown> RecordingView::shown() const {
    std::vector<Shown> result;
    for (const Redraw& r : redraws)
        result.push_back(!r.copyToWindow ? Shown::nothing : r.wellOnly ? Shown::well : Shown::screen);
    return result;
}

std::ostream& operator<<(std::ostream& out, RecordingView::Shown s) {
    // Indexed by the enumerator's value, so the order here must follow the order of Shown.
    constexpr const char* names[] = {"nothing", "the well", "the screen"};
    return out << names[static_cast<int32_t>(s)];
}

// Prints only whether there was a target, since an address would mean nothing in a failure
// message.
std::ostream& operator<<(std::ostream& out, const RecordingView::Redraw& r) {
    return out << "redraw(" << (r.target ? "surface" : "none") << (r.copyToWindow ? ", copy" : ", no copy")
               << (r.wellOnly ? ", well" : ", screen") << ", skip " << r.skipRow << ")";
}

std::ostream& operator<<(std::ostream& out, const RecordingView::Present& p) {
    return out << "present(" << (p.target ? "surface" : "none") << (p.wellOnly ? ", well)" : ", screen)");
}

std::ostream& operator<<(std::ostream& out, const RecordingView::ShrunkRow& s) {
    return out << "row " << s.row << " at (" << s.dx << ", " << s.dy << ") " << s.percent << "% style "
               << static_cast<int32_t>(s.style);
}

GameTest::GameTest() {
    window = makeWindow("Zandrop");
    onMessage = [this](const Message& m) {
        game.handleMessage(m.message, m.wParam, m.lParam);
        return false;
    };
}

GameTest::~GameTest() { destroyWindow(window); }

void GameTest::start(int32_t junkRowCount, int32_t startLevel) {
    game.newGame(window, nullptr, junkRowCount, startLevel);
}

// The host's clock moves on by one period before the handler runs, so the game sees the time at
// which the timer would have fired.
void GameTest::tick() {
    host.advance(gameTimerPeriodMs);
    game.onTimer(gameTimerId);
}

void GameTest::ticks(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        tick();
}

// Does not tick at all if the state is already the wanted one. After at most limit ticks the
// result tells whether it was reached.
bool GameTest::tickUntil(GameState wanted, int32_t limit) {
    for (int32_t i = 0; i < limit && game.record().state != wanted; ++i)
        tick();
    return game.record().state == wanted;
}

void GameTest::placePiece(PieceShape shape, int32_t column, int32_t row, int32_t turns) {
    edit([&](GameRecord& g) { placePieceIn(g, shape, column, row, turns); });
}

void GameTest::fillRow(int32_t row, std::initializer_list<int32_t> gaps) {
    edit([&](GameRecord& g) { fillRowIn(g, row, 2, gaps); });
}

// Column 0 stays open in each row, so no row is complete and none can be cleared. With the state
// at Spawning and no delay left, the single tick has to bring a new piece into a well filled to
// the top.
void GameTest::loseTheGame() {
    for (int32_t row = 0; row < wellRows; ++row)
        fillRow(row, {0});
    edit([](GameRecord& g) {
        g.state = GameState::Spawning;
        g.delayTicks = 0;
    });
    tick();
}

// Down and up with no tick between them, so only the key handlers act on it.
void GameTest::press(uint32_t key) {
    game.onKeyDown(key, false);
    holdKey(key, false);
    game.onKeyUp(key);
}

// Stopping the timer is what reveals whether it was running, so a running one is set again with
// the same id and period.
bool GameTest::timerRunning() {
    const bool running = killTimer(window, gameTimerId);
    if (running)
        setTimer(window, gameTimerId, gameTimerPeriodMs);
    return running;
}

// Gives the sounds in the order played, with + after those that were waited for. A name differing
// from a known cue only in case takes the cue's spelling, and an unknown name is kept as it is.
std::vector<std::string> GameTest::cues() const {
    std::vector<std::string> names;
    for (const HeadlessHost::PlayedSound& sound : host.sounds()) {
        std::string name = sound.name;
        for (std::string_view cue : soundCueNames) {
            // Passing both ends makes the lengths count too, so a cue that is merely the beginning
            // of a longer name does not match.
            if (std::equal(cue.begin(), cue.end(), name.begin(), name.end(), [](char a, char b) {
                    // tolower is undefined for negative values other than EOF, which a plain char
                    // may hold, hence the casts.
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                name = cue;
        }
        names.push_back(name + (sound.wait ? "+" : ""));
    }
    return names;
}
