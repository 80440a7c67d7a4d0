#include "app/model/Shared.h"

#include "app/model/Conversations.h"
#include "app/model/DocPages.h"
#include "app/model/FeatureAsks.h"
#include "app/model/LiveCalls.h"
#include "app/model/OpenProject.h"
#include "app/model/OpenTask.h"
#include "app/model/SessionCore.h"

namespace vusk::app {

Shared::Shared(SessionCore* model, QObject* parent) : QObject(parent), model_(model) {}

Shared* Shared::create(QQmlEngine* engine, QJSEngine* js) {
  return new Shared(SessionCore::create(engine, js));
}

OpenTask* Shared::tasks() const {
  if (tasks_ || !model_) return tasks_;
  tasks_ = model_->state<OpenTask>();
  if (tasks_) {
    auto* self = const_cast<Shared*>(this);
    connect(tasks_, &OpenTask::workflowStatesChanged, self, [self] {
      self->face_workflowStates.update(self->tasks_->workflowStates());
      Q_EMIT self->workflowStatesChanged();
    });
    connect(tasks_, &OpenTask::labelChoicesChanged, self, [self] {
      self->face_labelChoices.update(self->tasks_->labelChoices());
      Q_EMIT self->labelChoicesChanged();
    });
    connect(tasks_, &OpenTask::highlightedCommentChanged, self, &Shared::highlightedCommentChanged);
  }
  return tasks_;
}

QVariant Shared::workflowStates() const {
  const auto* state = tasks();
  return state ? face_workflowStates.qml(state->workflowStates()) : QVariant();
}

QVariant Shared::labelChoices() const {
  const auto* state = tasks();
  return state ? face_labelChoices.qml(state->labelChoices()) : QVariant();
}

QVariant Shared::highlightedComment() const {
  const auto* state = tasks();
  return state ? toQml(state->highlightedComment()) : QVariant();
}

void Shared::moveTask(const QString& issueId, const QString& stateId) {
  if (auto* state = tasks()) state->moveIssue(str(issueId), str(stateId), std::nullopt);
}

QCoro::QmlTask Shared::createLabel(const QString& name, const QString& color) {
  auto* state = tasks();
  if (!state) return refused(QVariant());
  return faced(state->createLabel(str(name), str(color)));
}

namespace {
// The state offering S, made now if it is not yet; none without a model or a recipe.
template <class S>
S* offered(const QPointer<SessionCore>& model) {
  return model ? model->state<S>() : nullptr;
}
}  // namespace

bool Shared::isFavorite(const QString& projectId) const {
  const auto* projects = offered<OpenProject>(model_);
  return projects && projects->isFavorite(str(projectId));
}

void Shared::toggleFavorite(const QString& projectId) {
  if (auto* projects = offered<OpenProject>(model_)) projects->toggleFavorite(str(projectId));
}

void Shared::newPage() {
  if (auto* docs = offered<DocPages>(model_)) docs->newPage(std::nullopt);
}

void Shared::newEvent() {
  if (auto* calendar = offered<EventSheets>(model_))
    calendar->newEvent(std::nullopt, std::nullopt, false);
}

void Shared::respondToEvent(const QString& eventId, const QString& response) {
  if (auto* calendar = offered<EventSheets>(model_))
    calendar->respondToEvent(str(eventId), str(response));
}

void Shared::joinHuddle(const QString& channelId) {
  if (auto* calls = offered<LiveCalls>(model_)) calls->joinHuddle(channelId);
}

void Shared::leaveChannel(const QString& channelId) {
  if (auto* chat = offered<Conversations>(model_)) chat->leave(channelId);
}

bool Shared::uploadPhoto(const QUrl& url) {
  auto* people = offered<ProfilePhotos>(model_);
  return people && people->uploadPhoto(url);
}

}  // namespace vusk::app
