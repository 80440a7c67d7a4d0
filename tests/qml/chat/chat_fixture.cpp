// The Qt Quick Test fixture of the chat views: a local server holds the demo workspace with its
// long "#design" conversation, and a session core signed in to it as Ada fills the chat pane
// through its own refresh. `driver` opens channels as the sidebar would and makes the changes that
// come from elsewhere (a message arriving, an edit, pins, a role) on the server.
#include <QElapsedTimer>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/chat/ChatPane.h"
#include "app/kit/Days.h"
#include "app/kit/Modal.h"
#include "app/model/SessionCore.h"
#include "app/services/AppEnv.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "app/shell/FeatureScreens.h"
#include "app/shell/MainView.h"
#include "app/shell/Startup.h"
#include "core/chat.h"
#include "core/options.h"
#include "localserver/seed.h"
#include "localserver/server.h"
#include "localserver/store.h"
#include "tests/qml/quick_fixture.h"
#include "tests/qml/settled.h"
#include "tests/qml/signed_in_env.h"

namespace {

using vusk::Uuid;
using vusk::json::Value;
namespace local = vusk::local;

// Noon of 2026-03-14 in UTC: the server's clock and the app's day, so the seed's "today" and the
// views' agree whenever the tests run.
constexpr std::int64_t kNoon = 1773489600;

using vusk::test::settled;

}  // namespace

class ChatDriver : public QObject {
  Q_OBJECT
  // The seeded ids the tests name: "design", "direct" (Grace, who is out of office), "alan" (a
  // conversation with a status and another zone), "threadRoot" (a message of #design with two
  // replies).
  Q_PROPERTY(QVariantMap ids READ ids CONSTANT)

 public:
  ChatDriver(vusk::app::SessionCore* model, vusk::shell::AppStates* states, local::Server* server,
             local::Seed seed)
      : model_(model), states_(states), server_(server), seed_(seed) {
    const std::string design = seed.design.str();
    alan_ = server->with_store([&](local::Store& st) {
      for (auto it = st.workspace(seed.workspace)->objects.begin();
           it != st.workspace(seed.workspace)->objects.end(); ++it) {
        const auto* members = it->second["member_ids"].get_array();
        if (it->first.kind == "channel" && it->second["kind"] == Value("direct") && members &&
            members->size() == 2 && (*members)[1] == Value(seed.alan.str()))
          return it->first.id;
      }
      return Uuid{};
    });
    threadRoot_ = server->with_store([&](local::Store& st) {
      for (const auto& [key, m] : st.workspace(seed.workspace)->objects) {
        if (key.kind == "message" && m["channel_id"] == Value(design) &&
            m["reply_count"] == Value(2))
          return key.id;
      }
      return Uuid{};
    });
  }

  [[nodiscard]] QVariantMap ids() const {
    const auto id = [](const Uuid& u) { return QString::fromStdString(u.str()); };
    return {{"design", id(seed_.design)},
            {"direct", id(seed_.direct)},
            {"alan", id(alan_)},
            {"threadRoot", id(threadRoot_)}};
  }

  // Selects the channel as the sidebar would and answers its id once the main pane shows it.
  // "design", "direct" and "alan" are the seeded ones; any other name is a public channel of
  // Ada's without messages, made on first use.
  Q_INVOKABLE QString open(const QString& name) {
    const Uuid channel = channelNamed(name);
    // A channel the cache does not hold yet is left for home at once, as one that went.
    const auto cached = [&] {
      const auto& client = model_->client();
      return client && client->channelInfo(seed_.workspace.str(), channel.str()).has_value();
    };
    if (!QTest::qWaitFor(cached, 10000)) return {};
    model_->setSelection(vusk::app::Destination::channel(channel.str()));
    auto* pane = states_->chat.mainChat();
    const auto shown = [&] {
      const auto& info = pane->channelInfo();
      return info && info->id == channel.str();
    };
    if (!QTest::qWaitFor(shown, 10000) || !settled(*model_)) return {};
    return QString::fromStdString(channel.str());
  }
  // A message written elsewhere into the channel by "ada" or "grace", newer than all before it;
  // answers its id once the main pane has it.
  Q_INVOKABLE QString say(const QString& name, const QString& who, const QString& body) {
    const bool ada = who == QStringLiteral("ada");
    Value m = local::blank_entity("message");
    const Uuid id = Uuid::new_v7();
    m["id"] = id.str();
    m["workspace_id"] = seed_.workspace.str();
    m["channel_id"] = channelNamed(name).str();
    m["author_id"] = (ada ? seed_.ada : seed_.grace).str();
    m["author_name"] = ada ? "Ada Lovelace" : "Grace Hopper";
    m["body"] = body.toStdString();
    m["created_at"] = vusk::DateTime{kNoon + ++said_, 0}.str();
    server_->upsert(seed_.workspace, "message", std::move(m));
    return paneHolds([&](const vusk::MessageRecord& r) { return r.id == id.str(); })
               ? QString::fromStdString(id.str())
               : QString();
  }
  // `count` text messages, Grace's and Ada's in turns of two, written elsewhere in one batch;
  // true once the main pane has the last.
  Q_INVOKABLE bool fill(const QString& name, int count) {
    std::vector<local::Change> batch;
    Uuid last;
    for (int i = 0; i < count; ++i) {
      const bool ada = i % 4 >= 2;
      Value m = local::blank_entity("message");
      last = Uuid::new_v7();
      m["id"] = last.str();
      m["workspace_id"] = seed_.workspace.str();
      m["channel_id"] = channelNamed(name).str();
      m["author_id"] = (ada ? seed_.ada : seed_.grace).str();
      m["author_name"] = ada ? "Ada Lovelace" : "Grace Hopper";
      m["body"] = "Message number " + std::to_string(i);
      m["created_at"] = vusk::DateTime{kNoon + ++said_, 0}.str();
      batch.push_back({0, "message", last, local::Op::upsert, std::move(m)});
    }
    server_->append(seed_.workspace, std::move(batch));
    return paneHolds([&](const vusk::MessageRecord& r) { return r.id == last.str(); });
  }
  // The main pane's newest message edited elsewhere.
  Q_INVOKABLE bool editNewest(const QString& body) {
    const auto& list = states_->chat.mainChat()->messages();
    if (list.empty()) return false;
    Value m = *server_->object(seed_.workspace, "message", *Uuid::parse(list.back().id));
    m["body"] = body.toStdString();
    m["edited_at"] = vusk::DateTime{kNoon, 0}.str();
    server_->upsert(seed_.workspace, "message", std::move(m));
    return paneHolds([&](const vusk::MessageRecord& r) { return r.body == body.toStdString(); });
  }
  // Grace pins the main pane's `count` newest messages elsewhere (all, when it has fewer) and
  // unpins the rest.
  Q_INVOKABLE bool setPins(int count) {
    auto* pane = states_->chat.mainChat();
    const auto list = pane->messages();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const bool pin = i + static_cast<std::size_t>(count) >= list.size();
      if (pin == list[i].pinnedByName.has_value()) continue;
      Value m = *server_->object(seed_.workspace, "message", *Uuid::parse(list[i].id));
      m["pinned_by"] = pin ? Value(seed_.grace.str()) : Value();
      m["pinned_at"] = pin ? Value(vusk::DateTime{kNoon - 60, 0}.str()) : Value();
      server_->upsert(seed_.workspace, "message", std::move(m));
    }
    const auto wanted = std::min(list.size(), static_cast<std::size_t>(count));
    return QTest::qWaitFor([&] { return pane->pinned().size() == wanted; }, 10000) &&
           settled(*model_);
  }
  // "#design" becomes a "public" or a "private" channel on the server.
  Q_INVOKABLE bool setDesignKind(const QString& kind) {
    Value c = *server_->object(seed_.workspace, "channel", seed_.design);
    if (c["kind"] == Value(kind.toStdString())) return true;
    c["kind"] = kind.toStdString();
    server_->upsert(seed_.workspace, "channel", std::move(c));
    const auto wanted = kind == QStringLiteral("public") ? vusk::ChannelKindRecord::public_
                                                         : vusk::ChannelKindRecord::private_;
    return QTest::qWaitFor(
               [&] {
                 const auto& info = states_->chat.mainChat()->channelInfo();
                 return !info || info->id != seed_.design.str() || info->kind == wanted;
               },
               10000) &&
           settled(*model_);
  }
  // Ada is the workspace's owner, or a member without admin rights, on the server.
  Q_INVOKABLE bool setAdmin(bool admin) {
    const std::string role = admin ? "owner" : "member";
    const auto now =
        server_->with_store([&](local::Store& st) { return st.role(seed_.workspace, seed_.ada); });
    if (now != role && !server_->set_role(seed_.workspace, seed_.ada, role)) return false;
    return QTest::qWaitFor([&] { return model_->isAdmin() == admin; }, 10000) && settled(*model_);
  }
  // The next write the app sends is refused.
  Q_INVOKABLE void failNextWrite() {
    server_->fail_next("POST", "/v1/mutations", 400, R"({"error":"Not now."})");
  }
  Q_INVOKABLE QObject* chatWindow(const QString& channelId) const {
    return windows_ ? windows_->chat(channelId.toStdString()) : nullptr;
  }
  Q_INVOKABLE void pressEscape(QObject* window) const {
    if (auto* w = qobject_cast<QWindow*>(window)) QTest::keyClick(w, Qt::Key_Escape);
  }
  Q_INVOKABLE void closeChatWindows() const {
    if (windows_) windows_->closeChats();
  }
  void setWindows(vusk::shell::Windows* windows) { windows_ = windows; }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_CHAT_SHOTS"); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 private:
  Uuid channelNamed(const QString& name) {
    if (name == QStringLiteral("design")) return seed_.design;
    if (name == QStringLiteral("direct")) return seed_.direct;
    if (name == QStringLiteral("alan")) return alan_;
    auto& made = made_[name];
    if (made.is_nil()) {
      made = Uuid::new_v7();
      Value c = local::blank_entity("channel");
      c["id"] = made.str();
      c["workspace_id"] = seed_.workspace.str();
      c["name"] = name.toStdString();
      c["member_ids"].push_back(seed_.ada.str());
      server_->upsert(seed_.workspace, "channel", std::move(c));
    }
    return made;
  }
  bool paneHolds(const std::function<bool(const vusk::MessageRecord&)>& wanted) {
    auto* pane = states_->chat.mainChat();
    return QTest::qWaitFor(
               [&] {
                 const auto& list = pane->messages();
                 return std::any_of(list.begin(), list.end(), wanted);
               },
               10000) &&
           settled(*model_);
  }

  vusk::app::SessionCore* model_;
  vusk::shell::AppStates* states_;
  local::Server* server_;
  local::Seed seed_;
  Uuid alan_, threadRoot_;
  std::map<QString, Uuid> made_;
  int said_ = 0;
  vusk::shell::Windows* windows_ = nullptr;
};

struct ChatFixture : vusk::test::ServerFixture {
  explicit ChatFixture(QQmlEngine* engine) {
    vusk::kit::Days::pinShared(QDateTime::fromSecsSinceEpoch(kNoon, QTimeZone::utc()));
    local::Options serverOptions;
    serverOptions.clock = [] { return vusk::DateTime{kNoon, 0}; };
    server = std::make_unique<local::Server>(std::move(serverOptions));
    const local::Seed seed = local::seed_demo(*server);

    vusk::ClientOptions clientOptions;
    clientOptions.clock = [] { return vusk::DateTime{kNoon, 0}; };
    auto env =
        vusk::test::signedInEnv(*server, dir, seed.workspace, "ada@vusk.test", clientOptions);
    env.today = [] { return QDate(2026, 3, 14); };
    start(std::move(env));
    const auto shown = [&] {
      return model->sidebar() && !model->members().empty() &&
             model->liveStatus() == vusk::LiveStatus::live;
    };
    if (!QTest::qWaitFor(shown, 20000) || !settled(*model)) {
      qFatal("the seeded workspace did not reach the session core: %s",
             model->errorMessage().value_or("no error").c_str());
    }
    driver_ = std::make_unique<ChatDriver>(model.get(), states.get(), server.get(), seed);
    driver = driver_.get();
    vusk::shell::registerFeatureScreens();
    windows_ = std::make_unique<vusk::shell::Windows>();
    driver_->setWindows(windows_.get());
    QObject::connect(model.get(), &vusk::app::SessionCore::chatWindowRequested, windows_.get(),
                     [this, engine](const std::string& channelId) {
                       windows_->openChat(channelId, [this, engine](const std::string& id) {
                         return vusk::shell::makeChatWindow(*engine, states->chat, id);
                       });
                     });
    // The main window's modals go to its slot, which the main view gives in the app.
    vusk::kit::ModalSlots::shared().setMain(&modalSlot_);
  }
  ~ChatFixture() override {
    vusk::kit::ModalSlots::shared().setMain(nullptr);
    if (windows_) windows_->closeChats();
    driver_.reset();
    windows_.reset();
  }

 private:
  std::unique_ptr<ChatDriver> driver_;
  std::unique_ptr<vusk::shell::Windows> windows_;
  vusk::shell::ModalSlot modalSlot_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<ChatFixture>(engine);
}

#include "chat_fixture.moc"
