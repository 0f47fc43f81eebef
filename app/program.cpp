/*
 * Runs the main window's entry on a Program that lives just as long as runProgram's return
 * expression.
 */
#include "app/program.h"

Program::Program(Host& host, const std::filesystem::path& registryFile)
    : m_system(host, registryFile), m_mainWindow(m_objects) {}

int32_t Program::run() { return m_mainWindow.programEntry(SW_SHOW); }

int runProgram(Host& host, const std::filesystem::path& registryFile) { return Program(host, registryFile).run(); }
