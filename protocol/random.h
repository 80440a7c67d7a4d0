#pragma once
// The system's random source, for ids and for every secret made from it.

#include <cstddef>

namespace vusk {

// Fills the buffer from getrandom(2); throws std::system_error when the source fails.
void fill_random(void* buffer, std::size_t size);

}  // namespace vusk
