// The Qt Quick Test fixture of the rail and sidebar views: a local server holds the workspace the
// views show, and a session core signed in to it fills itself through its own refresh before the
// engine makes the singletons. `driver` does only what the views cannot.
#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <memory>
#include <string>
#include <vector>

#include "app/kit/Modal.h"
#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/MainView.h"
#include "core/chat.h"
#include "core/sidebar.h"
#include "localserver/server.h"
#include "localserver/store.h"
#include "tests/qml/quick_fixture.h"
#include "tests/qml/settled.h"
#include "tests/qml/signed_in_env.h"

namespace {

using vusk::Uuid;
using vusk::json::Value;
namespace local = vusk::local;

// What the views are shown, by the names the tests use.
struct Seeded {
  Uuid workspace, second;
  Uuid ada, bob, gus;
  Uuid design, general, random, withBob, group;
  Uuid alpha, beta;
};

// Acme as Ada, its owner, sees it: #design private with three unread, two of them mentioning
// her; #general with four unread; #random muted with seven; Bob online and out for lunch, with
// three unread in their conversation; a group with Bob and Gus, a guest; Alpha launch, her
// favourite, and Beta site with a task handed to her. And Beta Labs, a second workspace.
Seeded seedAcme(local::Server& server) {
  Seeded s;
  s.ada = server.add_person("ada@acme.test", "Ada Lovelace");
  s.bob = server.add_person("bob@acme.test", "Bob Stone");
  s.gus = server.add_person("gus@acme.test", "Gus Guest");
  // In the device's zone, so the app sends no zone of its own while a test runs.
  server.with_store([&](local::Store& st) { st.person(s.ada)->time_zone = "UTC"; });
  s.workspace = server.add_workspace("Acme");
  server.add_member(s.workspace, s.ada, "owner");
  const Uuid bobMember = server.add_member(s.workspace, s.bob, "member");
  server.add_member(s.workspace, s.gus, "guest");
  s.second = server.add_workspace("Beta Labs");
  server.add_member(s.second, s.ada, "member");

  const Uuid ws = s.workspace;
  const auto now = server.with_store([](local::Store& st) { return st.now(); });
  const auto ago = [&](int minutes) { return vusk::DateTime{now.seconds - minutes * 60, 0}.str(); };
  const auto blank = [&](std::string_view kind) {
    Value v = local::blank_entity(kind);
    v["id"] = Uuid::new_v7().str();
    v["workspace_id"] = ws.str();
    return v;
  };
  const auto put = [&](std::string_view kind, Value v) {
    const Uuid id = *Uuid::parse(*v["id"].get_string());
    server.upsert(ws, kind, std::move(v), local::Push::no);
    return id;
  };
  const auto ids = [](std::initializer_list<Uuid> list) {
    Value out = Value::empty_array();
    for (const Uuid& id : list) out.push_back(id.str());
    return out;
  };
  const auto channel = [&](std::string name, std::string_view kind, Value members) {
    Value c = blank("channel");
    c["name"] = std::move(name);
    c["kind"] = kind;
    c["member_ids"] = std::move(members);
    return put("channel", std::move(c));
  };
  int minutes = 120;
  const auto say = [&](Uuid in, Uuid author, std::string_view name, int count,
                       bool mentionsAda = false) {
    for (int i = 0; i < count; ++i) {
      Value m = blank("message");
      m["channel_id"] = in.str();
      m["author_id"] = author.str();
      m["author_name"] = name;
      m["body"] = mentionsAda ? "@Ada Lovelace a look, please?" : "More news.";
      if (mentionsAda) m["mentions"] = ids({s.ada});
      m["created_at"] = ago(--minutes);
      put("message", std::move(m));
    }
  };

  const Value everyone = ids({s.ada, s.bob, s.gus});
  s.design = channel("design", "private", ids({s.ada, s.bob}));
  s.general = channel("general", "public", everyone);
  s.random = channel("random", "public", everyone);
  s.group = channel("", "direct", everyone);
  s.withBob = channel("", "direct", ids({s.ada, s.bob}));
  say(s.group, s.ada, "Ada Lovelace", 1);
  say(s.design, s.bob, "Bob Stone", 1);
  say(s.design, s.bob, "Bob Stone", 2, true);
  say(s.general, s.bob, "Bob Stone", 4);
  say(s.random, s.bob, "Bob Stone", 7);
  say(s.withBob, s.bob, "Bob Stone", 3);

  Value bob = *server.object(ws, "member", bobMember);
  bob["status_emoji"] = "🥪";
  server.upsert(ws, "member", std::move(bob), local::Push::no);
  server.set_online(ws, s.bob, true);

  const auto project = [&](std::string name, std::string key, std::string color) {
    Value p = blank("project");
    p["name"] = std::move(name);
    p["key"] = std::move(key);
    p["color"] = std::move(color);
    p["member_ids"] = ids({s.ada, s.bob});
    return put("project", std::move(p));
  };
  s.alpha = project("Alpha launch", "AL", "#5e6ad2");
  s.beta = project("Beta site", "BS", "#eb5757");
  Value todo = blank("workflow_state");
  todo["name"] = "Todo";
  todo["color"] = "#e2e2e2";
  Value task = blank("issue");
  task["state_id"] = put("workflow_state", std::move(todo)).str();
  task["number"] = 1;
  task["title"] = "Draft the pricing page";
  task["assignee_id"] = s.ada.str();
  task["creator_id"] = s.bob.str();
  task["project_id"] = s.beta.str();
  task["created_at"] = ago(30);
  task["updated_at"] = ago(30);
  const Uuid taskId = put("issue", task);
  Value handed = blank("activity");
  handed["project_id"] = s.beta.str();
  handed["actor_id"] = s.bob.str();
  handed["kind"] = "assigned";
  handed["issue_id"] = taskId.str();
  handed["issue_ref"] = "BS-1";
  handed["issue_title"] = task["title"];
  handed["assignee_id"] = s.ada.str();
  handed["created_at"] = ago(30);
  put("activity", std::move(handed));

  // Ada's own marks, keyed by what they mark as the server keys them.
  Value favorite = blank("favorite");
  favorite["id"] = s.alpha.str();
  favorite["user_id"] = s.ada.str();
  favorite["project_id"] = s.alpha.str();
  favorite["created_at"] = ago(60);
  Value quiet = blank("channel_settings");
  quiet["id"] = s.random.str();
  quiet["user_id"] = s.ada.str();
  quiet["channel_id"] = s.random.str();
  quiet["muted"] = true;
  std::vector<local::Change> own;
  own.push_back({0, "favorite", s.alpha, local::Op::upsert, std::move(favorite), s.ada});
  own.push_back({0, "channel_settings", s.random, local::Op::upsert, std::move(quiet), s.ada});
  server.append(ws, std::move(own), local::Push::no);
  return s;
}

using vusk::test::settled;

}  // namespace

class SidebarDriver : public QObject {
  Q_OBJECT
  // The seeded ids the tests name: channels, people and a project.
  Q_PROPERTY(QVariantMap ids READ ids CONSTANT)

 public:
  SidebarDriver(vusk::app::SessionCore* model, local::Server* server, Seeded seeded)
      : model_(model), server_(server), seeded_(seeded) {}

  [[nodiscard]] QVariantMap ids() const {
    const auto id = [](const Uuid& u) { return QString::fromStdString(u.str()); };
    return {{"design", id(seeded_.design)},
            {"general", id(seeded_.general)},
            {"bob", id(seeded_.bob)},
            {"gus", id(seeded_.gus)},
            {"beta", id(seeded_.beta)}};
  }

  // Ada becomes a guest of Acme, or its owner again, on the server; true once the sidebar
  // shows it.
  Q_INVOKABLE bool setGuest(bool guest) {
    const std::string role = guest ? "guest" : "owner";
    // The same role again would still be a change, and its refresh would land in the next test.
    const auto now = server_->with_store(
        [&](local::Store& st) { return st.role(seeded_.workspace, seeded_.ada); });
    if (now != role && !server_->set_role(seeded_.workspace, seeded_.ada, role)) return false;
    return QTest::qWaitFor(
               [&] {
                 return model_->sidebar() && model_->sidebar()->isGuest == guest &&
                        model_->isAdmin() == !guest;
               },
               10000) &&
           settled(*model_);
  }
  // The server has no way to hold a connection connecting or offline for as long as a view is
  // looked at, so the status is set here; `live` is what the client reported before the tests.
  Q_INVOKABLE void setLive(int status) {
    model_->setLiveStatus(static_cast<vusk::LiveStatus>(status));
  }
  // Ada is Acme's owner and the connection live, as the tests start.
  Q_INVOKABLE bool reset() {
    setLive(static_cast<int>(vusk::LiveStatus::live));
    return setGuest(false);
  }
  Q_INVOKABLE void openSpace(const QString& space) {
    model_->setSettingsPage(std::nullopt);
    model_->setSpace(*vusk::app::fromText<vusk::app::AppSpace>(space.toStdString()));
  }
  Q_INVOKABLE void selectChannel(const QString& id) {
    model_->setSelection(vusk::app::Destination::channel(id.toStdString()));
  }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_SIDEBAR_SHOTS"); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }
  Q_INVOKABLE QString selectedKey() const {
    const auto& s = model_->selection();
    return s ? QString::fromStdString(s->key().value_or("")) : QString();
  }

 private:
  vusk::app::SessionCore* model_;
  local::Server* server_;
  Seeded seeded_;
};

struct SidebarFixture : vusk::test::ServerFixture {
  SidebarFixture() {
    server = std::make_unique<local::Server>();
    const Seeded seeded = seedAcme(*server);

    start(vusk::test::signedInEnv(*server, dir, seeded.workspace, "ada@acme.test"));
    const auto shown = [&] {
      const auto& s = model->sidebar();
      return s && s->channels.size() == 3 && s->direct.size() == 2 &&
             s->direct.front().online == true && model->members().size() == 3 &&
             states->inbox.inboxCounts().unread != 0 &&
             states->tasks.projectChoices().size() == 2 &&
             model->liveStatus() == vusk::LiveStatus::live;
    };
    const bool filled = QTest::qWaitFor(shown, 20000) && settled(*model);
    if (!filled) {
      const auto& s = model->sidebar();
      qFatal(
          "the seeded workspace did not reach the session core: %s, %d channels, %d conversations, "
          "%d members, %d projects, %d unread in the inbox, live status %d",
          model->errorMessage().value_or("no error").c_str(), s ? int(s->channels.size()) : -1,
          s ? int(s->direct.size()) : -1, int(model->members().size()),
          int(states->tasks.projectChoices().size()), int(states->inbox.inboxCounts().unread),
          int(model->liveStatus()));
    }
    driver_ = std::make_unique<SidebarDriver>(model.get(), server.get(), seeded);
    driver = driver_.get();
    // The sidebar's modals go to the window's slot, which the main view gives in the app.
    vusk::kit::ModalSlots::shared().setMain(&modalSlot_);
  }
  ~SidebarFixture() override { vusk::kit::ModalSlots::shared().setMain(nullptr); }

 private:
  std::unique_ptr<SidebarDriver> driver_;
  vusk::shell::ModalSlot modalSlot_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* /*engine*/) {
  return std::make_unique<SidebarFixture>();
}

#include "sidebar_fixture.moc"
