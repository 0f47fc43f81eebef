#include "platform/host/desktop/device_watch.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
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
        m_watch.watch({});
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
    ASSERT_TRUE(m_watch.watch(m_paths));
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
    ASSERT_TRUE(m_watch.watch(m_paths));
    close(m_devices[0]);
    m_devices[0] = -1;
    ASSERT_TRUE(wokenTimes(1));
    m_watch.arm();
    send(1);
    EXPECT_TRUE(wokenTimes(2));
}

TEST_F(DeviceWatchTest, AFileThatCannotBeOpenedIsReportedAndTheRestWatched) {
    EXPECT_FALSE(m_watch.watch({m_paths[0], (m_folder / "missing").string()}));
    EXPECT_TRUE(m_watch.watching());
    send(0);
    EXPECT_TRUE(wokenTimes(1));
    EXPECT_TRUE(m_watch.watch({}));
    EXPECT_FALSE(m_watch.watching());
}

} // namespace
