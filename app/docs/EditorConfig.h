#pragma once
// What the editor page is given: its start configuration, the theme's variables and the page's
// facts, each as a map that goes out as compact JSON with sorted keys.

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <string>

#include "core/docs.h"

namespace vusk::app {
class SessionCore;
}
namespace vusk::kit {
class Days;
class Theme;
}  // namespace vusk::kit

namespace vusk::docs {

// "Just now", "Updated 5 min ago", "Updated 2 hr ago", "Updated Mar 3"; empty without a time.
// A time ahead of the clock is "Just now".
[[nodiscard]] QString updatedText(std::optional<std::int64_t> at, const kit::Days& days);
// The theme's four colours and "zoom", the text scale with two decimals.
[[nodiscard]] QVariantMap themeVars(const kit::Theme& theme, double scale);
// The open page's facts, empty while the open page is another one.
[[nodiscard]] QVariantMap pageMeta(const std::optional<DocPage>& open, const std::string& pageId,
                                   const kit::Days& days);
// Empty without a client, a workspace, the page server or the signed-in member; otherwise the
// nine keys. A page waiting for its title's focus takes it here, once.
[[nodiscard]] QVariantMap startConfig(app::SessionCore& model, const std::string& pageId,
                                      const kit::Days& days);
// Compact JSON, map keys sorted; none for a value JSON cannot hold.
[[nodiscard]] std::optional<QByteArray> compactJson(const QVariant& value);

}  // namespace vusk::docs
