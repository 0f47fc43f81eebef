#pragma once
// Sleeps on input devices' files on a thread of its own and calls `wake` (on that thread) when one of
// them has something to tell or goes away, so that the program need not keep looking at devices
// nobody touches. Once it has woken the program it stays asleep until arm() is called again: while
// someone plays the program looks often anyway, and the devices' flood of events then wakes no one.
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

    // Watches these files from now on instead of the last ones, armed. False unless every one of them
    // could be opened; an empty list stops the thread.
    bool watch(const std::vector<std::string>& paths);
    // Wakes the program at the next input again. Costs nothing when already armed.
    void arm();
    bool armed() const { return m_armed; }
    bool watching() const { return m_thread.joinable(); }

private:
    void run();
    void stop();

    std::function<void()> m_wake;
    std::thread m_thread;
    int m_control[2] = {-1, -1}; // commands to the thread: 'a' arm, 'q' quit
    std::vector<int> m_files;    // the thread's own while it runs
    std::atomic<bool> m_armed = false;
};
