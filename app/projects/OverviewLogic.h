#pragma once
// The projects overview as its views read it: the shown projects as one keyed list of group
// headers and rows, the tab counts, the strip's counts and the filter and order, each write going
// to the session core's projects; and the update peek's hover state on real timers.

#include <QtQml/qqmlregistration.h>

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <set>

#include "app/projects/ProjectFacts.h"

namespace vusk::app {
class KeyedList;
}

namespace vusk::projects {

class ProjectsState;
}
Q_MOC_INCLUDE("app/projects/ProjectsState.h")

namespace vusk::projects {

// One line of the list as the delegates show it.
struct OverviewLine {
  QString key;
  bool header = false;
  int status = 0;
  QString statusName;
  int count = 0;
  bool collapsed = false;
  QString id, name, color;
  bool favorite = false;
  int health = 0;  // 0 for none
  bool stale = false;
  QString leadName;
  QString target;  // short form; empty for none
  bool late = false;
  bool hasProgress = false;
  double fraction = 0;
  QString percent;
  QString milestone, milestoneTip;  // empty for none
  bool hasUpdate = false;
  QString author, body;
  qint64 createdAt = 0;
  int updateHealth = 0;
  bool operator==(const OverviewLine&) const = default;
};

// The list's lines for the projects of one tab, given as the overview shows them.
[[nodiscard]] std::vector<OverviewLine> overviewLines(
    const ProjectRefs& shown, app::ProjectsTab tab, const std::set<ProjectStatusRecord>& collapsed,
    const kit::Days& days);
// "Filter", or "Filter · N" with N the leads and health keys chosen.
[[nodiscard]] QString filterTitle(const app::ProjectsFilter& filter);

class OverviewLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::projects::ProjectsState* projects READ projects WRITE setProjects NOTIFY
                 projectsChanged)
  Q_PROPERTY(QAbstractItemModel* lines READ lines CONSTANT)
  Q_PROPERTY(bool noProjects READ noProjects NOTIFY changed)
  Q_PROPERTY(int shownCount READ shownCount NOTIFY changed)
  Q_PROPERTY(int tabLines READ tabLines NOTIFY changed)
  Q_PROPERTY(QVariantList counts READ counts NOTIFY changed)
  Q_PROPERTY(QVariantList strip READ strip NOTIFY changed)
  Q_PROPERTY(int layout READ layout NOTIFY changed)
  Q_PROPERTY(int tab READ tab NOTIFY changed)
  Q_PROPERTY(QString order READ order NOTIFY changed)
  Q_PROPERTY(QStringList healthFilter READ healthFilter NOTIFY changed)
  Q_PROPERTY(QStringList leadFilter READ leadFilter NOTIFY changed)
  Q_PROPERTY(int filterCount READ filterCount NOTIFY changed)
  Q_PROPERTY(QString filterTitle READ filterTitleText NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(QString dueText READ dueText CONSTANT)

 public:
  explicit OverviewLogic(QObject* parent = nullptr);
  ~OverviewLogic() override;

  [[nodiscard]] ProjectsState* projects() const;
  void setProjects(ProjectsState* projects);
  [[nodiscard]] QAbstractItemModel* lines() const;
  [[nodiscard]] bool noProjects() const;
  [[nodiscard]] int shownCount() const { return int(shown_.size()); }
  // Pointers into the projects' state, valid until the next `changed`.
  [[nodiscard]] const ProjectRefs& shownProjects() const { return shown_; }
  [[nodiscard]] ProjectsState* state() const { return state_.data(); }
  [[nodiscard]] int tabLines() const { return tabLines_; }
  [[nodiscard]] QVariantList counts() const;
  [[nodiscard]] QVariantList strip() const;
  [[nodiscard]] int layout() const;
  [[nodiscard]] int tab() const;
  [[nodiscard]] QString order() const;
  [[nodiscard]] QStringList healthFilter() const;
  [[nodiscard]] QStringList leadFilter() const;
  [[nodiscard]] int filterCount() const;
  [[nodiscard]] QString filterTitleText() const;
  [[nodiscard]] QString emptyText() const;
  [[nodiscard]] static QString dueText();

  Q_INVOKABLE void setLayout(int layout);
  Q_INVOKABLE void setTab(int tab);
  Q_INVOKABLE void toggleHealth(const QString& key);
  Q_INVOKABLE void toggleLead(const QString& userId);
  Q_INVOKABLE void clearFilters();
  Q_INVOKABLE void setOrder(const QString& id);
  Q_INVOKABLE void toggleCollapsed(int status);
  // Columns given way at a width: 0, 1 or 2.
  Q_INVOKABLE [[nodiscard]] static int dropped(double width, double scale) {
    return droppedColumns(width, scale);
  }
  // The lead menu's options over the members ({id, title, person}), guests left out.
  Q_INVOKABLE [[nodiscard]] QVariantList leadOptions(const QVariant& members = {}) const;
  Q_INVOKABLE [[nodiscard]] bool leadsSearchable(const QVariant& members = {}) const;
  // Reads again now, as after the minutes the facts move with.
  Q_INVOKABLE void reload();

 Q_SIGNALS:
  void projectsChanged();
  void changed();

 private:
  void filterChanged(app::ProjectsFilter filter);

  QPointer<ProjectsState> state_;
  std::unique_ptr<app::KeyedList> lines_;
  ProjectRefs shown_;
  std::set<ProjectStatusRecord> collapsed_{ProjectStatusRecord::completed,
                                           ProjectStatusRecord::canceled};
  std::array<int, 5> counts_{};
  StripCounts strip_;
  int tabLines_ = 0;
  std::vector<QMetaObject::Connection> links_;
};

// The update peek's hover state for one list, waiting on timers that a destroyed list ignores.
class PeekLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString peek READ peek NOTIFY changed)
  Q_PROPERTY(QString row READ row NOTIFY changed)

 public:
  explicit PeekLogic(QObject* parent = nullptr);
  [[nodiscard]] QString peek() const;
  [[nodiscard]] QString row() const;
  Q_INVOKABLE void hoverRow(const QString& id, bool inside);
  Q_INVOKABLE void hoverPeek(bool inside);
  // An update's time from now in the locale's words, as the peek shows it.
  Q_INVOKABLE [[nodiscard]] static QString when(qint64 createdAt);

 Q_SIGNALS:
  void changed();

 private:
  PeekHover state_;
};

}  // namespace vusk::projects
