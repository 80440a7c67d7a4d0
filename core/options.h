#pragma once
// Settings of a client that the app or a test may change.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/zone.h"
#include "protocol/time.h"

namespace vusk {

class CredentialStore;

// One event of the core's diagnostic log: a level, a message and named fields.
struct Diagnostic {
  enum class Level : std::uint8_t { debug, info, warning, error };
  Level level = Level::info;
  std::string message;
  std::vector<std::pair<std::string, std::string>> fields;

  bool operator==(const Diagnostic&) const = default;
};

// Where the core's diagnostics go; nowhere when empty. Called on a worker thread.
using DiagnosticSink = std::function<void(const Diagnostic&)>;

// Limits that keep a dead or crawling peer from holding a request for ever; each ends it with
// Network.
struct HttpLimits {
  std::chrono::milliseconds connectTimeout{15000};
  // Every request, files included, that moves fewer than `stallBytesPerSecond` bytes a second
  // for this long (whole seconds).
  std::chrono::seconds stallTime{30};
  long stallBytesPerSecond = 1024;
  // The whole of a JSON request (sync pages, mutations, session and every other call but file
  // transfers), from the start to the last byte of the answer.
  std::chrono::milliseconds requestTimeout{60000};
};

struct LiveOptions {
  // The first wait between attempts; doubled after each wait up to 30 times this, and back to it
  // once a connection reached the live state.
  std::chrono::milliseconds unit{1000};
  // Silence on an open socket after which the peer counts as gone: a ping goes out after half of
  // it, and the connection is dropped when nothing at all arrived in the whole span. It also
  // bounds the opening (connect, TLS and the websocket handshake).
  std::chrono::milliseconds idleTimeout{30000};
  // Hears the warning "live connection dropped" (field "error": the core text) for every
  // session that ended with an error, and the debug event "live connection waits" (field
  // "wait_ms") before every wait between attempts.
  DiagnosticSink diagnostics;
};

struct ClientOptions {
  // How long a write waits for another connection to the same file.
  std::chrono::milliseconds busyTimeout{5000};
  unsigned blockingThreads = 4;
  // The HTTP client's limits (its file executor is the blocking pool).
  HttpLimits http;
  // Where the token is kept; the Secret Service when empty.
  std::shared_ptr<CredentialStore> credentials;
  // The live connection's waits, dead-peer time-out and diagnostics.
  LiveOptions live;
  // The zone calendar days are counted in; none: the device's zone at each call.
  std::optional<Zone> zone;
  // The current UTC time; the system clock when empty.
  std::function<DateTime()> clock;
};

}  // namespace vusk
