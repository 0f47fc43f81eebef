/*
 * Sets up the registry and windows of one host and publishes the object through a global pointer.
 */
#include "platform/system.h"

#include "platform/registry_store.h"
#include "platform/window_manager.h"

namespace {

System* currentSystem = nullptr;

} // namespace

System::System(Host& host, const std::filesystem::path& registryFile)
    : m_host(host), m_registry(std::make_unique<RegistryStore>(registryFile)),
      m_windows(std::make_unique<WindowManager>(host)) {
    currentSystem = this;
}

System::~System() {
    // Window procedures run here and may still call current(), so the pointer is cleared last.
    m_windows->destroyAllWindows();
    m_windows.reset();
    currentSystem = nullptr;
}

System& System::current() { return *currentSystem; }

bool System::exists() { return currentSystem != nullptr; }
