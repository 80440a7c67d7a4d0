#include "app/sharing/SharingState.h"

#include <QJSValue>
#include <QVariantMap>

#include "app/model/AppModel.h"
#include "app/model/QmlFace.h"
#include "core/lib.h"

namespace vusk::sharing {

namespace {

std::optional<InviteRole> inviteRole(int role) {
  if (role < static_cast<int>(InviteRole::member) || role > static_cast<int>(InviteRole::guest))
    return std::nullopt;
  return static_cast<InviteRole>(role);
}

// An access entry of the invite sheet: a map with the kind's case number and a non-empty id;
// the title and colour when it gives them.
std::optional<ShareTarget> shareTarget(const QVariant& entry) {
  const QVariantMap map = entry.metaType() == QMetaType::fromType<QJSValue>()
                              ? entry.value<QJSValue>().toVariant().toMap()
                              : entry.toMap();
  ShareTarget t;
  int kind = -1;
  if (!app::fromQml(map.value(QStringLiteral("kind")), kind) ||
      kind < static_cast<int>(ShareTarget::Kind::channel) ||
      kind > static_cast<int>(ShareTarget::Kind::page))
    return std::nullopt;
  t.kind = static_cast<ShareTarget::Kind>(kind);
  if (!app::fromQml(map.value(QStringLiteral("id")), t.id) || t.id.empty()) return std::nullopt;
  if (map.contains(QStringLiteral("title")) &&
      !app::fromQml(map.value(QStringLiteral("title")), t.title))
    return std::nullopt;
  if (map.contains(QStringLiteral("color")) &&
      !app::fromQml(map.value(QStringLiteral("color")), t.color))
    return std::nullopt;
  return t;
}

// The answer of an invitation refused before it reached the core.
QCoro::Task<bool> refused() { co_return false; }

}  // namespace

SharingState::SharingState(app::AppModel& model) : FeatureState(model, app::StateKey::sharing) {
  join();
}

QCoro::Task<bool> SharingState::invite(std::vector<std::string> emails, InviteRole role,
                                       std::vector<ShareTarget> access, std::string note) {
  std::vector<std::string> channels, projects, pages;
  for (const auto& t : access) {
    auto& list = t.kind == ShareTarget::Kind::channel   ? channels
                 : t.kind == ShareTarget::Kind::project ? projects
                                                        : pages;
    list.push_back(t.id);
  }
  auto pending = model().attempt([=](const VuskClient& c, const std::string& ws) {
    return c.inviteMembers(ws, emails, role, channels, projects, pages, note);
  });
  const auto sent = co_await pending;
  co_return sent.has_value();
}

QCoro::QmlTask SharingState::invite(const QStringList& emails, int role, const QVariantList& access,
                                    const QString& note) {
  const auto r = inviteRole(role);
  if (!r) return refused();
  std::vector<ShareTarget> targets;
  targets.reserve(static_cast<std::size_t>(access.size()));
  for (const auto& entry : access) {
    auto t = shareTarget(entry);
    if (!t) return refused();
    targets.push_back(std::move(*t));
  }
  return invite(app::strs(emails), *r, std::move(targets), app::str(note));
}

}  // namespace vusk::sharing
