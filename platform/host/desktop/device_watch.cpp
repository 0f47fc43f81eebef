#include "platform/host/desktop/device_watch.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Reads what the file holds now; false once it is gone (a device unplugged).
bool drain(int fd) {
    char scratch[4096];
    for (;;) {
        const ssize_t got = read(fd, scratch, sizeof scratch);
        if (got > 0)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
}

} // namespace

DeviceWatch::~DeviceWatch() {
    stop();
}

bool DeviceWatch::watch(const std::vector<std::string>& paths) {
    stop();
    bool all = true;
    for (const std::string& path : paths) {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            m_files.push_back(fd);
        all = all && fd >= 0;
    }
    if (m_files.empty())
        return all;
    if (pipe2(m_control, O_NONBLOCK | O_CLOEXEC) != 0) {
        stop();
        return false;
    }
    // Whatever the files hold already is old news.
    for (int fd : m_files)
        drain(fd);
    m_armed = true;
    m_thread = std::thread([this] { run(); });
    return all;
}

void DeviceWatch::arm() {
    if (m_thread.joinable() && !m_armed.exchange(true)) {
        const char command = 'a';
        (void)!write(m_control[1], &command, 1);
    }
}

void DeviceWatch::stop() {
    if (m_thread.joinable()) {
        const char command = 'q';
        (void)!write(m_control[1], &command, 1);
        m_thread.join();
    }
    for (int& fd : m_control) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    for (int fd : m_files)
        close(fd);
    m_files.clear();
    m_armed = false;
}

void DeviceWatch::run() {
    bool armed = true;
    std::vector<pollfd> polled;
    for (;;) {
        polled.assign(1, pollfd{m_control[0], POLLIN, 0});
        // Disarmed, the files are not slept on: their events keep coming while someone plays.
        for (size_t i = 0; armed && i < m_files.size(); ++i)
            polled.push_back({m_files[i], POLLIN, 0});
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        char command = 0;
        while (polled[0].revents && read(m_control[0], &command, 1) == 1) {
            if (command == 'q')
                return;
            armed = true;
        }
        bool woken = false;
        for (size_t i = polled.size(); i-- > 1;) {
            if (!polled[i].revents)
                continue;
            woken = true;
            if (!drain(polled[i].fd) || (polled[i].revents & (POLLERR | POLLHUP | POLLNVAL))) {
                close(polled[i].fd);
                m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i - 1));
            }
        }
        if (woken) {
            armed = false;
            m_armed = false;
            m_wake();
        }
    }
}
