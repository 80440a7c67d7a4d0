// A stored body as the renderer shows it: which form it takes, its pieces with their chips,
// members matched by name, references looked up (only when there are any), and the plain form's
// line pitch.

#include <QtTest>

#include "app/plugins.h"
#include "app/richtext/RichPieceModel.h"
#include "app/richtext/RichTextState.h"
#include "app/richtext/Text16.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::richtext;
using refs::RefKind;
using Kind = ShownPiece::Kind;

namespace {

// Turns stored text into a shown body with showBody and compares the form chosen and the order and
// content of the pieces. Members and Lookup stand in for the workspace: each hands out callbacks
// and counts how often they are asked, so the tests can also check that names and references are
// fetched only when the text needs them. The later tests check the line pitch arithmetic and then
// a RichPieceModel, which has to follow a change of members by itself.
const QString U = QStringLiteral("0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07");
const QString V = QStringLiteral("0190b8a5-0000-7000-8000-00000000000b");

MemberRecord member(std::string id, std::string name) {
  MemberRecord m;
  m.userId = std::move(id);
  m.name = std::move(name);
  return m;
}

RefItem page(const QString& id, const QString& title) {
  RefItem i;
  i.kind = RefKind::page;
  i.id = id;
  i.label = title;
  return i;
}

// The state's member matching over a session core without a client.
struct Members {
  test::TempDir dir;
  app::SessionCore model{test::modelEnv(dir)};
  RichTextState state{model};

  // Counts requests for the list of names only; memberNamed calls are not counted.
  int namesAsked = 0;

  explicit Members(std::vector<MemberRecord> list) { model.setMembers(std::move(list)); }
  // Both callbacks capture this, so the Members object must outlive the source it hands out.
  MentionSource source() {
    return {[this]() -> const refs::MentionNames& {
              ++namesAsked;
              return state.mentionNames();
            },
            [this](std::u16string_view n) { return state.memberNamed(n); }};
  }
};

struct Lookup {
  RefLookup items;
  int asked = 0;
  std::function<const RefLookup&()> get() {
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // caller's reference would point to a temporary.
    return [this]() -> const RefLookup& {
      ++asked;
      return items;
    };
  }
};

QString kinds(const ShownBody& body) {
  QString out;
  for (const ShownPiece& p : body.pieces) {
    // Indexed by the enum's numeric value, so the order must follow ShownPiece::Kind, and a new
    // kind needs its word here or the read runs past the end.
    static const char* names[] = {"prefix", "word", "person", "ref", "newline", "suffix"};
    if (!out.isEmpty()) out += ' ';
    out += names[static_cast<int>(p.kind)];
  }
  return out;
}

}  // namespace

class BodyTest : public QObject {
  Q_OBJECT

 private slots:
  void forms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<bool>("suffixed");
    QTest::addColumn<int>("form");
    const int plain = int(BodyForm::text);
    const int document = int(BodyForm::document);
    const int rich = int(BodyForm::rich);
    QTest::newRow("empty") << "" << false << false << plain;
    QTest::newRow("a name without an at sign") << "Ann Lee said hi" << false << false << plain;
    QTest::newRow("markup of other kinds stays text")
        << "<b>x</b> **y**" << false << false << plain;
    // Differs from the last row only in the capital P, which is enough for the link to stay plain
    // text.
    QTest::newRow("an unreadable link") << "[x](vusk://Page/abc)" << false << false << plain;
    QTest::newRow("selectable") << "hello" << true << false << document;
    QTest::newRow("with a suffix") << "hello" << false << true << document;
    // Selectable text alone gives the document form; the mention outranks it and gives the rich
    // one.
    QTest::newRow("a mention") << "hi @ann" << true << false << rich;
    QTest::newRow("a link") << "[x](vusk://page/abc)" << false << false << rich;
  }
  void forms() {
    QFETCH(QString, text);
    QFETCH(bool, selectable);
    QFETCH(bool, suffixed);
    QFETCH(int, form);
    Members m({member("u2", "Ann Lee"), member("u3", "Ann")});
    Lookup lookup;
    const ShownBody body =
        showBody(text, std::nullopt, suffixed ? std::optional<QString>(" (edited)") : std::nullopt,
                 selectable, m.source(), lookup.get());
    QCOMPARE(int(body.form), form);
    if (body.form != BodyForm::rich) QVERIFY(body.pieces.empty());
    // The catalogue is read only for a body that holds a reference, the members' names only for
    // one that holds an at sign.
    QCOMPARE(lookup.asked, text.contains("](vusk://page") ? 1 : 0);
    QCOMPARE(m.namesAsked, text.contains('@') ? 1 : 0);
  }

  void mentionsTakeTheMembersNameAndId() {
    // "Ann" stands before "Ann Lee", so taking the first member that fits would stop at "@ann" and
    // leave " lee" behind. The third member differs from the second only in case, to show which of
    // the two is taken.
    Members m({member("u3", "Ann"), member("u2", "Ann Lee"), member("u9", "ANN LEE")});
    Lookup lookup;
    const ShownBody body = showBody("<b>x</b> @ann lee! @Ann @Nobody", std::nullopt, std::nullopt,
                                    false, m.source(), lookup.get());
    QCOMPARE(kinds(body), QString("word person word person word"));
    QCOMPARE(body.pieces[0].text, QString("<b>x</b> "));
    // The longer name wins, and the first member of that name gives its spelling and id.
    QCOMPARE(body.pieces[1].ref->label, std::u16string(u"Ann Lee"));
    QCOMPARE(body.pieces[1].ref->id, std::u16string(u"u2"));
    QCOMPARE(body.pieces[1].ref->kind, RefKind::person);
    QCOMPARE(body.pieces[2].text, QString("! "));
    QCOMPARE(body.pieces[3].ref->id, std::u16string(u"u3"));
    // A name that no member has stays in the word piece, at sign included.
    QCOMPARE(body.pieces[4].text, QString(" @Nobody"));
    QVERIFY(!body.pieces[1].item && !body.pieces[1].gone);
    QCOMPARE(lookup.asked, 0);
  }

  void referencesAreGoneOnlyFromAKnownCatalogue() {
    const QString text = "[Old](vusk://page/" + U + ") [Lost](vusk://page/" + V + ")";
    Lookup known;
    known.items.insert(refKey(RefKind::page, U), page(U, "Roadmap"));
    // The empty mention source is enough here, as names are not asked for without an at sign.
    const ShownBody body = showBody(text, std::nullopt, std::nullopt, false, {}, known.get());
    QCOMPARE(kinds(body), QString("ref word ref"));
    // The catalogue's present title goes into the item, while the link still says "Old".
    QCOMPARE(body.pieces[0].item->label, QString("Roadmap"));
    QVERIFY(!body.pieces[0].gone);
    QVERIFY(!body.pieces[2].item);
    QVERIFY(body.pieces[2].gone);
    // Two references in the text, yet the catalogue is fetched once.
    QCOMPARE(known.asked, 1);
    // An empty lookup cannot tell a deleted page from a catalogue that has nothing in it yet, so
    // nothing is marked as gone.
    Lookup none;
    const ShownBody blind = showBody(text, std::nullopt, std::nullopt, false, {}, none.get());
    QVERIFY(!blind.pieces[2].gone);
  }

  void prefixWordsLeadAndTheSuffixTrails() {
    Lookup lookup;
    const ShownBody body = showBody("[x](vusk://page/abc)\nnext", QString(" Ada  replied "),
                                    QString(" \u00B7 edited"), false, {}, lookup.get());
    // The prefix is cut into words that each keep one space after them, and the outer and doubled
    // spaces go: " Ada  replied " becomes "Ada " and "replied ". The suffix stays one piece with
    // its leading space.
    QCOMPARE(kinds(body), QString("prefix prefix ref newline word suffix"));
    QCOMPARE(body.pieces[0].text, QString("Ada "));
    QCOMPARE(body.pieces[1].text, QString("replied "));
    QCOMPARE(body.pieces[5].text, QString(" \u00B7 edited"));
  }

  void linePitch_data() {
    QTest::addColumn<double>("lineHeight");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("pitch");
    // The font's own line is taken as 1.21 times its size: 1.21 * 13 = 15.73, which leaves a gap
    // of 4.27 to reach 20.
    QTest::newRow("20 over 13") << 20.0 << 13.0 << 1.0 << 20 - 15.73 << 20.0;
    // 14 is less than 15.73, so no gap is added and the pitch is 0, which leaves the font's own
    // line height in force.
    QTest::newRow("14 over 13 is the font's own") << 14.0 << 13.0 << 1.0 << 0.0 << 0.0;
    // The line height becomes 20 * 1.5 = 30. The size 13 * 1.5 = 19.5 counts as 20, so the gap is
    // 30 - 24.2 = 5.8.
    QTest::newRow("scaled") << 20.0 << 13.0 << 1.5 << 30 - 1.21 * 20 << 30.0;
  }
  void linePitch() {
    QFETCH(double, lineHeight);
    QFETCH(double, size);
    QFETCH(double, scale);
    QFETCH(double, gap);
    QFETCH(double, pitch);
    // Adding 1 to both sides is needed because qFuzzyCompare does not work against zero, and one
    // row expects a gap of 0.
    QVERIFY(qFuzzyCompare(1 + lineGap(lineHeight, size, scale), 1 + gap));
    // Qualified because this slot has the same name and would hide the function.
    QCOMPARE(richtext::linePitch(lineHeight, size, scale), pitch);
  }

  void theModelFollowsTheMembers() {
    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    RichTextState state(model);
    RichPieceModel pieces;
    pieces.setSource(&state);
    pieces.setText("hi @Grace");
    QCOMPARE(pieces.formName(), QString("text"));
    // The text is not set again: the change of members alone has to turn the plain form into the
    // rich one.
    model.setMembers({member("u4", "Grace Hopper"), member("u5", "Grace")});
    QCOMPARE(pieces.formName(), QString("rich"));
    // The row for "hi " and the row for the mention.
    QCOMPARE(pieces.rowCount(), 2);
    const QVariantMap ref = pieces.data(pieces.index(1), RichPieceModel::RefRole).toMap();
    QCOMPARE(ref.value("id").toString(), QString("u5"));
    QCOMPARE(pieces.plain(), QString("hi @Grace"));
  }
};

VUSK_QT_TEST(BodyTest)
#include "body_test.moc"
