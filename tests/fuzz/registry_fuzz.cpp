// Any bytes as the registry file. Reading never changes the file; what the store then writes reads
// back whole and holding the same; and a file that was whole keeps every value through the rewrite.
#include "platform/base/messages.h"
#include "platform/registry/registry_store.h"
#include "tests/support/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "registry_fuzz: %s\n", what);
        std::abort();
    }
}

// In memory where there is such a file system: every write is flushed to disk.
struct Folder {
    Folder() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("zandrop-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

const fs::path& folder() {
    static const Folder made;
    return made.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder() / "registry.reg";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder(), error))
        fs::remove_all(entry.path(), error);
    const std::string input(reinterpret_cast<const char*>(data), size);
    writeText(file, input);

    RegistryStore store(file);
    require(readText(file) == input, "reading changed the file");
    const bool whole = !store.isDamaged();
    int32_t key = -1;
    if (!store.createKey("Software\\Zandrop", "Zandrop", key))
        return 0; // the file has no room left for the key
    const uint32_t probe = 0x5A414E44;
    if (!store.setValue(key, "HighestLevel", REG_DWORD, &probe, 4))
        return 0;
    store.closeKey(key);
    require(fs::exists(fs::path(file) += ".damaged") != whole, "a whole file was set aside, or a damaged one not");

    RegistryStore reloaded(file);
    require(!reloaded.isDamaged(), "the store's own file reads back damaged");
    // For a whole file this is every value it held, and the probe.
    require(reloaded.holdsTheSameAs(store), "the store's own file reads back different");
    return 0;
}
