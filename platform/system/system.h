#pragma once
// One run of the simulated handheld: the host it runs on, its windows with the phone shell on top,
// and its registry. Exactly one exists while the program (or a test) uses the platform's functions.
#include <filesystem>
#include <memory>

class Host;
class RegistryStore;
class WindowManager;

class System {
public:
    System(Host& host, const std::filesystem::path& registryFile);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Host& host() { return m_host; }
    RegistryStore& registry() { return *m_registry; }

private:
    Host& m_host;
    std::unique_ptr<RegistryStore> m_registry;
    std::unique_ptr<WindowManager> m_windows;
};
