#pragma once
// Sleeps on input devices' files and on the folder they appear in, on a thread of its own, and calls
// `wake` (on that thread) when a device has something to tell or goes away, or one comes or goes in
// the folder, so that the program need not keep looking at devices nobody touches nor search for new
// ones. Once it has woken the program it stays asleep until arm() is called again: while someone
// plays the program looks often anyway, and the devices' flood of events then wakes no one.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class DeviceWatch {
public:
    explicit DeviceWatch(std::function<void()> wake) : m_wake(std::move(wake)) {}
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Watches `folder` (none when empty) and these files from now on instead of the last ones, armed.
    // A folder that does not exist yet is watched for from its parent. False unless every file could be
    // opened; watchingFolder() tells whether the folder is watched. With neither the thread stops.
    bool watch(const std::string& folder, const std::vector<std::string>& paths);
    // Wakes the program at the next input again. Costs nothing when already armed.
    void arm();
    bool armed() const { return m_armed; }
    bool watching() const { return m_thread.joinable(); }
    bool watchingFolder() const { return m_folderWatch >= 0; }

private:
    void run();
    void stop();
    bool watchFolder();
    // Reads the folder's news; true when it tells of a change to the devices.
    bool folderChanged();

    std::function<void()> m_wake;
    std::thread m_thread;
    int m_control[2] = {-1, -1}; // commands to the thread: 'a' arm, 'q' quit
    std::vector<int> m_files;    // the thread's own while it runs
    std::string m_folder;
    int m_folderWatch = -1; // inotify, on the folder or, while it is missing, on its parent
    bool m_folderMissing = false;
    std::atomic<bool> m_armed = false;
};
