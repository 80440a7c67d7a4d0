/*
 * Keeps one process-wide map from a screen key to its feature and URL, filled by the register
 * functions and read by the lookups, which give nothing or an empty string for an unknown key.
 */
#include "app/shell/ScreenRegistry.h"

#include <map>

namespace vusk::shell {

namespace {
std::map<ScreenKey, Screen>& table() {
  static std::map<ScreenKey, Screen> screens;
  return screens;
}
}  // namespace

void registerScreens(ScreenRows rows) {
  for (const auto& row : rows)
    registerScreen(row.key, row.feature,
                   QString::fromUtf8(row.url.data(), static_cast<qsizetype>(row.url.size())));
}

void registerScreen(const ScreenKey& key, Feature feature, const QString& url) {
  // A key registered again takes the later row.
  table()[key] = {feature, url};
}

std::optional<Screen> screen(const ScreenKey& key) {
  const auto it = table().find(key);
  if (it == table().end()) return std::nullopt;
  return it->second;
}

QString screenFile(const ScreenKey& key) {
  const auto found = screen(key);
  return found ? found->url : QString();
}

}  // namespace vusk::shell
