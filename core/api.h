#pragma once
// The server's HTTP API. For now it holds the base address every request is built from; the
// requests themselves arrive with the HTTP client.

#include <string>
#include <string_view>

namespace vusk {

class Api {
 public:
  // Every trailing "/" is removed; nothing else is checked here.
  explicit Api(std::string_view server_url);

  [[nodiscard]] const std::string& base() const { return base_; }

 private:
  std::string base_;
};

}  // namespace vusk
