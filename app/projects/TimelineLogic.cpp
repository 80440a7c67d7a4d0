#include "app/projects/TimelineLogic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/kit/Days.h"
#include "app/kit/TaskMarks.h"
#include "app/model/KeyedList.h"
#include "app/model/QmlValue.h"
#include "app/projects/OverviewLogic.h"
#include "app/projects/ProjectRules.h"
#include "app/projects/ProjectsState.h"

namespace vusk::app {
template <>
struct RowTraits<projects::TimelineRow> {
  using R = projects::TimelineRow;
  static QString key(const R& r, std::size_t) { return r.key; }
  static QVariantList milestonesOf(const R& r) {
    QVariantList out;
    for (const auto& m : r.bar.milestones)
      out.push_back(QVariantMap{{"day", double(m.day)}, {"name", m.name}, {"target", m.target}});
    return out;
  }
  static std::span<const RowRole<R>> roles() {
    static const RowRole<R> list[] = {
        {"group", [](const R& r) { return QVariant(r.group); }},
        {"status", [](const R& r) { return QVariant(r.status); }},
        {"statusName", [](const R& r) { return QVariant(r.statusName); }},
        {"count", [](const R& r) { return QVariant(r.count); }},
        {"projectId", [](const R& r) { return QVariant(r.id); }},
        {"name", [](const R& r) { return QVariant(r.name); }},
        {"projectColor", [](const R& r) { return QVariant(r.color); }},
        {"leadName", [](const R& r) { return QVariant(r.leadName); }},
        {"dot", [](const R& r) { return QVariant(r.dot); }},
        {"dotHelp", [](const R& r) { return QVariant(r.dotHelp); }},
        {"dated", [](const R& r) { return QVariant(r.bar.dated); }},
        {"startDay", [](const R& r) { return QVariant(double(r.bar.startDay)); }},
        {"spanDays", [](const R& r) { return QVariant(double(r.bar.spanDays)); }},
        {"fraction", [](const R& r) { return QVariant(r.bar.fraction); }},
        {"outline", [](const R& r) { return QVariant(r.bar.outline); }},
        {"milestones", [](const R& r) { return QVariant(milestonesOf(r)); }},
    };
    return list;
  }
};
}  // namespace vusk::app

namespace vusk::projects {
using app::qs;

namespace {

using Scale = app::TimelineScale;

std::optional<QDate> timelineDay(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return kit::DueDate::parse(qs(*text));
}

struct Reach {
  QDate lo, hi;
  [[nodiscard]] QDate operator()(QDate d) const { return std::clamp(d, lo, hi); }
};
Reach reachFrom(QDate today) {
  return {today.addYears(-timelineReachYears), today.addYears(timelineReachYears)};
}

constexpr std::array<ProjectStatusRecord, 6> timelineOrder{
    ProjectStatusRecord::started, ProjectStatusRecord::paused,    ProjectStatusRecord::planned,
    ProjectStatusRecord::backlog, ProjectStatusRecord::completed, ProjectStatusRecord::canceled};

// The first Monday on or after a day.
QDate mondayFrom(QDate d) { return d.addDays((7 - kit::Days::weekday(d)) % 7); }

// The Mondays of the weekly marks, from the first one strictly after the range start, that lie
// in the window.
template <class F>
void eachMonday(const TimelineRange& range, qint64 fromDay, qint64 toDay, F&& f) {
  const qint64 to = std::min<qint64>(toDay, range.days);
  const QDate first = kit::Days::next(0, range.start);
  QDate d = first;
  if (fromDay > range.dayOf(first)) d = mondayFrom(range.start.addDays(fromDay));
  for (; range.dayOf(d) < to; d = d.addDays(7)) f(d);
}

}  // namespace

double dayWidth(Scale scale) {
  switch (scale) {
    case Scale::weeks:
      return 24.0;
    case Scale::months:
      return 9.3;
    case Scale::quarters:
      return 3.0;
  }
  return 9.3;
}

int dayStep(Scale scale, double layoutScale) {
  return int(std::round(dayWidth(scale) * layoutScale));
}

TimelineRange timelineRange(const ProjectRefs& projects, QDate today) {
  const Reach reach = reachFrom(today);
  QDate early = today.addMonths(-1);
  QDate late = today.addMonths(2);
  for (const ProjectInfo* p : projects) {
    const auto s = timelineDay(p->startDate);
    const auto t = timelineDay(p->targetDate);
    if (const auto e = s ? s : t) early = std::min(early, reach(*e));
    if (s || t) late = std::max(late, reach(std::max(s.value_or(*t), t.value_or(*s))));
  }
  TimelineRange r;
  r.start = kit::Days::monthStart(early);
  r.days = int(r.start.daysTo(kit::Days::monthStart(late).addMonths(1)));
  if (r.days <= 0) r.days = 90;
  return r;
}

std::vector<TimelineLine> timelineLines(const ProjectRefs& projects) {
  std::vector<TimelineLine> out;
  for (const ProjectStatusRecord status : timelineOrder) {
    const auto n = std::ranges::count_if(projects, [&](auto* p) { return p->status == status; });
    if (n == 0) continue;
    out.push_back({QStringLiteral("g-") + statusTitle(status), status, int(n), nullptr});
    for (const ProjectInfo* p : projects)
      if (p->status == status) out.push_back({qs(p->id), status, 0, p});
  }
  return out;
}

TimelineBar timelineBar(const ProjectInfo& info, const TimelineRange& range, QDate today) {
  TimelineBar bar;
  const Reach reach = reachFrom(today);
  auto s = timelineDay(info.startDate);
  auto t = timelineDay(info.targetDate);
  if (!s && !t) return bar;
  bar.dated = true;
  if (s) s = reach(*s);
  if (t) t = reach(*t);
  const QDate start = s ? *s : t->addDays(-14);
  const QDate end = t ? *t : s->addDays(14);
  bar.startDay = range.dayOf(start);
  bar.spanDays = std::max<qint64>(1, range.dayOf(end) - bar.startDay + 1);
  const double f = std::isfinite(info.progress.fraction) ? info.progress.fraction : 0;
  bar.fraction = info.status == ProjectStatusRecord::completed || f > 1 ? 1 : f;
  const bool early =
      info.status == ProjectStatusRecord::backlog || info.status == ProjectStatusRecord::planned;
  bar.outline = (early && bar.fraction == 0) || !s || !t;
  for (const MilestoneRecord& m : info.milestones) {
    const auto d = timelineDay(m.targetDate);
    if (!d) continue;
    bar.milestones.push_back({range.dayOf(*d), qs(m.name), qs(*m.targetDate)});
  }
  return bar;
}

QString milestoneHelp(const QString& name, const QString& target, const kit::Days& days) {
  return name + QStringLiteral(", ") + kit::dueShort(days, target);
}

QString barHelp(const ProjectInfo& info, const kit::Days& days) {
  QStringList parts{qs(info.name)};
  const auto shortOf = [&](const std::string& text) { return kit::dueShort(days, qs(text)); };
  if (info.startDate && info.targetDate)
    parts << shortOf(*info.startDate) + QStringLiteral(" → ") + shortOf(*info.targetDate);
  else if (info.startDate)
    parts << QStringLiteral("from ") + shortOf(*info.startDate);
  else if (info.targetDate)
    parts << QStringLiteral("due ") + shortOf(*info.targetDate);
  if (info.progress.total != 0) {
    const double pct = std::round(info.progress.fraction * 100);
    if (std::isfinite(pct)) parts << QString::number(qint64(pct)) + QStringLiteral("% done");
  }
  return parts.join(QStringLiteral(", "));
}

std::vector<AxisMark> monthStarts(const TimelineRange& range, Scale scale, const kit::Days& days,
                                  qint64 fromDay, qint64 toDay) {
  std::vector<AxisMark> out;
  const qint64 to = std::min<qint64>(toDay, range.days);
  const qint64 from = std::clamp<qint64>(fromDay, 0, std::max(range.days - 1, 0));
  const char* skeleton = scale == Scale::quarters ? "MMMyy" : "MMM";
  for (QDate m = kit::Days::monthStart(range.start.addDays(from)); range.dayOf(m) < to;
       m = m.addMonths(1))
    out.push_back({range.dayOf(m), days.format(skeleton, m, 0)});
  return out;
}

std::vector<AxisMark> weekStarts(const TimelineRange& range, qint64 fromDay, qint64 toDay) {
  std::vector<AxisMark> out;
  eachMonday(range, fromDay, toDay, [&](QDate d) {
    if (d.day() >= 4) out.push_back({range.dayOf(d), QString::number(d.day())});
  });
  return out;
}

std::vector<qint64> gridDays(const TimelineRange& range, Scale scale, qint64 fromDay,
                             qint64 toDay) {
  std::vector<qint64> out;
  if (scale != Scale::quarters) {
    eachMonday(range, fromDay, toDay, [&](QDate d) { out.push_back(range.dayOf(d)); });
    return out;
  }
  const qint64 to = std::min<qint64>(toDay, range.days);
  QDate m = range.start;
  if (fromDay > 0) {
    m = kit::Days::monthStart(range.start.addDays(fromDay));
    if (range.dayOf(m) < fromDay) m = m.addMonths(1);
  }
  for (; range.dayOf(m) < to; m = m.addMonths(1)) out.push_back(range.dayOf(m));
  return out;
}

std::vector<TimelineRow> timelineRows(const ProjectRefs& projects, const TimelineRange& range,
                                      const kit::Days& days) {
  std::vector<TimelineRow> out;
  const QDate today = days.today();
  for (const TimelineLine& line : timelineLines(projects)) {
    TimelineRow r;
    r.key = line.key;
    r.status = int(line.status);
    if (!line.project) {
      r.group = true;
      r.statusName = statusTitle(line.status);
      r.count = line.count;
      out.push_back(std::move(r));
      continue;
    }
    const ProjectInfo& p = *line.project;
    r.id = qs(p.id);
    r.name = qs(p.name);
    r.color = qs(p.color);
    if (p.leadName) r.leadName = qs(*p.leadName);
    if (p.status == ProjectStatusRecord::started) {
      const ProjectFacts facts(p, days);
      if (const auto h = facts.health()) {
        r.dot = int(*h);
        r.dotHelp = healthTitle(*h);
      } else {
        r.dot = 4;
        r.dotHelp = facts.stale() ? QStringLiteral("No update") : QStringLiteral("No updates yet");
      }
    }
    r.bar = timelineBar(p, range, today);
    out.push_back(std::move(r));
  }
  return out;
}

TimelineLogic::TimelineLogic(QObject* parent)
    : QObject(parent), lines_(app::KeyedList::of<TimelineRow>()) {}

TimelineLogic::~TimelineLogic() = default;

OverviewLogic* TimelineLogic::overview() const { return overview_.data(); }

void TimelineLogic::setOverview(OverviewLogic* overview) {
  if (overview == overview_) return;
  for (const auto& c : links_) disconnect(c);
  links_.clear();
  overview_ = overview;
  if (overview) {
    links_.push_back(connect(overview, &OverviewLogic::changed, this, &TimelineLogic::reload));
    if (ProjectsState* s = overview->state())
      links_.push_back(
          connect(s, &ProjectsState::timelineScaleChanged, this, &TimelineLogic::scaleChanged));
  }
  reload();
  Q_EMIT overviewChanged();
  Q_EMIT scaleChanged();
}

QAbstractItemModel* TimelineLogic::lines() const { return lines_.get(); }

int TimelineLogic::scale() const {
  ProjectsState* s = overview_ ? overview_->state() : nullptr;
  return int(s ? s->timelineScale() : Scale::months);
}

void TimelineLogic::setScale(int scale) {
  ProjectsState* s = overview_ ? overview_->state() : nullptr;
  if (s && scale >= 0 && scale <= 2) s->setTimelineScale(Scale(scale));
}

QString TimelineLogic::barHelpOf(const QString& projectId) const {
  if (!overview_) return {};
  const std::string id = app::str(projectId);
  for (const ProjectInfo* p : overview_->shownProjects())
    if (p->id == id) return barHelp(*p, kit::Days::shared());
  return {};
}

QString TimelineLogic::milestoneHelpOf(const QString& name, const QString& target) {
  return milestoneHelp(name, target, kit::Days::shared());
}

QString TimelineLogic::todayText() const { return kit::Days::shared().format("MMMd", today_, 0); }

QVariantMap TimelineLogic::marks(int fromDay, int toDay, int scale) const {
  const auto& days = kit::Days::shared();
  const auto sc = scale >= 0 && scale <= 2 ? Scale(scale) : Scale::months;
  QVariantList grid, months, weeks;
  for (const qint64 d : gridDays(range_, sc, fromDay, toDay)) grid.push_back(double(d));
  for (const auto& m : monthStarts(range_, sc, days, fromDay, toDay))
    months.push_back(QVariantMap{{"day", double(m.day)}, {"label", m.label}});
  if (sc == Scale::weeks)
    for (const auto& w : weekStarts(range_, fromDay, toDay))
      weeks.push_back(QVariantMap{{"day", double(w.day)}, {"label", w.label}});
  return {{"grid", grid}, {"months", months}, {"weeks", weeks}};
}

void TimelineLogic::reload() {
  const auto& days = kit::Days::shared();
  today_ = days.today();
  static const ProjectRefs none;
  const ProjectRefs& refs = overview_ ? overview_->shownProjects() : none;
  range_ = timelineRange(refs, today_);
  lines_->assign(timelineRows(refs, range_, days));
  Q_EMIT changed();
}

}  // namespace vusk::projects
