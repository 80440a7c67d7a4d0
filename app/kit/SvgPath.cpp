/*
 * Turns SVG path text into absolute moves, lines, cubics and closes, and maps those onto a
 * rectangle as a painter path. Reader splits the whole text into tokens in its constructor; read()
 * then walks them once, and the arguments are taken through next() and flag(), which advance
 * index_. current_ and start_ carry the pen and the subpath's start from command to command, so a
 * relative command depends on those before it. A missing or malformed number counts as 0.
 */
#include "app/kit/SvgPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace vusk::kit {

namespace {

bool isLetter(char32_t ch) {
  if (ch < 0x80) return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
  return QChar::isLetter(ch);
}

bool isDigit(char32_t ch) { return ch >= U'0' && ch <= U'9'; }

// A token is a run of the text's code points.
struct Token {
  std::size_t start = 0;
  std::size_t size = 0;
};

// Good for one pass: read() moves the result out, and flag() shortens tokens as it goes.
class Reader {
 public:
  explicit Reader(QStringView data) {
    text_.reserve(static_cast<std::size_t>(data.size()));
    for (qsizetype i = 0; i < data.size(); ++i) {
      const QChar ch = data[i];
      if (ch.isHighSurrogate() && i + 1 < data.size() && data[i + 1].isLowSurrogate()) {
        text_.push_back(QChar::surrogateToUcs4(ch, data[i + 1]));
        ++i;
      } else {
        text_.push_back(ch.unicode());
      }
    }
    tokenize();
  }

  std::vector<PathElement> read() {
    char32_t command = U'M';
    while (index_ < tokens_.size()) {
      const std::size_t turnStart = index_;
      const Token& token = tokens_[index_];
      // A token that is no letter leaves command as it was, so "L1 1 2 2" gives two lines.
      if (token.size == 1 && isLetter(at(token, 0))) {
        command = at(token, 0);
        ++index_;
      }
      const bool relative = command < 0x80 && command >= U'a' && command <= U'z';
      // Taken once per turn: all three points of a relative curve count from where the curve
      // starts, as current_ moves only after the last.
      const QPointF base = relative ? current_ : QPointF();
      switch (relative ? command - (U'a' - U'A') : command) {
        case U'M': {
          const QPointF p = base + point();
          add({PathElement::Kind::Move, p, {}, {}});
          current_ = start_ = p;
          // Further pairs after a move are lines: "m1 1 2 0" moves to (1,1) and draws to (3,1).
          command = relative ? U'l' : U'L';
          break;
        }
        case U'L':
          lineTo(base + point());
          break;
        case U'H': {
          const double x = next();
          lineTo({relative ? current_.x() + x : x, current_.y()});
          break;
        }
        case U'V': {
          const double y = next();
          lineTo({current_.x(), relative ? current_.y() + y : y});
          break;
        }
        case U'C': {
          const QPointF c1 = base + point();
          const QPointF c2 = base + point();
          const QPointF to = base + point();
          add({PathElement::Kind::Curve, to, c1, c2});
          current_ = to;
          break;
        }
        case U'A':
          arc(base);
          break;
        case U'Z':
          add({PathElement::Kind::Close, start_, {}, {}});
          current_ = start_;
          if (index_ < tokens_.size() && !isLetter(at(tokens_[index_], 0))) ++index_;
          break;
        default:
          // An unsupported command stays in force, so its arguments are passed over here, turn by
          // turn, until the next letter.
          ++index_;
          break;
      }
      // A close before a token it may not skip ("z e5") would repeat for ever.
      if (index_ == turnStart) ++index_;
    }
    return std::move(elements_);
  }

 private:
  [[nodiscard]] char32_t at(const Token& token, std::size_t i) const {
    return text_[token.start + i];
  }

  // Only spaces and commas separate; a letter other than "e" stands alone; "-" starts a number
  // unless it follows an "e"; a second "." starts one too.
  void tokenize() {
    // "M1.5.5-2e-3" gives M, 1.5, .5 and -2e-3: the second point and the first minus each end a
    // number, the minus after "e" does not.
    Token current;
    bool hasPoint = false;
    const auto finish = [&](std::size_t at) {
      if (current.size > 0) tokens_.push_back(current);
      current = {at, 0};
      hasPoint = false;
    };
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char32_t ch = text_[i];
      if (ch != U'e' && isLetter(ch)) {
        finish(i);
        tokens_.push_back({i, 1});
        current.start = i + 1;
      } else if (ch == U' ' || ch == U',') {
        finish(i + 1);
      } else if (ch == U'-' && current.size > 0 && text_[i - 1] != U'e') {
        finish(i);
        current.size = 1;
      } else if (ch == U'.' && hasPoint) {
        finish(i);
        current.size = 1;
        // finish() cleared the flag, but the new number already begins with a point.
        hasPoint = true;
      } else {
        if (current.size == 0) current.start = i;
        ++current.size;
        if (ch == U'.') hasPoint = true;
      }
    }
    finish(text_.size());
  }

  // Sign, digits with an optional point (digits on at least one side), an optional "e" with an
  // optional sign and digits; the whole token, else 0. Out of the double range is 0 too.
  [[nodiscard]] double number(const Token& token) const {
    const std::size_t n = token.size;
    std::size_t i = 0;
    const auto c = [&](std::size_t k) { return at(token, k); };
    bool negative = false;
    if (i < n && (c(i) == U'+' || c(i) == U'-')) negative = c(i++) == U'-';
    const std::size_t mantissa = i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while a lone "." or "-"
    // gives 0.
    std::size_t digits = 0;
    while (i < n && isDigit(c(i))) ++i, ++digits;
    if (i < n && c(i) == U'.') {
      ++i;
      while (i < n && isDigit(c(i))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < n && c(i) == U'e') {
      ++i;
      if (i < n && (c(i) == U'+' || c(i) == U'-')) ++i;
      std::size_t exponent = 0;
      while (i < n && isDigit(c(i))) ++i, ++exponent;
      if (exponent == 0) return 0;
    }
    // A leftover such as the % of "12%" makes the whole token 0, not 12.
    if (i != n) return 0;
    // Only ASCII is left; from_chars takes no "+".
    char buffer[64];
    std::string heap;
    char* ascii = buffer;
    const std::size_t length = n - mantissa;
    if (length > sizeof buffer) {
      heap.resize(length);
      ascii = heap.data();
    }
    for (std::size_t k = 0; k < length; ++k) ascii[k] = static_cast<char>(c(mantissa + k));
    double value = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + length, value);
    if (error != std::errc() || end != ascii + length || !std::isfinite(value)) return 0;
    return negative ? -value : value;
  }

  double next() {
    // Running out of data reads as 0, so a truncated command is still carried out.
    if (index_ >= tokens_.size()) return 0;
    return number(tokens_[index_++]);
  }

  QPointF point() {
    const double x = next();
    const double y = next();
    return {x, y};
  }

  // A flag written together with what follows ("1110") is its first character.
  bool flag() {
    if (index_ >= tokens_.size()) return false;
    Token& token = tokens_[index_];
    const char32_t first = at(token, 0);
    if (token.size > 1 && (first == U'0' || first == U'1')) {
      bool point = false;
      for (std::size_t k = 0; k < token.size; ++k) point = point || at(token, k) == U'.';
      if (!point) {
        // Shortens the token in place and leaves index_ on it: "1110" gives the flags 1 and 1, and
        // next() then reads 10.
        ++token.start;
        --token.size;
        return first == U'1';
      }
    }
    ++index_;
    return token.size == 1 && first == U'1';
  }

  void add(const PathElement& element) { elements_.push_back(element); }

  void lineTo(QPointF p) {
    add({PathElement::Kind::Line, p, {}, {}});
    current_ = p;
  }

  void arc(QPointF base);

  std::vector<char32_t> text_;
  std::vector<Token> tokens_;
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

  // Either case would divide by zero below: by a radius, or by a chord of no length.
  if (rx == 0 || ry == 0 || end == current_) {
    lineTo(end);
    return;
  }
  const double phi = angle * std::numbers::pi / 180;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  // Half the chord, turned into the ellipse's own axes, where the chord's midpoint is the origin.
  const double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
  const double x1p = cosPhi * dx + sinPhi * dy;
  const double y1p = -sinPhi * dx + cosPhi * dy;
  rx = std::abs(rx);
  ry = std::abs(ry);
  // Above 1 the ellipse is too small to reach both ends. Radii of 1 and a chord of 4 give 4, so
  // both radii double to 2 and the centre falls on the chord's middle.
  const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double rx2 = rx * rx, ry2 = ry * ry;
  // With radii just enlarged the numerator should be 0 and may round below it; max keeps the root
  // real.
  double c = std::sqrt(std::max(
      0.0, (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / (rx2 * y1p * y1p + ry2 * x1p * x1p)));
  if (large == sweep) c = -c;
  const double cxp = c * rx * y1p / ry;
  const double cyp = -c * ry * x1p / rx;
  const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2;
  const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2;

  const auto angleBetween = [](double ux, double uy, double vx, double vy) {
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    // Rounding can push the cosine past 1, where acos gives NaN.
    const double a = std::acos(std::clamp(cosine, -1.0, 1.0));
    return ux * vy < uy * vx ? -a : a;
  };
  const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
  const double theta1 = angleBetween(1, 0, ux, uy);
  double delta = angleBetween(ux, uy, vx, vy);
  // The sweep flag fixes the direction: with it set, -160 degrees becomes 200.
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;

  // Overflowing numbers make the geometry useless: draw the chord instead.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) || !std::isfinite(delta) ||
      !std::isfinite(rx) || !std::isfinite(ry)) {
    lineTo(end);
    return;
  }
  // delta stays below a full turn, so n is at most 4; 200 degrees gives 3 steps of about 67. The
  // cast to int relies on the finite check above.
  const int n = static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2)));
  const double step = n > 0 ? delta / n : 0;
  // The handle length for a cubic that follows an arc, about 0.5523 for a quarter turn. A negative
  // step makes it negative, which turns the handles to the direction of travel.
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
  // The end as given, not the last computed point, so rounding does not drift into later relative
  // commands.
  current_ = end;
}

}  // namespace

std::vector<PathElement> readSvgPath(QStringView data) { return Reader(data).read(); }

QPainterPath svgPainterPath(const std::vector<PathElement>& elements, const QRectF& rect) {
  const double s = std::min(rect.width(), rect.height()) / 24;
  const QPointF origin = rect.topLeft();
  // The drawing is not centred: in a 48 x 36 rectangle at (10,10) s is 1.5 and (12,12) lands on
  // (28,28), with the spare width left on the right.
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
