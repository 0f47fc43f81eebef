#include "platform/host/sdl_host.h"
#include "platform/host/sdl_keys.h"

#include "platform/messages.h"
#include "platform/registry.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <cstdlib>
#include <cstring>

namespace {

SDL_Event keyEvent(uint32_t type, SDL_Keycode key, uint16_t mod = 0, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

std::vector<InputEvent> translated(const SDL_Event& event) {
    std::vector<InputEvent> out;
    translateEvent(event, out);
    return out;
}

TEST(DesktopKeys, EachDesktopKeyStandsForItsHandheldKey) {
    struct Case {
        SDL_Keycode desktop;
        uint32_t handheld;
    };
    const Case cases[] = {
        {SDLK_LEFT, VK_LEFT},     {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},     {SDLK_DOWN, VK_DOWN},
        {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_SPACE, VK_TACTION}, {SDLK_F1, 112},
        {SDLK_F2, 113},           {SDLK_ESCAPE, 27},        {SDLK_BACKSPACE, 8},        {SDLK_0, 48},
        {SDLK_9, 57},             {SDLK_KP_0, 48},          {SDLK_KP_1, 49},            {SDLK_KP_9, 57},
        {SDLK_a, 65},             {SDLK_z, 90},             {SDLK_F5, 193},             {SDLK_F10, 198},
        {SDLK_F3, 0},             {SDLK_F11, 0},            {SDLK_TAB, 0},              {SDLK_LSHIFT, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handheldKeyFor(c.desktop), c.handheld) << SDL_GetKeyName(c.desktop);
        if (c.handheld) {
            auto back = desktopKeysFor(c.handheld);
            EXPECT_NE(std::find(back.begin(), back.end(), c.desktop), back.end()) << SDL_GetKeyName(c.desktop);
        }
    }
}

TEST(DesktopKeys, KeyEventsCarryRepeatAndDesktopCommandsStayOnTheDesktop) {
    auto down = translated(keyEvent(SDL_KEYDOWN, SDLK_LEFT, 0, true));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, InputEvent::Kind::KeyDown);
    EXPECT_TRUE(down[0].repeat);
    auto up = translated(keyEvent(SDL_KEYUP, SDLK_LEFT));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, InputEvent::Kind::KeyUp);

    EXPECT_TRUE(translated(keyEvent(SDL_KEYDOWN, SDLK_TAB)).empty());
    EXPECT_TRUE(translated(keyEvent(SDL_KEYDOWN, SDLK_F11)).empty());
    EXPECT_TRUE(translated(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)).empty());
    EXPECT_TRUE(translated(keyEvent(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL)).empty());
    EXPECT_EQ(desktopCommandFor(keyEvent(SDL_KEYDOWN, SDLK_m, KMOD_RCTRL).key), DesktopCommand::ToggleMute);
    EXPECT_EQ(desktopCommandFor(keyEvent(SDL_KEYDOWN, SDLK_F11).key), DesktopCommand::ToggleFullScreen);
    EXPECT_EQ(translated(keyEvent(SDL_KEYDOWN, SDLK_m)).size(), 1u) << "a plain M is the player's";
}

TEST(DesktopKeys, TypedTextBecomesUtf16Characters) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strcpy(event.text.text, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"); // a é € 😀
    std::vector<uint16_t> units;
    for (const InputEvent& e : translated(event))
        units.push_back(e.character);
    EXPECT_EQ(units, (std::vector<uint16_t>{'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
}

TEST(DesktopKeys, OnlyLeftClicksOnTheScreenAreTaps) {
    struct Case {
        int32_t x, y;
        uint8_t button;
        bool tap;
    };
    const Case cases[] = {{10, 20, SDL_BUTTON_LEFT, true},   {0, 0, SDL_BUTTON_LEFT, true},
                          {175, 239, SDL_BUTTON_LEFT, true}, {-1, 20, SDL_BUTTON_LEFT, false},
                          {176, 20, SDL_BUTTON_LEFT, false}, {10, 240, SDL_BUTTON_LEFT, false},
                          {10, 20, SDL_BUTTON_RIGHT, false}};
    for (const Case& c : cases) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = c.button;
        event.button.x = c.x;
        event.button.y = c.y;
        auto out = translated(event);
        ASSERT_EQ(out.size(), c.tap ? 1u : 0u) << c.x << "," << c.y;
        if (c.tap) {
            EXPECT_EQ(out[0].position, (Point{c.x, c.y}));
        }
    }
}

TEST(SdlHost, OpensOnTheDummyDriverShowsFramesAndTimesOut) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlHost host;
    std::string error;
    ASSERT_TRUE(host.open(2, error)) << error;
    std::vector<Pixel> frame(screenWidth * screenHeight, rgb(10, 20, 30).toPixel());
    host.showFramebuffer(frame);
    InputEvent event;
    while (host.waitEvent(0, event)) {
    }
    EXPECT_FALSE(host.waitEvent(5, event));
    EXPECT_FALSE(host.isKeyHeld(VK_LEFT));
}

TEST(SdlHost, CtrlMTogglesTheSoundAndTheHandheldRemembersIt) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto file = std::filesystem::temp_directory_path() / ("zandrop-mute-" + std::to_string(getpid()) + ".reg");
    std::filesystem::remove(file);
    auto mutedIsStored = [&](uint32_t& muted) {
        RegistryKey key;
        uint32_t size = sizeof muted;
        bool found = openRegistryKey("Software\\ZandropHandheld", key) &&
                     queryRegistryValue(key, "Muted", nullptr, &muted, size);
        closeRegistryKey(key);
        return found;
    };
    {
        SdlHost host;
        std::string error;
        ASSERT_TRUE(host.open(1, error)) << error;
        System system(host, file);
        SDL_Event press = keyEvent(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL);
        SDL_PushEvent(&press);
        InputEvent event;
        EXPECT_FALSE(host.waitEvent(0, event)) << "Ctrl+M is the desktop's, not the game's";
        uint32_t muted = 0;
        ASSERT_TRUE(mutedIsStored(muted));
        EXPECT_EQ(muted, 1u);
        RegistryKey gameKey;
        EXPECT_FALSE(openRegistryKey("Software\\Zandrop", gameKey)) << "the game's own key is left alone";
    }
    {
        SdlHost host;
        std::string error;
        ASSERT_TRUE(host.open(1, error)) << error;
        System system(host, file);
        InputEvent event;
        host.waitEvent(0, event); // the host reads its preferences once the handheld runs
        SDL_Event press = keyEvent(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL);
        SDL_PushEvent(&press);
        host.waitEvent(0, event);
        uint32_t muted = 1;
        ASSERT_TRUE(mutedIsStored(muted));
        EXPECT_EQ(muted, 0u) << "the second run started muted, so Ctrl+M turned the sound back on";
    }
    std::filesystem::remove(file);
}

TEST(SdlHost, WithoutADisplayOpenFailsWithAReason) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    SdlHost host;
    std::string error;
    EXPECT_FALSE(host.open(3, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
