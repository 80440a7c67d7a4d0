/*
 * Calls getrandom repeatedly until the buffer is full, since one call may deliver fewer bytes than
 * asked.
 */
#include "protocol/random.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace vusk {

void fill_random(void* buffer, std::size_t size) {
  auto* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      // A signal interrupted the wait; out and size are unchanged, so retry.
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
}

}  // namespace vusk
