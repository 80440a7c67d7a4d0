/*
 * Holds the glyphs' path data and turns such data into a QPainterPath. tokens() splits the text
 * into command letters and numbers, and path() walks that list, keeping the current point in data
 * units and scaling points only as they are handed to Qt. Glyphs are found by their exact data or
 * by name, both through tables indexed by the enum.
 */
#include "app/kit/LineIcon.h"

#include <QList>
#include <array>
#include <cmath>
#include <numbers>

#include "app/kit/TextSize.h"

namespace vusk::kit {

namespace {

// Indexed by the Glyph value, so the order here, in kNames and in the enum must stay the same.
constexpr std::array<const char16_t*, 10> kRaw{
    u"M12 8a4 4 0 1 0 0 8a4 4 0 1 0 0-8 M12 2v2 M12 20v2 M4.9 4.9l1.4 1.4 M17.7 17.7l1.4 1.4 "
    u"M2 12h2 M20 12h2 M4.9 19.1l1.4-1.4 M17.7 6.3l1.4-1.4",
    u"M12 2v6 M9 5l3-3 3 3 M4 18h16 M7 18a5 5 0 0 1 10 0 M3 22h18",
    u"M4 6h16v14H4z M4 10h16 M8 14h8",
    u"M4 6h16v14H4z M4 10h16 M8 3v4 M16 3v4",
    u"M5 21V4 M5 4h11l-2 4 2 4H5",
    u"M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18 M12 7v5l3 2",
    u"M5 12h14 M13 6l6 6-6 6",
    u"M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18 M3 12h18 M12 3c3 3.5 3 14.5 0 18 "
    u"M12 3c-3 3.5-3 14.5 0 18",
    u"M15 6l-6 6 6 6",
    u"M9 6l6 6-6 6",
};

constexpr std::array<const char16_t*, 10> kNames{
    u"sun",   u"sunrise", u"weekEnd", u"calendar", u"flag",
    u"clock", u"arrow",   u"globe",   u"left",     u"right",
};

// Numbers may touch without a blank: "M4.9 19.1l1.4-1.4" gives M, 4.9, 19.1, l, 1.4, -1.4. Each
// letter becomes a token of its own, so exponents are not read as part of a number.
QList<QString> tokens(QStringView data) {
  QList<QString> out;
  QString current;
  const auto flush = [&] {
    if (!current.isEmpty()) out.append(current);
    current.clear();
  };
  for (const QChar c : data) {
    if (c.isLetter()) {
      flush();
      out.append(QString(c));
    } else if (c == u' ' || c == u',') {
      flush();
    } else if (c == u'-') {
      if (!current.isEmpty()) flush();
      current = QStringLiteral("-");
    } else if (c == u'.') {
      // A second point starts a new number: "1.5.5" is 1.5 and .5.
      if (current.contains(u'.')) {
        flush();
        current = QStringLiteral(".");
      } else {
        current += c;
      }
    } else {
      current += c;
    }
  }
  flush();
  return out;
}

// A token that is not a decimal number, or one past the end, counts as 0.
double number(const QList<QString>& list, qsizetype i) {
  if (i >= list.size()) return 0;
  bool ok = false;
  const double value = list[i].toDouble(&ok);
  return ok ? value : 0;
}

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

}  // namespace

QString LineIcon::rawValue(Glyph glyph) {
  return QString::fromUtf16(kRaw[static_cast<std::size_t>(glyph)]);
}

std::optional<LineIcon::Glyph> LineIcon::glyph(QStringView rawValue) {
  for (std::size_t i = 0; i < kRaw.size(); ++i) {
    if (rawValue == QStringView(kRaw[i])) return static_cast<Glyph>(i);
  }
  return std::nullopt;
}

QString LineIcon::name(Glyph glyph) {
  return QString::fromUtf16(kNames[static_cast<std::size_t>(glyph)]);
}

std::optional<LineIcon::Glyph> LineIcon::named(QStringView name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == QStringView(kNames[i])) return static_cast<Glyph>(i);
  }
  return std::nullopt;
}

double LineIcon::side(double size, double scale) { return TextSize::round(size * scale); }

QPainterPath LineIcon::path(QStringView data, const QRectF& rect) {
  const QList<QString> list = tokens(data);
  const double k = rect.width() / 24.0;
  const auto place = [&](QPointF p) {
    return QPointF(rect.left() + p.x() * k, rect.top() + p.y() * k);
  };

  QPainterPath path;
  // Data that opens with numbers is read as a move.
  QChar command = u'M';
  QPointF current, subpathStart;
  qsizetype i = 0;
  const qsizetype count = list.size();
  while (i < count) {
    const QString& token = list[i];
    // Without a letter the last command repeats: "M15 6l-6 6 6 6" draws two lines, through (9, 12)
    // to (15, 18).
    if (token.front().isLetter()) {
      ++i;
      if (token.front() == u'z' || token.front() == u'Z') {
        path.closeSubpath();
        current = subpathStart;
        command = token.front();
        continue;
      }
      command = token.front();
      if (i >= count) break;
    }
    const bool relative = command.isLower();
    // Relative commands add the point where the command began, absolute ones add zero. For a curve
    // this covers both control points and the end, so current moves only after all three are read.
    const QPointF origin = relative ? current : QPointF();
    const auto point = [&](qsizetype at) {
      return QPointF(number(list, at), number(list, at + 1)) + origin;
    };
    switch (command.toUpper().unicode()) {
      case u'M':
        current = subpathStart = point(i);
        i += 2;
        path.moveTo(place(current));
        // Further pairs after a move are lines, relative if the move was.
        command = relative ? u'l' : u'L';
        break;
      case u'L':
        current = point(i);
        i += 2;
        path.lineTo(place(current));
        break;
      case u'H':
        current.setX(number(list, i) + origin.x());
        i += 1;
        path.lineTo(place(current));
        break;
      case u'V':
        current.setY(number(list, i) + origin.y());
        i += 1;
        path.lineTo(place(current));
        break;
      case u'C': {
        const QPointF c1 = point(i), c2 = point(i + 2), end = point(i + 4);
        i += 6;
        path.cubicTo(place(c1), place(c2), place(end));
        current = end;
        break;
      }
      case u'A': {
        // Only the first radius, the sweep flag and the end are used out of the seven numbers.
        const double r = number(list, i);
        const bool sweep = number(list, i + 4) != 0;
        const QPointF end = point(i + 5);
        i += 7;
        // The midpoint of the chord is the centre only for a half circle, so the end must lie two
        // radii away, as in every arc of kRaw.
        const QPointF centre = (current + end) / 2;
        const double from = degrees(std::atan2(current.y() - centre.y(), current.x() - centre.x()));
        const double to = degrees(std::atan2(end.y() - centre.y(), end.x() - centre.x()));
        // Data angles grow clockwise on screen; Qt's grow counter-clockwise.
        double delta = to - from;
        // The sun's first arc runs from (12, 8) to (12, 16) around (12, 12): from is -90, to is
        // 90, and with sweep 0 the delta of 180 becomes -180. Qt then starts at 90 and turns by
        // 180, passing the left side.
        if (sweep && delta < 0) delta += 360;
        if (!sweep && delta > 0) delta -= 360;
        const QPointF c = place(centre);
        const double radius = r * k;
        path.arcTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), -from, -delta);
        current = end;
        break;
      }
      default:
        // Skips one token, so numbers after a close or an unknown command cannot stall the loop.
        i += 1;
        break;
    }
  }
  return path;
}

}  // namespace vusk::kit
