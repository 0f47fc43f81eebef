/*
 * Drives the whole program from scripted input and inspects it from inside. Checks queued with
 * ScriptedHost::at are kept in time order, and the program's own waits run them, so a check sees
 * the program between two events. Input and checks are queued first; run() then returns only when
 * the program has ended. The other helpers count pixels of the shown frame and read or write the
 * registry file, whose binary values are comma-separated hex bytes.
 */
#include "tests/program/program_fixture.h"

#include "app/title_screen.h"
#include "tests/support/files.h"
#include "tests/support/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

Rect listRow(int32_t row) { return TitleScreen::nameRect.translated(0, TitleScreen::rowHeight * row); }

int32_t junkRowCount(const Playfield& playfield) {
    int32_t rows = 0;
    for (int32_t row = 0; row < wellRows; ++row) {
        for (int32_t column = 0; column < wellColumns; ++column) {
            if (playfield.cellAt(column, row) == junkColour) {
                ++rows;
                // One junk cell settles the row, so a row counts once however many it holds.
                break;
            }
        }
    }
    return rows;
}

void ScriptedHost::at(uint64_t at, std::function<void()> check) {
    // upper_bound puts a new check behind those already queued for the same time, so equal times
    // run in the order they were added.
    auto after = std::upper_bound(m_checks.begin(), m_checks.end(), at,
                                  [](uint64_t time, const Check& c) { return time < c.at; });
    m_checks.insert(after, {at, std::move(check)});
}

bool ScriptedHost::waitEvent(int32_t timeoutMs, InputEvent& event) {
    // A wait of no time is the program draining its input, not waiting.
    if (timeoutMs == 0 || m_checks.empty())
        return HeadlessHost::waitEvent(timeoutMs, event);
    const uint64_t due = m_checks.front().at;
    if (due > time()) {
        const uint64_t until = due - time();
        // A timeout that ends no later than the check is due is left alone: with 50 ms to go, a
        // timeout of 50 passes through and one of 51 is cut to 50. A negative timeout is cut as
        // well.
        if (timeoutMs > 0 && until >= static_cast<uint64_t>(timeoutMs))
            return HeadlessHost::waitEvent(timeoutMs, event);
        if (HeadlessHost::waitEvent(static_cast<int32_t>(until), event))
            return true;
    } else if (HeadlessHost::waitEvent(0, event)) {
        return true;
    }
    // Taken off the queue before it is called, since the check may queue others and shift the
    // elements. The false returned afterwards tells the program that the wait brought no event.
    std::function<void()> check = std::move(m_checks.front().check);
    m_checks.pop_front();
    check();
    return false;
}

ProgramTest::ProgramTest() : folder(freshFolder("zandrop-program")), registryFile(folder / "registry.reg") {}

ProgramTest::~ProgramTest() {
    // The program goes before its folder does, and the error_code overload keeps a failed removal
    // from throwing out of the destructor.
    program.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

int32_t ProgramTest::run() {
    program.emplace(host, registryFile);
    const int32_t code = program->run();
    EXPECT_EQ(host.checksLeft(), 0u) << "the program ended before every check had run";
    return code;
}

Pixel ProgramTest::pixel(int32_t x, int32_t y) const {
    return host.shownFrame().at(static_cast<size_t>(y * screenWidth + x));
}

int32_t ProgramTest::countColour(const Rect& area, Colour colour) const { return countNear(area, colour, 0); }

int32_t ProgramTest::countText(const Rect& area, Colour colour) const { return countNear(area, colour, 24); }

int32_t ProgramTest::countNear(const Rect& area, Colour colour, int32_t tolerance) const {
    // Both bytes are promoted to int, so the difference can be negative before abs. With tolerance
    // 24, white accepts channels from 231 to 255.
    auto near = [tolerance](uint8_t a, uint8_t b) { return std::abs(a - b) <= tolerance; };
    int32_t count = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            const Colour c = Colour::fromPixel(pixel(x, y));
            count += near(c.red, colour.red) && near(c.green, colour.green) && near(c.blue, colour.blue) ? 1 : 0;
        }
    }
    return count;
}

void ProgramTest::screenshot(std::string_view name) const {
    std::vector<Pixel> frame = host.shownFrame();
    ASSERT_EQ(frame.size(), static_cast<size_t>(screenWidth * screenHeight));
    EXPECT_TRUE(saveScreenshot({frame.data(), screenWidth, screenHeight, screenWidth}, name));
}

uint64_t ProgramTest::loseGame(uint64_t from) {
    constexpr int32_t drops = 30;
    constexpr uint64_t period = 500;
    for (int32_t i = 0; i < drops; ++i) {
        host.press(from + period * i, VK_DOWN, 30);
        host.press(from + period * i + 80, VK_DOWN, 30);
    }
    const uint64_t over = from + period * drops + 4000;
    // Runs one millisecond ahead of the returned time, so a check queued for that time comes after
    // it. From 400, the last drop starts at 14900 and the returned time is 19400.
    host.at(over - 1, [this] { ASSERT_EQ(game().state, GameState::GameOver); });
    return over;
}

uint64_t ProgramTest::keys(uint64_t at, std::initializer_list<uint32_t> keys) {
    for (uint32_t key : keys) {
        host.press(at, key, 30);
        at += 80;
    }
    return at;
}

void ProgramTest::command(uint64_t at, uint32_t id) {
    // The window is looked up when the check runs, because a command can be queued before run()
    // has created it.
    host.at(at, [id] { postMessage(mainWindowHandle(), WM_COMMAND, id, 0); });
}

std::string ProgramTest::registryText() const { return readText(registryFile); }

std::string ProgramTest::storedValue(std::string_view name) const {
    const std::string text = registryText();
    const std::string key = "\"" + std::string(name) + "\"=";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    // Long values go on over further lines, each ending in a backslash.
    std::string value;
    for (size_t start = at + key.size();;) {
        const size_t end = text.find('\n', start);
        std::string_view line = std::string_view(text).substr(start, end - start);
        const bool goesOn = line.ends_with('\\');
        value += line.substr(0, line.size() - (goesOn ? 1 : 0));
        if (!goesOn || end == std::string::npos)
            return value;
        start = text.find_first_not_of(' ', end + 1);
    }
}

std::vector<uint8_t> ProgramTest::storedBytes(std::string_view name) const {
    std::string value = storedValue(name);
    std::vector<uint8_t> bytes;
    if (!value.starts_with("hex:"))
        return bytes;
    std::istringstream in(value.substr(4));
    std::string byte;
    while (std::getline(in, byte, ','))
        bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return bytes;
}

HighScoreTable ProgramTest::storedHighScores() const {
    HighScoreTable table;
    const std::vector<uint8_t> bytes = storedBytes("HighScores");
    // Bytes of another size, or none at all, leave the default-constructed table.
    if (bytes.size() == sizeof table)
        std::memcpy(&table, bytes.data(), sizeof table);
    return table;
}

std::string ProgramTest::highScoresLine(const HighScoreTable& table) {
    std::string line = "\"HighScores\"=hex:";
    const auto* bytes = reinterpret_cast<const uint8_t*>(&table);
    for (size_t i = 0; i < sizeof table; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        line += (i ? "," : "") + std::string(hex);
    }
    return line + "\n";
}

void ProgramTest::writeRegistry(std::string_view values) const {
    writeText(registryFile, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n" + std::string(values));
}
