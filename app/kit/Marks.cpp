/*
 * Derives the text, colour and font size of a person's mark from the name, looks status codes up
 * in a fixed table, and filters a picker's options. The free functions hold the rules and keep no
 * state, so equal input gives equal marks; the Marks methods pass them on to QML, turning table
 * rows into maps and strings.
 */
#include "app/kit/Marks.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/kit/TextSize.h"

namespace vusk::kit {

namespace {

QString firstGrapheme(const QString& word) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
  // The boundary is -1 when there is none to move to; the whole word is then taken.
  const qsizetype end = finder.toNextBoundary();
  return word.left(end < 0 ? word.size() : end);
}

// The order is visible through statusRows() and statusCodes(). Codes must be unique, as findStatus
// stops at the first match.
constexpr std::array<StatusRow, 10> kStatus{{
    {":meeting:", "In a meeting", "calendar", "#3E63DD"},
    {":focus:", "Focusing", "scope", "#2F8F7F"},
    {":away:", "Out of office", "mountain.2", "#E07B53"},
    {":sick:", "Out sick", "face.smiling", ""},
    {":commute:", "Commuting", "car", "#6E6AE8"},
    {":lunch:", "At lunch", "fork.knife", "#D9A21B"},
    {":home:", "Working from home", "house", "#3FB09B"},
    {":travel:", "Traveling", "airplane", "#3E63DD"},
    {":vacation:", "On vacation", "sun.max", "#E07B53"},
    {":call:", "On a call", "phone", "#2F8F7F"},
}};

}  // namespace

QString initials(const QString& name, double size) {
  const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const qsizetype keep = std::min<qsizetype>(words.size(), size >= 28 ? 2 : 1);
  QString out;
  for (qsizetype i = 0; i < keep; ++i) out += firstGrapheme(words[i]);
  // Upper-casing can lengthen the text ("ß" becomes "SS"), so the result may hold more letters
  // than words kept.
  out = out.toUpper();
  return out.isEmpty() ? QStringLiteral("?") : out;
}

QString personColor(const QString& name) {
  static constexpr std::array<const char*, 7> kPalette{"#5B7FE0", "#30A46C", "#8E4EC6", "#C2410C",
                                                       "#0F766E", "#B4472E", "#4338CA"};
  std::uint64_t sum = 0;
  // Summing "Al" gives 65 + 108 = 173, and 173 % 7 = 5 picks "#B4472E". An empty name sums to 0
  // and takes the first colour; reordering or resizing the palette recolours people.
  for (const char32_t c : name.toUcs4()) sum += c;
  return QString::fromLatin1(kPalette[sum % kPalette.size()]);
}

int initialsFontSize(double size, const QString& initials) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, initials);
  int graphemes = 0;
  while (finder.toNextBoundary() >= 0) ++graphemes;
  // Two letters need a smaller share of the width: size 28 gives 10.64, so 11, while one letter
  // gets 14. The floor of 8 catches small marks.
  const double f = graphemes > 1 ? 0.38 : 0.5;
  return std::max(static_cast<int>(TextSize::round(size * f)), 8);
}

std::span<const StatusRow> statusRows() { return kStatus; }

QStringList Marks::statusCodes() const {
  QStringList out;
  for (const auto& row : kStatus) out << QString::fromUtf8(row.code);
  return out;
}

const StatusRow* findStatus(const QString& value) {
  const auto it = std::find_if(kStatus.begin(), kStatus.end(), [&](const StatusRow& row) {
    return value == QLatin1String(row.code);
  });
  // The pointer leads into the static table, so callers may keep it and must not free it.
  return it == kStatus.end() ? nullptr : &*it;
}

QVariant Marks::status(const QString& value) const {
  const StatusRow* row = findStatus(value);
  if (row == nullptr) return {};
  return QVariantMap{{"code", QString::fromUtf8(row->code)},
                     {"name", QString::fromUtf8(row->name)},
                     {"symbol", QString::fromUtf8(row->symbol)},
                     {"tint", QString::fromUtf8(row->tint)}};
}

QList<int> shownOptions(const QStringList& titles, const QString& query) {
  QList<int> out;
  // Both sides are composed first, so an accented letter matches whether it is stored as one
  // character or as a letter plus a mark.
  const QString wanted = query.normalized(QString::NormalizationForm_C);
  for (int i = 0; i < titles.size(); ++i) {
    if (query.isEmpty() ||
        titles[i].normalized(QString::NormalizationForm_C).contains(wanted, Qt::CaseInsensitive)) {
      out.push_back(i);
    }
  }
  return out;
}

bool showsCreate(const QStringList& titles, const QString& query, bool canCreate) {
  if (!canCreate || query.isEmpty()) return false;
  // Only a full match hides the row: with the title "Lunch", "lun" still offers to create and
  // "lunch" does not.
  return std::none_of(titles.begin(), titles.end(),
                      [&](const QString& t) { return t.compare(query, Qt::CaseInsensitive) == 0; });
}

}  // namespace vusk::kit
