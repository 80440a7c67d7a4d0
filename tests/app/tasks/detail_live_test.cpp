// The task screen's writes against the local server: one mutation per save and none unchanged,
// the saves on leaving, a label made while another is toggled, and a create that outlives its
// sheet or meets text typed meanwhile.

#include <QtTest>

#include "app/plugins.h"
#include "app/richtext/ChipEditor.h"
#include "app/shell/AppStates.h"
#include "app/tasks/IssueDetailLogic.h"
#include "app/tasks/NewIssueForm.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using namespace vusk::tasks;

class TaskDetailLiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;
  std::size_t seen = 0;

  // The mutation bodies sent since the last call.
  std::vector<std::string> sent() {
    const auto all = live->server->requests("POST", "/v1/mutations");
    std::vector<std::string> out;
    for (std::size_t i = seen; i < all.size(); ++i) out.push_back(all[i].body);
    seen = all.size();
    return out;
  }
  std::size_t pending() const {
    return live->server->requests("POST", "/v1/mutations").size() - seen;
  }

  std::string taskId(const shell::AppStates& states, const std::string& title) {
    for (const auto& g : states.tasks.issueGroups())
      for (const auto& t : g.issues)
        if (t.title == title) return t.id;
    return {};
  }

 private slots:
  void init() {
    live = std::make_unique<test::LiveServer>();
    seen = 0;
  }
  void cleanup() { live.reset(); }

  void savesOncePerEditAndOnLeaving() {
    auto m = live->start();
    shell::AppStates states(*m);
    m->setSelection(Destination::project(live->seed.board.str()));
    const auto id = taskId(states, "Design the store's columns");
    const auto other = taskId(states, "Cast the mill's gears");
    QVERIFY(!id.empty() && !other.empty());
    m->setSelection(Destination::issue(id));
    sent();

    auto logic = std::make_unique<IssueDetailLogic>();
    logic->setApp(m.get());
    logic->setIssueId(QString::fromStdString(id));
    QVERIFY(logic->shown());
    QVERIFY(logic->rendered());  // its description holds a reference

    // Focus in and out without a change sends nothing; a change sends it trimmed, once.
    logic->setTitleFocused(true);
    logic->setTitleFocused(false);
    logic->setDescFocused(true);
    logic->setDescFocused(false);
    test::drainEvents();
    QCOMPARE(pending(), 0u);
    logic->setTitleFocused(true);
    logic->setTitle("  Design the store  ");
    logic->setTitleFocused(false);
    QTRY_COMPARE(pending(), 1u);
    auto bodies = sent();
    QVERIFY2(bodies[0].find(R"("title":"Design the store")") != std::string::npos,
             bodies[0].c_str());

    // Typed, then another task opens: the leave saves for the task left, by its kept record.
    logic->setTitleFocused(true);
    logic->setTitle("Design the store's racks");
    m->setSelection(Destination::issue(other));
    QVERIFY(!logic->shown());
    logic.reset();
    QTRY_COMPARE(pending(), 1u);
    bodies = sent();
    QVERIFY2(bodies[0].find(id) != std::string::npos, bodies[0].c_str());
    QVERIFY(bodies[0].find("Design the store's racks") != std::string::npos);
    test::drainEvents();
    QCOMPARE(pending(), 0u);  // the destructor does not save twice
  }

  // Editing ends twice in one turn as the screen goes with a field focused: the field's focus
  // leaves before or after the screen's leave, or Return saved just before. One save each.
  void savesOnceWhenEditingEndsTwice_data() {
    QTest::addColumn<QString>("order");
    QTest::newRow("focus leaves, then the screen") << "focus leave";
    QTest::newRow("the screen leaves, then focus") << "leave focus";
    QTest::newRow("Return, then focus leaves") << "return focus";
  }
  void savesOnceWhenEditingEndsTwice() {
    QFETCH(QString, order);
    auto m = live->start();
    shell::AppStates states(*m);
    m->setSelection(Destination::project(live->seed.board.str()));
    const auto id = taskId(states, "Design the store's columns");
    QVERIFY(!id.empty());
    m->setSelection(Destination::issue(id));
    for (const bool title : {true, false}) {
      richtext::ChipEditor editor;
      auto logic = std::make_unique<IssueDetailLogic>();
      logic->setApp(m.get());
      logic->setEditor(&editor);
      logic->setIssueId(QString::fromStdString(id));
      QVERIFY(logic->shown());
      sent();
      if (title) {
        logic->setTitleFocused(true);
        logic->setTitle("Design the store's racks");
      } else {
        logic->setDescFocused(true);
        editor.setDisplay("New words");
      }
      for (const QString& step : order.split(' ')) {
        if (step == "focus") {
          title ? logic->setTitleFocused(false) : logic->setDescFocused(false);
        } else if (step == "return") {
          title ? logic->saveTitle() : logic->saveDescription();
        } else {
          logic->leave();
        }
      }
      QTRY_COMPARE(pending(), 1u);
      test::drainEvents();
      QCOMPARE(pending(), 1u);
      const auto bodies = sent();
      QVERIFY2(
          bodies[0].find(title ? "Design the store's racks" : "New words") != std::string::npos,
          bodies[0].c_str());
      logic.reset();
      test::drainEvents();
      QCOMPARE(pending(), 0u);
    }
  }

  // A label made while another is toggled: the toggle stands in what goes out after it.
  void createdLabelKeepsAToggleMadeMeanwhile() {
    auto m = live->start();
    shell::AppStates states(*m);
    m->setSelection(Destination::project(live->seed.board.str()));
    const auto id = taskId(states, "Count the teeth per wheel");  // no labels
    m->setSelection(Destination::issue(id));
    QVERIFY(states.tasks.issueDetail());
    const auto gears = states.tasks.labelChoices().front().id;
    sent();

    IssuePanel panel;
    panel.setApp(m.get());
    panel.setIssue(states.tasks.issueDetail()->issue);
    live->server->hang_next("POST", "/v1/mutations");
    panel.createLabel("Oil");
    QTRY_COMPARE(pending(), 1u);
    panel.toggleLabel(QString::fromStdString(gears));  // drawn without it
    QTRY_COMPARE(pending(), 2u);
    QTRY_VERIFY(!states.tasks.issueDetail()->issue.labels.empty());
    live->server->release_hung();
    QTRY_COMPARE(pending(), 3u);
    const auto bodies = sent();
    QVERIFY2(bodies[2].find(gears) != std::string::npos, bodies[2].c_str());
    QVERIFY(bodies[2].find("label_ids") != std::string::npos);
    QVERIFY(!m->errorMessage());
  }

  void createMoreKeepsTextTypedMeanwhile() {
    auto m = live->start();
    shell::AppStates states(*m);
    const auto board = QString::fromStdString(live->seed.board.str());
    m->setSelection(Destination::project(live->seed.board.str()));
    sent();
    NewIssueForm form;
    form.setApp(m.get());
    form.start(QVariantMap{{"projectId", board}});
    form.setCreateMore(true);
    form.setTitle("Oil the mill");
    form.setDescription("With whale oil");
    QSignalSpy dismissed(&form, &NewIssueForm::dismiss);
    live->server->hang_next("POST", "/v1/mutations");
    form.create();
    QVERIFY(form.saving());
    QVERIFY(!form.ready());
    QTRY_COMPARE(pending(), 1u);
    form.setTitle("Oil the store");  // the next task, typed while the first is made
    live->server->release_hung();
    QTRY_VERIFY(!form.saving());
    QCOMPARE(form.title(), QString("Oil the store"));
    QCOMPARE(form.description(), QString());
    QCOMPARE(dismissed.count(), 0);
    QVERIFY(form.ready());
    QTRY_VERIFY(!taskId(states, "Oil the mill").empty());

    // Without Create more a finished create asks to close its own sheet.
    form.setCreateMore(false);
    form.create();
    QTRY_COMPARE(dismissed.count(), 1);
  }

  void aFailedCreateKeepsEverything() {
    auto m = live->start();
    shell::AppStates states(*m);
    m->setSelection(Destination::project(live->seed.board.str()));
    NewIssueForm form;
    form.setApp(m.get());
    form.start(QVariantMap{{"projectId", QString::fromStdString(live->seed.board.str())}});
    form.setTitle("Refused");
    QSignalSpy dismissed(&form, &NewIssueForm::dismiss);
    live->server->fail_next("POST", "/v1/mutations", 422, R"({"error":"not today"})");
    form.create();
    QTRY_VERIFY(!form.saving());
    QVERIFY(m->errorMessage());
    QCOMPARE(form.title(), QString("Refused"));
    QCOMPARE(dismissed.count(), 0);
    QVERIFY(form.ready());
  }

  // The sheet goes while its create runs: the task is still made and nothing reaches back.
  void aCreateOutlivesItsSheet() {
    auto m = live->start();
    shell::AppStates states(*m);
    m->setSelection(Destination::project(live->seed.board.str()));
    sent();
    auto form = std::make_unique<NewIssueForm>();
    form->setApp(m.get());
    form->start(QVariantMap{{"projectId", QString::fromStdString(live->seed.board.str())}});
    form->setTitle("Made after all");
    live->server->hang_next("POST", "/v1/mutations");
    form->create();
    QTRY_COMPARE(pending(), 1u);
    form.reset();
    live->server->release_hung();
    QTRY_VERIFY(!taskId(states, "Made after all").empty());
    QVERIFY(!m->errorMessage());
  }
};

VUSK_QT_TEST(TaskDetailLiveTest)
#include "detail_live_test.moc"
