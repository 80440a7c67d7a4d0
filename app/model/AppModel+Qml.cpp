#include <QStringList>

#include "app/model/AppModel.h"

namespace vusk::app {

namespace {

// An action's outcome in its QML form.
template <class T>
QCoro::Task<QVariant> faced(QCoro::Task<T> task) {
  auto pending = std::move(task);
  auto result = co_await pending;
  co_return toQml(result);
}

// The outcome of an action refused before it reached the core.
QCoro::Task<QVariant> refused(QVariant outcome) { co_return outcome; }

}  // namespace

bool AppModel::go(const QVariant& destination) {
  Destination d;
  if (!fromQml(destination, d)) return false;
  setSelection(std::move(d));
  return true;
}

void AppModel::openSpace(int space) {
  if (space < 0 || static_cast<std::size_t>(space) >= allCases<AppSpace>().size()) return;
  open(static_cast<AppSpace>(space));
}

void AppModel::moveIssue(const QString& issueId, const QString& stateId, const QVariant& beforeId) {
  moveIssue(str(issueId), str(stateId), optStr(beforeId));
}

// A draft that does not read as one makes no task.
QCoro::QmlTask AppModel::createIssue(const QString& projectId, const QVariant& draft) {
  IssueDraft d;
  if (!fromQml(draft, d)) return refused(QVariant());
  return faced(createIssue(str(projectId), std::move(d)));
}

QCoro::QmlTask AppModel::createLabel(const QString& name, const QString& color) {
  return faced(createLabel(str(name), str(color)));
}

QCoro::QmlTask AppModel::createProject(const QString& name, const QVariant& key,
                                       const QString& color) {
  return createProject(str(name), optStr(key), str(color), ProjectSetup{});
}

QCoro::QmlTask AppModel::commentOnTask(const QString& issueId, const QVariant& parentId,
                                       const QString& text) {
  return commentOnTask(str(issueId), optStr(parentId), str(text));
}

QCoro::QmlTask AppModel::editTaskComment(const QString& commentId, const QString& text) {
  return editTaskComment(str(commentId), str(text));
}

QCoro::QmlTask AppModel::commentOnUpdate(const QString& updateId, const QVariant& parentId,
                                         const QString& text) {
  return commentOnUpdate(str(updateId), optStr(parentId), str(text));
}

QCoro::QmlTask AppModel::editUpdateComment(const QString& commentId, const QString& text) {
  return editUpdateComment(str(commentId), str(text));
}

void AppModel::newPage(const QVariant& folderId) { newPage(optStr(folderId)); }

QCoro::QmlTask AppModel::newFolder(const QVariant& parentId, const QString& title) {
  return faced(newFolder(optStr(parentId), str(title)));
}

void AppModel::movePage(const QString& pageId, const QVariant& parentId) {
  movePage(str(pageId), optStr(parentId));
}

void AppModel::deletePagesForGood(const QStringList& ids) { deletePagesForGood(strs(ids)); }

}  // namespace vusk::app
