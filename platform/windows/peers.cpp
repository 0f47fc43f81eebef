/*
 * Builds one name from class and title, listens under it, and looks for others by it. A peer that
 * answers gets a handle from the window tree, kept with its name so that raise can turn the handle
 * back into the name the host knows.
 */
#include "platform/windows/peers.h"

namespace {

// The name other starts of the program look for: the class and title, in the letters a host takes.
std::string peerName(std::string_view className, std::string_view title) {
    std::string name = std::string(className) + "." + std::string(title);
    for (char& c : name) {
        // Tested byte by byte: "Main" and "My Game" give "Main.My_Game", and a two-byte UTF-8
        // letter becomes two underscores.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return name;
}

} // namespace

void Peers::announce(std::string_view className, std::string_view title) {
    if (m_listening)
        return;
    m_listening = true;
    m_host.listenAsPeer(peerName(className, title));
}

WindowHandle Peers::find(std::string_view className, std::string_view title) {
    std::string name = peerName(className, title);
    if (!m_host.peerRunning(name))
        return noWindow;
    for (const Peer& peer : m_peers) {
        if (peer.name == name)
            return peer.handle;
    }
    m_peers.push_back({m_tree.newHandle(), name});
    return m_peers.back().handle;
}

// The pointer leads into m_peers, so it must not be kept across a find, which may grow the vector.
const std::string* Peers::nameOf(WindowHandle window) const {
    for (const Peer& peer : m_peers) {
        if (peer.handle == window)
            return &peer.name;
    }
    return nullptr;
}

bool Peers::raise(WindowHandle window) {
    const std::string* name = nameOf(window);
    return name && m_host.raisePeer(*name);
}
