/*
 * Implements the gate behind Op::wait(): one thread sleeps on a condition variable until another
 * sets a flag under the shared mutex.
 */
#include "core/op.h"

#include <condition_variable>
#include <mutex>

namespace vusk::detail {

struct Latch::State {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
};

Latch::Latch() : state_(std::make_unique<State>()) {}

Latch::~Latch() = default;

void Latch::release() {
  std::lock_guard lock(state_->mutex);
  state_->open = true;
  state_->released.notify_all();
}

void Latch::wait() {
  std::unique_lock lock(state_->mutex);
  // The predicate lets a release that came first through at once.
  state_->released.wait(lock, [this] { return state_->open; });
}

}  // namespace vusk::detail
