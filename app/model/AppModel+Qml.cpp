/*
 * Converts what QML passes (strings, case numbers, variants) to core types and forwards to the
 * AppModel overload that does the work. A destination, space number, role or access entry that
 * does not read stops its call before anything is forwarded. An unreadable clear time in setStatus
 * is the exception: it is dropped and the status still goes out.
 */
#include <QJSValue>
#include <QStringList>
#include <cmath>

#include "app/model/AppModel.h"

namespace vusk::app {

namespace {

std::optional<InviteRole> inviteRole(int role) {
  // Checked before the cast, since QML can pass any number. A role numbered outside member to
  // guest is refused until this range is widened.
  if (role < static_cast<int>(InviteRole::member) || role > static_cast<int>(InviteRole::guest))
    return std::nullopt;
  return static_cast<InviteRole>(role);
}

// An access entry of the invite sheet: a map with the kind's case number and a non-empty id;
// the title and colour when it gives them.
std::optional<AppModel::ShareTarget> shareTarget(const QVariant& entry) {
  using Target = AppModel::ShareTarget;
  // An entry may arrive wrapped in a QJSValue or as a plain map; both end as the same map.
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
  // A missing title keeps the default, but one that is present and does not read rejects the whole
  // entry; the colour follows the same rule.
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
  // With n spaces, 0 to n - 1 are accepted; any other number does nothing.
  if (space < 0 || static_cast<std::size_t>(space) >= allCases<AppSpace>().size()) return;
  open(static_cast<AppSpace>(space));
}

// The conversion also picks the overload: passing messageId on as a QString would call this same
// method again without end. The other forwarding methods rely on this too.
QCoro::QmlTask AppModel::togglePin(const QString& messageId) { return togglePin(str(messageId)); }

QCoro::QmlTask AppModel::openDM(const QStringList& memberIds) { return openDM(strs(memberIds)); }

QCoro::QmlTask AppModel::addPeople(const QStringList& userIds, const QString& channelId) {
  return addPeople(strs(userIds), str(channelId));
}

QCoro::QmlTask AppModel::leave(const QString& channelId) { return leave(str(channelId)); }

QCoro::QmlTask AppModel::setStatus(const QString& emoji, const QString& text,
                                   const QVariant& clearAt, bool pause) {
  std::optional<double> at;
  // QML's undefined arrives as an invalid variant and its null as a null one; both mean no clear
  // time. NaN converts with ok set, hence the separate finite check.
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

// An unknown role or an access entry that does not read sends nothing.
QCoro::QmlTask AppModel::invite(const QStringList& emails, int role, const QVariantList& access,
                                const QString& note) {
  const auto r = inviteRole(role);
  if (!r) return refused(false);
  std::vector<ShareTarget> targets;
  targets.reserve(static_cast<std::size_t>(access.size()));
  // All entries are read before anything is sent, so one bad entry among three refuses the whole
  // invite instead of sending it with less access.
  for (const auto& entry : access) {
    auto t = shareTarget(entry);
    if (!t) return refused(false);
    targets.push_back(std::move(*t));
  }
  return faced(invite(strs(emails), *r, std::move(targets), str(note)));
}

}  // namespace vusk::app
