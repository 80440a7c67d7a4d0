/*
 * Case-folds a text with ICU over its UTF-16 units, falling back to Qt's lower-casing when ICU
 * reports a failure.
 */
#include "app/sharing/Folding.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace vusk::sharing {

QString folded(const QString& text) {
  if (text.isEmpty()) return text;
  const auto* src = reinterpret_cast<const UChar*>(text.utf16());
  const auto length = static_cast<int32_t>(text.size());
  // Full folding grows a text by at most three units per unit.
  std::vector<UChar> out(static_cast<std::size_t>(length) * 3 + 1);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), src, length,
                                  U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return text.toLower();
  // n counts the units written and may differ from the input's length: one "ß" folds to "ss", two
  // units.
  return QString(reinterpret_cast<const QChar*>(out.data()), n);
}

}  // namespace vusk::sharing
