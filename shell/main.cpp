/*
 * Opens the SDL host and runs the whole program on it with the default registry file; a failed
 * open ends the process with 1.
 */
#include "platform/host/sdl_host.h"
#include "platform/registry_store.h"
#include "shell/program.h"

#include <cstdio>
#include <string>

int main() {
    SdlHost host;
    std::string error;
    if (!host.open(3, error)) {
        std::fprintf(stderr, "zandrop: %s. Without a desktop, run it on a virtual one: xvfb-run make run\n",
                     error.c_str());
        return 1;
    }
    return runProgram(host, defaultRegistryPath());
}
