#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cmath>

#include "app/kit/Icons.h"
#include "app/kit/SvgPath.h"

namespace vusk::kit {
namespace {

using Kind = PathElement::Kind;

PathElement move(double x, double y) { return {Kind::Move, {x, y}, {}, {}}; }
PathElement line(double x, double y) { return {Kind::Line, {x, y}, {}, {}}; }
PathElement closeTo(double x, double y) { return {Kind::Close, {x, y}, {}, {}}; }

std::string describe(const std::vector<PathElement>& elements) {
  std::string out;
  for (const PathElement& e : elements) {
    const char* kind = e.kind == Kind::Move    ? "M"
                       : e.kind == Kind::Line  ? "L"
                       : e.kind == Kind::Curve ? "C"
                                               : "Z";
    out += kind + std::to_string(e.to.x()) + "," + std::to_string(e.to.y()) + " ";
  }
  return out;
}

TEST(SvgPath, ReadsTheElementsOfEachCase) {
  struct Case {
    const char* data;
    std::vector<PathElement> elements;
  };
  const Case cases[] = {
      {"M5 12h14 M13 6l6 6-6 6",
       {move(5, 12), line(19, 12), move(13, 6), line(19, 12), line(13, 18)}},
      {"M9 10l3-3 3 3", {move(9, 10), line(12, 7), line(15, 10)}},
      {"M3 5h18v14H3z", {move(3, 5), line(21, 5), line(21, 19), line(3, 19), closeTo(3, 5)}},
      {"4 4L8 8", {move(4, 4), line(8, 8)}},
      {"m4 4 2 0", {move(4, 4), line(6, 4)}},
      {"M4L8 8", {move(4, 0), line(8, 8)}},
      {"M0 0L1E5 5", {move(0, 0), line(1, 0), line(5, 5)}},
      {"M1 1z9L2 2", {move(1, 1), closeTo(1, 1), line(2, 2)}},
      {"M1 1SL5 5", {move(1, 1)}},
      {"M1 1S3 3L5 5", {move(1, 1), line(5, 5)}},
      {"M4\n4", {move(0, 0)}},
      {"M1,2 3,4", {move(1, 2), line(3, 4)}},
      {"M0.5.5 1 1", {move(0.5, 0.5), line(1, 1)}},
      {"M2 2v-1.5e1V3H-1e-0", {move(2, 2), line(2, -13), line(2, 3), line(-1, 3)}},
      {"M1 1a0 5 0 0 1 9 9", {move(1, 1), line(10, 10)}},
      {"M1 1A5 5 0 0 1 1 1", {move(1, 1), line(1, 1)}},
      {"", {}},
      {"M", {move(0, 0)}},
      // A close before a token beginning with "e" takes no token: the reader moves on.
      {"M0 0z e5", {move(0, 0), closeTo(0, 0), closeTo(0, 0)}},
      {"M0 0zzL1 1", {move(0, 0), closeTo(0, 0), closeTo(0, 0), line(1, 1)}},
      {"M1 2 é3 4L5 5", {move(1, 2), line(5, 5)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(readSvgPath(QString::fromUtf8(c.data))), describe(c.elements))
        << '"' << c.data << '"';
  }
}

TEST(SvgPath, ReadsNumbersByTheGrammarAlone) {
  struct Case {
    const char* token;
    double value;
  };
  const Case cases[] = {
      {"12", 12},    {"-3", -3},   {"+3", 3},      {".5", 0.5},   {"5.", 5},
      {"-.5", -0.5}, {"1e2", 100}, {"1e-2", 0.01}, {"1e+2", 100}, {"007", 7},
      {"1e", 0},     {"e5", 0},    {"+", 0},       {"-", 0},      {".", 0},
      {"1\t2", 0},   {"1e400", 0}, {"1e-400", 0},  {"1_0", 0},    {"1e2.5", 0},
  };
  for (const Case& c : cases) {
    const auto elements = readSvgPath(QStringLiteral("M%1 7").arg(QString::fromUtf8(c.token)));
    ASSERT_FALSE(elements.empty()) << c.token;
    EXPECT_DOUBLE_EQ(elements.front().to.x(), c.value) << '"' << c.token << '"';
  }
}

TEST(SvgPath, ArcsBecomeQuarterTurnCurves) {
  // A full circle of radius 9 around (12, 12): two half turns of two curves each.
  const auto circle = readSvgPath(u"M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18");
  ASSERT_EQ(circle.size(), 5u);
  EXPECT_EQ(circle[0], move(12, 3));
  for (std::size_t i = 1; i < circle.size(); ++i) {
    ASSERT_EQ(circle[i].kind, Kind::Curve);
    const QPointF p = circle[i].to;
    EXPECT_NEAR(std::hypot(p.x() - 12, p.y() - 12), 9, 1e-9) << i;
  }
  EXPECT_NEAR(circle[2].to.x(), 12, 1e-9);
  EXPECT_NEAR(circle[2].to.y(), 21, 1e-9);
  EXPECT_NEAR(circle[4].to.y(), 3, 1e-9);
  // Sweep 0 from the top goes counter-clockwise: through the left side.
  EXPECT_NEAR(circle[1].to.x(), 3, 1e-9);

  // Flags written together with the end point.
  const auto packed = readSvgPath(u"M0 0A5 5 0 1110 10");
  ASSERT_GE(packed.size(), 2u);
  EXPECT_NEAR(packed.back().to.x(), 10, 1e-6);
  EXPECT_NEAR(packed.back().to.y(), 10, 1e-6);
  EXPECT_EQ(packed.back().kind, Kind::Curve);

  // Radii too small are scaled up; the end is the given point.
  const auto small = readSvgPath(u"M0 0A1 1 0 0 1 10 0");
  ASSERT_EQ(small.size(), 3u);
  EXPECT_NEAR(small[1].to.x(), 5, 1e-9);
  EXPECT_NEAR(small[1].to.y(), -5, 1e-9);
  EXPECT_EQ(small[2].to, QPointF(10, 0));

  // Geometry that overflows is a line to the end.
  const auto huge = readSvgPath(u"M1e308 0A5 5 0 0 1 1e308 1e308");
  EXPECT_EQ(describe(huge), describe({move(1e308, 0), line(1e308, 1e308)}));
}

TEST(SvgPath, FitsTheViewBoxAtTheTopLeftCorner) {
  const auto elements = readSvgPath(u"M0 0L24 24");
  const QPainterPath wide = svgPainterPath(elements, QRectF(10, 20, 48, 24));
  EXPECT_EQ(QPointF(wide.elementAt(0)), QPointF(10, 20));
  EXPECT_EQ(QPointF(wide.elementAt(1)), QPointF(34, 44));
  const QPainterPath doubled = svgPainterPath(elements, QRectF(0, 0, 48, 48));
  EXPECT_EQ(QPointF(doubled.elementAt(1)), QPointF(48, 48));
}

TEST(Icons, DrawPathsAndKnownSymbolsOnly) {
  const QImage arrow = drawPathIcon(QStringLiteral("M5 12h14"), 24, 2, Qt::red);
  EXPECT_EQ(arrow.size(), QSize(24, 24));
  EXPECT_EQ(arrow.pixelColor(12, 11), QColor(Qt::red));  // on the stroke
  EXPECT_EQ(arrow.pixelColor(12, 4).alpha(), 0);         // off it

  EXPECT_TRUE(knowsSymbol(QStringLiteral("xmark")));
  EXPECT_FALSE(knowsSymbol(QStringLiteral("no.such.symbol")));
  const QImage cross = drawSymbol(QStringLiteral("xmark"), 16, Qt::blue);
  EXPECT_EQ(cross.size(), QSize(16, 16));
  EXPECT_GT(qAlpha(cross.pixel(8, 8)), 0);
  EXPECT_EQ(cross.pixelColor(8, 8).blue(), 255);
  EXPECT_EQ(cross.pixelColor(8, 8).red(), 0);
  const QImage unknown = drawSymbol(QStringLiteral("no.such.symbol"), 16, Qt::blue);
  bool empty = true;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) empty = empty && unknown.pixelColor(x, y).alpha() == 0;
  }
  EXPECT_TRUE(empty);
}

// Each symbol's file is read once and drawn for every side and colour asked after: no draw may
// leave a mark on the next, and the colour changes the ink, never the shape.
TEST(Icons, ASymbolDrawsAloneWhateverWasDrawnBefore) {
  const QString bell = QStringLiteral("bell");
  const QImage first = drawSymbol(bell, 13, Qt::blue);
  const struct {
    const char* name;
    int side;
    QColor color;
  } between[] = {{"bell", 24, Qt::red},
                 {"bell", 9, QColor(0, 0, 0, 128)},
                 {"xmark", 13, Qt::green},
                 {"bell", 13, Qt::transparent}};
  for (const auto& draw : between) {
    const QImage other = drawSymbol(QString::fromLatin1(draw.name), draw.side, draw.color);
    EXPECT_EQ(other.size(), QSize(draw.side, draw.side)) << draw.name << " " << draw.side;
  }
  EXPECT_EQ(drawSymbol(bell, 13, Qt::blue), first);
  const QImage red = drawSymbol(bell, 13, Qt::red);
  int inked = 0;
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) {
      EXPECT_EQ(qAlpha(red.pixel(x, y)), qAlpha(first.pixel(x, y))) << x << "," << y;
      inked += qAlpha(first.pixel(x, y)) > 0 ? 1 : 0;
    }
  }
  EXPECT_GT(inked, 13);
}

// A shadow is the card's rectangle blurred: beside a long straight side its darkness falls off as
// the normal curve's tail, half the colour's at the card's edge, nothing at the picture's edge.
TEST(Icons, ShadowsFallOffAsABlurDoes) {
  const double blur = 16;
  const double deviation = (blur + 1) / 3.3333;
  const int reach = shadowReach(blur);
  EXPECT_EQ(reach, static_cast<int>(std::ceil(3 * deviation)));
  const int side = 2 * (12 + 2 * reach) + 1;
  const QImage picture = drawShadow(QSize(side, side), 12, blur, QColor(20, 40, 60, 200));
  ASSERT_EQ(picture.size(), QSize(side, side));
  const int middle = side / 2;

  // Inside, the colour itself (to the rounding of premultiplied pixels).
  const QRgb inside = qUnpremultiply(picture.pixel(middle, middle));
  EXPECT_EQ(qAlpha(inside), 200);
  EXPECT_NEAR(qRed(inside), 20, 1);
  EXPECT_NEAR(qBlue(inside), 60, 1);
  // How far past the card's top edge, in deviations; the edge lies between rows reach - 1 and
  // reach.
  for (const double past : {-1.0, 0.0, 1.0, 2.0}) {
    const int row = static_cast<int>(std::lround(reach - 0.5 - past * deviation));
    const double distance = reach - (row + 0.5);
    const double expected = 200 * 0.5 * std::erfc(distance / (deviation * std::sqrt(2.0)));
    SCOPED_TRACE(past);
    EXPECT_NEAR(picture.pixelColor(middle, row).alpha(), expected, 4);
    // The same on every side.
    EXPECT_EQ(picture.pixelColor(middle, side - 1 - row).alpha(),
              picture.pixelColor(middle, row).alpha());
    EXPECT_EQ(picture.pixelColor(row, middle).alpha(), picture.pixelColor(middle, row).alpha());
  }
  EXPECT_LE(picture.pixelColor(middle, 0).alpha(), 1);
  // The corner is rounder and lighter than the sides.
  EXPECT_LT(picture.pixelColor(reach, reach).alpha(), picture.pixelColor(middle, reach).alpha());

  // A card narrower than the blur: the two sides' falloffs meet and never reach the full colour.
  const QImage narrow = drawShadow(QSize(2 * reach + 4, side), 2, blur, QColor(0, 0, 0, 200));
  EXPECT_LT(narrow.pixelColor(reach + 2, middle).alpha(), 100);
  EXPECT_GT(narrow.pixelColor(reach + 2, middle).alpha(), 0);

  for (const QSize size : {QSize(0, 10), QSize(10, -1), QSize(100000, 10)}) {
    const QImage none = drawShadow(size, 12, blur, Qt::black);
    EXPECT_EQ(none.size(), QSize(1, 1));
    EXPECT_EQ(none.pixelColor(0, 0).alpha(), 0);
  }
}

}  // namespace
}  // namespace vusk::kit
