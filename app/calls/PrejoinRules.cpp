/*
 * Turns plain values into the texts, bar heights and shapes of the pre-join view. The free
 * functions keep no state and take what they need as arguments, zone and locale included. The
 * PrejoinRules methods at the end wrap micBars for QML, and only barHeights reads the shared
 * layout scale.
 */
#include "app/calls/PrejoinRules.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

#include "app/kit/Days.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/NameList.h"
#include "app/kit/TextSize.h"

namespace vusk::calls {

QString prejoinWhen(const kit::Days& days, std::int64_t startsAt, std::int64_t endsAt) {
  const auto wall = [&](std::int64_t at) {
    // Clock time in the zone of `days`, passed on as minutes since midnight: 14:30 there becomes
    // 870.
    const QTime t =
        QDateTime::fromSecsSinceEpoch(at, QTimeZone::utc()).toTimeZone(days.zone()).time();
    return days.clock(t.hour() * 60 + t.minute());
  };
  const QDateTime start = QDateTime::fromSecsSinceEpoch(startsAt, QTimeZone::utc());
  return days.format("EEEMMMd", start) + QStringLiteral(" \u00B7 ") + wall(startsAt) +
         QStringLiteral(" to ") + wall(endsAt);
}

MicBars micBars(float level, double scale) {
  static constexpr std::array<float, 4> weights{0.4f, 0.75f, 1.0f, 0.55f};
  MicBars bars;
  const float floor = std::max(level, 0.25f);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // Levels below 0.25 count as 0.25 and no bar is under 4 points, so silence gives four bars of
    // 4; level 1 at scale 1 gives 6.4, 12, 16 and 8.8 before rounding.
    const double points = std::max(double(weights[i]) * 16.0 * double(floor), 4.0);
    bars.heights[i] = static_cast<int>(kit::TextSize::round(points * scale));
  }
  // Tested on the raw level, since the raised one would always pass.
  bars.lit = level > 0.02f;
  return bars;
}

ToggleStyle toggleStyle(bool on, bool highlight) {
  if (!on) return ToggleStyle::off;
  return highlight ? ToggleStyle::highlight : ToggleStyle::normal;
}

QString prejoinSubtitle(const std::vector<QString>& names, const QLocale& locale) {
  const auto n = names.size();
  if (n == 0) return QStringLiteral("Nobody's in the call yet.");
  if (n == 1) return names[0] + QStringLiteral(" is already in the call.");
  if (n <= 3) return kit::joinNames(names, locale) + QStringLiteral(" are already in the call.");
  return names[0] + QStringLiteral(", ") + names[1] + QStringLiteral(" and ") +
         QString::number(n - 2) + QStringLiteral(" more are already in the call.");
}

QString guestCount(qsizetype people, int guests) {
  if (guests < 1) return {};
  return QString::number(people) + QStringLiteral(" of ") + QString::number(guests) +
         QStringLiteral(" guests here");
}

QString channelTitle(const QString& name) {
  // "##a#b#" ends with `from` 2 and `to` 5, which gives "a#b"; a name of marks alone comes out
  // empty.
  qsizetype from = 0;
  qsizetype to = name.size();
  while (from < to && name[from] == u'#') ++from;
  while (to > from && name[to - 1] == u'#') --to;
  return name.mid(from, to - from);
}

QPainterPath silhouette(const QRectF& r) {
  const double sx = r.width() / 220.0;
  const double sy = r.height() / 230.0;
  const auto p = [&](double x, double y) { return QPointF(r.left() + x * sx, r.top() + y * sy); };
  QPainterPath path;
  // The head ends at 128 and the shoulders start at 130, so the shapes never overlap and the
  // path's odd-even fill cuts no hole.
  path.addEllipse(QRectF(p(60, 28), QSizeF(100 * sx, 100 * sy)));
  path.moveTo(p(20, 230));
  path.cubicTo(p(20, 168), p(60, 130), p(110, 130));
  path.cubicTo(p(160, 130), p(200, 168), p(200, 230));
  path.closeSubpath();
  return path;
}

QVariantList PrejoinRules::barHeights(double level) const {
  QVariantList out;
  for (int h : micBars(static_cast<float>(level), kit::LayoutScale::shared().value()).heights)
    out.push_back(h);
  return out;
}

bool PrejoinRules::barsLit(double level) const {
  return micBars(static_cast<float>(level), 1.0).lit;
}

}  // namespace vusk::calls
