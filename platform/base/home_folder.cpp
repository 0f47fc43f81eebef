/*
 * An empty HOME counts as unset, and the password entry of the real user ID then decides.
 */
#include "platform/base/home_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}
