/*
 * Turns the session's projects into what the overview's views read, and sends their choices back
 * to ProjectsState. Layout, tab, filter and order live in that state: a setter writes there, and
 * the state's signals bring the change back through reload(), which rebuilds the shown projects,
 * counts and lines together. Only the collapsed groups are kept here. Without a state the getters
 * fall back to empty or zero values and the setters do nothing to it. A second, separate object
 * ties the hover rules of PeekHover to Qt timers.
 */
#include "app/projects/OverviewLogic.h"

#include <QLocale>
#include <QTimer>
#include <cmath>

#include "app/kit/Days.h"
#include "app/kit/TaskMarks.h"
#include "app/model/KeyedList.h"
#include "app/model/QmlValue.h"
#include "app/projects/ProjectRules.h"
#include "app/projects/ProjectsState.h"
#include "core/chat.h"
#include "protocol/refs.h"

namespace vusk::app {
// Role names follow the fields except for two: id is read as projectId and color as projectColor.
// The key is no role of its own.
template <>
struct RowTraits<projects::OverviewLine> {
  using R = projects::OverviewLine;
  // The key leaves the index out, so a line keeps its identity when it moves.
  static QString key(const R& r, std::size_t) { return r.key; }
  // The span points into this function's static table, so it stays valid after the call.
  static std::span<const RowRole<R>> roles() {
    static const RowRole<R> list[] = {
        {"header", [](const R& r) { return QVariant(r.header); }},
        {"status", [](const R& r) { return QVariant(r.status); }},
        {"statusName", [](const R& r) { return QVariant(r.statusName); }},
        {"count", [](const R& r) { return QVariant(r.count); }},
        {"collapsed", [](const R& r) { return QVariant(r.collapsed); }},
        {"projectId", [](const R& r) { return QVariant(r.id); }},
        {"name", [](const R& r) { return QVariant(r.name); }},
        {"projectColor", [](const R& r) { return QVariant(r.color); }},
        {"favorite", [](const R& r) { return QVariant(r.favorite); }},
        {"health", [](const R& r) { return QVariant(r.health); }},
        {"stale", [](const R& r) { return QVariant(r.stale); }},
        {"leadName", [](const R& r) { return QVariant(r.leadName); }},
        {"target", [](const R& r) { return QVariant(r.target); }},
        {"late", [](const R& r) { return QVariant(r.late); }},
        {"hasProgress", [](const R& r) { return QVariant(r.hasProgress); }},
        {"fraction", [](const R& r) { return QVariant(r.fraction); }},
        {"percent", [](const R& r) { return QVariant(r.percent); }},
        {"milestone", [](const R& r) { return QVariant(r.milestone); }},
        {"milestoneTip", [](const R& r) { return QVariant(r.milestoneTip); }},
        {"hasUpdate", [](const R& r) { return QVariant(r.hasUpdate); }},
        {"author", [](const R& r) { return QVariant(r.author); }},
        {"body", [](const R& r) { return QVariant(r.body); }},
        {"createdAt", [](const R& r) { return QVariant(r.createdAt); }},
        {"updateHealth", [](const R& r) { return QVariant(r.updateHealth); }},
    };
    return list;
  }
};
}  // namespace vusk::app

namespace vusk::projects {

namespace {

// Fills the project half of an OverviewLine; fields with nothing to show keep their defaults,
// which the delegates read as none.
OverviewLine rowOf(const ProjectInfo& p, const kit::Days& days) {
  const ProjectFacts facts(p, days);
  OverviewLine l;
  // Rows start with "p-" and headers with "h-", so a project id can never equal a header's key.
  l.key = QStringLiteral("p-") + app::qs(p.id);
  l.status = int(p.status);
  l.id = app::qs(p.id);
  l.name = app::qs(p.name);
  l.color = app::qs(p.color);
  l.favorite = p.favorite;
  // Stays 0 for a stale project too, since health() withholds an outdated value.
  if (const auto h = facts.health()) l.health = int(*h);
  l.stale = facts.stale();
  if (p.leadName) l.leadName = app::qs(*p.leadName);
  if (p.targetDate) l.target = kit::dueShort(days, app::qs(*p.targetDate));
  l.late = facts.late();
  l.hasProgress = p.progress.total != 0;
  l.fraction = p.progress.fraction;
  // A fraction of 0.375 gives 37.5, rounds to 38 and shows as "38%". The finite check must come
  // before the cast, which has no defined result for such values.
  if (l.hasProgress) {
    // A fraction that is not a number has no percentage to show.
    const double pct = std::round(p.progress.fraction * 100);
    l.percent =
        std::isfinite(pct) ? QString::number(std::int64_t(pct)) + u'%' : QStringLiteral("–");
  }
  // The tip repeats the name and adds the date if there is one; an undated milestone has the bare
  // name in both.
  if (const MilestoneRecord* m = facts.nextMilestone()) {
    l.milestone = app::qs(m->name);
    l.milestoneTip = m->targetDate ? l.milestone + QStringLiteral(", ") +
                                         kit::dueShort(days, app::qs(*m->targetDate))
                                   : l.milestone;
  }
  // The first update is the one shown, the same one ProjectFacts::age() measures from.
  if (!p.updates.empty()) {
    const ProjectUpdateRecord& u = p.updates.front();
    l.hasUpdate = true;
    l.author = app::qs(u.authorName);
    l.body = app::qs(refs::plain_refs(u.body));
    l.createdAt = u.createdAt;
    l.updateHealth = int(u.health);
  }
  return l;
}

}  // namespace

// Keeps the order of listLines(), one line out for each line in. Two started projects in an open
// group give three lines, a header with count 2 and two rows; collapsed, they give the header
// alone.
std::vector<OverviewLine> overviewLines(const ProjectRefs& shown, app::ProjectsTab tab,
                                        const std::set<ProjectStatusRecord>& collapsed,
                                        const kit::Days& days) {
  std::vector<OverviewLine> out;
  for (const ListLine& line : listLines(shown, tab, collapsed)) {
    if (line.project) {
      out.push_back(rowOf(*line.project, days));
      continue;
    }
    OverviewLine h;
    h.header = true;
    h.key = QStringLiteral("h-") + QString::number(int(line.status));
    h.status = int(line.status);
    h.statusName = statusTitle(line.status);
    h.count = line.count;
    h.collapsed = line.collapsed;
    out.push_back(std::move(h));
  }
  return out;
}

QString filterTitle(const app::ProjectsFilter& filter) {
  const auto n = filter.leads.size() + filter.health.size();
  return n == 0 ? QStringLiteral("Filter") : QStringLiteral("Filter \u00b7 %1").arg(n);
}

// The list is made once and only its contents change, as the lines property is declared CONSTANT.
OverviewLogic::OverviewLogic(QObject* parent)
    : QObject(parent), lines_(app::KeyedList::of<OverviewLine>()) {}

// Defined here because the header only forward-declares KeyedList, and unique_ptr needs the whole
// type to delete it.
OverviewLogic::~OverviewLogic() = default;

ProjectsState* OverviewLogic::projects() const { return state_.data(); }

// The old state's connections are cut first, so it can no longer trigger a reload. The new data is
// read before projectsChanged goes out, so its listeners find matching lines and counts.
void OverviewLogic::setProjects(ProjectsState* projects) {
  auto* s = projects;
  if (s == state_) return;
  for (const auto& c : links_) disconnect(c);
  links_.clear();
  state_ = s;
  if (s) {
    for (const auto signal :
         {&ProjectsState::allProjectsChanged, &ProjectsState::filterChanged,
          &ProjectsState::orderChanged, &ProjectsState::tabChanged, &ProjectsState::layoutChanged})
      links_.push_back(connect(s, signal, this, &OverviewLogic::reload));
  }
  reload();
  Q_EMIT projectsChanged();
}

// shown_ points into the state's own projects, so it has to be rebuilt whenever they change. The
// tab counts and strip cover all filtered projects, whatever the tab; only the lines are cut down
// to it. changed comes last, when all the values agree.
void OverviewLogic::reload() {
  const auto& days = kit::Days::shared();
  if (state_) {
    shown_ = projects::shown(state_->allProjects(), state_->filter(), state_->order(), days);
  } else {
    shown_.clear();
  }
  counts_ = tabCounts(shown_);
  strip_ = stripCounts(shown_, days);
  const auto lines = overviewLines(shown_, app::ProjectsTab(tab()), collapsed_, days);
  // Counts headers as well as rows, so a tab whose groups are all collapsed is still not empty.
  tabLines_ = int(lines.size());
  lines_->assign(lines);
  Q_EMIT changed();
}

QAbstractItemModel* OverviewLogic::lines() const { return lines_.get(); }
// Looks at the projects before filtering, which tells an empty workspace from a filter that
// matches nothing.
bool OverviewLogic::noProjects() const { return !state_ || state_->allProjects().empty(); }

// Positions are the ProjectsTab values, as tabCounts() indexes them.
QVariantList OverviewLogic::counts() const {
  QVariantList out;
  for (const int c : counts_) out.push_back(c);
  return out;
}

// Readers go by position: off track, at risk, on track, no update.
QVariantList OverviewLogic::strip() const {
  return {strip_.offTrack, strip_.atRisk, strip_.onTrack, strip_.noUpdate};
}

int OverviewLogic::layout() const { return state_ ? int(state_->layout()) : 0; }
int OverviewLogic::tab() const { return state_ ? int(state_->tab()) : 0; }
// Without a state this is "name", the order orderNamed() also falls back to.
QString OverviewLogic::order() const {
  return state_ ? app::qs(std::string(app::text(state_->order()))) : QStringLiteral("name");
}

namespace {
QStringList listOf(const std::vector<std::string>& v) {
  QStringList out;
  for (const auto& s : v) out.push_back(app::qs(s));
  return out;
}
}  // namespace

QStringList OverviewLogic::healthFilter() const {
  return state_ ? listOf(state_->filter().health) : QStringList();
}
QStringList OverviewLogic::leadFilter() const {
  return state_ ? listOf(state_->filter().leads) : QStringList();
}
int OverviewLogic::filterCount() const {
  return state_ ? int(state_->filter().leads.size() + state_->filter().health.size()) : 0;
}
QString OverviewLogic::filterTitleText() const {
  return filterTitle(state_ ? state_->filter() : app::ProjectsFilter{});
}
QString OverviewLogic::emptyText() const { return emptyTabText(app::ProjectsTab(tab())); }

// Qt numbers weekdays from Monday as 1, so 5 is Friday, the day lastDue() looks for.
QString OverviewLogic::dueText() {
  return QStringLiteral("Updates are due every ") +
         kit::Days::shared().locale().dayName(5, QLocale::LongFormat);
}

// Numbers outside the range are ignored before the cast, so the state never gets an unnamed layout
// from here. setTab() does the same for its five tabs.
void OverviewLogic::setLayout(int layout) {
  if (state_ && layout >= 0 && layout <= 2) state_->setLayout(app::ProjectsLayout(layout));
}
void OverviewLogic::setTab(int tab) {
  if (state_ && tab >= 0 && tab <= 4) state_->setTab(app::ProjectsTab(tab));
}

// A plain method despite its name: it writes the whole filter to the state, whose own
// filterChanged signal then leads to reload().
void OverviewLogic::filterChanged(app::ProjectsFilter filter) {
  if (state_) state_->setFilter(std::move(filter));
}

// The key must be a label as healthLabel() gives it, such as "No update", because shown() compares
// those texts.
void OverviewLogic::toggleHealth(const QString& key) {
  if (!state_) return;
  auto f = state_->filter();
  f.health = toggled(std::move(f.health), app::str(key));
  filterChanged(std::move(f));
}

void OverviewLogic::toggleLead(const QString& userId) {
  if (!state_) return;
  auto f = state_->filter();
  f.leads = toggled(std::move(f.leads), app::str(userId));
  filterChanged(std::move(f));
}

void OverviewLogic::clearFilters() { filterChanged({}); }

void OverviewLogic::setOrder(const QString& id) {
  if (state_) state_->setOrder(orderNamed(id));
}

// erase() gives 0 if the group was open, and then it is inserted. No state signal follows this
// change, so reload() is called directly.
void OverviewLogic::toggleCollapsed(int status) {
  const auto s = ProjectStatusRecord(status);
  if (!collapsed_.erase(s)) collapsed_.insert(s);
  reload();
}

// The argument is not read; the members come from the core. A QML binding that passes a property
// here is still evaluated again when that property changes.
QVariantList OverviewLogic::leadOptions(const QVariant&) const {
  QVariantList out;
  if (!state_) return out;
  for (const auto& m : state_->core().members()) {
    if (m.isGuest) continue;
    out.push_back(QVariantMap{{"id", app::qs(m.userId)},
                              {"title", app::qs(m.name) + (m.isMe ? " (you)" : "")},
                              {"person", app::qs(m.name)}});
  }
  return out;
}

// True from nine members on, with guests counted although leadOptions() leaves them out.
bool OverviewLogic::leadsSearchable(const QVariant&) const {
  return state_ && state_->core().members().size() > 8;
}

// The timers have no receiver object and fire even after this one is gone, so each checks the
// QPointer before touching state_. The second callback can hold a bare this, as state_ is a member
// and dies with it.
PeekLogic::PeekLogic(QObject* parent)
    : QObject(parent),
      state_(
          [self = QPointer<PeekLogic>(this)](std::chrono::milliseconds wait,
                                             std::function<void()> then) {
            QTimer::singleShot(wait, [self, then = std::move(then)] {
              if (self) then();
            });
          },
          [this] { Q_EMIT changed(); }) {}

// An empty string stands for no open peek, and in row() for no hovered row.
QString PeekLogic::peek() const { return state_.peek() ? app::qs(*state_.peek()) : QString(); }
QString PeekLogic::row() const { return state_.row() ? app::qs(*state_.row()) : QString(); }
void PeekLogic::hoverRow(const QString& id, bool inside) { state_.hoverRow(app::str(id), inside); }
void PeekLogic::hoverPeek(bool inside) { state_.hoverPeek(inside); }
QString PeekLogic::when(qint64 createdAt) { return relativeTime(createdAt, kit::Days::shared()); }

}  // namespace vusk::projects
