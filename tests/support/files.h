#pragma once
// Files as tests make and inspect them, and the numbers that set how long the long tests run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// An empty folder of its own under the temporary folder, named after the prefix and this process.
std::filesystem::path freshFolder(std::string_view prefix);
std::string readText(const std::filesystem::path& file);
void writeText(const std::filesystem::path& file, std::string_view text);
// The names in the folder, sorted.
std::vector<std::string> folderContents(const std::filesystem::path& folder);
// The environment variable as a number, or the fallback when it is unset or empty.
int64_t environmentNumber(const char* name, int64_t fallback);
