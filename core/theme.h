#pragma once
// Themes as the app gets them: read from theme codes, listed as presets, made dark, and the
// workspace's shared theme. The functions here need no client and no session; the workspace
// theme's read and write are VuskClient::workspaceTheme and VuskClient::setWorkspaceTheme.

#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

namespace vusk {

struct ThemeTokens;

struct ThemeRecord {
  std::string name;
  std::string code;  // always the eight-colour form
  bool isDark = false;
  std::string sidebar;  // each "#" and six upper-case hex digits
  std::string sidebarText;
  std::string sidebarActive;
  std::string window;
  std::string text;
  std::string muted;
  std::string accent;
  std::string onAccent;

  bool operator==(const ThemeRecord&) const = default;
};

[[nodiscard]] ThemeRecord theme_record(const ThemeTokens& theme);

// Named after the preset whose colours it has, else "Custom". Invalid with the theme error's text
// when the code does not read.
Result<ThemeRecord> themeFromCode(std::string_view code);
// The dark variant of the code's theme, under the name themeFromCode gives it.
Result<ThemeRecord> themeDark(std::string_view code);
// "Harbor" first: the default theme.
[[nodiscard]] std::vector<ThemeRecord> themePresets();

}  // namespace vusk
