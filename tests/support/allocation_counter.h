#pragma once
// Counts a test program's heap allocations. Only programs that link tests/support/allocations/ have
// it: there every operator new goes through the counter, which counts only while it is switched on.
#include <cstdint>

void startCountingAllocations();
// The allocations made since startCountingAllocations; counting stops.
int64_t stopCountingAllocations();
