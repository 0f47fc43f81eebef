// Many games on the headless handheld under the sanitizers, driven through the message loop by random
// input of every kind, with stored settings and start levels out of range, checked after every tick.
// ZANDROP_SOAK_TICKS sets the length (a few seconds' worth by default) and ZANDROP_SOAK_SEED the seed.
#include "platform/registry.h"
#include "platform/registry_store.h"
#include "platform/soft_key_bar.h"
#include "shell/main_window.h"
#include "tests/support/files.h"
#include "tests/support/platform_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Plays one game after another in a single window on the headless handheld. The test's loop
// refills the input script when it runs out and pumps messages; the window passes them to handle,
// which gives each to the game screen first, then checks the record after a game timer tick, or
// enters the score and starts the next game after a finish. score, lines and level hold the last
// checked values, so startGame has to reset them along with the game.
constexpr std::array<int32_t, 12> oddSpeeds = {INT32_MIN, -100, -1, 0, 11, 12, 40, 1000, INT32_MAX, 1, 5, 10};
constexpr std::array<int32_t, 10> oddStartLevels = {INT32_MIN, -100, -1, 0, 51, 99, 1000, 100000, 1, 50};
constexpr std::array<int32_t, 8> oddJunkRows = {INT32_MIN, -5, 0, 6, 10, 19, 20, 1000};

class GameSoak : public PlatformTest {
protected:
    // Random choices all come from this one generator, so adding or dropping a call to next()
    // shifts each later draw and makes a known seed stand for another run.
    GameSoak() : generator(static_cast<uint32_t>(environmentNumber("ZANDROP_SOAK_SEED", 20261218))) {
        window = makeWindow("Zandrop");
        const SoftKeyButton buttons[] = {{40047, "Game"}, {pauseCommand, "Pause"}};
        createSoftKeyBar(window, buttons);
        objects.backBuffer.createBackBuffer();
        objects.gameRenderer.showIn(window, objects.backBuffer);
        onMessage = [this](const Message& m) { return handle(m); };
    }
    // The window goes while objects still exists: a message sent on the way reaches handle, which
    // uses the game screen, and the members are gone by the time the base destructor runs.
    ~GameSoak() override { destroyWindow(window); }

    uint32_t next() { return static_cast<uint32_t>(generator()); }
    template <size_t n> int32_t pick(const std::array<int32_t, n>& values) { return values[next() % n]; }
    // Both ends are included: between(1, 50) adds 0 to 49 to 1. high must not be below low, and
    // the span has to fit in an int32_t.
    int32_t between(int32_t low, int32_t high) { return low + static_cast<int32_t>(next() % (high - low + 1)); }

    // Stored values as another program (or a damaged disk) might leave them: any flag byte, any speed,
    // any key code.
    void storeOddSettings() {
        std::array<uint8_t, 8> options{};
        for (size_t i = 0; i < 4; ++i)
            options[i] = static_cast<uint8_t>(next() % 3 == 0 ? next() : next() % 2);
        const auto speed = static_cast<uint32_t>(next() % 2 ? pick(oddSpeeds) : static_cast<int32_t>(next()));
        // The speed follows the flags with its low byte first, so 1000 (0x3E8) is stored as E8 03
        // 00 00 and -1 as four FF bytes.
        for (size_t i = 0; i < 4; ++i)
            options[4 + i] = static_cast<uint8_t>(speed >> (8 * i));
        std::array<uint8_t, 24> controls{};
        // Bytes 0 to 3 stay zero; the five keys sit at bytes 4, 8, 12, 16 and 20, with only the
        // low byte set. At i = 8 the index is 8 / 4 - 1 = 1, which gives 39.
        for (size_t i = 4; i < 24; i += 4)
            controls[i] = static_cast<uint8_t>(next() % 2 ? next() % 256 : std::array{37, 39, 13, 38, 40}[i / 4 - 1]);
        RegistryKey key = noRegistryKey;
        ASSERT_TRUE(createRegistryKey("Software\\Zandrop", "Zandrop", key));
        setRegistryValue(key, "Options", REG_BINARY, options.data(), 8);
        setRegistryValue(key, "Controls", REG_BINARY, controls.data(), 24);
        closeRegistryKey(key);
        objects.settingsStore.loadGameOptions();
        objects.settingsStore.loadControlKeys(window);
    }

    void startGame() {
        if (next() % 4 == 0)
            storeOddSettings();
        GameScreen& game = objects.gameScreen;
        game.newGame(window, objects.backBuffer.context(), next() % 3 ? between(0, 10) : pick(oddJunkRows),
                     next() % 3 ? between(1, 50) : pick(oddStartLevels));
        // Taken from the new record, as a new game's score would otherwise be measured against the
        // last game's and could fail the first check.
        score = game.record().score;
        lines = game.record().lines;
        level = game.record().level;
        ++games;
    }

    // A name of any length, any units, now and then one with no room for its terminator.
    void enterScore(uint32_t finalScore) {
        HighScoreTable& table = objects.highScores;
        table.fillDefaults();
        // 0 to 24 units, of which about one in eight may be any 16-bit value, a zero or half a
        // surrogate pair included.
        std::u16string name(next() % 25, u'\0');
        for (char16_t& unit : name)
            unit = static_cast<char16_t>(next() % 8 == 0 ? next() : u'a' + next() % 26);
        table.insertEntry(finalScore, name);
    }

    bool handle(const Message& m) {
        objects.gameScreen.handleMessage(m.message, m.wParam, m.lParam);
        if (m.message == WM_TIMER && m.wParam == gameTimerId) {
            ++ticks;
            checkGame();
        } else if (m.message == MSG_GAME_FINISHED) {
            enterScore(static_cast<uint32_t>(m.lParam));
            objects.settingsStore.writeHighestLevel(m.wParam);
            startGame();
        }
        return false;
    }

    void checkGame() {
        const GameRecord& game = objects.gameScreen.record();
        if (game.paused)
            return; // the well shows its cells greyed until the game resumes
        for (TileColour cell : game.playfield.cells)
            ASSERT_TRUE(cell == emptyCell || cell <= junkColour) << int32_t{cell};
        for (const Piece* piece : {&game.current, &game.preview}) {
            if (piece->shape != -1) {
                ASSERT_FALSE(piece->collides(game.playfield, piece->cells, piece->column, piece->row))
                    << "a piece outside the well or in the stack, tick " << ticks;
            }
        }
        // A failed ASSERT leaves only this function; the test's loop sees it through
        // HasFatalFailure and stops.
        ASSERT_GE(game.score, score) << "tick " << ticks;
        ASSERT_GE(game.lines, lines) << "tick " << ticks;
        ASSERT_GE(game.level, level) << "tick " << ticks;
        ASSERT_GE(game.level, 1);
        score = game.score;
        lines = game.lines;
        level = game.level;
        const auto& entries = objects.highScores.entries;
        for (size_t i = 0; i < entries.size(); ++i) {
            ASSERT_LE(entries[i].nameText().size(), HighScoreTable::maxNameLength) << "entry " << i;
            if (i > 0) {
                ASSERT_LE(entries[i].score, entries[i - 1].score) << "entry " << i;
            }
        }
    }

    // The next few hundred milliseconds of a player who presses anything.
    void scheduleInput() {
        const ControlKeys& keys = objects.controlKeys;
        // Read anew for each script, because loaded settings can change the keys and the presses
        // should still hit the ones in use.
        const std::array<uint32_t, 9> favourites = {keys.moveLeft,  keys.moveRight, keys.rotateCW,
                                                     keys.rotateCCW, keys.dropPiece, VK_RETURN,
                                                     VK_TACTION,    VK_TSOFT2,     VK_TSOFT1};
        uint64_t at = host.time();
        for (int32_t n = 0; n < 20; ++n) {
            // Each step adds 0 to 119 ms, so times never run backwards and a script's twenty steps
            // span at most 20 x 119 = 2380 ms.
            at += next() % 120;
            const uint32_t key = next() % 2 ? favourites[next() % favourites.size()] : next() % 256;
            // Out of 100: 40 key presses, 35 releases, 5 typed characters, 7 taps, 3 focus changes
            // and 10 posted messages. Presses and releases draw their keys separately, so a key
            // may come up without having gone down.
            const auto roll = next() % 100;
            if (roll < 40) {
                host.keyDown(at, key, next() % 8 == 0);
            } else if (roll < 75) {
                host.keyUp(at, key);
            } else if (roll < 80) {
                host.typeText(at, std::u16string(1, static_cast<char16_t>(next() % 2 ? next() % 256 : 193 + next() % 6)));
            } else if (roll < 87) {
                const int32_t reach = next() % 2 ? 300 : 1'000'000;
                host.tap(at, {between(-reach, reach), between(-reach, reach)});
            } else if (roll < 90) {
                host.schedule(at, {next() % 2 ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained});
            } else {
                const std::array<uint32_t, 6> messages = {WM_COMMAND, WM_ACTIVATE, WM_KILLFOCUS, WM_INITMENUPOPUP,
                                                           WM_TIMER,   WM_PAINT};
                const uint32_t message = messages[next() % messages.size()];
                // Timer ids are kept below gameTimerId, so that handle doesn't count a posted
                // WM_TIMER as a tick of the game.
                const uint32_t wParam = message == WM_COMMAND ? (next() % 2 ? pauseCommand : next())
                                        : message == WM_ACTIVATE ? next() % 3
                                                                 : next() % gameTimerId;
                postMessage(window, message, wParam, static_cast<int32_t>(next()));
            }
        }
        // Something that surely makes a message, so that the loop never finds the script run dry.
        host.typeText(at + 1, u"z");
    }

    std::mt19937 generator;
    ProgramObjects objects;
    WindowHandle window = noWindow;
    int64_t ticks = 0;
    int64_t games = 0;
    int32_t score = 0;
    int32_t lines = 0;
    int32_t level = 0;
};

TEST_F(GameSoak, RandomPlayKeepsEveryGameWhole) {
    const int64_t wanted = environmentNumber("ZANDROP_SOAK_TICKS", 15000);
    startGame();
    Message message;
    while (ticks < wanted && !HasFatalFailure()) {
        if (host.scriptDone()) {
            scheduleInput();
            log.clear(); // nothing reads it, and it would grow with every message
            host.clearSounds();
        }
        // Anything but 1 ends the loop early, and the tick count below then reports the shortfall.
        if (getMessage(message) != 1)
            break;
        translateMessage(message);
        dispatchMessage(message);
    }
    EXPECT_GE(ticks, wanted);
    // startGame counts the first game too, so this needs at least one finish, and
    // ZANDROP_SOAK_TICKS must leave time for it.
    EXPECT_GT(games, 1) << "games came to their ends and new ones began";
    std::printf("%lld ticks, %lld games\n", static_cast<long long>(ticks), static_cast<long long>(games));

    objects.settingsStore.saveControlKeys();
    objects.settingsStore.saveGameOptions();
    objects.settingsStore.saveHighScores();
    // A second store opens the file afresh, to check what the saves left on disk and not what is
    // in memory.
    EXPECT_FALSE(RegistryStore(folder / "registry.reg").isDamaged());
}

} // namespace
