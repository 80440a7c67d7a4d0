#include "app/kit/ShapedLine.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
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

QString elidedLine(const QString& text, const QFont& font, double room) {
  if (naturalWidth(text, font) <= room) return text;
  return QFontMetricsF(font).elidedText(text, Qt::ElideRight, room);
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
