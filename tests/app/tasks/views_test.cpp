// The task list's and board's rules without a server: the row model and its diff, the columns,
// the one drop rule with its marks, the spoken texts, the menu and the measures.

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "app/kit/Days.h"
#include "app/kit/TaskMarks.h"
#include "app/model/SessionCore.h"
#include "app/model/TaskGadgets.h"
#include "app/tasks/IssueListModel.h"
#include "app/tasks/IssueRowItem.h"
#include "app/tasks/IssueTexts.h"
#include "app/tasks/TasksState.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"
#include "tests/qml/offline_model.h"

using namespace vusk;
using namespace vusk::tasks;

namespace {

// Id and name differ here, so a test shows whether a text uses the name ("Planned") and a key the
// id ("sp").
WorkflowStateRecord status(const char* id, const char* name,
                           StateKindRecord kind = StateKindRecord::unstarted) {
  return {id, name, kind, "#888888", 0};
}

// Identifier and title are built from the id: "7" gives "ENG-7" and "Task 7".
IssueRecord task(const char* id, const WorkflowStateRecord& s) {
  IssueRecord i;
  i.id = id;
  i.identifier = std::string("ENG-") + id;
  i.title = std::string("Task ") + id;
  i.state = s;
  return i;
}

const auto backlog = status("sb", "Backlog", StateKindRecord::backlog);
const auto planned = status("sp", "Planned");
const auto doing = status("sd", "In Progress", StateKindRecord::started);
const auto done = status("sx", "Done", StateKindRecord::completed);

// A task with every part a row can show, and more labels than it shows.
IssueRecord fullTask() {
  IssueRecord t = task("1", planned);
  t.title = "Cast the mill's gears and fit them to the engine's frame before the spring review";
  t.priority = PriorityRecord::high;
  t.subIssueCount = 5;
  t.subIssuesClosed = 2;
  for (const char* name : {"Brass", "Gears", "Drawings", "Funding"})
    t.labels.push_back({name, name, "#0F766E"});
  t.size = SizeRecord::m;
  // A fixed date makes the drawn text depend on today and the locale, so tests get the expected
  // wording from kit::dueShort instead of writing it out.
  t.dueDate = "2026-04-03";
  t.assigneeName = "Grace Hopper";
  return t;
}

// The order is that of the layout, so comparing with a list also checks the reading order.
QStringList drawnTexts(const IssueRowLayout& l) {
  QStringList out;
  for (const auto& t : l.texts) out.push_back(t.text);
  return out;
}

// The prefix tells whether a part is announced as a graphic or as text, so a part with the right
// name and the wrong role still fails.
QStringList spokenNames(const IssueRowLayout& l) {
  QStringList out;
  for (const auto& s : l.spoken) out.push_back((s.graphic ? "graphic " : "text ") + s.name);
  return out;
}

// Reads the key role: a section header is "h:" with its status id, a task row is its bare id.
QStringList keys(const app::KeyedList& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i)
    out.push_back(list.data(list.index(i), app::KeyedList::FirstRole + 1).toString());
  return out;
}

}  // namespace

// The rules for rows, columns, drops, speech, menus and measures are called directly or through
// their models with records made above. Only the last test loads QML: it puts one row in a window
// and checks its accessible parts, hover and clicks.
class TaskViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void listSectionsLeaveOutEmptyGroupsAndFoldedRows() {
    IssueListModel rows;
    // Sections keep the order of the groups given. Backlog and done have no tasks and so get no
    // header.
    rows.show({{backlog, {}},
               {planned, {task("1", planned), task("2", planned)}},
               {done, {}},
               {doing, {task("3", doing)}}});
    QCOMPARE(keys(rows), (QStringList{"h:sp", "1", "2", "h:sd", "3"}));
    QCOMPARE(rows.entry(0).count, 2u);
    QCOMPARE(rows.entry(0).firstId, QString("1"));
    // headerRow finds the header a row belongs to: row 4 is task 3, whose header is row 3. A row
    // beyond the end gives -1.
    QCOMPARE(rows.headerRow(4), 3);
    QCOMPARE(rows.headerRow(2), 0);
    QCOMPARE(rows.headerRow(9), -1);

    // Folding goes by the status id, not by the header's row or key, which is why it can outlast a
    // change of rows.
    rows.toggle("sp");
    QCOMPARE(keys(rows), (QStringList{"h:sp", "h:sd", "3"}));
    QVERIFY(rows.entry(0).folded);
    QCOMPARE(rows.entry(0).count, 2u);  // the count stays while folded
    QCOMPARE(rows.data(rows.index(0), IssueListModel::SpeechRole).toString(),
             QString("Planned, 2 tasks, collapsed"));
    rows.toggle("sp");
    QCOMPARE(keys(rows), (QStringList{"h:sp", "1", "2", "h:sd", "3"}));
    QCOMPARE(rows.data(rows.index(0), IssueListModel::SpeechRole).toString(),
             QString("Planned, 2 tasks, expanded"));

    // A fold survives new data, and a folded section that a drop fills stays folded.
    rows.toggle("sd");
    // Task 2 moves into the folded section here, so its row disappears instead of showing under
    // the new header.
    rows.show({{planned, {task("1", planned)}}, {doing, {task("2", doing), task("3", doing)}}});
    QCOMPARE(keys(rows), (QStringList{"h:sp", "1", "h:sd"}));
  }

  void aMoveRedrawsOnlyItsRows() {
    std::vector<IssueRecord> a, b;
    for (int i = 0; i < 50; ++i) {
      // Odd ids are planned and even ones doing, so a[3] below is task 7.
      const auto id = std::to_string(i);
      (i % 2 ? a : b).push_back(task(id.c_str(), i % 2 ? planned : doing));
    }
    IssueListModel rows;
    rows.show({{planned, a}, {doing, b}});
    // Shown, as the list's view shows them: the list announces changes of rows read.
    for (int r = 0; r < rows.count(); ++r)
      for (int role : rows.roleNames().keys()) (void)rows.data(rows.index(r), role);
    // The spies start after the first filling, so they see the second show alone.
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    // Copied before the erase, as a reference into the vector would no longer point at this task.
    auto t = a[3];
    a.erase(a.begin() + 3);
    t.state = doing;
    t.pending = true;
    b.insert(b.begin(), t);
    rows.show({{planned, a}, {doing, b}});
    // No reset and no insert: the view can keep the rows it has and slide one, where a reset would
    // make it rebuild them and lose its place.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(moved.count(), 1);
    QStringList touched;
    for (const auto& c : changed) {
      // A dataChanged signal covers a range with both ends included, so each row in it is counted
      // as touched.
      const auto from = c[0].value<QModelIndex>().row(), to = c[1].value<QModelIndex>().row();
      for (int r = from; r <= to; ++r)
        touched.push_back(rows.entry(r).header
                              ? "h:" + QString::fromStdString(rows.entry(r).state.id)
                              : QString::fromStdString(rows.entry(r).issue.id));
    }
    // Sorted because the order in which the changes are announced doesn't matter here.
    touched.sort();
    QCOMPARE(touched, (QStringList{"7", "h:sd", "h:sp"}));  // the task, and the two counts
  }

  // Columns follow the list of statuses; the groups stand in when there is no such list. A status
  // without a group is hidden, while one with an empty group is simply empty.
  void boardColumnsFollowTheStatuses() {
    struct Case {
      const char* name;
      std::vector<IssueGroup> groups;
      std::vector<WorkflowStateRecord> states;
      QStringList columns;
      std::vector<bool> hidden;
    };
    const Case cases[] = {
        {"nothing known", {}, {}, {}, {}},
        {"no statuses: the groups",
         {{doing, {}}, {planned, {task("1", planned)}}},
         {},
         {"sd", "sp"},
         {false, false}},
        {"a status without a group is hidden",
         {{planned, {task("1", planned)}}},
         {backlog, planned},
         {"sb", "sp"},
         {true, false}},
        {"an empty group is not hidden", {{backlog, {}}}, {backlog}, {"sb"}, {false}},
        {"a group of an unknown status has no column",
         {{done, {task("1", done)}}},
         {planned},
         {"sp"},
         {true}},
        {"empty groups hide every column", {}, {backlog, planned}, {"sb", "sp"}, {true, true}},
    };
    for (const auto& c : cases) {
      // Column ids and hidden flags are gathered in column order, so a wrong order fails as well
      // as a wrong set.
      const auto cols = boardColumns(c.groups, c.states);
      QStringList ids;
      std::vector<bool> hidden;
      for (const auto& g : cols) {
        ids.push_back(QString::fromStdString(g.state.id));
        hidden.push_back(hiddenColumn(c.groups, g));
      }
      QVERIFY2(ids == c.columns, c.name);
      QVERIFY2(hidden == c.hidden, c.name);
    }
    // Two groups of one status: the first forms the column.
    const auto twice =
        boardColumns({{planned, {task("1", planned)}}, {planned, {task("2", planned)}}}, {planned});
    QCOMPARE(twice.size(), 1u);
    QCOMPARE(twice[0].issues.front().id, std::string("1"));

    BoardColumnModel board;
    // Backlog is a known status without a group here, so its column is folded and its tip speaks
    // of the filter.
    board.show({{planned, {task("1", planned), task("2", planned)}}}, {backlog, planned});
    QCOMPARE(board.count(), 2);
    QCOMPARE(board.data(board.index(0), BoardColumnModel::FoldedRole).toBool(), true);
    QCOMPARE(board.data(board.index(0), BoardColumnModel::TipRole).toString(),
             QString("Backlog tasks are hidden by the filter. Drag a task here to move it."));
    QCOMPARE(board.data(board.index(0), BoardColumnModel::SpeechRole).toString(),
             QString("Backlog, hidden by the filter"));
    QCOMPARE(board.cardsOf("sp")->count(), 2);
    // The pointer is kept to compare after the next show: a view bound to this card list would
    // lose its cards if the column got a new one.
    auto* cards = board.cardsOf("sp");
    // Backlog now has a group with no tasks, and the same column changes its tip and speech from
    // hidden to empty.
    board.show({{backlog, {}}, {planned, {task("2", planned)}}}, {backlog, planned});
    QCOMPARE(board.cardsOf("sp"), cards);  // a column keeps its card list
    QCOMPARE(cards->count(), 1);
    QCOMPARE(board.data(board.index(0), BoardColumnModel::TipRole).toString(),
             QString("No tasks in Backlog. Click to add one, or drag one here."));
    QCOMPARE(board.data(board.index(0), BoardColumnModel::SpeechRole).toString(),
             QString("Backlog, no tasks"));
  }

  void oneDropRule() {
    // An empty before means a drop that names no task to land in front of; an empty moved means
    // the drop does nothing.
    struct Case {
      QStringList items;
      std::optional<QString> before;
      std::optional<QString> moved;
    };
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt},
        {{"a"}, std::nullopt, "a"},
        {{"a"}, "a", std::nullopt},  // onto itself
        {{"a"}, "b", "a"},
        {{"a", "b"}, "b", "a"},  // only the first counts
        {{"not an id"}, std::nullopt, "not an id"},
    };
    // The same function is asked for each case, so list and board can't drift apart in what they
    // accept.
    for (const auto& c : cases) QCOMPARE(droppedTask(c.items, c.before), c.moved);

    // Both models clear their marks on every drop and report the move they hand on.
    IssueListModel rows;
    QSignalSpy started(&rows, &IssueListModel::moveStarted);
    rows.enter("a");
    // Dropping a in front of itself is refused, yet the mark set by enter must still go, or the
    // row would stay lit.
    QVERIFY(!rows.drop({"a"}, "sp", "a"));
    QCOMPARE(rows.target(), QString());
    rows.enter("h:x");
    // Two ids are dragged, but the first alone moves: b is reported and c ignored.
    QVERIFY(rows.drop({"b", "c"}, "sp", "a"));
    QCOMPARE(rows.target(), QString());
    QVERIFY(rows.drop({"b"}, "sp", QVariant()));
    // The refused drop reported nothing, so the two accepted ones are all there is.
    QCOMPARE(started.count(), 2);
    QCOMPARE(started[0], (QVariantList{"b", "sp", "a"}));
    // A drop without a following task passes on an invalid QVariant, not an empty string, so the
    // receiver can tell it from an id.
    QCOMPARE(started[1], (QVariantList{"b", "sp", QVariant()}));

    BoardColumnModel board;
    QSignalSpy boardStarted(&board, &BoardColumnModel::moveStarted);
    // Marking a card marks its column too, which is why target() answers "sp".
    board.enterCard("a", "sp");
    QCOMPARE(board.target(), QString("sp"));
    QVERIFY(!board.drop({"a"}, "sp", "a"));
    // The two are joined so that one check covers both: the text is empty just when the column
    // mark and the card mark are both gone.
    QCOMPARE(board.target() + board.cardTarget(), QString());
    QVERIFY(!board.drop({}, "sp", QVariant()));
    QCOMPARE(boardStarted.count(), 0);
  }

  // When the pointer goes from one target to the next, the new enter can come before the old
  // leave. A leave therefore clears the mark only if it still holds that key.
  void marksClearOnlyTheirOwnKey() {
    DropMark m;
    m.enter("a");
    m.enter("b");  // b's enter came before a's leave
    m.leave("a");
    QCOMPARE(m.key, QString("b"));
    m.leave("b");
    QCOMPARE(m.key, std::nullopt);

    BoardMarks b;
    b.enterColumn("s1");
    // Entering a card moves the column mark along, from s1 to the card's own column s2.
    b.enterCard("t1", "s2");
    QCOMPARE(b.column, QString("s2"));
    b.leaveColumn("s1");  // the old column's late leave
    QCOMPARE(b.column, QString("s2"));
    b.enterCard("t2", "s2");
    b.leaveCard("t1");
    QCOMPARE(b.card, QString("t2"));
    // Leaving the marked card clears the column mark with it, so nothing stays lit after the
    // pointer is gone.
    b.leaveCard("t2");
    QCOMPARE(b.card, std::nullopt);
    QCOMPARE(b.column, std::nullopt);
  }

  void speech() {
    // The clock stands still in March 2026, which decides whether a date shows its year: Mar 5
    // goes without, Jan 2, 2027 needs it.
    const kit::Days days(
        QTimeZone("Europe/Berlin"),
        [] { return QDateTime(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc()); },
        QLocale(QLocale::English, QLocale::UnitedStates));
    auto t = task("7", planned);
    t.priority = PriorityRecord::high;
    // Assignee, size and date are unset and leave no gap or placeholder in the sentence.
    QCOMPARE(issueSpeech(days, t), QString("ENG-7, Task 7, Planned, High"));
    t.assigneeName = "Ada";
    t.size = SizeRecord::l;
    t.dueDate = "2026-03-05";
    t.overdue = true;
    QCOMPARE(
        issueSpeech(days, t),
        QString("ENG-7, Task 7, Planned, High, assigned to Ada, size Large, overdue, due Mar 5"));
    t.overdue = false;
    t.dueDate = "2027-01-02";
    // With the name gone, the "assigned to" part goes too, while the others keep their order.
    t.assigneeName.reset();
    QCOMPARE(issueSpeech(days, t),
             QString("ENG-7, Task 7, Planned, High, size Large, due Jan 2, 2027"));

    t.subIssueCount = 3;
    t.subIssuesClosed = 3;
    // The drawn text is short and the spoken one is a phrase; both put the closed count before the
    // total.
    QCOMPARE(subIssueText(t), QString("3/3"));
    QCOMPARE(subIssueSpeech(t), QString("3 of 3 subtasks done"));
  }

  void menuAsData() {
    auto t = task("1", planned);
    MemberRecord me, guest, other;
    me.userId = "u1";
    me.name = "Ada";
    me.isMe = true;
    guest.userId = "u2";
    guest.name = "Gus";
    guest.isGuest = true;
    other.userId = "u3";
    other.name = "Grace";
    // The task is assigned to the guest on purpose: guests are left out of the assignee choices
    // even then.
    t.assigneeId = "u2";
    // The members are handed over with the guest first and the user second, so the expected order
    // below comes from the rule and not from the input.
    const auto menu = issueMenu(t, {backlog, planned, done}, {guest, me, other});
    QStringList top;
    for (const auto& e : menu) top.push_back(e.kind == MenuEntry::Kind::separator ? "-" : e.title);
    QCOMPARE(top, (QStringList{"Status", "Priority", "Assignee", "Size", "-", "Copy ID", "-",
                               QString::fromUtf8("Delete task\u2026")}));
    QVERIFY(menu.back().destructive);

    QStringList status;
    // The task's current status is listed but can't be chosen, since picking it would change
    // nothing.
    for (const auto& c : menu[0].choices) status.push_back(c.title + (c.enabled ? "" : " off"));
    QCOMPARE(status, (QStringList{"Backlog", "Planned off", "Done"}));
    QStringList people;
    for (const auto& c : menu[2].choices) people.push_back(c.title);
    QCOMPARE(people, (QStringList{"No assignee", "Ada (you)", "Grace"}));
    // The first choice carries an invalid value, which stands for taking the assignee away; the
    // others carry the user id, not the name.
    QCOMPARE(menu[2].choices[0].value, QVariant());
    QCOMPARE(menu[2].choices[2].value, QVariant("u3"));
    QStringList sizes;
    for (const auto& c : menu[3].choices) sizes.push_back(c.title);
    QCOMPARE(sizes, (QStringList{"No size", "Small", "Medium", "Large"}));
    for (const auto& e : menu)
      for (const auto& c : e.choices)
        if (e.title != "Status") QVERIFY2(c.enabled, qPrintable(c.title));

    // No statuses: an empty submenu; a status the list lacks leaves every entry enabled.
    const auto bare = issueMenu(t, {}, {});
    QVERIFY(bare[0].choices.empty());
    // Without members the choice of no assignee still remains.
    QCOMPARE(bare[2].choices.size(), 1u);
    const auto elsewhere = issueMenu(t, {backlog, done}, {});
    for (const auto& c : elsewhere[0].choices) QVERIFY(c.enabled);
  }

  void menuChoicesThroughTheState() {
    test::TempDir dir;
    app::SessionCore m(test::modelEnv(dir));
    TasksState tasks(m);
    auto t = task("1", planned);
    t.identifier = "ENG-\u2026";  // the provisional key copies unchanged
    // menu and choose are given a task id and find the task in the state's groups, so the group
    // has to be set first; an unknown id gives an empty menu.
    tasks.setIssueGroups({{planned, {t}}});
    // Six entries and two separators.
    QCOMPARE(tasks.menu("1").size(), 8);
    QVERIFY(tasks.menu("nope").isEmpty());
    tasks.choose("1", "copy", {});
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("ENG-\u2026"));
    // Choosing delete only asks: the task is held in confirmingDelete until the user answers.
    tasks.choose("1", "delete", {});
    QVERIFY(tasks.confirmingDelete());
    QCOMPARE(tasks.confirmingDelete()->id, std::string("1"));
  }

  void sizesFollowTheScale() {
    struct Case {
      double s;
      ListSizes list;
      BoardSizes board;
    };
    // Measures are rounded to whole pixels: a header padding of 7 at 1.5 is 10.5 and becomes 11.
    // The row height is 34, 51 and 68.
    const Case cases[] = {
        {1.0, {24, 34, 10, 58, 24, 7, 24}, {280, 44, 12, 20, 16, 10, 4, 8, 60}},
        {1.5, {36, 51, 15, 87, 36, 11, 36}, {392, 66, 18, 32, 24, 15, 6, 12, 90}},
        {2.0, {48, 68, 20, 116, 48, 14, 48}, {392, 88, 24, 44, 32, 20, 8, 16, 120}},
    };
    for (const auto& c : cases) {
      const auto l = listSizes(c.s);
      const auto b = boardSizes(c.s);
      // The fields are compared as tuples in a fixed order, so both sides must list them alike; a
      // new field has to be added to each.
      QCOMPARE(std::tuple(l.rowPadding, l.rowHeight, l.rowSpacing, l.keyWidth, l.headerPaddingH,
                          l.headerPaddingV, l.bottom),
               std::tuple(c.list.rowPadding, c.list.rowHeight, c.list.rowSpacing, c.list.keyWidth,
                          c.list.headerPaddingH, c.list.headerPaddingV, c.list.bottom));
      QCOMPARE(std::tuple(b.fullWidth, b.foldedWidth, b.gap, b.side, b.topBottom, b.radius,
                          b.dropLift, b.cardPadding, b.footer),
               std::tuple(c.board.fullWidth, c.board.foldedWidth, c.board.gap, c.board.side,
                          c.board.topBottom, c.board.radius, c.board.dropLift, c.board.cardPadding,
                          c.board.footer));
    }
    // A full column stops growing at 1.4: 280 x 1.4 = 392, the same width as at 1.5 and 2.0. Below
    // that it follows the scale, 280 x 1.15 = 322.
    QCOMPARE(boardSizes(1.4).fullWidth, 392);
    QCOMPARE(boardSizes(1.15).fullWidth, 322);
  }

  // The painted row draws each part the task has, once, in reading order, and names the same
  // parts for screen readers that the parts' own items named.
  void rowItemDrawsAndNamesThePartsTheTaskHas() {
    // The expected date is made by the same shared Days the row uses, so the test holds in
    // whatever locale and on whatever day it runs.
    const QString due = kit::dueShort(kit::Days::shared(), u"2026-04-03");
    struct Case {
      const char* name;
      IssueRecord issue;
      QStringList texts;
      QStringList spoken;
    };
    IssueRecord bare = task("1", planned);
    IssueRecord urgent = bare;
    urgent.priority = PriorityRecord::urgent;
    urgent.dueDate = "2026-04-03";
    urgent.overdue = true;
    // An empty second text marks a title that is not compared here, because how much of it fits
    // depends on the font. The fourth label, Funding, must not be drawn, and labels are not among
    // the spoken parts.
    const Case cases[] = {
        {"bare",
         bare,
         {"ENG-1", "Task 1"},
         {"graphic No priority", "graphic Planned", "graphic No assignee"}},
        {"urgent and overdue",
         urgent,
         {"ENG-1", "Task 1", due},
         {"graphic Urgent", "graphic Planned", "text Overdue, was due " + due,
          "graphic No assignee"}},
        {"every part",
         fullTask(),
         {"ENG-1", "", "2/5", "Brass", "Gears", "Drawings", "M", due, "G"},
         {"graphic High", "graphic Planned", "text 2 of 5 subtasks done", "text Size Medium",
          "text Due " + due, "graphic Grace Hopper"}},
    };
    for (const auto& c : cases) {
      const auto l = issueRowLayout(c.issue, {}, 700, 34);
      QStringList texts = drawnTexts(l);
      // The long title is elided to its room, checked below.
      if (c.texts.size() > 1 && c.texts[1].isEmpty()) texts[1].clear();
      QCOMPARE(texts, c.texts);
      QCOMPARE(spokenNames(l), c.spoken);
      QCOMPARE(l.assigned, c.issue.assigneeName.has_value());
      // One outline for each label shown, at most three, and one for the size: the full task has 3
      // + 1 = 4, the bare one none.
      QCOMPARE(l.outlines.size(),
               std::min<std::size_t>(c.issue.labels.size(), 3) + (c.issue.size ? 1 : 0));
    }

    // The title gives way to the trailing parts and keeps its gap of 12 before them; the
    // avatar ends at the row's padding, centred on the row.
    const auto l = issueRowLayout(fullTask(), {}, 700, 34);
    // The parts are found by their place in the reading order: 0 is the key, 1 the title, 2 the
    // sub-task progress. A part added before them shifts these.
    const auto& title = l.texts[1];
    QVERIFY(title.text.endsWith(u'\u2026'));
    // The end is measured from the elided text in the title's own font, so it tells where the
    // drawn letters stop and not where their room does.
    const double titleEnd = title.at.x() + QFontMetricsF(title.font).horizontalAdvance(title.text);
    const auto& progress = l.texts[2];
    QVERIFY(titleEnd <= progress.at.x());
    QVERIFY(progress.at.x() + 30 <= l.outlines.front().box.left());
    // The row is 700 wide with a padding of 24, so the avatar ends at 676; half the height of 34
    // puts its centre at 17.
    QCOMPARE(l.avatar.right(), 700.0 - 24);
    QCOMPARE(l.avatar.center().y(), 17.0);
    // Medium: the two shorter bars full, rising left to right.
    IssueRecord medium = fullTask();
    medium.priority = PriorityRecord::medium;
    const auto bars = issueRowLayout(medium, {}, 700, 34).bars;
    QCOMPARE(bars.size(), 3u);
    QCOMPARE(bars[1].color.alphaF(), 1.0f);
    QVERIFY(bars[2].color.alphaF() < 0.5f);
    QVERIFY(bars[0].box.height() < bars[2].box.height());
    // The bars share a baseline and differ in height, so they grow upwards.
    QCOMPARE(bars[0].box.bottom(), bars[2].box.bottom());

    // Scaled: the row, the avatar and the texts grow.
    IssueRowLook big;
    // Layout and text have separate scales; both are raised here so the boxes and the fonts can be
    // checked together.
    big.layoutScale = big.textScale = 1.5;
    // The height passed is 0, so the 51 comes from the scale alone: 34 x 1.5.
    const auto scaled = issueRowLayout(fullTask(), big, 700, 0);
    QCOMPARE(scaled.implicitHeight, 51.0);
    QCOMPARE(scaled.avatar.width(), 30.0);
    QCOMPARE(scaled.texts[0].font.pixelSize(), 18);
  }

  // The row made from QML: its screen-reader children are the parts, and the pointer over it
  // or over the avatar of someone assigned is seen.
  void rowSpeaksItsPartsAndFollowsThePointer() {
    QTemporaryDir dir;
    QQmlEngine engine;
    // The model is held for the whole test, as the QML loaded below works against it.
    const auto model = app::installOfflineModel(engine, dir);
    QQmlComponent component(&engine);
    // What a click asks for is counted in place of opening the task or its menu.
    component.setData(
        "import QtQuick\nimport Vusk.Tasks\nIssueRow {\n"
        "  width: 700; property int opened; property int menus\n"
        "  function open() { ++opened }\n  function showMenu() { ++menus }\n}\n",
        QUrl());
    QQuickWindow window;
    window.resize(700, 60);
    // create() hands ownership to the caller, and the visual parent set later doesn't take it.
    // Declared after the window and engine, the row is destroyed before both.
    std::unique_ptr<QQuickItem> row(qobject_cast<QQuickItem*>(component.create()));
    QVERIFY2(row, qPrintable(component.errorString()));
    // A list places the rows it makes by their heights before any frame: the height is there
    // as soon as the row is.
    QCOMPARE(row->implicitHeight(), 34.0);
    row->setProperty("issue", app::toQml(fullTask()));
    row->setProperty("speech", QStringLiteral("ENG-1 Cast"));
    row->setParentItem(window.contentItem());
    window.show();
    // Pointer events and screen positions need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* face = row->findChild<IssueRowItem*>();
    QVERIFY(face);
    QTRY_COMPARE(row->height(), 34.0);

    // Accessibility is switched on by hand, as no screen reader does it in a test run. It holds
    // for the whole process, so it is switched off again further down.
    QAccessible::setActive(true);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(row.get());
    QVERIFY(spoken);
    QCOMPARE(spoken->role(), QAccessible::Button);
    QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("ENG-1 Cast"));
    QStringList children;
    // Role and name are joined for each child, so one comparison covers count, order, role and
    // name.
    for (int i = 0; i < spoken->childCount(); ++i)
      children.push_back(QString::number(spoken->child(i)->role()) + u' ' +
                         spoken->child(i)->text(QAccessible::Name));
    QStringList expected;
    // The expected list is taken from the painted layout itself: what is announced must come from
    // what is drawn.
    for (const auto& part : face->layout().spoken)
      expected.push_back(
          QString::number(part.graphic ? QAccessible::Graphic : QAccessible::StaticText) + u' ' +
          part.name);
    QCOMPARE(children, expected);
    QCOMPARE(children.size(), 6);
    // Where the avatar is drawn, its name is.
    const QRect avatar = spoken->child(5)->rect();
    // Sizes alone are compared, because the accessible rect is in screen coordinates and avatarBox
    // in the item's own.
    QCOMPARE(avatar.size(), face->avatarBox().size().toSize());

    // Another task: the names follow.
    IssueRecord bare = task("2", doing);
    row->setProperty("issue", app::toQml(bare));
    // A bare task has three parts: priority, status and assignee. The same interface is asked
    // again, so its children must be rebuilt in place.
    QTRY_COMPARE(spoken->childCount(), 3);
    QCOMPARE(spoken->child(1)->text(QAccessible::Name), QStringLiteral("In Progress"));
    row->setProperty("issue", app::toQml(fullTask()));
    QTRY_COMPARE(spoken->childCount(), 6);

    // The pointer starts at y 50, below the row's 34 pixels, so that the next move really enters
    // it.
    QTest::mouseMove(&window, QPoint(300, 50));
    QTRY_VERIFY(!row->property("hovering").toBool());
    QTest::mouseMove(&window, QPoint(300, 17));
    QTRY_VERIFY(row->property("hovering").toBool());
    QVERIFY(!face->avatarHovered());
    // The box is in the item's coordinates; it serves as a window position because the row sits at
    // the window's top left corner.
    QTest::mouseMove(&window, face->avatarBox().center().toPoint());
    QTRY_VERIFY(face->avatarHovered());
    // Leaving the row must clear the avatar's hover too, not just the row's.
    QTest::mouseMove(&window, QPoint(300, 55));
    QTRY_VERIFY(!row->property("hovering").toBool());
    QVERIFY(!face->avatarHovered());
    QAccessible::setActive(false);

    // A click opens the task and takes the focus; a secondary click asks for the menu.
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(300, 17));
    QTRY_COMPARE(row->property("menus").toInt(), 1);
    // The secondary click asked for the menu and must not open the task as well.
    QCOMPARE(row->property("opened").toInt(), 0);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(300, 17));
    QTRY_COMPARE(row->property("opened").toInt(), 1);
    // Focus has to move to the clicked row so that the keyboard carries on from there.
    QVERIFY(row->hasActiveFocus());
    QCOMPARE(row->property("menus").toInt(), 1);
  }
};

VUSK_QT_TEST(TaskViewsTest)
#include "views_test.moc"
