/*
 * Turns the session model's state into what the sidebar, the rail and the new-channel sheet show,
 * and turns clicks back into calls on that model. For the sidebar, a model signal or a new space
 * leads to refresh, which builds entries through the sidebar rules and hands them to apply; apply
 * edits the rows in place, so views get inserts, moves and removals and not a reset. The rail
 * keeps no values of its own: one changed signal makes views read its getters again. The
 * new-channel form collects values, and create queues a coroutine that makes the channel and then
 * selects it. The model is held by QPointer throughout, since it can go away before its users do.
 */
#include "app/sidebar/SidebarRows.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/model/AppModel.h"
#include "app/model/Gadgets.h"
#include "app/model/OnMain.h"
#include "app/shell/MainView.h"
#include "core/lib.h"

namespace vusk::sidebar {

using app::qs;

namespace {

// Empty when the text names no space. Callers turn that into an empty list, an undefined action or
// an empty title.
std::optional<AppSpace> spaceNamed(const QString& name) {
  return app::fromText<AppSpace>(name.toStdString());
}

QString kindName(EntryKind kind) {
  // There is no default case, so a compiler can warn when a new kind is not handled here.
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
      // Text leaves the switch and shares the last return, so a value outside the listed kinds is
      // also shown as text.
      break;
  }
  return QStringLiteral("text");
}

// Works out everything a delegate reads for one entry, once, so that data only has to look values
// up. The keys must match kRoleNames exactly, because data finds them by that text. Emphasis, the
// menu and the spoken label follow the row rules for entries of kind row only; other kinds get
// false, an empty list and their plain title.
QVariantMap rolesOf(const Entry& e) {
  const RowInputs& in = e.row;
  const bool emphasised = e.kind == EntryKind::row && isEmphasised(in, e.selected);
  QVariantList menu;
  if (e.kind == EntryKind::row) {
    for (const MenuItem& m : rowMenu(in.destination, in.muted, in.privateChannel, e.favorite)) {
      menu.push_back(QVariantMap{{"action", qs(m.action)}, {"text", qs(m.text)}});
    }
  }
  // An absent number becomes empty text while a present zero becomes "0", so a view can tell the
  // two apart.
  const auto number = [](const auto& n) { return n ? QString::number(*n) : QString(); };
  return {
      {"kind", kindName(e.kind)},
      {"group", qs(e.group)},
      {"key", qs(e.key)},
      {"title", qs(in.title)},
      {"symbol", qs(in.symbol)},
      {"glyph", qs(in.glyph)},
      {"dot", qs(in.dot)},
      {"glyphKind", glyphName(glyphKind(in))},
      {"presence", in.presence.value_or(false)},
      {"emoji", qs(in.trailingEmoji)},
      {"selected", e.selected},
      {"emphasised", emphasised},
      {"opacity", rowOpacity(in.muted, e.selected)},
      {"count", number(shownCount(in))},
      {"unread", number(shownUnread(in))},
      {"badge", number(shownBadge(in))},
      {"spoken", e.kind == EntryKind::row ? qs(spokenLabel(in)) : qs(in.title)},
      {"menu", menu},
      {"huddle", e.huddle ? static_cast<int>(e.huddle->people.size()) : -1},
      {"huddleTip", e.huddle ? qs(huddleTooltip(*e.huddle)) : QString()},
      {"addHelp", qs(e.addHelp)},
      {"action", qs(e.action)},
      {"muted", in.muted},
      {"depth", in.depth},
  };
}

// Position i here is the name of role KindRole + i, in data as well as in roleNames. The order
// must therefore follow the Role enum: inserting a role in one place only would shift the later
// names onto the wrong values.
const char* const kRoleNames[] = {
    "kind",     "group", "key",      "title",      "symbol",  "glyph",  "dot",    "glyphKind",
    "presence", "emoji", "selected", "emphasised", "opacity", "count",  "unread", "badge",
    "spoken",   "menu",  "huddle",   "huddleTip",  "addHelp", "action", "muted",  "depth"};

app::AppModel* installed() { return app::AppModel::create(nullptr, nullptr); }

}  // namespace

// --- SidebarRows

SidebarRows::SidebarRows(QObject* parent) : SidebarRows(installed(), parent) {}

// Rows are not built here; the first setSpace or the first connected model signal fills the list.
SidebarRows::SidebarRows(app::AppModel* model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {
  connectModel();
}

// Connects the model signals that can alter what build reads. A new input in build needs its
// signal added here, or the rows stay stale until some other signal arrives. With no model nothing
// is connected and build returns an empty list.
void SidebarRows::connectModel() {
  if (!model_) return;
  using M = app::AppModel;
  const auto again = [this] { refresh(); };
  connect(model_, &M::sidebarChanged, this, again);
  connect(model_, &M::selectionChanged, this, again);
  connect(model_, &M::isAdminChanged, this, again);
  connect(model_, &M::issueDetailChanged, this, again);
  connect(model_, &M::docsChanged, this, again);
  connect(model_, &M::liveCallsChanged, this, again);
  connect(model_, &M::inboxCountsChanged, this, again);
  connect(model_, &M::inboxBoxChanged, this, again);
  connect(model_, &M::inboxFilterChanged, this, again);
}

void SidebarRows::setSpace(const QString& space) {
  if (space == space_) return;
  space_ = space;
  // Sent before the rows are rebuilt, so a slot called directly by this signal still sees the
  // previous space's rows.
  Q_EMIT spaceChanged();
  refresh();
}

// Gathers the inputs for the current space and leaves the choice and order of entries to the rule
// functions. An unknown space, a missing model or a sidebar that is not there yet all give an
// empty list, which makes apply remove whatever is shown.
std::vector<Entry> SidebarRows::build() const {
  if (!model_) return {};
  const auto space = spaceNamed(space_);
  if (!space) return {};
  const auto& sidebar = model_->sidebar();
  switch (*space) {
    case AppSpace::chat: {
      if (!sidebar) return {};
      // The callback holds its own QPointer and not `this`, so a lookup made after the model is
      // gone answers with no call.
      const QPointer<app::AppModel> model = model_;
      return chatEntries({&*sidebar, model_->selection(), model_->isAdmin(),
                          [model](const std::string& id) -> std::optional<CallInfo> {
                            return model ? model->huddle(id) : std::nullopt;
                          }});
    }
    case AppSpace::projects: {
      if (!sidebar) return {};
      ProjectsInputs in;
      in.sidebar = &*sidebar;
      in.selection = model_->selection();
      if (const auto& detail = model_->issueDetail()) in.issueProject = detail->issue.project.id;
      const QPointer<app::AppModel> model = model_;
      in.docProject = [model](const std::string& page) -> std::optional<std::string> {
        return model ? model->docProject(page) : std::nullopt;
      };
      return projectEntries(in);
    }
    case AppSpace::inbox:
      // The sidebar is not passed to inboxEntries; the test only keeps the list empty until the
      // sidebar is there, as in the other spaces.
      if (!sidebar) return {};
      return inboxEntries(
          {model_->inboxCounts(), model_->selection(), model_->inboxBox(), model_->inboxFilter()});
    default:
      return {};
  }
}

void SidebarRows::refresh() {
  std::vector<Entry> entries = build();
  std::vector<EntryFace> next;
  next.reserve(entries.size());
  // Roles stay empty here. The apply step fills them only for entries that are new or differ from
  // the row shown, which spares that work for unchanged rows.
  for (Entry& e : entries) next.push_back({std::move(e), {}});
  apply(std::move(next));
}

// Changes rows_ into `next` in three stages: drop the ids that are gone, find the largest set of
// rows that can stay still, then walk `next` from the front and update, move or insert at each
// position. After step i, rows 0 to i match `next`. Each change to rows_ sits between its begin
// and end calls, as Qt requires, so views can keep delegates and scroll position.
void SidebarRows::apply(std::vector<EntryFace> next) {
  // An entry's identity is its group and key together. The separator keeps pairs apart that would
  // otherwise join to the same text: "a" with "bc" and "ab" with "c".
  const auto id = [](const EntryFace& f) { return f.entry.group + '\x1f' + f.entry.key; };
  const int before = count();
  // Entries that went, from the end so the positions of the others hold.
  std::unordered_map<std::string, std::size_t> wanted;
  wanted.reserve(next.size());
  for (std::size_t i = 0; i < next.size(); ++i) wanted.emplace(id(next[i]), i);
  for (int i = count() - 1; i >= 0; --i) {
    if (!wanted.contains(id(rows_[static_cast<std::size_t>(i)]))) {
      beginRemoveRows({}, i, i);
      rows_.erase(rows_.begin() + i);
      endRemoveRows();
    }
  }
  // The entries that stay in place are the longest run already in the new order; the others move.
  std::vector<std::size_t> order;
  order.reserve(rows_.size());
  // The lookup with at cannot throw, because the loop above removed every row whose id is not in
  // `wanted`.
  for (const EntryFace& f : rows_) order.push_back(wanted.at(id(f)));
  std::unordered_set<std::string> stays;
  {
    // Finds the longest increasing run in `order`. For rows A B C D and the new order B C D A,
    // `order` is 3 0 1 2; the 3 is replaced by 0 as the best run of length one, then 1 and 2
    // extend it, so B, C and D stay and only A moves.
    std::vector<std::size_t> tails;  // positions in `order` ending the best run of each length
    std::vector<std::ptrdiff_t> back(order.size(), -1);
    for (std::size_t k = 0; k < order.size(); ++k) {
      // The values order[t] for t in `tails` are increasing, which makes the binary search valid.
      // It finds the first run whose last value is not below order[k]; that run's end is replaced,
      // or a longer run begins when there is none.
      const auto it = std::lower_bound(tails.begin(), tails.end(), order[k],
                                       [&](std::size_t t, std::size_t v) { return order[t] < v; });
      const std::size_t length = static_cast<std::size_t>(it - tails.begin());
      // Links to the end of the run one shorter, so that the whole run can be walked backwards
      // afterwards; -1 marks its first element.
      back[k] = length > 0 ? static_cast<std::ptrdiff_t>(tails[length - 1]) : -1;
      if (it == tails.end()) {
        tails.push_back(k);
      } else {
        *it = k;
      }
    }
    // Follows the links from the end of the longest run. With no rows left the walk starts at -1
    // and does nothing.
    for (std::ptrdiff_t k = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); k >= 0;
         k = back[static_cast<std::size_t>(k)]) {
      stays.insert(id(rows_[static_cast<std::size_t>(k)]));
    }
  }
  // Ids already sent to the end once. Without this record, rows that are due to move could be sent
  // round the end for ever while the loop looks for a key that is not in the list yet.
  std::unordered_set<std::string> parked;
  // Here `to` is where the row ends up, while Qt wants the row it is placed before, counted with
  // the moving row still there. Moving row 0 to place 3 therefore announces 4, but the insert
  // after the erase uses 3.
  const auto move = [this](int from, int to) {
    // `to` counts positions before the move, as the model's signal does.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    EntryFace moved = std::move(rows_[static_cast<std::size_t>(from)]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(moved));
    endMoveRows();
  };
  // An unchanged entry sends no signal and keeps its computed roles. Otherwise the entry is moved
  // out of `next`, so next[i] must not be read afterwards.
  const auto update = [this](std::size_t i, EntryFace& f) {
    if (rows_[i] == f) return;
    f.roles = rolesOf(f.entry);
    rows_[i] = std::move(f);
    Q_EMIT dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
  };
  for (std::size_t i = 0; i < next.size(); ++i) {
    const std::string key = id(next[i]);
    const int at = static_cast<int>(i);
    // Repeats only after parking a row. An id is parked at most once, so the loop ends in an
    // update, a move or an insert.
    for (;;) {
      if (i < rows_.size() && id(rows_[i]) == key) {
        update(i, next[i]);
        break;
      }
      // An entry that moves and stands in the way waits at the end.
      if (i + 1 < rows_.size()) {
        const std::string occupant = id(rows_[i]);
        if (!stays.contains(occupant) && !parked.contains(occupant)) {
          parked.insert(occupant);
          move(at, count() - 1);
          continue;
        }
      }
      // Searches from i onwards because the places before it are settled. Place i itself was just
      // found not to match, so a hit lies further down and the move always goes up. For A B C D
      // becoming D A B C, A is a staying row, so D is fetched from 3 to 0 in one move.
      const auto found = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(i), rows_.end(),
                                      [&](const EntryFace& f) { return id(f) == key; });
      if (found != rows_.end()) {
        move(static_cast<int>(found - rows_.begin()), at);
        update(i, next[i]);
      } else {
        next[i].roles = rolesOf(next[i].entry);
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, std::move(next[i]));
        endInsertRows();
      }
      break;
    }
  }
  // The count signal goes out once, after all edits, and not when equal numbers of rows came and
  // went.
  if (count() != before) Q_EMIT countChanged();
}

int SidebarRows::rowCount(const QModelIndex& parent) const {
  // A flat list: rows themselves have no children, so a valid parent gives 0.
  return parent.isValid() ? 0 : count();
}

QVariant SidebarRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  // Roles below KindRole, such as Qt's display role, give a negative position and so an empty
  // value.
  const int at = role - KindRole;
  if (at < 0 || at >= static_cast<int>(std::size(kRoleNames))) return {};
  return rows_[static_cast<std::size_t>(index.row())].roles.value(QLatin1String(kRoleNames[at]));
}

QHash<int, QByteArray> SidebarRows::roleNames() const {
  QHash<int, QByteArray> out;
  for (int i = 0; i < static_cast<int>(std::size(kRoleNames)); ++i) {
    out.insert(KindRole + i, kRoleNames[i]);
  }
  return out;
}

// Entries with the actions messageSomeone and invite work whatever their kind; beyond those, only
// entries of kind row react. A row number outside the list is ignored.
void SidebarRows::activate(int row) {
  if (!model_ || row < 0 || row >= count()) return;
  const Entry& e = rows_[static_cast<std::size_t>(row)].entry;
  if (e.action == "messageSomeone") {
    // Set before the menu opens, so that the start mode is already in place when it does.
    model_->setCommandMenuStartsInPeople(true);
    model_->setCommandMenuOpen(true);
    return;
  }
  if (e.action == "invite") {
    Q_EMIT inviteRequested();
    return;
  }
  if (e.kind != EntryKind::row) return;
  if (e.action == "inbox") {
    // Copied out because the setters below can emit signals connected to refresh, which may move
    // or erase the row that `e` refers to. An inbox row must carry a box, as it is read without a
    // test.
    const auto destination = e.row.destination;
    const auto box = *e.box;
    const auto filter = e.filter;
    model_->setInboxFilter(filter);
    // Slots run by the setter could destroy the model, so the pointer is tested again before each
    // further use.
    if (!model_) return;
    model_->setInboxBox(box);
    if (model_ && model_->selection() != destination) model_->setSelection(destination);
    return;
  }
  model_->setSelection(e.row.destination);
}

// Acts on the row's destination id and ignores an unknown action. Opening a window and leaving are
// only signalled, for the view to carry out; muting and favorites go straight to the model. Both
// actions of such a pair call the same toggle, so which one was chosen is not passed on.
void SidebarRows::menuAction(int row, const QString& action) {
  if (!model_ || row < 0 || row >= count()) return;
  const Entry& e = rows_[static_cast<std::size_t>(row)].entry;
  const QString id = qs(e.row.destination.id);
  if (action == u"openWindow") {
    Q_EMIT windowRequested(id);
  } else if (action == u"mute" || action == u"unmute") {
    (void)model_->toggleMute(id);
  } else if (action == u"leave") {
    Q_EMIT leaveRequested(id, qs(e.row.title));
  } else if (action == u"favorite" || action == u"unfavorite") {
    model_->toggleFavorite(id);
  }
}

// --- RailModel

RailModel::RailModel(QObject* parent) : RailModel(installed(), parent) {}

// All properties share the one changed signal. A getter that starts to read another model value
// needs that value's signal connected here, or its binding will not update.
RailModel::RailModel(app::AppModel* model, QObject* parent) : QObject(parent), model_(model) {
  if (!model_) return;
  using M = app::AppModel;
  const auto again = [this] { Q_EMIT changed(); };
  connect(model_, &M::sessionChanged, this, again);
  connect(model_, &M::workspaceIdChanged, this, again);
  connect(model_, &M::sidebarChanged, this, again);
  connect(model_, &M::spaceChanged, this, again);
  connect(model_, &M::settingsPageChanged, this, again);
  connect(model_, &M::inboxCountsChanged, this, again);
  connect(model_, &M::liveStatusChanged, this, again);
  connect(model_, &M::membersChanged, this, again);
}

std::vector<RailButton> RailModel::railButtons() const {
  if (!model_) return {};
  RailInputs in;
  in.spaces = model_->spaces();
  in.space = model_->space();
  in.settingsOpen = model_->settingsPage().has_value();
  in.inboxUnread = model_->inboxCounts().unread;
  // The badge stays unset, which differs from zero, while there is no sidebar.
  if (const auto& s = model_->sidebar()) in.sidebarBadge = s->badge;
  return sidebar::railButtons(in);
}

QVariantList RailModel::buttons() const {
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

// Hands over the names from the sidebar and from the session, either of which may be missing, and
// lets railWorkspaceName choose. The tile's letter and spoken text are derived from this result,
// so the three agree.
QString RailModel::workspaceName() const {
  if (!model_) return {};
  std::optional<std::string> fromSidebar;
  if (const auto& s = model_->sidebar()) fromSidebar = s->workspaceName;
  std::optional<std::string> fromSession;
  if (const auto w = model_->workspace()) fromSession = w->name;
  return qs(railWorkspaceName(fromSidebar, fromSession));
}

QString RailModel::tileLetter() const {
  return qs(sidebar::tileLetter(workspaceName().toStdString()));
}
QString RailModel::tileSpoken() const {
  return qs(sidebar::tileSpoken(workspaceName().toStdString()));
}

QString RailModel::iconId() const {
  if (!model_) return {};
  const auto w = model_->workspace();
  return w ? qs(w->iconId) : QString();
}

QVariantList RailModel::switcherEntries() const {
  if (!model_) return {};
  std::vector<std::pair<std::string, std::string>> workspaces;
  if (const auto& s = model_->session()) {
    for (const auto& w : s->workspaces) workspaces.emplace_back(w.id, w.name);
  }
  QVariantList out;
  for (const SwitcherEntry& e : switcher(workspaces, model_->workspaceId())) {
    out.push_back(QVariantMap{{"id", qs(e.id)},
                              {"title", qs(e.title)},
                              {"checked", e.checked},
                              {"action", qs(e.action)}});
  }
  return out;
}

// Without a model this still returns a button, built for no person and an offline status, so the
// getters below need no test of their own. Each of them builds the whole button again and takes
// one field.
PersonButton RailModel::person() const {
  if (!model_) return personButton(std::nullopt, LiveStatus::offline);
  return personButton(model_->me(), model_->liveStatus());
}

QString RailModel::personName() const { return qs(person().name); }
QString RailModel::avatarId() const { return qs(person().avatarId); }
QString RailModel::personTooltip() const { return qs(person().tooltip); }
QString RailModel::personSpoken() const { return qs(person().spoken); }
QStringList RailModel::personMenu() const {
  QStringList out;
  for (const auto& m : person().menu) out.push_back(qs(m));
  return out;
}
QString RailModel::liveLabelText() const {
  return model_ ? qs(liveLabel(model_->liveStatus())) : QString();
}
QString RailModel::dotColor() const {
  return model_ ? qs(liveDotColor(model_->liveStatus())) : QString();
}

void RailModel::openSpace(int space) {
  // The range test comes before the cast and relies on AppSpace values running from 0 without
  // gaps.
  if (model_ && space >= 0 && space < static_cast<int>(app::allCases<AppSpace>().size())) {
    model_->open(static_cast<AppSpace>(space));
  }
}

// Looks the index up in a list built afresh, so the index must come from the entries as they stand
// after the latest changed signal. The entry's action decides what happens; its id matters only
// for select.
void RailModel::choose(int index) {
  if (!model_) return;
  const QVariantList entries = switcherEntries();
  if (index < 0 || index >= entries.size()) return;
  const QVariantMap e = entries[index].toMap();
  const QString action = e.value("action").toString();
  if (action == u"select") {
    model_->select(e.value("id").toString().toStdString());
  } else if (action == u"join") {
    model_->setRoute(app::OnboardingRoute::pick);
  } else if (action == u"signOut") {
    model_->signOut();
  }
}

// Matches the exact menu text, including the single ellipsis character. Rewording an entry where
// the menu is built makes it do nothing until the text here is changed too.
void RailModel::personAction(const QString& text) {
  if (!model_) return;
  if (text == u"Set a status…") {
    Q_EMIT statusRequested();
  } else if (text == u"Set out of office…" || text == u"Out of office…") {
    model_->setRequest(app::AppRequest{app::AppRequest::OutOfOffice{}});
  } else if (text == u"View profile") {
    // Does nothing while the person is not known.
    if (const auto me = model_->me()) model_->setProfileOpen(me->userId);
  } else if (text == u"Settings…") {
    model_->setSettingsPage(app::SettingsPage::profile);
  }
}

// --- SidebarKit

QVariantMap SidebarKit::rowPadding(int depth, double s) const {
  // The qualifier is needed: inside the class the bare name finds this method and not the free
  // function with the rule.
  const Insets i = sidebar::rowPadding(depth, s);
  return {{"top", i.top}, {"leading", i.leading}, {"bottom", i.bottom}, {"trailing", i.trailing}};
}

QVariantMap SidebarKit::section(double s) const {
  const SectionMetrics m = sectionMetrics(s);
  return {{"spacing", m.spacing}, {"side", m.side}, {"bottom", m.bottom}};
}

QVariant SidebarKit::headerAction(const QString& space, const QVariant& isGuest) const {
  const auto named = spaceNamed(space);
  if (!named) return {};
  // Three states: undefined or null from QML leaves this unset, meaning not known yet, which the
  // rule receives separately from true and false.
  std::optional<bool> guest;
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

// The number is cast without a range test, so callers must pass a LiveStatus value; the same holds
// for liveDot.
QString SidebarKit::liveLabel(int status) const {
  return qs(sidebar::liveLabel(static_cast<LiveStatus>(status)));
}
QString SidebarKit::liveDot(int status) const {
  return qs(liveDotColor(static_cast<LiveStatus>(status)));
}

QString SidebarKit::spaceName(int space) const {
  // Out of range gives empty text, tested before the cast as in openSpace.
  if (space < 0 || space >= static_cast<int>(app::allCases<AppSpace>().size())) return {};
  return qs(std::string(app::text(static_cast<AppSpace>(space))));
}

void SidebarKit::openNotificationSettings() const {
  if (auto* model = installed()) model->setSettingsPage(app::SettingsPage::notifications);
}

// --- NewChannelForm

NewChannelForm::NewChannelForm(QObject* parent) : NewChannelForm(installed(), parent) {}

NewChannelForm::NewChannelForm(app::AppModel* model, QObject* parent)
    : QObject(parent), model_(model) {
  if (model_) {
    // The workspace name in publicDetailText comes from the sidebar, so a sidebar change is passed
    // on as the signal of that property.
    connect(model_, &app::AppModel::sidebarChanged, this, &NewChannelForm::workspaceChanged);
  }
}

QString NewChannelForm::publicDetailText() const {
  std::optional<std::string> name;
  if (model_) {
    if (const auto& s = model_->sidebar()) name = s->workspaceName;
  }
  return qs(publicDetail(name));
}

NewChannelRequest NewChannelForm::request() const {
  std::vector<std::string> people;
  for (const QString& p : people_) people.push_back(p.toStdString());
  std::optional<std::string> project;
  // An empty text is the form's way of saying no project; the request carries it as an absent
  // value.
  if (!project_.isEmpty()) project = project_.toStdString();
  return newChannelRequest(name_.toStdString(), description_.toStdString(), isPrivate_, people,
                           project);
}

void NewChannelForm::togglePerson(const QString& id) {
  if (people_.contains(id)) {
    people_.removeAll(id);
  } else {
    people_.push_back(id);
  }
  Q_EMIT changed();
}

void NewChannelForm::removePerson(const QString& id) {
  // Signals only when something was removed, unlike togglePerson, which always alters the list.
  if (people_.removeAll(id) > 0) Q_EMIT changed();
}

bool NewChannelForm::create() {
  if (!ready()) return false;
  // True means the name was accepted, not that a channel exists, so the sheet may close even with
  // no model.
  if (!model_) return true;
  // The values as they are now; the request starts once the sheet has closed.
  QMetaObject::invokeMethod(
      model_.data(),
      [model = model_, request = request()]() mutable {
        if (model) createChannel(*model, std::move(request));
      },
      Qt::QueuedConnection);
  return true;
}

namespace {

// Parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once it suspends and createChannel has returned.
QCoro::Task<> runCreate(QPointer<app::AppModel> model, NewChannelRequest request) {
  if (!model) co_return;
  // A channel made in a workspace the person has since left comes back as none.
  auto pending =
      model->attempt([request = std::move(request)](const VuskClient& c, const std::string& ws) {
        return c.createChannel(ws, request.name, request.isPrivate, request.memberIds,
                               request.description, request.projectId);
      });
  const auto made = co_await pending;
  // The model is tested again because it may have been destroyed during the wait. With no channel
  // returned, the selection stays as it was.
  if (model && made) model->setSelection(app::Destination::channel(*made));
}

// The new-channel sheet, and the rail and sidebar of the main window.
const bool kRegistered = [] {
  shell::registerScreen("newChannel", QStringLiteral("qrc:/Vusk/Sidebar/NewChannelSheet.qml"));
  shell::registerScreen("spaceRail", QStringLiteral("qrc:/Vusk/Sidebar/SpaceRail.qml"));
  shell::registerScreen("sidebar", QStringLiteral("qrc:/Vusk/Sidebar/SidebarView.qml"));
  return true;
}();

}  // namespace

void createChannel(app::AppModel& model, NewChannelRequest request) {
  (void)kRegistered;
  // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
  // handle, so this function returns at the first suspension, before the channel exists.
  runCreate(QPointer<app::AppModel>(&model), std::move(request));
}

}  // namespace vusk::sidebar
