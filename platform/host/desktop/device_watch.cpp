/*
 * Watches a folder and a set of open files on a thread of its own and calls m_wake when something
 * happens to them. After a wake the thread is disarmed and sleeps on the control pipe alone, until
 * arm() writes 'a' to it. stop() writes 'q' and joins the thread before closing anything, because
 * the running thread uses the descriptors and removes files from the list itself.
 */
#include "platform/host/desktop/device_watch.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Reads what the file holds now; false once it is gone (a device unplugged).
bool drain(int fd) {
    char scratch[4096];
    for (;;) {
        const ssize_t got = read(fd, scratch, sizeof scratch);
        if (got > 0)
            continue;
        // Would-block means all was read and the file is still there. After an interruption the
        // rest stays unread, and poll reports it again.
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
}

} // namespace

DeviceWatch::~DeviceWatch() {
    stop();
}

bool DeviceWatch::watch(const std::string& folder, const std::vector<std::string>& paths) {
    stop();
    m_folder = folder;
    if (!folder.empty())
        watchFolder();
    bool all = true;
    for (const std::string& path : paths) {
        // Non-blocking, as drain() reads until nothing is left and would otherwise hang.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            m_files.push_back(fd);
        // One path that cannot be opened makes the result false, but the others are watched all
        // the same.
        all = all && fd >= 0;
    }
    if (m_files.empty() && m_folderWatch < 0)
        return all;
    if (pipe2(m_control, O_NONBLOCK | O_CLOEXEC) != 0) {
        stop();
        return false;
    }
    // Whatever the files hold already is old news.
    for (int fd : m_files)
        drain(fd);
    // Set before the thread starts, so that it cannot overwrite the thread's own disarming.
    m_armed = true;
    m_thread = std::thread([this] { run(); });
    return all;
}

void DeviceWatch::arm() {
    // The exchange lets only the first call after a wake write to the pipe.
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
    if (m_folderWatch >= 0)
        close(m_folderWatch);
    m_folderWatch = -1;
    m_armed = false;
}

bool DeviceWatch::watchFolder() {
    if (m_folderWatch >= 0)
        close(m_folderWatch);
    m_folderWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_folderWatch < 0)
        return false;
    // A device file is made unreadable and then opened up to its users: that change counts as it coming.
    m_folderMissing = false;
    if (inotify_add_watch(m_folderWatch, m_folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVE | IN_ATTRIB) >= 0)
        return true;
    const std::string parent = std::filesystem::path(m_folder).parent_path().string();
    // If the folder does not exist yet, its parent is watched for it to appear.
    m_folderMissing = errno == ENOENT && inotify_add_watch(m_folderWatch, parent.c_str(), IN_CREATE | IN_MOVED_TO) >= 0;
    if (m_folderMissing)
        return true;
    close(m_folderWatch);
    m_folderWatch = -1;
    return false;
}

bool DeviceWatch::folderChanged() {
    alignas(inotify_event) char news[4096];
    const std::string name = std::filesystem::path(m_folder).filename().string();
    bool changed = false;
    bool appeared = false;
    ssize_t got = 0;
    while ((got = read(m_folderWatch, news, sizeof news)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(news + at);
            // On the parent's watch only the folder's own name counts; other entries there are
            // ignored.
            appeared = appeared || (m_folderMissing && event->len > 0 && name == event->name);
            changed = changed || !m_folderMissing;
            // Events vary in length: `len` is the size of the name that follows the fixed part.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // Moves the watch from the parent to the folder itself. This replaces the descriptor, so it
    // waits until the reading is done.
    if (appeared)
        watchFolder();
    return changed || appeared;
}

void DeviceWatch::run() {
    bool armed = true;
    std::vector<pollfd> polled;
    for (;;) {
        // Entry 0 is the control pipe, then the folder if it is polled, then the files from
        // `firstFile` on.
        polled.assign(1, pollfd{m_control[0], POLLIN, 0});
        // Disarmed, the files are not slept on: their events keep coming while someone plays.
        if (armed && m_folderWatch >= 0)
            polled.push_back({m_folderWatch, POLLIN, 0});
        const size_t firstFile = polled.size();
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
        bool woken = firstFile > 1 && polled[1].revents && folderChanged();
        // Goes backwards, so that removing a file shifts only those already handled and the lower
        // indices still match m_files.
        for (size_t i = polled.size(); i-- > firstFile;) {
            if (!polled[i].revents)
                continue;
            woken = true;
            if (!drain(polled[i].fd) || (polled[i].revents & (POLLERR | POLLHUP | POLLNVAL))) {
                // A lost file is dropped, as poll would otherwise report it again at once whenever
                // armed.
                close(polled[i].fd);
                m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i - firstFile));
            }
        }
        if (woken) {
            armed = false;
            // Cleared before the wake call, so that an arm() made in response to it is not lost.
            m_armed = false;
            m_wake();
        }
    }
}
