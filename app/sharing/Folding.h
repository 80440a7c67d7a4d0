#pragma once
// The sharing screens' search: texts are case-folded (full folding, no locale) and then
// compared by containment.

#include <QString>

namespace vusk::sharing {

[[nodiscard]] QString folded(const QString& text);

// `foldedText` contains `foldedQuery`; an empty query is contained everywhere.
[[nodiscard]] inline bool holds(const QString& foldedText, const QString& foldedQuery) {
  return foldedText.contains(foldedQuery);
}

}  // namespace vusk::sharing
