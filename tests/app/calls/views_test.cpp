// The rules the call views draw by: tile sizes, the grid's placement, texts and sizes.

#include <QtTest>

#include "app/calls/CallControls.h"
#include "app/calls/CallViews.h"
#include "app/kit/Presence.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::calls;
using vusk::kit::CallLook;

// The rules the call views draw by.
class ViewsTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs initTestCase once, before the first test. It fixes the default locale to US
  // English, so a rule that reads the default locale gives the same text on every machine.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  // QtTest finds this table by its name and runs tileSizes once per row. The column names and
  // types here must match the QFETCH lines there.
  void tileSizes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSizeF>("tile");
    QTest::newRow("one") << 1 << QSizeF(800, 600) << QSizeF(800, 450);
    // Two columns give (1000 - 10) / 2 = 495 wide and 495 * 9 / 16 = 278.4 high, cut to 278. Two
    // such rows and their gap take 566 of the 600 points.
    QTest::newRow("four") << 4 << QSizeF(1000, 600) << QSizeF(495, 278);
    QTest::newRow("three wide") << 3 << QSizeF(1200, 400) << QSizeF(393, 221);
    // Height is the limit here. Three rows leave (600 - 20) / 3 = 193.3 each, which at 16:9 is
    // 343.7 wide, cut down to 343 by 193. Three columns would give only 326.7.
    QTest::newRow("five") << 5 << QSizeF(1000, 600) << QSizeF(343, 193);
    QTest::newRow("none counts as one") << 0 << QSizeF(800, 600) << QSizeF(800, 450);
    // Three tiles need 20 points of gaps in one line and 10 in a two by two grid, so nothing is
    // left of 10. The size must then be zero, not negative.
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
    // Two tiles and a gap take 696 of 1000, which leaves 152 on each side; a third would need
    // 1049. Three rows take 599 of 600, hence the 0.5 at the top.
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
    // Part seconds are dropped, not rounded, and a negative time counts as zero. Hours appear from
    // 3600 on and don't turn into days: 90061 is 25 * 3600 + 60 + 1.
    const std::vector<std::pair<double, QString>> times{{0, "0:00"},         {59.9, "0:59"},
                                                        {3599, "59:59"},     {3600, "1:00:00"},
                                                        {90061, "25:01:01"}, {-5, "0:00"}};
    for (const auto& [seconds, text] : times) QCOMPARE(CallText::elapsed(seconds), text);
    // The letters come from the first two words, upper-cased, so "anna maria b" gives AM and not
    // AB. Blanks around a name don't count, and a blank name gives no letters.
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
    // The share depends on the tile's size: 0.38 of 225 would be 85.5, while the larger tile is
    // expected to get 63.
    QCOMPARE(rules.badgeSide(99, 1), 0.38 * 99);
    QCOMPARE(rules.reactionSize(99), 0.3 * 99);
    // At the factor of the small tile this would be 168.9, so large tiles stop growing the
    // reaction at 56.
    QCOMPARE(rules.reactionSize(563), 56.0);
    QCOMPARE(rules.overflow(4), QString());
    // The count shown is what goes beyond four: 5 gives +1 and 16 gives +12.
    QCOMPARE(rules.overflow(5), QString("+1"));
    QCOMPARE(rules.overflow(16), QString("+12"));
  }
  void buttonStyles() {
    // A default QColor is invalid and stands for a button without a fill of its own.
    const QColor none, leave = CallLook::leave(), off(0x3B, 0x1D, 0x26);
    struct Case {
      const char* name;
      bool on, isOff, quiet;
      QColor fill;
      bool hover;
      QColor glyph, face;
    };
    // QColor compares its stored components exactly, so the expected colour is made with setAlphaF
    // too, not from a rounded 8-bit alpha.
    QColor leaveHover = leave;
    leaveHover.setAlphaF(0.85f);
    const Case cases[] = {
        {"plain", false, false, false, none, false, CallLook::text(), CallLook::button()},
        {"plain hovered", false, false, false, none, true, CallLook::text(), CallLook::selected()},
        {"off hovered", false, true, false, none, true, CallLook::mutedMic(), off},
        {"on hovered", true, false, false, none, true, Qt::white, CallLook::selected()},
        {"quiet", false, false, true, none, false, CallLook::soft(), Qt::transparent},
        {"quiet hovered", false, false, true, none, true, CallLook::soft(), CallLook::button()},
        {"quiet on", true, false, true, none, false, Qt::white, CallLook::selected()},
        {"leave", false, false, false, leave, false, Qt::white, leave},
        {"leave hovered", false, false, false, leave, true, Qt::white, leaveHover},
    };
    for (const Case& c : cases) {
      const auto s = CallButtonStyle::of(c.on, c.isOff, c.quiet, c.fill, c.hover);
      QVERIFY2(s.glyph == c.glyph, c.name);
      QVERIFY2(s.face == c.face, c.name);
    }
  }

  void footerAndPanelTexts() {
    QCOMPARE(headCount(0), QString("0 in call"));
    QCOMPARE(headCount(1), QString("Just you"));
    QCOMPARE(headCount(3), QString("3 in call"));
    CallInfo info;
    QCOMPARE(chatNote(info), QString("This call has no chat: its event isn't in a channel."));
    // Without a message id there is no chat to point to. With one, the leading "#" of the name
    // tells a channel from a person.
    info.messageId = "m1";
    info.chatChannelName = "#design";
    QCOMPARE(chatNote(info), QString("Call chat is saved as a thread in #design"));
    info.chatChannelName = "Ana";
    QCOMPARE(chatNote(info), QString("Call chat is saved as a thread in your messages with Ana"));
    // The text is trimmed before sending, and nothing is sent when only blanks remain.
    QCOMPARE(sendPlan("  hello \n"), std::optional<QString>("hello"));
    QCOMPARE(sendPlan(" \n\t "), std::nullopt);
  }

  void messageRows() {
    MessageRecord m;
    m.id = "m1";
    m.authorName = "Ada Lovelace";
    m.body = "see [Roadmap](vusk://page/0190f000-0000-7000-8000-0000000000a1) now";
    m.createdAtMs = 1767225600000;
    m.attachments = {AttachmentRecord{}, AttachmentRecord{}};
    m.attachments[0].name = "a.png";
    m.attachments[1].name = "b.pdf";
    auto row = chatRow(m);
    // A link shows its label alone, without brackets or address.
    QCOMPARE(row.body, QString("see Roadmap now"));
    QCOMPARE(row.initials, QString("AL"));
    QCOMPARE(row.attachments, (QStringList{"a.png", "b.pdf"}));
    QVERIFY(!row.pending);
    // Deletion replaces the body, but the row still reports that it is pending.
    m.deleted = true;
    m.pending = true;
    row = chatRow(m);
    QCOMPARE(row.body, QString("This message was deleted."));
    QVERIFY(row.pending);
  }

  void bannerTexts() {
    QCOMPARE(bannerHeadline("#general", "Ana"), QString("Ana started a huddle in #general"));
    // When the place and the starter have the same name, the huddle is in direct messages, and the
    // headline says "with you" instead of naming the person twice.
    QCOMPARE(bannerHeadline("Ana", "Ana"), QString("Ana started a huddle with you"));
    QCOMPARE(bannerWho({"Ana"}), QString("Ana is in it"));
    QCOMPARE(bannerWho({"Ana", "Ben"}), QString("Ana and Ben are in it"));
    // Two names are spelled out and the rest counted, so four people give 2 more and five give 3.
    QCOMPARE(bannerWho({"Ana", "Ben", "Cy", "Di"}), QString("Ana, Ben and 2 more are in it"));
    QCOMPARE(bannerWho({"Ana", "Ben", "Cy", "Di", "Ed"}), QString("Ana, Ben and 3 more are in it"));
  }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below it,
// or its meta-object code would be missing at link time.
VUSK_QT_TEST_GUILESS(ViewsTest)
#include "views_test.moc"
