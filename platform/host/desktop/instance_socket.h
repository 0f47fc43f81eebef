#pragma once
// One running program per user and name, across processes. The first claims the name with a lock on
// a file in the user's private folder, held until it ends, and then listens on a Unix-domain socket
// beside it; later starts find the lock taken and ask it through the socket to come to the front.
// The socket takes only that one fixed request from the same user and closes anything else.
//
// The private folder is the first of these that only the user can reach and that has room for the
// socket's path: $XDG_RUNTIME_DIR, ${TMPDIR:-/tmp}/zandrop-UID, ${XDG_CACHE_HOME:-~/.cache}/zandrop/instance.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

class InstanceSocket {
public:
    // Peers served at once; one more drops the longest waiting.
    static constexpr size_t maxPeers = 16;
    // How long a peer may take over its request, and a later start over the whole of its asking.
    static constexpr int answerWithinMs = 1000;

    enum class Claim {
        Taken,          // this program holds the name now
        HeldByAnother,  // another running program holds it
        Unavailable,    // the name cannot be claimed here: no private folder, or a name of other characters
    };

    InstanceSocket() = default;
    // Stops listening, removes the socket file if it is still this program's and lets the name go.
    ~InstanceSocket();
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    // Takes the name at once or not at all, so that of two starts at the same moment exactly one
    // gets it; asked again, gives the same answer. A name is letters, digits, '.', '-' and '_'. Why
    // no private folder can be had is told on standard error.
    Claim claim(std::string_view name);
    // Answers for the name from now on, calling `onRaise` (on a thread of its own) for each raise
    // request; claims it first when that has not been done. A socket file that a program left by
    // ending without removing it is replaced. False when the name is not this program's or no
    // socket can be made.
    bool listen(std::string_view name, std::function<void()> onRaise);
    bool listening() const { return m_fd >= 0; }

    // Asks the program holding the name to come to the front; true when it took the request. Waits
    // answerWithinMs at most in all; a program that does not answer by then is named on standard
    // error.
    static bool raise(std::string_view name);
    // The socket's path for `name`, empty when there is none to be had.
    static std::string socketPath(std::string_view name);

private:
    struct Peer {
        int fd = -1;
        uint32_t due = 0; // ms on the steady clock's low 32 bits
        std::array<char, 32> received{};
        size_t length = 0;
    };

    void serve();
    void takePeer(int fd, uint32_t now);
    // Reads what the peer sent; true when it is done with, answered or not.
    bool readFrom(Peer& peer);

    Claim m_claim = Claim::Unavailable;
    bool m_claimed = false;
    int m_lock = -1;
    std::string m_name;
    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    std::string m_path;
    unsigned long m_inode = 0;
    std::function<void()> m_onRaise;
    std::array<Peer, maxPeers> m_peers{};
    std::thread m_thread;
};
