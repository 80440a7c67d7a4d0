// The Qt Quick Test main of the chat views: an offline app model with its states, and `driver`,
// which fills the main chat pane and the members as a reload would.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest>

#include "../offline_model.h"
#include "app/chat/ChatPane.h"
#include "app/kit/Days.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/shell/AppStates.h"
#include "app/shell/FeatureScreens.h"
#include "app/shell/Startup.h"
#include "core/calls.h"
#include "core/channels.h"
#include "core/chat.h"

namespace {

// Noon of 2026-03-14, the offline model's day, in UTC.
constexpr std::int64_t kNoonMs = 1773489600000;

}  // namespace

// Fills a chat pane from made-up records: seed() pins the day, sets the members and loads channel
// "c1", and later calls mostly copy the pane's list or header, change the copy and set it whole.
// editLast(), openThread() and setHeader() read what seed() left, so it has to run first, with at
// least one message for the first two. ChatQuickTestSetup builds the model, states, driver and
// window holder once the engine exists, and puts the driver into QML's root context. Pop-outs take
// a separate path, from the shell's opener through the window holder, which the driver only
// borrows.
class ChatDriver : public QObject {
  Q_OBJECT

 public:
  ChatDriver(vusk::app::AppModel* model, vusk::shell::AppStates* states)
      : model_(model), states_(states) {}

  // A channel of `count` messages by two people, the last `mine`, with a reply count on the last.
  Q_INVOKABLE QObject* seed(int count, bool direct) {
    // The message times below count back from this same noon, so the pinned day keeps them on
    // "today" whatever the real date is.
    vusk::kit::Days::pinShared(QDateTime::fromMSecsSinceEpoch(kNoonMs, QTimeZone::utc()));
    vusk::MemberRecord me;
    me.userId = "u1";
    me.name = "Ada Lovelace";
    me.isMe = true;
    vusk::MemberRecord grace;
    grace.userId = "u2";
    grace.name = "Grace Hopper";
    // The range 13 to 20 March spans the pinned 14 March, in agreement with the active flag set by
    // hand.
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
    if (direct) {
      info.otherUserId = "u2";
      info.memberIds = {"u1", "u2"};
    }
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
    // The old size serves as the new index, which keeps ids unique: after seed(4) this adds "m4",
    // by Grace, stamped 11:59 like "m3" before it.
    list.push_back(message(static_cast<int>(list.size()), static_cast<int>(list.size()) + 1));
    pane.setMessages(std::move(list));
  }
  // The last message's body changes, as an edit elsewhere.
  Q_INVOKABLE void editLast(const QString& body) {
    auto& pane = *states_->chat.mainChat();
    auto list = pane.messages();
    // back() needs a non-empty list, so a seed(0) pane cannot be edited. The id stays the same,
    // which makes this a change to a message and not a new one.
    list.back().body = body.toStdString();
    list.back().edited = true;
    pane.setMessages(std::move(list));
  }
  Q_INVOKABLE void openThread() {
    auto& pane = *states_->chat.mainChat();
    const auto root = pane.messages().back();
    pane.setThreadParentId(root.id);
    // The copy keeps the root's author, channel and time; only the id, parent and body set it
    // apart. The thread list starts with the root itself.
    vusk::MessageRecord reply = root;
    reply.id = "reply";
    reply.parentId = root.id;
    reply.body = "A reply";
    pane.setThread({root, reply});
  }
  // The main pane's pins, as a reload after a pin made elsewhere.
  Q_INVOKABLE void setPins(int count) {
    auto& pane = *states_->chat.mainChat();
    std::vector<vusk::MessageRecord> pins;
    for (int i = 0; i < count; ++i) {
      // Ids start at "m0" again, so the pins stand for the oldest seeded messages, but times
      // depend on this count: setPins(2) gives 11:58 and 11:59. The pane's message list is left as
      // it was.
      auto m = message(i, count);
      m.pinnedByName = "Grace Hopper";
      pins.push_back(m);
    }
    pane.setPinned(std::move(pins));
  }
  // The header's cases: "public" (a description and guests), "private", "status" (a direct
  // partner with a status in New York).
  Q_INVOKABLE void setHeader(const QString& kind) {
    auto& pane = *states_->chat.mainChat();
    // Dereferenced without a check, so a header must already be set. Fields that a branch does not
    // assign carry over from the previous header, and an unknown kind puts the same header back.
    auto info = *pane.channelInfo();
    auto members = model_->members();
    if (kind == "public" || kind == "private") {
      info.kind =
          kind == "public" ? vusk::ChannelKindRecord::public_ : vusk::ChannelKindRecord::private_;
      info.description = "Sketches before they are real";
      info.guestCount = 2;
      info.memberIds = {"u1", "u2"};
      info.canLeave = true;
      info.canAddPeople = true;
    } else if (kind == "status") {
      vusk::MemberRecord alan;
      alan.userId = "u3";
      alan.name = "Alan Turing";
      alan.statusEmoji = ":focus:";
      alan.statusText = "Heads down on the proofs";
      alan.timeZone = "America/New_York";
      alan.online = true;
      // The member list needs Alan as well as the header, since the header refers to him only by
      // the id "u3". A later seed() replaces the list and drops him again.
      members.push_back(alan);
      model_->setMembers(members);
      info.kind = vusk::ChannelKindRecord::direct;
      info.title = "Alan Turing";
      info.otherUserId = "u3";
      info.memberIds = {"u1", "u3"};
    }
    pane.setChannelInfo(info);
  }
  // A live huddle in the channel with `count` people, the person among them.
  Q_INVOKABLE void setHuddle(int count) {
    static const char* names[] = {"Grace Hopper",      "Charles Babbage", "Mary Somerville",
                                  "Henrietta Leavitt", "Emmy Noether",    "Sofia Kovalevskaya",
                                  "Ada Lovelace"};
    vusk::CallInfo call;
    call.id = "call-live";
    call.channelId = "c1";
    call.kind = "huddle";
    call.live = true;
    call.startedAt = kNoonMs / 1000 - 14 * 60;
    // The bound of 7 matches the length of names. Ada sits at index 6 and is the one marked as the
    // viewer, so setHuddle(3) has three others and only a count of 7 or more includes her.
    for (int i = 0; i < count && i < 7; ++i)
      call.people.push_back({"p" + std::to_string(i), names[i], i == 6, call.startedAt});
    states_->calls.setLiveCalls(count > 0 ? std::vector{call} : std::vector<vusk::CallInfo>{});
    auto& pane = *states_->chat.mainChat();
    auto list = pane.messages();
    // The two cards below need a message each. With fewer the live call is still set, but no
    // message becomes a call line.
    if (list.size() < 2) return;
    list[list.size() - 1].body = "started a huddle";
    list[list.size() - 2].body = "started the call";
    pane.setMessages(list);
    vusk::CallInfo ended;
    ended.id = "call-ended";
    ended.kind = "meeting";
    ended.title = "Weekly sync";
    // Starts at 09:00 UTC and, 44 minutes and 40 seconds later, ends at 09:44:40, a length that is
    // not a whole number of minutes.
    ended.startedAt = kNoonMs / 1000 - 3 * 3600;
    ended.endedAt = ended.startedAt + 44 * 60 + 40;
    states_->calls.setCallCards({{list.back().id, call}, {list[list.size() - 2].id, ended}});
  }
  // Fills a pop-out window's pane with the channel's header, as its first load would.
  Q_INVOKABLE void fillPane(QObject* pane) {
    // Anything but a chat pane, null included, is ignored. The pop-out gets copies of the main
    // pane's current header and messages, so that pane has to be filled first.
    auto* p = qobject_cast<vusk::chat::ChatPane*>(pane);
    if (!p) return;
    p->setChannelInfo(states_->chat.mainChat()->channelInfo());
    p->setMessages(states_->chat.mainChat()->messages());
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
  Q_INVOKABLE void setAdmin(bool admin) { model_->setIsAdmin(admin); }
  Q_INVOKABLE QString error() const {
    return model_->errorMessage() ? QString::fromStdString(*model_->errorMessage()) : QString();
  }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_CHAT_SHOTS"); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    // A null window gives false, as does a picture that cannot be written; the image format
    // follows from the path's suffix.
    return window && window->grabWindow().save(path);
  }

 private:
  static vusk::MessageRecord message(int i, int count) {
    vusk::MessageRecord m;
    m.id = "m" + std::to_string(i);
    m.channelId = "c1";
    // Authors take turns of two: 0 and 1 are Grace's, 2 and 3 Ada's, 4 and 5 Grace's again.
    const bool mine = i % 4 >= 2;
    m.authorId = mine ? "u1" : "u2";
    m.authorName = mine ? "Ada Lovelace" : "Grace Hopper";
    m.isMine = mine;
    m.body = "Message number " + std::to_string(i);
    // One minute apart, with the last a minute before noon: for a count of 3 the times are 11:57,
    // 11:58 and 11:59.
    m.createdAtMs = kNoonMs - std::int64_t(count - i) * 60'000;
    return m;
  }

  vusk::app::AppModel* model_;
  vusk::shell::AppStates* states_;
  vusk::shell::Windows* windows_ = nullptr;
};

class ChatQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  // Qt Quick Test finds this slot and cleanupTestCase() by name, so renaming either would silently
  // stop it from running.
  void qmlEngineAvailable(QQmlEngine* engine) {
    model_ = vusk::app::installOfflineModel(*engine, dir_);
    states_ = std::make_unique<vusk::shell::AppStates>(*model_);
    driver_ = std::make_unique<ChatDriver>(model_.get(), states_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), driver_.get());
    vusk::shell::registerFeatureScreens();
    windows_ = std::make_unique<vusk::shell::Windows>();
    driver_->setWindows(windows_.get());
    // The opener is shared by the shell and captures this object and the engine, so
    // cleanupTestCase() has to clear it before they go.
    vusk::shell::chatWindowOpener() = [this, engine](const std::string& channelId) {
      windows_->openChat(channelId, [this, engine](const std::string& id) {
        return vusk::shell::makeChatWindow(*engine, states_->chat, id);
      });
    };
  }
  void cleanupTestCase() {
    vusk::shell::chatWindowOpener() = nullptr;
    if (windows_) windows_->closeChats();
  }

 private:
  // Members are destroyed in reverse order: the windows and the driver go before the states and
  // model they use, and the directory goes last.
  QTemporaryDir dir_;
  std::unique_ptr<vusk::app::AppModel> model_;
  std::unique_ptr<vusk::shell::AppStates> states_;
  std::unique_ptr<ChatDriver> driver_;
  std::unique_ptr<vusk::shell::Windows> windows_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_chat, ChatQuickTestSetup)

#include "chat_test_main.moc"
