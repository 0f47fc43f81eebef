#pragma once
// Loads and saves the settings records, and reads and writes the highest level reached, in the
// current user's registry key Software\Zandrop. The store refers to the program-wide records, which
// must outlive it, and keeps nothing of its own: every operation opens the key, reads or writes its
// one value and closes the key again.
//
// The stored values, all numbers little-endian:
//   Controls      REG_BINARY, 24 bytes: a reserved word (written as 0, never interpreted), then the
//                 five key codes of ControlKeys in the order of controlKeyFields, 4 bytes each
//   Options       REG_BINARY, 8 bytes: GameOptions as it is laid out
//   HighScores    REG_BINARY, 108 bytes: the three HighScoreEntry records, best first
//   HighestLevel  REG_DWORD, 4 bytes: the highest level reached; missing means 0
//
// Loading: false, leaving the record alone, when the key cannot be opened. Otherwise the bytes the
// stored value delivers replace the leading bytes of the record's stored form, whatever the value's
// type: a shorter value replaces only those, and a missing or longer one leaves the record as it is.
// Saving creates the key (class "Zandrop") when it is missing; false when the key can neither be
// opened nor created, or the value could not be stored (it may still hold for this run).
#include "platform/windows/window.h"

#include <cstdint>

class ControlKeys;
struct GameOptions;
class HighScoreTable;

class SettingsStore {
public:
    SettingsStore(ControlKeys& controlKeys, GameOptions& gameOptions, HighScoreTable& highScores);

    bool loadHighScores();
    // When the key opened, ends by binding the assigned application buttons to the window.
    bool loadControlKeys(WindowHandle window);
    bool loadGameOptions();
    uint32_t readHighestLevel() const;

    bool saveControlKeys() const;
    bool saveGameOptions() const;
    bool saveHighScores() const;
    bool writeHighestLevel(uint32_t level) const;

private:
    ControlKeys& m_controlKeys;
    GameOptions& m_gameOptions;
    HighScoreTable& m_highScores;
};
