/*
 * Checks how a table of three high scores ranks, inserts and fills in entries. Most tests begin
 * with the default table, make one change and compare all the scores and names, so an entry that
 * moved by mistake shows up too.
 */
#include "settings/high_score_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Expected {
    uint32_t score;
    std::u16string name;
};

HighScoreTable defaultTable() {
    HighScoreTable table;
    table.resetToDefaults();
    return table;
}

void expectEntries(const HighScoreTable& table, const std::array<Expected, 3>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table.entries[i].score, expected[i].score) << "entry " << i;
        EXPECT_TRUE(table.entries[i].nameText() == expected[i].name) << "entry " << i;
    }
}

TEST(HighScoreTable, RanksAScoreAtTheFirstEntryItReaches) {
    struct Case {
        bool defaults;
        uint32_t score;
        int32_t rank;
    };
    // A score equal to an entry takes that entry's rank, so 15000 ranks 0 and 5000 ranks 2, while
    // 4999 gets -1. In an empty table even 0 ranks first, since it equals the stored 0.
    const Case cases[] = {
        {true, 15000, 0}, {true, 0xFFFFFFFF, 0}, {true, 14999, 1}, {true, 10000, 1}, {true, 5000, 2},
        {true, 4999, -1}, {true, 0, -1},         {false, 0, 0},    {false, 1, 0},    {false, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        const HighScoreTable table = c.defaults ? defaultTable() : HighScoreTable{};
        EXPECT_EQ(table.rankOf(c.score), c.rank)
            << (c.defaults ? "default table, " : "empty table, ") << c.score;
    }
}

TEST(HighScoreTable, InsertsAtTheRankAndDropsTheLast) {
    struct Case {
        uint32_t score;
        std::u16string name;
        std::array<Expected, 3> after;
    };
    // A tie goes above the older entry and pushes it down. A score without a rank changes nothing,
    // an empty name becomes Player, and the name of 20 letters is cut to 15 to leave room for the
    // terminator.
    const Case cases[] = {
        {12000, u"Ann", {{{15000, u"Yolane"}, {12000, u"Ann"}, {10000, u"Brin"}}}},
        {15000, u"Tie", {{{15000, u"Tie"}, {15000, u"Yolane"}, {10000, u"Brin"}}}},
        {5000, u"Last", {{{15000, u"Yolane"}, {10000, u"Brin"}, {5000, u"Last"}}}},
        {4999, u"Nobody", {{{15000, u"Yolane"}, {10000, u"Brin"}, {5000, u"Tobrick"}}}},
        {20000, u"", {{{20000, u"Player"}, {15000, u"Yolane"}, {10000, u"Brin"}}}},
        {20000,
         u"ABCDEFGHIJKLMNOPQRST",
         {{{20000, u"ABCDEFGHIJKLMNO"}, {15000, u"Yolane"}, {10000, u"Brin"}}}},
    };
    for (const Case& c : cases) {
        HighScoreTable table = defaultTable();
        table.insertEntry(c.score, c.name);
        SCOPED_TRACE(c.score);
        expectEntries(table, c.after);
        EXPECT_EQ(table.entries[0].name[HighScoreTable::maxNameLength], u'\0') << "the name stays terminated";
    }
}

TEST(HighScoreTable, DefaultsFillOnlyEmptyEntriesUnlessReset) {
    HighScoreTable table;
    // The middle entry is left untouched, so it alone takes its default. The 3000 stays although
    // the default for that place is 5000.
    table.entries[0].score = 20000;
    table.entries[0].name[0] = u'Z';
    table.entries[2].score = 3000;
    table.entries[2].name[0] = u'Q';
    table.fillDefaults();
    expectEntries(table, {{{20000, u"Z"}, {10000, u"Brin"}, {3000, u"Q"}}});
    table.resetToDefaults();
    expectEntries(table, {{{15000, u"Yolane"}, {10000, u"Brin"}, {5000, u"Tobrick"}}});

    HighScoreTable empty;
    empty.fillDefaults();
    expectEntries(empty, {{{15000, u"Yolane"}, {10000, u"Brin"}, {5000, u"Tobrick"}}});
}

TEST(HighScoreTable, ANameWithoutTerminatorEndsWithItsField) {
    HighScoreEntry entry;
    // All 16 units are filled, so reading has to stop at the end of the field and not look for a
    // zero.
    entry.name.fill(u'x');
    EXPECT_TRUE(entry.nameText() == std::u16string(16, u'x'));
}

} // namespace
