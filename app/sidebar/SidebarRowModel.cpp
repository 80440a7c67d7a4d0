/*
 * Feeds the sidebar's list, the rail beside it, some helpers for QML and the new-channel form from
 * one session core. Signals of the core and its feature states lead to refresh(), which builds the
 * entries of the current space afresh and assigns them to the list, whose roles RowTraits reads
 * from each entry. User actions go the other way: they set state on the core or emit a signal for
 * the view, and the resulting change signals bring the list up to date. The core is held by
 * guarded pointers, as it may go before these objects do.
 */
#include "app/sidebar/SidebarRowModel.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>

#include "app/model/Conversations.h"
#include "app/model/DocPages.h"
#include "app/model/FeatureAsks.h"
#include "app/model/FollowState.h"
#include "app/model/Gadgets.h"
#include "app/model/InboxLists.h"
#include "app/model/LiveCalls.h"
#include "app/model/OnMain.h"
#include "app/model/OpenProject.h"
#include "app/model/OpenTask.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/chat.h"
#include "core/lib.h"
#include "core/sidebar.h"

namespace vusk::sidebar {

using app::qs;
using app::str;

namespace {

// None for a name that is no space; callers then show an empty list, title or action.
std::optional<AppSpace> spaceNamed(const QString& name) {
  return app::fromText<AppSpace>(str(name));
}

QString kindName(EntryKind kind) {
  switch (kind) {
    case EntryKind::header:
      return QStringLiteral("header");
    case EntryKind::row:
      return QStringLiteral("row");
    case EntryKind::note:
      return QStringLiteral("note");
    case EntryKind::button:
      return QStringLiteral("button");
    case EntryKind::label:
      return QStringLiteral("label");
  }
  return {};
}

QString glyphName(GlyphKind kind) {
  switch (kind) {
    case GlyphKind::presence:
      return QStringLiteral("presence");
    case GlyphKind::symbol:
      return QStringLiteral("symbol");
    case GlyphKind::dot:
      return QStringLiteral("dot");
    case GlyphKind::text:
      // Text is also the answer for a value outside the enum, so it leaves the switch and shares
      // the last return.
      break;
  }
  return QStringLiteral("text");
}

QVariantList menuOf(const Entry& e) {
  QVariantList menu;
  // Headers, notes, buttons and labels have no menu, so their destination is not looked at.
  if (e.kind != EntryKind::row) return menu;
  for (const MenuItem& m :
       rowMenu(e.row.destination, e.row.muted, e.row.privateChannel, e.favorite))
    menu.push_back(QVariantMap{{"action", qs(m.action)}, {"text", qs(m.text)}});
  return menu;
}

// Absence becomes an empty string while a zero would print as "0"; hiding a zero is up to the
// function that supplies the value.
template <class N>
QString number(const std::optional<N>& n) {
  return n ? QString::number(*n) : QString();
}

}  // namespace
}  // namespace vusk::sidebar

namespace vusk::app {

// In the order of `SidebarRowModel::Role`.
template <>
struct RowTraits<sidebar::Entry> {
  using Entry = sidebar::Entry;
  // The group is part of the key because the same item may appear in two groups. The separator
  // keeps group "ab" with key "c" apart from group "a" with key "bc". The index is left out, so
  // moving an entry does not change its key.
  static QString key(const Entry& e, std::size_t) { return qs(e.group) + QChar(0x1f) + qs(e.key); }
  static std::span<const RowRole<Entry>> roles() {
    using namespace sidebar;
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static const RowRole<Entry> list[] = {
        {"kind", [](const Entry& e) -> QVariant { return kindName(e.kind); }},
        {"group", [](const Entry& e) -> QVariant { return qs(e.group); }},
        {"key", [](const Entry& e) -> QVariant { return qs(e.key); }},
        {"title", [](const Entry& e) -> QVariant { return qs(e.row.title); }},
        {"symbol", [](const Entry& e) -> QVariant { return qs(e.row.symbol); }},
        {"glyph", [](const Entry& e) -> QVariant { return qs(e.row.glyph); }},
        {"dot", [](const Entry& e) -> QVariant { return qs(e.row.dot); }},
        {"glyphKind", [](const Entry& e) -> QVariant { return glyphName(glyphKind(e.row)); }},
        {"presence", [](const Entry& e) -> QVariant { return e.row.presence.value_or(false); }},
        {"emoji", [](const Entry& e) -> QVariant { return qs(e.row.trailingEmoji); }},
        {"selected", [](const Entry& e) -> QVariant { return e.selected; }},
        {"emphasised",
         [](const Entry& e) -> QVariant {
           // The kind is tested first, so only real rows can be emphasised.
           return e.kind == EntryKind::row && isEmphasised(e.row, e.selected);
         }},
        {"opacity", [](const Entry& e) -> QVariant { return rowOpacity(e.row.muted, e.selected); }},
        {"count", [](const Entry& e) -> QVariant { return number(shownCount(e.row)); }},
        {"unread", [](const Entry& e) -> QVariant { return number(shownUnread(e.row)); }},
        {"badge", [](const Entry& e) -> QVariant { return number(shownBadge(e.row)); }},
        {"spoken",
         [](const Entry& e) -> QVariant {
           // Only rows get the composed label; other kinds are read out by their title.
           return e.kind == EntryKind::row ? qs(spokenLabel(e.row)) : qs(e.row.title);
         }},
        {"menu", [](const Entry& e) -> QVariant { return menuOf(e); }},
        {"huddle",
         [](const Entry& e) -> QVariant {
           // -1 means no huddle, which differs from a huddle with nobody in it, 0. Three people
           // give 3.
           return e.huddle ? static_cast<int>(e.huddle->people.size()) : -1;
         }},
        {"huddleTip",
         [](const Entry& e) -> QVariant {
           return e.huddle ? qs(huddleTooltip(*e.huddle)) : QString();
         }},
        {"addHelp", [](const Entry& e) -> QVariant { return qs(e.addHelp); }},
        {"action", [](const Entry& e) -> QVariant { return qs(e.action); }},
        {"muted", [](const Entry& e) -> QVariant { return e.row.muted; }},
        {"depth", [](const Entry& e) -> QVariant { return e.row.depth; }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::sidebar {
namespace {

// Before the inbox state exists, a default InboxCounts is returned, so callers need no check of
// their own.
vusk::InboxCounts inboxCounts(const app::SessionCore& model) {
  const auto* state = model.state<app::InboxLists>();
  return state ? state->inboxCounts() : vusk::InboxCounts{};
}

}  // namespace

// --- SidebarRowModel

SidebarRowModel::SidebarRowModel(QObject* parent) : SidebarRowModel(nullptr, parent) {}

SidebarRowModel::SidebarRowModel(app::SessionCore* model, QObject* parent)
    : KeyedList(app::roleNamesOf<Entry>(), parent) {
  // Goes through setApp() so that a core given here and one set later by QML are wired in the same
  // way.
  setApp(model);
}

app::SessionCore* SidebarRowModel::app() const { return model_; }

void SidebarRowModel::setApp(app::SessionCore* model) {
  // Takes one core only. A second would add its connections to those of the first.
  if (model_ || !model) return;
  model_ = model;
  using M = app::SessionCore;
  // These three signals cover what build() reads from the core itself; the calls below cover the
  // feature states it reads. A new input to build() needs its signal here, or the list goes stale.
  connect(model_, &M::sidebarChanged, this, &SidebarRowModel::refresh);
  connect(model_, &M::selectionChanged, this, &SidebarRowModel::refresh);
  connect(model_, &M::isAdminChanged, this, &SidebarRowModel::refresh);
  using I = app::InboxLists;
  app::followState<I>(*model_, this,
                      {&I::inboxCountsChanged, &I::inboxBoxChanged, &I::inboxFilterChanged},
                      &SidebarRowModel::refresh);
  // Live calls supply the huddles shown on chat rows.
  app::followState<app::LiveCalls>(*model_, this, {&app::LiveCalls::liveCallsChanged},
                                   &SidebarRowModel::refresh);
  // The open issue's project is an input of the projects list, so a change of issue rebuilds it.
  app::followState<app::OpenTask>(*model_, this, {&app::OpenTask::issueDetailChanged},
                                  &SidebarRowModel::refresh);
  app::followState<app::DocPages>(*model_, this, {&app::DocPages::docsChanged},
                                  &SidebarRowModel::refresh);
  Q_EMIT appChanged();
  // Fills the list at once, since the signals only report later changes.
  refresh();
}

void SidebarRowModel::setSpace(const QString& space) {
  // Setting the same space again must not rebuild the list or notify bindings.
  if (space == space_) return;
  space_ = space;
  Q_EMIT spaceChanged();
  refresh();
}

// Collects the inputs for the current space and leaves the making of entries to a function per
// space. It changes nothing, and an empty list is the answer for no core, an unknown space or data
// that has not arrived.
std::vector<Entry> SidebarRowModel::build() const {
  if (!model_) return {};
  const auto space = spaceNamed(space_);
  if (!space) return {};
  const auto& sidebar = model_->sidebar();
  switch (*space) {
    case AppSpace::chat: {
      if (!sidebar) return {};
      // The lookup holds a guarded pointer instead of this, so it answers none if it is called
      // after the core has gone.
      const QPointer<app::SessionCore> model = model_;
      return chatEntries({&*sidebar, model_->selection(), model_->isAdmin(),
                          [model](const std::string& id) -> std::optional<CallInfo> {
                            const auto* state = model ? model->state<app::LiveCalls>() : nullptr;
                            return state ? state->huddle(id) : std::nullopt;
                          }});
    }
    case AppSpace::projects: {
      if (!sidebar) return {};
      ProjectsInputs in;
      // Points into the core's own sidebar without owning it, so the inputs must be used before
      // that sidebar changes; here they are used up within this call.
      in.sidebar = &*sidebar;
      in.selection = model_->selection();
      // Without an open issue the field stays unset.
      if (const auto* tasks = model_->state<app::OpenTask>())
        if (const auto& detail = tasks->issueDetail()) in.issueProject = detail->issue.project.id;
      const QPointer<app::DocPages> docs = model_->state<app::DocPages>();
      // A function rather than a value, because which page to ask about is known only to the code
      // that builds the entries.
      in.docProject = [docs](const std::string& page) -> std::optional<std::string> {
        return docs ? docs->docProject(page) : std::nullopt;
      };
      return projectEntries(in);
    }
    case AppSpace::inbox: {
      const auto* inbox = model_->state<app::InboxLists>();
      // The sidebar is not an input here, yet its absence keeps the list empty until it has
      // loaded, as in the other spaces.
      if (!sidebar || !inbox) return {};
      return inboxEntries(
          {inbox->inboxCounts(), model_->selection(), inbox->inboxBox(), inbox->inboxFilter()});
    }
    // The remaining spaces have no entries from this model.
    default:
      return {};
  }
}

// Rebuilds everything on each signal, so no signal needs to know which rows it affects.
void SidebarRowModel::refresh() { assign(build()); }

void SidebarRowModel::activate(int row) {
  // The view may send an index from before a refresh, so it is checked against the present count.
  if (!model_ || row < 0 || row >= count()) return;
  const Entry& e = entry(row);
  // This action and the invite are tested before the kind check below, so entries that are not
  // rows can carry them.
  if (e.action == "messageSomeone") {
    if (auto* commands = model_->state<app::CommandMenu>()) {
      // The starting section is set before the menu opens, so it is already in place when the
      // opening is announced.
      commands->setCommandMenuStartsInPeople(true);
      commands->setCommandMenuOpen(true);
    }
    return;
  }
  if (e.action == "invite") {
    Q_EMIT inviteRequested();
    return;
  }
  if (e.kind != EntryKind::row) return;
  if (e.action == "inbox") {
    // Copied because e refers into the list: setting the filter or the box signals a change,
    // refresh() assigns new entries, and e may no longer be valid.
    const auto destination = e.row.destination;
    const auto box = *e.box;
    const auto filter = e.filter;
    const QPointer<app::InboxLists> inbox = model_->state<app::InboxLists>();
    if (!inbox) return;
    inbox->setInboxFilter(filter);
    // Handlers of the filter's signal can run anything, so both pointers are tested again before
    // use.
    if (!model_ || !inbox) return;
    inbox->setInboxBox(box);
    // The box may already have moved the selection, so it is set only when it still differs.
    if (model_ && model_->selection() != destination) model_->setSelection(destination);
    return;
  }
  model_->setSelection(e.row.destination);
}

void SidebarRowModel::menuAction(int row, const QString& action) {
  if (!model_ || row < 0 || row >= count()) return;
  const Entry& e = entry(row);
  // Taken as an own string, so it outlives any rebuild of the list that a handler causes.
  const QString id = qs(e.row.destination.id);
  if (action == u"openWindow") {
    Q_EMIT windowRequested(id);
  } else if (action == u"mute" || action == u"unmute") {
    if (auto* state = model_->state<app::Conversations>()) (void)state->toggleMute(str(id));
  } else if (action == u"leave") {
    Q_EMIT leaveRequested(id, qs(e.row.title));
  } else if (action == u"favorite" || action == u"unfavorite") {
    if (auto* projects = model_->state<app::OpenProject>())
      projects->toggleFavorite(e.row.destination.id);
  }
}

// --- RailLogic

RailLogic::RailLogic(QObject* parent) : RailLogic(nullptr, parent) {}

RailLogic::RailLogic(app::SessionCore* model, QObject* parent) : QObject(parent) { setApp(model); }

app::SessionCore* RailLogic::app() const { return model_; }

void RailLogic::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  using M = app::SessionCore;
  // The loop can hold these pointers in one list because the signals share one type. Together they
  // cover what the rail's getters read from the core.
  for (auto signal :
       {&M::sessionChanged, &M::workspaceIdChanged, &M::sidebarChanged, &M::spaceChanged,
        &M::settingsPageChanged, &M::liveStatusChanged, &M::membersChanged})
    connect(model_, signal, this, &RailLogic::changed);
  app::followState<app::InboxLists>(*model_, this, {&app::InboxLists::inboxCountsChanged},
                                    &RailLogic::changed);
  Q_EMIT appChanged();
  Q_EMIT changed();
}

// Gathers the inputs and leaves the rules for the buttons to the free function of the same name,
// which needs the namespace in front because this member hides it.
std::vector<RailButton> RailLogic::railButtons() const {
  if (!model_) return {};
  RailInputs in;
  in.spaces = model_->spaces();
  in.space = model_->space();
  // The settings page is an optional, and having any page counts as open.
  in.settingsOpen = model_->settingsPage().has_value();
  in.inboxUnread = inboxCounts(*model_).unread;
  // Before the sidebar has loaded the badge keeps the default of RailInputs.
  if (const auto& s = model_->sidebar()) in.sidebarBadge = s->badge;
  return sidebar::railButtons(in);
}

QVariantList RailLogic::buttons() const {
  QVariantList out;
  for (const RailButton& b : railButtons()) {
    out.push_back(QVariantMap{{"space", static_cast<int>(b.space)},
                              {"symbol", qs(b.symbol)},
                              {"title", qs(b.title)},
                              {"badge", b.badge > 0 ? QString::number(b.badge) : QString()},
                              {"selected", b.selected},
                              {"spoken", qs(b.spoken)}});
  }
  return out;
}

// The name can come from the sidebar or from the session's workspace. Both are passed on as
// optionals, and railWorkspaceName() settles which one counts and what to show when neither is
// there.
QString RailLogic::workspaceName() const {
  if (!model_) return {};
  std::optional<std::string> fromSidebar;
  if (const auto& s = model_->sidebar()) fromSidebar = s->workspaceName;
  std::optional<std::string> fromSession;
  if (const auto w = model_->workspace()) fromSession = w->name;
  return qs(railWorkspaceName(fromSidebar, fromSession));
}

QString RailLogic::tileLetter() const { return qs(sidebar::tileLetter(str(workspaceName()))); }
QString RailLogic::tileSpoken() const { return qs(sidebar::tileSpoken(str(workspaceName()))); }

QString RailLogic::iconId() const {
  if (!model_) return {};
  const auto w = model_->workspace();
  return w ? qs(w->iconId) : QString();
}

// The order matters: choose() takes an index into this same list. Before there is a session,
// switcher() gets no workspaces.
QVariantList RailLogic::switcherEntries() const {
  if (!model_) return {};
  std::vector<std::pair<std::string, std::string>> workspaces;
  if (const auto& s = model_->session()) {
    for (const auto& w : s->workspaces) workspaces.emplace_back(w.id, w.name);
  }
  QVariantList out;
  for (const SwitcherEntry& e : switcher(workspaces, model_->workspaceId())) {
    out.push_back(QVariantMap{{"id", qs(e.id)},
                              {"title", qs(e.title)},
                              {"text", qs(e.title)},
                              {"checked", e.checked},
                              {"action", qs(e.action)}});
  }
  return out;
}

// Without a core it still returns a button, for nobody and offline, so the getters below need no
// check. Each of them builds the button again.
PersonButton RailLogic::person() const {
  if (!model_) return personButton(std::nullopt, LiveStatus::offline);
  return personButton(model_->me(), model_->liveStatus());
}

QString RailLogic::personName() const { return qs(person().name); }
QString RailLogic::avatarId() const { return qs(person().avatarId); }
QString RailLogic::personTooltip() const { return qs(person().tooltip); }
QString RailLogic::personSpoken() const { return qs(person().spoken); }
QVariantList RailLogic::personMenu() const {
  QVariantList out;
  for (const auto& m : person().menu) {
    // A "-" keeps "-" as its action, so the view can tell it from entries that can be chosen.
    out.push_back(QVariantMap{
        {"text", qs(m)}, {"action", m == "-" ? QStringLiteral("-") : QStringLiteral("choose")}});
  }
  return out;
}
QString RailLogic::liveLabelText() const {
  return model_ ? qs(liveLabel(model_->liveStatus())) : QString();
}
QString RailLogic::dotColor() const {
  return model_ ? qs(liveDotColor(model_->liveStatus())) : QString();
}

void RailLogic::openSpace(int space) {
  // The number comes from QML, so it is checked before the cast; one outside the list of spaces
  // does nothing.
  if (model_ && space >= 0 && space < static_cast<int>(app::allCases<AppSpace>().size())) {
    model_->open(static_cast<AppSpace>(space));
  }
}

void RailLogic::choose(int index) {
  if (!model_) return;
  // Built again here, so the index counts in the list as it stands at the time of the call. One
  // outside it is ignored.
  const QVariantList entries = switcherEntries();
  if (index < 0 || index >= entries.size()) return;
  const QVariantMap e = entries[index].toMap();
  // Only "select" uses the entry's id; an action not listed here does nothing.
  const QString action = e.value("action").toString();
  if (action == u"select") {
    model_->select(str(e.value("id").toString()));
  } else if (action == u"join") {
    model_->setRoute(app::OnboardingRoute::pick);
  } else if (action == u"signOut") {
    model_->signOut();
  }
}

// Compares the visible text, down to the single ellipsis character, so a label changed in the
// person menu must be changed here too. Text that matches nothing is ignored.
void RailLogic::personAction(const QString& text) {
  if (!model_) return;
  if (text == u"Set a status…") {
    // The status is left to the view by signal, while the other choices set state on the core
    // directly.
    Q_EMIT statusRequested();
  } else if (text == u"Set out of office…" || text == u"Out of office…") {
    model_->setRequest(app::AppRequest{app::AppRequest::OutOfOffice{}});
  } else if (text == u"View profile") {
    if (const auto me = model_->me()) model_->focus({app::Focus::Kind::person, me->userId});
  } else if (text == u"Settings…") {
    model_->setSettingsPage(app::SettingsPage::profile);
  }
}

// --- SidebarKit

QVariantMap SidebarKit::rowPadding(int depth, double s) const {
  // The namespace is needed because the member of the same name hides the free function.
  const Insets i = sidebar::rowPadding(depth, s);
  return {{"top", i.top}, {"leading", i.leading}, {"bottom", i.bottom}, {"trailing", i.trailing}};
}

QVariant SidebarKit::headerAction(const QString& space, const QVariant& isGuest) const {
  const auto named = spaceNamed(space);
  if (!named) return {};
  std::optional<bool> guest;
  // QML's undefined and null both become "not known", which is kept apart from false, a person
  // known not to be a guest.
  if (isGuest.isValid() && !isGuest.isNull()) guest = isGuest.toBool();
  const auto action = sidebar::headerAction(*named, guest);
  if (!action) return {};
  return QVariantMap{
      {"symbol", qs(action->symbol)}, {"help", qs(action->help)}, {"action", qs(action->action)}};
}

QString SidebarKit::spaceTitle(const QString& space) const {
  const auto named = spaceNamed(space);
  return named ? qs(sidebar::spaceTitle(*named)) : QString();
}

QString SidebarKit::liveLabel(int status) const {
  // Expects the number of a LiveStatus value, as does liveDot().
  return qs(sidebar::liveLabel(static_cast<LiveStatus>(status)));
}
QString SidebarKit::liveDot(int status) const {
  return qs(liveDotColor(static_cast<LiveStatus>(status)));
}

QString SidebarKit::spaceName(int space) const {
  // Checked before the cast, so a number that is no space gives an empty string.
  if (space < 0 || space >= static_cast<int>(app::allCases<AppSpace>().size())) return {};
  return qs(std::string(app::text(static_cast<AppSpace>(space))));
}

SidebarKit::SidebarKit(app::SessionCore* model) : model_(model) {}

SidebarKit* SidebarKit::create(QQmlEngine* engine, QJSEngine* js) {
  // Asks the core's own factory with the same engine, so the kit works on the core that factory
  // gives for it. The caller receives the new object.
  return new SidebarKit(app::SessionCore::create(engine, js));
}

void SidebarKit::openNotificationSettings() const {
  if (model_) model_->setSettingsPage(app::SettingsPage::notifications);
}

// --- NewChannelLogic

NewChannelLogic::NewChannelLogic(QObject* parent) : NewChannelLogic(nullptr, parent) {}

NewChannelLogic::NewChannelLogic(app::SessionCore* model, QObject* parent) : QObject(parent) {
  setApp(model);
}

app::SessionCore* NewChannelLogic::app() const { return model_; }

void NewChannelLogic::setApp(app::SessionCore* model) {
  // As in the other classes here, the first core stays and null is ignored.
  if (model_ || !model) return;
  model_ = model;
  connect(model_, &app::SessionCore::sidebarChanged, this, &NewChannelLogic::workspaceChanged);
  Q_EMIT appChanged();
  Q_EMIT workspaceChanged();
}

QString NewChannelLogic::publicDetailText() const {
  // Stays empty without a core or a loaded sidebar; publicDetail() words the text for that case
  // too.
  std::optional<std::string> name;
  if (model_) {
    if (const auto& s = model_->sidebar()) name = s->workspaceName;
  }
  return qs(publicDetail(name));
}

// Takes a snapshot of the form as plain values, so later edits do not reach a request already
// made. An empty project becomes whatever optStr() gives for it.
NewChannelRequest NewChannelLogic::request() const {
  std::vector<std::string> people;
  for (const QString& p : people_) people.push_back(str(p));
  const auto project = app::optStr(project_);
  return newChannelRequest(str(name_), str(description_), isPrivate_, people, project);
}

void NewChannelLogic::togglePerson(const QString& id) {
  // Either branch changes the list, so the signal below is sent each time; removePerson() sends it
  // only if something was removed.
  if (people_.contains(id)) {
    people_.removeAll(id);
  } else {
    people_.push_back(id);
  }
  Q_EMIT changed();
}

void NewChannelLogic::removePerson(const QString& id) {
  if (people_.removeAll(id) > 0) Q_EMIT changed();
}

// True means the form was accepted and may close, not that the channel exists. The work is queued
// on the core, and its outcome is not reported back here.
bool NewChannelLogic::create() {
  if (!ready()) return false;
  if (!model_) return true;
  // The values as they are now; the request starts once the sheet has closed.
  QMetaObject::invokeMethod(
      model_.data(),
      [model = model_, request = request()]() mutable {
        // The core is tested again when the queued call runs, since time has passed. The lambda is
        // mutable so that its own copy of the request can be moved on.
        if (model) createChannel(*model, std::move(request));
      },
      Qt::QueuedConnection);
  return true;
}

namespace {

// Both parameters are taken by value because the coroutine goes on after its caller has returned,
// when references to the caller's variables would dangle.
QCoro::Task<> runCreate(QPointer<app::SessionCore> model, NewChannelRequest request) {
  if (!model) co_return;
  // A channel made in a workspace the person has since left comes back as none.
  auto pending =
      model->attempt([request = std::move(request)](const VuskClient& c, const std::string& ws) {
        return c.createChannel(ws, request.name, request.isPrivate, request.memberIds,
                               request.description, request.projectId);
      });
  // Control returns to the event loop here, and the person may switch workspace or the core may go
  // before the answer comes.
  const auto made = co_await pending;
  // So the core is tested once more. When nothing was made the selection stays where it was;
  // otherwise it moves to the new channel.
  if (model && made) model->setSelection(app::Destination::channel(*made));
}

}  // namespace

void createChannel(app::SessionCore& model, NewChannelRequest request) {
  // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
  // without its handle.
  runCreate(QPointer<app::SessionCore>(&model), std::move(request));
}

}  // namespace vusk::sidebar
