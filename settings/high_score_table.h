#pragma once
// The three best scores with their players' names, best first. At program start every byte is zero
// (three empty entries) until the table is loaded or filled with the default entries.
#include <array>
#include <cstdint>
#include <string_view>

// 36 bytes as stored: the score (0 marks an empty entry), then the name as 16 UTF-16 code units,
// at most 15 of them and a terminating zero; units after the terminator carry no meaning.
struct HighScoreEntry {
    static constexpr size_t nameUnits = 16;

    // The name up to its terminator; all 16 units of a loaded name that has none.
    std::u16string_view nameText() const;

    uint32_t score = 0;
    std::array<char16_t, nameUnits> name{};
};
static_assert(sizeof(HighScoreEntry) == 36);

class HighScoreTable {
public:
    static constexpr int32_t entryCount = 3;
    static constexpr size_t maxNameLength = HighScoreEntry::nameUnits - 1;

    // The index 0..2 the score would take, or -1 when it does not enter: the first entry whose
    // score is less than or equal to it, so an equal score ranks above and an empty entry takes any.
    int32_t rankOf(uint32_t score) const;
    // Empty entries (score 0) become the default entry of their place; others stay.
    void fillDefaults();
    void resetToDefaults();
    // Enters the score at its rank, moving the entries below down and dropping the last; nothing
    // changes when it does not rank. The name keeps its first 15 units; an empty one is "Player".
    void insertEntry(uint32_t score, std::u16string_view name);

    std::array<HighScoreEntry, entryCount> entries{};
};
static_assert(sizeof(HighScoreTable) == 108);
