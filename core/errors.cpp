#include "core/errors.h"

#include <fmt/format.h>

namespace vusk {

const std::string& CoreError::message() const {
  static const std::string kNone;
  return std::visit(
      [](const auto& c) -> const std::string& {
        if constexpr (std::is_same_v<std::decay_t<decltype(c)>, NotSignedIn>) {
          return kNone;
        } else {
          return c.message;
        }
      },
      case_);
}

std::string CoreError::text() const {
  switch (kind()) {
    case Kind::Network:
      return fmt::format("can't reach the server: {}", message());
    case Kind::NotSignedIn:
      return "sign in required";
    case Kind::Storage:
      return fmt::format("local storage failed: {}", message());
    case Kind::Server:
    case Kind::Invalid:
      break;
  }
  return message();
}

}  // namespace vusk
