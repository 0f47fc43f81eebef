/*
 * Checks that desktop preferences written to a registry file come back the same, and that an
 * unusable value costs no more than itself. Each test has its own fresh folder and so begins
 * without a file. The second test writes through RegistryStore directly, to store values in forms
 * that the preferences do not accept.
 */
#include "platform/registry/desktop_preferences_store.h"

#include "platform/base/messages.h"
#include "platform/registry/registry_store.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class DesktopPreferencesStoreTest : public ::testing::Test {
protected:
    ~DesktopPreferencesStoreTest() override { std::filesystem::remove_all(file.parent_path()); }
    std::filesystem::path file = freshFolder("zandrop-desktop") / "registry.reg";
};

TEST_F(DesktopPreferencesStoreTest, WhatARunLeavesTheNextFindsUnderTheHandheldsOwnKey) {
    EXPECT_EQ(loadDesktopPreferences(file), DesktopPreferences{}) << "no file: the defaults";
    const DesktopPreferences left{true, 600, 800, true};
    saveDesktopPreferences(file, left);
    EXPECT_EQ(loadDesktopPreferences(file), left);
    const std::string text = readText(file);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\ZandropHandheld]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[HKEY_CURRENT_USER\\Software\\Zandrop]"), std::string::npos) << text;

    const auto written = std::filesystem::last_write_time(file);
    // Sets the file's time back an hour, so that a rewrite would show even where file times are
    // coarse.
    std::filesystem::last_write_time(file, written - std::chrono::hours(1));
    saveDesktopPreferences(file, left);
    EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1))
        << "nothing changed, nothing written";
}

TEST_F(DesktopPreferencesStoreTest, ValuesOfAnotherTypeOrSizeAreLeftAtTheirDefaults) {
    {
        // Lives in an inner block, so the store is gone before the file is loaded below.
        RegistryStore store(file);
        int32_t key = -1;
        ASSERT_TRUE(store.createKey("Software\\ZandropHandheld", "Zandrop", key));
        const uint8_t shortValue = 1;
        const uint32_t width = 500;
        // Muted has the right type but one byte instead of four, and FullScreen has four bytes but
        // the wrong type, so both stay at false. WindowWidth is right in both and loads as 500;
        // WindowHeight is not written at all and stays 0.
        store.setValue(key, "Muted", REG_DWORD, &shortValue, 1);
        store.setValue(key, "FullScreen", REG_BINARY, &width, sizeof width);
        store.setValue(key, "WindowWidth", REG_DWORD, &width, sizeof width);
        store.closeKey(key);
    }
    const DesktopPreferences loaded = loadDesktopPreferences(file);
    EXPECT_FALSE(loaded.muted);
    EXPECT_FALSE(loaded.fullScreen);
    EXPECT_EQ(loaded.windowWidth, 500);
    EXPECT_EQ(loaded.windowHeight, 0);
}

} // namespace
