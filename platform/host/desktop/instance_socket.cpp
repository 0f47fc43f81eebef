/*
 * Keeps a program to one running copy per user and name: a file lock decides who is first, and a
 * Unix-domain socket carries the later starts' requests to it. claim() picks a private folder and
 * takes the lock there; listen() claims if that is still to be done, binds the socket and starts a
 * thread in serve(), which accepts peers, checks their user and answers them. raise() is the later
 * start's side: it looks at the lock, then connects and asks until it is acknowledged or its time
 * is up. Both sides meet because privateFolder() goes through the same candidates in the same
 * order for each.
 */
#include "platform/host/desktop/instance_socket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Compared whole, newline included: a peer whose bytes go beyond this, or differ from it, is
// closed unanswered.
constexpr std::string_view request = "ZANDROP RAISE 1\n";
constexpr std::string_view acknowledgement = "OK\n";
constexpr std::string_view socketSuffix = ".instance";
constexpr std::string_view lockSuffix = ".lock";
// Between two tries of a later start while the first is still opening its socket.
constexpr int retryMs = 10;

// The name becomes part of a file name, so a slash must not get in, and refusing a leading dot
// also rules out "." and "..".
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

// The low 32 bits wrap about every 49.7 days, so these times are to be compared by their
// difference, not by size.
uint32_t nowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The difference is read as signed, which holds across the wrap while the two are less than 2^31
// ms apart: due 5 and now 0xFFFFFFFE give -7, so it has not come yet.
bool hasCome(uint32_t due, uint32_t now) { return static_cast<int32_t>(now - due) >= 0; }

// Why the folder cannot hold the socket of that name, or nothing when it can: it must be a real
// folder (not a link) of this user's that nobody else can reach, with room in a socket's address
// for the path, and nothing but a socket in the socket's place.
std::string unfitness(const std::string& folder, std::string_view name) {
    struct stat info {};
    // lstat() describes a link itself, not its target, so a link fails the folder test below.
    if (lstat(folder.c_str(), &info) != 0)
        return folder + " cannot be used (" + std::strerror(errno) + ")";
    if (!S_ISDIR(info.st_mode))
        return folder + " is not a folder";
    if (info.st_uid != getuid())
        return folder + " belongs to another user";
    // Any permission bit for group or others counts: 0700 passes, while 0750 leaves 050 and fails.
    if (info.st_mode & 077)
        return folder + " is open to others";
    const std::string socket = folder + "/" + std::string(name) + std::string(socketSuffix);
    // A path as long as sun_path is refused too, because the terminating zero needs the last byte.
    if (socket.size() >= sizeof(sockaddr_un::sun_path))
        return folder + " is too long a path for a socket";
    if (lstat(socket.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode))
        return socket + " is not a socket";
    return {};
}

// A relative path counts as unset: it would depend on the working directory, and two starts could
// then look in different folders.
std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// The first private folder that fits the name, made where it is the program's own to make; empty,
// with what was wrong with each in `problems`, when none does.
std::string privateFolder(std::string_view name, std::string& problems) {
    const std::string uid = std::to_string(getuid());
    std::string temporary = absoluteVariable("TMPDIR");
    std::string cache = absoluteVariable("XDG_CACHE_HOME");
    if (cache.empty() && !absoluteVariable("HOME").empty())
        cache = absoluteVariable("HOME") + "/.cache";
    // The runtime folder is the session's to make; the cache's folders on the way are the user's own.
    enum class Making { None, Folder, FolderAndParents };
    struct Candidate {
        std::string folder;
        Making making;
    };
    // The order is part of the agreement between processes. With TMPDIR unset, user 1000 gets
    // /tmp/zandrop-1000 as the second candidate.
    const Candidate candidates[] = {
        {absoluteVariable("XDG_RUNTIME_DIR"), Making::None},
        {(temporary.empty() ? std::string("/tmp") : temporary) + "/zandrop-" + uid, Making::Folder},
        {cache.empty() ? std::string() : cache + "/zandrop/instance", Making::FolderAndParents},
    };
    problems.clear();
    for (const Candidate& candidate : candidates) {
        if (candidate.folder.empty())
            continue;
        if (candidate.making == Making::FolderAndParents) {
            std::error_code error;
            // Stops at the parent: create_directories() gives default permissions, and the last
            // folder needs the 0700 of the mkdir() below to pass unfitness().
            std::filesystem::create_directories(std::filesystem::path(candidate.folder).parent_path(), error);
        }
        // The result is not looked at, since the folder often exists already; unfitness() judges
        // whatever is there now.
        if (candidate.making != Making::None)
            mkdir(candidate.folder.c_str(), 0700);
        const std::string problem = unfitness(candidate.folder, name);
        if (problem.empty())
            return candidate.folder;
        problems += (problems.empty() ? "" : "; ") + problem;
    }
    return {};
}

std::string pathIn(const std::string& folder, std::string_view name, std::string_view suffix) {
    return folder + "/" + std::string(name) + std::string(suffix);
}

bool addressFor(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Start and length stay zero, which means from the first byte to the end however the file grows.
// The zero process number is what the F_OFD_ commands require.
flock wholeFile(short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Whether a running program holds the lock, looked at without taking it.
bool lockHeld(const std::string& lockPath) {
    // A lock file that is missing or cannot be opened counts as not held, which makes raise() give
    // up at once.
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // Asks whether a write lock could be placed: the kernel sets l_type to F_UNLCK if so, and
    // otherwise describes the lock in the way.
    flock lock = wholeFile(F_WRLCK);
    const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return held;
}

// " (process N)" as the holder wrote it into the lock file, or nothing.
std::string holderOf(const std::string& lockPath) {
    char text[16] = {};
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const ssize_t got = fd < 0 ? 0 : read(fd, text, sizeof text - 1);
    if (fd >= 0)
        close(fd);
    const std::string_view digits(text, static_cast<size_t>(std::max<ssize_t>(got, 0)));
    // "4711\n" gives end 4 and so " (process 4711)"; text that starts with anything but a digit
    // gives end 0 and no name.
    const size_t end = digits.find_first_not_of("0123456789");
    return end == 0 ? std::string() : " (process " + std::string(digits.substr(0, end)) + ")";
}

// One send without waiting; a partial one counts as failure. MSG_NOSIGNAL keeps a peer that has
// already closed from ending this process with SIGPIPE.
bool sendAll(int fd, std::string_view bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(bytes.size());
}

// One raise request over a fresh connection; true when it was acknowledged within `ms`.
bool askOnce(const sockaddr_un& address, int ms) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A full backlog refuses at once rather than waiting: the first program may be stopped.
    bool taken = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && sendAll(fd, request);
    if (taken) {
        char answer[8];
        size_t got = 0;
        const uint32_t start = nowMs();
        // The time left is counted from the start each round, so an answer in pieces cannot
        // stretch the wait: of 1000 ms, 700 are left after 300.
        for (int left = ms; left > 0 && got < acknowledgement.size();
             left = ms - static_cast<int>(nowMs() - start)) {
            pollfd one{fd, POLLIN, 0};
            if (poll(&one, 1, left) < 0 && errno != EINTR)
                break;
            const ssize_t n = recv(fd, answer + got, sizeof answer - got, MSG_DONTWAIT);
            // Zero means the other end closed. EAGAIN and EINTR go round again, and their -1 is
            // added as 0 below.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break;
            got += static_cast<size_t>(std::max<ssize_t>(n, 0));
        }
        taken = std::string_view(answer, got) == acknowledgement;
    }
    close(fd);
    return taken;
}

} // namespace

// Goes through privateFolder(), so merely asking for the path may create the folder.
std::string InstanceSocket::socketPath(std::string_view name) {
    std::string problems;
    const std::string folder = validName(name) ? privateFolder(name, problems) : std::string();
    return folder.empty() ? std::string() : pathIn(folder, name, socketSuffix);
}

InstanceSocket::Claim InstanceSocket::claim(std::string_view name) {
    // The first call settles it for this object, failure included. Locking again would open the
    // file anew and run into the object's own lock, reporting it as another program's.
    if (m_claimed)
        return name == m_name ? m_claim : Claim::Unavailable;
    m_claimed = true;
    m_name = name;
    m_claim = Claim::Unavailable;
    if (!validName(name))
        return m_claim;
    std::string problems;
    const std::string folder = privateFolder(name, problems);
    const std::string lockPath = folder.empty() ? std::string() : pathIn(folder, name, lockSuffix);
    const int fd = lockPath.empty() ? -1 : open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (problems.empty())
            problems = lockPath + " cannot be opened (" + std::strerror(errno) + ")";
        std::fprintf(stderr, "zandrop: a second copy of the program could run beside this one: %s\n",
                     problems.c_str());
        return m_claim;
    }
    flock lock = wholeFile(F_WRLCK);
    // Does not wait. The lock belongs to the open file rather than the process, so the kernel
    // drops it when the last descriptor closes, even after a crash.
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const bool held = errno == EAGAIN || errno == EACCES;
        close(fd);
        return m_claim = held ? Claim::HeldByAnother : Claim::Unavailable;
    }
    // Named by a later start that gets no answer.
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptied first so that a shorter number leaves no digits of an older one behind. A failure
    // here costs only the number in a message; the lock stands.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        std::fprintf(stderr, "zandrop: %s cannot be written: %s\n", lockPath.c_str(), std::strerror(errno));
    // Has to stay open: closing it gives the name up.
    m_lock = fd;
    m_path = pathIn(folder, name, socketSuffix);
    return m_claim = Claim::Taken;
}

bool InstanceSocket::raise(std::string_view name) {
    const uint32_t start = nowMs();
    std::string problems;
    const std::string folder = validName(name) ? privateFolder(name, problems) : std::string();
    sockaddr_un address;
    if (folder.empty() || !addressFor(pathIn(folder, name, socketSuffix), address))
        return false;
    const std::string lockPath = pathIn(folder, name, lockSuffix);
    // The first program may still be on its way to opening its socket.
    for (int left = answerWithinMs; left > 0; left = answerWithinMs - static_cast<int>(nowMs() - start)) {
        // Looked at before each try, so that a holder that ends meanwhile is not waited for.
        if (!lockHeld(lockPath))
            return false;
        // Each try gets what is left of the whole second, not a fresh one.
        if (askOnce(address, left))
            return true;
        usleep(static_cast<useconds_t>(std::min(retryMs, std::max(left, 0))) * 1000);
    }
    std::fprintf(stderr,
                 "zandrop: the program already running%s did not answer within %d ms; this start ends without "
                 "a window\n",
                 holderOf(lockPath).c_str(), answerWithinMs);
    return false;
}

bool InstanceSocket::listen(std::string_view name, std::function<void()> onRaise) {
    if (listening() || claim(name) != Claim::Taken)
        return false;
    sockaddr_un address;
    if (!addressFor(m_path, address))
        return false;
    // The name is this program's: a socket there is one that a program left as it ended.
    struct stat info {};
    // bind() refuses a path that exists, so the old socket file has to go first. With none there
    // lstat() fails and nothing is removed.
    if (lstat(m_path.c_str(), &info) == 0 && (!S_ISSOCK(info.st_mode) || unlink(m_path.c_str()) != 0))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // The mode is narrowed before listen(), until which connections are refused. The pipe comes
    // last, so a failure at any step leaves no pipe to close.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(m_path.c_str(), 0600) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || lstat(m_path.c_str(), &info) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    // Set before the thread starts, because serve() reads them without a lock.
    m_fd = fd;
    m_inode = info.st_ino;
    m_onRaise = std::move(onRaise);
    m_thread = std::thread([this] { serve(); });
    return true;
}

void InstanceSocket::serve() {
    for (;;) {
        // Built anew each round: entry 0 is the listening socket, 1 the wake pipe, and from 2 on
        // the connected peers, with peerOf[w - 2] leading from entry w back to its place in
        // m_peers.
        std::array<pollfd, maxPeers + 2> watched{};
        std::array<size_t, maxPeers> peerOf{};
        watched[0] = {m_fd, POLLIN, 0};
        watched[1] = {m_wake[0], POLLIN, 0};
        size_t count = 2;
        uint32_t now = nowMs();
        // Without peers the thread sleeps until something happens; otherwise until the nearest due
        // time, so peers with 800 and 300 ms left give 300, and one overdue gives 0.
        int timeout = -1;
        for (size_t i = 0; i < m_peers.size(); ++i) {
            if (m_peers[i].fd < 0)
                continue;
            const int left = std::max(0, static_cast<int32_t>(m_peers[i].due - now));
            timeout = timeout < 0 ? left : std::min(timeout, left);
            peerOf[count - 2] = i;
            watched[count++] = {m_peers[i].fd, POLLIN, 0};
        }
        if (poll(watched.data(), count, timeout) < 0 && errno != EINTR)
            return;
        if (watched[1].revents || (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)))
            return;
        now = nowMs();
        // Peers come before new connections: takePeer() may give a place to another descriptor,
        // and the poll results gathered above would then be applied to the wrong peer.
        for (size_t w = 2; w < count; ++w) {
            Peer& peer = m_peers[peerOf[w - 2]];
            if ((watched[w].revents && readFrom(peer)) || hasCome(peer.due, now)) {
                close(peer.fd);
                peer = {};
            }
        }
        if (watched[0].revents & POLLIN) {
            // Takes all that are waiting; the listening socket does not block, so accept4() fails
            // once none is left.
            for (int fd; (fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;)
                takePeer(fd, now);
        }
    }
}

void InstanceSocket::takePeer(int fd, uint32_t now) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != getuid()) {
        close(fd);
        return;
    }
    // A free place, or the one of the peer that has waited longest.
    const auto waitLeft = [now](const Peer& peer) {
        // A free place sorts before any peer, as INT64_MIN lies below every 32-bit difference.
        // With all taken, a peer with 200 ms left gives way before one with 900.
        return peer.fd < 0 ? INT64_MIN : int64_t{static_cast<int32_t>(peer.due - now)};
    };
    Peer* place = &*std::min_element(m_peers.begin(), m_peers.end(),
                                     [&](const Peer& a, const Peer& b) { return waitLeft(a) < waitLeft(b); });
    if (place->fd >= 0)
        close(place->fd);
    *place = {fd, now + answerWithinMs, {}, 0};
    // A later start sends its request with its connection: answered here, before more peers come.
    if (readFrom(*place)) {
        close(place->fd);
        *place = {};
    }
}

bool InstanceSocket::readFrom(Peer& peer) {
    // There is room left at each call: a peer is kept only while it has sent less than the 16
    // bytes of the request, and the buffer holds 32.
    const ssize_t n = recv(peer.fd, peer.received.data() + peer.length, peer.received.size() - peer.length, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    if (n <= 0)
        return true;
    peer.length += static_cast<size_t>(n);
    const std::string_view received(peer.received.data(), peer.length);
    // A true beginning such as "ZANDROP R" waits for the rest; "ZANDX" is done with at once.
    if (received.size() < request.size() && request.starts_with(received))
        return false;
    // Acknowledged before the callback runs, so the asker does not wait for it. If the answer
    // cannot be sent, the callback is left out.
    if (received == request && sendAll(peer.fd, acknowledgement) && m_onRaise)
        m_onRaise();
    return true;
}

InstanceSocket::~InstanceSocket() {
    if (listening()) {
        char wake = 1;
        // The thread has to be out of poll() before the descriptors it uses are closed, hence the
        // byte in the pipe and the join first.
        if (write(m_wake[1], &wake, 1) == 1 && m_thread.joinable())
            m_thread.join();
        else if (m_thread.joinable())
            m_thread.detach();
        for (Peer& peer : m_peers) {
            if (peer.fd >= 0)
                close(peer.fd);
        }
        close(m_fd);
        close(m_wake[0]);
        close(m_wake[1]);
        struct stat info {};
        // The inode tells this program's socket from one that has since been put at the same path,
        // which is left alone.
        if (lstat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode)
            unlink(m_path.c_str());
    }
    // Let go last, so that the next holder of the name does not bind its socket while this one is
    // still removing its own.
    if (m_lock >= 0)
        close(m_lock);
}
