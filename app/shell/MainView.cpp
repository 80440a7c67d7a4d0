/*
 * Decides what the main window shows and what its menus offer. Free functions turn the session
 * core's values into a root screen, a detail screen, sizes, request maps and one table of
 * commands. ShellLogic listens to the core and to the feature states, runs those functions again,
 * keeps the results and signals the views. Modals go both ways: a field in the core or in a
 * feature's state opens one, and modalClosed() clears that field again.
 */
#include "app/shell/MainView.h"

#include <QImage>
#include <QMetaEnum>
#include <QQmlEngine>
#include <QUuid>
#include <algorithm>
#include <cmath>

#include "app/calls/CallsState.h"
#include "app/commands/CommandsState.h"
#include "app/commands/TextFocus.h"
#include "app/docs/DocsState.h"
#include "app/kit/Modal.h"
#include "app/kit/TextSize.h"
#include "app/model/FollowState.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/people/PeopleState.h"
#include "app/shell/FeatureScreens.h"
#include "app/shell/ScreenRegistry.h"
#include "app/shell/Startup.h"
#include "app/tasks/TasksState.h"
#include "core/calendar.h"

namespace vusk::shell {

namespace {
int points(double v) { return static_cast<int>(std::round(v)); }  // halves away from zero
bool updatesOffered = false;
}  // namespace

// The first test that holds wins, so their order is the rule: a missing session hides everything
// else, a join code goes before a chosen route, and an unfinished setup goes before its workspace.
// Signed in with workspace w1 and a setup of w1 that has a step, the answer is the setup row with
// "setup:w1"; once the step is empty, it is main.
RootScreen rootScreen(const RootInputs& in) {
  auto plain = [](RootRow row) { return RootScreen{row, std::string(rowName(row))}; };
  if (!in.signedIn) return plain(RootRow::signIn);
  if (in.pendingJoinCode) return plain(RootRow::join);
  if (in.route == app::OnboardingRoute::pick) return plain(RootRow::pickRoute);
  if (in.route == app::OnboardingRoute::create) return plain(RootRow::createRoute);
  // The workspace's id is part of the text, so the setups of two workspaces differ although their
  // row is the same.
  if (in.setup && in.setup->step) return {RootRow::setup, "setup:" + in.setup->workspaceId};
  if (in.workspaceId) return plain(RootRow::main);
  return plain(RootRow::pick);
}

// The case number is the index, so the names must stand in the enum's order, one for each case.
std::string_view rowName(RootRow row) { return rootRowNames[static_cast<std::size_t>(row)]; }

// A selection decides the screen, and the space does so only when there is none or it is myWork.
// With page p7 selected and docProject answering p2, the result is pageProject with the id p2;
// with no project found it is page with the id p7.
DetailScreen detailScreen(const std::optional<app::Destination>& selection, app::AppSpace space,
                          const DocProject& docProject) {
  using K = app::Destination::Kind;
  auto plain = [](DetailRow row, std::string id = {}) {
    return DetailScreen{row, std::move(id), std::string(rowName(row))};
  };
  if (selection && !selection->is(K::myWork)) {
    const auto& id = selection->id;
    switch (selection->kind) {
      case K::channel:
        return plain(DetailRow::channel, id);
      case K::project:
        return plain(DetailRow::project, id);
      case K::issue:
        // A task's last field carries its id and so differs from task to task. The rows made by
        // plain() have just the row's name there, whatever their id.
        return {DetailRow::issue, id, "issue:" + id};
      case K::page:
        // An empty docProject is allowed and counts as no project found.
        if (auto p = docProject ? docProject(id) : std::nullopt)
          return plain(DetailRow::pageProject, *p);
        return plain(DetailRow::page, id);
      case K::trash:
        return plain(DetailRow::trash);
      case K::inbox:
        return plain(DetailRow::inbox);
      case K::projects:
        return plain(DetailRow::projects);
      case K::calendar:
        return plain(DetailRow::calendar);
      case K::people:
        return plain(DetailRow::people);
      case K::myWork:
        break;
    }
  }
  // Reached without a selection, or with myWork, which has no detail row of its own.
  switch (space) {
    case app::AppSpace::inbox:
      return plain(DetailRow::spaceInbox);
    case app::AppSpace::chat:
      return plain(DetailRow::emptyChat);
    case app::AppSpace::projects:
      return plain(DetailRow::emptyProjects);
    case app::AppSpace::docs:
      return plain(DetailRow::emptyDocs);
    case app::AppSpace::calendar:
      return plain(DetailRow::spaceCalendar);
    case app::AppSpace::people:
      return plain(DetailRow::spacePeople);
  }
  // Catches a space value that none of the cases names.
  return plain(DetailRow::emptyChat);
}

std::string_view rowName(DetailRow row) { return detailRowNames[static_cast<std::size_t>(row)]; }

int railWidth(double s) { return points(std::min(s, 1.3) * 68); }
// Capped at a scale of 1.5, so at most 366 wide; a scale of 1.25 gives 305.
int sidebarWidth(double s) { return points(std::min(s, 1.5) * 244); }
int dividerWidth(double l) { return points(l); }
int huddleGap(double l) { return points(10 * l); }
int bannerPadding(double l) { return points(10 * l); }
double dividerOpacity(bool dark) { return dark ? 0.14 : 0.09; }

// Tests the setup as rootScreen() does, so the onboarding size holds until no step is left.
// Neither size contains the other: leaving the setup raises the least width by 180 and lowers the
// least height by 40.
QSize minimumSize(const std::optional<std::string>& workspaceId,
                  const std::optional<SetupRecord>& setup) {
  if (!workspaceId || (setup && setup->step)) return {720, 600};
  return {900, 560};
}

std::string_view requestCase(const app::AppRequest& request) {
  return requestKindNames[static_cast<std::size_t>(requestKind(request))];
}

// Builds the map a request's view reads. The case and the id are in each map; the other keys
// depend on which alternative the request holds, and one that is not tested below adds none.
QVariantMap requestItem(const app::AppRequest& request) {
  QVariantMap item{{QStringLiteral("case"), QString::fromUtf8(requestCase(request))},
                   {QStringLiteral("id"), app::qs(request.id())}};
  // A missing value goes in as an invalid QVariant, so the key is present and QML reads undefined,
  // not an empty text.
  auto opt = [](const std::optional<std::string>& v) {
    return v ? QVariant(app::qs(*v)) : QVariant();
  };
  if (const auto* task = std::get_if<app::NewIssueContext>(&request.value)) {
    item.insert(QStringLiteral("projectId"), app::qs(task->projectId));
    item.insert(QStringLiteral("stateId"), opt(task->stateId));
  } else if (const auto* event = std::get_if<app::EventContext>(&request.value)) {
    QStringList guests;
    for (const auto& g : event->guests) guests.append(app::qs(g));
    // This is the context's own id; the id of the event being edited goes under "editing", which
    // stays undefined when there is none.
    item.insert(QStringLiteral("contextId"), event->id.toString(QUuid::WithoutBraces));
    item.insert(QStringLiteral("editing"),
                opt(event->editing ? std::optional(event->editing->id) : std::nullopt));
    // The cast fixes the type the QVariant stores to a 64-bit integer.
    item.insert(QStringLiteral("start"), QVariant::fromValue(qint64(event->start)));
    item.insert(QStringLiteral("end"), QVariant::fromValue(qint64(event->end)));
    item.insert(QStringLiteral("allDay"), event->allDay);
    item.insert(QStringLiteral("guests"), guests);
  } else if (const auto* image = std::get_if<QImage>(&request.value)) {
    item.insert(QStringLiteral("picked"), *image);
  }
  return item;
}

DeleteConfirmation deleteConfirmation(const IssueRecord& task) {
  return {QStringLiteral("Delete ") + app::qs(task.identifier) + QStringLiteral("?"),
          QStringLiteral("It's deleted for everyone. Its subtasks stay, without a parent."),
          QStringLiteral("Delete task")};
}

// Made on the first call and empty until someone assigns it, so it has to be tested before it is
// called, as refreshHuddle() does.
HuddleInvite& huddleInviteSource() {
  static HuddleInvite source;
  return source;
}

QVariantMap huddleItem(const CallInfo& call) {
  QStringList people;
  for (const auto& p : call.people) people.append(app::qs(p.name));
  return {{QStringLiteral("id"), app::qs(call.id)},
          {QStringLiteral("channelId"),
           call.channelId ? QVariant(app::qs(*call.channelId)) : QVariant()},
          {QStringLiteral("title"), app::qs(call.title)},
          {QStringLiteral("startedByName"), app::qs(call.startedByName)},
          {QStringLiteral("people"), people}};
}

// Stores the flag without a signal; the checkForUpdates row follows it when the command rows are
// next rebuilt.
void setUpdatesOffered(bool offered) { updatesOffered = offered; }

// The commands look a hook up when they run, so it may be set after the table was built. A hook
// left empty makes checkForUpdates and quit do nothing.
CommandHooks& commandHooks() {
  static CommandHooks hooks;
  return hooks;
}

// The table is built on the first call and shared from then on. Its rows keep no session data: the
// tests and the actions are given the core each time, so one table serves any core.
const std::vector<Command>& commands() {
  using M = app::SessionCore;
  auto always = [](const M&) { return true; };
  // A textSize hook gets the step and replaces the change altogether. Without one only the sign
  // counts: 0 sets the scale to 1.0, 1 takes the next bigger size and -1 the next smaller.
  auto textStep = [](int step) {
    return [step](M& m) {
      if (auto& hook = commandHooks().textSize) return hook(step);
      m.setTextScale(step == 0  ? 1.0
                     : step > 0 ? kit::TextSize::bigger(m.textScale())
                                : kit::TextSize::smaller(m.textScale()));
    };
  };
  static const std::vector<Command> table = [&] {
    std::vector<Command> rows{
        {"checkForUpdates", "Vusk", "Check for Updates…", "", always,
         [](const M&) { return updatesOffered; },
         [](M&) {
           if (auto& hook = commandHooks().checkForUpdates) hook();
         }},
        {"signOut", "Vusk", "Sign Out", "", always,
         [](const M& m) { return m.session().has_value(); }, [](M& m) { m.signOut(); }},
        {"settings", "Vusk", "Settings…", "Ctrl+,", [](const M& m) { return m.inApp(); }, always,
         [](M& m) {
           if (!m.inApp()) return;
           // Settings that are already open stay on their page; the profile page is used only when
           // none is open.
           m.setSettingsPage(m.settingsPage().value_or(app::SettingsPage::profile));
         }},
        {"actualSize", "View", "Actual Text Size", "Ctrl+0",
         [](const M& m) { return kit::TextSize::canReset(m.textScale()); }, always, textStep(0)},
        {"biggerText", "View", "Bigger Text", "Ctrl+=",
         [](const M& m) { return kit::TextSize::canGrow(m.textScale()); }, always, textStep(1)},
        {"smallerText", "View", "Smaller Text", "Ctrl+-",
         [](const M& m) { return kit::TextSize::canShrink(m.textScale()); }, always, textStep(-1)},
        {"quit", "Vusk", "Quit Vusk", "Ctrl+Q", always, always,
         [](M&) {
           if (auto& hook = commandHooks().quit) hook();
         }},
    };
    // The features are asked for their rows only here, so the set of commands is fixed after the
    // first call. What can still vary is what a row's own functions answer.
    for (auto& row : featureCommands()) rows.push_back(std::move(row));
    return rows;
  }();
  return table;
}

std::vector<std::string> barOrder(const std::vector<std::string>& menus) {
  // The standard menus keep their usual places: the app's own menu, File, Edit and View lead
  // the bar and Help ends it; the feature menus sit between, in the order their commands come.
  static constexpr std::string_view leading[] = {"Vusk", "File", "Edit", "View"};
  // The leading titles rank 0 to 3, a feature's menu ranks 4 and Help ranks 5.
  auto rank = [](const std::string& title) -> std::ptrdiff_t {
    if (title == "Help") return std::ssize(leading) + 1;
    const auto at = std::ranges::find(leading, title);
    return at == std::end(leading) ? std::ssize(leading) : at - std::begin(leading);
  };
  std::vector<std::string> out;
  for (const auto& m : menus)
    if (std::ranges::find(out, m) == out.end()) out.push_back(m);
  // The feature menus share one rank, so the sort must be stable to keep their order. Vusk, View,
  // Chat, Help, Docs, View, Edit first loses its second View and then becomes Vusk, Edit, View,
  // Chat, Docs, Help.
  std::ranges::stable_sort(out, {}, rank);
  return out;
}

// Takes the menus of all rows, shown or not, so the titles stay the same while commands come and
// go.
const std::vector<std::string>& menuTitles() {
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> menus;
    for (const auto& c : commands()) menus.push_back(c.menu);
    return barOrder(menus);
  }();
  return titles;
}

// Connects first and then runs each update once by hand, so that what the core already holds is
// taken in without waiting for a signal. With a null core nothing is connected and the fields keep
// their defaults.
ShellLogic::ShellLogic(app::SessionCore* model, QObject* parent)
    : QObject(parent), model_(model), commandRows_(app::KeyedList::of<CommandRow>(this)) {
  if (!model_) return;
  // Connected before the first refresh(), which ends in commandsChanged and so fills the command
  // rows.
  connect(this, &ShellLogic::commandsChanged, this, &ShellLogic::refreshCommandRows);
  // A field taking or leaving the keyboard turns the shortcuts of its keys off or on.
  connect(&commands::TextFocus::shared(), &commands::TextFocus::activeChanged, this,
          &ShellLogic::refreshCommandRows);
  using M = app::SessionCore;
  for (auto signal :
       {&M::sessionChanged, &M::pendingJoinCodeChanged, &M::routeChanged, &M::workspaceIdChanged,
        &M::selectionChanged, &M::spaceChanged, &M::inAppChanged, &M::textScaleChanged})
    connect(model_, signal, this, &ShellLogic::refresh);
  connect(model_, &M::errorMessageChanged, this, &ShellLogic::errorChanged);
  connect(model_, &M::settingsPageChanged, this, &ShellLogic::settingsChanged);
  connect(model_, &M::requestChanged, this, &ShellLogic::requestSet);
  for (auto signal : {&M::sidebarChanged, &M::selectionChanged, &M::sessionChanged})
    connect(model_, signal, this, &ShellLogic::refreshHuddle);
  using C = commands::CommandsState;
  app::followState<C>(*model_, this, {&C::commandMenuOpenChanged}, &ShellLogic::commandMenuChanged);
  app::followState<C>(*model_, this, {&C::shortcutsOpenChanged}, &ShellLogic::shortcutsChanged);
  app::followState<C>(*model_, this, {&C::commandsChanged}, &ShellLogic::commandsChanged);
  app::followState<people::PeopleState>(*model_, this, {&people::PeopleState::profileOpenChanged},
                                        &ShellLogic::profileChanged);
  app::followState<vusk::docs::DocsState>(*model_, this, {&vusk::docs::DocsState::docsChanged},
                                          &ShellLogic::refresh);
  app::followState<vusk::tasks::TasksState>(*model_, this,
                                            {&vusk::tasks::TasksState::confirmingDeleteChanged},
                                            &ShellLogic::confirmingDeleteSet);
  using H = calls::CallsState;
  app::followState<H>(*model_, this,
                      {&H::liveCallsChanged, &H::dismissedHuddlesChanged, &H::callChanged},
                      &ShellLogic::refreshHuddle);
  // The offer's source may read any state, not only the calls'.
  connect(model_, &M::statesChanged, this, &ShellLogic::refreshHuddle);
  // The main window's modals go to this slot; tests and the gallery may have set their own.
  if (kit::ModalSlots::shared().main() == nullptr) kit::ModalSlots::shared().setMain(&slot_);
  refresh();
  requestSet();
  confirmingDeleteSet();
  refreshHuddle();
}

// The file is announced only when it differs, and before the request itself. requestChanged goes
// out each time, because two requests of one kind share a file but not their contents.
void ShellLogic::requestSet() {
  const auto& request = model_->request();
  QString source = request ? screenFile(requestKind(*request)) : QString();
  if (source != requestSource_) {
    requestSource_ = std::move(source);
    Q_EMIT requestSourceChanged();
  }
  Q_EMIT requestChanged();
}

void ShellLogic::confirmingDeleteSet() {
  const auto* tasks = model_->madeState<vusk::tasks::TasksState>();
  const auto task = tasks ? tasks->confirmingDelete() : std::nullopt;
  // The shown confirmation keeps the task it was built for, whatever is held later.
  if (task && !deleting_) {
    const auto texts = deleteConfirmation(*task);
    // The id is taken together with the texts, so the task that confirmDelete() deletes is the one
    // the question names.
    deleteTarget_ = task->id;
    deleteTexts_ = {{QStringLiteral("title"), texts.title},
                    {QStringLiteral("message"), texts.message},
                    {QStringLiteral("action"), texts.action}};
    Q_EMIT deleteTextsChanged();
  }
  // The texts are set before this signal, so they are ready when the confirmation opens. On
  // closing only the flag changes: the texts and the target stay, and a confirmDelete() that
  // arrives after modalClosed() still finds its task.
  if (deleting_ != task.has_value()) {
    deleting_ = task.has_value();
    Q_EMIT confirmingDeleteChanged();
  }
}

// Runs on many signals that may not touch the offer, so an equal one ends here without a signal.
void ShellLogic::refreshHuddle() {
  auto& source = huddleInviteSource();
  auto next = source && model_ ? source(*model_) : std::nullopt;
  if (next == huddle_) return;
  huddle_ = std::move(next);
  // An offer that ends leaves shownHuddle_ as it was, so the last call's details outlive huddle_.
  if (huddle_) shownHuddle_ = huddle_;
  Q_EMIT huddleChanged();
}

// A modal whose content no feature has registered yet shows nothing; its field stays as set.
bool ShellLogic::commandMenuOpen() const {
  const auto* commands = model_ ? model_->madeState<commands::CommandsState>() : nullptr;
  return commands && commands->commandMenuOpen() && !screenFile(Part::commandMenu).isEmpty();
}
bool ShellLogic::shortcutsOpen() const {
  const auto* commands = model_ ? model_->madeState<commands::CommandsState>() : nullptr;
  return commands && commands->shortcutsOpen() && !screenFile(Part::shortcuts).isEmpty();
}
bool ShellLogic::confirmingDelete() const { return deleting_; }

QVariant ShellLogic::request() const {
  // A request whose kind has no screen file reads as none, so that no modal opens without content.
  if (!model_ || !model_->request() || requestSource_.isEmpty()) return {};
  return requestItem(*model_->request());
}

QVariant ShellLogic::profileUserId() const {
  const auto* people = model_ ? model_->madeState<people::PeopleState>() : nullptr;
  if (!people || !people->profileOpen() || screenFile(Part::profile).isEmpty()) return {};
  return app::qs(*people->profileOpen());
}

// Clears the field that opened the modal. The names are matched exactly, and an unknown one does
// nothing; where the feature's state is absent there is no field to clear.
void ShellLogic::modalClosed(const QString& which) {
  if (!model_) return;
  auto& m = *model_;
  auto* commands = m.madeState<commands::CommandsState>();
  if (which == QLatin1String("commandMenu")) {
    if (commands) commands->setCommandMenuOpen(false);
  } else if (which == QLatin1String("shortcuts")) {
    if (commands) commands->setShortcutsOpen(false);
  } else if (which == QLatin1String("request")) {
    if (m.request()) m.setRequest(std::nullopt);
  } else if (which == QLatin1String("profile")) {
    if (auto* people = m.madeState<people::PeopleState>()) people->setProfileOpen(std::nullopt);
  } else if (which == QLatin1String("confirmingDelete")) {
    if (auto* tasks = m.madeState<vusk::tasks::TasksState>())
      tasks->setConfirmingDelete(std::nullopt);
  }
}

void ShellLogic::confirmDelete() {
  auto* tasks = model_ ? model_->madeState<vusk::tasks::TasksState>() : nullptr;
  if (!tasks || !deleteTarget_) return;
  // The exchange empties the target before the deletion starts, so a second confirmation finds
  // none and returns above.
  tasks->deleteIssue(*std::exchange(deleteTarget_, std::nullopt));
}

// Has the form of a QML singleton's factory, whose result the engine owns; that is why the object
// gets no parent.
ShellLogic* ShellLogic::create(QQmlEngine* engine, QJSEngine* js) {
  return new ShellLogic(app::SessionCore::create(engine, js));
}

// Works out both screens again from the core. The stored value is replaced before its signal, so a
// slot that reads back gets the new one. A screen's signal goes out only on a difference, while
// inputsChanged and commandsChanged go out each time, since nothing here compares what they stand
// for.
void ShellLogic::refresh() {
  if (!model_) return;
  const auto& m = *model_;
  auto root = rootScreen(
      {m.session().has_value(), m.pendingJoinCode(), m.route(), m.setup(), m.workspaceId()});
  if (!(root == root_)) {
    root_ = std::move(root);
    Q_EMIT rootChanged();
  }
  Q_EMIT inputsChanged();
  // Asked only for a page, which makes the docs' state in any case.
  auto detail = detailScreen(m.selection(), m.space(), [&m](const std::string& id) {
    const auto* docs = m.state<vusk::docs::DocsState>();
    return docs ? docs->docProject(id) : std::nullopt;
  });
  if (!(detail == detail_)) {
    detail_ = std::move(detail);
    Q_EMIT detailChanged();
  }
  Q_EMIT commandsChanged();
}

QString ShellLogic::rootRowName() const { return QString::fromUtf8(rowName(root_.row)); }
QString ShellLogic::detailRowName() const { return QString::fromUtf8(rowName(detail_.row)); }
QString ShellLogic::detailSource() const { return screenFile(detail_.row); }
QString ShellLogic::rootSource() const { return screenFile(root_.row); }

// Goes by the root last worked out, not by the core alone: a setup record is reported only once
// refresh() has made setup the root.
QString ShellLogic::setupWorkspaceId() const {
  if (root_.row != RootRow::setup || !model_) return {};
  const auto s = model_->setup();
  return s ? app::qs(s->workspaceId) : QString();
}

// The create route counts as creating without any setup record; in the setup itself the record
// decides.
bool ShellLogic::setupCreating() const {
  if (root_.row == RootRow::createRoute) return true;
  const auto s = model_ ? model_->setup() : std::nullopt;
  return root_.row == RootRow::setup && s && s->creating;
}

// Answers 1 when the root is not the setup or the record has no step, so the result is a usable
// number in those cases too.
int ShellLogic::setupStep() const {
  if (root_.row != RootRow::setup || !model_) return 1;
  const auto s = model_->setup();
  return s && s->step ? int(*s->step) : 1;
}

QString ShellLogic::joinCode() const {
  return model_ && model_->pendingJoinCode() ? app::qs(*model_->pendingJoinCode()) : QString();
}

bool ShellLogic::hasError() const { return model_ && model_->errorMessage().has_value(); }

QString ShellLogic::errorText() const {
  return hasError() ? app::qs(*model_->errorMessage()) : QString();
}

bool ShellLogic::settingsOpen() const { return model_ && model_->settingsPage().has_value(); }

// Without a core the size is the one for having no workspace.
QSize ShellLogic::minimumSizeValue() const {
  return model_ ? minimumSize(model_->workspaceId(), model_->setup()) : QSize(720, 600);
}

// Leaves out the commands that are not shown, whereas refreshCommandRows() keeps a row for each
// and marks it. A row's titleOf, where it has one, goes before its fixed title.
QVariantList ShellLogic::commandList() const {
  QVariantList out;
  if (!model_) return out;
  for (const auto& c : commands()) {
    if (!c.shown(*model_)) continue;
    out.append(
        QVariantMap{{QStringLiteral("id"), app::qs(c.id)},
                    {QStringLiteral("menu"), app::qs(c.menu)},
                    {QStringLiteral("title"), app::qs(c.titleOf ? c.titleOf(*model_) : c.title)},
                    {QStringLiteral("shortcut"), app::qs(c.shortcut)},
                    {QStringLiteral("enabled"), c.enabled(*model_)},
                    {QStringLiteral("separator"), c.separatorBefore},
                    {QStringLiteral("fieldKey"), c.fieldKey}});
  }
  return out;
}

// The rows keep the table's order and number, so a command that is no longer shown changes a flag
// and does not move the others.
void ShellLogic::refreshCommandRows() {
  if (!model_) return;
  const bool typing = commands::TextFocus::shared().active();
  std::vector<CommandRow> rows;
  rows.reserve(commands().size());
  for (const auto& c : commands()) {
    CommandRow r{app::qs(c.id),
                 app::qs(c.menu),
                 app::qs(c.titleOf ? c.titleOf(*model_) : c.title),
                 app::qs(c.shortcut),
                 false,
                 c.shown(*model_),
                 c.separatorBefore,
                 false};
    r.enabled = r.shown && c.enabled(*model_);
    // While a text field has the keyboard, a fieldKey row loses its shortcut so that the keys
    // reach the field. Its enabled flag stays true, so it can still be chosen from the menu, and
    // run() then passes the keys on.
    r.keyOn = r.enabled && !c.shortcut.empty() && !(c.fieldKey && typing);
    rows.push_back(std::move(r));
  }
  commandRows_->assign(rows);
}

QStringList ShellLogic::menus() const {
  QStringList out;
  for (const auto& title : menuTitles()) out.append(app::qs(title));
  return out;
}

void ShellLogic::clearError() {
  if (model_) model_->setErrorMessage(std::nullopt);
}

// Carries out the first command with this id; an id that is not in the table does nothing.
void ShellLogic::run(const QString& commandId) {
  if (!model_) return;
  for (const auto& c : commands())
    if (c.id == app::str(commandId)) {
      // Tested again here because the row that was chosen may be older than the core's present
      // state.
      if (!c.shown(*model_) || !c.enabled(*model_)) return;
      // Chosen while a field has the keyboard, a row of the field's keys types in the field.
      if (c.fieldKey && commands::TextFocus::shared().send(app::qs(c.shortcut))) return;
      // Reached only when no field took the keys, so a command never both types in a field and
      // acts.
      c.action(*model_);
      return;
    }
}

}  // namespace vusk::shell

// The texts are the role names by which the views read a row, so renaming one means changing the
// views that use it. The span refers to a static array and stays valid after the return.
std::span<const vusk::app::RowRole<vusk::shell::CommandRow>>
vusk::app::RowTraits<vusk::shell::CommandRow>::roles() {
  using R = vusk::shell::CommandRow;
  static const RowRole<R> list[] = {{"commandId", [](const R& r) { return QVariant(r.commandId); }},
                                    {"menu", [](const R& r) { return QVariant(r.menu); }},
                                    {"title", [](const R& r) { return QVariant(r.title); }},
                                    {"shortcut", [](const R& r) { return QVariant(r.shortcut); }},
                                    {"enabled", [](const R& r) { return QVariant(r.enabled); }},
                                    {"shown", [](const R& r) { return QVariant(r.shown); }},
                                    {"separator", [](const R& r) { return QVariant(r.separator); }},
                                    {"keyOn", [](const R& r) { return QVariant(r.keyOn); }}};
  return list;
}
