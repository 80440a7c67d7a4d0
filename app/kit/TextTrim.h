#pragma once
// The trims the views need, one per rule: each keeps its own set of what counts as blank.

#include <QString>

namespace vusk::kit {

// Drops Unicode space separators (Zs) and tabs from both ends; line breaks stay.
[[nodiscard]] QString trimSpacesAndTabs(const QString& text);

}  // namespace vusk::kit
