/*
 * Cuts free text into lower-cased candidates and keeps those with the loose shape of an address.
 * The split walks the text once and hands each non-empty trimmed piece to the shape test, so a
 * piece that fails is dropped without notice.
 */
#include "app/sharing/Emails.h"

#include "app/kit/TextTrim.h"

namespace vusk::sharing::emails {

namespace {

bool separates(QChar c) {
  switch (c.unicode()) {
    case u' ':
    case u',':
    case u';':
    case u'\n':
    case u'\t':
    case u'<':
    case u'>':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool valid(const QString& text) {
  if (text.contains(u' ')) return false;
  // The pieces between at signs, empty ones dropped: exactly two, the second with a full stop.
  int pieces = 0;
  bool dotInSecond = false;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i <= n; ++i) {
    if (i < n && text[i] != u'@') continue;
    if (i > start) {
      ++pieces;
      if (pieces > 2) return false;
      if (pieces == 2) dotInSecond = QStringView(text).sliced(start, i - start).contains(u'.');
    }
    start = i + 1;
  }
  return pieces == 2 && dotInSecond;
}

QStringList split(const QString& text) {
  QStringList out;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i <= n; ++i) {
    if (i < n && !separates(text[i])) continue;
    if (i > start) {
      QString piece = kit::trimSpacesAndTabs(text.sliced(start, i - start)).toLower();
      if (valid(piece)) out.push_back(std::move(piece));
    }
    start = i + 1;
  }
  return out;
}

}  // namespace vusk::sharing::emails
