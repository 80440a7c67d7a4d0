#include <QJSValue>
#include <QStringList>
#include <cmath>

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

std::optional<InviteRole> inviteRole(int role) {
  if (role < static_cast<int>(InviteRole::member) || role > static_cast<int>(InviteRole::guest))
    return std::nullopt;
  return static_cast<InviteRole>(role);
}

// An access entry of the invite sheet: a map with the kind's case number and a non-empty id;
// the title and colour when it gives them.
std::optional<AppModel::ShareTarget> shareTarget(const QVariant& entry) {
  using Target = AppModel::ShareTarget;
  const QVariantMap map = entry.metaType() == QMetaType::fromType<QJSValue>()
                              ? entry.value<QJSValue>().toVariant().toMap()
                              : entry.toMap();
  Target t;
  int kind = -1;
  if (!fromQml(map.value(QStringLiteral("kind")), kind) ||
      kind < static_cast<int>(Target::Kind::channel) || kind > static_cast<int>(Target::Kind::page))
    return std::nullopt;
  t.kind = static_cast<Target::Kind>(kind);
  if (!fromQml(map.value(QStringLiteral("id")), t.id) || t.id.empty()) return std::nullopt;
  if (map.contains(QStringLiteral("title")) &&
      !fromQml(map.value(QStringLiteral("title")), t.title))
    return std::nullopt;
  if (map.contains(QStringLiteral("color")) &&
      !fromQml(map.value(QStringLiteral("color")), t.color))
    return std::nullopt;
  return t;
}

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

QCoro::QmlTask AppModel::togglePin(const QString& messageId) { return togglePin(str(messageId)); }

QCoro::QmlTask AppModel::openDM(const QStringList& memberIds) { return openDM(strs(memberIds)); }

QCoro::QmlTask AppModel::addPeople(const QStringList& userIds, const QString& channelId) {
  return addPeople(strs(userIds), str(channelId));
}

QCoro::QmlTask AppModel::leave(const QString& channelId) { return leave(str(channelId)); }

QCoro::QmlTask AppModel::setStatus(const QString& emoji, const QString& text,
                                   const QVariant& clearAt, bool pause) {
  std::optional<double> at;
  if (clearAt.isValid() && !clearAt.isNull()) {
    bool ok = false;
    const double d = clearAt.toDouble(&ok);
    if (ok && std::isfinite(d)) at = d;
  }
  return setStatus(str(emoji), str(text), at, pause);
}

QCoro::QmlTask AppModel::edit(const QString& messageId, const QString& text) {
  return edit(str(messageId), str(text));
}

QCoro::QmlTask AppModel::deleteMessage(const QString& messageId) {
  return deleteMessage(str(messageId));
}

QCoro::QmlTask AppModel::react(const QString& emoji, const QString& messageId) {
  return react(str(emoji), str(messageId));
}

QCoro::QmlTask AppModel::markRead(const QString& channelId) { return markRead(str(channelId)); }

QCoro::QmlTask AppModel::toggleMute(const QString& channelId) { return toggleMute(str(channelId)); }

void AppModel::moveIssue(const QString& issueId, const QString& stateId, const QVariant& beforeId) {
  moveIssue(str(issueId), str(stateId), optStr(beforeId));
}

// A draft that does not read as one makes no task.
QCoro::QmlTask AppModel::createIssue(const QString& projectId, const QVariant& draft) {
  IssueDraft d;
  if (!fromQml(draft, d)) return refused(QVariant());
  return faced(createIssue(str(projectId), std::move(d)));
}

// An unknown role or an access entry that does not read sends nothing.
QCoro::QmlTask AppModel::invite(const QStringList& emails, int role, const QVariantList& access,
                                const QString& note) {
  const auto r = inviteRole(role);
  if (!r) return refused(false);
  std::vector<ShareTarget> targets;
  targets.reserve(static_cast<std::size_t>(access.size()));
  for (const auto& entry : access) {
    auto t = shareTarget(entry);
    if (!t) return refused(false);
    targets.push_back(std::move(*t));
  }
  return faced(invite(strs(emails), *r, std::move(targets), str(note)));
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
