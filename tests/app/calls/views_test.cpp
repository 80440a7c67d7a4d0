// The rules the call views draw by: tile sizes, the grid's placement, texts and sizes.

#include <QtTest>

#include "app/calls/CallViews.h"
#include "tests/app/qt_tests.h"

using namespace vusk::calls;

// The rules the call views draw by.
class ViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void tileSizes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSizeF>("tile");
    QTest::newRow("one") << 1 << QSizeF(800, 600) << QSizeF(800, 450);
    QTest::newRow("four") << 4 << QSizeF(1000, 600) << QSizeF(495, 278);
    QTest::newRow("three wide") << 3 << QSizeF(1200, 400) << QSizeF(393, 221);
    QTest::newRow("five") << 5 << QSizeF(1000, 600) << QSizeF(343, 193);
    QTest::newRow("none counts as one") << 0 << QSizeF(800, 600) << QSizeF(800, 450);
    QTest::newRow("smaller than its gaps") << 3 << QSizeF(10, 10) << QSizeF(0, 0);
  }
  void tileSizes() {
    QFETCH(int, count);
    QFETCH(QSizeF, area);
    QFETCH(QSizeF, tile);
    QCOMPARE(CallStage::tileSize(count, area, 10), tile);
  }

  void flowGrid() {
    // Five tiles: rows of 2, 2 and 1, the last centred, the block half a point down.
    const auto five = FlowGrid::place({0, 0, 1000, 600}, 1000, {343, 193}, 10, 5);
    QCOMPARE(five.size(), std::size_t(5));
    QCOMPARE(five[0], QPointF(152, 0.5));
    QCOMPARE(five[1], QPointF(505, 0.5));
    QCOMPARE(five[2], QPointF(152, 203.5));
    QCOMPARE(five[4], QPointF(328.5, 406.5));
    // A tile wider than the width stands alone in its row.
    const auto wide = FlowGrid::place({0, 0, 300, 600}, 300, {400, 225}, 10, 2);
    QCOMPARE(wide.size(), std::size_t(2));
    QCOMPARE(wide[0].x(), wide[1].x());
    QVERIFY(FlowGrid::place({0, 0, 300, 600}, 300, {100, 56}, 10, 0).empty());
  }

  void texts() {
    const std::vector<std::pair<double, QString>> times{{0, "0:00"},         {59.9, "0:59"},
                                                        {3599, "59:59"},     {3600, "1:00:00"},
                                                        {90061, "25:01:01"}, {-5, "0:00"}};
    for (const auto& [seconds, text] : times) QCOMPARE(CallText::elapsed(seconds), text);
    const std::vector<std::pair<QString, QString>> names{{"ada lovelace", "AL"},
                                                         {"Mary Ann Smith", "MA"},
                                                         {"  bob  ", "B"},
                                                         {"élise", "É"},
                                                         {"anna maria b", "AM"},
                                                         {"", ""},
                                                         {"   ", ""},
                                                         {"a", "A"}};
    for (const auto& [name, letters] : names) QCOMPARE(callInitials(name), letters);
    QCOMPARE(tileAccessibility("Ada", false, false, true), QString("Ada, muted, hand raised"));
    QCOMPARE(tileAccessibility("Ben", true, true, false), QString("Ben, talking"));
  }

  void sizes() {
    CallRules rules;
    QCOMPARE(rules.badgeSide(225, 1), 63.0);
    QCOMPARE(rules.badgeSide(99, 1), 0.38 * 99);
    QCOMPARE(rules.reactionSize(99), 0.3 * 99);
    QCOMPARE(rules.reactionSize(563), 56.0);
    QCOMPARE(rules.overflow(4), QString());
    QCOMPARE(rules.overflow(5), QString("+1"));
    QCOMPARE(rules.overflow(16), QString("+12"));
  }
};

VUSK_QT_TEST_GUILESS(ViewsTest)
#include "views_test.moc"
