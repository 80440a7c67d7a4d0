#pragma once
// How the projects overview judges projects, free of views: staleness, the health shown, quiet
// days, the next milestone, lateness and the orders; the weekly due time; which projects are shown
// and how they are counted, grouped and laid out; the health strip's counts; and the update peek's
// hover rules.

#include <QDateTime>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/model/Routing.h"
#include "core/projects.h"

namespace vusk::kit {
class Days;
}

namespace vusk::projects {

inline constexpr std::int64_t staleAfter = 7 * 86400;

// One project against the moment it is judged at.
class ProjectFacts {
 public:
  ProjectFacts(const ProjectInfo& info, const kit::Days& days);
  // Judged at another moment than the clock's, in seconds since 1970.
  ProjectFacts(const ProjectInfo& info, const kit::Days& days, std::int64_t now)
      : info_(&info), days_(&days), now_(now) {}

  [[nodiscard]] const ProjectInfo& info() const { return *info_; }
  [[nodiscard]] bool stale() const;
  [[nodiscard]] std::optional<HealthRecord> health() const;
  [[nodiscard]] std::optional<std::int64_t> daysQuiet() const;
  [[nodiscard]] const MilestoneRecord* nextMilestone() const;
  [[nodiscard]] bool late() const;
  // "On track", "At risk", "Off track", "No update" when stale, or none.
  [[nodiscard]] std::optional<QString> healthLabel() const;

  [[nodiscard]] static std::vector<ProjectInfo> ordered(std::vector<ProjectInfo> projects,
                                                        app::ProjectsOrder order);

 private:
  // Seconds since the latest update; saturates rather than overflowing on wild timestamps.
  [[nodiscard]] std::optional<std::int64_t> age() const;

  const ProjectInfo* info_;
  const kit::Days* days_;
  std::int64_t now_;
};

// The weekly due time of updates: the latest Friday 09:00 strictly before `instant`, in the
// person's calendar and zone (a skipped 09:00 moves to the next valid time, a repeated one takes
// the first). The instant itself when the calendar finds none.
[[nodiscard]] QDateTime lastDue(const QDateTime& instant, const kit::Days& days);

// The order a menu id names; `name` for an id that names none.
[[nodiscard]] app::ProjectsOrder orderNamed(const QString& id);

// Projects as the overview passes them on: pointers into the session core's list, which outlives
// each read.
using ProjectRefs = std::vector<const ProjectInfo*>;
[[nodiscard]] ProjectRefs refsOf(const std::vector<ProjectInfo>& projects);

// The projects the overview shows: lead and health filters, then the order.
[[nodiscard]] ProjectRefs shown(const std::vector<ProjectInfo>& all,
                                const app::ProjectsFilter& filter, app::ProjectsOrder order,
                                const kit::Days& days);

[[nodiscard]] bool inTab(ProjectStatusRecord status, app::ProjectsTab tab);
// Projects per tab, by the tab's case number.
[[nodiscard]] std::array<int, 5> tabCounts(const ProjectRefs& projects);
[[nodiscard]] QString emptyTabText(app::ProjectsTab tab);

// One line of the list: a status group's header or one of its projects.
struct ListLine {
  ProjectStatusRecord status = ProjectStatusRecord::backlog;
  int count = 0;                         // the group's projects (headers)
  bool collapsed = false;                // headers
  const ProjectInfo* project = nullptr;  // rows; null for a header
};
// The groups of the tab's projects in status order, rows of collapsed groups left out; statuses
// without projects show nothing.
[[nodiscard]] std::vector<ListLine> listLines(const ProjectRefs& projects, app::ProjectsTab tab,
                                              const std::set<ProjectStatusRecord>& collapsed);

// How many of the two rightmost columns give way at a list width, in points at the scale.
[[nodiscard]] int droppedColumns(double width, double scale);

struct StripCounts {
  int offTrack = 0, atRisk = 0, onTrack = 0, noUpdate = 0;
  bool operator==(const StripCounts&) const = default;
};
// Over the started projects only.
[[nodiscard]] StripCounts stripCounts(const ProjectRefs& projects, const kit::Days& days);

// Which row's latest update floats over the list. The pointer moves come in; each wait is
// scheduled anew and looks at the state again when it ends, so nothing is ever cancelled.
class PeekHover {
 public:
  using Scheduler = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
  static constexpr std::chrono::milliseconds openDelay{500};
  static constexpr std::chrono::milliseconds closeDelay{180};

  explicit PeekHover(Scheduler schedule, std::function<void()> changed = {});

  void hoverRow(const std::string& id, bool inside);
  void hoverPeek(bool inside);
  [[nodiscard]] const std::optional<std::string>& peek() const { return peek_; }
  [[nodiscard]] const std::optional<std::string>& row() const { return row_; }

 private:
  void scheduleClose();
  void setPeek(std::optional<std::string> id);

  Scheduler schedule_;
  std::function<void()> changed_;
  std::optional<std::string> peek_;
  std::optional<std::string> row_;
  bool overPeek_ = false;
};

}  // namespace vusk::projects
