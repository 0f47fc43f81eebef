#pragma once
// One whole run of the game on a host: the handheld is switched on, the program-wide objects are made,
// the program entry runs to its end, and everything is taken down in reverse order.
#include "app/main_window.h"
#include "platform/system/system.h"

#include <filesystem>

class Host;

class Program {
public:
    Program(Host& host, const std::filesystem::path& registryFile);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The program entry with the ordinary show code; returns the exit code.
    int32_t run();

    ProgramObjects& objects() { return m_objects; }
    MainWindow& mainWindow() { return m_mainWindow; }
    // The registry the run keeps in memory and in its file: whatever else writes that file while the
    // program runs goes through it, or the program's next change would undo it.
    RegistryStore& registry() { return m_system.registry(); }

private:
    // Switched on before the program's objects are made and off after they are gone.
    System m_system;
    ProgramObjects m_objects;
    MainWindow m_mainWindow;
};

int runProgram(Host& host, const std::filesystem::path& registryFile);
