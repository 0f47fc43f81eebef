/*
 * Checks which application buttons get tied to a window when control keys are bound, and that
 * releasing or destroying the keys frees them. Both tests read the owners back from the platform
 * instead of trusting the object.
 */
#include "settings/control_keys.h"

#include "tests/support/platform_fixture.h"

namespace {

using ControlKeysTest = PlatformTest;

std::array<WindowHandle, 6> appButtonOwners() {
    std::array<WindowHandle, 6> owners{};
    for (uint32_t key = VK_APP1; key <= VK_APP6; ++key) {
        // Index 0 is VK_APP1 (193), index 5 is VK_APP6 (198).
        owners[key - VK_APP1] = appButtonOwner(key);
    }
    return owners;
}

TEST_F(ControlKeysTest, BindsExactlyTheAssignedApplicationButtons) {
    const WindowHandle window = makeWindow();
    const WindowHandle w = window;
    const WindowHandle o = noWindow;
    struct Case {
        std::array<uint32_t, 5> keys; // in field order
        std::array<WindowHandle, 6> owners;
    };
    // 192 and 199 lie just outside the range, and 0xC1000000 | 193 matches only in its low byte,
    // so the whole number is compared. Assigning 196 twice does no harm.
    const Case cases[] = {
        {{VK_LEFT, VK_RIGHT, VK_RETURN, VK_UP, VK_DOWN}, {o, o, o, o, o, o}},
        {{193, VK_RIGHT, VK_RETURN, VK_UP, 198}, {w, o, o, o, o, w}},
        {{192, 199, 0, 0xFFFFFFFF, 0xC1000000 | 193}, {o, o, o, o, o, o}},
        {{194, 195, 196, 197, 196}, {o, w, w, w, w, o}},
    };
    for (const Case& c : cases) {
        ControlKeys keys;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            keys.*controlKeyFields[i] = c.keys[i];
        }
        keys.bindAppKeys(window);
        EXPECT_EQ(appButtonOwners(), c.owners) << c.keys[0] << " " << c.keys[4];
        keys.releaseAppKeys();
        EXPECT_EQ(appButtonOwners(), (std::array<WindowHandle, 6>{})) << "all six are released";
    }
}

TEST_F(ControlKeysTest, ReleasesAllSixButtonsWhenDestroyed) {
    const WindowHandle window = makeWindow();
    // Bound directly, so the destructor has to free buttons this object did not bind.
    for (uint32_t key = VK_APP1; key <= VK_APP6; ++key) {
        ASSERT_TRUE(associateAppButton(key, window));
    }
    { ControlKeys keys; }
    EXPECT_EQ(appButtonOwners(), (std::array<WindowHandle, 6>{}));
}

} // namespace
