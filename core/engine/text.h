#pragma once
// Text rules shared by the core's areas; each function is one rule.

#include <string>
#include <string_view>

#include "core/slug.h"  // slug(), which the app shares

namespace vusk {

// Full Unicode lower case, independent of any locale: the key of the case-free orders (labels,
// projects, conversation names) and of typed words.
[[nodiscard]] std::string lowercased(std::string_view text);

// Full Unicode upper case, independent of any locale ("ß" gives "SS"): project keys.
[[nodiscard]] std::string uppercased(std::string_view text);

// A-Z to a-z and nothing else: for the protocol words of addresses (schemes, host names, hex
// digits) and fixed English texts, whatever the locale.
[[nodiscard]] char ascii_lowercased(char c);
[[nodiscard]] std::string ascii_lowercased(std::string_view text);

// Unicode White_Space off both ends; off the end only.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);
[[nodiscard]] std::string_view trim_white_space_end(std::string_view text);

}  // namespace vusk
