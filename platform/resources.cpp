/*
 * Looks up data and strings built into the program by walking two tables from the start, so the
 * first match wins. The resource table ends at the entry with null data, the string table at the
 * one with null text. Names and types compare without regard to case.
 */
#include "platform/resources.h"

#include <cctype>

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

ResourceBytes bytesOf(const ResourceEntry& entry) { return {entry.data, entry.size}; }

} // namespace

ResourceBytes findResource(int32_t id, std::string_view type) {
    for (const ResourceEntry* e = embeddedResources; e->data; ++e) {
        // An entry with a name is skipped even when its id matches, so numbered and named
        // resources never answer for each other.
        if (!e->name && e->id == id && equalNoCase(e->type, type))
            return bytesOf(*e);
    }
    return {};
}

ResourceBytes findResource(std::string_view name, std::string_view type) {
    for (const ResourceEntry* e = embeddedResources; e->data; ++e) {
        if (e->name && equalNoCase(e->name, name) && equalNoCase(e->type, type))
            return bytesOf(*e);
    }
    return {};
}

std::string_view resourceNameOf(const unsigned char* data) {
    for (const ResourceEntry* e = embeddedResources; e->data; ++e) {
        // Compares addresses, not contents: only a pointer to the start of the entry's data finds
        // its name.
        if (e->data == data && e->name)
            return e->name;
    }
    return {};
}

std::string_view loadString(int32_t id) {
    for (const StringEntry* s = embeddedStrings; s->text; ++s) {
        if (s->id == id)
            return s->text;
    }
    return {};
}
