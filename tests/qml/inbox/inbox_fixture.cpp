// The Qt Quick Test fixture of the inbox views: a local server holds the demo workspace with Ada's
// inbox and a second, empty workspace, and a session core signed in as Ada fills itself through its
// own refresh before the engine makes the singletons. `driver` does only what the views cannot.
#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/calls/CallsState.h"
#include "app/inbox/InboxState.h"
#include "app/model/Screens.h"
#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/tasks/TasksScreens.h"
#include "core/inbox.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "localserver/store.h"
#include "tests/qml/quick_fixture.h"
#include "tests/qml/settled.h"
#include "tests/qml/signed_in_env.h"

namespace {

using vusk::Uuid;
namespace local = vusk::local;

struct Seeded {
  local::Seed demo;
  Uuid second;  // Ada made it and has nothing in its inbox
};

// The demo workspace with Ada's inbox, and a second workspace she made and set up with two steps
// left for later, where nothing waits for her.
Seeded seedInboxes(local::Server& server) {
  Seeded s;
  s.demo = local::seed_demo(server);
  s.second = server.add_workspace("Analytical Engines");
  server.add_member(s.second, s.demo.ada, "owner");
  server.with_store([&](local::Store& st) {
    vusk::json::Value setup;
    setup["workspace_id"] = s.second.str();
    setup["flow"] = "create";
    setup["step"] = vusk::json::Value();
    setup["skipped"] = vusk::json::Value::empty_array();
    for (const char* step : {"theme", "phone"}) setup["skipped"].push_back(step);
    setup["dismissed"] = false;
    setup["landing"] = vusk::json::Value();
    st.person(s.demo.ada)->setups.push_back(std::move(setup));
    // In the device's zone, so the app sends no zone of its own while a test runs.
    st.person(s.demo.ada)->time_zone = "UTC";
  });
  return s;
}

using vusk::test::settled;

}  // namespace

class InboxDriver : public QObject {
  Q_OBJECT

 public:
  InboxDriver(vusk::app::SessionCore* model, vusk::shell::AppStates* states, local::Server* server,
              Seeded seeded)
      : model_(model), states_(states), server_(server), seeded_(std::move(seeded)) {}

  // Opens the demo workspace's inbox, or the empty one's, on the Inbox list with nothing open or
  // snoozing; true once the list shows what the server holds.
  Q_INVOKABLE bool enter(bool empty) {
    auto& s = states_->inbox;
    const std::string ws = (empty ? seeded_.second : seeded_.demo.workspace).str();
    s.setSnoozing(std::nullopt);
    s.setInboxSelected(std::nullopt);
    s.setBox(1);
    if (model_->workspaceId() != ws) model_->select(ws);
    model_->setSelection(vusk::app::Destination::inbox());
    return QTest::qWaitFor([&] { return model_->workspaceId() == ws && listed() == shownRows(); },
                           10000) &&
           settled(*model_);
  }
  // Ada's setup record of the open workspace on the server: two steps left for later, or
  // dismissed; true once the session the card reads says so.
  Q_INVOKABLE bool setupCard(bool shows) {
    const auto client = model_->client();
    const auto ws = model_->workspaceId();
    if (!client || !ws) return false;
    if (!client->setSetup(*ws, std::nullopt, {"theme", "phone"}, !shows).wait()) return false;
    if (auto session = client->savedSession()) model_->setSession(std::move(session));
    return states_->inbox.showsGetStarted() == shows;
  }
  // `count` more mentions of Ada in #general, older than everything else, in one batch; once.
  Q_INVOKABLE bool addRows(int count) {
    if (added_) return true;
    added_ = true;
    const auto& d = seeded_.demo;
    const auto now = server_->with_store([](local::Store& st) { return st.now(); });
    std::vector<local::Change> batch;
    for (int i = 0; i < count; ++i) {
      vusk::json::Value m = local::blank_entity("message");
      const Uuid id = Uuid::new_v7();
      m["id"] = id.str();
      m["workspace_id"] = d.workspace.str();
      m["channel_id"] = d.general.str();
      m["author_id"] = d.grace.str();
      m["author_name"] = "Grace Hopper";
      m["body"] = "@Ada Lovelace row " + std::to_string(i);
      m["mentions"] = vusk::json::Value::empty_array();
      m["mentions"].push_back(d.ada.str());
      m["created_at"] = vusk::DateTime{now.seconds - 2 * 86'400 - 600 * i, 0}.str();
      batch.push_back({0, "message", id, local::Op::upsert, std::move(m), std::nullopt});
    }
    const std::size_t before = listed();
    server_->append(d.workspace, std::move(batch));
    return QTest::qWaitFor([&] { return listed() >= before + count && shownRows() == listed(); },
                           20000) &&
           settled(*model_);
  }
  // The id of the shown row at that place, or of the first row of a kind ("" for none).
  Q_INVOKABLE QString rowId(int index) const {
    const auto& items = states_->inbox.inboxItems();
    return index >= 0 && index < int(items.size()) ? QString::fromStdString(items[index].id)
                                                   : QString();
  }
  Q_INVOKABLE QString firstOf(int kind) const {
    for (const auto& i : states_->inbox.inboxItems())
      if (int(i.kind) == kind) return QString::fromStdString(i.id);
    return {};
  }
  // The first shown row whose history has an older part, "" for none.
  Q_INVOKABLE QString withEarlier() const {
    const auto client = model_->client();
    const auto ws = model_->workspaceId();
    if (!client || !ws) return {};
    for (const auto& i : states_->inbox.inboxItems()) {
      const auto d = client->inboxDetail(*ws, i.id);
      if (d && *d && !(*d)->earlier.empty()) return QString::fromStdString(i.id);
    }
    return {};
  }
  // The open row's history made long: `count` messages in its recent part, as if stored so.
  Q_INVOKABLE bool lengthenHistory(int count) {
    auto d = states_->inbox.inboxDetail();
    if (!d) return false;
    d->events.clear();
    for (int e = 0; e < count; ++e) {
      vusk::InboxEvent ev;
      ev.kind = vusk::InboxEventKind::message;
      ev.actorName = "Grace Hopper";
      ev.at = d->item.latestAt - 60 * (count - e);
      ev.body = "Note " + std::to_string(e);
      d->events.push_back(std::move(ev));
    }
    states_->inbox.setInboxDetail(std::move(d));
    return true;
  }
  // What the server's feed lists in the open box, read by the client.
  Q_INVOKABLE int listedCount() const { return int(listed()); }
  // True once the open detail is that row's.
  Q_INVOKABLE bool opened(const QString& id) const {
    return QTest::qWaitFor(
        [&] {
          const auto& d = states_->inbox.inboxDetail();
          return d && d->item.id == id.toStdString();
        },
        10000);
  }
  Q_INVOKABLE QString selected() const {
    const auto& s = states_->inbox.inboxSelected();
    return s ? QString::fromStdString(*s) : QString();
  }
  Q_INVOKABLE QString snoozing() const {
    const auto& s = states_->inbox.snoozing();
    return s ? QString::fromStdString(s->id) : QString();
  }
  // The huddle the calls asked to join, "" for none; cleared by `clearHuddle`.
  Q_INVOKABLE QString huddleAsked() const {
    return QString::fromStdString(states_->calls.huddleAsked().value_or(""));
  }
  Q_INVOKABLE void clearHuddle() { states_->calls.setHuddleAsked(std::nullopt); }
  // The bodies of the mutations the server took since the last call.
  Q_INVOKABLE QStringList takeMutations() {
    QStringList out;
    for (const auto& r : server_->requests("POST", "/v1/mutations"))
      out.push_back(QString::fromStdString(r.body));
    server_->clear_requests();
    return out;
  }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_INBOX_SHOTS"); }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE void setDark(bool dark) {
    model_->setAppearance(dark ? vusk::app::Appearance::dark : vusk::app::Appearance::light);
  }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 private:
  [[nodiscard]] std::size_t listed() const {
    const auto client = model_->client();
    const auto ws = model_->workspaceId();
    if (!client || !ws) return 0;
    const auto items = client->inboxItems(*ws, states_->inbox.inboxBox());
    return items ? items->size() : 0;
  }
  [[nodiscard]] std::size_t shownRows() const {
    return std::size_t(states_->inbox.rows()->count());
  }

  vusk::app::SessionCore* model_;
  vusk::shell::AppStates* states_;
  local::Server* server_;
  Seeded seeded_;
  bool added_ = false;
};

struct InboxFixture : vusk::test::ServerFixture {
  InboxFixture() {
    server = std::make_unique<local::Server>();
    const Seeded seeded = seedInboxes(*server);

    start(vusk::test::signedInEnv(*server, dir, seeded.demo.workspace, "ada@vusk.test"));
    driver_ = std::make_unique<InboxDriver>(model.get(), states.get(), server.get(), seeded);
    if (!driver_->enter(false) || driver_->listedCount() == 0)
      qFatal("Ada's inbox did not reach the session core: %s",
             model->errorMessage().value_or("no error").c_str());
    driver = driver_.get();
  }

 private:
  std::unique_ptr<InboxDriver> driver_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* /*engine*/) {
  // The detail pane shows a task's activity through the tasks' screen.
  vusk::shell::registerScreens(vusk::tasks::screens);
  return std::make_unique<InboxFixture>();
}

#include "inbox_fixture.moc"
