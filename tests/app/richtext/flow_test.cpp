// The flow layout's rows, size and placement over items of known sizes, some of which wrap when
// given less than their width.

#include <QFontMetricsF>
#include <QtTest>

#include "app/richtext/FlowLayout.h"
#include "app/richtext/RichFlow.h"
#include "tests/app/qt_tests.h"

using namespace vusk::richtext;

namespace {

// An item: its natural size, and whether it wraps (then its area is kept when narrowed), or is a
// line break.
struct Piece {
  double width = 0;
  double height = 0;
  bool wraps = false;
  bool lineBreak = false;
};

Piece box(double w, double h = 16) { return {w, h, false, false}; }
Piece text(double w, double h = 16) { return {w, h, true, false}; }
Piece br() { return {0, 0, false, true}; }

struct Flow {
  std::vector<Piece> pieces;
  int measured = 0;

  // Hands the layout only a count and two callbacks, which read the pieces by index. Each call of
  // the measuring one adds to measured, which runs on over repeated calls of rows, so a test that
  // checks it needs a Flow of its own.
  std::vector<FlowRow> rows(double width, double lineHeight) {
    return flowRows(
        pieces.size(), [&](std::size_t i) { return pieces[i].lineBreak; },
        [&](std::size_t i, std::optional<double> w) {
          ++measured;
          const Piece& p = pieces[i];
          // A piece that does not wrap answers with its natural size even when offered less, so it
          // may stick out of the width.
          if (!w || !p.wraps) return QSizeF(p.width, p.height);
          // Part of a line counts as a whole one: 250 wide in 100 gives ceil(2.5) = 3 lines, so a
          // height of 16 becomes 48.
          const double lines = std::ceil(p.width / *w);
          return QSizeF(*w, p.height * lines);
        },
        width, lineHeight);
  }
};

// Drops the sizes and keeps the item numbers, one list per row, so a row without items still shows
// as an empty list.
std::vector<std::vector<std::size_t>> indices(const std::vector<FlowRow>& rows) {
  std::vector<std::vector<std::size_t>> out;
  for (const FlowRow& r : rows) {
    out.emplace_back();
    for (const auto& [i, size] : r.items) out.back().push_back(i);
  }
  return out;
}

using Rows = std::vector<std::vector<std::size_t>>;

}  // namespace

// The data tables carry these types in a QVariant, which needs them declared as metatypes, and the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<Piece>)
Q_DECLARE_METATYPE(Rows)

class FlowTest : public QObject {
  Q_OBJECT

 private slots:
  // The first box takes 60 of the 100, so 40 fits exactly. With 40.5 the row is 100.5 wide and
  // stays whole; 40.6 passes the tolerance and starts a second row.
  void overflowOfHalfAPointStays_data() {
    QTest::addColumn<double>("second");
    QTest::addColumn<int>("rows");
    QTest::newRow("fits") << 40.0 << 1;
    QTest::newRow("0.4 over") << 40.4 << 1;
    QTest::newRow("0.5 over") << 40.5 << 1;
    QTest::newRow("0.6 over") << 40.6 << 2;
  }
  void overflowOfHalfAPointStays() {
    QFETCH(double, second);
    QFETCH(int, rows);
    Flow f{{box(60), box(second)}};
    QCOMPARE(static_cast<int>(f.rows(100, 20).size()), rows);
  }

  void lineBreaks_data() {
    QTest::addColumn<std::vector<Piece>>("pieces");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<std::vector<double>>("heights");
    // The numbers count the breaks too, though no row lists them: the first break ends row {0},
    // the second ends an empty row, and the last word is item 3.
    QTest::newRow("word, two breaks, word")
        << std::vector{text(30), br(), br(), text(30)} << Rows{{0}, {}, {3}}
        << std::vector<double>{20, 20, 20};
    QTest::newRow("one trailing break adds no row")
        << std::vector{text(30), br()} << Rows{{0}} << std::vector<double>{20};
    QTest::newRow("a leading break leaves an empty first row")
        << std::vector{br(), text(30)} << Rows{{}, {1}} << std::vector<double>{20, 20};
    // Without items there is still one row, but its height is 0, unlike the empty rows beside
    // breaks, which have the line height of 20.
    QTest::newRow("nothing at all") << std::vector<Piece>{} << Rows{{}} << std::vector<double>{0};
  }
  void lineBreaks() {
    QFETCH(std::vector<Piece>, pieces);
    QFETCH(Rows, rows);
    QFETCH(std::vector<double>, heights);
    Flow f{pieces};
    const auto built = f.rows(200, 20);
    QCOMPARE(indices(built), rows);
    std::vector<double> h;
    for (const FlowRow& r : built) h.push_back(r.height);
    QCOMPARE(h, heights);
    double total = 0;
    // The total counts a row as at least one line high, so the single row of height 0 still makes
    // a size of 20.
    for (double x : heights) total += std::max(20.0, x);
    QCOMPARE(flowSize(built, 200.0, 20).height(), total);
  }

  void aWordWiderThanTheWidthWrapsAloneOnItsRow() {
    Flow f{{box(30), text(250, 16), box(30)}};
    const auto rows = f.rows(100, 20);
    // After the first box 70 is left, too little for 250, so the text moves to a new row and fills
    // it; the last box then needs a third.
    QCOMPARE(indices(rows), (Rows{{0}, {1}, {2}}));
    QCOMPARE(rows[1].items[0].second, QSizeF(100, 48));
    QCOMPARE(rows[1].height, 48.0);
    // Measured once each, and the wide one once more in the width.
    QCOMPARE(f.measured, 4);
    // Alone from the start it takes the first row.
    Flow alone{{text(250, 16)}};
    QCOMPARE(indices(alone.rows(100, 20)), (Rows{{0}}));
  }

  void sizes() {
    Flow f{{box(80), box(70), br(), box(150)}};
    QCOMPARE(flowSize(f.rows(kOpenWidth, 20), std::nullopt, 20), QSizeF(150, 40));
    QCOMPARE(flowSize(f.rows(200, 20), 200.0, 20), QSizeF(150, 40));
    // At 120 the boxes of 80 and 70 part, which makes three rows of 20. The box of 150 is wider
    // than the limit, yet the reported width stays at 120.
    QCOMPARE(flowSize(f.rows(120, 20), 120.0, 20), QSizeF(120, 60));
    QCOMPARE(flowSize({}, std::nullopt, 20), QSizeF(0, 20));
  }

  void placementCentresEachItemInItsRow() {
    Flow f{{box(10, 10), box(20, 30), br(), box(5, 4)}};
    const auto rows = f.rows(100, 20);
    const auto places = flowPlaces(rows, 4, QPointF(2, 3), 20);
    // The tall box makes the first row 30 high, so the box of 10 sits (30 - 10) / 2 = 10 below the
    // origin's 3. The second row starts at 33 and has the line height of 20, which puts its box
    // (20 - 4) / 2 = 8 lower.
    QCOMPARE(places[0], std::optional(QRectF(2, 3 + 10, 10, 10)));
    QCOMPARE(places[1], std::optional(QRectF(12, 3, 20, 30)));
    // A break has no rectangle but keeps its slot, so places are looked up by item number.
    QVERIFY(!places[2]);
    QCOMPARE(places[3], std::optional(QRectF(2, 3 + 30 + 8, 5, 4)));
  }

  // The rich form measures its words with the font alone: one line's height, the advance with
  // its blanks, and the wrapped height in a narrow width.
  void wordsMeasureWithTheFont() {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    const QSizeF word = textSize(QStringLiteral("word  "), font);
    QVERIFY(word.height() > 0);
    QCOMPARE(word.width(), QFontMetricsF(font).horizontalAdvance(QStringLiteral("word  ")));
    QVERIFY(word.width() > textSize(QStringLiteral("word"), font).width());
    const QString longWord = QString(40, QLatin1Char('m'));
    const QSizeF wrapped = textSize(longWord, font, 60.0);
    // Wrapped text reports the width it was given, not that of its longest line.
    QCOMPARE(wrapped.width(), 60.0);
    QVERIFY(wrapped.height() >= 3 * word.height());
  }
};

VUSK_QT_TEST(FlowTest)
#include "flow_test.moc"
