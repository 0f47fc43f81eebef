#pragma once

#include <cstdint>

// Millisecond tick counts wrap after 49.7 days; a moment is compared with now by their unsigned
// difference, so that it comes at the right time across the wrap too.
inline bool hasCome(uint32_t due, uint32_t now) { return static_cast<int32_t>(now - due) >= 0; }
