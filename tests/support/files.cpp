/*
 * Gives tests folders of their own, whole-file reading and writing, sorted listings and numbers
 * from the environment.
 */
#include "tests/support/files.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

std::filesystem::path freshFolder(std::string_view prefix) {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the counter the folders
    // within one: prefix-4711-0, then prefix-4711-1.
    auto path = std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids come round again, and create_directories would accept an old folder with its
    // contents.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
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
