#pragma once
// A Secret Service failure as a person can read it: libsecret's own texts name D-Bus objects and
// paths. `domain` and `code` are those of the GError.

#include <cstdint>
#include <string>

namespace vusk {

[[nodiscard]] std::string keyring_reason(std::uint32_t domain, int code);

}  // namespace vusk
