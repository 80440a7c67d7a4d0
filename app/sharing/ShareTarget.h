#pragma once
// A channel, project or page of the workspace that an invited guest can be given, and the list
// of every such target of the current workspace.

#include <QString>
#include <QVariantMap>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vusk {
struct Sidebar;
struct DocsTree;
}  // namespace vusk

namespace vusk::sharing {

struct ShareTarget {
  enum class Kind : std::uint8_t { channel, project, page };
  Kind kind = Kind::channel;
  std::string id;
  std::string title;
  std::optional<std::string> color;  // a project's, from the sidebar

  // All four fields: a target picked before a rename is not the renamed one.
  bool operator==(const ShareTarget&) const = default;
};

[[nodiscard]] std::string_view kindText(ShareTarget::Kind kind);
// Exactly "channel", "project" or "page".
[[nodiscard]] std::optional<ShareTarget::Kind> kindFromText(std::string_view text);
[[nodiscard]] std::string_view kindSymbol(ShareTarget::Kind kind);
// The picker's option id: the kind's text, a colon and the id.
[[nodiscard]] QString optionId(const ShareTarget& t);

// The sidebar's channels, then its projects, then the tree's pages that are neither folders
// nor a project's, each group in its source's order; a missing source adds nothing.
[[nodiscard]] std::vector<ShareTarget> shareTargets(const Sidebar* sidebar, const DocsTree* docs);

// {kind (case number), id, title, color, key (the option id), symbol}, as QML holds a target.
[[nodiscard]] QVariantMap targetMap(const ShareTarget& t);
// A map that QML gives back: the kind's case number and a non-empty id; the title and colour
// when it has them.
[[nodiscard]] std::optional<ShareTarget> targetFrom(const QVariant& entry);

}  // namespace vusk::sharing

template <>
struct std::hash<vusk::sharing::ShareTarget> {
  std::size_t operator()(const vusk::sharing::ShareTarget& t) const noexcept;
};
