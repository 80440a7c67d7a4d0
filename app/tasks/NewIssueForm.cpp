/*
 * Holds what the user enters for a new task and sends it to the tasks state as a draft. Setters
 * store a value and signal only when it differs; what depends on the model's lists is worked out
 * anew at each read, and one signal, derivedChanged, announces all of it. Create takes a snapshot
 * of the form, marks it as saving and waits in a coroutine, while the inputs can still change.
 * Both coroutines hold the form through a QPointer, because it may be destroyed before the answer
 * comes.
 */
#include "app/tasks/NewIssueForm.h"

#include <algorithm>

#include "app/kit/TaskMarks.h"
#include "app/model/FollowState.h"
#include "app/model/OpenProject.h"
#include "app/model/QmlValue.h"
#include "app/model/TaskGadgets.h"
#include "app/tasks/IssueDetailRules.h"
#include "app/tasks/TasksState.h"
#include "core/chat.h"

namespace vusk::tasks {

using app::qs;
using app::str;

namespace {

// An invalid QVariant reaches QML as undefined. A set but empty string stays a valid value.
QVariant orUndefined(const std::optional<std::string>& v) {
  return v ? QVariant(qs(*v)) : QVariant();
}

}  // namespace

NewIssueForm::NewIssueForm(QObject* parent) : QObject(parent) {
  // Readiness has no setter of its own, so it is checked again after the signals that can go with
  // a change to it.
  connect(this, &NewIssueForm::changed, this, &NewIssueForm::settle);
  connect(this, &NewIssueForm::titleChanged, this, &NewIssueForm::settle);
  connect(this, &NewIssueForm::savingChanged, this, &NewIssueForm::settle);
}

void NewIssueForm::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  model_ = model;
  if (model) {
    // One signal serves all the lists: the getters cache nothing, so a new read is enough to bring
    // them up to date.
    const auto derived = [this] { emit derivedChanged(); };
    app::followState<TasksState>(
        *model, this,
        {&TasksState::workflowStatesChanged, &TasksState::labelChoicesChanged,
         &TasksState::projectChoicesChanged},
        derived);
    app::followState<app::OpenProject>(*model, this, {&app::OpenProject::projectInfoChanged},
                                       derived);
    connect(model, &app::SessionCore::membersChanged, this, derived);
  }
  emit appChanged();
  // Sent for a null model too, since the derived values then fall back to empty ones and bindings
  // must read them again.
  emit derivedChanged();
}

// The model is held by a QPointer, so this also gives null once the model has been destroyed.
// Callers check the result before use.
TasksState* NewIssueForm::tasks() const { return model_ ? model_->state<TasksState>() : nullptr; }

// Compares with the last announced value, so typing a second letter into the title, which leaves
// the form ready, sends no readyChanged.
void NewIssueForm::settle() {
  const bool r = ready();
  if (r != wasReady_) {
    wasReady_ = r;
    emit readyChanged();
  }
}

void NewIssueForm::setTitle(const QString& t) {
  if (title_ == t) return;
  title_ = t;
  emit titleChanged();
}

void NewIssueForm::setDescription(const QString& t) {
  if (description_ == t) return;
  description_ = t;
  emit descriptionChanged();
}

QVariant NewIssueForm::stateIdValue() const { return orUndefined(stateId_); }

void NewIssueForm::setStateId(const QVariant& id) {
  const auto v = app::optStr(id);
  if (v == stateId_) return;
  stateId_ = v;
  emit changed();
  // The status value and its picker table are derived from this id, so they need their own signal.
  // Priority, size and due day feed no derived value and send only changed.
  emit derivedChanged();
}

void NewIssueForm::setPriority(int p) {
  if (PriorityRecord(p) == priority_) return;
  priority_ = PriorityRecord(p);
  emit changed();
}

QVariant NewIssueForm::sizeValue() const { return size_ ? QVariant(int(*size_)) : QVariant(); }

void NewIssueForm::setSize(const QVariant& s) {
  std::optional<SizeRecord> v;
  // Undefined and null both clear the size. Without this check toInt would turn them into 0, which
  // would then be taken for a size's case number.
  if (s.isValid() && !s.isNull()) v = SizeRecord(s.toInt());
  if (v == size_) return;
  size_ = v;
  emit changed();
}

QVariant NewIssueForm::assigneeValue() const { return orUndefined(assignee_); }

void NewIssueForm::setAssignee(const QVariant& id) {
  const auto v = app::optStr(id);
  if (v == assignee_) return;
  assignee_ = v;
  emit changed();
  emit derivedChanged();
}

QVariant NewIssueForm::dueValue() const { return orUndefined(due_); }

void NewIssueForm::setDue(const QVariant& day) {
  const auto v = app::optStr(day);
  if (v == due_) return;
  due_ = v;
  emit changed();
}

QVariant NewIssueForm::milestoneValue() const { return orUndefined(milestone_); }

void NewIssueForm::setMilestone(const QVariant& id) {
  const auto v = app::optStr(id);
  if (v == milestone_) return;
  milestone_ = v;
  emit changed();
  emit derivedChanged();
}

void NewIssueForm::setCreateMore(bool on) {
  if (on == createMore_) return;
  createMore_ = on;
  emit changed();
}

bool NewIssueForm::ready() const { return sheetReady(title_, saving_); }

void NewIssueForm::setSaving(bool on) {
  if (on == saving_) return;
  saving_ = on;
  emit savingChanged();
}

// The status the sheet stands on, resolved from the known statuses and the chosen id. The picker
// table and the draft use this result and not the raw id, so what is shown and what is sent agree.
std::optional<WorkflowStateRecord> NewIssueForm::state() const {
  const auto* t = tasks();
  return t ? sheetState(t->workflowStates(), stateId_) : std::nullopt;
}

QVariant NewIssueForm::stateValue() const {
  const auto s = state();
  return s ? app::toQml(*s) : QVariant();
}

QVariant NewIssueForm::chosenProject() const {
  const auto* t = tasks();
  if (!t) return {};
  for (const auto& p : t->projectChoices())
    if (qs(p.id) == project_) return app::toQml(p);
  return {};
}

QVariantMap NewIssueForm::crumb() const {
  const QVariant p = chosenProject();
  if (!p.isValid()) return {{"name", QStringLiteral("Projects")}, {"symbol", "checkmark.circle"}};
  // No null check is needed: a valid project above was found through this same tasks state. The
  // list is searched again because the record itself is wanted here, not its QML value.
  const auto* t = tasks();
  for (const auto& c : t->projectChoices())
    if (qs(c.id) == project_) return {{"name", qs(c.name)}, {"color", qs(c.color)}};
  return {};
}

QVariantList NewIssueForm::labelChips() const {
  QVariantList out;
  const auto* t = tasks();
  if (!t) return out;
  // Walking the choices and not the picked ids gives the choices' order, and leaves out a picked
  // id that has no label in the list.
  for (const auto& l : t->labelChoices())
    if (labels_.contains(qs(l.id))) out.push_back(app::toQml(l));
  return out;
}

QVariant NewIssueForm::assigneeName() const {
  if (!assignee_ || !model_) return {};
  for (const auto& m : model_->members())
    if (m.userId == *assignee_) return qs(m.name);
  return {};
}

QVariantList NewIssueForm::milestones() const {
  QVariantList out;
  const auto* p = model_ ? model_->state<app::OpenProject>() : nullptr;
  // Milestones are known only for the open project, so with any other project chosen the list is
  // empty and the chip is undefined.
  if (!p || !p->projectInfo() || qs(p->projectInfo()->id) != project_) return out;
  for (const auto& m : p->projectInfo()->milestones)
    out.push_back(QVariantMap{{"id", qs(m.id)},
                              {"name", qs(m.name)},
                              {"progress", QVariantMap{{"fraction", m.progress.fraction}}}});
  return out;
}

QVariant NewIssueForm::milestoneChip() const {
  if (!milestone_) return {};
  for (const auto& m : milestones())
    if (m.toMap().value("id").toString() == qs(*milestone_)) return m;
  return {};
}

QVariantMap NewIssueForm::statusPicks() const {
  const auto* t = tasks();
  const auto s = state();
  return statusTable(t ? t->workflowStates() : std::vector<WorkflowStateRecord>{},
                     s ? std::optional(s->id) : std::nullopt);
}

QVariantMap NewIssueForm::assigneePicks() const {
  return assigneeTable(model_ ? model_->members() : std::vector<MemberRecord>{}, assignee_);
}

QVariantMap NewIssueForm::labelPicks() const {
  const auto* t = tasks();
  return labelsTable(t ? t->labelChoices() : std::vector<LabelRecord>{}, labels_);
}

QVariantMap NewIssueForm::projectPicks() const {
  const auto* t = tasks();
  return projectTable(t ? t->projectChoices() : std::vector<ProjectChoice>{}, project_);
}

// The project is not part of the draft; create passes it beside it. The status id stays unset when
// no status can be resolved.
IssueDraft NewIssueForm::draft() const {
  IssueDraft d;
  d.title = str(title_);
  d.description = str(description_);
  if (const auto s = state()) d.stateId = s->id;
  d.priority = priority_;
  d.size = size_;
  d.assigneeId = assignee_;
  d.dueDate = due_;
  const auto* t = tasks();
  d.labelIds = draftLabels(t ? t->labelChoices() : std::vector<LabelRecord>{}, labels_);
  d.milestoneId = milestone_;
  return d;
}

void NewIssueForm::start(const QVariant& context) {
  // A context that is not a map, or lacks a key, gives empty values here. Only status and project
  // are set; the other fields keep what they hold.
  const QVariantMap c = context.toMap();
  setStateId(c.value("stateId"));
  project_ = c.value("projectId").toString();
  emit changed();
  emit derivedChanged();
  emit focusTitle();
}

void NewIssueForm::pickProject(const QString& id) {
  project_ = id;
  // A milestone belongs to one project. It is reset directly, so the signals go out once, after
  // both fields have changed.
  milestone_.reset();
  emit changed();
  emit derivedChanged();
}

void NewIssueForm::toggleLabel(const QString& id) {
  if (labels_.contains(id))
    labels_.removeAll(id);
  else
    labels_.append(id);
  emit changed();
  emit derivedChanged();
}

QCoro::Task<> NewIssueForm::runCreateLabel(QPointer<NewIssueForm> form, std::string name,
                                           std::string color) {
  // The coroutine runs at once up to its first wait, so the form is still alive here; only after
  // the co_await must it be checked.
  auto* t = form->tasks();
  if (!t) co_return;
  auto made = t->createLabel(std::move(name), std::move(color));
  const auto id = co_await made;
  // The null check must come before the labels are read. The last test keeps an id that was picked
  // during the wait from being added twice.
  if (!id || !form || form->labels_.contains(qs(*id))) co_return;
  form->labels_.append(qs(*id));
  emit form->changed();
  emit form->derivedChanged();
}

void NewIssueForm::createLabel(const QString& name) {
  const auto* t = tasks();
  if (!t) return;
  // The number of existing labels is the colour's index: with three labels the new one asks for
  // index 3.
  const QString color = kit::labelColor(int(t->labelChoices().size()));
  (void)runCreateLabel(QPointer(this), str(name), str(color));
}

QCoro::Task<> NewIssueForm::runCreate(QPointer<NewIssueForm> form, std::string project,
                                      IssueDraft draft) {
  auto* t = form->tasks();
  // Copied before the draft is moved away below, to be compared later with what the inputs then
  // hold.
  const QString sentTitle = qs(draft.title);
  const QString sentDescription = qs(draft.description);
  if (!t) {
    // create has already set saving, so leaving without this would keep the form from ever being
    // ready again.
    form->setSaving(false);
    co_return;
  }
  auto pending = t->createIssue(std::move(project), std::move(draft));
  const auto id = co_await pending;
  // A sheet closed meanwhile is gone with this form; the create then closes nothing, least of
  // all a sheet shown after it.
  if (!form) co_return;
  // Runs before saving ends, so that a cleared title is already blank when readiness is next
  // checked; the other way round, ready would flip to true and back. After a failed create the
  // texts stay and the form can be sent again.
  if (id) form->created(sentTitle, sentDescription);
  form->setSaving(false);
}

void NewIssueForm::created(const QString& sentTitle, const QString& sentDescription) {
  if (!createMore_) {
    emit dismiss();
    return;
  }
  // The inputs stayed editable while the create ran: only what went out is cleared.
  if (title_ == sentTitle) setTitle(QString());
  // If the description was edited during the create, the edit stays for the next task. Status,
  // project, labels and the other picks are kept as well.
  if (description_ == sentDescription) setDescription(QString());
  emit focusTitle();
}

void NewIssueForm::create() {
  if (!ready()) return;
  // Set before the coroutine starts, so a second call during the create stops at the check above.
  setSaving(true);
  (void)runCreate(QPointer(this), str(project_), draft());
}

}  // namespace vusk::tasks
