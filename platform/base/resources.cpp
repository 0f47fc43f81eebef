/*
 * Finds embedded resources and strings by walking their tables from the start, so the first match
 * wins and a miss gives an empty view.
 */
#include "platform/base/resources.h"

#include "platform/base/text_encoding.h"

namespace {

ResourceBytes bytesOf(const ResourceEntry& entry) { return {entry.data, entry.size}; }

} // namespace

ResourceBytes findResource(int32_t id, std::string_view type) {
    // The walk ends at null data, not at id -1, because named resources carry -1 as well.
    for (const ResourceEntry* e = embeddedResources; e->data; ++e) {
        if (!e->name && e->id == id && equalIgnoringCase(e->type, type))
            return bytesOf(*e);
    }
    return {};
}

ResourceBytes findResource(std::string_view name, std::string_view type) {
    for (const ResourceEntry* e = embeddedResources; e->data; ++e) {
        if (e->name && equalIgnoringCase(e->name, name) && equalIgnoringCase(e->type, type))
            return bytesOf(*e);
    }
    return {};
}

std::string_view resourceNameOf(const unsigned char* data) {
    for (const ResourceEntry* e = embeddedResources; e->data; ++e) {
        // Compares addresses, not contents, so a pointer into the middle of a resource or to a
        // copy finds no name.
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
