#include "platform/host/desktop/instance_socket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::string_view request = "ZANDROP RAISE 1\n";
constexpr std::string_view acknowledgement = "OK\n";
constexpr int timeoutMs = 1000;

bool validName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '-' || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

// A folder only this user can reach: a real directory (not a link), owned by the user, closed to others.
bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

std::string privateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivateFolder(runtime))
        return runtime;
    std::string fallback = "/tmp/zandrop-" + std::to_string(getuid());
    mkdir(fallback.c_str(), 0700);
    return isPrivateFolder(fallback) ? fallback : std::string();
}

bool addressFor(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool waitFor(int fd, short events, int ms) {
    pollfd one{fd, events, 0};
    int got = 0;
    do
        got = poll(&one, 1, ms);
    while (got < 0 && errno == EINTR);
    return got == 1 && (one.revents & events);
}

// A connected socket to the program answering for the path, or -1.
int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!addressFor(path, address))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads until `size` bytes, a newline, the peer's end or the time limit.
size_t readLine(int fd, char* buffer, size_t size) {
    size_t got = 0;
    while (got < size && waitFor(fd, POLLIN, timeoutMs)) {
        ssize_t n = recv(fd, buffer + got, size - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
        if (buffer[got - 1] == '\n')
            break;
    }
    return got;
}

bool sendAll(int fd, std::string_view bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

} // namespace

std::string InstanceSocket::socketPath(std::string_view name) {
    if (!validName(name))
        return {};
    std::string folder = privateFolder();
    return folder.empty() ? std::string() : folder + "/" + std::string(name) + ".instance";
}

bool InstanceSocket::running(std::string_view name) {
    int fd = connectTo(socketPath(name));
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool InstanceSocket::raise(std::string_view name) {
    int fd = connectTo(socketPath(name));
    if (fd < 0)
        return false;
    char answer[8];
    bool taken = sendAll(fd, request) && readLine(fd, answer, sizeof answer) == acknowledgement.size() &&
                 std::string_view(answer, acknowledgement.size()) == acknowledgement;
    close(fd);
    return taken;
}

bool InstanceSocket::listen(std::string_view name, std::function<void()> onRaise) {
    if (listening())
        return false;
    std::string path = socketPath(name);
    sockaddr_un address;
    if (!addressFor(path, address) || running(name))
        return false;
    // Nobody answers: what is left there is a socket of a program that ended. Anything else stays.
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && (!S_ISSOCK(info.st_mode) || unlink(path.c_str()) != 0))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0 ||
        ::listen(fd, 4) != 0 || lstat(path.c_str(), &info) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_inode = info.st_ino;
    m_onRaise = std::move(onRaise);
    m_thread = std::thread([this] { serve(); });
    return true;
}

void InstanceSocket::serve() {
    for (;;) {
        pollfd watched[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents || (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)))
            return;
        if (!(watched[0].revents & POLLIN))
            continue;
        int peer = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        ucred credentials{};
        socklen_t length = sizeof credentials;
        bool sameUser = getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
                        credentials.uid == getuid();
        char buffer[32];
        size_t got = sameUser ? readLine(peer, buffer, sizeof buffer) : 0;
        if (std::string_view(buffer, got) == request && sendAll(peer, acknowledgement) && m_onRaise)
            m_onRaise();
        close(peer);
    }
}

InstanceSocket::~InstanceSocket() {
    if (!listening())
        return;
    char wake = 1;
    if (write(m_wake[1], &wake, 1) == 1 && m_thread.joinable())
        m_thread.join();
    else if (m_thread.joinable())
        m_thread.detach();
    close(m_fd);
    close(m_wake[0]);
    close(m_wake[1]);
    struct stat info {};
    if (lstat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode)
        unlink(m_path.c_str());
}
