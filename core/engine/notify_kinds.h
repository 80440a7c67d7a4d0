#pragma once
// Telling the listener of a change together with the kinds of record it held.

#include "core/change_kinds.h"
#include "core/engine/inner.h"

namespace vusk {

// As Inner::notify, which tells a KindsListener these kinds (everything when called itself).
void notify_kinds(Inner& inner, const Uuid& workspace_id, const ChangedKinds& kinds);

// The kinds of record a list of synced changes (`entity`) or local writes (`kind`) held.
template <class Items>
[[nodiscard]] ChangedKinds kinds_of(const Items& items) {
  ChangedKinds kinds;
  for (const auto& item : items) {
    if constexpr (requires { item.entity; })
      kinds.add(item.entity);
    else
      kinds.add(item.kind);
  }
  return kinds;
}

}  // namespace vusk
