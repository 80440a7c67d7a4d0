#pragma once
// The engine behind a client, for the core's own sources, its tests and its benchmarks; the app
// sees only core/lib.h. The operations are made of these (op and run, core/engine/frame.h).

#include <memory>
#include <utility>

#include "core/engine/inner.h"
#include "core/engine/runtime.h"
#include "core/lib.h"

namespace vusk {

struct ClientEngine {
  static const std::shared_ptr<Inner>& inner(const VuskClient& client) { return client.inner_; }
  static Runtime& runtime(const VuskClient& client) { return *client.runtime_; }
  static void replace_live(const VuskClient& client, TaskHandle task);
};

[[nodiscard]] inline const std::shared_ptr<Inner>& inner_of(const VuskClient& client) {
  return ClientEngine::inner(client);
}
[[nodiscard]] inline Runtime& runtime_of(const VuskClient& client) {
  return ClientEngine::runtime(client);
}

// Puts a new live task into the client's live slot and cancels the one it displaces.
inline void replace_live(const VuskClient& client, TaskHandle task) {
  ClientEngine::replace_live(client, std::move(task));
}

}  // namespace vusk
