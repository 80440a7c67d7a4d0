/*
 * Drives FloatingController through its public calls: show places a card under an anchor inside a
 * window, resize places it again, and hide or selfClose shuts it. Expected positions start from
 * the anchor's left edge and its bottom plus a gap of 6 times the scale, then get pulled back into
 * the window. The refusal tests hand in their own clock, so time passes only when a test moves it.
 */
#include "app/kit/Floating.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vusk::kit {
namespace {

using namespace std::chrono_literals;

TEST(FloatingPlacement, HangsUnderTheAnchorAndStaysInTheWindow) {
  struct Case {
    const char* name;
    QRectF anchor;
    QSizeF card;
    double scale;
    QPointF expected;
  };
  const QSizeF window(800, 600);
  // The right and bottom limits win over the left and top ones: a card 900 wide in 800 lands at x
  // = -100, and one 700 high in 600 at y = -100.
  const Case cases[] = {
      {"plain", {100, 100, 80, 24}, {288, 300}, 1.0, {100, 130}},
      {"gap at 1.25 is round(7.5)", {100, 100, 80, 24}, {360, 300}, 1.25, {100, 132}},
      {"gap at 2.0", {100, 100, 80, 24}, {576, 300}, 2.0, {100, 136}},
      {"right edge", {700, 100, 80, 24}, {288, 300}, 1.0, {512, 130}},
      {"left edge", {-20, 100, 80, 24}, {288, 300}, 1.0, {0, 130}},
      {"wider than the window: right wins", {100, 100, 80, 24}, {900, 300}, 1.0, {-100, 130}},
      {"bottom edge covers the anchor", {100, 500, 80, 24}, {288, 300}, 1.0, {100, 300}},
      {"taller than the window: top is free", {100, 100, 80, 24}, {288, 700}, 1.0, {100, -100}},
      {"corner", {780, 590, 20, 10}, {288, 300}, 1.0, {512, 300}},
  };
  for (const auto& c : cases) {
    // Each case needs a new controller, since an open card ignores later placing. The clock stands
    // at its epoch, so a controller that has not closed itself yet must open even at time zero.
    FloatingController controller([] { return std::chrono::steady_clock::time_point{}; });
    ASSERT_TRUE(controller.show(c.anchor, c.card, window, c.scale)) << c.name;
    EXPECT_EQ(controller.position(), c.expected) << c.name;
    EXPECT_EQ(controller.scale(), c.scale) << c.name;
  }
}

TEST(FloatingPlacement, ResizingKeepsTheTopPlacedAtOpening) {
  FloatingController controller;
  ASSERT_TRUE(controller.show({100, 100, 80, 24}, {288, 200}, {800, 600}, 1.0));
  EXPECT_EQ(controller.position(), QPointF(100, 130));
  controller.resize({288, 260});
  EXPECT_EQ(controller.position(), QPointF(100, 130));
  // 130 + 500 passes 600, so the card rises to 600 - 500 = 100. The top from opening, 130, is
  // still remembered, and the smaller card below returns to it.
  controller.resize({288, 500});
  EXPECT_EQ(controller.position(), QPointF(100, 100));
  controller.resize({288, 120});
  EXPECT_EQ(controller.position(), QPointF(100, 130));
  controller.hide();
  controller.resize({288, 500});
  EXPECT_EQ(controller.position(), QPointF(100, 130));
}

// The refusal runs on the monotonic clock handed in, so setting the wall clock back cannot keep
// a card shut.
TEST(FloatingController, RefusesReopeningUpToAndAtThreeTenthsAfterClosingItself) {
  auto now = std::chrono::steady_clock::time_point{} + 10s;
  FloatingController controller([&] { return now; });
  QSignalSpy selfClosed(&controller, &FloatingController::selfClosed);
  const QRectF anchor(10, 10, 50, 20);
  const QSizeF card(288, 300), window(800, 600);

  ASSERT_TRUE(controller.show(anchor, card, window, 1.0));
  controller.selfClose();
  EXPECT_FALSE(controller.isOpen());
  EXPECT_EQ(selfClosed.count(), 1);

  const std::pair<std::chrono::milliseconds, bool> tries[] = {
      {0ms, false}, {299ms, false}, {300ms, false}, {301ms, true}};
  const auto closedAt = now;
  // The tries must run in rising order, because a successful show leaves the card open. A refused
  // try does not restart the wait: 301 ms counts from closedAt, though the last refusal was 1 ms
  // earlier.
  for (const auto& [after, opens] : tries) {
    now = closedAt + after;
    EXPECT_EQ(controller.show(anchor, card, window, 1.0), opens) << after.count();
    EXPECT_EQ(controller.isOpen(), opens);
  }
}

TEST(FloatingController, OnlySelfClosesStartTheRefusal) {
  const auto now = std::chrono::steady_clock::time_point{} + 10s;
  FloatingController controller([&] { return now; });
  QSignalSpy selfClosed(&controller, &FloatingController::selfClosed);
  QSignalSpy openChanged(&controller, &FloatingController::openChanged);

  ASSERT_TRUE(controller.show({10, 10, 50, 20}, {288, 300}, {800, 600}, 1.0));
  EXPECT_TRUE(controller.show({400, 400, 50, 20}, {288, 300}, {800, 600}, 2.0));
  EXPECT_EQ(controller.position(), QPointF(10, 36));  // an open card stays put
  controller.hide();
  EXPECT_TRUE(controller.show({10, 10, 50, 20}, {288, 300}, {800, 600}, 1.0));
  EXPECT_EQ(selfClosed.count(), 0);
  // Show, hide, show make three changes; the show on the open card returned true without a signal.
  EXPECT_EQ(openChanged.count(), 3);

  controller.hide();
  controller.hide();
  controller.selfClose();  // nothing open: nothing to close
  EXPECT_EQ(selfClosed.count(), 0);
  // The clock has not moved, so neither hide nor a selfClose on a shut card began a refusal.
  EXPECT_TRUE(controller.show({10, 10, 50, 20}, {288, 300}, {800, 600}, 1.0));
}

TEST(FloatingController, RefusesAnAnchorOutsideAWindow) {
  FloatingController controller;
  EXPECT_FALSE(controller.show({10, 10, 50, 20}, {288, 300}, {}, 1.0));
  EXPECT_FALSE(controller.isOpen());
}

}  // namespace
}  // namespace vusk::kit
