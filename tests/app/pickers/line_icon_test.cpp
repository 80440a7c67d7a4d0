#include <gtest/gtest.h>

#include <cmath>

#include "app/kit/LineIcon.h"

namespace vusk::kit {
namespace {

using Glyph = LineIcon::Glyph;
const QRectF kBox(0, 0, 24, 24);

void expectNear(QPointF actual, QPointF expected, const char* what) {
  EXPECT_NEAR(actual.x(), expected.x(), 0.05) << what;
  EXPECT_NEAR(actual.y(), expected.y(), 0.05) << what;
}

TEST(LineIconGlyph, RawValuesNameTheirGlyphsExactly) {
  for (int i = 0; i < 10; ++i) {
    const auto glyph = static_cast<Glyph>(i);
    EXPECT_EQ(LineIcon::glyph(LineIcon::rawValue(glyph)), glyph);
    EXPECT_FALSE(LineIcon::path(glyph, kBox).isEmpty());
  }
  EXPECT_EQ(LineIcon::rawValue(Glyph::left), "M15 6l-6 6 6 6");
  EXPECT_FALSE(LineIcon::glyph(u"M15 6l-6 6 6 6 "));
  EXPECT_FALSE(LineIcon::glyph(u""));
}

TEST(LineIconPath, LinesMovesAndClosedBoxes) {
  EXPECT_TRUE(LineIcon::path(u"", kBox).isEmpty());

  // No letter reads as if it began with M: the first pair moves, later pairs draw lines.
  const QPainterPath bare = LineIcon::path(u"2 2 10 2 10 10", kBox);
  ASSERT_EQ(bare.elementCount(), 3);
  EXPECT_TRUE(bare.elementAt(0).isMoveTo());
  EXPECT_EQ(QPointF(bare.elementAt(2)), QPointF(10, 10));

  // After z the current point is back at the box's corner; the next M starts a new subpath.
  const QPainterPath box = LineIcon::path(u"M4 6h16v14H4z M4 10h16", kBox);
  EXPECT_EQ(box.boundingRect(), QRectF(4, 6, 16, 14));
  const QPainterPath relativeAfterClose = LineIcon::path(u"M4 6h16v14H4zl2 2", kBox);
  EXPECT_EQ(relativeAfterClose.currentPosition(), QPointF(6, 8));

  // Tokens: "0-8", a second full stop, and a letter where a number belongs (read as 0).
  EXPECT_EQ(QPointF(LineIcon::path(u"M1.5.5L3-4", kBox).elementAt(0)), QPointF(1.5, 0.5));
  EXPECT_EQ(LineIcon::path(u"M1.5.5L3-4", kBox).currentPosition(), QPointF(3, -4));
  EXPECT_EQ(LineIcon::path(u"M2 2L z", kBox).currentPosition(), QPointF(0, 0));
  // Ending inside a command's numbers reads no further than the data.
  EXPECT_EQ(LineIcon::path(u"M2 2L5", kBox).currentPosition(), QPointF(5, 0));
  // Unknown commands skip their numbers one at a time.
  EXPECT_EQ(LineIcon::path(u"M2 2Q1 1 1 1L4 4", kBox).currentPosition(), QPointF(4, 4));

  // The width alone scales the data, placed from the rectangle's corner.
  const QPainterPath wide = LineIcon::path(u"M0 0L24 24", QRectF(10, 20, 48, 12));
  EXPECT_EQ(wide.currentPosition(), QPointF(58, 68));
}

TEST(LineIconPath, ArcsAreHalfCirclesSweptByTheFlag) {
  // Two half circles: the first through the left side, the second back through the right.
  const QPainterPath circle = LineIcon::path(u"M12 8a4 4 0 1 0 0 8a4 4 0 1 0 0-8", kBox);
  expectNear(circle.pointAtPercent(0.25), {8, 12}, "left");
  expectNear(circle.pointAtPercent(0.5), {12, 16}, "bottom");
  expectNear(circle.pointAtPercent(0.75), {16, 12}, "right");
  EXPECT_NEAR(circle.boundingRect().width(), 8, 0.05);

  // Sweep 1: the upper half over (12, 18).
  const QPainterPath dome = LineIcon::path(u"M7 18a5 5 0 0 1 10 0", kBox);
  expectNear(dome.pointAtPercent(0.5), {12, 13}, "top");
  // The large-arc flag, second radius and rotation change nothing.
  EXPECT_EQ(LineIcon::path(u"M7 18a5 9 45 0 1 10 0", kBox), dome);

  // A radius that is not half the chord: a line to the circle, the arc, and relative numbers
  // counting from the given end point.
  const QPainterPath off = LineIcon::path(u"M8 12a2 2 0 0 1 8 0l1 1", kBox);
  expectNear(off.elementAt(1), {10, 12}, "line to the circle");
  expectNear(off.currentPosition(), {17, 13}, "relative after the arc");
}

TEST(LineIconSize, FollowsTheScale) {
  EXPECT_EQ(LineIcon::side(16, 1.25), 20);
  EXPECT_EQ(LineIcon::strokeWidth(16, 1.5, 1.25), 1.25);
  EXPECT_EQ(LineIcon::side(14, 1.0), 14);
  EXPECT_EQ(LineIcon::side(15, 1.5), 23);  // 22.5, halves away from zero
}

}  // namespace
}  // namespace vusk::kit
