/*
 * Converts share targets between the core's records, the texts that name their kinds and the maps
 * QML holds. Targets are gathered from the sidebar and the docs tree, go out to QML through
 * targetMap, and come back through targetFrom, which checks them before they become typed again.
 * The key and symbol in a map are derived on the way out and ignored on the way back.
 */
#include "app/sharing/ShareTarget.h"

#include <QJSValue>

#include "app/model/QmlValue.h"
#include "core/docs.h"
#include "core/sidebar.h"

namespace vusk::sharing {

std::string_view kindText(ShareTarget::Kind kind) {
  switch (kind) {
    case ShareTarget::Kind::channel:
      return "channel";
    case ShareTarget::Kind::project:
      return "project";
    case ShareTarget::Kind::page:
      return "page";
  }
  return "channel";
}

// Compares against kindText, so both directions share one spelling. The match is exact: "page" is
// found, "Page" gives nothing.
std::optional<ShareTarget::Kind> kindFromText(std::string_view text) {
  for (auto k : {ShareTarget::Kind::channel, ShareTarget::Kind::project, ShareTarget::Kind::page})
    if (kindText(k) == text) return k;
  return std::nullopt;
}

std::string_view kindSymbol(ShareTarget::Kind kind) {
  switch (kind) {
    case ShareTarget::Kind::channel:
      return "number";
    case ShareTarget::Kind::project:
      return "checkmark.circle";
    case ShareTarget::Kind::page:
      return "doc.text";
  }
  return "number";
}

// The kind in front keeps a channel and a project with the same id apart: id 7 gives "channel:7"
// and "project:7".
QString optionId(const ShareTarget& t) { return app::qs(kindText(t.kind)) + u':' + app::qs(t.id); }

std::vector<ShareTarget> shareTargets(const Sidebar* sidebar, const DocsTree* docs) {
  std::vector<ShareTarget> out;
  if (sidebar) {
    out.reserve(sidebar->channels.size() + sidebar->projects.size());
    for (const NavItem& c : sidebar->channels)
      out.push_back({ShareTarget::Kind::channel, c.id, c.title, std::nullopt});
    for (const NavItem& p : sidebar->projects)
      out.push_back({ShareTarget::Kind::project, p.id, p.title, p.color});
  }
  if (docs)
    for (const DocNode& n : docs->tree)
      if (!n.folder && !n.projectId)
        out.push_back({ShareTarget::Kind::page, n.id, n.title, std::nullopt});
  return out;
}

QVariantMap targetMap(const ShareTarget& t) {
  QVariantMap m{{QStringLiteral("kind"), static_cast<int>(t.kind)},
                {QStringLiteral("id"), app::qs(t.id)},
                {QStringLiteral("title"), app::qs(t.title)},
                {QStringLiteral("key"), optionId(t)},
                {QStringLiteral("symbol"), app::qs(kindSymbol(t.kind))}};
  if (t.color) m.insert(QStringLiteral("color"), app::qs(*t.color));
  return m;
}

// A JavaScript object can arrive wrapped in a QJSValue, which has to be unwrapped before it reads
// as a map.
std::optional<ShareTarget> targetFrom(const QVariant& entry) {
  const QVariantMap map = entry.metaType() == QMetaType::fromType<QJSValue>()
                              ? entry.value<QJSValue>().toVariant().toMap()
                              : entry.toMap();
  ShareTarget t;
  // Starts outside the valid range of 0 to 2. The range is checked before the cast, so a kind of 3
  // is refused and does not become an enum value without a case.
  int kind = -1;
  if (!app::fromQml(map.value(QStringLiteral("kind")), kind) ||
      kind < static_cast<int>(ShareTarget::Kind::channel) ||
      kind > static_cast<int>(ShareTarget::Kind::page))
    return std::nullopt;
  t.kind = static_cast<ShareTarget::Kind>(kind);
  if (!app::fromQml(map.value(QStringLiteral("id")), t.id) || t.id.empty()) return std::nullopt;
  // A missing title stays empty, but one that is present and cannot be read refuses the whole
  // target. The colour follows the same rule.
  if (map.contains(QStringLiteral("title")) &&
      !app::fromQml(map.value(QStringLiteral("title")), t.title))
    return std::nullopt;
  if (map.contains(QStringLiteral("color")) &&
      !app::fromQml(map.value(QStringLiteral("color")), t.color))
    return std::nullopt;
  return t;
}

}  // namespace vusk::sharing

std::size_t std::hash<vusk::sharing::ShareTarget>::operator()(
    const vusk::sharing::ShareTarget& t) const noexcept {
  // The fields in their order, each folded into the last.
  std::size_t h = std::hash<std::string_view>{}(vusk::sharing::kindText(t.kind));
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(t.id));
  mix(std::hash<std::string>{}(t.title));
  // Marks whether there is a colour before mixing its text, so no colour and an empty colour take
  // different steps. Equality compares the same four fields, so equal targets hash alike.
  mix(t.color ? 1 : 0);
  if (t.color) mix(std::hash<std::string>{}(*t.color));
  return h;
}
