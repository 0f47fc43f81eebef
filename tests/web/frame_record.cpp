// One scripted run of the whole program on the headless host, from the title through a game to a
// new high score and back, with the menu, a tap and the end; the same script natively and in the
// browser build under node, so that the two records can be compared byte for byte.
//   frame_record FOLDER
// writes FOLDER/frames.bin (each frame shown: its changed rectangle, the rectangle's pixels, a hash
// of the whole frame; then the last frame whole and the sounds played) and FOLDER/registry.reg.
//   frame_record --title REGISTRY_FILE FRAME_FILE
// writes the title screen as the program shows it with those settings, its pixels as they lie in
// memory, for the browser test to hold the page's canvas against.
#include "app/program.h"
#include "platform/base/messages.h"
#include "platform/host/headless/headless_host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

class RecordingHost : public HeadlessHost {
public:
    explicit RecordingHost(std::ofstream& out) : m_out(out) {}

    void showFramebuffer(std::span<const Pixel> pixels, const Rect& changed) override {
        HeadlessHost::showFramebuffer(pixels, changed);
        const int32_t rect[4] = {changed.left, changed.top, changed.right, changed.bottom};
        write(rect, sizeof rect);
        const Rect area = changed.intersected({0, 0, screenWidth, screenHeight});
        for (int32_t y = area.top; y < area.bottom; ++y)
            write(&pixels[static_cast<size_t>(y * screenWidth + area.left)],
                  static_cast<size_t>(area.width()) * sizeof(Pixel));
        uint64_t hash = 14695981039346656037u;
        for (Pixel pixel : pixels)
            hash = (hash ^ pixel) * 1099511628211u;
        write(&hash, sizeof hash);
    }

    void write(const void* bytes, size_t size) { m_out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size)); }

private:
    std::ofstream& m_out;
};

// Three low scores, so that the game's score enters the table and a name is typed.
constexpr std::string_view lowScores =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n\"HighScores\"=hex:"
    "03,00,00,00,41,00,6e,00,6e,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,"
    "02,00,00,00,42,00,6f,00,62,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,"
    "01,00,00,00,43,00,79,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n";

void script(HeadlessHost& host) {
    uint64_t at = 1500;
    const auto press = [&](uint32_t key, uint64_t after = 120) {
        host.press(at, key, 40);
        at += after;
    };
    press(VK_DOWN);
    press(VK_RETURN, 800);
    // Each piece moved (columns, left when negative), turned and dropped all the way, the places
    // taken again and again until the well is full; with these pieces a row is cleared on the way.
    struct Place {
        int32_t shift;
        int32_t turns;
    };
    constexpr Place places[] = {{-3, 2}, {1, 3}, {-2, 2}, {1, 1}, {1, 1}, {4, 2},  {0, 1},  {-4, 0}, {-3, 3}, {-4, 1},
                                {3, 3},  {3, 1}, {0, 0},  {-2, 1}, {-2, 1}, {3, 3}, {-3, 0}, {3, 3},  {-1, 1}, {1, 0}};
    for (int32_t piece = 0; piece < 60; ++piece) {
        const Place& place = places[piece % std::size(places)];
        for (int32_t step = 0; step < std::abs(place.shift); ++step)
            press(place.shift < 0 ? VK_LEFT : VK_RIGHT, 90);
        for (int32_t turn = 0; turn < place.turns; ++turn)
            press(VK_UP, 90);
        press(VK_DOWN, 80);
        press(VK_DOWN, 400);
    }
    at += 4000;
    press(VK_TACTION, 600);
    host.typeText(at, u"Web");
    at += 300;
    press(VK_TSOFT1, 1200);
    // The menu from its soft key, tapped, then let go.
    host.tap(at, {20, 230});
    at += 600;
    press(VK_DOWN, 300);
    press(VK_ESCAPE, 600);
    host.requestClose(at);
}

} // namespace

int titleFrame(const std::filesystem::path& registryFile, const std::filesystem::path& frameFile) {
    std::ofstream out(frameFile, std::ios::binary);
    // The screen as it stood when the close came.
    struct Title : HeadlessHost {
        std::vector<Pixel> frame;
        bool waitEvent(int32_t timeoutMs, InputEvent& event) override {
            const bool got = HeadlessHost::waitEvent(timeoutMs, event);
            if (got && event.kind == InputEvent::Kind::Close)
                frame = shownFrame();
            return got;
        }
    } title;
    title.requestClose(title.time() + 1000);
    runProgram(title, registryFile);
    out.write(reinterpret_cast<const char*>(title.frame.data()), static_cast<std::streamsize>(title.frame.size() * sizeof(Pixel)));
    return out.good() && !title.frame.empty() ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--title")
        return titleFrame(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame_record FOLDER | frame_record --title REGISTRY_FILE FRAME_FILE\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::filesystem::path registryFile = folder / "registry.reg";
    std::ofstream(registryFile, std::ios::binary) << lowScores;
    std::ofstream out(folder / "frames.bin", std::ios::binary);
    RecordingHost host(out);
    script(host);
    const int code = runProgram(host, registryFile);
    host.write(host.shownFrame().data(), host.shownFrame().size() * sizeof(Pixel));
    for (const HeadlessHost::PlayedSound& sound : host.sounds())
        out << sound.name << ' ' << sound.wait << ' ' << sound.time << '\n';
    std::printf("%d frames, %zu sounds, exit code %d\n", host.framesShown(), host.sounds().size(), code);
    return out.good() ? code : 1;
}
