#pragma once
// The program's own resources, compiled into the executable. Their bytes stay valid for the whole
// run and are used in place: nothing here copies or releases them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct ResourceEntry {
    const char* type;  // "BITMAP", "GIF", "WAVE", ...
    int32_t id;        // -1 for a resource found by name
    const char* name;  // nullptr for a resource found by id
    const unsigned char* data;
    size_t size;
};

struct StringEntry {
    int32_t id; // -1 ends the table
    const char* text;
};

// Provided by the generated resource table; both end with an entry whose id is -1 and data null.
extern const ResourceEntry embeddedResources[];
extern const StringEntry embeddedStrings[];

using ResourceBytes = std::span<const unsigned char>;

// An empty span when there is no such resource.
ResourceBytes findResource(int32_t id, std::string_view type);
// Names and types are compared without regard to case.
ResourceBytes findResource(std::string_view name, std::string_view type);
// The name of the named resource whose bytes start at `data`, or an empty view.
std::string_view resourceNameOf(const unsigned char* data);
// UTF-8 text of a string resource, or an empty view.
std::string_view loadString(int32_t id);
