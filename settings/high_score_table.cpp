/*
 * Keeps the three entries ranked by searching from the best downwards and shifting the lower ones
 * when a score enters. New and default entries are both built by makeEntry, so names are cut and
 * terminated in one place.
 */
#include "settings/high_score_table.h"

#include <algorithm>

namespace {

HighScoreEntry makeEntry(uint32_t score, std::u16string_view name) {
    HighScoreEntry entry;
    entry.score = score;
    // At most 15 units are copied into a zeroed array of 16, so a terminator always remains.
    name = name.substr(0, HighScoreTable::maxNameLength);
    std::copy(name.begin(), name.end(), entry.name.begin());
    return entry;
}

HighScoreEntry defaultEntry(int32_t index) {
    constexpr std::u16string_view names[HighScoreTable::entryCount] = {u"Yolane", u"Brin", u"Tobrick"};
    return makeEntry(static_cast<uint32_t>(15000 - 5000 * index), names[index]);
}

} // namespace

std::u16string_view HighScoreEntry::nameText() const {
    const auto end = std::find(name.begin(), name.end(), u'\0');
    return {name.data(), static_cast<size_t>(end - name.begin())};
}

int32_t HighScoreTable::rankOf(uint32_t score) const {
    for (int32_t i = 0; i < entryCount; ++i) {
        // Against 15000, 10000 and 5000, a score of 10000 gets rank 1 and 4000 gets -1.
        if (entries[i].score <= score) {
            return i;
        }
    }
    return -1;
}

void HighScoreTable::fillDefaults() {
    for (int32_t i = 0; i < entryCount; ++i) {
        if (entries[i].score == 0) {
            entries[i] = defaultEntry(i);
        }
    }
}

void HighScoreTable::resetToDefaults() {
    for (int32_t i = 0; i < entryCount; ++i) {
        entries[i] = defaultEntry(i);
    }
}

void HighScoreTable::insertEntry(uint32_t score, std::u16string_view name) {
    const int32_t rank = rankOf(score);
    if (rank < 0) {
        return;
    }
    // Working from the last place up, an entry is copied down before its own place is overwritten.
    for (int32_t i = entryCount - 1; i > rank; --i) {
        entries[i] = entries[i - 1];
    }
    entries[rank] = makeEntry(score, name.empty() ? u"Player" : name);
}
