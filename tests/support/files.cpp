#include "tests/support/files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

// A random name, taken only where nothing is yet: under Node every process has the same pid, and test
// programs run side by side would share and empty each other's folders.
std::filesystem::path freshFolder(std::string_view prefix) {
    std::random_device random;
    for (;;) {
        const auto path =
            std::filesystem::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(path, error))
            return path;
        if (error)
            std::abort();
    }
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<std::string> folderContents(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The iterator's order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

int64_t environmentNumber(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    // Text that doesn't start with a number gives 0, not the fallback.
    return text != nullptr && *text != '\0' ? std::strtoll(text, nullptr, 10) : fallback;
}
