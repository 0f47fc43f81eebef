#pragma once
// The command ids of the main menu, the soft keys and the dialogs' soft keys, and the games that the
// menu's presets and the title's three items start.
#include "engine/game_screen.h"

#include <array>
#include <cstdint>
#include <string_view>

// The window's class and title, and the caption of the program's questions.
constexpr std::string_view programName = "Zandrop";

constexpr uint32_t commandAbout = 40003;
constexpr uint32_t commandExit = 40005;
constexpr uint32_t commandPause = pauseCommand;
constexpr uint32_t commandEasiest = 40007;
constexpr uint32_t commandMedium = 40009;
constexpr uint32_t commandHard = 40011;
constexpr uint32_t commandAssignButtons = 40017;
constexpr uint32_t commandOptions = 40037;
// The left soft key, which opens the "Game" menu.
constexpr uint32_t commandGameMenu = 40047;
constexpr uint32_t commandDone = 40058;
constexpr uint32_t commandCancel = 40059;

struct GamePreset {
    uint32_t command;
    int32_t junkRowCount;
    int32_t startLevel;
};

// "Easiest", "Medium" and "Hard!": the title's items in their order and the menu's presets.
constexpr std::array<GamePreset, 3> difficultyPresets = {{
    {commandEasiest, 0, 1},
    {commandMedium, 6, 4},
    {commandHard, 10, 8},
}};

struct LevelItem {
    uint32_t command;
    int32_t level;
};

// The "Level" items. From level 10 on an item is grayed while the highest level reached is lower.
constexpr std::array<LevelItem, 11> levelItems = {{
    {40019, 1}, {40020, 5}, {40021, 10}, {40022, 15}, {40023, 20}, {40031, 25},
    {40032, 30}, {40033, 35}, {40034, 40}, {40035, 45}, {40036, 50},
}};
constexpr int32_t firstGrayableLevel = 10;
