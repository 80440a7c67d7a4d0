/*
 * Turns theme codes and presets into the flat ThemeRecord the app shows, and reads and sets a
 * workspace's shared theme. A code passes through named_theme, which parses it and looks for a
 * preset's name, then through theme_record, which writes out the colours. Reading the workspace
 * theme falls back to the first preset, while setting it uses the same parsing only to refuse a
 * code that does not read.
 */
#include "core/theme.h"

#include <utility>

#include "core/admin_p.h"
#include "core/engine/frame.h"
#include "protocol/theme.h"

namespace vusk {

namespace {

// A code that reads, with the name of the first preset of the same colours.
Result<ThemeTokens> named_theme(std::string_view code) {
  auto theme = ThemeTokens::from_code(code);
  if (!theme) return std::unexpected(CoreError::Invalid{theme.error().text()});
  // The parsed theme is encoded again, so the comparison goes by colours and not by how the code
  // was typed.
  const std::string colors = theme->code();
  for (ThemeTokens& preset : ThemeTokens::presets()) {
    if (preset.code() == colors) {
      theme->name = std::move(preset.name);
      break;
    }
  }
  return std::move(*theme);
}

}  // namespace

ThemeRecord theme_record(const ThemeTokens& theme) {
  return ThemeRecord{
      .name = theme.name,
      .code = theme.code(),
      .isDark = theme.is_dark(),
      .sidebar = theme.sidebar.hex(),
      .sidebarText = theme.sidebar_text.hex(),
      .sidebarActive = theme.sidebar_active.hex(),
      .window = theme.window.hex(),
      .text = theme.text.hex(),
      .muted = theme.muted.hex(),
      .accent = theme.accent.hex(),
      .onAccent = theme.on_accent.hex(),
  };
}

Result<ThemeRecord> themeFromCode(std::string_view code) {
  VUSK_TRY(ThemeTokens theme, named_theme(code));
  return theme_record(theme);
}

Result<ThemeRecord> themeDark(std::string_view code) {
  VUSK_TRY(ThemeTokens theme, named_theme(code));
  return theme_record(theme.dark());
}

std::vector<ThemeRecord> themePresets() {
  std::vector<ThemeRecord> out;
  for (const ThemeTokens& preset : ThemeTokens::presets()) out.push_back(theme_record(preset));
  return out;
}

ThemeRecord VuskClient::workspaceTheme(std::string_view workspaceId) const {
  std::optional<std::string> code;
  {
    // The lock covers only the cache read; the code is moved out and parsed after its release.
    CacheLock store = inner_->lock_store();
    auto workspace = store->get<Workspace>(workspaceId);
    if (workspace && *workspace) code = std::move((*workspace)->theme_code);
  }
  if (code) {
    if (auto theme = themeFromCode(*code)) return std::move(*theme);
  }
  // A failed read, an uncached workspace, a missing code and an unreadable code all end here.
  return theme_record(ThemeTokens::presets().front());
}

Op<void> VuskClient::setWorkspaceTheme(std::string workspaceId,
                                       std::optional<std::string> themeCode) const {
  // A null code skips the check and goes into the mutation as null.
  return frame::admin_write(
      *this, std::array{std::move(workspaceId)},
      [themeCode = std::move(themeCode)](const auto&) mutable -> Result<Mutation> {
        // Only a check: the code goes to the server exactly as typed.
        if (themeCode) VUSK_TRY_VOID(themeFromCode(*themeCode));
        return ops::SetWorkspaceTheme{.theme_code = std::move(themeCode)};
      });
}

}  // namespace vusk
