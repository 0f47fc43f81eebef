#include "platform/host/desktop/device_watch.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Named pipes stand in for device files: readable when something was written, hung up when the last
// writer is gone, as an unplugged device is.
class DeviceWatchTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = freshFolder("zandrop-watch");
        for (int i = 0; i < 2; ++i) {
            m_paths.push_back((m_folder / ("event" + std::to_string(i))).string());
            ASSERT_EQ(mkfifo(m_paths.back().c_str(), 0600), 0);
            m_devices.push_back(open(m_paths.back().c_str(), O_RDWR | O_NONBLOCK));
        }
    }
    void TearDown() override {
        m_watch.watch({}, {});
        for (int fd : m_devices) {
            if (fd >= 0)
                close(fd);
        }
        std::filesystem::remove_all(m_folder);
    }

    void send(int device) { ASSERT_EQ(write(m_devices[device], "e", 1), 1); }

    // Waits (a long while at most, for a loaded machine) until the program has been woken `count` times.
    bool wokenTimes(int count) {
        std::unique_lock lock(m_mutex);
        return m_woken.wait_for(lock, std::chrono::seconds(20), [&] { return m_wakes >= count; }) &&
               m_wakes == count;
    }

    std::filesystem::path m_folder;
    std::vector<std::string> m_paths;
    std::vector<int> m_devices;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
    DeviceWatch m_watch{[this] {
        std::lock_guard lock(m_mutex);
        ++m_wakes;
        m_woken.notify_all();
    }};
};

TEST_F(DeviceWatchTest, InputWakesOnceUntilArmedAgain) {
    ASSERT_TRUE(m_watch.watch({}, m_paths));
    EXPECT_TRUE(m_watch.armed());
    send(1);
    ASSERT_TRUE(wokenTimes(1));
    EXPECT_FALSE(m_watch.armed());
    char left = 0;
    EXPECT_EQ(read(m_devices[1], &left, 1), -1) << "what woke the program is read, not left to wake it again";
    // What comes while someone plays wakes nobody; the next arm finds it waiting, once.
    for (int i = 0; i < 50; ++i)
        send(i % 2);
    m_watch.arm();
    ASSERT_TRUE(wokenTimes(2));
    m_watch.arm();
    send(0);
    EXPECT_TRUE(wokenTimes(3));
}

TEST_F(DeviceWatchTest, AnUnpluggedDeviceWakesAndTheOthersAreStillWatched) {
    ASSERT_TRUE(m_watch.watch({}, m_paths));
    close(m_devices[0]);
    m_devices[0] = -1;
    ASSERT_TRUE(wokenTimes(1));
    m_watch.arm();
    send(1);
    EXPECT_TRUE(wokenTimes(2));
}

TEST_F(DeviceWatchTest, AFileThatCannotBeOpenedIsReportedAndTheRestWatched) {
    EXPECT_FALSE(m_watch.watch({}, {m_paths[0], (m_folder / "missing").string()}));
    EXPECT_TRUE(m_watch.watching());
    send(0);
    EXPECT_TRUE(wokenTimes(1));
    EXPECT_TRUE(m_watch.watch({}, {}));
    EXPECT_FALSE(m_watch.watching());
}

// The folder devices appear in: a device made there, or the folder itself once it is made, wakes the
// program, once until armed again.
TEST_F(DeviceWatchTest, ADeviceComingOrGoingInTheFolderWakes) {
    const std::filesystem::path folder = m_folder / "input";
    struct Case {
        const char* what;
        bool folderThereFirst;
    };
    for (const Case c : {Case{"a folder that is there", true}, Case{"a folder made later", false}}) {
        std::filesystem::remove_all(folder);
        if (c.folderThereFirst)
            std::filesystem::create_directory(folder);
        m_wakes = 0;
        EXPECT_TRUE(m_watch.watch(folder.string(), {})) << c.what;
        EXPECT_TRUE(m_watch.watchingFolder()) << c.what;
        int expected = 0;
        if (!c.folderThereFirst) {
            std::filesystem::create_directory(folder);
            ASSERT_TRUE(wokenTimes(++expected)) << c.what << ": the folder's coming";
            m_watch.arm();
        }
        { std::ofstream device(folder / "event7"); }
        ASSERT_TRUE(wokenTimes(++expected)) << c.what << ": a device's coming";
        std::filesystem::remove(folder / "event7");
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        EXPECT_TRUE(wokenTimes(expected)) << c.what << ": news while disarmed wake nobody";
        m_watch.arm();
        EXPECT_TRUE(wokenTimes(++expected)) << c.what << ": and the next arm finds them, once";
        m_watch.watch({}, {});
    }
}

} // namespace
