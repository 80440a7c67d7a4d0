// The project page's rules without a window: the about text's labels and runs, the activity
// roll-up across midnight and its paging, the task-key cleaning, the sheet's setup calls, the
// milestones' marks, the docs tab's rows, and the drafts' save rules.

#include <QtTest>

#include "app/docs/ProjectDocsLogic.h"
#include "app/kit/Days.h"
#include "app/model/RecordGadget.h"
#include "app/projects/ProjectGadgets.h"
#include "app/projects/ProjectPage.h"
#include "app/projects/ProjectRules.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::projects;

Q_DECLARE_METATYPE(std::optional<qsizetype>)

namespace {

// Noon on Wednesday 4 March 2026 in Berlin.
kit::Days berlin() {
  const QTimeZone zone("Europe/Berlin");
  return kit::Days(
      zone, [zone] { return QDateTime(QDate(2026, 3, 4), QTime(12, 0), zone); },
      QLocale(QLocale::English, QLocale::UnitedStates));
}
std::int64_t at(const kit::Days& d, QDate day, QTime time) {
  return QDateTime(day, time, d.zone()).toSecsSinceEpoch();
}

ActivityRecord line(std::string id, ActivityKindRecord kind, std::string actor, std::int64_t t,
                    std::optional<std::string> state = {}, std::optional<std::string> who = {}) {
  ActivityRecord r;
  r.id = std::move(id);
  r.kind = kind;
  r.actorName = std::move(actor);
  r.createdAt = t;
  r.stateId = std::move(state);
  r.assigneeName = std::move(who);
  r.issueId = "i-" + r.id;
  r.issueRef = "WEB-" + r.id;
  r.issueTitle = "Task " + r.id;
  return r;
}

DocNode node(std::string id, std::uint32_t depth, std::optional<std::string> parent,
             bool folder = false, bool children = false) {
  DocNode n;
  n.id = std::move(id);
  n.title = n.id;
  n.depth = depth;
  n.parent = std::move(parent);
  n.folder = folder;
  n.hasChildren = children;
  return n;
}

QStringList ids(const std::vector<docs::ProjectDocRow>& rows) {
  QStringList out;
  for (const auto& r : rows) out.push_back(QString::fromStdString(r.id));
  return out;
}

}  // namespace

class ProjectRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void aboutLabel_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("at");  // -1 for none
    QTest::newRow("short label") << "Goal: ship it" << 4;
    QTest::newRow("24 before") << QString(24, u'a') + ": x" << 24;
    QTest::newRow("25 before") << QString(25, u'a') + ": x" << -1;
    // One grapheme of two code units still counts once.
    QTest::newRow("24 graphemes, 25 units") << QString(23, u'a') + "e\u0301: x" << 25;
    QTest::newRow("separator first") << ": rest" << 0;
    QTest::newRow("colon without space") << "Time:12" << -1;
    QTest::newRow("full stop before") << "Done. Next: x" << -1;
    QTest::newRow("question before") << "Why? Because: x" << -1;
    QTest::newRow("first separator only") << "A: b: c" << 1;
  }
  void aboutLabel() {
    QFETCH(QString, line);
    QFETCH(int, at);
    const auto found = about::label(line);
    QCOMPARE(found ? int(*found) : -1, at);
  }

  void aboutLayout() {
    // Two labelled lines flow as one; a mixed paragraph keeps its break; three newlines split at
    // the first two; a blank-only line does not split.
    const QString text =
        "Lead line\n\nGoal: ship\n  Why: soon  \n\n\nPlain\nNote: x\n\nOne\n   \nTwo";
    const auto ps = about::layout(text);
    QCOMPARE(ps.size(), std::size_t(4));
    QVERIFY(ps[0].lead);
    QCOMPARE(ps[0].runs, (std::vector<about::Run>{{"Lead line", false}}));
    QVERIFY(!ps[1].lead);
    QCOMPARE(
        ps[1].runs,
        (std::vector<about::Run>{
            {"Goal: ", true}, {"ship", false}, {" ", false}, {"Why: ", true}, {"soon", false}}));
    QCOMPARE(ps[2].runs, (std::vector<about::Run>{
                             {"Plain", false}, {"\n", false}, {"Note: ", true}, {"x", false}}));
    QCOMPARE(ps[3].runs, (std::vector<about::Run>{{"One", false}, {"\nTwo", false}}));
    // A first paragraph that starts with a label is body text.
    QVERIFY(!about::layout("Goal: one")[0].lead);
    QVERIFY(about::layout("  \n\n ").empty());
  }

  void aboutHtmlEscapes() {
    const auto ps = about::layout("<b>Risk</b>: a & b\nGo: <i>now</i>");
    const QString h = about::html(ps[0], "#ffffff");
    QVERIFY(!h.contains("<b>"));
    QVERIFY(!h.contains("<i>"));
    QVERIFY(h.contains("&lt;b&gt;Risk&lt;/b&gt;: </span>"));
    QVERIFY(h.contains("a &amp; b"));
    QVERIFY(h.contains("color:#ffffff"));
  }

  void rollUpAcrossMidnight() {
    const auto d = berlin();
    const QDate today(2026, 3, 4);
    using K = ActivityKindRecord;
    const std::vector<ActivityRecord> lines{
        line("5", K::moved, "Ada", at(d, today, QTime(0, 1)), "done"),
        line("4", K::created, "Ada", at(d, today, QTime(0, 0, 30))),
        line("3", K::moved, "Ada", at(d, today.addDays(-1), QTime(23, 59)), "done"),
        line("2", K::moved, "Ada", at(d, today, QTime(0, 0, 10)), "done"),
        line("1", K::moved, "Ada", at(d, today, QTime(0, 0, 5)), "review"),
        line("0", K::assigned, "Ada", at(d, today.addDays(-3), QTime(9, 0))),
    };
    const auto groups = activity::rollUp(lines, d);
    // Moves to one status join across other lines, never across midnight nor another status.
    QCOMPARE(groups.size(), std::size_t(5));
    QCOMPARE(groups[0].lines.size(), std::size_t(2));
    QCOMPARE(groups[0].id(), std::string("5"));
    QCOMPARE(groups[0].lines[1].id, std::string("2"));
    QCOMPARE(groups[2].id(), std::string("3"));
    QCOMPARE(groups[3].id(), std::string("1"));

    const auto days = activity::sections(groups, d);
    QCOMPARE(days.size(), std::size_t(4));
    QCOMPARE(days[0].title, QString("Today"));
    QVERIFY(days[0].today);
    QCOMPARE(days[1].title, QString("Yesterday"));
    QVERIFY(!days[1].today);
    // Today again after yesterday's group: a new section, as the feed's order has it.
    QCOMPARE(days[2].title, QString("Today"));
    QCOMPARE(days[3].title, QString("Sunday, Mar 1"));
  }

  void activityRows() {
    const auto d = berlin();
    using K = ActivityKindRecord;
    std::vector<ActivityRecord> lines;
    // 13 groups: one per actor, each a created task; the first actor made three.
    for (int i = 0; i < 13; ++i)
      lines.push_back(line(std::to_string(100 - i), K::created, "P" + std::to_string(i),
                           at(d, QDate(2026, 3, 4), QTime(11, 0)) - i));
    lines.push_back(line("50", K::created, "P0", at(d, QDate(2026, 3, 4), QTime(1, 0))));
    lines.push_back(line("49", K::created, "P0", at(d, QDate(2026, 3, 4), QTime(0, 30))));
    std::vector<WorkflowStateRecord> states;
    std::size_t count = 0;
    auto rows = ActivityFeed::build(lines, states, 12, {}, d, &count);
    QCOMPARE(count, std::size_t(13));
    QCOMPARE(rows.back().type, ActivityRow::Type::more);
    QCOMPARE(rows.back().count, 1);
    const ActivityRow& head = rows[1];
    QCOMPARE(head.count, 3);
    QCOMPARE(head.expanded, 0);
    QCOMPARE(head.icon, QString("avatar"));
    QVERIFY(head.issueRef.isEmpty());
    QCOMPARE(rows[2].expanded, -1);
    QCOMPARE(rows[2].icon, QString("plus"));

    rows = ActivityFeed::build(lines, states, 32, {"100"}, d);
    QVERIFY(rows.back().type != ActivityRow::Type::more);
    QCOMPARE(rows[1].expanded, 1);
    QCOMPARE(rows[2].type, ActivityRow::Type::line);
    QCOMPARE(rows[4].issueRef, QString("WEB-49"));

    // The feed resets its paging and unfolding only when the project changes.
    ActivityFeed feed;
    feed.setDays(&d);
    feed.setProjectId("p1");
    feed.setRecords(lines);
    feed.showMore();
    feed.toggle("100");
    QCOMPARE(feed.shown(), 32);
    feed.setProjectId("p1");
    QCOMPARE(feed.shown(), 32);
    feed.setProjectId("p2");
    QCOMPARE(feed.shown(), 12);
    QCOMPARE(feed.built()[1].expanded, 0);
  }

  // The feed follows the model's list of lines, which a reload assigns in place: each change
  // rebuilds it once, however many came before.
  void feedFollowsItsListOnce() {
    const auto d = berlin();
    const auto list = app::KeyedList::of<ActivityRecord>();
    ActivityFeed feed;
    feed.setDays(&d);
    feed.setProjectId("p1");
    feed.setLines(QVariant::fromValue<QObject*>(list.get()));
    feed.setLines(QVariant::fromValue<QObject*>(list.get()));
    QSignalSpy rebuilt(&feed, &ActivityFeed::rowsChanged);
    std::vector<ActivityRecord> lines;
    for (int i = 0; i < 5; ++i) {
      lines.push_back(line(std::to_string(100 - i), ActivityKindRecord::created,
                           "P" + std::to_string(i), at(d, QDate(2026, 3, 4), QTime(11, 0)) - i));
      list->assign(lines);  // one insertion each
    }
    QCOMPARE(rebuilt.count(), 5);
    QCOMPARE(feed.groups(), 5);
  }

  void activityWording() {
    const auto d = berlin();
    using K = ActivityKindRecord;
    WorkflowStateRecord done;
    done.id = "done";
    done.name = "Done";
    const std::int64_t t = at(d, QDate(2026, 3, 4), QTime(10, 0));
    auto gone = line("3", K::moved, "Ada", t, "gone");
    gone.stateName = "Archived";
    const std::vector<ActivityRecord> lines{
        line("5", K::moved, "Ada", t, "done"), line("4", K::moved, "Bo", t, "nowhere"), gone,
        line("2", K::assigned, "Cy", t), line("1", K::assigned, "Di", t, {}, "Eve")};
    const auto rows = ActivityFeed::build(lines, {done}, 12, {}, d);
    QCOMPARE(rows[1].target, QString("Done"));
    QCOMPARE(rows[1].icon, QString("status"));
    QCOMPARE(rows[2].target, QString("another status"));
    QCOMPARE(rows[2].icon, QString("circle"));
    QCOMPARE(rows[3].target, QString("Archived"));
    QCOMPARE(rows[4].verb, QString("unassigned"));
    QCOMPARE(rows[4].icon, QString("person"));
    QCOMPARE(rows[5].verb, QString("assigned"));
    QCOMPARE(rows[5].target, QString("Eve"));
  }

  void cleanKey_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("clean");
    QTest::newRow("lower") << "abc"
                           << "ABC";
    QTest::newRow("pasted") << "proj-2024-x"
                            << "PROJ202";
    QTest::newRow("sharp s grows") << QString::fromUtf8("straße") << "STRASSE";
    QTest::newRow("decomposed e") << QString::fromUtf8("e\u0301mile") << "MILE";
    QTest::newRow("precomposed") << QString::fromUtf8("résumé") << "RSUM";
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("a\u0661\u0662b") << "AB";
    QTest::newRow("full-width") << QString::fromUtf8("\uFF21\uFF11z") << "Z";
    QTest::newRow("crlf") << "a\r\nb"
                          << "AB";
    QTest::newRow("mixed") << "ab-c 12!"
                           << "ABC12";
    QTest::newRow("eight") << "abcdefgh"
                           << "ABCDEFG";
  }
  void cleanKey() {
    QFETCH(QString, typed);
    QFETCH(QString, clean);
    QCOMPARE(KeyField::clean(typed), clean);
  }

  void sheetTexts() {
    QCOMPARE(shownKey("Design review", ""), QString("DES"));
    QCOMPARE(shownKey("x", ""), QString("X"));
    QCOMPARE(shownKey("!!", ""), QString("KEY"));
    QCOMPARE(shownKey("Design", "OPS"), QString("OPS"));
    QCOMPARE(firstName("Ana María López"), QString("Ana"));
    QCOMPARE(firstName("  Ana"), QString("Ana"));
    QCOMPARE(firstName("   "), QString("   "));
    QCOMPARE(membersLabel(1), QString("Members"));
    QCOMPARE(membersLabel(6), QString("6 members"));
    QCOMPARE(labelColor(0), QString("#0F766E"));
    QCOMPARE(labelColor(16), QString("#0F766E"));
    QCOMPARE(labelColor(11), QString("#2563EB"));
    QCOMPARE(labelColor(9), QString("#4338CA"));
    QCOMPARE(projectColor(10), QString("#0F766E"));
    QCOMPARE(projectColor(9), QString("#3E63DD"));
    QCOMPARE(datesText(QString("Mar 4"), std::nullopt), QString("Mar 4 →"));
    QCOMPARE(datesText(std::nullopt, QString("Apr 1")), QString("→ Apr 1"));
    QCOMPARE(toggled({"a", "b", "a"}, "a"), (std::vector<std::string>{"b", "a"}));
    QCOMPARE(toggled({"a"}, "c"), (std::vector<std::string>{"a", "c"}));
    QCOMPARE(preview("one\ntwo"), QString("one two"));
  }

  void setupCalls() {
    using K = SetupStep::Kind;
    SheetValues base;
    base.name = "Launch Plan";
    base.me = "me";
    base.lead = "me";
    base.members = {"me"};
    QVERIFY(setupPlan(base).empty());  // a name alone sends only the creation

    SheetValues v = base;
    v.about = "  Goal\n\nDetails\n ";
    v.status = ProjectStatusRecord::planned;
    v.lead = std::nullopt;
    v.members = {};
    v.start = "2026-03-01";
    v.labels = {"l1"};
    v.makeChannel = true;
    const auto plan = setupPlan(v);
    std::vector<K> kinds;
    for (const auto& s : plan) kinds.push_back(s.kind);
    QCOMPARE(kinds, (std::vector<K>{K::about, K::status, K::lead, K::members, K::start, K::labels,
                                    K::channel}));
    QCOMPARE(plan[0].text, std::optional<std::string>("Goal\n\nDetails"));
    QCOMPARE(plan[2].text, std::optional<std::string>());
    QVERIFY(plan[3].ids.empty());
    QCOMPARE(plan[6].text, std::optional<std::string>("launch-plan"));
    QCOMPARE(plan[6].description, std::string("Goal"));

    // Order counts for members; no one signed in means an empty list is the default.
    v = base;
    v.members = {"b", "me"};
    QCOMPARE(setupPlan(v).size(), std::size_t(1));
    v = base;
    v.me = std::nullopt;
    v.lead = std::nullopt;
    v.members = {};
    QVERIFY(setupPlan(v).empty());
    // A name with no letter makes no channel; blank lines make no about and an empty description.
    v = base;
    v.name = "!!!";
    v.makeChannel = true;
    QVERIFY(setupPlan(v).empty());
    v.name = "Web";
    v.about = "\n \n";
    QCOMPARE(setupPlan(v).size(), std::size_t(1));
    QCOMPARE(setupPlan(v)[0].description, std::string());
  }

  void progressAndMilestones() {
    Progress none;
    QCOMPARE(percentText(none), QString("No tasks"));
    Progress eighth{8, 1, 0, 0.125};
    QCOMPARE(percentText(eighth), QString("13%"));
    Progress almost{200, 199, 0, 199.0 / 200};
    QCOMPARE(percentText(almost), QString("100%"));
    QCOMPARE(milestoneTip({5, 3, 0, 0.6}), QString("3 of 5 tasks done"));
    QCOMPARE(milestoneTip(none), QString("No tasks"));

    MilestoneRecord a, b, c;
    a.progress = {2, 2, 0, 1};
    c.progress = {3, 1, 0, 1.0 / 3};
    QCOMPARE(milestoneFills({a, b, c}), (std::vector<Fill>{Fill::full, Fill::half, Fill::none}));
    QCOMPARE(milestoneFills({a, a}), (std::vector<Fill>{Fill::full, Fill::full}));
    QCOMPARE(milestoneIconFill(0), Fill::none);
    QCOMPARE(milestoneIconFill(0.01), Fill::half);
    QCOMPARE(milestoneIconFill(0.999), Fill::half);
    QCOMPARE(milestoneIconFill(1), Fill::full);
    QCOMPARE(milestoneIconFill(1.5), Fill::full);
    QCOMPARE(milestoneIconFill(-1), Fill::none);
    QCOMPARE(milestoneIconFill(std::nan("")), Fill::none);
  }

  void updates() {
    ProjectUpdateRecord newest, older, oldest;
    newest.id = "u3";
    older.id = "u2";
    oldest.id = "u1";
    TaskThread t;
    t.comment.id = "c1";
    TaskComment reply;
    reply.id = "r1";
    t.replies = {reply};
    newest.comments = {t};
    oldest.comments = {t};
    QCOMPARE(updatesHolding({newest, older, oldest}, "r1"), (std::vector<std::string>{"u1"}));
    QVERIFY(updatesHolding({newest}, "c1").empty());
    QVERIFY(updatesHolding({newest, older}, "zz").empty());

    const auto d = berlin();
    const std::int64_t now = d.now().toSecsSinceEpoch();
    QCOMPARE(relativeTime(now - 3 * 3600 - 60, d), QString("3 hours ago"));
    QCOMPARE(relativeTime(now - 86400 - 3600, d), QString("yesterday"));
    QCOMPARE(relativeTime(now - 8 * 86400, d), QString("last week"));
    // Started without a language (the C locale), one is still singular.
    const kit::Days plain(
        d.zone(), [d] { return d.now(); }, QLocale::c());
    QCOMPARE(relativeTime(now - 3600 - 60, plain), QString("1 hour ago"));
    QCOMPARE(plain.relativeTime(-1, kit::Days::TimeUnit::hour), QString("1 hour ago"));
  }

  void docRows() {
    // home > a (page, children) > a1 (folder, children) > a11 ; home > f (folder)
    const std::vector<DocNode> nodes{
        node("home", 0, {}, false, true), node("a", 1, "home", false, true),
        node("a1", 2, "a", true, true),   node("a11", 3, "a1"),
        node("f", 1, "home", true),       node("stray", 2, "elsewhere")};
    auto rows = docs::projectDocRows(nodes, {}, std::nullopt);
    QCOMPARE(ids(rows), (QStringList{"home", "a", "f"}));
    QCOMPARE(rows[0].chevron, 0);  // the home never shows one
    QCOMPARE(rows[1].chevron, 1);
    QVERIFY(rows[0].home);
    // Collapsing a node hides what is under it whatever its own state.
    rows = docs::projectDocRows(nodes, {"a1"}, std::string("a"));
    QCOMPARE(ids(rows), (QStringList{"home", "a", "f"}));
    // An open parent that is not in the list shows its child.
    rows = docs::projectDocRows(nodes, {"a", "a1", "elsewhere"}, std::string("a"));
    QCOMPARE(ids(rows), (QStringList{"home", "a", "a1", "a11", "f", "stray"}));
    QVERIFY(rows[1].open);
    QCOMPARE(rows[1].chevron, 2);
    QCOMPARE(docs::firstPage(nodes), std::optional<std::string>("home"));
    QCOMPARE(docs::firstPage({node("h", 0, {}, true), node("p", 1, "h", true)}), std::nullopt);
    // A parent chain that loops ends and shows the row.
    const std::vector<DocNode> loop{node("h", 0, {}), node("x", 2, "y"), node("y", 2, "x")};
    QCOMPARE(ids(docs::projectDocRows(loop, {"x", "y"}, std::nullopt)),
             (QStringList{"h", "x", "y"}));
    QCOMPARE(docs::docRowIndent(3, 1.0), 34);
    QCOMPARE(docs::docRowIndent(0, 1.0), 6);
    QCOMPARE(docs::docRowIndent(1, 1.0), 6);
    QCOMPARE(docs::docRowIndent(3, 1.25), 8 + 35);
  }

  void aboutDraftSaves() {
    std::vector<FieldSave> saves;
    AboutDraft d;
    d.setSink([&](const FieldSave& s) { saves.push_back(s); });
    d.setInfo(QVariantMap{{"id", "p1"}, {"name", "Site"}, {"about", "Old"}});
    QCOMPARE(d.name(), QString("Site"));

    // Blank name restores; spaces around the stored name send nothing; a new name is sent.
    d.setFocus(AboutDraft::Name);
    d.setName("   ");
    d.setFocus(AboutDraft::None);
    QCOMPARE(d.name(), QString("Site"));
    d.setFocus(AboutDraft::Name);
    d.setName(" Site ");
    d.setFocus(AboutDraft::None);
    QCOMPARE(d.name(), QString(" Site "));
    QVERIFY(saves.empty());
    d.setFocus(AboutDraft::Name);
    d.setName("Web");
    // Moving into the editor saves the name and opens the editor.
    d.edit();
    QVERIFY(d.editing());
    QCOMPARE(saves.back(), (FieldSave{FieldSave::Field::name, "p1", "Web"}));

    // While editing, a remote about text does not replace the draft; leaving saves over it.
    d.setAbout("Mine");
    d.setInfo(QVariantMap{{"id", "p1"}, {"name", "Site"}, {"about", "Theirs"}});
    QCOMPARE(d.about(), QString("Mine"));
    d.setFocus(AboutDraft::None);
    QVERIFY(!d.editing());
    QCOMPARE(saves.back(), (FieldSave{FieldSave::Field::about, "p1", "Mine"}));

    // Emptying the about text sends an empty one.
    d.setInfo(QVariantMap{{"id", "p1"}, {"name", "Web"}, {"about", "Mine"}});
    d.edit();
    d.setAbout("  \n");
    d.disappear();
    QCOMPARE(saves.back(), (FieldSave{FieldSave::Field::about, "p1", ""}));
  }

  void aboutDraftKeptForAnotherProject() {
    std::vector<FieldSave> saves;
    AboutDraft d;
    d.setSink([&](const FieldSave& s) { saves.push_back(s); });
    d.setInfo(QVariantMap{{"id", "p1"}, {"name", "One"}, {"about", "A"}});
    d.setFocus(AboutDraft::Name);
    d.setName("One renamed");
    d.edit();  // saves the name
    d.setInfo(QVariantMap{{"id", "p1"}, {"name", "One renamed"}, {"about", "A"}});
    saves.clear();
    d.setAbout("A typed");
    // The screen is kept for p2: what was typed for p1 goes to p1, then p2's texts show.
    d.setInfo(QVariantMap{{"id", "p2"}, {"name", "Two"}, {"about", "B"}});
    QCOMPARE(saves, (std::vector<FieldSave>{{FieldSave::Field::about, "p1", "A typed"}}));
    QCOMPARE(d.name(), QString("Two"));
    QCOMPARE(d.about(), QString("B"));
    saves.clear();
    d.setFocus(AboutDraft::None);
    QVERIFY(saves.empty());
  }

  void keyDraftSaves() {
    std::vector<FieldSave> saves;
    KeyDraft k;
    k.setSink([&](const FieldSave& s) { saves.push_back(s); });
    k.setProject("p1", "WEB");
    QCOMPARE(k.draft(), QString("WEB"));
    QCOMPARE(k.tip(), QString("Tasks in this project are numbered WEB-1, WEB-2, …"));
    k.setFocused(true);
    // Typing one more at the end of seven changes nothing; one in front drops the last.
    QCOMPARE(k.edited("abcdefg", 7), 7);
    QCOMPARE(k.edited("ABCDEFGh", 8), 7);
    QCOMPARE(k.draft(), QString("ABCDEFG"));
    QCOMPARE(k.edited("xABCDEFG", 1), 1);
    QCOMPARE(k.draft(), QString("XABCDEF"));
    QCOMPARE(k.edited("a-b", 2), 1);
    // A remote key change while typing leaves the draft; leaving saves it over the new key.
    k.setProject("p1", "OPS");
    QCOMPARE(k.draft(), QString("AB"));
    k.save();
    QCOMPARE(saves, (std::vector<FieldSave>{{FieldSave::Field::key, "p1", "AB"}}));
    k.setProject("p1", "AB");
    k.setFocused(false);  // saving again sends nothing: the key equals the draft
    QCOMPARE(saves.size(), std::size_t(1));
    k.setFocused(true);
    k.edited("", 0);
    k.save();
    QCOMPARE(k.draft(), QString("AB"));
    QCOMPARE(saves.size(), std::size_t(1));
    // Kept for another project: the draft typed for p1 goes to p1 first.
    k.edited("NEW", 3);
    k.setProject("p2", "TWO");
    QCOMPARE(saves.back(), (FieldSave{FieldSave::Field::key, "p1", "NEW"}));
    QCOMPARE(k.draft(), QString("TWO"));
  }
};

VUSK_QT_TEST(ProjectRulesTest)
#include "rules_test.moc"
