// The tasks' and the projects' states against the local server: what a project and a task read,
// the project actions, and the task entries QML calls.

#include <QtTest>

#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;

// Each test starts a core from its own server, puts the app's states on it and drives them by
// changing the selection, as the sidebar would. Results are mostly checked right after the call,
// so the reads are expected to be finished when setSelection returns; QTRY_VERIFY marks the place
// that has to wait.
class TasksLiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

 private slots:
  // Qt Test calls init before and cleanup after each test function, so projects and tasks made in
  // one are not seen by the next. The core and states are locals of the test and are gone before
  // cleanup drops the server.
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  void projectAndTaskReload() {
    auto m = live->start();
    shell::AppStates states(*m);
    const auto& tasks = states.tasks;
    const auto& projects = states.projects;
    const auto ws = live->seed.workspace.str();
    const auto project = live->seed.project.str();
    m->setSelection(Destination::project(project));
    QVERIFY(projects.projectInfo());
    QCOMPARE(projects.projectInfo()->id, project);
    QVERIFY(!tasks.issueGroups().empty());
    QVERIFY(!tasks.workflowStates().empty());
    // The visited project is remembered in three places that must agree: the tasks' state, the
    // preference kept per workspace, and the core.
    QCOMPARE(tasks.lastIssueProject(), project);
    QCOMPARE(live->env().prefs->text("projects.last." + ws), project);
    QCOMPARE(m->lastProject(), project);

    std::vector<std::string> ids;
    for (const auto& g : tasks.issueGroups())
      for (const auto& t : g.issues) ids.push_back(t.id);
    // Two tasks are needed: one to open, and a cached one to check that its title is its own.
    QVERIFY(ids.size() >= 2);
    // This is a copy, so the comparison below is with the list as it stood before the task was
    // opened.
    const auto groups = tasks.issueGroups();
    m->setSelection(Destination::issue(ids[0]));
    QVERIFY(tasks.issueDetail());
    QVERIFY(tasks.taskActivity());
    QCOMPARE(tasks.issueGroups(), groups);  // the list it was opened from stays
    QCOMPARE(projects.projectInfo()->id, project);
    // Another cached task is named after itself, not after the open one.
    const auto other = m->title(Destination::issue(ids[1]));
    QVERIFY(other != "Task");
    QVERIFY(other != m->title(Destination::issue(ids[0])));

    // A fresh id names no stored task, so the selection ends on the project instead of an empty
    // task screen.
    m->setSelection(Destination::issue(Uuid::new_v7().str()));  // not on this device
    QCOMPARE(m->selection(), Destination::project(project));

    m->setSelection(Destination::channel(live->seed.general.str()));
    QVERIFY(!projects.projectInfo());
    QVERIFY(tasks.issueGroups().empty());
    QVERIFY(!tasks.workflowStates().empty());  // the pickers keep their lists
    m->setSelection(Destination::projects());
    QVERIFY(!projects.allProjects().empty());
    m->setSelection(Destination::inbox());
    // The list of all projects is dropped on leaving its screen, as the task groups were for the
    // channel.
    QVERIFY(projects.allProjects().empty());
  }

  void projectActions() {
    auto m = live->start();
    shell::AppStates states(*m);
    auto& projects = states.projects;
    // Just the name is filled in. The request answers false and leaves no error message for the
    // user.
    ProjectInfo nobody;
    nobody.name = "Atlas";
    QVERIFY(!QCoro::waitFor(projects.askForUpdate(nobody, std::nullopt)));
    QVERIFY(!m->errorMessage());

    // Another tab is set first, so that the return to overview after creating can be seen.
    projects.setProjectTab(ProjectTab::docs);
    QCoro::waitFor(
        projects.createProject("Zeppelin", std::nullopt, "#ff0000",
                               [](const VuskClient&, const std::string&, const std::string&) {
                                 // The setup step fails at once. The project has been made by
                                 // then, so it is still opened, and the refusal appears as the
                                 // error message.
                                 return Op<void>([](Callback<void> done) {
                                   done(std::unexpected(CoreError::Invalid{"setup refused"}));
                                 });
                               }));
    QCOMPARE(m->errorMessage(),
             std::string("VuskCore.CoreError.Invalid(message: \"setup refused\")"));
    QVERIFY(m->selection() && m->selection()->is(Destination::Kind::project));
    QCOMPARE(projects.projectTab(), ProjectTab::overview);
    QVERIFY(projects.projectInfo());
    QCOMPARE(projects.projectInfo()->name, std::string("Zeppelin"));

    // Deleting the open task goes back to its project before the deletion is sent.
    m->setSelection(Destination::project(live->seed.project.str()));
    std::string open;
    // The loop runs on, so this ends with the first task of the last group that has any.
    for (const auto& g : states.tasks.issueGroups())
      if (!g.issues.empty()) open = g.issues.front().id;
    QVERIFY(!open.empty());
    m->setSelection(Destination::issue(open));
    states.tasks.deleteIssue(open);
    // Checked without waiting: the screen must have left the task by the time deleteIssue returns.
    QCOMPARE(m->selection(), Destination::project(live->seed.project.str()));
  }

  // The entry QML calls reads its map; a draft that does not read sends nothing.
  void taskEntriesFromQml() {
    auto m = live->start();
    shell::AppStates states(*m);
    const auto project = QString::fromStdString(live->seed.project.str());
    m->setSelection(Destination::project(live->seed.project.str()));
    // The pointer leads into the state's groups and may dangle once they change, so it is looked
    // up anew for each use.
    const auto titled = [&](const std::string& title) -> const IssueRecord* {
      for (const auto& g : states.tasks.issueGroups())
        for (const auto& t : g.issues)
          if (t.title == title) return &t;
      return nullptr;
    };
    states.tasks.createIssue(project, QVariantMap{{"title", "Oil the hinges"}, {"priority", 3}});
    QTRY_VERIFY(titled("Oil the hinges"));
    QCOMPARE(titled("Oil the hinges")->priority, PriorityRecord::high);
    // Here priority is a word where the entry above used the number 3, so the map does not read as
    // a draft.
    states.tasks.createIssue(project, QVariantMap{{"title", "Never made"}, {"priority", "high"}});
    // Events are let through first; without this the next check could pass simply because an
    // answer had not arrived yet.
    test::drainEvents();
    QVERIFY(!titled("Never made"));
    QVERIFY(!m->errorMessage());
  }
};

VUSK_QT_TEST(TasksLiveTest)
#include "live_test.moc"
