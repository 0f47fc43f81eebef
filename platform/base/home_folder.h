#pragma once

#include <string>

// The user's home folder: $HOME, or else the user's entry in the password database; empty when
// neither says.
std::string homeFolder();
