#pragma once
// The settings pages.

#include <array>
#include <string_view>

#include "app/model/Routing.h"
#include "app/model/ScreenKeys.h"

namespace vusk::settings {

// This feature's rows of the shell's screen table; a row without a file waits for its view.
inline constexpr auto screens = std::to_array<shell::ScreenRow>({
    {shell::Part::settingsPages, shell::Feature::settings, "qrc:/Vusk/Settings/SettingsDetail.qml"},
    {shell::Part::settingsSidebar, shell::Feature::settings,
     "qrc:/Vusk/Settings/SettingsSidebar.qml"},
});

// The view of each settings page, registered under its page; a page without one shows an empty
// column until its view is built.
struct PageScreen {
  app::SettingsPage page;
  std::string_view url;
};
inline constexpr auto pageScreens = std::to_array<PageScreen>({
    {app::SettingsPage::profile, "qrc:/Vusk/Settings/ProfileSettings.qml"},
    {app::SettingsPage::notifications, "qrc:/Vusk/Settings/NotificationsSettings.qml"},
    {app::SettingsPage::appearance, "qrc:/Vusk/Settings/AppearanceSettings.qml"},
    {app::SettingsPage::account, "qrc:/Vusk/Settings/AccountSettings.qml"},
    {app::SettingsPage::members, "qrc:/Vusk/Sharing/MembersSettings.qml"},
    {app::SettingsPage::theme, "qrc:/Vusk/Settings/WorkspaceThemeSettings.qml"},
    {app::SettingsPage::statuses, "qrc:/Vusk/Settings/StatusesSettings.qml"},
    {app::SettingsPage::general, "qrc:/Vusk/Settings/GeneralSettings.qml"},
    {app::SettingsPage::security, "qrc:/Vusk/Settings/SecuritySettings.qml"},
});

}  // namespace vusk::settings
