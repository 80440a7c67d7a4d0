#pragma once
// The name key a project shares with its channel and its home page: the app matches them by the
// same rule the core does, so the rule lives once, here (defined in core/engine/text.cpp).

#include <string>
#include <string_view>

namespace vusk {

// Lower-cased (full mapping), cut at every character that is neither alphabetic nor numeric,
// the non-empty pieces joined with "-": "Q3 Launch: Plan!" gives "q3-launch-plan".
[[nodiscard]] std::string slug(std::string_view text);

}  // namespace vusk
