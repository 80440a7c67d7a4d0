/*
 * Trims a text by whole code points rather than UTF-16 units, so a surrogate pair is judged as one
 * character.
 */
#include "app/kit/TextTrim.h"

namespace vusk::kit {

namespace {
bool blank(char32_t c) { return c == U'\t' || QChar::category(c) == QChar::Separator_Space; }
}  // namespace

QString trimSpacesAndTabs(const QString& text) {
  const auto scalars = text.toUcs4();
  qsizetype begin = 0;
  qsizetype end = scalars.size();
  while (begin < end && blank(scalars[begin])) ++begin;
  while (end > begin && blank(scalars[end - 1])) --end;
  // An all-blank text has begin equal to end here and gives an empty string.
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()) + begin,
                           end - begin);
}

}  // namespace vusk::kit
