// The chips' faces, hover help and clicks, the picker's rows and the perceptual mix, without a
// window; and a click through the rich-text state into the session core.

#include <QtTest>

#include "app/kit/Theme.h"
#include "app/plugins.h"
#include "app/richtext/RefChips.h"
#include "app/richtext/RichTextState.h"
#include "app/richtext/Text16.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::richtext;
using refs::RefKind;

namespace {

// Checks how a reference becomes a chip, without drawing anything. Most tests pair a stored
// reference, which carries the label it was written with, with an optional catalogue entry, which
// carries the present title, state and colour; chipLook combines the two with a theme, and the
// entry's values win where there is one. The remaining tests cover the colour mix behind the text
// colours, what a click opens, both as a value and through the session core, and the rows of the
// picker.
const QString U = QStringLiteral("0190b8a4-7c2e-7d3a-9f41-2b6c8e5d1a07");
// A second id, distinct from U, for comments and for tests that must tell two items apart.
const QString V = QStringLiteral("0190b8a5-0000-7000-8000-00000000000b");

refs::Ref ref(RefKind kind, const QString& id, const QString& label,
              std::optional<QString> comment = std::nullopt) {
  refs::Ref r;
  r.kind = kind;
  r.id = std::u16string(u16(id));
  r.label = std::u16string(u16(label));
  if (comment) r.comment = std::u16string(u16(*comment));
  return r;
}

// Every entry gets the id U, so a test that needs two different ones has to change an id itself.
RefItem item(RefKind kind, const QString& label, const QString& ident = {}) {
  RefItem i;
  i.kind = kind;
  i.id = U;
  i.label = label;
  i.ident = ident;
  return i;
}

WorkflowStateRecord started() {
  WorkflowStateRecord s;
  s.name = "In Progress";
  s.kind = StateKindRecord::started;
  s.color = "#F2C94C";
  s.progress = 0.5;
  return s;
}

kit::Theme lightTheme() { return kit::Theme::standard(); }
// Takes the first dark preset, or the default record in dark appearance if there is none. The
// faces test checks that the result really is dark.
kit::Theme darkTheme() {
  for (const kit::Theme& t : kit::Theme::presets())
    if (t.isDark()) return t;
  return kit::Theme::inAppearance(ThemeRecord{}, true);
}

// Takes the colour by value, so the theme's own colour keeps its alpha.
QColor at(QColor c, double alpha) {
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// Allows one step of 255 in each channel, since converting to another colour space and back
// rounds.
bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
         std::abs(a.blue() - b.blue()) <= 1 && std::abs(a.alpha() - b.alpha()) <= 1;
}

}  // namespace

class FacesTest : public QObject {
  Q_OBJECT

 private slots:
  void help_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("comment");
    QTest::addColumn<int>("entry");  // 0 none, 1 plain, 2 with a status
    QTest::addColumn<QString>("help");
    const int task = int(RefKind::task);
    const int page = int(RefKind::page);
    const int person = int(RefKind::person);
    // The entry has a status, yet the comment decides the help text.
    QTest::newRow("a comment link") << task << "ABC-12 Fix" << true << 2 << "Open the comment";
    QTest::newRow("a task without entry") << task << "ABC-12 Fix" << false << 0 << "ABC-12 Fix";
    // The stored label "old" does not appear: identifier, title and state name all come from the
    // entry.
    QTest::newRow("a task with a status")
        << task << "old" << false << 2 << "ABC-12 Fix the login \u00B7 In Progress";
    QTest::newRow("a task without status ends in the dot")
        << task << "old" << false << 1 << "ABC-12 Fix the login \u00B7 ";
    // The entry built by the test has an identifier here too, but only tasks show it.
    QTest::newRow("a page with entry") << page << "old" << false << 1 << "Fix the login";
    QTest::newRow("a mention") << person << "Ann Lee" << false << 0 << "Ann Lee";
  }
  void help() {
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(bool, comment);
    QFETCH(int, entry);
    QFETCH(QString, help);
    // Always built, but passed on only when the row asks for an entry; otherwise the functions get
    // a null pointer.
    RefItem i = item(RefKind(kind), "Fix the login", "ABC-12");
    if (entry == 2) i.state = started();
    const refs::Ref r = ref(RefKind(kind), U, label, comment ? std::optional(V) : std::nullopt);
    QCOMPARE(chipHelp(r, entry ? &i : nullptr), help);
    QCOMPARE(chipLook(r, entry ? &i : nullptr, false, 13, lightTheme()).help, help);
    // Being gone overrides the rest: whatever the row's kind, entry or comment, the help is the
    // same.
    const ChipLook gone = chipLook(r, entry ? &i : nullptr, true, 13, lightTheme());
    QCOMPARE(gone.help, QString("No longer available"));
    QCOMPARE(gone.opacity, 0.55);
    QVERIFY(gone.struck);
  }

  void anEmptyPageTitleShowsUntitledAndHelpsWithNothing() {
    const RefItem page = item(RefKind::page, "");
    const ChipLook look = chipLook(ref(RefKind::page, U, "Old"), &page, false, 13, lightTheme());
    QCOMPARE(look.text, QString("Untitled"));
    QCOMPARE(look.help, QString());
    QCOMPARE(look.symbol, QString("doc"));
    QCOMPARE(look.symbolSize, 11.0);
  }

  // Each face's parts, padding, frame and fill in a light and a dark theme.
  void faces_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void faces() {
    QFETCH(bool, dark);
    const kit::Theme t = dark ? darkTheme() : lightTheme();
    QCOMPARE(t.isDark(), dark);
    // The number is the share of the second colour, so this is four parts accent to one part text.
    // Mentions and open channels both use it.
    const QColor ink = mixPerceptual(t.accent(), 0.2, t.text());

    const ChipLook person = chipLook(ref(RefKind::person, "", "Ann Lee"), nullptr, false, 15, t);
    QCOMPARE(person.face, ChipKind::person);
    QCOMPARE(person.text, QString("@Ann Lee"));
    QCOMPARE(person.textColor, ink);
    QCOMPARE(person.fill, at(t.accent(), dark ? 0.22 : 0.1));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((std::array{person.padX, person.padY, person.radius}), (std::array{5.0, 1.0, 5.0}));
    QCOMPARE(person.border.alpha(), 0);
    QCOMPARE(person.fontSize, 0.0);  // the surrounding text's

    // Without an entry only the stored label is known. It is shown whole and muted, since
    // identifier and title cannot be told apart, on a fainter fill than a mention has.
    const ChipLook bare = chipLook(ref(RefKind::task, U, "ABC-12 Fix"), nullptr, false, 15, t);
    QCOMPARE(bare.text, QString("ABC-12 Fix"));
    QCOMPARE(bare.textColor, t.muted());
    QVERIFY(bare.lead.isEmpty() && bare.tail.isEmpty() && !bare.status.isValid());
    QCOMPARE(bare.fill, at(t.accent(), dark ? 0.1 : 0.04));
    QCOMPARE(bare.border, at(t.accent(), 0.22));
    // The surrounding text is 15 here, but the chip sets its own size of 13, unlike the mention
    // above.
    QCOMPARE((std::array{bare.fontSize, bare.height, bare.padX, bare.padY, bare.spacing}),
             (std::array{13.0, 24.0, 8.0, 0.0, 6.0}));

    // With an entry the label splits into parts: the identifier leads, the title is the text and
    // the state name trails after a dot.
    RefItem task = item(RefKind::task, "Fix the login", "ABC-12");
    task.state = started();
    const ChipLook live = chipLook(ref(RefKind::task, U, "old"), &task, false, 15, t);
    QCOMPARE(live.lead, QString("ABC-12"));
    QCOMPARE(live.leadColor, t.muted());
    QCOMPARE(live.text, QString("Fix the login"));
    QCOMPARE(live.textColor, t.text());
    QCOMPARE(live.tail, QString("\u00B7 In Progress"));
    QVERIFY(live.status.isValid());
    // Only the state is removed, so the status mark and the tail must go while the entry stays in
    // use.
    task.state.reset();
    const ChipLook stateless = chipLook(ref(RefKind::task, U, "old"), &task, false, 15, t);
    QVERIFY(!stateless.status.isValid());
    QCOMPARE(stateless.tail, QString());

    // The colour is known only from an entry, so a bare project gets a grey square. Its border
    // comes from the text colour, not from the accent as a task's does.
    const ChipLook grey = chipLook(ref(RefKind::project, U, "Web"), nullptr, false, 15, t);
    QCOMPARE(grey.squareColor, QColor("#8A8F98"));
    QVERIFY(grey.square);
    QCOMPARE(grey.fill.alpha(), 0);
    QCOMPARE(grey.border, at(t.text(), dark ? 0.16 : 0.1));
    QCOMPARE((std::array{grey.fontSize, grey.height, grey.padX}), (std::array{13.0, 22.0, 8.0}));
    RefItem web = item(RefKind::project, "Web site");
    web.color = QStringLiteral("#EB5757");
    const ChipLook red = chipLook(ref(RefKind::project, U, "Web"), &web, false, 15, t);
    QCOMPARE(red.squareColor, QColor("#EB5757"));
    QCOMPARE(red.text, QString("Web site"));

    RefItem design = item(RefKind::channel, "design");
    const ChipLook open = chipLook(ref(RefKind::channel, U, "x"), &design, false, 15, t);
    QCOMPARE(open.lead, QString("#"));
    QCOMPARE(open.symbol, QString());
    QCOMPARE(open.textColor, ink);
    QCOMPARE(open.spacing, 1.0);
    // A private channel swaps the "#" for a lock symbol; the two are not shown together.
    design.isPrivate = true;
    const ChipLook locked = chipLook(ref(RefKind::channel, U, "x"), &design, false, 15, t);
    QCOMPARE(locked.lead, QString());
    QCOMPARE(locked.symbol, QString("lock"));
    QCOMPARE(locked.symbolSize, 12.0);
    // Without an entry a channel cannot be known to be private.
    QCOMPARE(chipLook(ref(RefKind::channel, U, "x"), nullptr, false, 15, t).lead, QString("#"));

    const ChipLook comment =
        chipLook(ref(RefKind::task, U, "ABC-12 Fix", V), nullptr, false, 15, t);
    // The comment id, not the kind of item, decides this face; a page with a comment gets the same
    // treatment below.
    QCOMPARE(comment.face, ChipKind::comment);
    QCOMPARE(comment.text, QString("Comment ABC-12 Fix"));
    QCOMPARE(comment.symbol, QString("bubble.left"));
    QCOMPARE(comment.symbolColor, t.muted());
    QCOMPARE(comment.fill, at(t.text(), dark ? 0.1 : 0.06));
    QCOMPARE(chipLook(ref(RefKind::task, U, "", V), nullptr, false, 15, t).text,
             QString("Comment"));
    task.label = "Fix the login";
    // The entry's identifier and title replace "old" after the word "Comment".
    QCOMPARE(chipLook(ref(RefKind::task, U, "old", V), &task, false, 15, t).text,
             QString("Comment ABC-12 Fix the login"));
    QCOMPARE(chipLook(ref(RefKind::page, U, "Notes", V), nullptr, false, 15, t).text,
             QString("Comment Notes"));
  }

  // Black and white have OKLab lightness 0 and 1, so half way is 0.5. Cubed, that is a linear
  // light of 0.125, which the sRGB curve turns into about 0.389, and 0.389 * 255 is about 99.
  void theMixIsPerceptual() {
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // Half way in OKLab is a darker grey than half way in sRGB (128).
    QVERIFY(near(mixPerceptual(black, 0.5, white), QColor(99, 99, 99)));
    const QColor accent("#5E6AD2");
    // A share of 0 gives back the first colour and a share of 1 the last, apart from rounding on
    // the way through.
    QVERIFY(near(mixPerceptual(accent, 0, white), accent));
    QVERIFY(near(mixPerceptual(accent, 1, black), black));
    // Alpha is mixed on its plain scale: half way from 0 to 255 is 127.5, within one step of 128.
    QVERIFY(near(mixPerceptual(QColor(255, 0, 0, 0), 0.5, QColor(255, 0, 0, 255)),
                 QColor(255, 0, 0, 128)));
  }

  void clicks() {
    const ChipClick plain = chipClick(ref(RefKind::page, U, "Roadmap"));
    // Without a comment there is no link, only the kind and id of the item to open.
    QCOMPARE(plain, (ChipClick{std::nullopt, "page", U}));
    const ChipClick comment = chipClick(ref(RefKind::task, U, "x", V));
    // With a comment the click carries a full link, as the kind and id alone could not say which
    // comment to show.
    QCOMPARE(comment.link, std::optional<QString>("vusk://task/" + U + "?comment=" + V));
    // Full-width digits are id characters but no address: the item itself opens.
    const QString wide = QStringLiteral("\uFF10\uFF11\uFF12");
    QCOMPARE(chipClick(ref(RefKind::task, U, "x", wide)), (ChipClick{std::nullopt, "task", U}));
    // A mention without an id still gives a click, with nothing to identify the person.
    QCOMPARE(chipClick(ref(RefKind::person, "", "Nobody")),
             (ChipClick{std::nullopt, "person", ""}));
    // One link has a space in its id, the other lacks the scheme.
    QVERIFY(!isValidLink("vusk://task/a b"));
    QVERIFY(!isValidLink("task/abc"));
  }

  void aClickGoesThroughTheModel() {
    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    RichTextState state(model);
    state.openChip(refMap(ref(RefKind::page, U, "Roadmap")));
    QCOMPARE(model.selection(), std::optional(app::Destination::page(U.toStdString())));
    // The ids are swapped here: V is the project and U the comment. The selection must hold V, so
    // a mix-up of the two would show.
    state.openChip(refMap(ref(RefKind::project, V, "Web", U)));
    QCOMPARE(model.selection(), std::optional(app::Destination::project(V.toStdString())));
    state.openChip(refMap(ref(RefKind::channel, U, "general")));
    QCOMPARE(model.selection(), std::optional(app::Destination::channel(U.toStdString())));
  }

  void pickerRowsGroupUnderHeadings() {
    RefItem ann = item(RefKind::person, "Ann");
    RefItem bob = item(RefKind::person, "Bob");
    // Needed so that the key checked at the end is Bob's and not Ann's.
    bob.id = V;
    RefItem page = item(RefKind::page, "");
    RefItem task = item(RefKind::task, "Fix", "ABC-12");
    // The same task with a state added, so the two rows differ only in their mark, "empty" against
    // "status".
    RefItem doing = task;
    doing.state = started();
    RefItem project = item(RefKind::project, "Web");
    RefItem channel = item(RefKind::channel, "design");
    channel.isPrivate = true;
    const auto rows = pickerRows({ann, bob, page, task, doing, project, channel});
    QStringList headings;
    QStringList marks;
    for (const PickerRow& r : rows) {
      headings << r.heading;
      marks << r.mark;
    }
    // A heading stands only on the first row of its kind: Bob and the second task follow a row of
    // the same kind and get none. This relies on the items arriving grouped by kind, as the
    // catalogue gives them.
    QCOMPARE(headings, (QStringList{"People", "", "Pages", "Tasks", "", "Projects", "Channels"}));
    QCOMPARE(marks, (QStringList{"avatar", "avatar", "doc", "empty", "status", "square", "lock"}));
    QCOMPARE(rows[2].label, QString("Untitled"));
    QCOMPARE(rows[3].ident, QString("ABC-12"));
    QCOMPARE(rows[3].label, QString("Fix"));
    // The same grey as a project chip without a known colour.
    QCOMPARE(rows[5].squareColor, QColor("#8A8F98"));
    QCOMPARE(rows[6].index, 6);
    QCOMPARE(rows[1].key, "person:" + V);
  }
};

VUSK_QT_TEST(FacesTest)
#include "chips_test.moc"
