#pragma once
// Other starts of the program, found through the host: the first window of a run answers them, and
// a later start finds the window of the one that answers by its class and title.
#include "platform/base/host.h"
#include "platform/windows/window_tree.h"

#include <string>
#include <string_view>
#include <vector>

class Peers {
public:
    Peers(Host& host, WindowTree& tree) : m_host(host), m_tree(tree) {}

    // Only the first window announced answers.
    void announce(std::string_view className, std::string_view title);
    // A handle that stands for the other program's window, the same at every look; noWindow when no
    // other program answers for that class and title.
    WindowHandle find(std::string_view className, std::string_view title);
    bool isPeer(WindowHandle window) const { return nameOf(window) != nullptr; }
    // Asks the other program to come to the front; true when it took the request.
    bool raise(WindowHandle window);

private:
    struct Peer {
        WindowHandle handle = noWindow;
        std::string name;
    };

    const std::string* nameOf(WindowHandle window) const;

    Host& m_host;
    WindowTree& m_tree;
    bool m_listening = false;
    std::vector<Peer> m_peers;
};
