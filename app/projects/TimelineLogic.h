#pragma once
// The timeline layout without its views: the zoom scale's day step, the range of days the chart
// covers, the lines (status groups and their projects), each project's bar in day columns with
// its milestones and help text, and the axis marks (month labels, week numbers, grid lines) of
// the window that is on screen. Positions are whole days from the range start; a view multiplies
// them by the day step.

#include <QtQml/qqmlregistration.h>

#include <QAbstractItemModel>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <vector>

#include "app/model/Routing.h"
#include "app/projects/ProjectFacts.h"

namespace vusk::app {
class KeyedList;
}

namespace vusk::projects {

class OverviewLogic;

// Points per day before the layout scale, and the rounded step at a layout scale.
[[nodiscard]] double dayWidth(app::TimelineScale scale);
[[nodiscard]] int dayStep(app::TimelineScale scale, double layoutScale);

// Dates further than this from today are taken at this distance: one far-off target would
// otherwise make the chart millions of days wide.
inline constexpr int timelineReachYears = 10;

struct TimelineRange {
  QDate start;
  int days = 0;
  [[nodiscard]] QDate end() const { return start.addDays(days); }
  // Whole days from the start to a day; negative before it.
  [[nodiscard]] qint64 dayOf(QDate day) const { return start.daysTo(day); }
  bool operator==(const TimelineRange&) const = default;
};
[[nodiscard]] TimelineRange timelineRange(const ProjectRefs& projects, QDate today);

struct TimelineLine {
  QString key;
  ProjectStatusRecord status = ProjectStatusRecord::started;
  int count = 0;                         // group lines
  const ProjectInfo* project = nullptr;  // null for a group line
};
// Started, paused, planned, backlog, completed, canceled; each status that has projects gives
// its group line and then its projects in the given order.
[[nodiscard]] std::vector<TimelineLine> timelineLines(const ProjectRefs& projects);

struct BarMilestone {
  qint64 day = 0;
  QString name, target;  // the target as stored
  bool operator==(const BarMilestone&) const = default;
};
struct TimelineBar {
  bool dated = false;  // false: "No dates yet"
  qint64 startDay = 0;
  qint64 spanDays = 1;  // the end day included; at least one
  double fraction = 0;
  bool outline = false;
  std::vector<BarMilestone> milestones;
  bool operator==(const TimelineBar&) const = default;
};
[[nodiscard]] TimelineBar timelineBar(const ProjectInfo& info, const TimelineRange& range,
                                      QDate today);
[[nodiscard]] QString barHelp(const ProjectInfo& info, const kit::Days& days);
// "Beta, Mar 4".
[[nodiscard]] QString milestoneHelp(const QString& name, const QString& target,
                                    const kit::Days& days);

struct AxisMark {
  qint64 day = 0;
  QString label;
  bool operator==(const AxisMark&) const = default;
};
// The marks whose day lies in [fromDay, toDay) of the range, clipped to the range. Month labels
// also take the month that starts before the window, since its label reaches into it.
[[nodiscard]] std::vector<AxisMark> monthStarts(const TimelineRange& range,
                                                app::TimelineScale scale, const kit::Days& days,
                                                qint64 fromDay, qint64 toDay);
// Mondays after the range start, left out on the 1st to 3rd of a month; labelled by their day.
[[nodiscard]] std::vector<AxisMark> weekStarts(const TimelineRange& range, qint64 fromDay,
                                               qint64 toDay);
// Mondays (month starts in quarters, from the range start itself).
[[nodiscard]] std::vector<qint64> gridDays(const TimelineRange& range, app::TimelineScale scale,
                                           qint64 fromDay, qint64 toDay);

// One line as the rows show it.
struct TimelineRow {
  QString key;
  bool group = false;
  int status = 0;
  QString statusName;
  int count = 0;
  QString id, name, color, leadName;
  int dot = 0;  // 0 none, 1 to 3 the health, 4 no health
  QString dotHelp;
  TimelineBar bar;
  bool operator==(const TimelineRow&) const = default;
};
[[nodiscard]] std::vector<TimelineRow> timelineRows(const ProjectRefs& projects,
                                                    const TimelineRange& range,
                                                    const kit::Days& days);

class TimelineLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::projects::OverviewLogic* overview READ overview WRITE setOverview NOTIFY
                 overviewChanged)
  Q_PROPERTY(QAbstractItemModel* lines READ lines CONSTANT)
  Q_PROPERTY(int scale READ scale WRITE setScale NOTIFY scaleChanged)
  Q_PROPERTY(int rangeDays READ rangeDays NOTIFY changed)
  Q_PROPERTY(int todayDay READ todayDay NOTIFY changed)
  Q_PROPERTY(QString todayText READ todayText NOTIFY changed)

 public:
  explicit TimelineLogic(QObject* parent = nullptr);
  ~TimelineLogic() override;

  [[nodiscard]] OverviewLogic* overview() const;
  void setOverview(OverviewLogic* overview);
  [[nodiscard]] QAbstractItemModel* lines() const;
  [[nodiscard]] int scale() const;
  void setScale(int scale);
  [[nodiscard]] int rangeDays() const { return range_.days; }
  [[nodiscard]] int todayDay() const { return int(range_.dayOf(today_)); }
  [[nodiscard]] QString todayText() const;

  Q_INVOKABLE [[nodiscard]] static int step(int scale, double layoutScale) {
    return dayStep(app::TimelineScale(scale), layoutScale);
  }
  // Help texts, made when the pointer rests on a bar or a milestone rather than for every row.
  Q_INVOKABLE [[nodiscard]] QString barHelpOf(const QString& projectId) const;
  Q_INVOKABLE [[nodiscard]] static QString milestoneHelpOf(const QString& name,
                                                           const QString& target);
  // {grid: [day], months: [{day, label}], weeks: [{day, label}]} for the days [fromDay, toDay)
  // at a scale.
  Q_INVOKABLE [[nodiscard]] QVariantMap marks(int fromDay, int toDay, int scale) const;
  Q_INVOKABLE void reload();

 Q_SIGNALS:
  void overviewChanged();
  void scaleChanged();
  void changed();

 private:
  QPointer<OverviewLogic> overview_;
  std::unique_ptr<app::KeyedList> lines_;
  TimelineRange range_;
  QDate today_;
  std::vector<QMetaObject::Connection> links_;
};

}  // namespace vusk::projects
