#pragma once
// Whether this device still holds the session's bearer token, apart from the client's operations:
// the app tells a keyring that gives no token (locked, or emptied) from a server that refused it.

#include "core/errors.h"

namespace vusk {

class VuskClient;

// False when the credential store answers with no entry; Storage when it cannot be read.
[[nodiscard]] Result<bool> holds_token(const VuskClient& client);

}  // namespace vusk
