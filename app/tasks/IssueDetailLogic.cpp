#include "app/tasks/IssueDetailLogic.h"

#include <qcoro/qcorotask.h>

#include <QQuickWindow>
#include <algorithm>
#include <cmath>

#include "app/kit/Days.h"
#include "app/kit/TaskMarks.h"
#include "app/model/FollowState.h"
#include "app/model/OpenProject.h"
#include "app/model/QmlValue.h"
#include "app/model/TaskGadgets.h"
#include "app/richtext/ChipEditor.h"
#include "app/tasks/IssueDetailRules.h"
#include "app/tasks/TasksState.h"
#include "core/chat.h"
#include "core/lib.h"

namespace vusk::tasks {

using app::Destination;
using app::qs;
using app::str;

// ---------------------------------------------------------------------------------------------
// FocusHold

void FocusHold::setTarget(QQuickItem* item) {
  if (target_ == item) return;
  if (target_) disconnect(target_, nullptr, this, nullptr);
  target_ = item;
  if (item) {
    connect(item, &QQuickItem::activeFocusChanged, this, &FocusHold::update);
    connect(item, &QQuickItem::focusChanged, this, &FocusHold::update);
    connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow* w) {
      watchWindow(w);
      update();
    });
    watchWindow(item->window());
  } else {
    watchWindow(nullptr);
  }
  emit targetChanged();
  update();
}

void FocusHold::watchWindow(QQuickWindow* window) {
  if (window_ == window) return;
  disconnect(windowActive_);
  window_ = window;
  if (window) windowActive_ = connect(window, &QWindow::activeChanged, this, &FocusHold::update);
}

void FocusHold::update() {
  bool now = false;
  if (target_) {
    // A window that goes inactive takes the active focus away but leaves the field its focus
    // within its scopes; that still counts.
    const bool inactive = !window_ || !window_->isActive();
    now = target_->hasActiveFocus() || (held_ && inactive && target_->hasFocus());
  }
  if (now == held_) return;
  held_ = now;
  emit heldChanged();
}

// ---------------------------------------------------------------------------------------------
// IssueDetailLogic

IssueDetailLogic::IssueDetailLogic(QObject* parent)
    : QObject(parent),
      subRows_(this),
      subHandOut_(kFirstSubRows, kSubRowsPerStep, this),
      activitySteps_([this] { makeActivity(); }, this) {
  subHandOut_.setSource(&subRows_);
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(&subHandOut_, signal, this, &IssueDetailLogic::checkActivity);
  connect(&subHandOut_, &QAbstractItemModel::modelReset, this, &IssueDetailLogic::checkActivity);
}

IssueDetailLogic::~IssueDetailLogic() { leave(); }

void IssueDetailLogic::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model)
    app::followState<TasksState>(
        *model, this, {&TasksState::issueDetailChanged, &TasksState::workflowStatesChanged},
        &IssueDetailLogic::storedChanged);
  emit appChanged();
  storedChanged();
}

void IssueDetailLogic::setIssueId(const QString& id) {
  if (issueId_ == id) return;
  issueId_ = id;
  // Another task: its texts come from its stored record again.
  loaded_ = false;
  last_.reset();
  // Another task's sub-tasks start with a screenful again.
  subHandOut_.restart();
  emit issueIdChanged();
  storedChanged();
}

richtext::ChipEditor* IssueDetailLogic::editor() const {
  return qobject_cast<richtext::ChipEditor*>(editor_.data());
}

void IssueDetailLogic::setEditor(richtext::ChipEditor* editor) {
  if (editor_ == editor) return;
  disconnect(editorChanged_);
  editor_ = editor;
  if (editor)
    editorChanged_ = connect(editor, &richtext::ChipEditor::displayChanged, this,
                             [this] { setDescription(this->editor()->markup()); });
  emit editorChanged();
  if (editor && loaded_) loadEditor(description_);
}

TasksState* IssueDetailLogic::tasks() const {
  return model_ ? model_->state<TasksState>() : nullptr;
}

const IssueDetail* IssueDetailLogic::current() const {
  const auto* t = tasks();
  if (!t || !t->issueDetail() || issueId_.isEmpty()) return nullptr;
  const auto& d = *t->issueDetail();
  return qs(d.issue.id) == issueId_ ? &d : nullptr;
}

QVariant IssueDetailLogic::detailValue() const {
  const auto* d = current();
  return d ? app::toQml(*d) : QVariant();
}

QVariant IssueDetailLogic::issueValue() const {
  const auto* d = current();
  return d ? app::toQml(d->issue) : QVariant();
}

void IssueDetailLogic::storedChanged() {
  const IssueDetail* d = current();
  if (d) {
    const IssueRecord& now = d->issue;
    if (!loaded_) {
      loaded_ = true;
      load(now);
    } else if (last_) {
      // A reload brought other stored texts: a field that holds the focus keeps what is typed.
      if (now.title != last_->title && !titleFocused_) setTitle(qs(now.title));
      if (now.description != last_->description && !descFocused_) {
        setDescription(qs(now.description));
        loadEditor(qs(now.description));
      }
    }
    last_ = now;
  }
  emit detailChanged();
  showSubs();
  const bool r = rendered();
  if (r != wasRendered_) {
    wasRendered_ = r;
    emit renderedChanged();
  }
}

void IssueDetailLogic::setSubRoom(double room) {
  if (room == subRoom_) return;
  subRoom_ = room;
  emit subRoomChanged();
  setSubScreenful();
}

void IssueDetailLogic::setSubRowHeight(double height) {
  if (height == subRowHeight_) return;
  subRowHeight_ = height;
  emit subRoomChanged();
  setSubScreenful();
}

void IssueDetailLogic::setSubScreenful() {
  if (subRoom_ > 0 && subRowHeight_ > 0)
    subHandOut_.setFirst(static_cast<int>(std::ceil(subRoom_ / subRowHeight_)));
}

void IssueDetailLogic::setWindow(QQuickWindow* window) {
  activitySteps_.setWindow(window);
  if (subHandOut_.setWindow(window)) emit windowChanged();
}

void IssueDetailLogic::showSubs() {
  const auto* d = current();
  static const std::vector<IssueRecord> none;
  subRows_.show(d ? d->subIssues : none);
  checkActivity();
}

void IssueDetailLogic::checkActivity() {
  if (activityMade_ || issueId_.isEmpty()) return;
  if (subHandOut_.rowCount() >= subRows_.rowCount())
    makeActivity();
  else
    activitySteps_.ask();
}

void IssueDetailLogic::makeActivity() {
  if (activityMade_) return;
  activityMade_ = true;
  activitySteps_.stop();
  emit activityMadeChanged();
}

void IssueDetailLogic::load(const IssueRecord& issue) {
  setTitle(qs(issue.title));
  setDescription(qs(issue.description));
  loadEditor(qs(issue.description));
}

void IssueDetailLogic::loadEditor(const QString& markup) {
  if (auto* e = editor()) e->load(markup);
  // The load's own display change set `description` from the editor; the stored markup stands.
  setDescription(markup);
}

void IssueDetailLogic::setTitle(const QString& t) {
  if (title_ == t) return;
  title_ = t;
  emit titleChanged();
}

void IssueDetailLogic::setDescription(const QString& markup) {
  if (description_ == markup) return;
  description_ = markup;
  emit descriptionChanged();
  const bool r = rendered();
  if (r != wasRendered_) {
    wasRendered_ = r;
    emit renderedChanged();
  }
}

void IssueDetailLogic::setTitleFocused(bool on) {
  if (titleFocused_ == on) return;
  titleFocused_ = on;
  emit titleFocusedChanged();
  if (!on) saveTitle();
}

void IssueDetailLogic::setDescFocused(bool on) {
  if (descFocused_ == on) return;
  descFocused_ = on;
  emit descFocusedChanged();
  const bool r = rendered();
  if (r != wasRendered_) {
    wasRendered_ = r;
    emit renderedChanged();
  }
  if (!on) saveDescription();
}

void IssueDetailLogic::setNewSub(const QString& t) {
  if (newSub_ == t) return;
  newSub_ = t;
  emit newSubChanged();
}

void IssueDetailLogic::setAddingSub(bool on) {
  if (addingSub_ == on) return;
  addingSub_ = on;
  emit addingSubChanged();
  if (on) emit focusSub();
}

bool IssueDetailLogic::rendered() const { return rendersDescription(descFocused_, description_); }

QString IssueDetailLogic::subCount() const {
  const auto* d = current();
  return d ? subCountText(d->issue) : QString();
}

QVariant IssueDetailLogic::subState() const {
  const auto* d = current();
  const auto* t = tasks();
  if (!d || !t) return {};
  return app::toQml(subRowState(t->workflowStates(), d->issue));
}

void IssueDetailLogic::edit(app::SessionCore::Body body) {
  if (auto* t = tasks()) t->editIssue(std::move(body));
}

void IssueDetailLogic::saveTitle() {
  if (!last_) return;
  const TitleSave s = titleSave(title_, last_->title);
  switch (s.kind) {
    case TitleSave::Kind::restore:
      setTitle(s.text);
      return;
    case TitleSave::Kind::keep:
      return;
    case TitleSave::Kind::send:
      break;
  }
  edit([id = last_->id, t = str(s.text)](const VuskClient& c, const std::string& ws) {
    return c.setIssueTitle(ws, id, t);
  });
  // The task as stored holds it now, before the reload says so: a second end of editing in the
  // same turn (focus leaving as the screen goes) finds nothing to send.
  last_->title = str(s.text);
}

void IssueDetailLogic::saveDescription() {
  if (!last_) return;
  const auto markup = descriptionSave(description_, last_->description);
  if (!markup) return;
  edit([id = last_->id, d = str(*markup)](const VuskClient& c, const std::string& ws) {
    return c.setIssueDescription(ws, id, d);
  });
  last_->description = str(*markup);
}

void IssueDetailLogic::leave() {
  if (left_) return;
  left_ = true;
  // By now the model may hold the next task; the record kept from this screen is the one saved.
  saveTitle();
  saveDescription();
}

void IssueDetailLogic::addSub() {
  const auto* d = current();
  auto* t = tasks();
  if (!d || !t) return;
  const auto title = subTitle(newSub_);
  if (!title) {
    setAddingSub(false);
    return;
  }
  setNewSub(QString());
  (void)t->createIssue(d->issue.project.id, subDraft(d->issue, *title));
}

void IssueDetailLogic::cancelSub() {
  setNewSub(QString());
  setAddingSub(false);
}

void IssueDetailLogic::openParent() {
  const auto* d = current();
  if (d && d->parent && model_) model_->setSelection(Destination::issue(d->parent->id));
}

void IssueDetailLogic::openProject() {
  const auto* d = current();
  if (d && model_) model_->setSelection(Destination::project(d->issue.project.id));
}

// ---------------------------------------------------------------------------------------------
// IssuePanel

namespace {

QCoro::Task<> createAndAdd(QPointer<app::SessionCore> model, std::string issueId, std::string name,
                           std::string color, std::vector<LabelRecord> drawn) {
  auto* t = model ? model->state<TasksState>() : nullptr;
  if (!t) co_return;
  QPointer<TasksState> tasks(t);
  auto made = t->createLabel(std::move(name), std::move(color));
  const auto id = co_await made;
  if (!id || !tasks) co_return;
  const auto labels = labelsWithCreated(*id, tasks->issueDetail(), issueId, drawn);
  tasks->editIssue([issueId, labels](const VuskClient& c, const std::string& ws) {
    return c.setIssueLabels(ws, issueId, labels);
  });
}

}  // namespace

IssuePanel::IssuePanel(QObject* parent) : QObject(parent) {}

void IssuePanel::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  model_ = model;
  if (model)
    app::followState<app::OpenProject>(*model, this, {&app::OpenProject::projectInfoChanged},
                                       &IssuePanel::milestonesChanged);
  if (model) {
    app::followState<TasksState>(
        *model, this,
        {&TasksState::workflowStatesChanged, &TasksState::labelChoicesChanged,
         &TasksState::projectChoicesChanged},
        &IssuePanel::tablesChanged);
    connect(model, &app::SessionCore::membersChanged, this, &IssuePanel::tablesChanged);
  }
  emit appChanged();
  emit milestonesChanged();
  emit tablesChanged();
}

QVariant IssuePanel::issueValue() const { return app::toQml(issue_); }

void IssuePanel::setIssue(const QVariant& issue) {
  IssueRecord r;
  if (!app::fromQml(issue, r)) r = {};
  setIssue(r);
}

void IssuePanel::setIssue(const IssueRecord& issue) {
  if (issue_ == issue) return;
  issue_ = issue;
  emit issueChanged();
  emit milestonesChanged();
  emit tablesChanged();
}

QVariantMap IssuePanel::statusPicks() const {
  const auto* t = tasks();
  return statusTable(t ? t->workflowStates() : std::vector<WorkflowStateRecord>{}, issue_.state.id);
}

QVariantMap IssuePanel::assigneePicks() const {
  return assigneeTable(model_ ? model_->members() : std::vector<MemberRecord>{}, issue_.assigneeId);
}

QVariantMap IssuePanel::labelPicks() const {
  const auto* t = tasks();
  QStringList selected;
  for (const auto& l : issue_.labels) selected.push_back(qs(l.id));
  return labelsTable(t ? t->labelChoices() : std::vector<LabelRecord>{}, selected);
}

QVariantMap IssuePanel::projectPicks() const {
  const auto* t = tasks();
  return projectTable(t ? t->projectChoices() : std::vector<ProjectChoice>{},
                      qs(issue_.project.id));
}

QString IssuePanel::opened() const { return openedLine(kit::Days::shared(), issue_); }

QVariantList IssuePanel::milestones() const {
  QVariantList out;
  const auto* p = model_ ? model_->state<app::OpenProject>() : nullptr;
  if (!p || !p->projectInfo() || p->projectInfo()->id != issue_.project.id) return out;
  for (const auto& m : p->projectInfo()->milestones)
    out.push_back(QVariantMap{{"id", qs(m.id)},
                              {"name", qs(m.name)},
                              {"progress", QVariantMap{{"fraction", m.progress.fraction}}}});
  return out;
}

double IssuePanel::fraction() const {
  if (!issue_.milestoneId) return 0;
  for (const auto& m : milestones()) {
    const auto row = m.toMap();
    if (row.value("id").toString() == qs(*issue_.milestoneId))
      return row.value("progress").toMap().value("fraction").toDouble();
  }
  return 0;
}

TasksState* IssuePanel::tasks() const { return model_ ? model_->state<TasksState>() : nullptr; }

void IssuePanel::edit(app::SessionCore::Body body) {
  if (auto* t = tasks()) t->editIssue(std::move(body));
}

void IssuePanel::setStatus(const QString& stateId) {
  if (auto* t = tasks()) t->moveIssue(issue_.id, str(stateId), std::nullopt);
}

void IssuePanel::setPriority(int priority) {
  const auto p = PriorityRecord(priority);
  edit([id = issue_.id, p](const VuskClient& c, const std::string& ws) {
    return c.setIssuePriority(ws, id, p);
  });
}

void IssuePanel::setAssignee(const QVariant& userId) {
  edit([id = issue_.id, user = app::optStr(userId)](const VuskClient& c, const std::string& ws) {
    return c.setIssueAssignee(ws, id, user);
  });
}

void IssuePanel::setSize(const QVariant& size) {
  std::optional<SizeRecord> s;
  if (size.isValid() && !size.isNull()) s = SizeRecord(size.toInt());
  edit([id = issue_.id, s](const VuskClient& c, const std::string& ws) {
    return c.setIssueSize(ws, id, s);
  });
}

void IssuePanel::setDue(const QVariant& day) {
  edit([id = issue_.id, d = app::optStr(day)](const VuskClient& c, const std::string& ws) {
    return c.setIssueDueDate(ws, id, d);
  });
}

void IssuePanel::setProject(const QString& projectId) {
  edit([id = issue_.id, p = str(projectId)](const VuskClient& c, const std::string& ws) {
    return c.setIssueProject(ws, id, p);
  });
}

void IssuePanel::setMilestone(const QVariant& milestoneId) {
  edit([id = issue_.id, m = app::optStr(milestoneId)](const VuskClient& c, const std::string& ws) {
    return c.setIssueMilestone(ws, id, m);
  });
}

void IssuePanel::toggleLabel(const QString& labelId) {
  const auto* t = tasks();
  if (!t) return;
  // The labels as the model holds them now, so quick toggles build on one another.
  const auto& open = t->issueDetail();
  const auto& current = open && open->issue.id == issue_.id ? open->issue.labels : issue_.labels;
  edit(
      [id = issue_.id, labels = toggledLabels(current, str(labelId))](
          const VuskClient& c, const std::string& ws) { return c.setIssueLabels(ws, id, labels); });
}

void IssuePanel::createLabel(const QString& name) {
  const auto* t = tasks();
  if (!t) return;
  const QString color = kit::labelColor(int(t->labelChoices().size()));
  (void)createAndAdd(model_, issue_.id, str(name), str(color), issue_.labels);
}

}  // namespace vusk::tasks
