#pragma once
// The kinds of record a change held, for Inner::notify.

#include "core/change_kinds.h"

namespace vusk {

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
