#pragma once
// One running program per user and name, across processes: the first listens on a Unix-domain socket
// in the user's private runtime folder, and later starts find it there and ask it to come to the front.
// The socket takes only that one fixed request from the same user and closes anything else.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

class InstanceSocket {
public:
    InstanceSocket() = default;
    // Stops listening and removes the socket file if it is still this program's.
    ~InstanceSocket();
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    // Answers for `name` from now on, calling `onRaise` (on a thread of its own) for each raise
    // request. False when another program answers already, the name holds other characters than
    // letters, digits, '.', '-' and '_', or no private folder can be had. A socket file left by a
    // program that ended without removing it is replaced.
    bool listen(std::string_view name, std::function<void()> onRaise);
    bool listening() const { return m_fd >= 0; }

    // Whether a program answers for `name`, and asking it to come to the front (true when it took the
    // request). Neither waits more than a second.
    static bool running(std::string_view name);
    static bool raise(std::string_view name);
    // The socket's path for `name`, empty when there is none to be had.
    static std::string socketPath(std::string_view name);

private:
    void serve();

    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    std::string m_path;
    unsigned long m_inode = 0;
    std::function<void()> m_onRaise;
    std::thread m_thread;
};
