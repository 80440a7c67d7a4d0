#pragma once
// Typed e-mail addresses: splitting a pasted list, and the light check a field makes.

#include <string>
#include <string_view>
#include <vector>

namespace vusk::app::EmailList {

// Pieces between commas, semicolons and white space, punctuation trimmed from their ends
// (except "@._-+"); order, duplicates and letter case kept.
[[nodiscard]] std::vector<std::string> split(std::string_view text);
// Two non-empty pieces around "@" (empty pieces dropped), a "." in the second, no blank.
[[nodiscard]] bool looksValid(std::string_view text);

}  // namespace vusk::app::EmailList
