// The task screen's rules without a server: when a title, description or sub-task is sent, the
// sheet's status and readiness, the labels a change sends, the activity's folds and history
// words, the long time form, and how the screen's texts follow the stored task.

#include <QSignalSpy>
#include <QtTest>

#include "app/kit/Days.h"
#include "app/kit/TaskTime.h"
#include "app/model/SessionCore.h"
#include "app/richtext/ChipEditor.h"
#include "app/tasks/IssueDetailLogic.h"
#include "app/tasks/IssueDetailRules.h"
#include "app/tasks/NewIssueForm.h"
#include "app/tasks/TaskActivityModel.h"
#include "app/tasks/TasksState.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::tasks;
using Kind = TitleSave::Kind;

namespace {

// The id doubles as the name, and colour and last field are the same for each, so two statuses of
// one kind differ by id alone and a rule that picks the first must go by the vector's order.
WorkflowStateRecord status(const char* id, StateKindRecord kind) {
  return {id, id, kind, "#888888", 0};
}
const auto backlog = status("backlog", StateKindRecord::backlog);
const auto todo = status("todo", StateKindRecord::unstarted);
const auto later = status("later", StateKindRecord::unstarted);
const auto doing = status("doing", StateKindRecord::started);

// The actor is named here, yet historyLines expects "made the task" without "Ada": the words leave
// the actor to whoever draws the line.
TaskEvent history(const std::string& id, TaskEventKind kind = TaskEventKind::created) {
  TaskEvent e;
  e.id = id;
  e.kind = kind;
  e.actorName = "Ada";
  return e;
}
// The comment's id is the event's with a "c" in front, so the two never match. That lets folds()
// see that a thread is keyed by its comment ("ca") and not by its event ("a").
TaskEvent threadEvent(const std::string& id) {
  TaskEvent e = history(id, TaskEventKind::comment);
  e.thread = TaskThread{TaskComment{.id = "c" + id}, {}};
  return e;
}
// "h:id", "f:id:count" or "t:id" per item.
QStringList shape(const std::vector<TaskEvent>& events, bool inbox,
                  const QSet<QString>& open = {}) {
  QStringList out;
  // Each item holds an index into events rather than the event itself, so the same vector has to
  // be used to read the item back.
  for (const auto& i : activityItems(events, inbox, open)) {
    const QString id = QString::fromStdString(events[i.event].id);
    switch (i.kind) {
      case ActivityItem::Kind::history:
        out << "h:" + id;
        break;
      case ActivityItem::Kind::fold:
        // A fold points at the first event it hides and counts the hidden ones: seven events in a
        // row give "f:e1:4".
        out << "f:" + id + ":" + QString::number(i.count);
        break;
      case ActivityItem::Kind::thread:
        out << "t:" + id;
        break;
    }
  }
  return out;
}
// Ids count from 1, so "e5" is the fifth event of its run; n of 0 gives an empty run.
std::vector<TaskEvent> run(int n, const std::string& prefix = "e") {
  std::vector<TaskEvent> out;
  for (int i = 1; i <= n; ++i) out.push_back(history(prefix + std::to_string(i)));
  return out;
}
// The left list is taken by value and grown, so the joined list keeps the order left then right
// and the caller's lists stay as they were.
std::vector<TaskEvent> operator+(std::vector<TaskEvent> a, const std::vector<TaskEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Status and project are the same for each task made here. Tests that need another parent status
// or project must set it, and "doing" as an expected status can mean the task's own.
IssueDetail detailOf(const char* id, const char* title, const char* description = "") {
  IssueDetail d;
  d.issue.id = id;
  d.issue.title = title;
  d.issue.description = description;
  d.issue.state = doing;
  d.issue.project = {"p1", "Engine", "#c2410c"};
  return d;
}

// The id is the name too, so expected label lists can be written as ids.
LabelRecord label(const char* id) { return {id, id, "#0F766E"}; }

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the rows for the slot
// it is named after. The rules are first called as plain functions; the later tests put a
// TasksState on a SessionCore in a temporary folder, set records on the state, and watch what the
// screen's logic, the new-task form and the activity feed make of them.
class TaskDetailTest : public QObject {
  Q_OBJECT

 private slots:
  // Three outcomes: send carries the title with its ends trimmed, restore carries the stored
  // title, and keep carries the typed text untouched. The kind passes through the table as an int
  // and is cast back in the test.
  void titleSaves_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("changed") << "Cut gears" << int(Kind::send) << "Cut gears";
    QTest::newRow("spaces around") << "  Cut gears \t" << int(Kind::send) << "Cut gears";
    QTest::newRow("line breaks around") << "\nCut gears\r\n" << int(Kind::send) << "Cut gears";
    // Trimming touches the ends alone; a break inside the title is part of what is sent.
    QTest::newRow("a pasted break stays") << "Cut\ngears" << int(Kind::send) << "Cut\ngears";
    // A title can't be emptied: blank text brings back the stored "Fix" and nothing is sent.
    QTest::newRow("blank") << " \t\n " << int(Kind::restore) << "Fix";
    QTest::newRow("empty") << "" << int(Kind::restore) << "Fix";
    QTest::newRow("same") << "Fix" << int(Kind::keep) << "Fix";
    // Trimmed, " Fix\n" equals the stored "Fix", so there is nothing to send, and the field keeps
    // the typed ends.
    QTest::newRow("same but for its ends") << " Fix\n" << int(Kind::keep) << " Fix\n";
  }
  void titleSaves() {
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QString, text);
    // "Fix" is the stored title for each row, which is why the restore rows expect it as their
    // text.
    QCOMPARE(titleSave(typed, "Fix"), (TitleSave{Kind(kind), text}));
  }

  // An invalid QVariant stands for no title at all, which subTitle reports as an empty optional.
  void subTitles_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("title");
    QTest::newRow("spaces and tabs cut") << " \tGears \t" << QVariant("Gears");
    // Unicode spaces count as blanks too: U+00A0 in front and U+2003 behind are both cut.
    QTest::newRow("no-break space cut") << "\u00A0Gears\u2003" << QVariant("Gears");
    // Unlike titleSave, this cut leaves line breaks at the ends, so "\nGears\n" goes through
    // whole.
    QTest::newRow("line breaks kept") << "\nGears\n" << QVariant("\nGears\n");
    QTest::newRow("blank") << " \t " << QVariant();
    QTest::newRow("empty") << "" << QVariant();
  }
  void subTitles() {
    QFETCH(QString, typed);
    QFETCH(QVariant, title);
    const auto t = subTitle(typed);
    QCOMPARE(t ? QVariant(*t) : QVariant(), title);
  }

  // A sub-task inherits its parent's id and milestone and nothing else.
  void subDraftTakesParentAndMilestone() {
    IssueRecord parent = detailOf("t1", "Fix").issue;
    parent.milestoneId = "m1";
    const IssueDraft d = subDraft(parent, "Gears");
    QCOMPARE(d.title, std::string("Gears"));
    QCOMPARE(d.parentId, std::optional<std::string>("t1"));
    QCOMPARE(d.milestoneId, std::optional<std::string>("m1"));
    // The parent's status is set to doing by detailOf, yet the draft leaves stateId empty: status,
    // size, assignee, date and labels are not copied down.
    QVERIFY(!d.stateId && !d.size && !d.assigneeId && !d.dueDate && d.labelIds.empty());
    QCOMPARE(d.priority, PriorityRecord::none);
    QCOMPARE(d.description, std::string());
  }

  void descriptionAndRenderedForm() {
    // An empty optional means there is nothing to send.
    QCOMPARE(descriptionSave("Same", "Same"), std::nullopt);
    // Clearing the description is a change like any other, so it comes back as an empty string,
    // which must not be confused with the empty optional above.
    QCOMPARE(descriptionSave("", "Was"), std::optional<QString>(""));
    // Descriptions are compared and sent untrimmed: the added space and line break alone make this
    // a change.
    QCOMPARE(descriptionSave(" new \n", "new"), std::optional<QString>(" new \n"));
    const QString linked = "See [AE-1 Fix](vusk://task/0190f000-0000-7000-8002-000000000001)";
    // The link to a task is what asks for the rendered form; an ordinary web link does not, and a
    // true first argument turns the form off even with a task link.
    QVERIFY(rendersDescription(false, linked));
    QVERIFY(!rendersDescription(true, linked));
    QVERIFY(!rendersDescription(false, "See [a page](https://example.org)"));
  }

  void subRowAndCounts() {
    IssueRecord i = detailOf("t1", "Fix").issue;
    QCOMPARE(subRowState({backlog, todo, later}, i).id, std::string("todo"));
    QCOMPARE(subRowState({backlog, doing}, i).id, std::string("doing"));  // its own
    // Without sub-tasks the text is empty rather than "0 of 0", so a row has nothing to show.
    QCOMPARE(subCountText(i), QString());
    i.subIssueCount = 5;
    i.subIssuesClosed = 2;
    QCOMPARE(subCountText(i), QString("2 of 5"));
  }

  // The status is looked up by the chosen id, then falls back to the first unstarted one.
  void sheetStateAndReady() {
    const std::vector states{backlog, todo, later};
    QCOMPARE(sheetState(states, "later")->id, std::string("later"));
    QCOMPARE(sheetState(states, std::nullopt)->id, std::string("todo"));
    QCOMPARE(sheetState(states, "gone")->id, std::string("todo"));  // falls back
    // With no unstarted status the result is empty; backlog is not taken in its place. A caller
    // has to cope with a sheet that has no status.
    QCOMPARE(sheetState({backlog, doing}, "gone"), std::nullopt);
    QCOMPARE(sheetState({}, std::nullopt), std::nullopt);

    QVERIFY(sheetReady("Gears", false));
    QVERIFY(sheetReady("  Gears  ", false));
    // A true second argument holds the sheet back even when the title is good.
    QVERIFY(!sheetReady("Gears", true));
    // Spaces, tabs and no-break spaces alone don't make a title.
    QVERIFY(!sheetReady(" \t\u00A0", false));
    QVERIFY(sheetReady("\n", false));  // the core refuses it: line breaks count here
  }

  void labelLists() {
    const std::vector choices{label("a"), label("b"), label("c")};
    // Picked labels come out in the order of the choices, not of the picking: c, new, a becomes a,
    // c. An id the choices lack is kept and put last, so "new" is not lost.
    QCOMPARE(draftLabels(choices, {"c", "new", "a"}), (std::vector<std::string>{"a", "c", "new"}));
    // The result is the whole list of label ids after the toggle, not the one that changed: a
    // present label is taken out, an absent one added at the end.
    QCOMPARE(toggledLabels({}, "a"), (std::vector<std::string>{"a"}));
    QCOMPARE(toggledLabels({label("a")}, "a"), (std::vector<std::string>{}));
    QCOMPARE(toggledLabels({label("a"), label("b")}, "c"),
             (std::vector<std::string>{"a", "b", "c"}));

    // A made label goes first, with the labels the open task holds now, not those drawn.
    IssueDetail open = detailOf("t1", "Fix");
    open.issue.labels = {label("a"), label("b")};
    const std::vector drawn{label("a")};
    QCOMPARE(labelsWithCreated("n", open, "t1", drawn), (std::vector<std::string>{"n", "a", "b"}));
    // The open task is t1, so for t2 its labels a and b must not be used; the drawn ones are the
    // fallback, as they are when no task is open.
    QCOMPARE(labelsWithCreated("n", open, "t2", drawn), (std::vector<std::string>{"n", "a"}));
    QCOMPARE(labelsWithCreated("n", std::nullopt, "t1", drawn),
             (std::vector<std::string>{"n", "a"}));
    // The open task already holds the made label here, and it must still appear once.
    open.issue.labels = {label("n"), label("a")};  // the reload came first
    QCOMPARE(labelsWithCreated("n", open, "t1", {}), (std::vector<std::string>{"n", "a"}));
  }

  void folds() {
    using L = QStringList;
    // Six events in a row are still shown whole; the seventh starts a fold.
    QCOMPARE(shape(run(6), false), (L{"h:e1", "h:e2", "h:e3", "h:e4", "h:e5", "h:e6"}));
    // The last three stay visible and the rest fold: 7 - 3 = 4 behind e1, then e5 to e7.
    QCOMPARE(shape(run(7), false), (L{"f:e1:4", "h:e5", "h:e6", "h:e7"}));
    // The set holds the id of a fold's first event. With "e1" in it the fold gives way to all
    // seven rows.
    QCOMPARE(shape(run(7), false, {"e1"}).size(), 7);
    // A run that grows keeps its identity, so an opened one stays open.
    QCOMPARE(shape(run(8), false, {"e1"}).size(), 8);
    // The new event lengthens the fold from 4 to 5, while its id stays e1.
    QCOMPARE(shape(run(8), false), (L{"f:e1:5", "h:e6", "h:e7", "h:e8"}));
    // Ten between two threads.
    QCOMPARE(shape(std::vector{threadEvent("a")} + run(10) + std::vector{threadEvent("b")}, false),
             (L{"t:a", "f:e1:7", "h:e8", "h:e9", "h:e10", "t:b"}));
    // In the inbox the run before the first thread folds whole, even one event.
    QCOMPARE(shape(run(1) + std::vector{threadEvent("a")}, true), (L{"f:e1:1", "t:a"}));
    // Outside the inbox the same single event is an ordinary short run and stays visible.
    QCOMPARE(shape(run(1) + std::vector{threadEvent("a")}, false), (L{"h:e1", "t:a"}));
    QCOMPARE(shape(run(5), true).size(), 5);  // no thread: the ordinary rule
    // The inbox rule covers just the run ahead of the first thread; after a thread seven events
    // fold by the ordinary count.
    QCOMPARE(shape(std::vector{threadEvent("a")} + run(7), true),
             (L{"t:a", "f:e1:4", "h:e5", "h:e6", "h:e7"}));
    // An opened fold stays open in the inbox as well, even where the whole run would be hidden.
    QCOMPARE(shape(run(2) + std::vector{threadEvent("a")}, true, {"e1"}),
             (L{"h:e1", "h:e2", "t:a"}));
    // A comment event without a thread is history like any other.
    QCOMPARE(shape({history("x", TaskEventKind::comment)}, false), (L{"h:x"}));
    QCOMPARE(shape({}, true), L{});

    const auto events = run(7) + std::vector{threadEvent("a")};
    const auto items = activityItems(events, false, {});
    // The prefix keeps the fold's key apart from that of e1's own row, which is "e1" once the fold
    // is open. With equal keys a list could take one row for the other.
    QCOMPARE(itemKey(events, items[0]), QString("fold-e1"));
    QCOMPARE(itemKey(events, items[1]), QString("e5"));
    QCOMPARE(itemKey(events, items.back()), QString("ca"));
  }

  void historyLines() {
    const std::vector states{todo, doing};
    // Status parts are written as [id] so that a status in the line can be told from plain text.
    const auto words = [&](const TaskEvent& e) {
      QStringList out;
      for (const auto& p : historyLine(e, states).words)
        out << (p.state ? "[" + QString::fromStdString(p.state->id) + "]" : p.text);
      return out.join(' ');
    };
    // One event is changed step by step, so each case still carries the fields set before it.
    TaskEvent e = history("1");
    QCOMPARE(words(e), QString("made the task"));
    QVERIFY(!historyLine(e, states).icon);
    e.kind = TaskEventKind::moved;
    e.stateId = "doing";
    e.fromStateId = "todo";
    QCOMPARE(words(e), QString("moved it from [todo] to [doing]"));
    QCOMPARE(historyLine(e, states).icon->id, std::string("doing"));
    // A status that the list doesn't know drops the whole "from" part instead of leaving a gap.
    e.fromStateId = "gone";
    QCOMPARE(words(e), QString("moved it to [doing]"));
    // Now both ends are unknown, as fromStateId is still "gone": the words stop after "to" and
    // there is no status icon.
    e.stateId = "gone";
    QCOMPARE(words(e), QString("moved it to"));
    QVERIFY(!historyLine(e, states).icon);  // the avatar then
    e.kind = TaskEventKind::assigned;
    // The angle brackets come out as they went in: these words are plain text, not markup.
    e.assigneeName = "Grace <b>";
    QCOMPARE(words(e), QString("assigned it to Grace <b>"));
    // An assigned event without a name reads as the assignment being taken away.
    e.assigneeName.reset();
    QCOMPARE(words(e), QString("unassigned it"));
    e.kind = TaskEventKind::comment;
    QCOMPARE(words(e), QString());
    QCOMPARE(commentLink("t1", "c9"), QString("vusk://task/t1?comment=c9"));
  }

  // The measures don't grow alike. From scale 1 to 2 columnMax doubles, columnPadH goes from 40 to
  // 72, and the panel from 300 to 420, which is 1.4 times.
  void sizesFollowTheScale() {
    const DetailSizes one = detailSizes(1.0);
    QCOMPARE(one.columnPadH, 40);
    QCOMPARE(one.columnPadV, 28);
    QCOMPARE(one.columnMax, 820);
    QCOMPARE(one.divider, 1);
    QCOMPARE(one.panel, 300);
    const DetailSizes two = detailSizes(2.0);
    QCOMPARE(two.columnPadH, 72);
    QCOMPARE(two.columnPadV, 52);
    QCOMPARE(two.columnMax, 1640);
    QCOMPARE(two.divider, 2);
    QCOMPARE(two.panel, 420);
    // The divider is rounded to whole pixels: 1.49 gives 1 and 1.5 gives 2.
    QCOMPARE(detailSizes(1.49).divider, 1);
    QCOMPARE(detailSizes(1.5).divider, 2);
  }

  void longTimeInZonesAndLocales() {
    const std::int64_t at = 1'773'000'000;  // 2026-03-08 20:00 UTC, a Sunday
    // The clock returns an invalid time on purpose: the long form must depend on the moment, zone
    // and locale alone, not on what today is.
    const auto at_ = [&](const char* zone, const char* locale) {
      kit::Days days(
          QTimeZone(zone), [] { return QDateTime(); }, QLocale(locale));
      return kit::TaskTime::full(days, at);
    };
    const QString utc = at_("UTC", "en_US");
    const QString tokyo = at_("Asia/Tokyo", "en_US");
    const QString la = at_("America/Los_Angeles", "en_US");
    // Pieces are looked for instead of whole strings, because the wording and joining of long
    // dates come from Qt's locale data and can change with Qt.
    QVERIFY2(utc.contains("Sunday") && utc.contains("March") && utc.contains("8"), qPrintable(utc));
    // Nine hours ahead, 20:00 on Sunday is 05:00 on Monday the 9th.
    QVERIFY2(tokyo.contains("Monday") && tokyo.contains("9"), qPrintable(tokyo));
    // Summer time began in Los Angeles that morning, so the offset is seven hours and the time 1
    // PM.
    QVERIFY2(la.contains("Sunday") && la.contains("PM"), qPrintable(la));
    const QString german = at_("Europe/Berlin", "de_DE");
    QVERIFY2(german.contains("Sonntag") && german.contains("21:00"), qPrintable(german));
    for (const QString& s : {utc, tokyo, la, german}) {
      // The long form leaves out the year and the seconds. The moment falls on a full hour, so
      // seconds would show up as ":00:00".
      QVERIFY2(!s.contains("2026"), qPrintable(s));
      QVERIFY2(!s.contains(":00:00"), qPrintable(s));
    }

    kit::Days days(
        QTimeZone("UTC"), [] { return QDateTime(); }, QLocale("en_US"));
    IssueRecord i;
    i.createdAt = at;
    // The opened line does carry the year, and a task without a creator's name says "someone".
    QCOMPARE(openedLine(days, i), QString("Opened by someone on Mar 8, 2026"));
    i.creatorName = "Ada Lovelace";
    QCOMPARE(openedLine(days, i), QString("Opened by Ada Lovelace on Mar 8, 2026"));
  }

  // The screen's texts against the stored task, without a client: nothing is sent here.
  void textsFollowTheStoredTask() {
    // Locals are destroyed in reverse order, so the logic goes first, then the editor, state and
    // core it was given or reads, and the folder last. Keep that order when adding objects.
    test::TempDir dir;
    app::SessionCore m(test::modelEnv(dir));
    TasksState t(m);
    richtext::ChipEditor editor;
    IssueDetailLogic logic;
    logic.setApp(&m);
    logic.setEditor(&editor);
    logic.setIssueId("t1");
    // Having an issue id is not enough: the logic shows a task once the state's detail has the
    // same id.
    QVERIFY(!logic.shown());
    t.setIssueDetail(detailOf("t2", "Other"));
    QVERIFY(!logic.shown());  // another task
    t.setIssueDetail(detailOf("t1", "Fix", "Old words"));
    QVERIFY(logic.shown());
    QCOMPARE(logic.title(), QString("Fix"));
    QCOMPARE(logic.description(), QString("Old words"));
    QCOMPARE(editor.display(), QString("Old words"));

    // While the title holds the focus a remote title waits; the description follows.
    logic.setTitleFocused(true);
    // From here the title is the user's. The next detail brings "Remote", which must not overwrite
    // "Typed".
    logic.setTitle("Typed");
    t.setIssueDetail(detailOf("t1", "Remote", "New words"));
    QCOMPARE(logic.title(), QString("Typed"));
    QCOMPARE(logic.description(), QString("New words"));
    QCOMPARE(editor.display(), QString("New words"));
    // And the other way round.
    logic.setDescFocused(true);
    // Typing into the editor reaches the logic's description without a call on the logic.
    editor.setDisplay("Mine");
    QCOMPARE(logic.description(), QString("Mine"));
    t.setIssueDetail(detailOf("t1", "Remote", "Theirs"));
    QCOMPARE(logic.description(), QString("Mine"));
    // The screen shows "Mine", but last() already holds "Theirs": the stored text keeps up even
    // while the shown one waits.
    QCOMPARE(logic.last()->description, std::string("Theirs"));

    // An emptied title shows the stored one again when editing ends.
    logic.setTitle("  ");
    // Blank text is restored from the latest stored title, so this gives "Remote", not the "Fix"
    // the screen began with.
    logic.setTitleFocused(false);
    QCOMPARE(logic.title(), QString("Remote"));
    // The model moves on; the screen keeps what it showed for its saves.
    t.setIssueDetail(detailOf("t9", "Next"));
    QVERIFY(!logic.shown());
    QCOMPARE(logic.last()->id, std::string("t1"));
  }

  // addSub is tried with blank text alone, since a real title would need a client to send it.
  void subRowOpensAndCloses() {
    test::TempDir dir;
    app::SessionCore m(test::modelEnv(dir));
    TasksState t(m);
    IssueDetailLogic logic;
    logic.setApp(&m);
    logic.setIssueId("t1");
    t.setIssueDetail(detailOf("t1", "Fix"));
    QSignalSpy focus(&logic, &IssueDetailLogic::focusSub);
    logic.setAddingSub(true);
    QCOMPARE(focus.count(), 1);
    logic.setNewSub(" \t ");
    logic.addSub();  // blank: closes, keeps its text
    QVERIFY(!logic.addingSub());
    QCOMPARE(logic.newSub(), QString(" \t "));
    logic.setAddingSub(true);
    logic.setNewSub("Gears");
    // Cancelling throws the typed text away, whereas the blank addSub above closed the row and
    // kept it.
    logic.cancelSub();
    QVERIFY(!logic.addingSub());
    QCOMPARE(logic.newSub(), QString());
  }

  // The activity waits for a drawn frame only while sub-task rows are still to come; a task
  // the model does not hold yet holds nothing back.
  void activityWaitsBehindAScreenOfSubTasks() {
    test::TempDir dir;
    app::SessionCore m(test::modelEnv(dir));
    TasksState t(m);
    // The counts sit on both sides of the limit: 300 / 34 is about 8.8, so a ninth row is partly
    // in view. 0 and 9 sub-tasks hold nothing back; 10 and 30 do.
    for (const int subs : {0, 9, 10, 30}) {
      IssueDetail d = detailOf("t1", "Fix");
      for (int i = 0; i < subs; ++i) {
        IssueRecord sub;
        sub.id = "s" + std::to_string(i);
        d.subIssues.push_back(sub);
      }
      t.setIssueDetail(d);
      // In the order the screen sets them.
      IssueDetailLogic logic;
      logic.setApp(&m);
      QVERIFY(!logic.activityMade());
      logic.setIssueId("t1");
      logic.setSubRoom(300);  // nine rows of 34
      logic.setSubRowHeight(34);
      const bool atOnce = subs <= 9;
      // Checked before the event loop turns, so for 0 and 9 the activity has to be ready from the
      // setters alone. The larger counts get there in the QTRY_VERIFY that follows, which lets
      // events run.
      QCOMPARE(logic.activityMade(), atOnce);
      QTRY_VERIFY(logic.activityMade());
    }
    t.setIssueDetail(std::nullopt);
    IssueDetailLogic elsewhere;
    elsewhere.setApp(&m);
    elsewhere.setIssueId("t1");
    // No waiting here: without a detail there are no rows to draw first, so it is ready as soon as
    // the id is set.
    QVERIFY(elsewhere.activityMade());
  }

  void sheetDerivesFromTheModel() {
    test::TempDir dir;
    app::SessionCore m(test::modelEnv(dir));
    TasksState t(m);
    t.setWorkflowStates({backlog, todo, later});
    t.setProjectChoices({{"p1", "Engine", "#c2410c"}});
    t.setLabelChoices({label("a"), label("b")});
    NewIssueForm form;
    form.setApp(&m);
    // The sheet opens from a map with the same keys QML would pass; the status named in it wins
    // over the first unstarted one.
    form.start(QVariantMap{{"projectId", "p1"}, {"stateId", "later"}});
    QCOMPARE(form.state()->id, std::string("later"));
    QCOMPARE(form.crumb().value("name").toString(), QString("Engine"));
    form.setStateId(QVariant());
    QCOMPARE(form.state()->id, std::string("todo"));
    QVERIFY(!form.ready());
    form.setTitle("  Gears ");
    QVERIFY(form.ready());
    form.toggleLabel("b");
    form.toggleLabel("a");
    form.setMilestone("m1");
    form.pickProject("p1");  // the same project still drops the milestone
    QCOMPARE(form.milestoneValue(), QVariant());
    const IssueDraft d = form.draft();
    QCOMPARE(d.title, std::string("  Gears "));  // as typed: the core trims
    // The draft names the status the sheet shows, even though no choice is set any more.
    QCOMPARE(d.stateId, std::optional<std::string>("todo"));
    // b was picked before a, but the draft follows the order of the label choices.
    QCOMPARE(d.labelIds, (std::vector<std::string>{"a", "b"}));
    QVERIFY(!d.parentId);
    // An id outside the choices leaves no chosen project, and the crumb falls back to a general
    // name and symbol.
    form.pickProject("gone");
    QCOMPARE(form.crumb().value("name").toString(), QString("Projects"));
    QCOMPARE(form.crumb().value("symbol").toString(), QString("checkmark.circle"));
    QVERIFY(!form.chosenProject().isValid());
  }

  void feedRowsAndDeleteConfirmation() {
    test::TempDir dir;
    app::SessionCore m(test::modelEnv(dir));
    TasksState t(m);
    TaskActivityModel feed;
    feed.setApp(&m);
    feed.setIssueId("t1");
    QCOMPARE(feed.count(), 0);
    // Until an activity arrives, following is invalid rather than false, so "not known yet" can be
    // told from "not following".
    QVERIFY(!feed.following().isValid());
    TaskActivity a;
    a.events = run(7) + std::vector{threadEvent("a")};
    a.following = true;
    t.setTaskActivity(a);
    QCOMPARE(feed.count(), int(TaskActivityModel::kFirstRows));  // a few rows first
    // The rest arrives through the event loop: one fold, e5 to e7 and the thread make five.
    QTRY_COMPARE(feed.count(), 5);
    QCOMPARE(feed.following(), QVariant(true));
    feed.unfold("e1");
    // Seven events and the thread, at once: the two-step filling is for the first showing alone.
    QCOMPARE(feed.count(), 8);  // handed out whole once settled
    a.events.push_back(history("e8"));
    t.setTaskActivity(a);
    QCOMPARE(feed.count(), 9);  // a new run after the thread, shown whole
    QCOMPARE(feed.link("c9"), QString("vusk://task/t1?comment=c9"));

    // The modal closes before it confirms; the comment asked about is still the one deleted.
    feed.askDelete(QVariantMap{{"id", "ca"}});
    // "ca" is the id of the comment in threadEvent("a"), in the map form the row hands over.
    QVERIFY(feed.deleting().isValid());
    feed.cancelDelete();
    QVERIFY(!feed.deleting().isValid());
  }
};

// The .moc include after this is needed because the Q_OBJECT class lives in a .cpp: without it the
// class's meta-object code would not be built in.
VUSK_QT_TEST(TaskDetailTest)
#include "detail_test.moc"
