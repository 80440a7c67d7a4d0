/*
 * Checks how values set on one Qt Quick item reach the items below it, and how a side pane turns
 * drags into a kept width. A lookup climbs the parent chain to the nearest item with that key set
 * and falls back to a default, and it follows when any item on the way is moved. A pane keeps its
 * width unscaled under its key, and the width shown is that one, or the ideal, limited and
 * multiplied by the scale. Panes with equal keys share the kept width, so tests reset it before
 * they rely on the ideal.
 */
#include "app/kit/Env.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/kit/ResizablePane.h"
#include "app/kit/TextSize.h"

namespace vusk::kit {
namespace {

TEST(Env, EachKeyComesFromTheNearestAncestorThatSetsIt) {
  QQuickItem root, middle, leaf, other;
  middle.setParentItem(&root);
  leaf.setParentItem(&middle);
  Env* env = Env::of(&leaf);
  // No item sets a key yet, so these are the defaults an item falls back to.
  EXPECT_EQ(env->theme(), Theme::standard());
  EXPECT_EQ(env->textScale(), 1.0);
  EXPECT_EQ(env->chatPane(), nullptr);
  EXPECT_EQ(env->foreground(), Theme::standard().text());
  EXPECT_EQ(env->font().pixelSize(), 13);
  env->closeModal();  // nothing to call: nothing happens

  const Theme night = Theme::presets().back();
  QSignalSpy themeChanged(env, &Env::themeChanged);
  Env::of(&root)->setTheme(night);
  Env::of(&root)->setTextScale(1.5);
  Env::of(&middle)->setTextScale(2.0);
  EXPECT_EQ(env->theme(), night);
  EXPECT_EQ(env->foreground(), night.text());
  EXPECT_EQ(env->textScale(), 2.0);
  // The default 13 pixels times the nearest scale, 2.0; the root's 1.5 is replaced, not multiplied
  // in.
  EXPECT_EQ(env->font().pixelSize(), 26);
  EXPECT_EQ(themeChanged.count(), 1);

  // A reset removes the key instead of writing 1.0, which uncovers the root's 1.5.
  Env::of(&middle)->resetTextScale();
  EXPECT_EQ(env->textScale(), 1.5);

  // Moved under another tree, it follows that one.
  leaf.setParentItem(&other);
  EXPECT_EQ(env->theme(), Theme::standard());
  EXPECT_EQ(env->textScale(), 1.0);
  EXPECT_EQ(themeChanged.count(), 2);
}

TEST(Env, FollowsThroughItemsThatHaveNoneAsTheyMove) {
  QQuickItem first, second, middle, leaf;
  middle.setParentItem(&first);
  leaf.setParentItem(&middle);
  Env::of(&first)->setTextScale(1.5);
  Env::of(&second)->setTextScale(3.0);
  Env* env = Env::of(&leaf);
  EXPECT_EQ(env->textScale(), 1.5);
  EXPECT_EQ(middle.findChild<Env*>(), nullptr);  // passed through, not given one

  QSignalSpy scaleChanged(env, &Env::textScaleChanged);
  middle.setParentItem(&second);  // the item between moves: the leaf takes its new tree's keys
  EXPECT_EQ(env->textScale(), 3.0);
  Env::of(&middle)->setTextScale(2.0);  // a key set later between them reaches the leaf
  EXPECT_EQ(env->textScale(), 2.0);
  // Cut off from its tree, the middle item still has its own 2.0, so the leaf sees no change and
  // no signal comes.
  middle.setParentItem(nullptr);
  EXPECT_EQ(env->textScale(), 2.0);
  Env::of(&middle)->resetTextScale();
  EXPECT_EQ(env->textScale(), 1.0);
  // The three real changes: 1.5 to 3.0, 3.0 to 2.0, and 2.0 to 1.0.
  EXPECT_EQ(scaleChanged.count(), 3);
}

class PaneTest : public testing::Test {
 protected:
  // Each test gets its own empty directory as the configuration home, set before a pane is made.
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  }
  // The limits are in unscaled units, and the key is set first as the kept width is found by it.
  static void make(ResizablePaneLogic& pane, const char* key, bool leading, double scale = 1.0) {
    pane.setKey(QString::fromLatin1(key));
    pane.setLeading(leading);
    pane.setIdeal(360);
    pane.setMinimum(300);
    pane.setMaximum(560);
    pane.setScale(scale);
  }
  QTemporaryDir config;
};

TEST_F(PaneTest, ShownWidthIsClampedAndScaledAtMost1Point4Times) {
  ResizablePaneLogic pane;
  make(pane, "thread", true);
  EXPECT_EQ(pane.shownWidth(), 360);
  // The factor stops at 1.4, so 360 shows as 504 and not 720.
  pane.setScale(2.0);
  EXPECT_EQ(pane.shownWidth(), 504);
  pane.setScale(1.15);
  EXPECT_EQ(pane.shownWidth(), 414);

  pane.setScale(1.0);
  pane.dragTo(-900);  // far past the maximum
  EXPECT_EQ(pane.stored(), 560);
  EXPECT_EQ(pane.shownWidth(), 560);
  // The maximum applies before the scale: 560 * 1.4 is 784, wider than the maximum itself.
  pane.setScale(1.4);
  EXPECT_EQ(pane.shownWidth(), 784);

  ResizablePaneLogic inverted;
  make(inverted, "inverted", true);
  // With the minimum above the maximum of 560, the minimum wins.
  inverted.setMinimum(600);
  EXPECT_EQ(inverted.shownWidth(), 600);
}

TEST_F(PaneTest, DragsFollowTheEdgeAndTheScaleAndDoubleClickResets) {
  struct Case {
    bool leading;
    double scale, translation, stored;
  };
  const Case cases[] = {
      {true, 1.0, -50, 410},   // a leading divider dragged left widens
      {false, 1.0, -50, 310},  // a trailing one narrows
      {true, 1.4, -50, 396},   // 360 + 50 / 1.4, rounded
      {true, 1.0, 1000, 300},  // past the minimum
  };
  for (const Case& c : cases) {
    ResizablePaneLogic pane;
    make(pane, c.leading ? "lead" : "trail", c.leading, c.scale);
    // Three cases share the key "lead", so without this reset each would start from the width the
    // last one left.
    pane.reset();
    // A translation counts from the start of the drag, not from the last move: -25 and then -50
    // gives 410, not 435.
    pane.dragTo(c.translation / 2);
    pane.dragTo(c.translation);
    EXPECT_EQ(pane.stored(), c.stored) << c.translation << " at " << c.scale;
    EXPECT_TRUE(pane.dragging());
    pane.dragEnded();
    EXPECT_FALSE(pane.dragging());
    pane.reset();
    // Zero stands for no kept width, and the pane shows its ideal again.
    EXPECT_EQ(pane.stored(), 0);
    EXPECT_EQ(pane.shownWidth(), TextSize::round(360 * std::min(c.scale, 1.4)));
  }

  // The start width stays for the whole drag: coming back from past the maximum shrinks at once.
  ResizablePaneLogic pane;
  make(pane, "back", true);
  pane.reset();
  pane.dragTo(-300);
  EXPECT_EQ(pane.stored(), 560);
  // 360 + 150 is 510; counted from the clamped 560 it would have been 410.
  pane.dragTo(-150);
  EXPECT_EQ(pane.stored(), 510);
}

TEST_F(PaneTest, PanesOfOneNameShareTheirWidthAndOthersDoNot) {
  ResizablePaneLogic a, b, c;
  make(a, "inbox", false);
  make(b, "inbox", false);
  make(c, "profile", false);
  a.reset();
  c.reset();
  // For a trailing divider a move to the right widens: 360 + 40.
  a.dragTo(40);
  EXPECT_EQ(b.stored(), 400);
  EXPECT_EQ(b.shownWidth(), 400);
  EXPECT_EQ(c.stored(), 0);
  a.adjust(20);
  EXPECT_EQ(b.stored(), 420);
  // A step is held to the same limits as a drag, so it stops at 300.
  a.adjust(-1000);
  EXPECT_EQ(b.stored(), 300);

  ResizablePaneLogic later;  // reads the kept width
  make(later, "inbox", false);
  EXPECT_EQ(later.stored(), 300);
}

}  // namespace
}  // namespace vusk::kit
