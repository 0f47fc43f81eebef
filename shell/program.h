#pragma once
// One whole run of the game on a host: the handheld is switched on, the program-wide objects are made,
// the program entry runs to its end, and everything is taken down in reverse order.
#include <filesystem>

class Host;

int runProgram(Host& host, const std::filesystem::path& registryFile);
