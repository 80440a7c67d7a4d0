#include "app/kit/SvgPath.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace vusk::kit {

namespace {

bool isLetter(char32_t ch) { return QChar::isLetter(ch); }

std::vector<QString> tokenize(QStringView data) {
  std::vector<QString> tokens;
  QString current;
  const auto finish = [&] {
    if (!current.isEmpty()) tokens.push_back(std::exchange(current, QString()));
  };
  for (const char32_t ch : data.toUcs4()) {
    if (ch != U'e' && isLetter(ch)) {
      finish();
      tokens.push_back(QString::fromUcs4(&ch, 1));
    } else if (ch == U' ' || ch == U',') {
      finish();
    } else if (ch == U'-' && !current.isEmpty() && !current.endsWith(u'e')) {
      finish();
      current = QStringLiteral("-");
    } else if (ch == U'.' && current.contains(u'.')) {
      finish();
      current = QStringLiteral(".");
    } else {
      current.append(QString::fromUcs4(&ch, 1));
    }
  }
  finish();
  return tokens;
}

bool isDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

// Sign, digits with an optional point (digits on at least one side), an optional "e" with an
// optional sign and digits; the whole token, else 0. Out of the double range is 0 too.
double number(const QString& token) {
  const qsizetype n = token.size();
  qsizetype i = 0;
  if (i < n && (token[i] == u'+' || token[i] == u'-')) ++i;
  const qsizetype mantissa = i;
  qsizetype digits = 0;
  while (i < n && isDigit(token[i])) ++i, ++digits;
  if (i < n && token[i] == u'.') {
    ++i;
    while (i < n && isDigit(token[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < n && token[i] == u'e') {
    ++i;
    if (i < n && (token[i] == u'+' || token[i] == u'-')) ++i;
    qsizetype exponent = 0;
    while (i < n && isDigit(token[i])) ++i, ++exponent;
    if (exponent == 0) return 0;
  }
  if (i != n) return 0;
  const std::string text = token.sliced(mantissa).toStdString();  // from_chars takes no "+"
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return token[0] == u'-' ? -value : value;
}

class Reader {
 public:
  explicit Reader(QStringView data) : tokens_(tokenize(data)) {}

  std::vector<PathElement> read() {
    QChar command = u'M';
    while (index_ < tokens_.size()) {
      const std::size_t turnStart = index_;
      const QString& token = tokens_[index_];
      if (token.size() == 1 && token[0].isLetter()) {
        command = token[0];
        ++index_;
      } else if (token.size() == 2 && token[0].isHighSurrogate() && isLetter(token.toUcs4()[0])) {
        command = QChar(u'?');  // a letter outside the basic plane: no command we draw
        ++index_;
      }
      const bool relative = command.isLower();
      const QPointF base = relative ? current_ : QPointF();
      switch (command.toUpper().unicode()) {
        case u'M': {
          const QPointF p = base + point();
          add({PathElement::Kind::Move, p, {}, {}});
          current_ = start_ = p;
          command = relative ? u'l' : u'L';
          break;
        }
        case u'L':
          lineTo(base + point());
          break;
        case u'H': {
          const double x = next();
          lineTo({relative ? current_.x() + x : x, current_.y()});
          break;
        }
        case u'V': {
          const double y = next();
          lineTo({current_.x(), relative ? current_.y() + y : y});
          break;
        }
        case u'C': {
          const QPointF c1 = base + point();
          const QPointF c2 = base + point();
          const QPointF to = base + point();
          add({PathElement::Kind::Curve, to, c1, c2});
          current_ = to;
          break;
        }
        case u'A':
          arc(base);
          break;
        case u'Z':
          add({PathElement::Kind::Close, start_, {}, {}});
          current_ = start_;
          if (index_ < tokens_.size() && !beginsWithLetter(tokens_[index_])) ++index_;
          break;
        default:
          ++index_;
          break;
      }
      // A close before a token it may not skip ("z e5") would repeat for ever.
      if (index_ == turnStart) ++index_;
    }
    return std::move(elements_);
  }

 private:
  static bool beginsWithLetter(const QString& token) {
    return !token.isEmpty() && isLetter(token.toUcs4().front());
  }

  double next() {
    if (index_ >= tokens_.size()) return 0;
    return number(tokens_[index_++]);
  }

  QPointF point() {
    const double x = next();
    const double y = next();
    return {x, y};
  }

  bool flag() {
    if (index_ >= tokens_.size()) return false;
    QString& token = tokens_[index_];
    if (token.size() > 1 && (token[0] == u'0' || token[0] == u'1') && !token.contains(u'.')) {
      const bool set = token[0] == u'1';
      token.remove(0, 1);
      return set;
    }
    ++index_;
    return token == u"1";
  }

  void add(const PathElement& element) { elements_.push_back(element); }

  void lineTo(QPointF p) {
    add({PathElement::Kind::Line, p, {}, {}});
    current_ = p;
  }

  void arc(QPointF base);

  std::vector<QString> tokens_;
  std::size_t index_ = 0;
  QPointF current_;
  QPointF start_;
  std::vector<PathElement> elements_;
};

// Endpoint to centre parameterisation, then cubic segments of at most a quarter turn.
void Reader::arc(QPointF base) {
  double rx = next();
  double ry = next();
  const double angle = next();
  const bool large = flag();
  const bool sweep = flag();
  const QPointF end = base + point();
  const double x1 = current_.x(), y1 = current_.y(), x2 = end.x(), y2 = end.y();

  if (rx == 0 || ry == 0 || end == current_) {
    lineTo(end);
    return;
  }
  const double phi = angle * std::numbers::pi / 180;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
  const double x1p = cosPhi * dx + sinPhi * dy;
  const double y1p = -sinPhi * dx + cosPhi * dy;
  rx = std::abs(rx);
  ry = std::abs(ry);
  const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double rx2 = rx * rx, ry2 = ry * ry;
  double c = std::sqrt(std::max(
      0.0, (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / (rx2 * y1p * y1p + ry2 * x1p * x1p)));
  if (large == sweep) c = -c;
  const double cxp = c * rx * y1p / ry;
  const double cyp = -c * ry * x1p / rx;
  const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2;
  const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2;

  const auto angleBetween = [](double ux, double uy, double vx, double vy) {
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    const double a = std::acos(std::clamp(cosine, -1.0, 1.0));
    return ux * vy < uy * vx ? -a : a;
  };
  const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
  const double theta1 = angleBetween(1, 0, ux, uy);
  double delta = angleBetween(ux, uy, vx, vy);
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;

  // Overflowing numbers make the geometry useless: draw the chord instead.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) || !std::isfinite(delta) ||
      !std::isfinite(rx) || !std::isfinite(ry)) {
    lineTo(end);
    return;
  }
  const int n = static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2)));
  const double step = n > 0 ? delta / n : 0;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  const auto at = [&](double t) {
    return QPointF(cx + cosPhi * rx * std::cos(t) - sinPhi * ry * std::sin(t),
                   cy + sinPhi * rx * std::cos(t) + cosPhi * ry * std::sin(t));
  };
  const auto slope = [&](double t) {
    return QPointF(-cosPhi * rx * std::sin(t) - sinPhi * ry * std::cos(t),
                   -sinPhi * rx * std::sin(t) + cosPhi * ry * std::cos(t));
  };
  double theta = theta1;
  for (int i = 0; i < n; ++i) {
    const double next = theta + step;
    add({PathElement::Kind::Curve, at(next), at(theta) + k * slope(theta),
         at(next) - k * slope(next)});
    theta = next;
  }
  current_ = end;
}

}  // namespace

std::vector<PathElement> readSvgPath(QStringView data) { return Reader(data).read(); }

QPainterPath svgPainterPath(const std::vector<PathElement>& elements, const QRectF& rect) {
  const double s = std::min(rect.width(), rect.height()) / 24;
  const QPointF origin = rect.topLeft();
  const auto map = [&](QPointF p) { return origin + p * s; };
  QPainterPath path;
  for (const PathElement& e : elements) {
    switch (e.kind) {
      case PathElement::Kind::Move:
        path.moveTo(map(e.to));
        break;
      case PathElement::Kind::Line:
        path.lineTo(map(e.to));
        break;
      case PathElement::Kind::Curve:
        path.cubicTo(map(e.control1), map(e.control2), map(e.to));
        break;
      case PathElement::Kind::Close:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

}  // namespace vusk::kit
