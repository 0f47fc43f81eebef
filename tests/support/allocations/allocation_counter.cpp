/*
 * Replaces global new and delete with malloc and free, so that the forms of new below share
 * allocate, which adds to the count between a start and a stop.
 */
#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
int64_t allocations = 0;

void* allocate(std::size_t size) {
    if (counting)
        ++allocations;
    // malloc(0) may return null, which allocateOrThrow would take for a lack of memory, so an
    // empty request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateOrThrow(std::size_t size) {
    void* memory = allocate(size);
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

} // namespace

void startCountingAllocations() {
    allocations = 0;
    counting = true;
}

int64_t stopCountingAllocations() {
    counting = false;
    return allocations;
}

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
// The sized forms need replacing too, since the memory came from malloc; the size isn't needed.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
