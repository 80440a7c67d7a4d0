/*
 * Derives a stable colour and a tile letter from a name, and blends the page tint from the theme.
 */
#include "app/kit/Onboarding.h"

#include <QTextBoundaryFinder>

namespace vusk::kit {

namespace {

QString firstCharacter(const QString& text) {
  // Works by grapheme, so a letter keeps its combining marks. Empty text has no next boundary and
  // gives an empty string.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  const qsizetype end = finder.toNextBoundary();
  return end > 0 ? text.left(end) : QString();
}

// Full case mapping: "ß" becomes "SS".
QString upper(const QString& text) { return text.toUpper(); }

}  // namespace

QString personHex(const QString& name) {
  static const char* const palette[] = {"#5B7FE0", "#30A46C", "#8E4EC6", "#C2410C",
                                        "#0F766E", "#B4472E", "#4338CA"};
  std::uint64_t sum = 0;
  // "Ada" sums to 65 + 100 + 97 = 262, and 262 % 7 = 3 picks "#C2410C". An empty name gets the
  // first entry.
  for (const char32_t c : name.toUcs4()) sum += c;
  return QString::fromLatin1(palette[sum % 7]);
}

QString workspaceLetter(const QString& name) {
  qsizetype a = 0, b = name.size();
  auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (a < b && blank(name[a])) ++a;
  while (b > a && blank(name[b - 1])) --b;
  // A name of blanks only leaves a == b, so the letter is empty.
  return upper(firstCharacter(name.mid(a, b - a)));
}

QString personLetter(const QString& name) { return upper(firstCharacter(name)); }

QColor Onboarding::pageColor(const Theme& theme) {
  return blend(theme.window(), theme.isDark() ? 0.04 : 0.03, theme.text());
}

}  // namespace vusk::kit
