// The Qt Quick Test main of the chat views: an offline app model with its states, and `driver`,
// which fills the main chat pane and the members as a reload would.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "../offline_model.h"
#include "app/chat/ChatPane.h"
#include "app/kit/Days.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "core/channels.h"
#include "core/chat.h"

namespace {

// Noon of 2026-03-14, the offline model's day, in UTC.
constexpr std::int64_t kNoonMs = 1773489600000;

}  // namespace

class ChatDriver : public QObject {
  Q_OBJECT

 public:
  ChatDriver(vusk::app::AppModel* model, vusk::shell::AppStates* states)
      : model_(model), states_(states) {}

  // A channel of `count` messages by two people, the last `mine`, with a reply count on the last.
  Q_INVOKABLE QObject* seed(int count, bool direct) {
    vusk::kit::Days::pinShared(QDateTime::fromMSecsSinceEpoch(kNoonMs, QTimeZone::utc()));
    vusk::MemberRecord me;
    me.userId = "u1";
    me.name = "Ada Lovelace";
    me.isMe = true;
    vusk::MemberRecord grace;
    grace.userId = "u2";
    grace.name = "Grace Hopper";
    vusk::OutOfOfficeRecord ooo;
    ooo.startsOn = "2026-03-13";
    ooo.endsOn = "2026-03-20";
    ooo.note = "At the print works.";
    ooo.active = true;
    grace.outOfOffice = ooo;
    model_->setMembers({me, grace});
    auto& pane = *states_->chat.mainChat();
    pane.setChannelId(std::string("c1"));
    vusk::ChannelInfo info;
    info.id = "c1";
    info.title = direct ? "Grace Hopper" : "design";
    info.kind = direct ? vusk::ChannelKindRecord::direct : vusk::ChannelKindRecord::public_;
    if (direct) info.otherUserId = "u2";
    pane.setChannelInfo(info);
    std::vector<vusk::MessageRecord> list;
    for (int i = 0; i < count; ++i) list.push_back(message(i, count));
    pane.setMessages(std::move(list));
    return &pane;
  }
  // One more message at the end, as a reload that brought it.
  Q_INVOKABLE void arrive() {
    auto& pane = *states_->chat.mainChat();
    auto list = pane.messages();
    list.push_back(message(static_cast<int>(list.size()), static_cast<int>(list.size()) + 1));
    pane.setMessages(std::move(list));
  }
  // The last message's body changes, as an edit elsewhere.
  Q_INVOKABLE void editLast(const QString& body) {
    auto& pane = *states_->chat.mainChat();
    auto list = pane.messages();
    list.back().body = body.toStdString();
    list.back().edited = true;
    pane.setMessages(std::move(list));
  }
  Q_INVOKABLE void openThread() {
    auto& pane = *states_->chat.mainChat();
    const auto root = pane.messages().back();
    pane.setThreadParentId(root.id);
    vusk::MessageRecord reply = root;
    reply.id = "reply";
    reply.parentId = root.id;
    reply.body = "A reply";
    pane.setThread({root, reply});
  }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE void setAdmin(bool admin) { model_->setIsAdmin(admin); }
  Q_INVOKABLE QString error() const {
    return model_->errorMessage() ? QString::fromStdString(*model_->errorMessage()) : QString();
  }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_CHAT_SHOTS"); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }

 private:
  static vusk::MessageRecord message(int i, int count) {
    vusk::MessageRecord m;
    m.id = "m" + std::to_string(i);
    m.channelId = "c1";
    const bool mine = i % 4 >= 2;
    m.authorId = mine ? "u1" : "u2";
    m.authorName = mine ? "Ada Lovelace" : "Grace Hopper";
    m.isMine = mine;
    m.body = "Message number " + std::to_string(i);
    m.createdAtMs = kNoonMs - std::int64_t(count - i) * 60'000;
    return m;
  }

  vusk::app::AppModel* model_;
  vusk::shell::AppStates* states_;
};

class ChatQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    model_ = vusk::app::installOfflineModel(*engine, dir_);
    states_ = std::make_unique<vusk::shell::AppStates>(*model_);
    driver_ = std::make_unique<ChatDriver>(model_.get(), states_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), driver_.get());
  }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<vusk::app::AppModel> model_;
  std::unique_ptr<vusk::shell::AppStates> states_;
  std::unique_ptr<ChatDriver> driver_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_chat, ChatQuickTestSetup)

#include "chat_test_main.moc"
