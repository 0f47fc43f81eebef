#pragma once
// The whole program on the headless host, run through its real entry: a script of keys and taps on
// the virtual clock, and checks that run at set times while the program waits for input, with the
// program's objects and the shown screen at hand.
#include "app/program.h"
#include "platform/host/headless/headless_host.h"
#include "settings/high_score_table.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// The rows of the well that hold junk.
int32_t junkRowCount(const Playfield& playfield);
// The title's high-score name cell of the row.
Rect listRow(int32_t row);

class ScriptedHost : public HeadlessHost {
public:
    // Runs `check` once the clock has reached `at` and the program waits, after every input event
    // scheduled up to then has been delivered.
    void at(uint64_t at, std::function<void()> check);

    bool waitEvent(int32_t timeoutMs, InputEvent& event) override;
    size_t checksLeft() const { return m_checks.size(); }

    // Another start of the program, already running for this user.
    bool otherStartRunning = false;
    int32_t otherStartRaised = 0;
    bool peerRunning(std::string_view name) override { return otherStartRunning || HeadlessHost::peerRunning(name); }
    bool raisePeer(std::string_view name) override {
        otherStartRaised += otherStartRunning ? 1 : 0;
        return otherStartRunning || HeadlessHost::raisePeer(name);
    }

private:
    struct Check {
        uint64_t at;
        std::function<void()> check;
    };
    std::deque<Check> m_checks; // sorted by time, stable
};

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest();
    ~ProgramTest() override;

    // Runs the program from the start to its end and returns its exit code; every check must have run.
    int32_t run();
    ProgramObjects& objects() { return program->objects(); }
    MainWindow& mainWindow() { return program->mainWindow(); }
    const GameRecord& game() { return objects().gameScreen.record(); }

    // The device screen as last shown, 176 x 240 with the soft-key strip at the bottom.
    Pixel pixel(int32_t x, int32_t y) const;
    // How many pixels of the rectangle are exactly the colour.
    int32_t countColour(const Rect& area, Colour colour) const;
    // How many pixels of the rectangle are text of that colour: within 24 of it in every channel,
    // which antialiased glyphs are at their cores and the title picture's dark ground never is.
    int32_t countText(const Rect& area, Colour colour) const;
    void screenshot(std::string_view name) const;

    // Drops every piece straight down, twice Down in quick succession, from `from` on until the well
    // is surely full and the game-over animation has ended; returns that time.
    uint64_t loseGame(uint64_t from);
    // Presses the keys one after the other, 80 ms apart, from `at`; returns the time after the last.
    uint64_t keys(uint64_t at, std::initializer_list<uint32_t> keys);
    // The window on top: a dialog or message box while one is open.
    static WindowHandle topWindow() { return activeWindow(); }
    static WindowHandle mainWindowHandle() { return findWindow("Zandrop", "Zandrop"); }
    // Sends the command to the main window, as its menu would.
    void command(uint64_t at, uint32_t id);

    std::string registryText() const;
    // The stored value as the registry file holds it ("hex:..." or "dword:..."), empty when missing.
    std::string storedValue(std::string_view name) const;
    // The bytes of a stored binary value.
    std::vector<uint8_t> storedBytes(std::string_view name) const;
    HighScoreTable storedHighScores() const;
    // A "HighScores" line for writeRegistry.
    static std::string highScoresLine(const HighScoreTable& table);
    void writeRegistry(std::string_view values) const;

    int32_t countNear(const Rect& area, Colour colour, int32_t tolerance) const;

    std::filesystem::path folder;
    std::filesystem::path registryFile;
    ScriptedHost host;
    std::optional<Program> program;
};
