#include "platform/host/headless_host.h"
#include "shell/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <unistd.h>

namespace {

class ProgramRun : public ::testing::Test {
protected:
    ProgramRun()
        : folder(std::filesystem::temp_directory_path() / ("zandrop-program-" + std::to_string(getpid()))),
          registryFile(folder / "registry.reg") {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~ProgramRun() override { std::filesystem::remove_all(folder); }

    std::string registryText() const {
        std::ifstream in(registryFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    std::filesystem::path registryFile;
    HeadlessHost host;
};

TEST_F(ProgramRun, OpensItsWindowAndEndsWithCodeZeroWhenClosed) {
    host.requestClose(host.time() + 500);
    EXPECT_EQ(runProgram(host, registryFile), 0);
    EXPECT_TRUE(host.scriptDone());
    ASSERT_GE(host.framesShown(), 1);
    ASSERT_EQ(host.shownFrame().size(), static_cast<size_t>(176 * 240));
    // The handheld's screen starts black; the window covers its 176 x 220 pixels in its class's white.
    const Pixel white = Colour{255, 255, 255}.toPixel();
    const auto screen = std::span(host.shownFrame()).first(176 * 220);
    EXPECT_EQ(std::ranges::count(screen, white), 176 * 220);
}

TEST_F(ProgramRun, FirstRunStoresTheDefaultsWhenTheWindowCloses) {
    host.requestClose(host.time() + 100);
    runProgram(host, registryFile);
    std::string text = registryText();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Zandrop]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Controls\"=hex:00,00,00,00,25,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,28,00,00,00"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Options\"=hex:01,01,01,00,05,00,00,00"), std::string::npos) << text;
    EXPECT_NE(text.find("\"HighScores\"=hex:"), std::string::npos) << text;
    EXPECT_EQ(text.find("HighestLevel"), std::string::npos) << "written only at the end of a game";
}

TEST_F(ProgramRun, StoredSettingsAreLoadedAndSavedBackUnchanged) {
    {
        std::ofstream out(registryFile);
        out << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n"
               "\"Controls\"=hex:ff,ff,ff,ff,c1,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,c6,00,00,00\n"
               "\"Options\"=hex:00,01,00,01,07,00,00,00\n";
    }
    host.requestClose(host.time() + 100);
    runProgram(host, registryFile);
    std::string text = registryText();
    EXPECT_NE(text.find("\"Controls\"=hex:00,00,00,00,c1,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,c6,00,00,00"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Options\"=hex:00,01,00,01,07,00,00,00"), std::string::npos) << text;
}

} // namespace
