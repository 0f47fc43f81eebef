#include "shell/program.h"

#include "platform/system.h"
#include "shell/main_window.h"

int runProgram(Host& host, const std::filesystem::path& registryFile) {
    // The handheld is switched on before the program's objects are made and off after they are gone.
    System system(host, registryFile);
    ProgramObjects objects;
    MainWindow mainWindow(objects);
    return mainWindow.programEntry(SW_SHOW);
}
