// Long random play under the sanitizers, checked after every tick: games driven through the message
// loop with stored settings and start levels out of range, and the whole program with its menus,
// dialogs and screens. ZANDROP_SOAK_TICKS sets the length of each (a few seconds' worth by default),
// ZANDROP_SOAK_SEED the seed.
#include "app/commands.h"
#include "app/program.h"
#include "platform/phone/soft_key_bar.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"
#include "tests/support/files.h"
#include "tests/support/platform_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::array<int32_t, 12> oddSpeeds = {INT32_MIN, -100, -1, 0, 11, 12, 40, 1000, INT32_MAX, 1, 5, 10};
constexpr std::array<int32_t, 10> oddStartLevels = {INT32_MIN, -100, -1, 0, 51, 99, 1000, 100000, 1, 50};
constexpr std::array<int32_t, 8> oddJunkRows = {INT32_MIN, -5, 0, 6, 10, 19, 20, 1000};

int64_t wantedTicks() { return environmentNumber("ZANDROP_SOAK_TICKS", 15000); }

class Chance {
public:
    Chance() : m_generator(static_cast<uint32_t>(environmentNumber("ZANDROP_SOAK_SEED", 20261218))) {}

    uint32_t next() { return static_cast<uint32_t>(m_generator()); }
    int32_t between(int32_t low, int32_t high) { return low + static_cast<int32_t>(next() % (high - low + 1)); }
    template <typename T, size_t n> T pick(const std::array<T, n>& values) { return values[next() % n]; }

private:
    std::mt19937 m_generator;
};

// Stored values as another program or a damaged disk might leave them: any flag byte, any control
// speed, any key code.
void storeOddSettings(RegistryStore& registry, Chance& chance) {
    std::array<uint8_t, 8> options{};
    for (size_t i = 0; i < 4; ++i)
        options[i] = static_cast<uint8_t>(chance.next() % 3 == 0 ? chance.next() : chance.next() % 2);
    const auto speed = static_cast<uint32_t>(chance.next() % 2 ? chance.pick(oddSpeeds) : chance.next());
    for (size_t i = 0; i < 4; ++i)
        options[4 + i] = static_cast<uint8_t>(speed >> (8 * i));
    std::array<uint8_t, 24> controls{};
    constexpr std::array<uint8_t, 5> usual = {37, 39, 13, 38, 40};
    for (size_t i = 0; i < usual.size(); ++i)
        controls[4 + 4 * i] = chance.next() % 2 ? static_cast<uint8_t>(chance.next()) : usual[i];
    int32_t key = -1;
    ASSERT_TRUE(registry.createKey("Software\\Zandrop", "Zandrop", key));
    registry.setValue(key, "Options", REG_BINARY, options.data(), 8);
    registry.setValue(key, "Controls", REG_BINARY, controls.data(), 24);
    registry.closeKey(key);
}

// What must hold after every tick. A game whose frame or piece count falls may be a new one, and so
// may one still at its first piece (nothing it counts can have grown yet).
class GameChecks {
public:
    void check(const GameRecord& game, const HighScoreTable& table) {
        ticks += game.frameCount - (game.frameCount < m_last.frameCount ? 0 : m_last.frameCount);
        if (game.frameCount < m_last.frameCount || game.pieceCount < m_last.pieceCount || game.pieceCount <= 1)
            m_last = GameRecord{};
        const GameRecord last = m_last;
        m_last = game;
        ASSERT_GE(game.score, last.score) << "tick " << ticks;
        ASSERT_GE(game.lines, last.lines) << "tick " << ticks;
        ASSERT_GE(game.level, last.level) << "tick " << ticks;
        ASSERT_GE(game.level, 1);
        for (size_t i = 0; i < table.entries.size(); ++i) {
            ASSERT_LE(table.entries[i].nameText().size(), HighScoreTable::maxNameLength) << "entry " << i;
            if (i > 0) {
                ASSERT_LE(table.entries[i].score, table.entries[i - 1].score) << "entry " << i;
            }
        }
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
    }

    int64_t ticks = 0;

private:
    GameRecord m_last;
};

// The next few hundred milliseconds of a player who presses anything: keys (the favourites half the
// time), their keyboard repeats, typed characters, taps near and far outside the screen, focus
// changes, and messages posted to the window as the system or its menu would.
void scheduleInput(HeadlessHost& host, Chance& chance, WindowHandle window, const std::vector<uint32_t>& favourites,
                   const std::vector<uint32_t>& commands) {
    uint64_t at = host.time();
    for (int32_t n = 0; n < 20; ++n) {
        at += chance.next() % 120;
        const uint32_t key = chance.next() % 2 ? favourites[chance.next() % favourites.size()] : chance.next() % 256;
        const auto roll = chance.next() % 100;
        if (roll < 40) {
            host.keyDown(at, key, chance.next() % 8 == 0);
        } else if (roll < 75) {
            host.keyUp(at, key);
        } else if (roll < 80) {
            const auto unit = chance.next() % 2 ? chance.next() % 256 : 193 + chance.next() % 6;
            host.typeText(at, std::u16string(1, static_cast<char16_t>(unit)));
        } else if (roll < 87) {
            const int32_t reach = chance.next() % 2 ? 300 : 1'000'000;
            host.tap(at, {chance.between(-reach, reach), chance.between(-reach, reach)});
        } else if (roll < 90) {
            host.schedule(at, {chance.next() % 2 ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained});
        } else {
            constexpr std::array<uint32_t, 6> messages = {WM_COMMAND,       WM_ACTIVATE, WM_KILLFOCUS,
                                                           WM_INITMENUPOPUP, WM_TIMER,    WM_PAINT};
            const uint32_t message = chance.pick(messages);
            const uint32_t wParam = message == WM_COMMAND    ? (chance.next() % 4 ? commands[chance.next() % commands.size()]
                                                                                  : chance.next())
                                    : message == WM_ACTIVATE ? chance.next() % 3
                                                             : chance.next() % gameTimerId;
            postMessage(window, message, wParam, static_cast<int32_t>(chance.next()));
        }
    }
    // Something that surely makes a message, so that no wait finds the script run dry.
    host.typeText(at + 1, u"z");
}

class GameSoak : public PlatformTest {
protected:
    GameSoak() {
        window = makeWindow("Zandrop");
        const SoftKeyButton buttons[] = {{commandGameMenu, "Game"}, {pauseCommand, "Pause"}};
        createSoftKeyBar(window, buttons);
        objects.backBuffer.createBackBuffer();
        objects.gameRenderer.showIn(window, objects.backBuffer);
        onMessage = [this](const Message& m) { return handle(m); };
    }
    ~GameSoak() override { destroyWindow(window); }

    void startGame() {
        if (chance.next() % 4 == 0) {
            storeOddSettings(system->registry(), chance);
            objects.settingsStore.loadGameOptions();
            objects.settingsStore.loadControlKeys(window);
        }
        objects.gameScreen.newGame(window, objects.backBuffer.context(),
                                   chance.next() % 3 ? chance.between(0, 10) : chance.pick(oddJunkRows),
                                   chance.next() % 3 ? chance.between(1, 50) : chance.pick(oddStartLevels));
        ++games;
    }

    // A name of any length and any units.
    void enterScore(uint32_t finalScore) {
        HighScoreTable& table = objects.highScores;
        table.fillDefaults();
        std::u16string name(chance.next() % 25, u'\0');
        for (char16_t& unit : name)
            unit = static_cast<char16_t>(chance.next() % 8 == 0 ? chance.next() : u'a' + chance.next() % 26);
        table.insertEntry(finalScore, name);
    }

    bool handle(const Message& m) {
        objects.gameScreen.handleMessage(m.message, m.wParam, m.lParam);
        if (m.message == WM_TIMER && m.wParam == gameTimerId) {
            checks.check(objects.gameScreen.record(), objects.highScores);
        } else if (m.message == MSG_GAME_FINISHED) {
            enterScore(static_cast<uint32_t>(m.lParam));
            objects.settingsStore.writeHighestLevel(m.wParam);
            startGame();
        }
        return false;
    }

    Chance chance;
    ProgramObjects objects;
    WindowHandle window = noWindow;
    GameChecks checks;
    int64_t games = 0;
};

TEST_F(GameSoak, RandomPlayKeepsEveryGameWhole) {
    const ControlKeys& keys = objects.controlKeys;
    const std::vector<uint32_t> favourites = {keys.moveLeft, keys.moveRight, keys.rotateCW,  keys.rotateCCW,
                                              keys.dropPiece, VK_RETURN,     VK_TACTION,     VK_TSOFT2};
    const int64_t wanted = wantedTicks();
    startGame();
    Message message;
    while (checks.ticks < wanted && !HasFatalFailure()) {
        if (host.scriptDone()) {
            scheduleInput(host, chance, window, favourites, {pauseCommand});
            log.clear(); // nothing reads it, and it would grow with every message
            host.clearSounds();
        }
        if (getMessage(message) != 1)
            break;
        translateMessage(message);
        dispatchMessage(message);
    }
    EXPECT_GE(checks.ticks, wanted);
    EXPECT_GT(games, 1) << "games came to their ends and new ones began";
    std::printf("%lld ticks, %lld games\n", static_cast<long long>(checks.ticks), static_cast<long long>(games));

    objects.settingsStore.saveControlKeys();
    objects.settingsStore.saveGameOptions();
    objects.settingsStore.saveHighScores();
    EXPECT_FALSE(RegistryStore(folder / "registry.reg").isDamaged());
}

// A host that checks the game whenever the program waits, which it does between any two ticks, and
// keeps the script from running dry, also inside the menus' and dialogs' own loops.
class SoakHost : public HeadlessHost {
public:
    bool waitEvent(int32_t timeoutMs, InputEvent& event) override {
        if (onWait)
            onWait();
        return HeadlessHost::waitEvent(timeoutMs, event);
    }

    std::function<void()> onWait;
};

TEST(ProgramSoak, RandomPlayThroughMenusDialogsAndScreensKeepsTheProgramWhole) {
    const fs::path folder = freshFolder("zandrop-soak");
    const fs::path file = folder / "registry.reg";
    Chance chance;
    GameChecks checks;
    SoakHost host;
    std::vector<uint32_t> commands = {commandAbout,  commandPause,   commandEasiest, commandMedium,
                                      commandHard,   commandOptions, commandGameMenu, commandDone,
                                      commandCancel, commandAssignButtons};
    for (const LevelItem& item : levelItems)
        commands.push_back(item.command);
    const std::vector<uint32_t> favourites = {VK_LEFT,   VK_RIGHT,  VK_UP,  VK_DOWN, VK_RETURN, VK_TACTION,
                                              VK_TSOFT1, VK_TSOFT2, VK_BACK, VK_ESCAPE, '1',    '2'};
    const int64_t wanted = wantedTicks();
    int32_t runs = 0;
    while (checks.ticks < wanted && !::testing::Test::HasFatalFailure()) {
        if (chance.next() % 2) {
            RegistryStore registry(file);
            storeOddSettings(registry, chance);
        }
        Program program(host, file);
        bool closing = false;
        host.onWait = [&] {
            checks.check(program.objects().gameScreen.record(), program.objects().highScores);
            if (closing || !host.scriptDone())
                return;
            if (checks.ticks >= wanted || ::testing::Test::HasFatalFailure()) {
                closing = true;
                host.requestClose(host.time());
                return;
            }
            const WindowHandle main = findWindow("Zandrop", "Zandrop");
            // Now and then the player ends the program from its menu.
            scheduleInput(host, chance, main, favourites, commands);
            if (chance.next() % 200 == 0)
                postMessage(main, WM_COMMAND, commandExit, 0);
            host.clearSounds();
        };
        EXPECT_EQ(program.run(), 0);
        host.onWait = nullptr;
        ++runs;
        ASSERT_FALSE(RegistryStore(file).isDamaged()) << "run " << runs;
    }
    std::printf("%lld ticks in %d runs of the program\n", static_cast<long long>(checks.ticks), runs);
    fs::remove_all(folder);
}

} // namespace
