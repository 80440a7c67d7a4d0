// A reply written in the comment composer and sent through the tasks' comment action against the
// local server: the composer's callback gets the action's task, the reply shows under its thread
// after the reload, and a refused reply keeps the text and tells the banner.

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtTest>

#include "app/plugins.h"
#include "app/richtext/ChipEditor.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "core/task_comments.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;

// What a task's thread hands the composer: a reply to the root comment.
class ReplyBridge : public QObject {
  Q_OBJECT

 public:
  ReplyBridge(tasks::TasksState& tasks, std::string issue, std::string root)
      : issue_(std::move(issue)), tasks_(tasks), root_(std::move(root)) {}
  std::string issue_;
  Q_INVOKABLE QCoro::QmlTask reply(const QString& markup) {
    return tasks_.commentOnTask(issue_, root_, markup.toStdString());
  }

 private:
  tasks::TasksState& tasks_;
  std::string root_;
};

namespace {

const TaskThread* threadOf(const tasks::TasksState& tasks, const std::string& body) {
  const auto& activity = tasks.taskActivity();
  if (!activity) return nullptr;
  for (const auto& e : activity->events)
    if (e.thread && e.thread->comment.body == body) return &*e.thread;
  return nullptr;
}

}  // namespace

class CommentsLiveTest : public QObject {
  Q_OBJECT

 private slots:
  void aReplyFromTheComposerShowsAfterTheReload() {
    test::LiveServer live;
    auto m = live.start();
    SessionCore::install(m.get());
    shell::AppStates states(*m);
    auto& tasks = states.tasks;
    m->setSelection(Destination::project(live.seed.project.str()));
    std::string issue;
    for (const auto& g : tasks.issueGroups())
      if (!g.issues.empty()) issue = g.issues.front().id;
    QVERIFY(!issue.empty());
    m->setSelection(Destination::issue(issue));
    QVERIFY(QCoro::waitFor(tasks.commentOnTask(issue, std::nullopt, "Which release?")));
    QTRY_VERIFY(threadOf(tasks, "Which release?"));
    const auto root = threadOf(tasks, "Which release?")->comment.id;

    QQmlEngine engine;
    addModuleImportPath(engine);
    ReplyBridge bridge(tasks, issue, root);
    engine.rootContext()->setContextProperty(QStringLiteral("bridge"), &bridge);
    QQmlComponent component(&engine);
    component.setData(
        "import Vusk.RichText\n"
        "CommentComposer { width: 300; send: function(m) { return bridge.reply(m) } }\n",
        QUrl(QStringLiteral("qrc:/comments_live_test.qml")));
    std::unique_ptr<QObject> composer(component.create());
    QVERIFY2(composer, qPrintable(component.errorString()));
    auto* editor = composer->property("editor").value<richtext::ChipEditor*>();
    QVERIFY(editor);

    editor->load(QStringLiteral(" Next one \n"));
    QMetaObject::invokeMethod(composer.get(), "submit");
    QVERIFY(composer->property("sending").toBool());
    QTRY_VERIFY(!composer->property("sending").toBool());
    QCOMPARE(editor->markup(), QString());
    QTRY_VERIFY(!threadOf(tasks, "Which release?")->replies.empty());
    QCOMPARE(threadOf(tasks, "Which release?")->replies.back().body, std::string("Next one"));
    QVERIFY(!m->errorMessage());

    // A task the server does not know refuses the reply: the text stays for another try.
    bridge.issue_ = Uuid::new_v7().str();
    editor->load(QStringLiteral("Lost?"));
    QMetaObject::invokeMethod(composer.get(), "submit");
    QTRY_VERIFY(!composer->property("sending").toBool());
    QCOMPARE(editor->markup(), QStringLiteral("Lost?"));
    QVERIFY(m->errorMessage());
    QCOMPARE(threadOf(tasks, "Which release?")->replies.size(), std::size_t(1));
    composer.reset();
    SessionCore::install(nullptr);
  }
};

VUSK_QT_TEST(CommentsLiveTest)
#include "comments_live_test.moc"
