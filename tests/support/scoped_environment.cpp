/*
 * Copies the named variables' values on construction and writes them back on destruction; one that
 * was unset is held as nullopt, so it is removed, not set to empty.
 */
#include "tests/support/scoped_environment.h"

#include <cstdlib>

ScopedEnvironment::ScopedEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}
