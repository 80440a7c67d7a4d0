/*
 * Puts the session core's settings data into a form QML can bind to: one object for the area
 * around the pages, one for the notification table. Each takes its core once through setApp,
 * connects to the core's signals, and from then on re-reads the core in its getters instead of
 * keeping copies. An edit to the notification table copies the stored record, changes one value
 * and hands the whole record to SettingsState; the table is redrawn when the core emits
 * notifyPrefsChanged. Before a core is set, the getters fall back to defaults and the edits do
 * nothing.
 */
#include "app/settings/SettingsArea.h"

#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/settings/ProfileForm.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/SettingsScreens.h"
#include "app/settings/SettingsState.h"
#include "core/people.h"
#include "protocol/sync/session_info.h"

namespace vusk::settings {

namespace {

struct NotifyGroup {
  const char* title;
  const char* symbol;
  std::array<std::pair<const char*, const char*>, 3> rows;  // key, title; a null key ends it
};

// The order here is the order on screen. Each key has to equal the key of a stored preference row,
// and it also becomes the line's key in the keyed list, so no two rows may share one.
const std::array<NotifyGroup, 4> notifyGroups{{
    {"Chat",
     "bubble.left",
     {{{"dm", "Direct messages"},
       {"mention", "@mentions of me"},
       {"thread", "Replies in threads I\u2019m in"}}}},
    {"Projects",
     "checkmark.circle",
     {{{"assigned", "Assigned to me"},
       {"task_comment", "Comments on my tasks"},
       {"task_status", "Status changes on my tasks"}}}},
    {"Docs",
     "doc.text",
     {{{"doc_comment", "Comments and replies on my docs"},
       {"doc_shared", "Shared with me"},
       {nullptr, nullptr}}}},
    {"Calendar and calls",
     "calendar",
     {{{"invite", "Invites and changes"},
       {"starting", "Starting in 10 minutes"},
       {nullptr, nullptr}}}},
}};

QVariantList optionList(std::initializer_list<std::pair<const char*, const char*>> options) {
  QVariantList list;
  for (const auto& [key, label] : options)
    list.append(QVariantMap{{QStringLiteral("key"), QString::fromUtf8(key)},
                            {QStringLiteral("label"), QString::fromUtf8(label)}});
  return list;
}

// One entry for each field of NotifyLine; a new field needs its own entry and a raised count
// before roles() hands it on.
const std::array<app::RowRole<NotifyLine>, 8> notifyRoles{{
    {"band", [](const NotifyLine& l) { return QVariant(l.band); }},
    {"first", [](const NotifyLine& l) { return QVariant(l.first); }},
    {"key", [](const NotifyLine& l) { return QVariant(l.key); }},
    {"title", [](const NotifyLine& l) { return QVariant(l.title); }},
    {"symbol", [](const NotifyLine& l) { return QVariant(l.symbol); }},
    {"inbox", [](const NotifyLine& l) { return QVariant(l.inbox); }},
    {"desktop", [](const NotifyLine& l) { return QVariant(l.desktop); }},
    {"phone", [](const NotifyLine& l) { return QVariant(l.phone); }},
}};

// The result points into prefs, so it holds only while that record lives and its rows stay
// unchanged. Null means no record or no such row, and the caller then keeps the defaults.
const NotifyRowRecord* rowOf(const NotifyPrefsRecord* prefs, const std::string& key) {
  if (!prefs) return nullptr;
  for (const auto& row : prefs->rows)
    if (row.key == key) return &row;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The area

SettingsArea::SettingsArea(QObject* parent)
    : QObject(parent), lines_(app::KeyedList::of<SidebarLine>(this)) {
  // Fills the sidebar before a core is set; with no admin known, the workspace pages come out as
  // inert lines.
  refreshLines();
}

SettingsArea::~SettingsArea() = default;

// Defined here because turning the QPointer into a SessionCore pointer needs the full class, which
// the header only declares.
app::SessionCore* SettingsArea::app() const { return model_; }

void SettingsArea::setApp(app::SessionCore* model) {
  // The first core stays: a null or a second one is ignored, so the connections below are made
  // only once.
  if (model_ || !model) return;
  model_ = model;
  using M = app::SessionCore;
  connect(model, &M::isAdminChanged, this, &SettingsArea::refreshLines);
  connect(model, &M::settingsPageChanged, this, &SettingsArea::pageChanged);
  connect(model, &M::membersChanged, this, &SettingsArea::accountChanged);
  connect(model, &M::sessionChanged, this, &SettingsArea::accountChanged);
  // The core may already hold a session, a page and an admin flag whose signals fired before the
  // connections, so everything is announced once by hand.
  refreshLines();
  Q_EMIT appChanged();
  Q_EMIT pageChanged();
  Q_EMIT accountChanged();
}

void SettingsArea::refreshLines() {
  lines_->assign(settings::sidebarLines(model_ && model_->isAdmin()));
}

QString SettingsArea::page() const {
  const auto p = model_ ? model_->settingsPage() : std::nullopt;
  return p ? app::qs(app::text(*p)) : QString();
}

QString SettingsArea::pageSource() const {
  const auto p = model_ ? model_->settingsPage() : std::nullopt;
  if (!p) return {};
  for (const auto& s : pageScreens)
    if (s.page == *p) return app::qs(s.url);
  return {};
}

// With no page open this gives the profile page's width, 660, so a binding still gets a usable
// column.
int SettingsArea::pageWidth() const {
  const auto p = model_ ? model_->settingsPage() : std::nullopt;
  return pageInfo(p.value_or(app::SettingsPage::profile)).columnWidth;
}

QString SettingsArea::email() const {
  const auto me = model_ ? model_->me() : std::nullopt;
  return me ? app::qs(me->email) : QString();
}

QString SettingsArea::signedIn() const {
  const auto& session = model_ ? model_->session() : std::nullopt;
  return signedInTo(session ? qsizetype(session->workspaces.size()) : 0);
}

QString SettingsArea::laterHelp() const { return app::qs(settings::laterHelp); }

void SettingsArea::open(const QString& page) {
  if (!model_) return;
  // Text that names no settings page leaves the open page as it is.
  if (auto p = app::fromText<app::SettingsPage>(app::str(page))) model_->setSettingsPage(*p);
}

void SettingsArea::signOut() {
  if (!model_) return;
  model_->setSettingsPage(std::nullopt);
  model_->signOut();
}

// ---------------------------------------------------------------------------------------------
// The notification table

std::vector<NotifyLine> notifyLines(const NotifyPrefsRecord* prefs) {
  std::vector<NotifyLine> lines;
  // 4 bands plus 3 + 3 + 2 + 2 rows make 14 lines; a changed group table changes this number.
  lines.reserve(14);
  for (const auto& group : notifyGroups) {
    NotifyLine band;
    band.band = band.first = true;
    band.title = QString::fromUtf8(group.title);
    band.symbol = QString::fromUtf8(group.symbol);
    lines.push_back(std::move(band));
    bool first = true;
    for (const auto& [key, title] : group.rows) {
      // Groups with two rows fill the third place with a null key, which must not reach the string
      // conversions below.
      if (!key) break;
      NotifyLine line;
      // Gives true to the group's first row and false to the rest, since exchange clears the flag
      // as it reads it.
      line.first = std::exchange(first, false);
      line.key = QString::fromUtf8(key);
      line.title = QString::fromUtf8(title);
      // A row the record lacks keeps NotifyLine's own defaults: inbox on, desktop and phone off.
      if (const auto* row = rowOf(prefs, key)) {
        line.inbox = row->inbox;
        line.desktop = row->desktop;
        line.phone = row->phone;
      }
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::optional<NotifyPrefsRecord> withBox(const NotifyPrefsRecord& prefs, const std::string& key,
                                         int column, bool on) {
  // Works on a copy, so the caller's record stays as it was. For "dm", column 1 and true, only
  // desktop of the "dm" row turns on; column 3 gives none.
  NotifyPrefsRecord next = prefs;
  for (auto& row : next.rows) {
    if (row.key != key) continue;
    switch (column) {
      case 0:
        row.inbox = on;
        break;
      case 1:
        row.desktop = on;
        break;
      case 2:
        row.phone = on;
        break;
      default:
        return std::nullopt;
    }
    return next;
  }
  return std::nullopt;
}

QString optionLabel(const QVariantList& options, const QString& key) {
  for (const auto& o : options) {
    const auto map = o.toMap();
    if (map.value(QStringLiteral("key")).toString() == key)
      return map.value(QStringLiteral("label")).toString();
  }
  return {};
}

NotifyForm::NotifyForm(QObject* parent)
    : QObject(parent), lines_(app::KeyedList::of<NotifyLine>(this)) {
  show();
}

NotifyForm::~NotifyForm() = default;

app::SessionCore* NotifyForm::app() const { return model_; }

void NotifyForm::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  // Connected before load(), so a change signalled while loading already reaches show(). The
  // show() below draws whatever the core holds at this moment.
  connect(model, &app::SessionCore::notifyPrefsChanged, this, &NotifyForm::show);
  Q_EMIT appChanged();
  load();
  show();
}

QVariantList NotifyForm::schedules() {
  static const QVariantList list =
      optionList({{"weeknights", "Weeknights 7 PM \u2013 8 AM, weekends"},
                  {"nights", "Nights 10 PM \u2013 8 AM"},
                  {"evenings", "Evenings 6 PM \u2013 9 AM"}});
  return list;
}

QVariantList NotifyForm::digests() {
  static const QVariantList list =
      optionList({{"8am", "Daily at 8 AM"}, {"6pm", "Daily at 6 PM"}, {"off", "Off"}});
  return list;
}

bool NotifyForm::quiet() const {
  const auto& p = model_ ? model_->notifyPrefs() : std::nullopt;
  return p && p->quiet;
}

// Until preferences arrive this names a key from schedules(), so scheduleLabel still finds a text;
// digest() does the same with "off".
QString NotifyForm::schedule() const {
  const auto& p = model_ ? model_->notifyPrefs() : std::nullopt;
  return p ? app::qs(p->quietSchedule) : QStringLiteral("weeknights");
}

QString NotifyForm::digest() const {
  const auto& p = model_ ? model_->notifyPrefs() : std::nullopt;
  return p ? app::qs(p->digest) : QStringLiteral("off");
}

void NotifyForm::load() {
  if (auto* state = model_ ? model_->state<SettingsState>() : nullptr) state->loadNotifyPrefs();
}

// The getters read the core directly, so prefsChanged is what makes QML ask them again after the
// lines are replaced.
void NotifyForm::show() {
  const auto& p = model_ ? model_->notifyPrefs() : std::nullopt;
  lines_->assign(notifyLines(p ? &*p : nullptr));
  Q_EMIT prefsChanged();
}

// Nothing on screen is changed here; the lines and getters follow the core's record.
void NotifyForm::save(NotifyPrefsRecord prefs) {
  if (auto* state = model_ ? model_->state<SettingsState>() : nullptr)
    state->saveNotifyPrefs(std::move(prefs));
}

void NotifyForm::setBox(const QString& key, int column, bool on) {
  const auto& p = model_ ? model_->notifyPrefs() : std::nullopt;
  if (!p) return;
  if (auto next = withBox(*p, app::str(key), column, on)) save(std::move(*next));
}

void NotifyForm::setQuiet(bool on) {
  const auto& p = model_ ? model_->notifyPrefs() : std::nullopt;
  if (!p) return;
  // The save takes a whole record, so the other settings travel along unchanged in the copy.
  auto next = *p;
  next.quiet = on;
  save(std::move(next));
}

void NotifyForm::pickSchedule(const QString& key) {
  const auto& p = model_ ? model_->notifyPrefs() : std::nullopt;
  if (!p) return;
  auto next = *p;
  next.quietSchedule = app::str(key);
  save(std::move(next));
}

void NotifyForm::pickDigest(const QString& key) {
  const auto& p = model_ ? model_->notifyPrefs() : std::nullopt;
  if (!p) return;
  auto next = *p;
  next.digest = app::str(key);
  save(std::move(next));
}

}  // namespace vusk::settings

// Stands outside vusk::settings because RowTraits belongs to vusk::app. The table is private to
// this source file and static, so the returned span stays valid.
std::span<const vusk::app::RowRole<vusk::settings::NotifyLine>>
vusk::app::RowTraits<vusk::settings::NotifyLine>::roles() {
  return settings::notifyRoles;
}
