// The project page's writes against the local server: the sheet's calls stopping at the first
// refusal with the project still opened, a label made from the rail joining the labels as they
// stand when it is made, and the typed fields' saves as the server receives them; the weekly
// review's post from the due banner (sent, refused) and its ask for an update.

#include <qcoro/qcorotask.h>

#include <QtTest>

#include "app/plugins.h"
#include "app/projects/OverviewLogic.h"
#include "app/projects/WeeklyReview.h"
#include "app/shell/AppStates.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::projects::FieldSave;
using vusk::projects::SetupStep;

namespace {
// The ids come out in the order of the due cards, so front() is the first card's project; callers
// wait for a non-empty list before taking it.
QStringList dueIds(const vusk::projects::WeeklyReview& review) {
  QStringList out;
  for (const QVariant& c : review.dueCards()) out << c.toMap()["projectId"].toString();
  return out;
}
// The weekly review over the signed-in person's projects.
struct LiveReview {
  // The projects page is selected before the overview and the review are wired up, and the review
  // reads its projects through the overview, which in turn points at the states' projects.
  explicit LiveReview(test::LiveServer& live) : m(live.start()), states(*m) {
    m->setSelection(Destination::projects());
    overview.setProjects(&states.projects);
    review.setOverview(&overview);
  }
  // The order of these members matters: states is built on *m, overview holds a pointer into
  // states and review one to overview. Members are destroyed in reverse, so each pointer's target
  // outlives its holder.
  std::unique_ptr<SessionCore> m;
  shell::AppStates states;
  projects::OverviewLogic overview;
  projects::WeeklyReview review;
};

}  // namespace

class ProjectsLiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  // Raw JSON of the mutations posted since the last clear_requests(), in the order the server
  // lists them. Tests index into it to check which call came first.
  [[nodiscard]] std::vector<std::string> bodies() const {
    std::vector<std::string> out;
    for (const auto& r : live->server->requests("POST", "/v1/mutations")) out.push_back(r.body);
    return out;
  }
  // A plain substring search, so a fragment must match the sent JSON in key order, spacing and
  // escapes. It tells nothing about order or how often the fragment was sent.
  [[nodiscard]] bool sent(const std::string& fragment) const {
    for (const auto& b : bodies())
      if (b.find(fragment) != std::string::npos) return true;
    return false;
  }

 private slots:
  // Every test gets its own server, so requests, armed refusals and changed data don't carry over.
  // The reset in cleanup() runs after the test's locals are gone, so the session ends before its
  // server.
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  void setupStopsAtTheFirstRefusalAndStillOpens() {
    auto m = live->start();
    shell::AppStates states(*m);
    auto& projects = states.projects;
    // Starting on the docs tab makes the later check for the overview tab mean something: the
    // creation has to switch it.
    projects.setProjectTab(ProjectTab::docs);
    live->server->clear_requests();

    // Only the first step reaches the server. Its refusal must keep the lead and labels steps from
    // being sent.
    std::vector<SetupStep> plan{
        {SetupStep::Kind::status, {}, ProjectStatusRecord::planned, {}, {}},
        {SetupStep::Kind::lead, std::nullopt, {}, {}, {}},
        {SetupStep::Kind::labels, {}, {}, {"x"}, {}},
    };
    // The creation waits while the refusal of the call after it is armed.
    live->server->hang_next("POST", "/v1/mutations");
    auto task = projects.createProject("Zeppelin", std::nullopt, "#0F766E", std::move(plan));
    // The creation must have reached the server before the 422 is armed; otherwise the refusal
    // could fall on the creation itself rather than on the status call.
    QTRY_COMPARE(live->server->hung_count(), std::size_t(1));
    live->server->fail_next("POST", "/v1/mutations", 422, R"({"error":"not today"})");
    live->server->release_hung();
    QCoro::waitFor(std::move(task));

    QVERIFY(m->errorMessage());
    QVERIFY(m->selection() && m->selection()->is(Destination::Kind::project));
    QCOMPARE(projects.projectTab(), ProjectTab::overview);
    const std::string id = m->selection()->id;
    const auto b = bodies();
    // Two bodies are the creation and the refused status. A third would mean that the plan went on
    // after the refusal.
    QCOMPARE(b.size(), std::size_t(2));
    QVERIFY(b[0].find(R"("type":"create_project")") != std::string::npos);
    QVERIFY(b[1].find(R"("id":")" + id + R"(","patch":{"status":"planned"})") != std::string::npos);
    // The refused status is rolled back; the project keeps its first state.
    QTRY_VERIFY(projects.projectInfo() && projects.projectInfo()->id == id);
    QCOMPARE(projects.projectInfo()->status, ProjectStatusRecord::backlog);
  }

  void sheetWithAChannelMakesItAndOpensTheProject() {
    auto m = live->start();
    shell::AppStates states(*m);
    auto& projects = states.projects;
    live->server->clear_requests();
    // The lead and the only member are the person creating the project, and neither adds a call:
    // the four bodies expected below are the creation, the about text, the status and the channel.
    projects::SheetValues v;
    v.name = "Orrery";
    v.color = "#0F766E";
    v.about = "A model of the planets.\nWhy now: the lecture is in May.";
    v.status = ProjectStatusRecord::planned;
    v.me = live->seed.ada.str();
    v.lead = v.me;
    v.members = {*v.me};
    v.makeChannel = true;
    auto task = projects.createProject(v.name, std::nullopt, v.color, projects::setupPlan(v));
    QCoro::waitFor(std::move(task));

    QVERIFY(!m->errorMessage());
    QVERIFY(m->selection() && m->selection()->is(Destination::Kind::project));
    const std::string id = m->selection()->id;
    const auto b = bodies();
    QCOMPARE(b.size(), std::size_t(4));
    QVERIFY(b[0].find(R"("type":"create_project")") != std::string::npos);
    // Inside the raw string \n is a backslash and an n, the JSON escape for the real line break in
    // v.about.
    QVERIFY(b[1].find(R"("about":"A model of the planets.\nWhy now: the lecture is in May.")") !=
            std::string::npos);
    QVERIFY(b[2].find(R"("status":"planned")") != std::string::npos);
    // The channel takes its name from the project in lower case: "Orrery" gives "orrery".
    QVERIFY(b[3].find(R"("name":"orrery")") != std::string::npos);
    QVERIFY(b[3].find(id) != std::string::npos);
    // The project opens on its overview, linked to the channel once the change arrives.
    QCOMPARE(projects.projectTab(), ProjectTab::overview);
    QTRY_VERIFY(projects.projectInfo() && projects.projectInfo()->id == id &&
                projects.projectInfo()->channelName == std::optional<std::string>("orrery"));
  }

  void createdLabelJoinsTheLabelsAtReturn() {
    auto m = live->start();
    shell::AppStates states(*m);
    auto& projects = states.projects;
    const auto p = live->seed.project.str();
    m->setSelection(Destination::project(p));
    QVERIFY(projects.projectInfo());
    // The labels before anything is made. The list sent at the end must build on the later,
    // toggled one: with a before, b toggled on and c made, it is a, b, c, and a list captured at
    // the start would lose b.
    const auto before = projects.projectInfo()->labelIds;
    QVERIFY(!states.tasks.labelChoices().empty());
    const std::string toggled = states.tasks.labelChoices().back().id;
    live->server->clear_requests();

    live->server->hang_next("POST", "/v1/mutations");
    auto task = projects.createLabelFor(p, "Urgent review", "#0F766E");
    QTRY_COMPARE(live->server->hung_count(), std::size_t(1));
    // Meanwhile the person toggles another label on.
    auto meanwhile = projects::toggled(before, toggled);
    QStringList list;
    for (const auto& i : meanwhile) list.push_back(QString::fromStdString(i));
    projects.setLabels(QString::fromStdString(p), list);
    // The toggle has to show while the label's creation is still held, so that the creation
    // returns to a list that has changed since it began.
    QTRY_VERIFY(projects.projectInfo()->labelIds == meanwhile);
    live->server->release_hung();
    const auto made = QCoro::waitFor(std::move(task));
    QVERIFY(made);

    auto expected = meanwhile;
    expected.push_back(*made);
    QTRY_VERIFY(projects.projectInfo()->labelIds == expected);
    // Spells the ids as a JSON array, for example ["a","b"]. With the closing brace after it, the
    // fragment matches only a patch holding exactly these labels in this order.
    QString json = "[";
    for (std::size_t i = 0; i < expected.size(); ++i)
      json += (i ? ",\"" : "\"") + QString::fromStdString(expected[i]) + "\"";
    json += "]";
    QTRY_VERIFY(sent(R"("patch":{"label_ids":)" + json.toStdString() + "}"));
  }

  void heldMilestoneShowsPendingUntilTheAnswer() {
    auto m = live->start();
    shell::AppStates states(*m);
    auto& projects = states.projects;
    const auto p = live->seed.overview.str();
    m->setSelection(Destination::project(p));
    QTRY_VERIFY(projects.projectInfo() && projects.projectInfo()->id == p &&
                !projects.projectInfo()->milestones.empty());
    const auto first = projects.projectInfo()->milestones.front();
    // Looks the milestone up afresh on each call, since the project's info is replaced as changes
    // arrive. If the id is gone it returns an empty record, whose name fails the comparisons.
    auto held = [&] {
      for (const auto& ms : projects.projectInfo()->milestones)
        if (ms.id == first.id) return ms;
      return std::remove_cvref_t<decltype(first)>{};
    };
    live->server->hang_next("POST", "/v1/mutations");
    // The date is handed back unchanged, or as an invalid QVariant when there is none, so the last
    // check can show that renaming leaves it alone.
    const QVariant target =
        first.targetDate ? QVariant(QString::fromStdString(*first.targetDate)) : QVariant();
    projects.saveMilestone(QString::fromStdString(first.id), "Drawings approved", target);
    QTRY_COMPARE(live->server->hung_count(), std::size_t(1));
    // Shown at once with the new name, held (drawn faded) while the server has not answered.
    QTRY_COMPARE(held().name, std::string("Drawings approved"));
    QVERIFY(held().pending);
    live->server->release_hung();
    QTRY_VERIFY(!held().pending);
    QCOMPARE(held().name, std::string("Drawings approved"));
    QCOMPARE(held().targetDate, first.targetDate);
  }

  void typedFieldsSave() {
    auto m = live->start();
    shell::AppStates states(*m);
    auto& projects = states.projects;
    const auto p = live->seed.project.str();
    m->setSelection(Destination::project(p));
    live->server->clear_requests();
    // The three saves are started without waiting in between. Each must arrive as a patch with its
    // own field alone, which the closing brace in the fragments checks.
    projects.saveField({FieldSave::Field::name, p, "Engine, second"});
    projects.saveField({FieldSave::Field::key, p, "ENG"});
    projects.saveField({FieldSave::Field::about, p, "Goal: \"ship\""});
    QTRY_VERIFY(sent(R"("patch":{"name":"Engine, second"})"));
    QTRY_VERIFY(sent(R"("patch":{"key":"ENG"})"));
    // Escaped twice, for C++ and for JSON: the quotes around ship travel as \" inside the about
    // string.
    const std::string about = "\"patch\":{\"about\":\"Goal: \\\"ship\\\"\"}";
    QTRY_VERIFY(sent(about));
    // A refused save is rolled back with the banner.
    live->server->fail_next("POST", "/v1/mutations", 422, R"({"error":"not today"})");
    // The refusal is armed only once the three earlier saves have been seen at the server, so it
    // falls on this one. The name then goes back to "Engine, second", the last accepted, not to
    // the seeded one.
    projects.saveField({FieldSave::Field::name, p, "Refused"});
    QTRY_VERIFY(m->errorMessage());
    QTRY_COMPARE(projects.projectInfo()->name, std::string("Engine, second"));
  }

  void reviewPostsFromTheBannerAndTheRefusalTakesItBack() {
    LiveReview r(*live);
    auto& m = r.m;
    auto& review = r.review;
    QTRY_VERIFY(!dueIds(review).isEmpty());
    const QString id = dueIds(review).front();
    live->server->clear_requests();

    review.setWriting(id);
    // The spaces in front and the line breaks behind are there to be trimmed; the body is expected
    // as "The tables are set."
    review.setText(id, "  The tables are set.\n\n");
    review.setHealth(id, int(HealthRecord::atRisk));
    review.post(id);
    // Checked without waiting: post() closes the editor and clears the draft itself, before the
    // server has answered.
    QVERIFY(review.writing().isEmpty());
    QVERIFY(review.memory(id).text.isEmpty());
    QTRY_VERIFY(!dueIds(review).contains(id));
    QTRY_VERIFY(sent(R"("type":"post_project_update")"));
    QVERIFY(sent(R"("project_id":")" + id.toStdString() +
                 R"(","body":"The tables are set.","health":"at_risk")"));

    // Refused: the pending update goes again, the project is due again and the banner says why.
    const QString next = dueIds(review).front();
    live->server->fail_next("POST", "/v1/mutations", 422, R"({"error":"not today"})");
    review.setText(next, "Refused");
    review.post(next);
    QTRY_VERIFY(m->errorMessage());
    QTRY_VERIFY(dueIds(review).contains(next));
    // A refusal brings the project back to the due list but not the typed text; the draft stays
    // empty.
    QVERIFY(review.memory(next).text.isEmpty());
  }

  void askOpensTheConversationThenSends() {
    LiveReview r(*live);
    auto& states = r.states;
    auto& review = r.review;
    QTRY_VERIFY(!review.empty());
    // Charles leads it, and Ada has no conversation with him yet.
    QString id;
    for (const auto& p : states.projects.allProjects())
      if (p.name == "Index Register") id = QString::fromStdString(p.id);
    QVERIFY(!id.isEmpty());
    live->server->clear_requests();

    // The card is given the review and the project before the ask, and follows it from there:
    // asking at once, asked when the sending is done.
    projects::UpdateCardLogic card;
    card.setReview(&review);
    card.setProjectId(id);
    review.ask(id);
    QVERIFY(card.asking());
    QTRY_VERIFY(card.asked());
    QVERIFY(!card.asking());
    const auto b = bodies();
    // The conversation has to exist before a message can go into it, so create_direct comes first.
    // Both calls belong to the one ask.
    QCOMPARE(b.size(), std::size_t(2));
    QVERIFY(b[0].find(R"("type":"create_direct")") != std::string::npos);
    QVERIFY(b[1].find(R"("type":"send_message")") != std::string::npos);
    QVERIFY(
        b[1].find(
            R"("body":"Could you post an update on Index Register? The last one was 1 day ago.","attachments":[])") !=
        std::string::npos);
  }
};

VUSK_QT_TEST(ProjectsLiveTest)
#include "live_test.moc"
