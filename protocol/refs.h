#pragma once
// Reference links inside stored rich text: "[label](vusk://kind/id)" and
// "[label](vusk://kind/id?comment=id)", for pages, tasks, projects, channels and people.

#include <string>
#include <string_view>

namespace vusk::refs {

// The text with every well-formed reference link replaced by its bare label; everything else,
// malformed links included, is copied byte for byte.
[[nodiscard]] std::string plain_refs(std::string_view text);

// Not empty, and only hex digits (either case) and "-". Neither the length nor the place of the
// hyphens is checked.
[[nodiscard]] bool is_ref_id(std::string_view text);

}  // namespace vusk::refs
