/*
 * Drives the soft key and client area calls of Screen through a minimal subclass. Each test puts a
 * window into the screen, with or without a soft key bar, then changes keys by command number and
 * reads them back through the same screen.
 */
#include "engine/screen.h"

#include "platform/phone/soft_key_bar.h"
#include "tests/support/platform_fixture.h"

#include <gtest/gtest.h>

namespace {

class PlainScreen : public Screen {
public:
    int32_t handleMessage(uint32_t, uint32_t, int32_t) override { return 0; }
    void onDeactivate() override {}
};

class ScreenTest : public PlatformTest {
protected:
    // A derived destructor body runs before the members and the base are destroyed, so the window
    // goes while screen and the fixture still stand.
    ~ScreenTest() override { destroyWindow(screen.window); }

    PlainScreen screen;
};

constexpr uint32_t gameKey = 40047;
constexpr uint32_t pauseKey = 40006;

TEST_F(ScreenTest, SoftKeysOfAWindowWithoutABarAreNeitherShownNorRead) {
    screen.window = makeWindow();
    screen.setSoftKeyVisible(pauseKey, true);
    screen.setSoftKeyText(pauseKey, "Pause");
    EXPECT_FALSE(screen.isSoftKeyVisible(pauseKey));
    // Starts non-empty, so the check for an empty string proves that the call wrote a terminator.
    char text[8] = "old";
    screen.getSoftKeyText(pauseKey, text, sizeof text);
    EXPECT_STREQ(text, "");
    Rect client;
    screen.getClientRect(client);
    EXPECT_EQ(client, (Rect{0, 0, 176, 220}));
}

TEST_F(ScreenTest, SoftKeysAreShownHiddenAndLabelledByCommand) {
    screen.window = makeWindow();
    const SoftKeyButton buttons[] = {{gameKey, "Game"}, {pauseKey, "Pause", TBSTATE_HIDDEN}};
    ASSERT_NE(createSoftKeyBar(screen.window, buttons), noWindow);
    EXPECT_TRUE(screen.isSoftKeyVisible(gameKey));
    EXPECT_FALSE(screen.isSoftKeyVisible(pauseKey));
    screen.setSoftKeyVisible(pauseKey, true);
    screen.setSoftKeyVisible(gameKey, false);
    EXPECT_TRUE(screen.isSoftKeyVisible(pauseKey));
    EXPECT_FALSE(screen.isSoftKeyVisible(gameKey));

    char text[100];
    screen.setSoftKeyTextFromString(pauseKey, 40023);
    screen.getSoftKeyText(pauseKey, text, sizeof text);
    EXPECT_STREQ(text, "Unpause");
    screen.getSoftKeyText(gameKey, text, sizeof text);
    EXPECT_STREQ(text, "Game");
}

TEST_F(ScreenTest, ReadingASoftKeyTextKeepsWithinTheBufferAndWholeCharacters) {
    screen.window = makeWindow();
    const SoftKeyButton buttons[] = {{gameKey, "Game"}, {pauseKey, "Pause"}};
    ASSERT_NE(createSoftKeyBar(screen.window, buttons), noWindow);
    struct Case {
        std::string_view label;
        size_t capacity;
        std::string_view read;
    };
    // The capacity counts the terminator: 4 leaves three bytes, so Cancel reads as Can. The mark
    // \xCC\x88 takes two bytes after Zu, so capacity 4 has room for only half of it and drops it
    // whole, while 5 holds it.
    const std::vector<Case> cases = {
        {"Cancel", 4, "Can"}, {"Cancel", 7, "Cancel"}, {"Cancel", 1, ""}, {"Zu\xCC\x88rich", 3, "Zu"},
        {"Zu\xCC\x88rich", 4, "Zu"}, {"Zu\xCC\x88rich", 5, "Zu\xCC\x88"},
    };
    for (const Case& c : cases) {
        screen.setSoftKeyText(pauseKey, c.label);
        char text[16];
        // The filler makes a byte written at text[capacity] visible.
        std::fill(std::begin(text), std::end(text), 'x');
        screen.getSoftKeyText(pauseKey, text, c.capacity);
        EXPECT_EQ(std::string_view(text), c.read) << c.label << " in " << c.capacity;
        EXPECT_EQ(text[c.capacity], 'x') << "nothing written past the capacity";
    }
}

} // namespace
