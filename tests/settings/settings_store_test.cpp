/*
 * Checks how the settings records are turned into registry values and back. The fixture's store
 * works on three records that the tests set or inspect directly, while storeValue puts raw bytes
 * into the registry past the store, to imitate values of odd type or length. Saving goes from the
 * records through the store to the registry file; loading lays stored bytes over whatever the
 * records hold, so the values before a load matter. The last test swaps the system underneath a
 * living store to make saving fail.
 */
#include "settings/settings_store.h"

#include "platform/registry/registry.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"
#include "settings/high_score_table.h"
#include "tests/support/files.h"
#include "tests/support/platform_fixture.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr std::string_view settingsKey = "Software\\Zandrop";

class SettingsStoreTest : public PlatformTest {
public:
    std::filesystem::path registryFile() const { return folder / "registry.reg"; }

    std::string registryText() const { return readText(registryFile()); }

    // Stores a value as another run (or a person) might have left it.
    static void storeValue(std::string_view name, uint32_t type, const std::vector<uint8_t>& bytes) {
        RegistryKey key = noRegistryKey;
        // A failed assertion only leaves this helper; the calling test goes on.
        ASSERT_TRUE(createRegistryKey(settingsKey, "", key));
        setRegistryValue(key, name, type, bytes.data(), static_cast<uint32_t>(bytes.size()));
        closeRegistryKey(key);
    }

    // Public, because the checks in the tables below reach these through a SettingsStoreTest
    // reference, which protected access would not allow.
    ControlKeys controlKeys;
    GameOptions gameOptions;
    HighScoreTable highScores;
    // Comes after the three records it is built on.
    SettingsStore store{controlKeys, gameOptions, highScores};
};

TEST_F(SettingsStoreTest, WritesEachValueInItsStoredForm) {
    controlKeys.rotateCW = 193;
    // Four single bytes and a signed 32-bit number, so -2 is stored as fe,ff,ff,ff.
    gameOptions = {1, 2, 3, 4, -2};
    highScores.resetToDefaults();
    // Ranks second and pushes out the last default, which is why only Yolane, Ann and Brin are in
    // the text below.
    highScores.insertEntry(12000, u"Ann");
    EXPECT_TRUE(store.saveControlKeys());
    EXPECT_TRUE(store.saveGameOptions());
    EXPECT_TRUE(store.saveHighScores());
    EXPECT_TRUE(store.writeHighestLevel(12));

    // Numbers are stored low byte first. The 193 appears as c1 in the fourth word of Controls,
    // after the reserved word and two keys. A high score takes 36 bytes, 4 for the score and 32
    // for 16 name units: 98,3a,00,00 is 15000 and e0,2e,00,00 is 12000.
    EXPECT_EQ(
        registryText(),
        "REGEDIT4\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Zandrop]\n"
        ";class=\"Zandrop\"\n"
        "\"Controls\"=hex:00,00,00,00,25,00,00,00,27,00,00,00,c1,00,00,00,26,00,00,00,28,00,00,00\n"
        "\"Options\"=hex:01,02,03,04,fe,ff,ff,ff\n"
        "\"HighScores\"=hex:98,3a,00,00,59,00,6f,00,6c,00,61,00,6e,00,65,00,00,00,00,00,00,00,00,00,00,00,00,"
        "00,00,00,00,00,\\\n"
        "  "
        "00,00,00,00,e0,2e,00,00,41,00,6e,00,6e,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\n"
        "  "
        "00,00,00,00,00,00,00,00,10,27,00,00,42,00,72,00,69,00,6e,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\n"
        "  00,00,00,00,00,00,00,00,00,00,00,00\n"
        "\"HighestLevel\"=dword:0000000c\n");

    // A later run reads back what this one saved.
    ControlKeys loadedKeys;
    GameOptions loadedOptions;
    HighScoreTable loadedScores;
    // Has records of its own, still at their defaults, so what they hold afterwards came from the
    // registry.
    SettingsStore later(loadedKeys, loadedOptions, loadedScores);
    const WindowHandle window = makeWindow();
    EXPECT_TRUE(later.loadHighScores());
    EXPECT_TRUE(later.loadControlKeys(window));
    EXPECT_TRUE(later.loadGameOptions());
    for (uint32_t ControlKeys::*field : controlKeyFields) {
        EXPECT_EQ(loadedKeys.*field, controlKeys.*field);
    }
    EXPECT_EQ(appButtonOwner(193), window) << "the loaded application button is bound";
    // Comparing raw bytes works because the record is 8 bytes without padding.
    EXPECT_EQ(std::memcmp(&loadedOptions, &gameOptions, sizeof gameOptions), 0);
    for (int32_t i = 0; i < HighScoreTable::entryCount; ++i) {
        EXPECT_EQ(loadedScores.entries[i].score, highScores.entries[i].score);
        EXPECT_TRUE(loadedScores.entries[i].name == highScores.entries[i].name);
    }
    EXPECT_EQ(later.readHighestLevel(), 12u);
}

// Whatever was stored, the bytes it delivers replace the leading bytes of the record's stored form,
// and a value too large for it delivers nothing.
TEST_F(SettingsStoreTest, LaysStoredBytesOverTheRecord) {
    struct Case {
        const char* what;
        const char* value;
        uint32_t type;
        std::vector<uint8_t> bytes;
        // Gets the fixture as an argument, as the checks capture nothing.
        std::function<void(SettingsStoreTest&)> check;
    };
    const std::vector<Case> cases = {
        {"Controls with any reserved word",
         "Controls",
         REG_BINARY,
         {0xEF, 0xBE, 0xAD, 0xDE, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0x80},
         [](SettingsStoreTest& t) {
             // The first four bytes belong to the reserved word and reach no key; each following
             // group of four is one key, low byte first.
             EXPECT_EQ(t.controlKeys.moveLeft, 1u);
             EXPECT_EQ(t.controlKeys.moveRight, 2u);
             EXPECT_EQ(t.controlKeys.rotateCW, 3u);
             EXPECT_EQ(t.controlKeys.rotateCCW, 4u);
             EXPECT_EQ(t.controlKeys.dropPiece, 0x80000005u);
         }},
        {"a shorter Controls",
         "Controls",
         REG_BINARY,
         {9, 9, 9, 9, 65, 0},
         [](SettingsStoreTest& t) {
             // Of the six bytes four go to the reserved word, and 65, 0 replace the low half of
             // the default 0x25.
             EXPECT_EQ(t.controlKeys.moveLeft, 65u) << "its low bytes replaced, its high bytes were 0";
             EXPECT_EQ(t.controlKeys.moveRight, VK_RIGHT);
             EXPECT_EQ(t.controlKeys.dropPiece, VK_DOWN);
         }},
        {"a longer Controls", "Controls", REG_BINARY, std::vector<uint8_t>(25, 1),
         [](SettingsStoreTest& t) {
             // One byte more than the 24 of the record, so the whole value is dropped rather than
             // cut.
             EXPECT_EQ(t.controlKeys.moveLeft, VK_LEFT);
             EXPECT_EQ(t.controlKeys.dropPiece, VK_DOWN);
         }},
        {"a shorter Options, of another type",
         "Options",
         REG_DWORD,
         {0, 0, 0, 1},
         [](SettingsStoreTest& t) {
             // The stored type is not looked at, only the bytes: four of them set the options and
             // leave the speed at its default.
             EXPECT_EQ(t.gameOptions.junkRows, 0);
             EXPECT_EQ(t.gameOptions.dropPreview, 0);
             EXPECT_EQ(t.gameOptions.pressOnceDrop, 1);
             EXPECT_EQ(t.gameOptions.controlSpeed, 5);
         }},
        {"an Options out of range",
         "Options",
         REG_BINARY,
         {7, 0, 0, 0, 40, 0, 0, 0},
         [](SettingsStoreTest& t) {
             EXPECT_EQ(t.gameOptions.junkRows, 7);
             EXPECT_EQ(t.gameOptions.controlSpeed, 40) << "loaded values are taken as stored";
         }},
        {"a longer Options", "Options", REG_BINARY, std::vector<uint8_t>(9, 0),
         [](SettingsStoreTest& t) {
             EXPECT_EQ(t.gameOptions.junkRows, 1);
             EXPECT_EQ(t.gameOptions.controlSpeed, 5);
         }},
        {"a shorter HighScores",
         "HighScores",
         REG_BINARY,
         {0x20, 0x4E, 0, 0, 0x41, 0},
         [](SettingsStoreTest& t) {
             // 0x4E20 is 20000, and the next two bytes put an A over the first letter of Yolane.
             // The rest of the table stays.
             EXPECT_EQ(t.highScores.entries[0].score, 20000u);
             EXPECT_TRUE(t.highScores.entries[0].nameText() == u"Aolane");
             EXPECT_EQ(t.highScores.entries[1].score, 10000u);
         }},
        {"a longer HighScores", "HighScores", REG_BINARY, std::vector<uint8_t>(109, 0),
         [](SettingsStoreTest& t) { EXPECT_EQ(t.highScores.entries[0].score, 15000u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the defaults, since a load replaces only the bytes it gets and would otherwise
        // show traces of the case before.
        controlKeys = ControlKeys();
        gameOptions = GameOptions();
        highScores.resetToDefaults();
        storeValue(c.value, c.type, c.bytes);
        // Loading succeeds even where the value is too large, because the key exists; the result
        // does not tell whether any bytes were used.
        EXPECT_TRUE(store.loadHighScores());
        EXPECT_TRUE(store.loadControlKeys(noWindow));
        EXPECT_TRUE(store.loadGameOptions());
        c.check(*this);
        RegistryKey key = noRegistryKey;
        ASSERT_TRUE(openRegistryKey(settingsKey, key));
        // With no bytes there is nothing to lay over the record.
        setRegistryValue(key, c.value, REG_BINARY, "", 0); // an empty value: the next case starts clean
        closeRegistryKey(key);
    }
}

TEST_F(SettingsStoreTest, WithoutTheKeyLoadingChangesNothing) {
    // An application button, so that a binding made despite the failed load would be noticed.
    controlKeys.moveLeft = 193;
    highScores.entries[0].score = 7;
    const WindowHandle window = makeWindow();
    EXPECT_FALSE(store.loadHighScores());
    EXPECT_FALSE(store.loadControlKeys(window));
    EXPECT_FALSE(store.loadGameOptions());
    EXPECT_EQ(store.readHighestLevel(), 0u);
    EXPECT_EQ(appButtonOwner(193), noWindow) << "no button is bound";
    EXPECT_EQ(controlKeys.moveLeft, 193u);
    EXPECT_EQ(gameOptions.controlSpeed, 5);
    EXPECT_EQ(highScores.entries[0].score, 7u);
    EXPECT_FALSE(std::filesystem::exists(registryFile())) << "reading creates nothing";
}

TEST_F(SettingsStoreTest, ReadsTheHighestLevelAsStored) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes; // empty: not stored
        uint32_t level;
    };
    const Case cases[] = {
        {"missing", {}, 0},
        {"a number", {13, 0, 0, 0}, 13},
        {"a shorter value", {0x34, 0x12}, 0x1234},
        {"a longer value", {1, 0, 0, 0, 0}, 0},
    };
    // Creates the key, so the first case tests a missing value and not a missing key.
    storeValue("Other", REG_BINARY, {1});
    for (const Case& c : cases) {
        if (!c.bytes.empty()) {
            storeValue("HighestLevel", REG_DWORD, c.bytes);
        }
        // Missing high bytes count as 0, so 34,12 reads as 0x1234. Five bytes do not fit the
        // number, and the result is 0.
        EXPECT_EQ(store.readHighestLevel(), c.level) << c.what;
        EXPECT_TRUE(store.writeHighestLevel(0));
    }
    EXPECT_TRUE(store.writeHighestLevel(0xFFFFFFFF));
    EXPECT_EQ(store.readHighestLevel(), 0xFFFFFFFFu);
}

TEST_F(SettingsStoreTest, ASaveThatCannotBeStoredReportsIt) {
    // The running system is taken down before its file is swapped, and the new one then starts on
    // the link. The store stays the same object and works with whichever system is running.
    system.reset();
    std::filesystem::remove(registryFile());
    std::filesystem::create_symlink("/dev/zero", registryFile()); // never replaced
    system.emplace(host, registryFile());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store.saveGameOptions());
    EXPECT_FALSE(store.writeHighestLevel(4));
    ::testing::internal::GetCapturedStderr();
    // The failed write still reached the registry in memory, and only the file was not updated.
    EXPECT_EQ(store.readHighestLevel(), 4u) << "it holds for this run";
}

} // namespace
