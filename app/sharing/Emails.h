#pragma once
// Addresses in typed or pasted text, and the shape test of one address. Pure functions: no
// locale, no state.

#include <QString>
#include <QStringList>

namespace vusk::sharing::emails {

// The addresses of `text` in their order, repeats kept: the pieces between spaces, commas,
// semicolons, line feeds, tabs and angle brackets, with tabs and space separators trimmed from
// their ends and lower-cased, that pass `valid`.
[[nodiscard]] QStringList split(const QString& text);
// Exactly two non-empty pieces around the at signs, a full stop in the second, no space.
[[nodiscard]] bool valid(const QString& text);

}  // namespace vusk::sharing::emails
