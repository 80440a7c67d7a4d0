#include "app/tasks/TaskActivityModel.h"

#include <array>

#include "app/model/FollowState.h"
#include "app/model/QmlValue.h"
#include "app/model/TaskGadgets.h"
#include "app/tasks/TasksState.h"

namespace vusk::tasks {

using app::qs;
using app::str;

richtext::ThreadComment threadComment(const TaskComment& c) { return richtext::threadCommentOf(c); }

namespace {

QVariant lineOf(const HistoryLine& line) {
  QVariantList words;
  for (const auto& p : line.words)
    words.push_back(p.state ? QVariantMap{{"state", app::toQml(*p.state)}}
                            : QVariantMap{{"text", p.text}});
  return QVariantMap{{"icon", line.icon ? app::toQml(*line.icon) : QVariant()}, {"words", words}};
}

QVariant rootOf(const ActivityRow& r) {
  if (r.kind != ActivityItem::Kind::thread || !r.event.thread) return {};
  return QVariant::fromValue(threadComment(r.event.thread->comment));
}

QVariant repliesOf(const ActivityRow& r) {
  QVariantList out;
  if (r.kind == ActivityItem::Kind::thread && r.event.thread)
    for (const auto& c : r.event.thread->replies)
      out.push_back(QVariant::fromValue(threadComment(c)));
  return out;
}

QCoro::Task<QVariant> flag(QCoro::Task<bool> task) {
  const bool done = co_await task;
  co_return QVariant(done);
}

}  // namespace

TaskActivityModel::TaskActivityModel(QObject* parent)
    : KeyedList(app::roleNamesOf<ActivityRow>(), parent), steps_([this] {
        shown_ += kRowsPerStep;
        handOut();
      }) {}

void TaskActivityModel::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  model_ = model;
  if (model)
    app::followState<TasksState>(
        *model, this, {&TasksState::taskActivityChanged, &TasksState::workflowStatesChanged},
        &TaskActivityModel::rebuild);
  emit appChanged();
  rebuild();
}

void TaskActivityModel::setIssueId(const QString& id) {
  if (issueId_ == id) return;
  issueId_ = id;
  // Another task's activity starts with a few rows again.
  settled_ = false;
  shown_ = 0;
  emit issueIdChanged();
}

void TaskActivityModel::setWindow(QQuickWindow* window) {
  if (steps_.setWindow(window)) emit windowChanged();
}

void TaskActivityModel::setListed(bool on) {
  if (listed_ == on) return;
  listed_ = on;
  emit listedChanged();
  rebuild();
}

void TaskActivityModel::setInbox(bool on) {
  if (inbox_ == on) return;
  inbox_ = on;
  emit inboxChanged();
  rebuild();
}

TasksState* TaskActivityModel::tasks() const {
  return model_ ? model_->state<TasksState>() : nullptr;
}

QVariant TaskActivityModel::following() const { return following_; }

QVariant TaskActivityModel::deleting() const {
  return deleting_ ? QVariant::fromValue(*deleting_) : QVariant();
}

void TaskActivityModel::rebuild() {
  const auto* t = tasks();
  const auto& activity = t ? t->taskActivity() : std::nullopt;
  static const std::vector<TaskEvent> none;
  const auto& events = activity ? activity->events : none;
  items_ = listed_ ? activityItems(events, inbox_, unfolded_) : std::vector<ActivityItem>{};
  if (items_.empty()) {
    settled_ = false;
    shown_ = 0;
  }
  shown_ = settled_ ? items_.size() : std::max(shown_, kFirstRows);
  handOut();
  const QVariant f = activity ? QVariant(activity->following) : QVariant();
  if (f != following_) {
    following_ = f;
    emit followingChanged();
  }
}

void TaskActivityModel::handOut() {
  const auto* t = tasks();
  const auto& activity = t ? t->taskActivity() : std::nullopt;
  static const std::vector<TaskEvent> none;
  const auto& events = activity ? activity->events : none;
  static const std::vector<WorkflowStateRecord> noStates;
  const auto& states = t ? t->workflowStates() : noStates;
  const std::size_t n = std::min(shown_, items_.size());
  const std::vector<ActivityItem> out(items_.begin(), items_.begin() + std::ptrdiff_t(n));
  assignFrom<ActivityRow>(
      out, [&](const ActivityItem& i, std::size_t) { return itemKey(events, i); },
      [&](const ActivityRow& shown, const ActivityItem& i) {
        return shown.kind == i.kind && shown.count == int(i.count) &&
               shown.event == events[i.event] &&
               (i.kind != ActivityItem::Kind::history ||
                shown.line == historyLine(events[i.event], states));
      },
      [&](const ActivityItem& i) {
        ActivityRow r{itemKey(events, i), i.kind, int(i.count), events[i.event], {}};
        if (i.kind == ActivityItem::Kind::history) r.line = historyLine(r.event, states);
        if (i.kind == ActivityItem::Kind::fold) r.event.thread.reset();
        return r;
      });
  if (n < items_.size()) {
    steps_.ask();
  } else {
    steps_.stop();
    if (n > 0) settled_ = true;
  }
}

void TaskActivityModel::unfold(const QString& foldId) {
  if (unfolded_.contains(foldId)) return;
  unfolded_.insert(foldId);
  rebuild();
}

void TaskActivityModel::toggleFollow() {
  auto* t = tasks();
  if (!t || !t->taskActivity()) return;
  t->setFollowingTask(str(issueId_), !t->taskActivity()->following);
}

QCoro::QmlTask TaskActivityModel::comment(const QString& text) {
  auto* t = tasks();
  if (!t) return app::refused(QVariant(false));
  return flag(t->commentOnTask(str(issueId_), std::nullopt, str(text)));
}

QCoro::QmlTask TaskActivityModel::reply(const QString& rootId, const QString& text) {
  auto* t = tasks();
  if (!t) return app::refused(QVariant(false));
  return flag(t->commentOnTask(str(issueId_), str(rootId), str(text)));
}

QCoro::QmlTask TaskActivityModel::edit(const QString& commentId, const QString& text) {
  auto* t = tasks();
  if (!t) return app::refused(QVariant(false));
  return flag(t->editTaskComment(str(commentId), str(text)));
}

void TaskActivityModel::askDelete(const QVariant& comment) {
  if (comment.canConvert<richtext::ThreadComment>())
    deleting_ = comment.value<richtext::ThreadComment>();
  else
    deleting_ = richtext::CommentKit::comment(comment.toMap());
  asked_ = deleting_;
  emit deletingChanged();
}

void TaskActivityModel::confirmDelete() {
  const auto comment = deleting_ ? deleting_ : asked_;
  asked_.reset();
  cancelDelete();
  if (!comment) return;
  if (auto* t = tasks()) t->deleteTaskComment(str(comment->id));
}

void TaskActivityModel::cancelDelete() {
  if (!deleting_) return;
  deleting_.reset();
  emit deletingChanged();
}

}  // namespace vusk::tasks

namespace vusk::app {

std::span<const RowRole<tasks::ActivityRow>> RowTraits<tasks::ActivityRow>::roles() {
  using R = tasks::ActivityRow;
  using K = tasks::ActivityItem::Kind;
  static const std::array<RowRole<R>, 9> list{{
      {"kind",
       [](const R& r) {
         return QVariant(QString::fromLatin1(r.kind == K::fold     ? "fold"
                                             : r.kind == K::thread ? "thread"
                                                                   : "history"));
       }},
      {"rowKey", [](const R& r) { return QVariant(r.key); }},
      {"count", [](const R& r) { return QVariant(r.count); }},
      {"foldId", [](const R& r) { return QVariant(qs(r.event.id)); }},
      {"actorName", [](const R& r) { return QVariant(qs(r.event.actorName)); }},
      {"at", [](const R& r) { return QVariant::fromValue(qint64(r.event.at)); }},
      {"line", [](const R& r) { return tasks::lineOf(r.line); }},
      {"root", [](const R& r) { return tasks::rootOf(r); }},
      {"replies", [](const R& r) { return tasks::repliesOf(r); }},
  }};
  return list;
}

}  // namespace vusk::app
