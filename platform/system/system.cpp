/*
 * Wires the registry store, the phone shell and the random numbers together for one run.
 */
#include "platform/system/system.h"

#include "platform/base/random.h"
#include "platform/phone/phone_shell.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"
#include "platform/windows/window_manager.h"

System::System(Host& host, const std::filesystem::path& registryFile)
    : m_host(host), m_registry(std::make_unique<RegistryStore>(registryFile)),
      m_windows(std::make_unique<WindowManager>(host)) {
    useRegistryStore(m_registry.get());
    startPhoneShell();
    // Every run draws the same numbers until the program seeds its own.
    seedRandom(0);
}

System::~System() {
    // Windows get their last messages while the registry store is still in place; it is unhooked
    // before m_registry frees it.
    m_windows->destroyAllWindows();
    m_windows.reset();
    useRegistryStore(nullptr);
}
