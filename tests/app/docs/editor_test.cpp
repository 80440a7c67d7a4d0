// The editor page's host without a web view: the start configuration and its gates, the theme and
// page facts, the pushes that repeat nothing, the page's messages (malformed ones too), the
// typed title's save, uploads, the log, and the links and references the page may not follow.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "app/docs/DocPageLogic.h"
#include "app/docs/DocsState.h"
#include "app/docs/EditorBridge.h"
#include "app/docs/EditorConfig.h"
#include "app/docs/EditorLog.h"
#include "app/kit/Days.h"
#include "app/kit/Marks.h"
#include "app/kit/Theme.h"
#include "app/plugins.h"
#include "app/richtext/RichTextState.h"
#include "core/docs.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::docs::DocPageLogic;
using vusk::docs::DocsState;
using vusk::docs::EditorBridge;

namespace {

const QString kSomeId = "0190a0c2-7d3e-7f00-8000-00000000a001";
const QString kOtherId = "0190a0c2-7d3e-7f00-8000-00000000a002";

// Noon on Wednesday 4 March 2026 in Berlin.
kit::Days berlin() {
  const QTimeZone zone("Europe/Berlin");
  return kit::Days(
      zone, [zone] { return QDateTime(QDate(2026, 3, 4), QTime(12, 0), zone); },
      QLocale(QLocale::English, QLocale::UnitedStates));
}

// Ada's model on the demo workspace with every state the editor reads, one page's screen logic
// and its editor host, the scripts it evaluates, and the addresses handed to the browser.
struct Host {
  test::LiveServer live;
  QList<QUrl> opened;
  std::unique_ptr<SessionCore> m;
  std::unique_ptr<DocsState> d;
  std::unique_ptr<richtext::RichTextState> rich;
  std::string pageId;
  std::unique_ptr<DocPageLogic> logic;
  kit::Days days = berlin();
  QStringList scripts;  // before the host, whose end sends "stop"
  std::unique_ptr<EditorBridge> bridge;

  Host() {
    auto env = live.env();
    env.openUrl = [this](const QUrl& url) {
      opened << url;
      return true;
    };
    m = std::make_unique<SessionCore>(env);
    d = std::make_unique<DocsState>(*m);
    rich = std::make_unique<richtext::RichTextState>(*m);
    pageId = d->docPages().front().id;
    logic = std::make_unique<DocPageLogic>(*m, pageId);
    bridge = std::make_unique<EditorBridge>();
    bridge->setDays(&days);
    bridge->setApp(m.get());
    bridge->setPageId(QString::fromStdString(pageId));
    bridge->setLogic(logic.get());
    QObject::connect(bridge.get(), &EditorBridge::evaluate,
                     [this](const QString& s, bool) { scripts << s; });
  }
  // Made, then loaded; the scripts so far are dropped.
  void load() {
    bridge->attach();
    test::drainEvents();
    bridge->loadFinished();
    test::drainEvents();
    scripts.clear();
  }
  [[nodiscard]] int count(const QString& prefix) const {
    int n = 0;
    for (const auto& s : scripts)
      if (s.startsWith(prefix)) ++n;
    return n;
  }
  [[nodiscard]] std::vector<std::string> mutations() const {
    std::vector<std::string> out;
    for (const auto& r : live.server->requests("POST", "/v1/mutations")) out.push_back(r.body);
    return out;
  }
  void post(const QVariantMap& message) { bridge->receive(message); }
};

QVariantMap msg(const QString& type, QVariantMap fields = {}) {
  fields.insert("type", type);
  return fields;
}

// The arguments of a spread call "name(...[a, b])".
QJsonArray spreadArgs(const QString& script) {
  const auto from = script.indexOf("(...");
  if (from < 0) return {};
  return QJsonDocument::fromJson(script.mid(from + 4, script.size() - from - 5).toUtf8()).array();
}

}  // namespace

class EditorTest : public QObject {
  Q_OBJECT

 private slots:
  // The page is started only with a client, a workspace, the page server and Ada's own member
  // record; the focus a new page waits for is taken once, and left when nothing starts.
  void theStartConfigurationHasItsGates() {
    Host h;
    const auto days = berlin();
    h.d->setFocusTitleOf(h.pageId);
    auto members = h.m->members();
    h.m->setMembers({});
    QVERIFY(docs::startConfig(*h.m, h.pageId, days).isEmpty());
    QCOMPARE(h.d->focusTitleOf(), h.pageId);
    h.m->setMembers(members);

    const QVariantMap first = docs::startConfig(*h.m, h.pageId, days);
    QCOMPARE(first.keys(), (QStringList{"catalog", "focusTitle", "meta", "pageId", "serverUrl",
                                        "theme", "title", "token", "user"}));
    QCOMPARE(first.value("focusTitle"), QVariant(true));
    QVERIFY(!h.d->focusTitleOf());
    QCOMPARE(docs::startConfig(*h.m, h.pageId, days).value("focusTitle"), QVariant(false));
    QCOMPARE(first.value("pageId").toString().toStdString(), h.pageId);
    QCOMPARE(first.value("title").toString().toStdString(), h.d->page(h.pageId)->title);
    QVERIFY(first.value("serverUrl").toString().endsWith("/pages"));
    QVERIFY(!first.value("token").toString().isEmpty());
    const QVariantMap user = first.value("user").toMap();
    QCOMPARE(user.value("name"), QVariant("Ada Lovelace"));
    QCOMPARE(user.value("color"), QVariant(kit::personColor("Ada Lovelace")));
    QVERIFY(!first.value("catalog").toJsonArray().isEmpty());

    // Started, the page gets the configuration once; with none it gets nothing.
    h.d->setFocusTitleOf(h.pageId);
    h.load();
    h.bridge->loadFinished();
    QCOMPARE(h.count("window.vuskEditor.start("), 0);
    Host none;
    none.m->setWorkspaceId(std::nullopt);
    none.bridge->attach();
    none.bridge->loadFinished();
    test::drainEvents();
    QCOMPARE(none.count("window.vuskEditor.start("), 0);
  }

  void theThemeCarriesTheZoom_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("zoom");
    QTest::newRow("one") << 1.0 << "1.00";
    QTest::newRow("a quarter more") << 1.25 << "1.25";
    QTest::newRow("rounded") << 1.333 << "1.33";
  }
  void theThemeCarriesTheZoom() {
    QFETCH(double, scale);
    QFETCH(QString, zoom);
    const auto vars = docs::themeVars(kit::Theme(), scale);
    QCOMPARE(vars.keys(), (QStringList{"accent", "bg", "muted", "text", "zoom"}));
    QCOMPARE(vars.value("zoom").toString(), zoom);
  }

  void thePageFactsFollowTheOpenPage() {
    const auto days = berlin();
    const std::int64_t now = days.now().toSecsSinceEpoch();
    DocPage page;
    page.id = "p1";
    QVERIFY(docs::pageMeta(page, "p2", days).isEmpty());
    QVERIFY(docs::pageMeta(std::nullopt, "p1", days).isEmpty());
    QCOMPARE(docs::pageMeta(page, "p1", days), (QVariantMap{{"updated", QString()}}));

    page.ownerName = "\u00e9mile";
    page.projectId = "pr";
    page.projectName = "Apollo";
    auto meta = docs::pageMeta(page, "p1", days);
    QCOMPARE(meta.value("ownerInitial"), QVariant("\u00c9"));
    QCOMPARE(meta.value("ownerColor"), QVariant(kit::personColor("\u00e9mile")));
    QCOMPARE(meta.value("project").toMap(),
             (QVariantMap{{"id", "pr"}, {"name", "Apollo"}, {"color", "#8A8F98"}}));
    page.projectName.reset();  // a project needs its name
    QVERIFY(!docs::pageMeta(page, "p1", days).contains("project"));

    const std::vector<std::pair<std::int64_t, QString>> ages{
        {-30, "Just now"},          {59, "Just now"},
        {60, "Updated 1 min ago"},  {3599, "Updated 59 min ago"},
        {3600, "Updated 1 hr ago"}, {86399, "Updated 23 hr ago"},
        {86400, "Updated Mar 3"},
    };
    for (const auto& [age, text] : ages) QCOMPARE(docs::updatedText(now - age, days), text);
    QCOMPARE(docs::updatedText(std::nullopt, days), QString());
  }

  // Nothing goes before the load; after it each state goes once and again only when it
  // changed; the threads go at every "ready" and when only the resolved switch moved.
  void pushesRepeatNothing() {
    Host h;
    h.bridge->attach();
    h.bridge->update();
    QVERIFY(h.scripts.isEmpty());
    h.bridge->loadFinished();
    test::drainEvents();
    for (const char* call : {"applyTheme(", "setMeta(", "setCatalog("})
      QCOMPARE(h.count(QString("window.vuskEditor.") + call), 1);
    QCOMPARE(h.count("window.vuskEditor.setComments("), 0);
    h.scripts.clear();
    h.bridge->update();
    h.m->setReloads(h.m->reloads() + 1);
    test::drainEvents();
    QVERIFY2(h.scripts.isEmpty(), qPrintable(h.scripts.join('\n')));

    h.post(msg("ready"));
    h.post(msg("ready"));
    QCOMPARE(h.count("window.vuskEditor.setComments("), 2);
    QVERIFY(h.scripts.last().endsWith(", {showResolved: false})"));
    h.bridge->update();
    QCOMPARE(h.count("window.vuskEditor.setComments("), 2);
    h.logic->setShowResolved(true);
    test::drainEvents();
    QCOMPARE(h.count("window.vuskEditor.setComments("), 3);
    QVERIFY(h.scripts.last().endsWith(", {showResolved: true})"));

    h.m->setTextScale(1.5);
    test::drainEvents();
    QCOMPARE(h.count("window.vuskEditor.applyTheme("), 1);
    QVERIFY(h.scripts.last().contains("\"zoom\":\"1.50\""));
  }

  // Focus and commands need only the view: sent at once, focus cleared on a later turn, a
  // command cleared only while it is still the one that ran.
  void focusAndCommandsGoBeforeTheLoad() {
    Host h;
    h.bridge->attach();
    h.bridge->setFocusThread("t\"1");
    h.logic->run("window.vuskEditor.hideVersion()");
    test::drainEvents();
    QCOMPARE(h.scripts, (QStringList{"window.vuskEditor.focusThread(...[\"t\\\"1\"])",
                                     "window.vuskEditor.hideVersion()"}));
    QCOMPARE(h.bridge->focusThread(), QString());
    QVERIFY(!h.logic->command());
    h.bridge->loadFinished();
    test::drainEvents();
    QCOMPARE(h.count("window.vuskEditor.focusThread("), 1);

    // Replaced before its clearing turn, a command stays for the next update.
    h.scripts.clear();
    h.logic->run("a()");
    h.bridge->update();
    h.logic->run("b()");
    test::drainEvents();
    QCOMPARE(h.scripts, (QStringList{"a()", "a(); b()"}));
    QVERIFY(!h.logic->command());
  }

  // Every message without a text "type", of another type or short of a required field is
  // dropped: no script, no selection, no write, no comment event.
  void malformedMessagesDoNothing() {
    Host h;
    h.load();
    h.post(msg("ready"));
    h.scripts.clear();
    const auto selection = h.m->selection();
    const std::size_t writes = h.mutations().size();
    const QList<QVariant> bodies{
        QVariant("ready"),
        QVariant(QVariantList{msg("ready")}),
        QVariant(QVariantMap{{"kind", "page"}}),
        QVariant(QVariantMap{{"type", 3.0}}),
        msg("Ready"),
        msg("upload", {{"data", "aGk="}}),
        msg("upload", {{"id", "u1"}, {"data", 3.0}}),
        msg("upload", {{"id", "u1"}, {"data", "not base64!"}}),
        msg("upload", {{"id", "u1"}, {"data", "aGk=\n"}}),
        msg("pickImage", {{"id", 1.0}}),
        msg("openRef", {{"kind", "page"}}),
        msg("openRef", {{"kind", "label"}, {"id", kSomeId}}),
        msg("newTask", {{"title", "Ship it"}}),
        msg("openThread"),
        msg("newComment", {{"id", 2.0}}),
        msg("openProject", {{"id", QVariant()}}),
        msg("open", {{"href", 5.0}}),
        msg("open", {{"href", "not a url"}}),
    };
    for (const auto& body : bodies) h.bridge->receive(body);
    test::drainEvents(6);
    QVERIFY2(h.scripts.isEmpty(), qPrintable(h.scripts.join('\n')));
    QCOMPARE(h.m->selection(), selection);
    QCOMPARE(h.mutations().size(), writes);
    QVERIFY(!h.logic->draft());
    QVERIFY(!h.logic->activeThread());
    QVERIFY(!h.bridge->pendingTitle());
  }

  void messagesReachTheScreen() {
    Host h;
    h.load();
    h.post(
        msg("people",
            {{"people",
              QVariantList{QVariantMap{{"id", "u1"}, {"name", "Grace"}}, QVariantMap{{"id", "u2"}},
                           QVariantMap{{"id", "u3"}, {"name", "Alan"}, {"color", "#30A46C"}}}}}));
    QCOMPARE(h.logic->editors(), (std::vector<docs::EditorPerson>{{"u1", "Grace", "#5B7FE0"},
                                                                  {"u3", "Alan", "#30A46C"}}));
    h.post(msg("threadOrder", {{"ids", QVariantList{"b", "a"}}}));
    QCOMPARE(h.logic->threadOrder(), (std::vector<std::string>{"b", "a"}));
    h.post(msg("threadOrder", {{"ids", QVariantList{"c", 1.0}}}));
    QVERIFY(h.logic->threadOrder().empty());
    h.post(msg("newComment", {{"id", "d1"}}));
    QCOMPARE(h.logic->draft(), (docs::DocDraft{"d1", ""}));
    h.post(msg("openThread", {{"id", "t1"}}));
    QCOMPARE(h.logic->activeThread(), std::optional<std::string>("t1"));
    QVERIFY(h.logic->commentsOpen());
    h.post(msg("openProject", {{"id", kSomeId}}));
    QCOMPARE(h.m->selection(), Destination::project(kSomeId.toStdString()));
  }

  // Titles typed close together are saved once, after the wait, as typed; one that differs only
  // by blanks at its ends is not; without a workspace it waits for one.
  void theTypedTitleIsSavedOnceAsTyped() {
    Host h;
    h.load();
    auto renames = [&] {
      std::vector<std::string> out;
      for (const auto& b : h.mutations())
        if (b.find("\"type\":\"rename\"") != std::string::npos) out.push_back(b);
      return out;
    };
    // Thirty steps a tenth of a second apart: nothing until the typing stops.
    const QString typed = " Roadmap  ";
    for (int i = 0; i < 30; ++i) {
      h.post(msg("title", {{"text", i == 29 ? typed : typed.left(1 + i % 9)}}));
      QTest::qWait(100);
    }
    QVERIFY(h.bridge->titleTimer().isActive());
    QCOMPARE(h.bridge->titleTimer().interval(), 600);
    QVERIFY(renames().empty());
    QTRY_COMPARE(renames().size(), std::size_t(1));
    // The core trims what it stores.
    QVERIFY2(renames().front().find("\"name\":\"Roadmap\"") != std::string::npos,
             renames().front().c_str());
    QTRY_COMPARE(h.d->page(h.pageId)->title, std::string("Roadmap"));

    // Blanks of any width and tabs at the ends only: no rename.
    h.post(msg("title", {{"text", "\t Roadmap  \u00a0"}}));
    h.bridge->flushTitle();
    test::drainEvents();
    QCOMPARE(renames().size(), std::size_t(1));
    h.post(msg("title", {{"text", "Roadmap 2"}}));
    h.bridge->flushTitle();
    QTRY_COMPARE(renames().size(), std::size_t(2));

    // A message without text clears the title waiting.
    h.post(msg("title", {{"text", "Lost"}}));
    h.post(msg("title"));
    h.bridge->flushTitle();
    test::drainEvents();
    QCOMPARE(renames().size(), std::size_t(2));

    const auto workspace = h.m->workspaceId();
    h.post(msg("title", {{"text", ""}}));
    h.m->setWorkspaceId(std::nullopt);
    h.bridge->flushTitle();
    QCOMPARE(h.bridge->pendingTitle(), std::optional<QString>(""));
    h.m->setWorkspaceId(workspace);
    h.bridge->tearDown();  // closing the page saves what waits
    QVERIFY(!h.bridge->pendingTitle());
    QTRY_COMPARE(renames().size(), std::size_t(3));
    QVERIFY(renames().back().find("\"name\":\"\"") != std::string::npos);
    QCOMPARE(h.scripts.last(), QString("window.vuskEditor && window.vuskEditor.stop()"));
  }

  // The page gets the new file's id, or the failure's text; a request it cannot use gets no
  // answer.
  void uploadsAnswerThePage() {
    Host h;
    h.load();
    h.post(msg("upload", {{"id", "u1"}, {"data", "iVBORw0KGgo="}, {"name", "dot.png"}}));
    QTRY_COMPARE(h.count("window.vuskEditor.uploaded(..."), 1);
    auto args = spreadArgs(h.scripts.last());
    QCOMPARE(args.size(), 3);
    QCOMPARE(args[0], QJsonValue("u1"));
    QVERIFY(Uuid::parse(args[1].toString().toStdString()).has_value());
    QVERIFY(args[2].isNull());

    h.live.server->fail_next("POST", "/v1/workspaces/{id}/files", 500, R"({"error":"disk full"})");
    h.post(msg("upload", {{"id", "u2"}, {"data", "aGk="}}));
    QTRY_COMPARE(h.count("window.vuskEditor.uploaded(..."), 2);
    args = spreadArgs(h.scripts.last());
    QCOMPARE(args[0], QJsonValue("u2"));
    QVERIFY(args[1].isNull());
    QVERIFY2(args[2].toString().contains("disk full"), qPrintable(args[2].toString()));

    // A picked file: "picking" first, then the upload; an unknown extension goes as PNG.
    QTemporaryDir dir;
    QFile file(dir.filePath("shot.unknownext"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n");
    file.close();
    h.bridge->picked(QUrl::fromLocalFile(file.fileName()));  // nothing asked for it
    QCOMPARE(h.count("window.vuskEditor.picking("), 0);
    int asked = 0;
    connect(h.bridge.get(), &EditorBridge::pickImage, [&] { ++asked; });
    h.post(msg("pickImage", {{"id", "p1"}}));
    QCOMPARE(asked, 1);
    h.bridge->pickCancelled();
    h.bridge->picked(QUrl::fromLocalFile(file.fileName()));
    QCOMPARE(h.count("window.vuskEditor.picking("), 0);
    h.post(msg("pickImage", {{"id", "p2"}}));
    h.bridge->picked(QUrl::fromLocalFile(file.fileName()));
    QCOMPARE(h.scripts.last(),
             QString("window.vuskEditor.picking(...[\"p2\",\"shot.unknownext\"])"));
    QTRY_COMPARE(h.count("window.vuskEditor.uploaded(...[\"p2\""), 1);
    const auto sent = h.live.server->requests("POST", "/v1/workspaces/{id}/files");
    QVERIFY(!sent.empty());
    const auto& headers = sent.back().headers;
    QVERIFY(std::ranges::any_of(headers, [](const auto& header) {
      return QString::fromStdString(header.name).toLower() == "content-type" &&
             header.value == "image/png";
    }));
  }

  void theLogKeepsOneLinePerMessage() {
    QTemporaryDir dir;
    const QString state = dir.filePath("state");
    qputenv("XDG_STATE_HOME", state.toUtf8());
    QCOMPARE(docs::editor_log::path(), state + "/vusk/editor.log");
    docs::editor_log::write("load failed: gone");
    docs::editor_log::write("two\nlines\r\nhere");
    QFile log(state + "/vusk/editor.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[2].isEmpty());
    const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ ");
    QVERIFY(stamp.match(lines[0]).hasMatch());
    QVERIFY(lines[0].endsWith(" load failed: gone"));
    QVERIFY(lines[1].endsWith(" two\\nlines\\nhere"));
    // Only the person reads what their pages logged.
    QCOMPARE(log.permissions() &
                 ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
             QFile::Permissions());
    QCOMPARE(QFile(state + "/vusk").permissions() &
                 (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());

    qputenv("XDG_STATE_HOME", "relative/state");
    QCOMPARE(docs::editor_log::path(), QDir::homePath() + "/.local/state/vusk/editor.log");
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(docs::editor_log::path(), QDir::homePath() + "/.local/state/vusk/editor.log");
  }

  // The view shows the editor page alone; a clicked link never moves it, and only web and mail
  // links leave for the browser. A comment's reference reaches the router only as a reference.
  void linksAndReferencesStayInBounds() {
    Host h;
    const QUrl page = EditorBridge::pageUrl();
    QVERIFY(h.bridge->navigation(page, false));
    QVERIFY(h.bridge->navigation(QUrl(page.toString() + "#top"), false));
    QVERIFY(!h.bridge->navigation(QUrl("https://elsewhere.example/"), false));
    QVERIFY(!h.bridge->navigation(QUrl("vusk-editor://editor/other.html"), false));
    QVERIFY(h.opened.isEmpty());
    for (const char* link :
         {"https://example.org/a", "ftp://example.org/", "vusk://page/x", "mailto:ada@example.org"})
      QVERIFY(!h.bridge->navigation(QUrl(link), true));
    QCOMPARE(h.opened,
             (QList<QUrl>{QUrl("https://example.org/a"), QUrl("mailto:ada@example.org")}));

    h.opened.clear();
    for (const char* href : {"http://example.org/", "HTTPS://example.org/", "javascript:alert(1)",
                             "vusk://settings", "file:///etc/passwd"})
      h.post(msg("open", {{"href", href}}));
    QCOMPARE(h.opened, (QList<QUrl>{QUrl("http://example.org/")}));

    // A call link dressed as a reference opens nothing; a page's comment goes to the router.
    const auto before = h.m->selection();
    h.post(msg("openRef", {{"kind", "call"}, {"id", kSomeId}, {"comment", kOtherId}}));
    h.post(msg("openRef", {{"kind", "page"}, {"id", "x?y=1#"}, {"comment", kOtherId}}));
    QCOMPARE(h.m->selection(), Destination::page("x?y=1#"));
    QVERIFY(!h.d->pendingDocThread());
    h.m->setSelection(before);
    h.post(msg("openRef", {{"kind", "page"}, {"id", kSomeId.toUpper()}, {"comment", kOtherId}}));
    QCOMPARE(h.m->selection(), Destination::page(kSomeId.toStdString()));
    QCOMPARE(h.d->pendingDocThread(), std::optional<std::string>(kOtherId.toStdString()));
    h.post(msg("openRef", {{"kind", "task"}, {"id", kOtherId}}));
    QCOMPARE(h.m->selection(), Destination::issue(kOtherId.toStdString()));
  }

  // A reference to a comment on another page, clicked in this page's editor: this screen keeps
  // its pane shut and its editor untold; the thread waits for the other page's screen.
  void aCommentOnAnotherPageWaitsForThatPage() {
    Host h;
    h.load();
    h.m->setSelection(Destination::page(h.pageId));
    const std::string other = h.d->docPages().back().id;
    QVERIFY(other != h.pageId);
    h.post(msg("openRef",
               {{"kind", "page"}, {"id", QString::fromStdString(other)}, {"comment", kOtherId}}));
    QCOMPARE(h.m->selection(), Destination::page(other));
    QVERIFY(!h.logic->commentsOpen());
    QVERIFY(!h.logic->activeThread());
    QCOMPARE(h.d->pendingDocThread(), std::optional<std::string>(kOtherId.toStdString()));
    DocPageLogic target(*h.m, other);
    target.openPendingThread();
    QCOMPARE(target.activeThread(), std::optional<std::string>(kOtherId.toStdString()));
    QVERIFY(!h.d->pendingDocThread());
    // The delayed highlight goes to the thread's own editor alone.
    QTRY_VERIFY(target.command());
    test::drainEvents();
    QCOMPARE(h.count("window.vuskEditor.setActive("), 0);
  }

  void aTaskFromThePageAnswersWithItsEntry() {
    Host h;
    h.load();
    h.post(msg("newTask", {{"title", "Write the summary"}, {"temp", "tmp-1"}}));
    QTRY_COMPARE(h.count("window.vuskEditor.taskCreated(..."), 1);
    const auto args = spreadArgs(h.scripts.last());
    QCOMPARE(args[0], QJsonValue("tmp-1"));
    QCOMPARE(args[1].toObject().value("label"), QJsonValue("Write the summary"));
    QCOMPARE(args[1].toObject().value("kind"), QJsonValue("task"));
  }
};

VUSK_QT_TEST(EditorTest)
#include "editor_test.moc"
