// The sidebar against the local server: Ada's seeded marks, channels made, muted, left and
// favourited, and a creation that ends after a workspace switch.

#include "localserver/server.h"

#include <fmt/format.h>

#include <QtTest>

#include "app/chat/ChatState.h"
#include "app/plugins.h"
#include "app/projects/ProjectsState.h"
#include "app/sidebar/SidebarRowModel.h"
#include "core/engine/credentials.h"
#include "core/lib.h"
#include "core/options.h"
#include "core/sidebar.h"
#include "localserver/seed.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"
#include "tests/support/local_server.h"

using namespace vusk;
using namespace vusk::app;
using namespace std::chrono_literals;

namespace {

// Points into the vector passed in, so the result must not be kept across a sidebar change; the
// polled checks below look the item up again each time. An unknown title gives null, and the first
// of two equal titles wins.
const NavItem* named(const std::vector<NavItem>& items, const std::string& title) {
  for (const NavItem& i : items)
    if (i.title == title) return &i;
  return nullptr;
}

// Gives the first matching index, or -1 when no row has the title. The index is what menuAction
// takes, so it is looked up right before use: rows can shift when the sidebar changes.
int rowOf(const sidebar::SidebarRowModel& rows, const std::string& title) {
  for (int i = 0; i < rows.count(); ++i)
    if (rows.entry(i).row.title == title) return i;
  return -1;
}

}  // namespace

// Each test runs against its own seeded server, directory and credential store. init signs Ada in
// with a short-lived client, and start() then opens a model that finds that sign-in through the
// same store.
class SidebarServerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<local::Server> server;
  std::unique_ptr<test::TempDir> dir;
  local::Seed seed;
  Uuid second;
  // Shared by the client in init and the one that start() creates, so the sign-in saved by the
  // first reaches the second.
  std::shared_ptr<MemoryCredentialStore> credentials;

  ClientOptions options() const {
    ClientOptions o;
    o.credentials = credentials;
    o.live.unit = 20ms;
    return o;
  }
  AppEnv env() {
    return test::modelEnv(*dir, [this](const std::string& url, const std::string& f) {
      return VuskClient::create(url, f, options());
    });
  }
  // Waits up to ten seconds for the sidebar and drops the result: the QVERIFY macros return
  // without a value, so they can't be used in a function that returns one.
  std::unique_ptr<SessionCore> start() {
    auto m = std::make_unique<SessionCore>(env());
    (void)QTest::qWaitFor([&] { return m->sidebar().has_value(); }, 10000);
    return m;
  }
  // The mutation requests of one type (opening a channel also marks it read).
  std::vector<std::string> mutations(std::string_view type) const {
    std::vector<std::string> out;
    // The match is on raw text, so it relies on the body having no space after the colon.
    for (auto& body : test::request_bodies(*server, "POST", "/v1/mutations"))
      if (body.find(fmt::format(R"("type":"{}")", type)) != std::string::npos) out.push_back(body);
    return out;
  }

 private slots:
  void init() {
    server = std::make_unique<local::Server>();
    dir = std::make_unique<test::TempDir>();
    credentials = std::make_shared<MemoryCredentialStore>();
    seed = local::seed_demo(*server);
    second = server->add_workspace("Second");
    server->add_member(second, seed.ada, "member");
    // Written before any model exists, so that start() opens the seeded workspace and not
    // "Second". The sync comes first because start() builds another env over the same directory.
    auto prefs = env().prefs;
    prefs->setText("serverURL", server->url());
    prefs->setText("workspace.last", seed.workspace.str());
    prefs->sync();
    auto client = test::make_client(server->url(), dir->file("Vusk"), options());
    test::sign_in(*client, "ada@vusk.test", "Ada Lovelace");
    QVERIFY(client->sync(seed.workspace.str()).wait().has_value());
  }
  void cleanup() {
    // The test's own model is a local and already destroyed here; events it left queued run while
    // the server and the directory still exist.
    test::drainEvents();
    server.reset();
    dir.reset();
  }

  void adaSeesHerFavouriteMutedChannelAndMention() {
    auto m = start();
    QVERIFY(m->sidebar());
    const Sidebar& s = *m->sidebar();
    QCOMPARE(s.favorites.size(), std::size_t(1));
    QCOMPARE(s.favorites[0].id, seed.project.str());
    QVERIFY(named(s.channels, "random")->muted);
    QVERIFY(named(s.channels, "general")->mentions >= 1);
    QVERIFY(s.badge >= 1);
  }

  void createdChannelsOpenAndJoinTheSidebar() {
    auto m = start();
    // Drops the requests made while starting, so the list compared below holds this creation
    // alone.
    server->clear_requests();
    // Opened once the server has it, and listed.
    auto before = m->selection();
    // Reads before by reference, so the same check serves the second creation once before is set
    // again.
    const auto opened = [&] {
      if (!m->selection() || m->selection() == before) return false;
      const auto& channels = m->sidebar()->channels;
      return std::any_of(channels.begin(), channels.end(),
                         [&](const NavItem& c) { return c.id == m->selection()->id; });
    };
    sidebar::createChannel(*m, {"  Launch Plans ", "", false, {}, std::nullopt});
    QTRY_VERIFY_WITH_TIMEOUT(opened(), 10000);
    QVERIFY(!m->errorMessage());
    const std::string made = m->selection()->id;
    // Comparing the whole list also proves that the creation was sent once. The id in the body is
    // the id of the opened selection, and the name keeps its outer spaces.
    QCOMPARE(mutations("create_channel"),
             std::vector{test::mutation_body(
                 seed.workspace,
                 fmt::format(R"({{"type":"create_channel","id":"{}","name":"  Launch Plans ",)"
                             R"("is_private":false,"member_ids":[],"description":"",)"
                             R"("project_id":null}})",
                             made))});

    server->clear_requests();
    // Without this, opened() would be true at once, as the first new channel is still selected and
    // listed.
    before = m->selection();
    sidebar::createChannel(*m, {"secret", "Just us", true, {seed.grace.str()}, seed.project.str()});
    QTRY_VERIFY_WITH_TIMEOUT(opened(), 10000);
    QVERIFY(named(m->sidebar()->channels, "secret")->private_);
    QCOMPARE(mutations("create_channel"),
             std::vector{test::mutation_body(
                 seed.workspace,
                 fmt::format(R"({{"type":"create_channel","id":"{}","name":"secret",)"
                             R"("is_private":true,"member_ids":["{}"],"description":"Just us",)"
                             R"("project_id":"{}"}})",
                             m->selection()->id, seed.grace.str(), seed.project.str()))});
  }

  void muteLeaveAndFavouriteFollowTheSidebar() {
    auto m = start();
    chat::ChatState state(*m);
    sidebar::SidebarRowModel chat(m.get(), nullptr);
    chat.setSpace("chat");
    chat.menuAction(rowOf(chat, "general"), "mute");
    QTRY_VERIFY_WITH_TIMEOUT(named(m->sidebar()->channels, "general")->muted, 10000);
    // The seed has "random" muted, as the first test checks, so there is a mute to take away.
    chat.menuAction(rowOf(chat, "random"), "unmute");
    QTRY_VERIFY_WITH_TIMEOUT(!named(m->sidebar()->channels, "random")->muted, 10000);

    // Leaving sends the request; the channel itself stays with the server.
    server->clear_requests();
    state.leave(QString::fromStdString(seed.design.str()));
    QTRY_COMPARE_WITH_TIMEOUT(
        mutations("leave_channel"),
        std::vector{test::mutation_body(
            seed.workspace,
            fmt::format(R"({{"type":"leave_channel","channel_id":"{}"}})", seed.design.str()))},
        10000);

    vusk::projects::ProjectsState favourites(*m);  // the rows' menu asks it to unfavourite
    sidebar::SidebarRowModel projects(m.get(), nullptr);
    projects.setSpace("projects");
    const int row = rowOf(projects, "Difference Engine");
    QVERIFY(row >= 0);
    projects.menuAction(row, "unfavorite");
    QTRY_VERIFY_WITH_TIMEOUT(m->sidebar()->favorites.empty(), 10000);
    // With the last favourite gone, no row titled "Favorites" may remain either.
    QCOMPARE(rowOf(projects, "Favorites"), -1);
  }

  void aCreationEndingAfterASwitchOpensNothingThere() {
    auto m = start();
    // Holds the answer to the creation back, so that the workspace switch is sure to come before
    // it.
    server->hang_next("POST", "/v1/mutations");
    sidebar::createChannel(*m, {"late", "", false, {}, std::nullopt});
    // The request must have reached the server before the switch; otherwise the creation might not
    // yet belong to the first workspace.
    QVERIFY(test::wait_for_hung(*server));
    m->select(second.str());
    QCOMPARE(m->workspaceId(), second.str());
    // Taken after the switch, so the late answer is measured against what the second workspace
    // shows.
    const auto there = m->selection();
    server->release_hung();
    // Lets the released answer arrive and be handled; comparing straight away would pass without
    // testing anything.
    test::drainEvents(20);
    QCOMPARE(m->selection(), there);
    QVERIFY(!m->errorMessage());
  }

  void aFailedCreationShowsInTheBanner() {
    auto m = start();
    const auto before = m->selection();
    // Applies to the next such request, which is the creation below. The selection must stay where
    // it was, since nothing was made to open.
    server->fail_next("POST", "/v1/mutations", 500, R"({"error":"boom"})");
    sidebar::createChannel(*m, {"doomed", "", false, {}, std::nullopt});
    QTRY_VERIFY_WITH_TIMEOUT(m->errorMessage().has_value(), 10000);
    QCOMPARE(m->selection(), before);
  }
};

VUSK_QT_TEST(SidebarServerTest)
#include "server_test.moc"
