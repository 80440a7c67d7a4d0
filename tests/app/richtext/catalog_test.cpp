// The reference catalogue against the local server (Ada's seeded workspace with a guest added),
// the lookup's cache stamps, failed reads, and the editor loading it when a mention starts.

#include <QSignalSpy>
#include <QtTest>

#include "app/kit/Onboarding.h"
#include "app/plugins.h"
#include "app/richtext/ChipEditor.h"
#include "app/richtext/RichTextState.h"
#include "app/richtext/Text16.h"
#include "core/chat.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "core/sidebar.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"
#include "tests/support/local_server.h"

using namespace vusk;
using namespace vusk::app;
using namespace vusk::richtext;
using namespace std::chrono_literals;
using refs::RefKind;

namespace {

// Checks the reference catalogue against a live local server. Before each test, init seeds a
// workspace, signs Ada in and syncs it into a temporary folder; start then opens a session core on
// that folder and waits for it to load. The tests read the catalogue and lookup through
// RichTextState or a ChipEditor, except the one for failed reads, which passes hand-made records
// to buildCatalog. The pointer returned here points into the given vector, so the vector must be
// kept for as long as the result is read.
const RefItem* find(const std::vector<RefItem>& items, RefKind kind, const QString& label) {
  for (const RefItem& i : items)
    if (i.kind == kind && i.label == label) return &i;
  return nullptr;
}

int countOf(const std::vector<RefItem>& items, RefKind kind) {
  return static_cast<int>(
      std::count_if(items.begin(), items.end(), [&](const RefItem& i) { return i.kind == kind; }));
}

}  // namespace

class CatalogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<local::Server> server;
  std::unique_ptr<test::TempDir> dir;
  local::Seed seed;
  // Shared by the client that signs in during init and the one the session core creates later.
  // With a store each, the second would find no session.
  std::shared_ptr<MemoryCredentialStore> credentials;

  ClientOptions options() const {
    ClientOptions o;
    o.credentials = credentials;
    o.live.unit = 20ms;
    return o;
  }
  // The factory captures this and calls options() only when a client is made. The folder must
  // exist by now, as it is dereferenced here.
  AppEnv env() {
    return test::modelEnv(*dir, [this](const std::string& url, const std::string& f) {
      return VuskClient::create(url, f, options());
    });
  }
  std::unique_ptr<SessionCore> start() {
    auto m = std::make_unique<SessionCore>(env());
    // Loading is asynchronous, so this spins the event loop until both the sidebar and the members
    // have arrived. A timeout only warns, because QVERIFY returns without a value and cannot be
    // used in a function that returns one; the caller's own checks then fail.
    if (!QTest::qWaitFor([&] { return m->sidebar().has_value() && !m->members().empty(); }, 20000))
      qWarning("the model did not load the workspace");
    return m;
  }

 private slots:
  void init() {
    server = std::make_unique<local::Server>();
    dir = std::make_unique<test::TempDir>();
    credentials = std::make_shared<MemoryCredentialStore>();
    seed = local::seed_demo(*server);
    // Added before the sync below, so that the catalogue has a guest other than the signed-in user
    // to leave out.
    server->add_member(seed.workspace, server->add_person("gus@vusk.test", "Gus Guest"), "guest");
    auto prefs = env().prefs;
    // The session core is not told the server or the workspace directly; it finds them in the
    // preferences of this folder.
    prefs->setText("serverURL", server->url());
    prefs->setText("workspace.last", seed.workspace.str());
    prefs->sync();
    auto client = test::make_client(server->url(), dir->file("Vusk"), options());
    test::sign_in(*client, "ada@vusk.test", "Ada Lovelace");
    // Waits for the sync, so the test starts with the workspace already stored. If this fails, Qt
    // Test does not run the test itself.
    QVERIFY(client->sync(seed.workspace.str()).wait().has_value());
  }
  void cleanup() {
    // Work still queued by the test is handled while the server and the folder it may use exist.
    test::drainEvents();
    server.reset();
    dir.reset();
  }

  void theWorkspaceInKindOrder() {
    auto m = start();
    RichTextState state(*m);
    const auto items = state.refCatalog();
    QVERIFY(!items.empty());
    // People, pages, tasks, projects, channels, each kind together.
    for (std::size_t i = 1; i < items.size(); ++i) QVERIFY(items[i - 1].kind <= items[i].kind);

    const RefItem* me = find(items, RefKind::person, "Ada Lovelace");
    QVERIFY(me);
    QCOMPARE(me->sub, QString("You"));
    QCOMPARE(me->color, std::optional<QString>(kit::personHex("Ada Lovelace")));
    QVERIFY(find(items, RefKind::person, "Grace Hopper"));
    QVERIFY(!find(items, RefKind::person, "Gus Guest"));  // a guest other than me

    // Pages carry their parent's title; folders are no items.
    const RefItem* onboarding = find(items, RefKind::page, "Onboarding");
    QVERIFY(onboarding);
    QCOMPARE(onboarding->sub, QString("Handbook"));
    QVERIFY(!find(items, RefKind::page, "Handbook"));
    // A project has the same title, which is why find also takes the kind. This page has no parent
    // to name.
    QCOMPARE(find(items, RefKind::page, "Difference Engine")->sub, QString());

    const auto tasks = m->client()->allIssues(seed.workspace.str()).value();
    // Equal counts show that no task is dropped or listed twice.
    QCOMPARE(countOf(items, RefKind::task), static_cast<int>(tasks.size()));
    // Found by id, since every other field is about to be compared with the server's record.
    const RefItem* task = nullptr;
    for (const RefItem& i : items)
      if (i.kind == RefKind::task && i.id == qs(tasks[0].id)) task = &i;
    QVERIFY(task);
    QCOMPARE(task->ident, qs(tasks[0].identifier));
    QCOMPARE(task->sub, qs(tasks[0].project.name));
    QCOMPARE(task->state, std::optional(tasks[0].state));
    QCOMPARE(task->key(), "task:" + qs(tasks[0].id));
    // The reference's label joins identifier and title, as in "ABC-12 Fix".
    QCOMPARE(qs16(task->ref().label), qs(tasks[0].identifier) + " " + qs(tasks[0].title));

    const RefItem* project = find(items, RefKind::project, "Difference Engine");
    QVERIFY(project);
    QVERIFY(project->color);
    QCOMPARE(countOf(items, RefKind::channel), static_cast<int>(m->sidebar()->channels.size()));
    QVERIFY(find(items, RefKind::channel, "general"));
  }

  void trashedPagesLeave() {
    auto m = start();
    RichTextState state(*m);
    const auto before = state.refCatalog();
    const RefItem* style = find(before, RefKind::page, "Style guide");
    QVERIFY(style);
    const Uuid id = *Uuid::parse(style->id.toStdString());
    auto page = *server->object(seed.workspace, "wiki_page", id);
    // Reuses a time the object already holds, so the value is in the server's own format.
    page["deleted_at"] = page["updated_at"];
    server->upsert(seed.workspace, "wiki_page", std::move(page));
    // The deletion is made on the server only and reaches the model later, so the catalogue is
    // fetched afresh on each try. The pointer into the temporary is only tested for null.
    QTRY_VERIFY_WITH_TIMEOUT(!find(state.refCatalog(), RefKind::page, "Style guide"), 10000);
    // Guards against passing because the whole page list went empty.
    QVERIFY(find(state.refCatalog(), RefKind::page, "Onboarding"));
  }

  void failedReadsLeaveOnlyTheirKindEmpty() {
    MemberRecord me{};
    me.userId = "u1";
    me.name = "Ann";
    me.isMe = true;
    me.isGuest = true;  // a signed-in guest is offered as "You"
    MemberRecord guest{};
    guest.userId = "u2";
    guest.name = "Gus";
    guest.isGuest = true;
    // A folder, a page inside it, and a page whose parent "gone" is not among the nodes.
    const std::vector<DocNode> nodes{{"f", "Folder", true, 0, true, {}, {}, {}, false},
                                     {"p", "Page", false, 1, false, "f", {}, {}, false},
                                     {"q", "Lost", false, 1, false, "gone", {}, {}, false}};
    const std::vector<DocNode> pages{nodes[1], nodes[2]};
    Sidebar sidebar;
    sidebar.channels.push_back({"c", "secret", {}, 0, 0, 0, true, {}, {}, false, {}});
    const Result<std::vector<IssueRecord>> noTasks =
        std::unexpected(CoreError::Storage{"disk gone"});
    const Result<std::vector<ProjectChoice>> noProjects =
        std::unexpected(CoreError::Storage{"disk gone"});
    const auto items = buildCatalog({me, guest}, nodes, pages, noTasks, noProjects, sidebar);
    // The signed-in guest, two pages and the channel. The other guest is left out, and the two
    // failed reads add nothing without stopping the rest.
    QCOMPARE(items.size(), std::size_t(4));
    QCOMPARE(items[0].sub, QString("You"));
    // The sum is of the character codes: 65 + 110 + 110 = 285, and 285 - 40 * 7 = 5.
    QCOMPARE(items[0].color, std::optional<QString>("#B4472E"));  // "Ann": 285 mod 7 = 5
    QCOMPARE(items[1].sub, QString("Folder"));
    // The parent cannot be found, so the page stays in the list without a subtitle.
    QCOMPARE(items[2].sub, QString());
    QCOMPARE(items[3].kind, RefKind::channel);
    QVERIFY(items[3].isPrivate);

    const Result<std::vector<ProjectChoice>> projects =
        std::vector<ProjectChoice>{{"x", "Web", ""}, {"y", "App", "#112233"}};
    const auto withProjects = buildCatalog({}, {}, {}, noTasks, projects, std::nullopt);
    QCOMPARE(withProjects.size(), std::size_t(2));
    // "Web" comes before "App": projects keep the order they were read in.
    QCOMPARE(withProjects[0].color, std::nullopt);
    QCOMPARE(withProjects[1].color, std::optional<QString>("#112233"));
  }

  void withoutAWorkspaceEverythingIsEmpty() {
    // The folder still holds the sign-in and workspace from init, but this environment is given no
    // client factory.
    SessionCore m(test::modelEnv(*dir));
    RichTextState state(m);
    QVERIFY(state.refCatalog().empty());
    QVERIFY(state.refLookup().isEmpty());
    QVERIFY(state.refCache().has_value());  // cached like any other
  }

  void theLookupIsBuiltOncePerReloadAndMemberCount() {
    auto m = start();
    RichTextState state(*m);
    const RefLookup first = state.refLookup();
    QVERIFY(!first.isEmpty());
    const auto stamp = state.refCache()->stamp;
    QCOMPARE(stamp, m->reloads());
    QCOMPARE(state.refCache()->members, m->members().size());
    // Changed behind the cache's back: the cached map stays in use.
    auto stale = *state.refCache();
    stale.items.clear();
    stale.items.insert("page:x", RefItem{});
    // The replacement keeps the old stamp and member count, the two values that decide whether the
    // cache is current. The single made-up entry therefore survives the next call, which shows
    // that nothing was rebuilt.
    state.setRefCache(stale);
    QCOMPARE(state.refLookup().size(), 1);
    // One member more (no reload) builds it again.
    QSignalSpy moved(&state, &RichTextState::lookupChanged);
    auto members = m->members();
    // Repeats a member already there: the count changes, but the lookup gains no key, so its size
    // below still equals the first one.
    members.push_back(members.back());
    m->setMembers(members);
    QVERIFY(moved.count() >= 1);
    QCOMPARE(state.refLookup().size(), first.size());
    state.setRefCache(stale);
    m->reload();
    // The reload finishes later, and the counter moving on is the sign that it has.
    QTRY_VERIFY_WITH_TIMEOUT(m->reloads() != stamp, 10000);
    QCOMPARE(state.refLookup().size(), first.size());
    QCOMPARE(state.refCache()->stamp, m->reloads());
  }

  void theEditorLoadsTheCatalogueOncePerMention() {
    auto m = start();
    RichTextState state(*m);
    ChipEditor e;
    e.setSource(&state);
    QSignalSpy loads(&e, &ChipEditor::catalogChanged);
    e.setDisplay("Hi @");
    e.setDisplay("Hi @g");
    e.setDisplay("Hi @gr");
    // The at sign starts the mention and loads the catalogue; the letters after it only narrow the
    // results.
    QCOMPARE(loads.count(), 1);
    QVERIFY(!e.catalog().empty());
    QVERIFY(!e.results().empty());
    QCOMPARE(e.results().front().label, QString("Grace Hopper"));
    // Picking ends the mention, so the next at sign starts a new one and loads again.
    e.pickAt(0);
    e.setDisplay(e.display() + "and @");
    QCOMPARE(loads.count(), 2);
    // Pasted links to known items become tokens as they arrive.
    const auto items = state.refCatalog();
    const RefItem* onboarding = find(items, RefKind::page, "Onboarding");
    QVERIFY(onboarding);
    // The display shows the page's title, while the markup keeps the full link for storage.
    e.setDisplay("see vusk://page/" + onboarding->id + " now");
    QCOMPARE(e.display(), QString("see Onboarding now"));
    QCOMPARE(e.markup(), "see [Onboarding](vusk://page/" + onboarding->id + ") now");
  }
};

VUSK_QT_TEST(CatalogTest)
#include "catalog_test.moc"
