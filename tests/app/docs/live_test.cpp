// The docs' state against the local server: when the tree is read, and the page actions.

#include <QtTest>
#include <algorithm>
#include <mutex>

#include "app/docs/DocPageLogic.h"
#include "app/docs/DocScreenLogic.h"
#include "app/docs/DocsState.h"
#include "app/kit/Marks.h"
#include "app/plugins.h"
#include "app/richtext/RichTextState.h"
#include "core/chat.h"
#include "protocol/entity_types.h"
#include "tests/app/model/live_server.h"
#include "tests/app/model/signal_log.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::docs::DocsState;

class DocsLiveTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  [[nodiscard]] std::vector<std::string> bodies() const {
    std::vector<std::string> out;
    for (const auto& r : live->server->requests("POST", "/v1/mutations")) out.push_back(r.body);
    return out;
  }
  // JSON written with single quotes, which raw strings would spare but the meta-object compiler
  // misreads.
  static std::string q(std::string text) {
    std::ranges::replace(text, '\'', '"');
    return text;
  }
  // The id of the first node titled so in the list.
  static std::string idOf(const std::vector<DocNode>& nodes, const std::string& title) {
    for (const auto& n : nodes)
      if (n.title == title) return n.id;
    return {};
  }

 private slots:
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  // The sidebar is read before the screens: the tree comes with the states, after the model's
  // own reads of the new workspace.
  void theTreeIsReadAfterTheSidebar() {
    auto m = live->start();
    DocsState d(*m);
    m->select(live->second.str());
    QVERIFY(d.docs());
    test::SignalLog log;
    log.listen(m.get());
    log.listen(&d, "docs.");
    m->select(live->seed.workspace.str());
    const QStringList order{"workspaceIdChanged", "sidebarChanged", "selectionChanged",
                            "docs.docsChanged"};
    qsizetype last = -1;
    for (const auto& name : order) {
      const qsizetype at = log.names.indexOf(name, last + 1);
      QVERIFY2(at > last, qPrintable(name + " in " + log.names.join(' ')));
      last = at;
    }
  }

  // The engine names the kinds of a change; the state, not told of this one, re-reads the tree
  // only when a refresh names a kind it is made from.
  void aRefreshReadsOnlyWhatTheChangedKindsFeed() {
    struct Kinds final : KindsListener {
      std::mutex mutex;
      std::vector<ChangedKinds> told;
      void onChangeOf(const std::string&, const ChangedKinds& kinds) override {
        std::lock_guard lock(mutex);
        told.push_back(kinds);
      }
      void onStatus(const std::string&, LiveStatus) override {}
      void onNotify(const std::string&, const NotificationRecord&) override {}
    };
    auto m = live->start();
    DocsState d(*m);
    m->client()->stopLive();
    test::drainEvents();
    auto kinds = std::make_shared<Kinds>();
    m->client()->setListener(kinds);
    const auto pages = d.docPages();
    QVERIFY(!pages.empty());
    const std::string pageId = pages.front().id;
    QVERIFY(m->client()->renamePage(live->seed.workspace.str(), pageId, "Renamed quietly").wait());
    {
      std::lock_guard lock(kinds->mutex);
      QVERIFY(!kinds->told.empty());
      QVERIFY(kinds->told.front().has(EntityKind::wiki_page));  // the optimistic write
      QVERIFY(!kinds->told.front().has(EntityKind::message));
    }
    const auto before = d.docs();
    m->refresh({EntityKind::message, EntityKind::event});
    QCOMPARE(d.docs(), before);
    m->refresh({EntityKind::wiki_page});
    QVERIFY(d.docs() != before);
    QCOMPARE(d.page(pageId)->title, std::string("Renamed quietly"));
  }

  void theOpenFoldersAreTheWorkspaces() {
    const std::string first = live->seed.workspace.str();
    live->env().prefs->setTexts("docs.open." + first, {"f"});
    auto m = live->start();
    DocsState d(*m);  // made after the model opened its workspace
    QCOMPARE(d.openFolders(), (std::set<std::string>{"f"}));
    m->select(live->second.str());
    QVERIFY(d.openFolders().empty());
    d.toggleFolder("g");
    m->select(first);
    QCOMPARE(d.openFolders(), (std::set<std::string>{"f"}));
    m->select(live->second.str());
    QCOMPARE(d.openFolders(), (std::set<std::string>{"g"}));
  }

  void pageActionsPlaceAndOpenNewPages() {
    auto m = live->start();
    DocsState d(*m);
    const auto folder = QCoro::waitFor(d.newFolder(std::nullopt, "Specs"));
    QVERIFY(folder);
    QVERIFY(m->selection() != Destination::page(*folder));  // a folder is not opened

    d.newPage(*folder);
    QTRY_VERIFY(m->selection() && m->selection()->is(Destination::Kind::page));
    const std::string inFolder = m->selection()->id;
    QCOMPARE(d.focusTitleOf(), inFolder);
    QVERIFY(d.openFolders().contains(*folder));
    QTRY_VERIFY(d.page(inFolder) && d.page(inFolder)->parent == folder);

    // A folder that is gone leads to the top of the workspace tree, never a personal page.
    d.newPersonalPage();
    QTRY_VERIFY(m->selection() != Destination::page(inFolder));
    const std::string personal = m->selection()->id;
    QTRY_VERIFY(d.isPersonal(personal));
    d.newPage(std::string("gone"));
    QTRY_VERIFY(m->selection() != Destination::page(personal));
    const std::string top = m->selection()->id;
    QTRY_VERIFY(d.page(top));
    QVERIFY(!d.isPersonal(top));
    QVERIFY(!d.page(top)->parent);

    // Moving onto itself does nothing; a top-level personal page moved into a workspace folder
    // leaves the personal pages.
    const auto open = d.openFolders();
    d.movePage(*folder, *folder);
    QCOMPARE(d.openFolders(), open);
    d.movePage(personal, *folder);
    QTRY_VERIFY(!d.isPersonal(personal));
    QTRY_COMPARE(d.page(personal)->parent, folder);

    // Trashing the open page moves the selection to another page first.
    m->setSelection(Destination::page(top));
    d.trashPage(top);
    QVERIFY(m->selection() != Destination::page(top));
    QVERIFY(m->selection() && m->selection()->is(Destination::Kind::page));
    QTRY_VERIFY(!d.page(top));
    QVERIFY(!m->errorMessage());
  }

  // Each action's writes, in order: a personal page moved into a workspace folder opens up, made
  // personal again it is restricted to its owner; trash, put back, delete one, empty the trash.
  void pageActionsSendTheirMutations() {
    auto m = live->start();
    DocsState d(*m);
    const auto reading = idOf(d.docs()->personal, "Reading list");
    const auto archive = idOf(d.docs()->tree, "Archive");
    const auto trashedFolder = idOf(d.docs()->trash, "Old drafts");
    const auto quoted = idOf(d.docs()->trash, "The \"first\" program");
    QVERIFY(!reading.empty() && !archive.empty() && !trashedFolder.empty() && !quoted.empty());
    live->server->clear_requests();
    d.movePage(reading, archive);
    QTRY_COMPARE(bodies().size(), std::size_t(2));
    d.makePersonal(reading);
    QTRY_COMPARE(bodies().size(), std::size_t(4));
    d.trashPage(reading);
    QTRY_COMPARE(bodies().size(), std::size_t(5));
    d.restorePage(reading);
    QTRY_COMPARE(bodies().size(), std::size_t(6));
    d.deletePagesForGood({reading});
    QTRY_COMPARE(bodies().size(), std::size_t(7));
    QTRY_VERIFY(!d.isPersonal(reading));
    d.deletePagesForGood({});
    QTRY_COMPARE(bodies().size(), std::size_t(8));
    const std::string ws = live->seed.workspace.str();
    const std::string ada = live->seed.ada.str();
    auto body = [&](const std::string& mutation) {
      return q("{'workspace_id':'") + ws + q("','mutations':[") + mutation + "]}";
    };
    const std::vector<std::string> expected{
        body(q("{'type':'move_wiki_page','id':'") + reading + q("','parent_id':'") + archive +
             q("','project_id':null,'sort_order':null}")),
        body(q("{'type':'set_page_access','page_id':'") + reading +
             q("','restricted':false,'user_ids':[]}")),
        body(q("{'type':'move_wiki_page','id':'") + reading +
             q("','parent_id':null,'project_id':null,'sort_order':null}")),
        body(q("{'type':'set_page_access','page_id':'") + reading +
             q("','restricted':true,'user_ids':['") + ada + q("']}")),
        body(q("{'type':'trash_wiki_page','id':'") + reading + q("','trashed':true}")),
        body(q("{'type':'trash_wiki_page','id':'") + reading + q("','trashed':false}")),
        body(q("{'type':'delete_wiki_pages','ids':['") + reading + q("']}")),
        body(q("{'type':'delete_wiki_pages','ids':['") + trashedFolder + q("','") + quoted +
             q("']}")),
    };
    // Body by body, so a failure shows the two texts.
    const std::vector<std::string> sent = bodies();
    QCOMPARE(sent.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      QCOMPARE(QString::fromStdString(sent[i]), QString::fromStdString(expected[i]));
    // The emptied trash takes the pages under a trashed folder with it.
    QTRY_VERIFY(d.docs()->trash.empty());
    QVERIFY(idOf(d.docNodes(), "First outline").empty());
    QVERIFY(!m->errorMessage());
  }

  // A refused deletion changed nothing here: the row stays in the trash and the banner says why.
  void aRefusedDeleteKeepsTheRow() {
    auto m = live->start();
    DocsState d(*m);
    const auto quoted = idOf(d.docs()->trash, "The \"first\" program");
    QVERIFY(!quoted.empty());
    live->server->fail_next("POST", "/v1/mutations", 422, q("{'error':'not today'}"));
    d.deletePagesForGood({quoted});
    QTRY_VERIFY(m->errorMessage());
    QVERIFY(!idOf(d.docs()->trash, "The \"first\" program").empty());
  }

  // The threads as the editor takes them, and the comment writes as the server receives them; a
  // refused deletion answers false, keeps the thread and says why in the banner.
  void commentsReadAndWrite() {
    auto m = live->start();
    DocsState d(*m);
    const auto notes = idOf(d.docNodes(), "Release notes");
    QVERIFY(d.pageComments("not an id").empty());
    QVERIFY(!m->errorMessage());
    const QVariantList threads = d.editorComments(notes);
    QCOMPARE(threads.size(), 3);
    const QVariantMap settled = threads[1].toMap();
    QCOMPARE(settled.value("resolved").toBool(), true);
    QCOMPARE(settled.value("resolvedBy").toString(), QString("Ada Lovelace"));
    const QVariantMap thread = threads[0].toMap();
    QCOMPARE(thread.value("quote").toString(), QString("Release notes"));
    QCOMPARE(thread.value("resolved").toBool(), false);
    QVERIFY(!thread.contains("resolvedBy"));
    const QVariantList comments = thread.value("comments").toList();
    QCOMPARE(comments.size(), 2);
    const QVariantMap root = comments[0].toMap();
    const QVariantMap reply = comments[1].toMap();
    QCOMPARE(root.value("name").toString(), QString("Ada Lovelace"));
    QCOMPARE(root.value("mine").toBool(), true);
    QCOMPARE(reply.value("name").toString(), QString("Grace Hopper"));
    QCOMPARE(reply.value("color").toString(), kit::personColor("Grace Hopper"));
    QCOMPARE(reply.value("mine").toBool(), false);
    QCOMPARE(root.value("at").typeId(), QMetaType::LongLong);
    QCOMPARE(QStringList(root.keys()), (QStringList{"at", "body", "color", "id", "mine", "name"}));
    const std::string threadId = thread.value("id").toString().toStdString();

    live->server->clear_requests();
    const std::string rootId = root.value("id").toString().toStdString();
    QVERIFY(QCoro::waitFor(d.editPageComment(rootId, "Should this name the carry lever?")));
    d.resolvePageComment(threadId, true);
    QTRY_COMPARE(bodies().size(), std::size_t(2));
    d.setPageAccess(notes, true, {live->seed.ada.str()});
    QTRY_COMPARE(bodies().size(), std::size_t(3));
    QVERIFY(!m->errorMessage());

    live->server->fail_next("POST", "/v1/mutations", 422, q("{'error':'not today'}"));
    QVERIFY(!QCoro::waitFor(d.deletePageComment(rootId)));
    QVERIFY(m->errorMessage());
    QCOMPARE(d.pageComments(notes).size(), std::size_t(3));
    m->setErrorMessage(std::nullopt);
    QVERIFY(QCoro::waitFor(d.deletePageComment(rootId)));
    QVERIFY(!m->errorMessage());

    const std::string ws = live->seed.workspace.str();
    auto body = [&](const std::string& mutation) {
      return q("{'workspace_id':'") + ws + q("','mutations':[") + mutation + "]}";
    };
    const auto sent = bodies();
    QCOMPARE(sent.size(), std::size_t(5));
    QCOMPARE(sent[0], body(q("{'type':'edit_page_comment','id':'") + rootId +
                           q("','body':'Should this name the carry lever?'}")));
    QCOMPARE(sent[1],
             body(q("{'type':'resolve_page_comment','id':'") + threadId + q("','resolved':true}")));
    QCOMPARE(sent[2],
             body(q("{'type':'set_page_access','page_id':'") + notes +
                  q("','restricted':true,'user_ids':['") + live->seed.ada.str() + q("']}")));
    QCOMPARE(sent[3], body(q("{'type':'delete_page_comment','id':'") + rootId + q("'}")));
    QCOMPARE(sent[4], sent[3]);
    QTRY_COMPARE(d.pageComments(notes).size(), std::size_t(2));
  }

  // The editor's catalogue: the signed-in person as "You" in the palette's colour, guests left
  // out, a page's
  // folder as its second line, tasks with identifier and status, "private" on channels only.
  // References route by their lower-case kind; a task from a passage lands in the open doc's
  // project and comes back as its catalogue entry.
  void theCatalogueRoutesAndMakesTasks() {
    auto m = live->start();
    DocsState d(*m);
    richtext::RichTextState rich(*m);
    QVariantList catalog = d.editorCatalog();
    const auto first = [&](const QString& kind, const QString& label) {
      for (const QVariant& e : catalog)
        if (e.toMap().value("kind") == kind && e.toMap().value("label") == label) return e.toMap();
      return QVariantMap();
    };
    // The members come with the first reload; who is signed in, once the session says.
    QTRY_VERIFY(
        (catalog = d.editorCatalog(), first("person", "Ada Lovelace").value("sub") == "You"));
    const QVariantMap ada = first("person", "Ada Lovelace");
    QCOMPARE(ada.value("color").toString(), kit::personColor("Ada Lovelace"));
    QCOMPARE(first("person", "Grace Hopper").value("sub").toString(), QString());
    QVERIFY(first("person", "Emmy Noether").isEmpty());  // a guest
    QCOMPARE(first("page", "Onboarding").value("sub").toString(), QString("Handbook"));
    QCOMPARE(first("page", "Release notes").value("sub").toString(), QString());
    QVERIFY(first("page", "Handbook").isEmpty());
    QCOMPARE(first("channel", "design").value("private"), QVariant(true));
    QCOMPARE(first("channel", "general").value("private"), QVariant(false));
    bool sawTask = false;
    for (const QVariant& e : catalog) {
      const QVariantMap map = e.toMap();
      QCOMPARE(map.contains("private"), map.value("kind") == "channel");
      if (map.value("kind") != "task") continue;
      sawTask = true;
      QVERIFY(!map.value("ident").toString().isEmpty());
      const QString kind = map.value("status").toMap().value("kind").toString();
      QVERIFY2(
          QStringList({"backlog", "unstarted", "started", "completed", "canceled"}).contains(kind),
          qPrintable(kind));
    }
    QVERIFY(sawTask);

    const auto notes = idOf(d.docNodes(), "Release notes");
    const auto before = m->selection();
    m->openRef("Page", notes);
    QCOMPARE(m->selection(), before);
    m->openRef("page", notes);
    QCOMPARE(*m->selection(), Destination::page(notes));

    // Opened inside the project's docs, a doc's task goes into that project by default.
    const auto gears = idOf(d.docNodes(), "Gear train notes");
    m->setSelection(Destination::page(gears));
    QCOMPARE(*m->projectForNewTask(), live->seed.project.str());
    live->server->clear_requests();
    const auto entry = QCoro::waitFor(d.taskFromDoc("Check the carry lever", std::nullopt));
    QVERIFY(entry);
    QCOMPARE(entry->value("label").toString(), QString("Check the carry lever"));
    const auto sent = bodies();
    QCOMPARE(sent.size(), std::size_t(1));
    QVERIFY2(
        sent[0].find(q("'project_id':'" + live->seed.project.str() + "'")) != std::string::npos,
        sent[0].c_str());
    // A refused creation gives nothing, its text on the banner.
    live->server->fail_next("POST", "/v1/mutations", 422, q("{'error':'not today'}"));
    QVERIFY(!QCoro::waitFor(d.taskFromDoc("Another", live->seed.project.str())));
    QVERIFY(m->errorMessage());
  }

  // A draft the server refuses stays the draft, with the banner saying why; sent again it
  // becomes the active thread, and a reply goes to that thread.
  void aRefusedDraftSendKeepsDraftAndText() {
    auto m = live->start();
    DocsState d(*m);
    const auto notes = idOf(d.docNodes(), "Release notes");
    m->setSelection(Destination::page(notes));
    docs::DocScreenLogic page;
    page.setPageId(QString::fromStdString(notes));
    page.setApp(m.get());
    auto* logic = page.logic();
    QVERIFY(logic);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    logic->newComment(id, "weaves \"algebraic\" patterns");
    live->server->fail_next("POST", "/v1/mutations", 422, q("{'error':'not today'}"));
    QVERIFY(!QCoro::waitFor(page.sendDraftText("A first try")));
    QVERIFY(m->errorMessage());
    QVERIFY(logic->draft());
    QCOMPARE(logic->draft()->id, id.toStdString());
    QVERIFY(!logic->activeThread());
    QTRY_COMPARE(d.pageComments(notes).size(), std::size_t(3));

    m->setErrorMessage(std::nullopt);
    live->server->clear_requests();
    QVERIFY(QCoro::waitFor(page.sendDraftText("A first try")));
    QVERIFY(!logic->draft());
    QCOMPARE(*logic->activeThread(), id.toStdString());
    QVERIFY(QCoro::waitFor(page.replyTo(id.toStdString(), "And a reply")));
    const std::string ws = live->seed.workspace.str();
    const auto sent = bodies();
    QCOMPARE(sent.size(), std::size_t(2));
    QVERIFY2(sent[0].find(q("'id':'" + id.toStdString() + "'")) != std::string::npos,
             sent[0].c_str());
    QVERIFY2(sent[0].find(q("'quote':'weaves \\'algebraic\\' patterns'")) != std::string::npos,
             sent[0].c_str());
    QVERIFY2(sent[1].find(q("'thread_id':'" + id.toStdString() + "'")) != std::string::npos,
             sent[1].c_str());
    // Listed with its reply, active; the resolved thread stays hidden.
    const auto listed = [&] {
      for (const QVariant& t : page.threads())
        if (t.toMap().value("id").toString() == id)
          return t.toMap().value("active").toBool() &&
                 t.toMap().value("replies").toList().size() == 1;
      return false;
    };
    QTRY_VERIFY(listed());
    QCOMPARE(page.threads().size(), 3);
    QVERIFY(!m->errorMessage());
  }

  // Resolving the active thread while resolved threads are hidden: it is active no longer, the
  // editor is told, and it leaves the list; with resolved threads shown, or when reopening, the
  // thread stays active.
  void resolvingTheActiveThread_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("wasResolved");
    QTest::addColumn<bool>("staysActive");
    QTest::newRow("resolved, hidden") << false << false << false;
    QTest::newRow("resolved, shown") << true << false << true;
    QTest::newRow("reopened, hidden") << false << true << true;
    QTest::newRow("reopened, shown") << true << true << true;
  }
  void resolvingTheActiveThread() {
    QFETCH(bool, shown);
    QFETCH(bool, wasResolved);
    QFETCH(bool, staysActive);
    auto m = live->start();
    DocsState d(*m);
    const auto notes = idOf(d.docNodes(), "Release notes");
    m->setSelection(Destination::page(notes));
    docs::DocScreenLogic page;
    page.setPageId(QString::fromStdString(notes));
    page.setApp(m.get());
    auto* logic = page.logic();
    QVERIFY(logic);
    QString thread;
    for (const auto& t : d.pageComments(notes))
      if (t.resolved == wasResolved) thread = QString::fromStdString(t.id);
    QVERIFY(!thread.isEmpty());
    logic->setShowResolved(shown);
    logic->openThread(thread);
    const auto listed = [&] {
      for (const QVariant& t : page.threads())
        if (t.toMap().value("id").toString() == thread) return true;
      return false;
    };
    QVERIFY(listed());
    live->server->clear_requests();

    page.toggleResolved(thread);
    QCOMPARE(logic->activeThread().has_value(), staysActive);
    QCOMPARE(logic->command().has_value(), !staysActive);
    if (!staysActive)
      QCOMPARE(logic->command()->script, std::string("window.vuskEditor.setActive(null)"));
    QTRY_COMPARE(bodies().size(), std::size_t(1));
    QVERIFY2(bodies()[0].find(q(wasResolved ? "'resolved':false" : "'resolved':true")) !=
                 std::string::npos,
             bodies()[0].c_str());
    QTRY_VERIFY(std::ranges::any_of(d.pageComments(notes), [&](const CommentThread& t) {
      return t.id == thread.toStdString() && t.resolved != wasResolved;
    }));
    QTRY_COMPARE(listed(), staysActive || shown);
  }

  // The page's history as the server keeps it, newest first: the one before the current version
  // is previewed against the one before it, each saved state read once; a failed list shows its own
  // text and leaves the banner alone.
  void theHistoryPreviewsFromTheServer() {
    auto m = live->start();
    DocsState d(*m);
    const auto notes = idOf(d.docNodes(), "Release notes");
    QVERIFY(!notes.empty());
    m->setSelection(Destination::page(notes));
    docs::DocPageLogic page(*m, notes);
    page.openHistory();
    QTRY_VERIFY(page.command());
    auto* history = page.history();
    QCOMPARE(history->versions().size(), std::size_t{4});
    QCOMPARE(history->versions()[0].summary, std::string("edited"));
    QCOMPARE(*history->selected(), history->versions()[1].id);
    const auto stateOf = [&](std::size_t i) {
      const auto saved =
          m->client()
              ->pageVersionState(live->seed.workspace.str(), notes, history->versions()[i].id)
              .wait();
      return saved ? QByteArray::fromStdString(*saved).toBase64().toStdString() : std::string();
    };
    const std::string state = stateOf(1);
    QCOMPARE(page.command()->script, "window.vuskEditor.showVersion(" + q("{'before':'") +
                                         stateOf(2) + q("','changes':true,'state':'") + state +
                                         q("'})"));
    const auto reads = [&] {
      std::size_t n = 0;
      for (const auto& r : live->server->requests())
        if (r.method == "GET" && r.path().find("/versions/") != std::string::npos) ++n;
      return n;
    };
    QCOMPARE(reads(), std::size_t{4});  // the preview's two, and this test's own
    page.restore();
    QTRY_VERIFY(!page.history());
    QCOMPARE(page.command()->script, docs::restoreScript(state));
    QCOMPARE(reads(), std::size_t{4});

    live->server->fail_next("GET", "/v1/workspaces/{id}/pages/{page}/versions", 500,
                            q("{'error':'down'}"));
    page.openHistory();
    QTRY_VERIFY(!page.history()->loading());
    QCOMPARE(*page.history()->failed(), std::string("Couldn't load the history."));
    QVERIFY(page.history()->versions().empty());
    QVERIFY(!m->errorMessage());
  }
};

VUSK_QT_TEST(DocsLiveTest)
#include "live_test.moc"
