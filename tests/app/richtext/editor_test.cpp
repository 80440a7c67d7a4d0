// The chip editor without a window: the mention being typed, ranking and the picker's entries,
// picks, markup written and read back, pasted links, tracked tokens and the field's keys.

#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "app/plugins.h"
#include "app/richtext/ChipEditor.h"
#include "app/richtext/Text16.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::richtext;
using refs::RefKind;
using Outcome = ChipEditor::KeyOutcome;

namespace {

// Two different ids in the 36-character form that links carry. U belongs to the task most tests
// pick, while V stands for a second target or for one that a lookup does not hold.
const QString U = QStringLiteral("0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07");
const QString V = QStringLiteral("0190b8a5-0000-7000-8000-00000000000b");

// The optional texts come last: sub is the secondary text that ranks lowest in a search, and ident
// is what a picked task shows in the field.
RefItem item(RefKind kind, QString id, QString label, QString sub = {}, QString ident = {}) {
  RefItem i;
  i.kind = kind;
  i.id = std::move(id);
  i.label = std::move(label);
  i.sub = std::move(sub);
  i.ident = std::move(ident);
  return i;
}

// Identifier, label and sub share no word, so a rank tells which of the three texts a query has
// matched.
const RefItem fixLogin = item(RefKind::task, U, "Fix the login", "Web", "ABC-12");

QString link(const QString& label, const QString& kind, const QString& id) {
  return "[" + label + "](vusk://" + kind + "/" + id + ")";
}

// For the stem "page" this gives the ids page0, page1 and so on with the labels "page 0" and "page
// 1", so a list of ids shows both kind and order.
std::vector<RefItem> numbered(RefKind kind, int count, const QString& stem) {
  std::vector<RefItem> out;
  for (int i = 0; i < count; ++i)
    out.push_back(item(kind, QString("%1%2").arg(stem).arg(i), QString("%1 %2").arg(stem).arg(i)));
  return out;
}

}  // namespace

// Each test drives the editor through its public calls and plays the field's part itself:
// setDisplay stands for typing, setCaret for moving the caret and press for a key. The picker
// needs focus to open, so tests that look at it call setFocused first.
class ChipEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void query_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QVariant>("query");
    // An invalid variant means that no mention is being typed. It differs from an empty string,
    // which is an open mention with nothing after its at sign, as in the row "alone".
    const QVariant none;
    QTest::newRow("after a blank") << "Hi @an" << QVariant("an");
    // The at sign must stand at the start or after a blank, a line break or an opening bracket.
    // After a letter it is part of a word, which keeps mail addresses from opening the picker.
    QTest::newRow("inside a word") << "Hi@an" << none;
    QTest::newRow("after a bracket") << "(@an" << QVariant("an");
    QTest::newRow("alone") << "@" << QVariant("");
    QTest::newRow("after a line break") << "a\n@b" << QVariant("b");
    QTest::newRow("40 characters") << "@" + QString(40, 'x') << QVariant(QString(40, 'x'));
    QTest::newRow("41 characters") << "@" + QString(41, 'x') << none;
    // The limit counts characters, not UTF-16 units: 39 times x and an e with a combining accent
    // are 41 units but 40 characters, so this is still a query.
    QTest::newRow("40 characters, one with a mark")
        << "@" + QString(39, 'x') + "e\u0301" << QVariant(QString(39, 'x') + "e\u0301");
    QTest::newRow("line break in the fragment") << "@a\nb" << none;
    QTest::newRow("x@y") << "x@y" << none;
    QTest::newRow("with blanks") << "@Ann Lee" << QVariant("Ann Lee");
    // Blanks and commas do not end a mention; everything from the at sign to the end of the text
    // belongs to the query. Names of several words need this.
    QTest::newRow("typed before text") << "Hi @ann lee, see you" << QVariant("ann lee, see you");
    QTest::newRow("the last at sign") << "@a @b" << QVariant("b");
    // The combining mark joins the second at sign into another character, so the search goes on to
    // the first one and the second becomes part of the query.
    QTest::newRow("an at sign with a mark is none") << "@a @\u0301b" << QVariant("a @\u0301b");
    // Only the end of a long draft is read; what stands far before it changes nothing.
    const QString far(100000, 'x');
    // The far text is 100000 characters long, so these rows reach any place where reading stops
    // early. A cut must not be taken for the start of the text, or a word's middle would look like
    // a boundary.
    QTest::newRow("long text on lines before") << far + "\nHi @an" << QVariant("an");
    QTest::newRow("long line before") << "Hi " + far + " @an" << QVariant("an");
    QTest::newRow("long word before") << far + "@an" << none;
    QTest::newRow("long text after") << "@" + far << none;
    QTest::newRow("at sign with a mark after a long line")
        << "Hi " + far + " @a @\u0301b" << QVariant("a @\u0301b");
  }
  void query() {
    QFETCH(QString, display);
    QFETCH(QVariant, query);
    ChipEditor e;
    e.setDisplay(display);
    QCOMPARE(e.qmlQuery(), query);
  }

  // A change is the start, the number of units removed and the text put in. For "abc" to "abxc"
  // the common start is "ab" and the common end "c", which leaves start 2, nothing removed and "x"
  // inserted.
  void changeBetween_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    // Equal texts give a change of nothing placed at the end, so start is the length, here 3.
    QTest::newRow("same") << "abc"
                          << "abc" << 3 << 0 << "";
    QTest::newRow("typed at the end") << "abc"
                                      << "abcd" << 3 << 0 << "d";
    QTest::newRow("typed in the middle") << "abc"
                                         << "abxc" << 2 << 0 << "x";
    QTest::newRow("removed") << "abc"
                             << "ac" << 1 << 1 << "";
    QTest::newRow("replaced") << "a-b"
                              << "a+b" << 1 << 1 << "+";
    // Any of the three letters could be the new one. The common start is taken first, so the
    // change lands at 2, after both old letters.
    QTest::newRow("a repeat doubled") << "aa"
                                      << "aaa" << 2 << 0 << "a";
    QTest::newRow("from nothing") << ""
                                  << "xy" << 0 << 0 << "xy";
    QTest::newRow("to nothing") << "xy"
                                << "" << 0 << 2 << "";
  }
  void changeBetween() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, start);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QCOMPARE(richtext::changeBetween(before, after), (TextChange{start, removed, inserted}));
  }

  // Rank 3 is a query that begins the identifier or the label, 2 one whose words all begin words
  // of the label, 1 one that needs the sub text, and 0 one with a word found nowhere. An empty
  // query matches everything at rank 1.
  void rank_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("rank");
    QTest::newRow("ident prefix") << "abc" << 3;
    QTest::newRow("label prefix with blanks") << "fix the" << 3;
    QTest::newRow("label word") << "fix log" << 2;
    QTest::newRow("later label word") << "log" << 2;
    QTest::newRow("sub only") << "web" << 1;
    // "fix" alone would rank 3, but the weakest match decides: "web" is found in the sub text
    // alone, so the whole query falls to 1.
    QTest::newRow("sub and label") << "web fix" << 1;
    QTest::newRow("missing word") << "xyz" << 0;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("upper case") << "FIX" << 3;
    QTest::newRow("prefix of a later word") << "logi" << 2;
  }
  void rank() {
    QFETCH(QString, query);
    QFETCH(int, rank);
    QCOMPARE(ChipEditor::rank(fixLogin, query), rank);
  }

  void rankMatchesWholeCharacters() {
    // The accent is written as a mark of its own, so the label has a bare "e" in its units though
    // not in its characters. Comparing units would let "cafe" match.
    const RefItem accented = item(RefKind::page, U, "Cafe\u0301 notes");
    QCOMPARE(ChipEditor::rank(accented, "cafe"), 0);  // "e" is only part of "é"
    QCOMPARE(ChipEditor::rank(accented, "CAFE\u0301"), 3);
    QCOMPARE(ChipEditor::rank(item(RefKind::page, U, "ÉCOLE"), "école"), 3);
  }

  // Six entries of each kind are more than any kind's share, so every limit is reached: 4 people,
  // 4 pages, 5 tasks, 3 projects and 3 channels make 19.
  void emptyQueryOffersEachKindsShareInCatalogueOrder() {
    ChipEditor e;
    std::vector<RefItem> catalog;
    // This entry stands first in the catalogue, yet the expected people begin with person0, so it
    // must neither show up nor use one of their four places.
    catalog.push_back(item(RefKind::person, "me", "Me", "You"));
    for (auto kind : refs::kRefKinds)
      for (auto& i : numbered(kind, 6, QString::fromStdString(refs::utf8(refs::raw(kind)))))
        catalog.push_back(i);
    e.setCatalog(catalog);
    e.setDisplay("@");
    const auto results = e.results();
    QCOMPARE(results.size(), std::size_t(19));
    QStringList ids;
    for (const RefItem& r : results) ids << r.id;
    QCOMPARE(ids,
             QStringList({"person0", "person1", "person2", "person3", "page0", "page1", "page2",
                          "page3", "task0", "task1", "task2", "task3", "task4", "project0",
                          "project1", "project2", "channel0", "channel1", "channel2"}));
  }

  void higherRanksComeFirstWithinAKind() {
    ChipEditor e;
    e.setCatalog({item(RefKind::page, "1", "Web notes"), item(RefKind::page, "2", "Notes"),
                  item(RefKind::page, "3", "Old notes", "Archive"),
                  item(RefKind::page, "4", "Notes two")});
    e.setDisplay("@notes");
    QStringList ids;
    for (const RefItem& r : e.results()) ids << r.id;
    // "Notes" and "Notes two" begin with the query and rank 3, the other two hold it in a later
    // word and rank 2. Within a rank the catalogue's order stays, so 2 comes before 4 and 1 before
    // 3.
    QCOMPARE(ids, QStringList({"2", "4", "1", "3"}));
  }

  void pickingATaskInsertsItsIdentifier() {
    ChipEditor e;
    e.setDisplay("See @ab");
    // The spy starts after the text is set, so the count below covers the pick alone.
    QSignalSpy rewrites(&e, &ChipEditor::rewrite);
    e.pick(fixLogin);
    QCOMPARE(e.display(), QString("See ABC-12 "));
    QCOMPARE(e.refs().size(), std::size_t(1));
    // The field shows the short identifier while the markup carries identifier and title as the
    // label. The blank added by the pick stays outside the link.
    QCOMPARE(e.markup(), "See " + link("ABC-12 Fix the login", "task", U) + " ");
    QCOMPARE(rewrites.count(), 1);
    // The fragment "@ab" starts at 4 and is 3 units long. The field's own document has to make
    // this same replacement, so the positions refer to the text before the pick.
    QCOMPARE(rewrites[0], (QVariantList{4, 3, QString("ABC-12 "), true}));
  }

  // A picked person is written as plain text and not kept as a reference. The text "@Ann " would
  // still match "Ann Lee" as a query, so the editor has to remember that this mention is finished.
  void pickedPeopleOpenNoNewMention() {
    ChipEditor e;
    e.setFocused(true);
    e.setCatalog({item(RefKind::person, "a", "Ann"), item(RefKind::person, "b", "Ann Lee")});
    e.setDisplay("Hi @an");
    QVERIFY(e.pickerOpen());
    e.pick(e.results()[0]);
    QCOMPARE(e.display(), QString("Hi @Ann "));
    QVERIFY(e.refs().empty());
    QCOMPARE(e.markup(), QString("Hi @Ann "));
    // The picker closed: Return sends instead of writing "@Ann Lee".
    QVERIFY(!e.query());
    QVERIFY(!e.pickerOpen());
    QCOMPARE(e.press(Qt::Key_Return, Qt::NoModifier, false, true), Outcome::Submit);
    QCOMPARE(e.display(), QString("Hi @Ann "));
    // Editing the name makes it a mention being typed again.
    e.setDisplay("Hi @Anx ");
    // The new name no longer equals the one picked, so its at sign counts again. The trailing
    // blank is part of the query.
    QCOMPARE(e.qmlQuery(), QVariant("Anx "));
  }

  void aPickNeedsTheCaretAtTheEnd() {
    ChipEditor e;
    e.setFocused(true);
    e.setCatalog({fixLogin});
    e.setDisplay("Hi @ann lee, see you");
    // The query is now "fix, see you", and no text of the task has a word beginning with "see", so
    // nothing is offered although "fix" alone would match.
    e.setDisplay("Hi @fix, see you");
    QCOMPARE(e.results().size(), std::size_t(0));
    e.setDisplay("Hi @fix");
    QVERIFY(e.pickerOpen());
    // Offset 5 lies inside "@fix", between f and i. The query needs the caret at the end, at 7, so
    // the picker closes and even a direct pick is ignored.
    e.setCaret(5);
    QVERIFY(!e.pickerOpen());
    e.pick(fixLogin);
    QCOMPARE(e.display(), QString("Hi @fix"));
    QCOMPARE(e.press(Qt::Key_Return, Qt::NoModifier, false, true), Outcome::Submit);
    e.setCaret(7);
    QVERIFY(e.pickerOpen());
    // Shift-Return usually makes a line break, but an open picker comes first and takes it as a
    // pick.
    QCOMPARE(e.press(Qt::Key_Return, Qt::ShiftModifier, false, true), Outcome::Handled);
    QCOMPARE(e.display(), QString("Hi ABC-12 "));
  }

  void pickWithoutAnAtSignChangesNothing() {
    ChipEditor e;
    e.setDisplay("plain");
    e.pick(fixLogin);
    QCOMPARE(e.display(), QString("plain"));
    QVERIFY(e.refs().empty());
  }

  void markupWritesRangedTokensWhereTheyStand() {
    const RefItem a = item(RefKind::page, U, "a");
    // Picked: the token's own place, not the "a" inside "Read".
    ChipEditor picked;
    // The pick turns this into "Read a " with a token tracked at 5, so writing the markup needs no
    // search and passes over the "a" in "Read".
    picked.setDisplay("Read @a");
    picked.pick(a);
    QCOMPARE(picked.markup(), "Read " + link("a", "page", U) + " ");
    // Loaded and saved unchanged: the same text back.
    ChipEditor loaded;
    const QString stored = "Read " + link("a", "page", U);
    loaded.load(stored);
    QCOMPARE(loaded.display(), QString("Read a"));
    QCOMPARE(loaded.markup(), stored);
    // Without a range the first free occurrence is taken, as before.
    ChipEditor listed;
    listed.setDisplay("Read a");
    // setRefs hands over references without any place in the text. Writing then searches from the
    // start and finds the "a" at index 2, inside the word.
    listed.setRefs({a.ref()});
    QCOMPARE(listed.markup(), "Re" + link("a", "page", U) + "d a");
  }

  // Both references have the same label, so their order alone decides which occurrence gets which
  // id. An occurrence once claimed is not free for the next reference, and a reference that finds
  // none is left out of the markup.
  void unrangedReferencesClaimOccurrencesInOrder() {
    const refs::Ref first = item(RefKind::page, "1", "Notes").ref();
    const refs::Ref second = item(RefKind::page, "2", "Notes").ref();
    ChipEditor e;
    e.setDisplay("Notes and Notes");
    e.setRefs({first, second});
    QCOMPARE(e.markup(), link("Notes", "page", "1") + " and " + link("Notes", "page", "2"));
    e.setDisplay("Notes and");
    QCOMPARE(e.markup(), link("Notes", "page", "1") + " and");
    e.setDisplay("and");
    QCOMPARE(e.markup(), QString("and"));
  }

  void editsMoveTokensAndDropThoseTheyTouch() {
    ChipEditor e;
    e.load("x " + link("Roadmap", "page", U) + " y");
    // Spans are half open: "Roadmap" takes 7 units from 2, so its end is 9. Three units typed in
    // front move both ends to 5 and 12.
    QCOMPARE(e.tokens(), (std::vector<ChipEditor::Span>{{2, 9}}));
    e.setDisplay("ab x Roadmap y");  // typed before it
    QCOMPARE(e.tokens(), (std::vector<ChipEditor::Span>{{5, 12}}));
    QCOMPARE(e.markup(), "ab x " + link("Roadmap", "page", U) + " y");
    e.setDisplay("ab x Roadmap yz");  // typed after it
    QCOMPARE(e.tokens(), (std::vector<ChipEditor::Span>{{5, 12}}));
    e.setDisplay("ab x Roadxmap yz");  // typed inside it: the range goes, the reference stays
    QVERIFY(e.tokens().empty());
    QCOMPARE(e.refs().size(), std::size_t(1));
    QCOMPARE(e.markup(), QString("ab x Roadxmap yz"));
    // The reference kept its label after its range was lost, so once the full word stands in the
    // text again it is claimed by search, here at the front.
    e.setDisplay("Roadmap ab x Roadxmap yz");
    QCOMPARE(e.markup(), link("Roadmap", "page", U) + " ab x Roadxmap yz");
  }

  void loadKeepsPeopleAsMentionsAndBadLinksAsText() {
    ChipEditor e;
    e.load(link("Ann", "person", U) + " hi");
    QCOMPARE(e.display(), QString("@Ann hi"));
    // A person read from stored markup is tracked as a reference, unlike one picked from the list,
    // but is still written back as plain "@Ann".
    QCOMPARE(e.refs().size(), std::size_t(1));
    QCOMPARE(e.refs()[0].kind, RefKind::person);
    QCOMPARE(e.markup(), QString("@Ann hi"));
    QVERIFY(!e.query());  // the loaded person's "@" is a tracked token's
    // Neither part is a valid link: the first spells the kind with a capital, the second has a
    // line break in its label. Both stay as typed, and loading them also clears the person loaded
    // before.
    const QString bad = "[x](vusk://Page/" + U + ") and [y\n](vusk://page/" + U + ")";
    e.load(bad);
    QCOMPARE(e.display(), bad);
    QVERIFY(e.refs().empty());
  }

  void labelsThatSpellAJointCannotRetargetTheirLink() {
    // The label contains "](", the very pair that separates label and target in a link. Written
    // unchanged, the markup would read back as a link to the task V instead of the page U.
    const RefItem hostile = item(RefKind::page, U, "x](vusk://task/" + V + ") y");
    ChipEditor e;
    e.setDisplay("@x");
    e.pick(hostile);
    // The check reads the written markup back. It expects two pieces, the link and the blank the
    // pick adds, and the label comes back with a blank between "]" and "(" that breaks up the
    // pair.
    const auto pieces = refs::pieces(u16(e.markup()), std::vector<std::u16string>{});
    QCOMPARE(pieces.size(), std::size_t(2));
    QCOMPARE(pieces[0].ref.kind, RefKind::page);
    QCOMPARE(qs16(pieces[0].ref.id), U);
    QCOMPARE(qs16(pieces[0].ref.label), "x] (vusk://task/" + V + ") y");
  }

  void pastedLinksBecomeTokens() {
    RefLookup lookup;
    lookup.insert(fixLogin.key(), fixLogin);
    // Five characters short of a full id, so the text after the kind is not taken as a target and
    // the link stays text.
    const QString id31 = U.left(31);
    struct Case {
      QString display;
      QString after;
      std::size_t refs;
    };
    // The row with a comment shows that the link's tail goes too and leaves the word "comment"
    // behind the chip. No boundary is needed in front of a link, and a target missing from the
    // lookup leaves the text alone.
    const Case cases[] = {
        {"see vusk://task/" + U + ".", "see ABC-12.", 1},
        {"see vusk://task/" + U + "?comment=" + V, "see ABC-12 comment", 1},
        {"inxvusk://task/" + U, "inxABC-12", 1},
        {"see vusk://task/" + V, "see vusk://task/" + V, 0},
        {"see vusk://task/" + id31, "see vusk://task/" + id31, 0},
        {"[x](vusk://task/" + U + ")", "[x](ABC-12)", 1},
    };
    for (const Case& c : cases) {
      ChipEditor e;
      e.setDisplay(c.display);
      e.chipLinks(lookup);
      QCOMPARE(e.display(), c.after);
      QCOMPARE(e.refs().size(), c.refs);
    }
  }

  void linksInsideTrackedTokensStay() {
    RefLookup lookup;
    lookup.insert(fixLogin.key(), fixLogin);
    // The page's own label spells a link to the task. Replacing it would change the text under a
    // tracked token, and the page's reference would lose its place.
    const RefItem page = item(RefKind::page, V, "see vusk://task/" + U);
    ChipEditor e;
    e.setDisplay("@see");
    e.pick(page);
    // The pick has left a blank at the end, so the new text follows it directly. Typing behind the
    // token keeps its range, and the second link lies outside it and is replaced.
    e.setDisplay(e.display() + "and vusk://task/" + U);
    e.chipLinks(lookup);
    QCOMPARE(e.display(), "see vusk://task/" + U + " and ABC-12");
    QCOMPARE(e.markup(),
             link(page.label, "page", V) + " and " + link("ABC-12 Fix the login", "task", U));
  }

  // A pick already adds a blank, and many people type one from habit. The first space after it is
  // therefore swallowed, so that the text does not end in two blanks.
  void aBlankTypedRightAfterAPickIsThePicksOwn() {
    const auto space = [](ChipEditor& e, int modifiers = Qt::NoModifier) {
      return e.press(Qt::Key_Space, modifiers, false, true);
    };
    // Each case needs an editor fresh from a pick, because the first space uses up the state. It
    // is held by pointer since a QObject cannot be copied or moved.
    const auto picked = [] {
      auto e = std::make_unique<ChipEditor>();
      e->setDisplay("See @ab");
      e->pick(fixLogin);
      return e;
    };
    auto e = picked();
    QCOMPARE(e->display(), QString("See ABC-12 "));
    QCOMPARE(space(*e), Outcome::Handled);
    QCOMPARE(e->display(), QString("See ABC-12 "));
    QCOMPARE(space(*e), Outcome::Ignored);  // a second one is meant
    // Once something was typed, or the caret left the end, a blank is typed as ever.
    e = picked();
    e->setDisplay(e->display() + "x");
    QCOMPARE(space(*e), Outcome::Ignored);
    e = picked();
    // Leaving the end is enough to drop the state; coming back to it does not restore it, so the
    // space is left to the field.
    e->setCaret(3);
    e->setCaret(static_cast<int>(e->display().size()));
    QCOMPARE(space(*e), Outcome::Ignored);
    e = picked();
    QCOMPARE(space(*e, Qt::ControlModifier), Outcome::Ignored);
    QCOMPARE(space(*e, Qt::ShiftModifier), Outcome::Handled);
  }

  // The first five columns are the input and the last three the expected outcome, text and
  // highlight. An open picker starts with entry 1 highlighted, so a pick writes "Notes 2 " and the
  // highlight falls back to 0.
  void keys_data() {
    QTest::addColumn<bool>("picker");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("returnSends");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("picked");
    const int none = Qt::NoModifier;
    const auto handled = int(Outcome::Handled);
    QTest::newRow("return picks") << true << int(Qt::Key_Return) << none << false << true << handled
                                  << "hi Notes 2 " << 0;
    QTest::newRow("shift-return picks too") << true << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                                            << false << false << handled << "hi Notes 2 " << 0;
    QTest::newRow("tab picks") << true << int(Qt::Key_Tab) << none << false << true << handled
                               << "hi Notes 2 " << 0;
    // A repeated Return is handled without picking: text and highlight stay as they were.
    // Otherwise holding the key would go on from the pick to sending.
    QTest::newRow("held return is eaten")
        << true << int(Qt::Key_Return) << none << true << true << handled << "hi @not" << 1;
    QTest::newRow("down") << true << int(Qt::Key_Down) << none << false << true << handled
                          << "hi @not" << 2;
    // Arrows do act on repeats, unlike Return, so holding one walks through the list.
    QTest::newRow("up") << true << int(Qt::Key_Up) << none << true << true << handled << "hi @not"
                        << 0;
    // The editor only reports that the text should be sent and leaves it in place; clearing it is
    // up to the caller, who can keep it when sending fails.
    QTest::newRow("return sends") << false << int(Qt::Key_Return) << none << false << true
                                  << int(Outcome::Submit) << "hi" << 0;
    QTest::newRow("return without sending")
        << false << int(Qt::Key_Return) << none << false << false << handled << "hi\n"
        << 0;
    QTest::newRow("alt-return") << false << int(Qt::Key_Return) << int(Qt::AltModifier) << false
                                << true << handled << "hi\n"
                                << 0;
    QTest::newRow("tab moves on") << false << int(Qt::Key_Tab) << none << false << true
                                  << int(Outcome::FocusNext) << "hi" << 0;
    QTest::newRow("arrows left to the caret") << false << int(Qt::Key_Down) << none << false << true
                                              << int(Outcome::Ignored) << "hi" << 0;
    QTest::newRow("escape") << true << int(Qt::Key_Escape) << none << false << true
                            << int(Outcome::Cancel) << "hi @not" << 1;
  }
  void keys() {
    QFETCH(bool, picker);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, repeat);
    QFETCH(bool, returnSends);
    QFETCH(int, outcome);
    QFETCH(QString, display);
    QFETCH(int, picked);
    ChipEditor e;
    e.setFocused(true);
    e.setCatalog({item(RefKind::page, "1", "Notes 1"), item(RefKind::page, "2", "Notes 2"),
                  item(RefKind::page, "3", "Notes 3")});
    e.setDisplay(picker ? "hi @not" : "hi");
    // The highlight has to be set after the text, because a changed query puts it back to 0.
    if (picker) e.setPicked(1);
    QCOMPARE(e.pickerOpen(), picker);
    QCOMPARE(int(e.press(key, modifiers, repeat, returnSends)), outcome);
    QCOMPARE(e.display(), display);
    QCOMPARE(e.picked(), picked);
  }

  void arrowsStopAtTheEndsAndAShrunkListTakesItsLast() {
    ChipEditor e;
    e.setFocused(true);
    e.setCatalog({item(RefKind::page, "1", "Notes 1"), item(RefKind::page, "2", "Notes 2")});
    e.setDisplay("@not");
    e.press(Qt::Key_Up, Qt::NoModifier, false, true);
    QCOMPARE(e.picked(), 0);
    e.press(Qt::Key_Down, Qt::NoModifier, true, true);
    // The second press finds the highlight on the last of two entries, where it stays instead of
    // wrapping round to the first.
    e.press(Qt::Key_Down, Qt::NoModifier, true, true);
    QCOMPARE(e.picked(), 1);
    // The highlight may point past the results, as it does when the list gets shorter under it. A
    // pick then takes the last entry, here index 1.
    e.setPicked(7);
    e.press(Qt::Key_Tab, Qt::NoModifier, false, true);
    QCOMPARE(e.display(), QString("Notes 2 "));
  }

  void aChangedQueryResetsTheHighlight() {
    ChipEditor e;
    QSignalSpy query(&e, &ChipEditor::queryChanged);
    e.setDisplay("@no");
    e.setPicked(2);
    e.setDisplay("@not");
    QCOMPARE(e.picked(), 0);
    QCOMPARE(query.count(), 2);
    // The signal follows the query's text and not its place, so the mention moving by two units
    // announces nothing.
    e.setDisplay("x @not");  // typed before the mention: the same query
    QCOMPARE(query.count(), 2);
  }

  void notificationsOnlyOnChange() {
    ChipEditor e;
    QSignalSpy display(&e, &ChipEditor::displayChanged);
    QSignalSpy picked(&e, &ChipEditor::pickedChanged);
    QSignalSpy catalog(&e, &ChipEditor::catalogChanged);
    // Text and highlight are set to the values a new editor already has, so neither may signal.
    e.setDisplay("");
    e.setPicked(0);
    e.setCatalog({});
    QCOMPARE(display.count(), 0);
    QCOMPARE(picked.count(), 0);
    QCOMPARE(catalog.count(), 1);  // a catalogue is announced on every assignment
  }
};

VUSK_QT_TEST(ChipEditorTest)
#include "editor_test.moc"
