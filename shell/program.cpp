#include "shell/program.h"

int runProgram(Host&, const std::filesystem::path&) { return 0; }
