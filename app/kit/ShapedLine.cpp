#include "app/kit/ShapedLine.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace vusk::kit {

const ShapedLine& shapedLine(const QString& text, const QFont& font) {
  thread_local std::unordered_map<QString, ShapedLine> lines;
  QString key = font.key() + u'\x1f' + text;
  auto found = lines.find(key);
  if (found != lines.end()) return found->second;
  if (lines.size() >= 2048) lines.clear();
  ShapedLine made{std::make_unique<QTextLayout>(text, font)};
  made.layout->setCacheEnabled(true);
  made.layout->beginLayout();
  QTextLine line = made.layout->createLine();
  if (line.isValid()) {
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    made.width = line.naturalTextWidth();
  }
  made.layout->endLayout();
  return lines.emplace(std::move(key), std::move(made)).first->second;
}

namespace {

constexpr qsizetype kPast = 8;

// Elision keeps the direction marks of what it cuts off.
bool hasBidiControls(QStringView text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x200E && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) ||
        (u >= 0x2066 && u <= 0x2069) || u == 0x061C)
      return true;
  }
  return false;
}

qsizetype commonPrefix(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  qsizetype i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

QString elidedLine(const QString& text, const QFont& font, double room) {
  const QFontMetricsF metrics(font);
  const double average = std::max(1.0, metrics.averageCharWidth());
  // A text far wider than its room is not shaped whole just to learn that it does not fit.
  const bool surelyWider = double(text.size()) * average > 1.5 * room;
  if (!surelyWider && naturalWidth(text, font) <= room) return text;
  // Elision shapes all of the text it is given, and shaping costs by the character: a long text
  // in a narrow room is elided from its start alone, as far as can be in sight and some way
  // beyond, and only if that does not reach its end is the whole text elided.
  const qsizetype start = qsizetype(2 * room / average) + kPast;
  if (start < text.size() && !hasBidiControls(QStringView(text).mid(start))) {
    const QString elided = metrics.elidedText(text.left(start), Qt::ElideRight, room);
    // Cut well before the start's end, the cut and what stands before it are the whole text's:
    // shaping reads only a few characters around each one.
    const qsizetype kept = commonPrefix(elided, text);
    if (elided.size() < start && kept + kPast <= start && kept + 1 >= elided.size() - 2)
      return elided;
  }
  return metrics.elidedText(text, Qt::ElideRight, room);
}

double textLineHeight(const QFont& font) {
  const QFontMetricsF m(font);
  return std::ceil(m.ascent() + m.descent());
}

void drawShapedLine(QPainter* painter, const QString& text, const QFont& font, const QColor& color,
                    QPointF at) {
  if (text.isEmpty()) return;
  const ShapedLine& line = shapedLine(text, font);
  if (line.layout->lineCount() == 0) return;
  painter->setPen(color);
  line.layout->lineAt(0).draw(painter, at);
}

}  // namespace vusk::kit
