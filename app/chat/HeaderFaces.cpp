#include "app/chat/HeaderFaces.h"

#include "app/chat/ChatState.h"
#include "app/chat/HeaderRules.h"
#include "app/kit/Days.h"
#include "app/kit/Marks.h"
#include "app/kit/MinuteClock.h"
#include "app/kit/Presence.h"
#include "app/model/AppModel.h"
#include "app/model/LiveCalls.h"
#include "app/model/OpenProject.h"
#include "app/model/QmlFace.h"
#include "core/sidebar.h"

namespace vusk::chat {

using app::qs;
using app::str;

namespace {

app::AppModel* installed() { return app::AppModel::create(nullptr, nullptr); }

ChatState* chatOf(const app::AppModel* m) {
  return m ? qobject_cast<ChatState*>(m->stateAt(app::StateKey::chat)) : nullptr;
}

std::optional<NotifyLevelRecord> levelOf(int n) {
  switch (n) {
    case 1:
      return NotifyLevelRecord::all;
    case 2:
      return NotifyLevelRecord::mentions;
    case 3:
      return NotifyLevelRecord::nothing;
    default:
      return std::nullopt;
  }
}

std::int64_t nowSeconds() { return kit::MinuteClock::shared().now(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The header

ChannelHeaderFace::ChannelHeaderFace(QObject* parent) : ChannelHeaderFace(installed(), parent) {}

ChannelHeaderFace::ChannelHeaderFace(app::AppModel* model, QObject* parent)
    : QObject(parent), model_(model) {
  follow();
}

void ChannelHeaderFace::follow() {
  if (!model_) return;
  connect(model_, &app::AppModel::membersChanged, this, &ChannelHeaderFace::changed);
  connect(model_, &app::AppModel::sidebarChanged, this, &ChannelHeaderFace::changed);
  connect(model_, &app::AppModel::notifyPrefsChanged, this, &ChannelHeaderFace::changed);
  if (auto* c = calls()) {
    connect(c, &app::LiveCalls::liveCallsChanged, this, &ChannelHeaderFace::changed);
    connect(c, &app::LiveCalls::callChanged, this, &ChannelHeaderFace::changed);
  }
}

void ChannelHeaderFace::setPane(ChatPane* pane) {
  if (pane_ == pane) return;
  if (pane_) disconnect(pane_, nullptr, this, nullptr);
  pane_ = pane;
  if (pane_) {
    connect(pane_, &ChatPane::channelInfoChanged, this, &ChannelHeaderFace::changed);
    connect(pane_, &ChatPane::pinnedChanged, this, &ChannelHeaderFace::changed);
  }
  Q_EMIT changed();
}

void ChannelHeaderFace::setChannelId(const QString& id) {
  if (channelId_ == id) return;
  channelId_ = id;
  Q_EMIT changed();
}

app::LiveCalls* ChannelHeaderFace::calls() const {
  return model_ ? model_->state<app::LiveCalls>() : nullptr;
}

std::optional<vusk::ChannelInfo> ChannelHeaderFace::info() const {
  return pane_ ? pane_->channelInfo() : std::nullopt;
}

std::optional<MemberRecord> ChannelHeaderFace::otherMember() const {
  const auto i = info();
  if (!i || !i->otherUserId || !model_) return std::nullopt;
  return model_->member(*i->otherUserId);
}

bool ChannelHeaderFace::isChannel() const {
  const auto i = info();
  return i && i->kind != ChannelKindRecord::direct;
}

bool ChannelHeaderFace::isDirect() const {
  const auto i = info();
  return i && i->kind == ChannelKindRecord::direct;
}

QString ChannelHeaderFace::mark() const {
  switch (headerMark(info(), otherMember().has_value())) {
    case HeaderMark::hash:
      return QStringLiteral("hash");
    case HeaderMark::lock:
      return QStringLiteral("lock");
    case HeaderMark::avatar:
      return QStringLiteral("avatar");
    case HeaderMark::offlineDot:
      return QStringLiteral("offlineDot");
    case HeaderMark::people:
      break;
  }
  return QStringLiteral("people");
}

QString ChannelHeaderFace::otherId() const {
  const auto i = info();
  return i ? qs(i->otherUserId) : QString();
}

QVariantMap ChannelHeaderFace::other() const {
  const auto m = otherMember();
  if (!m) return {};
  const auto* c = calls();
  const auto p = kit::presence(*m, c ? c->liveCalls() : std::vector<CallInfo>{},
                               model_->notifyPrefs(), kit::Days::shared().now());
  return {{"name", qs(m->name)}, {"photo", qs(m->avatarId)}, {"presence", int(p)}};
}

QString ChannelHeaderFace::description() const {
  const auto i = info();
  return isChannel() ? qs(i->description) : QString();
}

QString ChannelHeaderFace::awayText() const {
  const auto m = otherMember();
  if (!m || !m->outOfOffice) return {};
  return awayNotice(kit::Days::shared(), *m->outOfOffice);
}

QString ChannelHeaderFace::statusEmoji() const {
  const auto m = otherMember();
  return m && !m->outOfOffice ? qs(m->statusEmoji) : QString();
}

QString ChannelHeaderFace::statusText() const {
  const auto m = otherMember();
  return m && !m->outOfOffice ? qs(m->statusText) : QString();
}

QString ChannelHeaderFace::localTime() const {
  const auto m = otherMember();
  if (!m) return {};
  const auto zone = kit::timeZone(*m);
  return zone ? chat::localTime(*zone, kit::Days::shared().now()).text : QString();
}

bool ChannelHeaderFace::localLate() const {
  const auto m = otherMember();
  if (!m) return false;
  const auto zone = kit::timeZone(*m);
  return zone && chat::localTime(*zone, kit::Days::shared().now()).late;
}

QString ChannelHeaderFace::guests() const { return guestsText(info()); }

QVariantMap ChannelHeaderFace::project() const {
  if (!model_) return {};
  const auto* projects = model_->state<app::OpenProject>();
  if (!projects) return {};
  const auto p = projects->linkedProject(str(channelId_));
  if (!p) return {};
  return {{"id", qs(p->id)},
          {"title", qs(p->title)},
          {"color", p->color ? qs(*p->color) : QStringLiteral("#8A8F98")},
          {"help", QStringLiteral("Open the ") + qs(p->title) + QStringLiteral(" project")}};
}

QString ChannelHeaderFace::bellSymbol() const {
  const auto i = info();
  return i ? chat::bellSymbol(*i) : QStringLiteral("bell");
}
QString ChannelHeaderFace::bellTooltip() const {
  const auto i = info();
  return i ? chat::bellTooltip(*i) : QString();
}
QString ChannelHeaderFace::bellLabel() const {
  const auto i = info();
  return i ? chat::bellLabel(*i) : QString();
}
QString ChannelHeaderFace::defaultLevelText() const {
  const auto i = info();
  return i ? chat::defaultLevelText(*i) : QString();
}
int ChannelHeaderFace::level() const {
  const auto i = info();
  const auto l = i ? levelChoice(*i) : std::nullopt;
  return l ? int(*l) : 0;
}
bool ChannelHeaderFace::muted() const {
  const auto i = info();
  return i && i->muted;
}
bool ChannelHeaderFace::offersLeave() const {
  const auto i = info();
  return i && chat::offersLeave(*i);
}

int ChannelHeaderFace::pinCount() const { return pane_ ? int(pane_->pinned().size()) : 0; }

int ChannelHeaderFace::peopleCount() const {
  const auto i = info();
  return i && model_ ? chat::peopleCount(*i, model_->members()) : 0;
}

QString ChannelHeaderFace::pinsLabel() const {
  return QStringLiteral("Pinned messages, ") + QString::number(pinCount());
}
QString ChannelHeaderFace::peopleLabel() const {
  return QStringLiteral("People, ") + QString::number(peopleCount());
}

QString ChannelHeaderFace::crumbName() const { return pinsCrumb(info()).name; }
QString ChannelHeaderFace::crumbSymbol() const { return pinsCrumb(info()).symbol; }
int ChannelHeaderFace::channelKind() const {
  const auto i = info();
  return i ? int(i->kind) : 0;
}

QStringList ChannelHeaderFace::memberIds() const {
  QStringList out;
  if (const auto i = info())
    for (const auto& id : i->memberIds) out << QString::fromStdString(id);
  return out;
}

QString ChannelHeaderFace::infoTitle() const {
  const auto i = info();
  return i ? qs(i->title) : QString();
}

QVariantList ChannelHeaderFace::people() const {
  QVariantList out;
  const auto i = info();
  if (!i || !model_) return out;
  for (const auto& id : i->memberIds) {
    const auto m = model_->member(id);
    if (!m) continue;
    out.push_back(QVariantMap{{"userId", qs(m->userId)},
                              {"name", qs(m->name)},
                              {"label", personLabel(*m)},
                              {"isGuest", m->isGuest},
                              {"statusEmoji", qs(m->statusEmoji)},
                              {"online", m->online}});
  }
  return out;
}

bool ChannelHeaderFace::canAddPeople() const {
  const auto i = info();
  return i && i->canAddPeople;
}
bool ChannelHeaderFace::canLeave() const {
  const auto i = info();
  return i && i->canLeave;
}
QString ChannelHeaderFace::addPeopleText() const {
  const auto i = info();
  return i ? chat::addPeopleText(*i) : QString();
}
bool ChannelHeaderFace::explainsEveryone() const {
  const auto i = info();
  return i && chat::explainsEveryone(*i);
}

bool ChannelHeaderFace::inHuddle() const {
  const auto* c = calls();
  const auto session = c ? c->sessionInfo() : std::nullopt;
  return session && session->channelId && *session->channelId == str(channelId_);
}

QString ChannelHeaderFace::huddleText() const {
  return inHuddle() ? QStringLiteral("In huddle") : QStringLiteral("Huddle");
}

QString ChannelHeaderFace::huddleTip() const {
  const auto* c = calls();
  return huddleTooltip(inHuddle(), c && c->huddle(str(channelId_)).has_value());
}

void ChannelHeaderFace::pickLevel(int level) {
  const auto i = info();
  auto* chat = chatOf(model_);
  if (!i || !chat) return;
  const BellWrite w = pickWrite(*i, levelOf(level));
  (void)chat->setNotifications(i->id, w.level, w.muted);
}

void ChannelHeaderFace::toggleMute() {
  const auto i = info();
  auto* chat = chatOf(model_);
  if (!i || !chat) return;
  const BellWrite w = muteWrite(*i);
  (void)chat->setNotifications(i->id, w.level, w.muted);
}

void ChannelHeaderFace::openProject() {
  const QVariantMap p = project();
  if (!p.isEmpty() && model_)
    model_->setSelection(app::Destination::project(str(p.value("id").toString())));
}

void ChannelHeaderFace::joinHuddle() {
  if (auto* c = calls()) c->joinHuddle(channelId_);
}

// ---------------------------------------------------------------------------------------------
// The huddle bar and the call card

CallFace::CallFace(QObject* parent) : CallFace(installed(), parent) {}

CallFace::CallFace(app::AppModel* model, QObject* parent) : QObject(parent), model_(model) {
  if (auto* c = calls()) {
    connect(c, &app::LiveCalls::liveCallsChanged, this, &CallFace::changed);
    connect(c, &app::LiveCalls::callCardsChanged, this, &CallFace::changed);
    connect(c, &app::LiveCalls::callChanged, this, &CallFace::changed);
  }
  connect(this, &CallFace::changed, this, &CallFace::timedChanged);
  connect(&kit::MinuteClock::shared(), &kit::MinuteClock::ticked, this, &CallFace::timedChanged);
}

app::LiveCalls* CallFace::calls() const {
  return model_ ? model_->state<app::LiveCalls>() : nullptr;
}

std::optional<CallInfo> CallFace::call() const {
  const auto* c = calls();
  if (!c) return std::nullopt;
  if (!messageId_.isEmpty()) {
    const auto& cards = c->callCards();
    const auto it = cards.find(str(messageId_));
    if (it == cards.end()) return std::nullopt;
    return it->second;
  }
  if (channelId_.isEmpty()) return std::nullopt;
  return c->huddle(str(channelId_));
}

bool CallFace::live() const {
  const auto c = call();
  return c && c->live;
}

bool CallFace::inCall() const {
  const auto c = call();
  const auto* s = calls();
  const auto session = s ? s->sessionInfo() : std::nullopt;
  return c && session && session->id == c->id;
}

QVariantList CallFace::chips() const {
  QVariantList out;
  const auto c = call();
  if (!c) return out;
  for (std::size_t i = 0; i < c->people.size() && i < 5; ++i) {
    const QString name = qs(c->people[i].name);
    out.push_back(QVariantMap{{"userId", qs(c->people[i].userId)},
                              {"initials", kit::initials(name)},
                              {"color", kit::personColor(name)}});
  }
  return out;
}

QString CallFace::barButton() const {
  return inCall() ? QStringLiteral("Open huddle") : QStringLiteral("Join huddle");
}

QString CallFace::cardTitle() const {
  const auto c = call();
  return c ? chat::cardTitle(*c) : QString();
}

QString CallFace::cardButton() const {
  return inCall() ? QStringLiteral("Open") : QStringLiteral("Join");
}

QString CallFace::subtitle() const {
  const auto c = call();
  return c ? huddleSubtitle(*c, nowSeconds()) : QString();
}

QString CallFace::detail() const {
  const auto c = call();
  return c ? cardDetail(*c, nowSeconds()) : QString();
}

void CallFace::joinBar() {
  const auto c = call();
  if (auto* s = calls(); s && c) s->joinHuddle(qs(c->channelId));
}

void CallFace::clickCard() {
  const auto c = call();
  auto* s = calls();
  if (!c || !s) return;
  switch (cardAction(*c)) {
    case CardAction::huddle:
      s->joinHuddle(qs(*c->channelId));
      break;
    case CardAction::prejoin:
      s->openPrejoin(qs(*c->eventId), *c->eventStartsAt, qs(c->title));
      break;
    case CardAction::nothing:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The chat window

ChatWindowFace::ChatWindowFace(QObject* parent) : ChatWindowFace(installed(), parent) {}

ChatWindowFace::ChatWindowFace(app::AppModel* model, QObject* parent)
    : QObject(parent), model_(model) {
  if (model_) connect(model_, &app::AppModel::sidebarChanged, this, &ChatWindowFace::changed);
}

void ChatWindowFace::setPane(ChatPane* pane) {
  if (pane_ == pane) return;
  if (pane_) disconnect(pane_, nullptr, this, nullptr);
  pane_ = pane;
  if (pane_) connect(pane_, &ChatPane::channelInfoChanged, this, &ChatWindowFace::changed);
  Q_EMIT changed();
}

QString ChatWindowFace::title() const {
  std::optional<std::string> sidebar;
  if (model_)
    if (const auto item = model_->channel(str(channelId_))) sidebar = item->title;
  return windowTitle(pane_ ? pane_->channelInfo() : std::nullopt, sidebar);
}

bool ChatWindowFace::showsScreen() const {
  return (model_ && model_->channel(str(channelId_))) || (pane_ && pane_->channelInfo());
}

bool ChatWindowFace::closes() const {
  if (!model_) return true;
  const auto& ws = model_->workspaceId();
  WindowCheck check;
  check.hasWorkspace = ws.has_value();
  check.sameWorkspace = !ws || !pane_ || !pane_->loadedIn() || *pane_->loadedIn() == *ws;
  check.hasSidebar = model_->sidebar().has_value();
  check.inSidebar = model_->channel(str(channelId_)).has_value();
  check.hasInfo = pane_ && pane_->channelInfo().has_value();
  return windowCloses(check);
}

// ---------------------------------------------------------------------------------------------
// The details sheet

ChannelDetailsFace::ChannelDetailsFace(QObject* parent) : ChannelDetailsFace(installed(), parent) {}

ChannelDetailsFace::ChannelDetailsFace(app::AppModel* model, QObject* parent)
    : QObject(parent), model_(model) {}

void ChannelDetailsFace::setPane(ChatPane* pane) {
  if (pane_ == pane) return;
  pane_ = pane;
  if (!channel_ && pane_) channel_ = pane_->channelInfo();
  Q_EMIT changed();
}

QString ChannelDetailsFace::title() const { return channel_ ? qs(channel_->title) : QString(); }

QString ChannelDetailsFace::crumbSymbol() const {
  return channel_ && channel_->kind == ChannelKindRecord::private_ ? QStringLiteral("lock")
                                                                   : QStringLiteral("number");
}

QString ChannelDetailsFace::description() const {
  return channel_ ? qs(channel_->description) : QString();
}

QString ChannelDetailsFace::projectId() const {
  return channel_ ? qs(channel_->projectId) : QString();
}

void ChannelDetailsFace::save(const QString& description, const QString& projectId) {
  auto* chat = chatOf(model_);
  if (!channel_ || !chat) return;
  const auto project = projectId.isEmpty() ? std::nullopt : std::optional(str(projectId));
  SavePlan plan = savePlan(*channel_, description, project);
  if (!plan.description && !plan.project) return;
  (void)chat->editChannel(channel_->id, std::move(plan));
}

}  // namespace vusk::chat
