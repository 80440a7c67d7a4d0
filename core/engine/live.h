#pragma once
// The live connection of one open workspace: one task that connects the workspace's websocket,
// catches up, reports its state, applies pushed change batches, keeps the set of people online,
// and after every loss waits and connects again, with a wait that doubles up to 30 times the
// first one. Only a refused session ends it by itself; stopLive and the client's release cancel
// it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/options.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

namespace live {

// The wait before attempt `failed + 1` after `failed` attempts in a row that did not reach the
// live state: 1, 2, 4, 8, 16 units, then 30.
std::chrono::milliseconds wait_after(unsigned failed, std::chrono::milliseconds unit);

// --- The websocket address

// Percent-encodes everything but the unreserved characters (letters, digits, "-", ".", "_",
// "~"), so a token can never end the query or start a fragment.
std::string encode_query_value(std::string_view text);

struct Address {
  bool tls = false;
  std::string host;       // without brackets for IPv6
  std::string port;       // 443 / 80 when the address names none
  std::string authority;  // host and port as the address gives them, for the Host header
  std::string target;     // path and query, "/" at least
};

// Reads a "wss://" or "ws://" address; "ws://" only for a loopback host. The error texts never
// repeat the address (it carries the token).
Result<Address> parse_address(std::string_view url);

}  // namespace live

}  // namespace vusk
