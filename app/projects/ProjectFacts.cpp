/*
 * Holds the rules behind the projects overview: how fresh, late or healthy a project is, which
 * projects a filter and tab let through, in what order they are listed, and when the update peek
 * opens and closes. ProjectFacts judges one project at a moment fixed on construction. shown()
 * filters and sorts into a list of pointers, which the counting and grouping functions then take.
 * These pointers refer to the caller's vector, so it must outlive them unchanged. PeekHover stands
 * apart as a small state machine driven by an outside scheduler.
 */
#include "app/projects/ProjectFacts.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "app/kit/Days.h"
#include "app/kit/IcuLocale.h"
#include "app/model/QmlValue.h"
#include "app/projects/ProjectRules.h"

namespace vusk::projects {

namespace {

// Clamps where the difference would overflow: 100 minus the smallest int64 gives the largest one.
// An extreme timestamp thus still reads as very old or far ahead.
std::int64_t saturatingMinus(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out))
    return b < 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  return out;
}

// The order of the groups in the list. listLines() walks this table, so a status missing from it
// would get no lines in any tab.
constexpr std::array<ProjectStatusRecord, 6> groupOrder{
    ProjectStatusRecord::started, ProjectStatusRecord::paused,    ProjectStatusRecord::planned,
    ProjectStatusRecord::backlog, ProjectStatusRecord::completed, ProjectStatusRecord::canceled};

// Health, lead, target, progress, next milestone.
constexpr std::array<double, 5> columnWidths{116, 60, 92, 92, 132};

double roundScaled(double n, double scale) { return std::round(n * scale); }

}  // namespace

// Keeps pointers, so the project and the days must outlive this object. The clock is read once, so
// all answers refer to the same second.
ProjectFacts::ProjectFacts(const ProjectInfo& info, const kit::Days& days)
    : info_(&info), days_(&days), now_(days.now().toSecsSinceEpoch()) {}

// Seconds since the first update, empty without one; negative if that update lies ahead of the
// clock.
std::optional<std::int64_t> ProjectFacts::age() const {
  if (info_->updates.empty()) return std::nullopt;
  return saturatingMinus(now_, info_->updates.front().createdAt);
}

// Only started projects can be stale. One without updates is, and so is one whose age equals
// staleAfter exactly.
bool ProjectFacts::stale() const {
  if (info_->status != ProjectStatusRecord::started) return false;
  const auto a = age();
  return !a || *a >= staleAfter;
}

std::optional<HealthRecord> ProjectFacts::health() const {
  if (stale()) return std::nullopt;
  return info_->health;
}

// Counts full 24-hour spans, not calendar days: 86399 seconds give 0 and 90000 give 1. An update
// from the future gives 0.
std::optional<std::int64_t> ProjectFacts::daysQuiet() const {
  const auto a = age();
  if (!a) return std::nullopt;
  return std::max<std::int64_t>(0, *a / 86400);
}

// Takes the earliest dated open milestone, or the first undated one if none has a date. Of an
// undated one, one for May and one for April, April wins; equal dates keep the first.
const MilestoneRecord* ProjectFacts::nextMilestone() const {
  const MilestoneRecord* best = nullptr;
  for (const MilestoneRecord& m : info_->milestones) {
    // A milestone with no tasks counts as open, whatever its fraction says.
    if (m.progress.total != 0 && !(m.progress.fraction < 1.0)) continue;
    if (!best) {
      best = &m;
    } else if (m.targetDate && (!best->targetDate || *m.targetDate < *best->targetDate)) {
      best = &m;
    }
  }
  return best;
}

// A project due today is not late yet, and a date that does not parse never makes it late. Today
// is taken in the zone of days.
bool ProjectFacts::late() const {
  if (info_->status == ProjectStatusRecord::completed ||
      info_->status == ProjectStatusRecord::canceled || !info_->targetDate)
    return false;
  const auto target = kit::DueDate::parse(app::qs(*info_->targetDate));
  return target && *target < days_->day(QDateTime::fromSecsSinceEpoch(now_, days_->zone()));
}

// The filter compares against this text, so a stale project matches "No update" and not the health
// it last reported.
std::optional<QString> ProjectFacts::healthLabel() const {
  if (stale()) return QStringLiteral("No update");
  if (const auto h = health()) return healthTitle(*h);
  return std::nullopt;
}

namespace {

const ProjectInfo& infoOf(const ProjectInfo& p) { return p; }
const ProjectInfo& infoOf(const ProjectInfo* p) { return *p; }

// Works on projects or on pointers to them through infoOf(). Any order but target and progress
// leaves the input as it came, and the stable sort does the same for ties.
template <class T>
std::vector<T> orderedBy(std::vector<T> projects, app::ProjectsOrder order) {
  using O = app::ProjectsOrder;
  if (order == O::target) {
    // Dates are compared as text, so this key puts undated projects after those whose year is
    // lower.
    static const std::string undated = "9999";
    const auto key = [](const ProjectInfo& p) -> const std::string& {
      return p.targetDate ? *p.targetDate : undated;
    };
    std::ranges::stable_sort(
        projects, [&](const T& a, const T& b) { return key(infoOf(a)) < key(infoOf(b)); });
  } else if (order == O::progress) {
    std::ranges::stable_sort(projects, [](const T& a, const T& b) {
      return infoOf(a).progress.fraction > infoOf(b).progress.fraction;
    });
  }
  return projects;
}

}  // namespace

std::vector<ProjectInfo> ProjectFacts::ordered(std::vector<ProjectInfo> projects,
                                               app::ProjectsOrder order) {
  return orderedBy(std::move(projects), order);
}

ProjectRefs refsOf(const std::vector<ProjectInfo>& projects) {
  ProjectRefs out;
  out.reserve(projects.size());
  for (const ProjectInfo& p : projects) out.push_back(&p);
  return out;
}

// Finds the latest Friday 9:00 in the zone of days that lies strictly before the instant. Friday
// 10:00 gives that same morning, while Friday 9:00 sharp gives the Friday a week earlier. If ICU
// fails, the instant itself comes back.
QDateTime lastDue(const QDateTime& instant, const kit::Days& days) {
  UErrorCode status = U_ZERO_ERROR;
  const QByteArray zoneId = days.zone().id();
  const icu::Locale locale = kit::icuLocale(days.locale());
  // The calendar takes over the time zone object, so it is not deleted here.
  std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())), locale,
      status));
  if (U_FAILURE(status) || !cal) return instant;
  // If a clock change repeats 9:00, the first one counts; if it skips 9:00, the next valid time
  // does.
  cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  const auto target = UDate(instant.toMSecsSinceEpoch());
  cal->setTime(target, status);
  // At most two weeks back: the first Friday may still lie at or after the instant.
  for (int step = 0; step < 15 && U_SUCCESS(status); ++step) {
    // Stepping by calendar date and setting the hour again keeps the wall time at 9:00 across
    // clock changes, which subtracting 24 hours would not.
    if (step > 0) cal->add(UCAL_DATE, -1, status);
    cal->set(UCAL_HOUR_OF_DAY, 9);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    cal->set(UCAL_MILLISECOND, 0);
    if (cal->get(UCAL_DAY_OF_WEEK, status) != UCAL_FRIDAY) continue;
    const UDate found = cal->getTime(status);
    if (U_SUCCESS(status) && found < target)
      return QDateTime::fromMSecsSinceEpoch(std::int64_t(found), days.zone());
  }
  return instant;
}

app::ProjectsOrder orderNamed(const QString& id) {
  return app::fromText<app::ProjectsOrder>(app::str(id)).value_or(app::ProjectsOrder::name);
}

// A project must pass both filters, but one match within each is enough, and an empty filter lets
// all through. A project without a lead fails any lead filter.
ProjectRefs shown(const std::vector<ProjectInfo>& all, const app::ProjectsFilter& filter,
                  app::ProjectsOrder order, const kit::Days& days) {
  ProjectRefs out;
  out.reserve(all.size());
  const auto has = [](const std::vector<std::string>& set, const std::string& v) {
    return std::ranges::find(set, v) != set.end();
  };
  for (const ProjectInfo& p : all) {
    if (!filter.leads.empty() && (!p.leadId || !has(filter.leads, *p.leadId))) continue;
    if (!filter.health.empty()) {
      const auto label = ProjectFacts(p, days).healthLabel();
      if (!label || !has(filter.health, app::str(*label))) continue;
    }
    out.push_back(&p);
  }
  return orderedBy(std::move(out), order);
}

// Paused projects count as active and canceled ones as completed, so each status in groupOrder
// falls into exactly one tab besides all.
bool inTab(ProjectStatusRecord status, app::ProjectsTab tab) {
  using S = ProjectStatusRecord;
  using T = app::ProjectsTab;
  switch (tab) {
    case T::active:
      return status == S::started || status == S::paused;
    case T::planned:
      return status == S::planned;
    case T::backlog:
      return status == S::backlog;
    case T::completed:
      return status == S::completed || status == S::canceled;
    case T::all:
      return true;
  }
  return false;
}

// A project counts in its own tab and in all: two started and one canceled give 2 active, 1
// completed and 3 in all. The tab's number is the index, so it must stay below 5.
std::array<int, 5> tabCounts(const ProjectRefs& projects) {
  std::array<int, 5> out{};
  for (const ProjectInfo* p : projects)
    for (const auto tab : app::allCases<app::ProjectsTab>())
      if (inTab(p->status, tab)) ++out[std::size_t(tab)];
  return out;
}

QString emptyTabText(app::ProjectsTab tab) {
  using T = app::ProjectsTab;
  switch (tab) {
    case T::active:
      return QStringLiteral("Nothing in progress.");
    case T::planned:
      return QStringLiteral("Nothing planned.");
    case T::backlog:
      return QStringLiteral("The backlog is empty.");
    case T::completed:
      return QStringLiteral("Nothing completed yet.");
    case T::all:
      return QStringLiteral("No projects match.");
  }
  return {};
}

// A header carries the count and a null project; rows carry a project and count 0. Groups without
// projects get no header, folded ones only the header, and rows keep the order they came in.
std::vector<ListLine> listLines(const ProjectRefs& projects, app::ProjectsTab tab,
                                const std::set<ProjectStatusRecord>& collapsed) {
  std::vector<ListLine> out;
  for (const ProjectStatusRecord status : groupOrder) {
    if (!inTab(status, tab)) continue;
    int count = 0;
    for (const ProjectInfo* p : projects) count += p->status == status ? 1 : 0;
    if (count == 0) continue;
    const bool folded = collapsed.contains(status);
    out.push_back({status, count, folded, nullptr});
    if (folded) continue;
    for (const ProjectInfo* p : projects)
      if (p->status == status) out.push_back({status, 0, false, p});
  }
  return out;
}

// Columns give way from the end, the milestone first and then progress. At scale 1 all five leave
// the name width - 608, so 828 is enough for the 220 it needs; with four it has width - 464 and
// needs 200, so 664 will do. Anything narrower drops two.
int droppedColumns(double width, double scale) {
  const auto nameRoom = [&](int n) {
    double room = width - 2 * roundScaled(28, scale);
    for (int i = 0; i < 5 - n; ++i) room -= roundScaled(columnWidths[std::size_t(i)], scale);
    return room - (5 - n) * roundScaled(12, scale);
  };
  if (nameRoom(0) >= roundScaled(220, scale)) return 0;
  if (nameRoom(1) >= roundScaled(200, scale)) return 1;
  return 2;
}

// Covers started projects only. One with a recent update but no health counts nowhere, so the four
// numbers can add up to less than the started projects.
StripCounts stripCounts(const ProjectRefs& projects, const kit::Days& days) {
  StripCounts c;
  for (const ProjectInfo* p : projects) {
    if (p->status != ProjectStatusRecord::started) continue;
    const ProjectFacts facts(*p, days);
    if (facts.stale()) {
      ++c.noUpdate;
      continue;
    }
    if (const auto h = facts.health()) {
      switch (*h) {
        case HealthRecord::offTrack:
          ++c.offTrack;
          break;
        case HealthRecord::atRisk:
          ++c.atRisk;
          break;
        case HealthRecord::onTrack:
          ++c.onTrack;
          break;
      }
    }
  }
  return c;
}

// Scheduled calls are never cancelled; each checks on arrival whether its reason still holds.
PeekHover::PeekHover(Scheduler schedule, std::function<void()> changed)
    : schedule_(std::move(schedule)), changed_(std::move(changed)) {}

void PeekHover::setPeek(std::optional<std::string> id) {
  if (peek_ == id) return;
  peek_ = std::move(id);
  if (changed_) changed_();
}

// Entering a row closes another row's peek at once and opens its own after openDelay, provided the
// pointer is still there.
void PeekHover::hoverRow(const std::string& id, bool inside) {
  if (inside) {
    row_ = id;
    if (peek_ && *peek_ != id) setPeek(std::nullopt);
    if (changed_) changed_();
    schedule_(openDelay, [this, id] {
      if (row_ == id) setPeek(id);
    });
    return;
  }
  // When the next row's enter arrives before this row's leave, row_ already names the next one and
  // must not be cleared.
  if (row_ != id) return;
  row_.reset();
  if (changed_) changed_();
  scheduleClose();
}

void PeekHover::hoverPeek(bool inside) {
  overPeek_ = inside;
  if (!inside) scheduleClose();
}

// Remembers which peek was open, so a late call cannot close a newer one. The delay gives the
// pointer time to move from the row onto the peek, and either of them keeps it open.
void PeekHover::scheduleClose() {
  schedule_(closeDelay, [this, c = peek_] {
    if (peek_ != c || row_ == c || overPeek_) return;
    setPeek(std::nullopt);
  });
}

}  // namespace vusk::projects
