// The settings file under faults: damaged and special files at start, a full disk, and kills during
// saves. ZANDROP_KILLS sets how many kills (a few seconds' worth by default).
#include "app/program.h"
#include "platform/host/headless/headless_host.h"
#include "platform/registry/registry_store.h"
#include "platform/system/system.h"
#include "settings/control_keys.h"
#include "settings/game_options.h"
#include "settings/high_score_table.h"
#include "settings/settings_store.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The first ten characters are REGEDIT4 and two line ends, so header.substr(10) is the key line
// alone, used below to repeat the key.
const std::string header = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n";
// Six little-endian 32-bit words: a reserved one, then move left, move right, rotate clockwise,
// rotate counterclockwise and drop. 25,00,00,00 is 0x25, the left arrow key.
const std::string defaultControls = "\"Controls\"=hex:00,00,00,00,25,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,28,00,00,00";
// Four one-byte options, then the control speed as a 32-bit number, here 5.
const std::string defaultOptions = "\"Options\"=hex:01,01,01,00,05,00,00,00";
// Differs from the defaults in the first and last key (c1 and c6), so a test can tell which values
// survived.
const std::string ownControls = "\"Controls\"=hex:00,00,00,00,c1,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,c6,00,00,00";
const std::string ownOptions = "\"Options\"=hex:00,01,00,01,07,00,00,00";

class SettingsFile : public ::testing::Test {
protected:
    SettingsFile()
        : folder(freshFolder("zandrop-settings")), file(folder / "registry.reg") {}
    ~SettingsFile() override { fs::remove_all(folder); }

    // One run of the program that is closed at once; what it said on standard error.
    std::string runOnce() {
        HeadlessHost host;
        // The close is queued first, because runProgram comes back only once the program has
        // ended.
        host.requestClose(host.time() + 100);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runProgram(host, file), 0);
        return ::testing::internal::GetCapturedStderr();
    }

    // Declared before file: members are initialised in this order, and file is built from folder.
    fs::path folder;
    fs::path file;
};

// The program starts with the defaults or the values that parse, sets a damaged file aside once and
// ends with a whole file holding what it started with.
TEST_F(SettingsFile, DamagedAndSpecialFilesAreSetAsideOnceAndReplacedByAWholeOne) {
    // Ends up as 200 bytes, more than the 108 that three stored high scores take, so loading
    // ignores the value.
    std::string tooLong = "\"HighScores\"=hex:00";
    for (int32_t i = 1; i < 200; ++i)
        tooLong += ",00";
    std::string garbage;
    std::mt19937 random(7);
    for (int32_t i = 0; i < 5000; ++i)
        garbage += static_cast<char>(random());
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string controls;
        std::string options;
        bool setAside;
    };
    // The content is captured by value because the returned function runs later, when the argument
    // is gone.
    const auto text = [](std::string content) { return [content](const fs::path& f) { writeText(f, content); }; };
    // A case expects its own values where a line parses and the defaults elsewhere. The cut-off
    // Options line counts for nothing, while the Controls line before it is kept. Wrong types and
    // sizes are not damage: dword 7 lays 07,00,00,00 over the four option bytes and leaves the
    // speed at 5, and the two bytes of Controls reach only the reserved word. Of two Options
    // values the later one wins, but the file is still set aside.
    const std::vector<Case> cases = {
        {"cut off in a value", text(header + ownControls + "\n\"Options\"=hex:00,01,00,"), ownControls, defaultOptions,
         true},
        {"binary garbage", text(garbage + "\n" + header + ownOptions + "\n"), defaultControls, ownOptions, true},
        {"NUL bytes", text(header + std::string(100, '\0') + "\n" + ownOptions + "\n"), defaultControls, ownOptions,
         true},
        {"a huge line", text(header + std::string(900000, '"') + "\n" + ownControls + "\n"), ownControls,
         defaultOptions, true},
        {"wrong types and sizes",
         text(header + "\"Options\"=dword:00000007\n\"Controls\"=hex:01,02\n" + tooLong + "\n"),
         defaultControls, "\"Options\"=hex:07,00,00,00,05,00,00,00", false},
        {"a key and a value twice",
         text(header + "\"Options\"=hex:01,01,01,01,01,00,00,00\n" + header.substr(10) + ownOptions + "\n"),
         defaultControls, ownOptions, true},
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, defaultControls, defaultOptions,
         true},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, defaultControls,
         defaultOptions, true},
        {"a link to a whole file",
         [](const fs::path& f) {
             writeText(f.parent_path() / "kept.reg", header + ownControls + "\n");
             fs::create_symlink("kept.reg", f);
         },
         ownControls, defaultOptions, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from an empty folder, or a .damaged file from the case before would count for
        // this one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make(file);
        const std::string said = runOnce();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.setAside ? 1 : 0) << said;
        EXPECT_EQ(fs::exists(folder / "registry.reg.damaged"), c.setAside);
        const std::string written = readText(file);
        // The added line end makes the whole value match, not just its beginning.
        EXPECT_NE(written.find(c.controls + "\n"), std::string::npos) << written;
        EXPECT_NE(written.find(c.options + "\n"), std::string::npos) << written;
        EXPECT_FALSE(RegistryStore(file).isDamaged()) << written;

        EXPECT_EQ(runOnce(), "") << "the next run finds nothing amiss";
        // Saving unchanged settings has to give the same bytes again.
        EXPECT_EQ(readText(file), written);
    }
}

TEST_F(SettingsFile, ASaveThatCannotBeMadeIsToldOnceAndTheProgramEndsNormally) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a link to a device", [this] { fs::create_symlink("/dev/zero", file); }, "not a plain file"},
        {"a file in place of the folder",
         [this] {
             // This redirects file itself to a path below a plain file, and nothing sets it back,
             // so the case has to stay last.
             file = folder / "plain" / "registry.reg";
             writeText(folder / "plain", "x");
         },
         "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make();
        const std::string said = runOnce();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }
}

// A disk with room for the file as it is but not for the new one beside it.
TEST_F(SettingsFile, OnAFullDiskTheOldFileStaysWholeAndTheFailureIsTold) {
    // Mounting needs privileges, so the test is skipped where it is refused. The limit of 4k
    // leaves no room for a second file once the old one is written.
    if (::mount("zandrop-full", folder.c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "no small file system can be made here: " << std::strerror(errno);
    const std::string before = header + ownControls + "\n" + ownOptions + "\n";
    writeText(file, before);
    const std::string said = runOnce();
    // Compared while still mounted, because unmounting discards the file. The checks wait until
    // after it, so that the fixture can remove the folder.
    const bool full = readText(file) == before;
    ::umount(folder.c_str());
    EXPECT_TRUE(full) << "the old file is untouched";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
}

// Settings that carry one number in three stored values: the control speed, the best score and the
// highest level.
struct NumberedSettings {
    NumberedSettings() { table.fillDefaults(); }

    // The three values are stored one after another, so a kill in between leaves the earlier ones
    // at n and the later ones at n - 1: 8, 7, 7 when round 8 is cut short after the options.
    void save(uint32_t n) {
        options.controlSpeed = static_cast<int32_t>(n);
        table.entries[0].score = n;
        store.saveGameOptions();
        store.saveHighScores();
        store.writeHighestLevel(n);
    }
    std::array<uint32_t, 3> load() {
        store.loadGameOptions();
        store.loadHighScores();
        return {static_cast<uint32_t>(options.controlSpeed), table.entries[0].score, store.readHighestLevel()};
    }

    ControlKeys keys;
    GameOptions options;
    HighScoreTable table;
    // Declared last because it is built on the three members above and reads and fills them.
    SettingsStore store{keys, options, table};
};

// Saves again and again, each time with numbers one higher, and tells the parent after each round.
[[noreturn]] void saveForever(const fs::path& file, int writeEnd, uint32_t from) {
    HeadlessHost host;
    System system(host, file);
    NumberedSettings settings;
    for (uint32_t n = from + 1;; ++n) {
        settings.save(n);
        // The number is sent only after all three saves have returned, so a number in the pipe
        // stands for a finished round.
        if (::write(writeEnd, &n, sizeof n) != sizeof n)
            ::_exit(1);
    }
}

// The whole program, from loading the settings to saving them as it closes.
[[noreturn]] void runTheProgram(const fs::path& file) {
    HeadlessHost host;
    host.requestClose(host.time() + 1);
    ::_exit(runProgram(host, file));
}

TEST_F(SettingsFile, KillsDuringSavesAlwaysLeaveTheOldOrTheNewValuesAndTheNextStartClearsUp) {
    std::mt19937 random(20261218);
    uint32_t confirmed = 0;
    int32_t temporariesLeft = 0;
    {
        // The System is gone again at the end of this block, before the first fork. It leaves a
        // file with 0 in all three values.
        HeadlessHost host;
        System system(host, file);
        NumberedSettings().save(0);
    }
    const int64_t kills = environmentNumber("ZANDROP_KILLS", 60);
    for (int64_t k = 0; k < kills && !HasFailure(); ++k) {
        // Kills 3, 7, 11 and so on hit the whole program instead of the save loop. It sends no
        // numbers and saves what it loaded, so confirmed stays as it is and the check below still
        // holds.
        const bool wholeProgram = k % 4 == 3;
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Otherwise the child would inherit output not yet written, which could then appear twice.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ends[0]);
            if (wholeProgram)
                runTheProgram(file);
            saveForever(file, ends[1], confirmed);
        }
        ::close(ends[1]);
        // A random wait of up to 30 milliseconds lets the kill land anywhere between start-up and
        // a later round.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Keeps the last number sent. The loop ends because the child is dead and the parent has
        // closed its own write end; with that end open, read would block.
        for (uint32_t n = 0; ::read(ends[0], &n, sizeof n) == sizeof n;)
            confirmed = n;
        ::close(ends[0]);

        // Has to be listed before the System below is made, since that clears the leftovers being
        // counted.
        const std::vector<std::string> names = folderContents(folder);
        temporariesLeft += names.size() > 1;
        // The next start, which also clears what the killed one left.
        HeadlessHost host;
        System system(host, file);
        ASSERT_FALSE(system.registry().isDamaged()) << "kill " << k;
        NumberedSettings settings;
        const std::array<uint32_t, 3> numbers = settings.load();
        for (uint32_t stored : numbers) {
            // With 7 confirmed, 7 and 8 are both right: the kill may have come before, during or
            // just after round 8, ahead of its message. A 6 would be a lost save.
            ASSERT_TRUE(stored == confirmed || stored == confirmed + 1)
                << "kill " << k << ": " << stored << " after " << confirmed << " was saved";
        }
        // Takes the lowest, so that 8, 7, 7 makes the next child repeat round 8. Going on from 8
        // would start round 9 with a 7 still stored, and an early kill would then look like a lost
        // save.
        confirmed = *std::min_element(numbers.begin(), numbers.end());
        ASSERT_EQ(folderContents(folder), std::vector<std::string>{"registry.reg"}) << "kill " << k;
    }
    std::printf("%lld kills, %d of them left a temporary, %u rounds of saves\n", static_cast<long long>(kills),
                temporariesLeft, confirmed);
}

} // namespace
