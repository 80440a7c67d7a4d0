#include "app/commands/CommandsState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMimeData>
#include <algorithm>

#include "app/kit/Modal.h"
#include "app/model/DocPages.h"
#include "app/model/FeatureAsks.h"
#include "app/model/FollowState.h"
#include "app/model/InboxLists.h"
#include "app/model/LiveCalls.h"
#include "app/model/OpenTask.h"
#include "app/model/QmlValue.h"
#include "core/lib.h"
#include "core/sidebar.h"

namespace vusk::commands {

CallHooks& callHooks() {
  static CallHooks hooks{[](app::SessionCore& m) {
                           if (auto* calls = m.state<app::LiveCalls>()) calls->showCallWindow();
                         },
                         [](app::SessionCore& m) {
                           if (auto* calls = m.state<app::LiveCalls>()) calls->leaveCall();
                         }};
  return hooks;
}

CommandsState::CommandsState(app::SessionCore& model)
    : CommandMenu(model, app::StateKey::commands) {
  using M = app::SessionCore;
  for (auto signal : {&M::sidebarChanged, &M::backStackChanged, &M::forwardStackChanged})
    connect(&model, signal, this, &CommandsState::commandsChanged);
  for (auto signal : {&CommandsState::commandMenuOpenChanged, &CommandsState::shortcutsOpenChanged})
    connect(this, signal, this, &CommandsState::commandsChanged);
  const auto changed = [this] { Q_EMIT commandsChanged(); };
  app::followState<app::OpenTask>(model, this, {&app::OpenTask::issueDetailChanged}, changed);
  using I = app::InboxLists;
  app::followState<I>(
      model, this, {&I::inboxBoxChanged, &I::inboxDetailChanged, &I::inboxItemsChanged}, changed);
  app::followState<app::DocPages>(model, this, {&app::DocPages::docsChanged}, changed);
  using C = app::LiveCalls;
  app::followState<C>(model, this, {&C::liveCallsChanged}, changed);
  app::followState<C>(model, this, {&C::callChanged}, [this] { followCall(); });
  connect(&kit::ModalSlots::shared(), &kit::ModalSlots::mainChanged, this,
          &CommandsState::followModalSlot);
  followCall();
  followModalSlot();
  join();
}

// The commands read the cache only through allIssues, when asked.
ChangedKinds CommandsState::reads() const { return {}; }

void CommandsState::refresh(const VuskClient&, const std::string&,
                            const std::optional<app::Destination>&) {}

void CommandsState::followCall() {
  QObject* now = call();
  if (now != followedCall_.data()) {
    for (auto& link : callLinks_) disconnect(link);
    callLinks_.clear();
    followedCall_ = now;
    // The session's flags are its own properties; each announces its change.
    const QMetaMethod announce = QMetaMethod::fromSignal(&CommandsState::commandsChanged);
    std::vector<int> followedSignals;  // flags may share one signal: it is followed once
    if (now)
      for (const char* name : {"micOn", "cameraOn", "sharing", "handRaised"}) {
        const auto* meta = now->metaObject();
        const int at = meta->indexOfProperty(name);
        if (at < 0 || !meta->property(at).hasNotifySignal()) continue;
        const QMetaMethod signal = meta->property(at).notifySignal();
        if (std::ranges::find(followedSignals, signal.methodIndex()) != followedSignals.end())
          continue;
        followedSignals.push_back(signal.methodIndex());
        callLinks_.push_back(connect(now, signal, this, announce));
      }
  }
  Q_EMIT commandsChanged();
}

void CommandsState::followModalSlot() {
  disconnect(slotLink_);
  if (QObject* slot = kit::ModalSlots::shared().main()) {
    const auto* meta = slot->metaObject();
    const int at = meta->indexOfProperty("modal");
    if (at >= 0 && meta->property(at).hasNotifySignal())
      slotLink_ = connect(slot, meta->property(at).notifySignal(), this,
                          QMetaMethod::fromSignal(&CommandsState::commandsChanged));
  }
  Q_EMIT commandsChanged();
}

bool CommandsState::guest() const {
  const auto& sidebar = core().sidebar();
  return sidebar && sidebar->isGuest;
}

std::optional<NewThing> CommandsState::newThing() const {
  switch (core().space()) {
    case app::AppSpace::projects:
      return NewThing::task;
    case app::AppSpace::inbox:
    case app::AppSpace::chat:
      if (guest()) return std::nullopt;
      return NewThing::channel;
    case app::AppSpace::docs:
      if (guest()) return std::nullopt;
      return NewThing::page;
    case app::AppSpace::calendar:
      if (guest()) return std::nullopt;
      return NewThing::event;
    case app::AppSpace::people:
      break;
  }
  return std::nullopt;
}

void CommandsState::newOfSpace() {
  const auto thing = newThing();
  if (!thing) return;
  auto& m = core();
  switch (*thing) {
    case NewThing::task:
      newTask();
      break;
    case NewThing::channel:
      m.setRequest(app::AppRequest{app::AppRequest::NewChannel{}});
      break;
    case NewThing::page:
      if (auto* docs = m.state<app::DocPages>()) docs->newPage(std::nullopt);
      break;
    case NewThing::event:
      if (auto* calendar = m.state<app::EventSheets>())
        calendar->newEvent(std::nullopt, std::nullopt, false);
      break;
  }
}

bool CommandsState::modalShown() const {
  return kit::modal_slot::read(kit::ModalSlots::shared().main()).has_value();
}

bool CommandsState::canCommand() const {
  return core().inApp() && !modalShown() && !m_commandMenuOpen && !m_shortcutsOpen;
}

bool CommandsState::spaceAllowed(app::AppSpace space) const {
  if (!guest() || space == app::AppSpace::inbox) return true;
  const auto offered = core().spaces();
  return std::ranges::find(offered, space) != offered.end();
}

void CommandsState::newTask() {
  const auto project = projectForNewTask();
  if (!project) return;
  core().setRequest(app::AppRequest{app::NewIssueContext{*project, std::nullopt}});
}

std::optional<IssueRecord> CommandsState::openIssue() const {
  const auto& selection = core().selection();
  if (!selection || !selection->is(app::Destination::Kind::issue)) return std::nullopt;
  const auto* tasks = core().state<app::OpenTask>();
  if (!tasks) return std::nullopt;
  const auto& detail = tasks->issueDetail();
  if (!detail || detail->issue.id != selection->id) return std::nullopt;
  return detail->issue;
}

std::vector<IssueRecord> CommandsState::allIssues() const {
  const auto& client = core().client();
  const auto& workspace = core().workspaceId();
  if (!client || !workspace) return {};
  auto all = client->allIssues(*workspace);
  return all ? std::move(*all) : std::vector<IssueRecord>{};
}

std::optional<InboxItem> CommandsState::openInboxItem() const {
  const auto& selection = core().selection();
  const auto* inbox = core().state<app::InboxLists>();
  if (!selection || !selection->is(app::Destination::Kind::inbox) || !inbox ||
      !inbox->inboxDetail())
    return std::nullopt;
  return inbox->inboxDetail()->item;
}

std::optional<CallInfo> CommandsState::channelHuddle() const {
  const auto& selection = core().selection();
  const auto* calls = core().state<app::LiveCalls>();
  if (!selection || !selection->is(app::Destination::Kind::channel) || !calls) return std::nullopt;
  return calls->huddle(selection->id);
}

QObject* CommandsState::call() const {
  const auto* calls = core().state<app::LiveCalls>();
  return calls ? calls->call().data() : nullptr;
}

bool CommandsState::callFlag(const char* name) const {
  QObject* session = call();
  return session && session->property(name).toBool();
}

void CommandsState::callAction(const char* method) {
  if (QObject* session = call()) QMetaObject::invokeMethod(session, method);
}

void CommandsState::copyId() const {
  const auto task = openIssue();
  auto* clipboard = QGuiApplication::clipboard();
  if (!task || !clipboard) return;
  // Plain text alone, replacing whatever the clipboard held.
  auto* data = new QMimeData;
  data->setText(app::qs(task->identifier));
  clipboard->setMimeData(data);
}

}  // namespace vusk::commands
