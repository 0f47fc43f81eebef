#include "platform/host/headless_host.h"
#include "shell/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class ProgramRun : public ::testing::Test {
protected:
    ProgramRun()
        : folder(std::filesystem::temp_directory_path() / ("zandrop-program-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~ProgramRun() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    HeadlessHost host;
};

TEST_F(ProgramRun, OpensItsWindowAndEndsWithCodeZeroWhenClosed) {
    host.requestClose(host.time() + 500);
    EXPECT_EQ(runProgram(host, folder / "registry.reg"), 0);
    EXPECT_TRUE(host.scriptDone());
    ASSERT_GE(host.framesShown(), 1);
    EXPECT_EQ(host.shownFrame().size(), static_cast<size_t>(176 * 240));
}

} // namespace
