#pragma once
// The hosted service's address in tests: loopback, on the discard port, where nothing listens,
// so a test that picks the hosted preset never reaches beyond this machine.

#include <string_view>

namespace vusk::test {

inline constexpr std::string_view kHostedServer = "https://127.0.0.2:9";

}  // namespace vusk::test
