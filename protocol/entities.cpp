/*
 * Maps entity kinds to names and back through one table, Describe<EntityKind>::names, and supplies
 * the default region.
 */
#include "protocol/entities.h"

#include <algorithm>

namespace vusk {

std::string_view to_string(EntityKind kind) {
  return json::Describe<EntityKind>::names[static_cast<std::size_t>(kind)];
}

std::optional<EntityKind> entity_kind_from(std::string_view text) {
  const auto& names = json::Describe<EntityKind>::names;
  const auto* it = std::find(names.begin(), names.end(), text);
  if (it == names.end()) return std::nullopt;
  // A name's index is its enumerator's value, so the enumerators must run from 0 in table order.
  return static_cast<EntityKind>(it - names.begin());
}

std::string default_region() { return "us"; }

}  // namespace vusk
