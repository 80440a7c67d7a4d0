/*
 * Checks how theme codes, comma-separated lists of 5 or 8 hex colors, are read into records and
 * turned into dark variants, and how a workspace's theme is stored and shown. The first tests call
 * the free functions directly. WorkspaceThemeTest puts codes on a test server or sends them with
 * setWorkspaceTheme, then reads them back with workspaceTheme, which falls back to the first
 * preset. A new theme reaches the cache only through the sync after the server accepts it, so the
 * tests compare the cache, the requests and the server's copy.
 */
#include "core/theme.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/frame.h"
#include "tests/support/sync_fixture.h"

namespace vusk {
namespace theme_test {

// The eight colors are in slot order: sidebar, sidebar text, active sidebar, window, text, muted,
// accent and text on accent. Codes with five colors leave out the third, sixth and eighth.
constexpr std::string_view kHarbor =
    "#1E3A5F,#F3F6FA,#2D4F7C,#FFFFFF,#14202E,#5B6675,#2563EB,#FFFFFF";
// The dark row that belongs to the preset, which is not the same as one worked out from its light
// colors.
constexpr std::string_view kHarborDark =
    "#0F1D2E,#E3EAF3,#1E3350,#111A24,#E6EBF1,#8E9AAA,#60A5FA,#0B1220";
constexpr std::string_view kNight =
    "#111916,#E8EEE9,#1B2521,#0E1412,#E8EEE9,#93A39A,#C6F36B,#0E1412";
// Harbor's sidebar, sidebar text, window, text and accent: its derived slots differ from Harbor's.
constexpr std::string_view kHarborFive = "#1E3A5F,#F3F6FA,#FFFFFF,#14202E,#2563EB";
// The filled-in slots agree with simple mixes. Active sidebar is a tenth of the way from sidebar
// to sidebar text: red 30 + 0.1 * (243 - 30) is 51, or 33 in hex. Muted is 45% of the way from
// text to window: red 20 + 0.45 * (255 - 20) is 126, or 7E.
constexpr std::string_view kHarborFiveRead =
    "#1E3A5F,#F3F6FA,#334D6F,#FFFFFF,#14202E,#7E848C,#2563EB,#FFFFFF";

// The order here must stay that of a theme code, because joined() is compared with codes.
std::vector<std::string> colors(const ThemeRecord& r) {
  return {r.sidebar, r.sidebarText, r.sidebarActive, r.window,
          r.text,    r.muted,       r.accent,        r.onAccent};
}

std::string joined(const ThemeRecord& r) {
  std::string out;
  for (const auto& c : colors(r)) out += (out.empty() ? "" : ",") + c;
  return out;
}

TEST(ThemeRecords, WorkedResults) {
  struct Case {
    bool dark;
    std::string_view code;
    std::string_view name;
    std::string_view colors;
  };
  // The third row is Harbor with one digit of the accent changed, EB to EC. That is enough to lose
  // the name and the preset's own dark row. In the derived dark rows the sidebar text equals the
  // text, and the text on the accent equals the window.
  const Case cases[] = {
      {false, kHarborFive, "Custom", kHarborFiveRead},
      {true, kHarbor, "Harbor", kHarborDark},
      {true, "#1E3A5F,#F3F6FA,#2D4F7C,#FFFFFF,#14202E,#5B6675,#2563EC,#FFFFFF", "Custom",
       "#17263B,#E4E5E3,#303D4F,#0F1214,#E4E5E3,#939594,#467AEF,#0F1214"},
      {true, "#F3F3F1,#1C1C1A,#E4E4E0,#FBFBFA,#1C1C1A,#6B6B66,#0F766F,#FFFFFF", "Custom",
       "#0E1A1A,#E3E7E3,#283332,#0E1616,#E3E7E3,#929895,#338B85,#0E1616"},
      {true, "#FFFFFF,#000000,#EEEEEE,#FFFFFF,#000000,#777777,#FFFF00,#000000", "Custom",
       "#2B2B0C,#EDEDDF,#424225,#21210D,#EDEDDF,#9F9F8F,#FFFF00,#21210D"},
  };
  for (const Case& c : cases) {
    auto record = c.dark ? themeDark(c.code) : themeFromCode(c.code);
    ASSERT_TRUE(record) << c.code;
    EXPECT_EQ(record->name, c.name) << c.code;
    EXPECT_EQ(joined(*record), c.colors) << c.code;
    // The record's code is always written out in full with eight colors, even when five were
    // given.
    EXPECT_EQ(record->code, c.colors) << c.code;
    EXPECT_EQ(record->isDark, c.dark) << c.code;
  }
}

TEST(ThemeRecords, PresetsAreKnownByTheirColorsAlone) {
  struct Case {
    std::string_view code;
    std::string_view name;
  };
  // Letter case, spaces around a color and empty pieces between commas make no difference. The
  // five-color row is Custom because its derived slots are not the preset's: 334D6F where Harbor
  // has 2D4F7C.
  const Case cases[] = {
      {kHarbor, "Harbor"},
      {"#1e3a5f,#f3f6fa,#2d4f7c,#ffffff,#14202e,#5b6675,#2563eb,#ffffff", "Harbor"},
      {",#1E3A5F, #F3F6FA,,#2D4F7C,#FFFFFF,#14202E,#5B6675,#2563EB,#FFFFFF ,", "Harbor"},
      {kHarborFive, "Custom"},
      {kNight, "Night"},
  };
  for (const Case& c : cases) {
    auto record = themeFromCode(c.code);
    ASSERT_TRUE(record) << c.code;
    EXPECT_EQ(record->name, c.name) << c.code;
  }

  // Dark variants keep the name: Night is dark already and comes back as it is; every light
  // preset gives its own dark row.
  auto night = themeDark(kNight);
  ASSERT_TRUE(night);
  // The whole record is compared, so an already dark preset must come back unchanged in every
  // field.
  EXPECT_EQ(*night, *themeFromCode(kNight));
  for (const ThemeRecord& preset : themePresets()) {
    auto dark = themeDark(preset.code);
    ASSERT_TRUE(dark) << preset.name;
    EXPECT_EQ(dark->name, preset.name);
    EXPECT_TRUE(dark->isDark) << preset.name;
  }
}

TEST(ThemeRecords, PresetList) {
  const auto presets = themePresets();
  ASSERT_EQ(presets.size(), 6u);
  // The first place matters: the workspace theme falls back to the front of this list.
  EXPECT_EQ(presets[0].name, "Harbor");
  EXPECT_EQ(presets[0].code, kHarbor);
  EXPECT_EQ(presets[0].sidebar, "#1E3A5F");
  EXPECT_EQ(presets[0].onAccent, "#FFFFFF");
  std::vector<std::string> names;
  for (const auto& p : presets) {
    names.push_back(p.name);
    // Preset codes are already in the full form that reading a code produces.
    EXPECT_EQ(joined(p), p.code);
    EXPECT_EQ(p.isDark, p.name == "Night") << p.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Harbor", "Linen", "Forest", "Clay", "Ink", "Night"}));
}

TEST(ThemeRecords, CodesThatDoNotReadAreInvalid) {
  struct Case {
    std::string_view code;
    std::string_view message;
  };
  // The last row has a valid count of five but one bad color. The message quotes that piece as
  // typed, including its leading space.
  const Case cases[] = {
      {"", "a theme code has 5 or 8 colors, this one has 0"},
      {"#111111,#222222,#333333,#444444", "a theme code has 5 or 8 colors, this one has 4"},
      {"#1E3A5F, #XYZ,#FFFFFF,#14202E,#2563EB", "not a hex color:  #XYZ"},
  };
  for (const Case& c : cases) {
    // The list deduces a single function pointer type, so both functions must keep the same
    // signature.
    for (auto read : {themeFromCode, themeDark}) {
      auto record = read(c.code);
      ASSERT_FALSE(record) << c.code;
      EXPECT_EQ(record.error(), CoreError(CoreError::Invalid{std::string(c.message)}));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The workspace theme

class WorkspaceThemeTest : public test::SyncFixture {
 protected:
  // The role is changed on the server and then synced down. Requests and listener calls are
  // cleared last, so each test sees only its own.
  void SetUp() override {
    SyncFixture::SetUp();
    server.set_role(workspace, me, "admin");  // only admins set the workspace's theme
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    server.clear_requests();
    listener->clear();
  }

  // Stores a theme code on the server's workspace and syncs it down.
  void store_code(std::optional<std::string> code) {
    // Starts from a copy of the server's own object, so only the theme code changes and the other
    // workspace fields survive.
    json::Value w = *server.object(workspace, "workspace", workspace);
    // No code is stored as an explicit JSON null.
    w["theme_code"] = code ? json::Value(*code) : json::Value();
    server.upsert(workspace, "workspace", std::move(w));
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    server.clear_requests();
  }

  // Empty both when the workspace is not cached and when it has no code, so this alone cannot tell
  // the two apart.
  std::optional<std::string> cached_code() {
    auto text = cached(EntityKind::workspace, workspace);
    if (!text) return std::nullopt;
    return json::from_text<Workspace>(*text).value().theme_code;
  }
};

TEST_F(WorkspaceThemeTest, StoredCodesAndTheFallback) {
  const ThemeRecord harbor = themePresets().front();
  EXPECT_EQ(client->workspaceTheme(workspace.str()).name, "Harbor");  // no code yet

  struct Case {
    std::optional<std::string> code;
    std::string_view name;
    std::string_view colors;
  };
  // The rows run one after another on the same workspace, each replacing the code before it. The
  // last one removes it.
  const Case cases[] = {
      {std::string(kHarborFive), "Custom", kHarborFiveRead},
      {"#1e3a5f,#f3f6fa,#2d4f7c,#ffffff,#14202e,#5b6675,#2563eb,#ffffff", "Harbor", kHarbor},
      // Written by another client: shown as the default, without an error.
      {"#1E3A5F,teal", "Harbor", kHarbor},
      {std::nullopt, "Harbor", kHarbor},
  };
  for (const Case& c : cases) {
    store_code(c.code);
    const ThemeRecord theme = client->workspaceTheme(workspace.str());
    EXPECT_EQ(theme.name, c.name) << c.code.value_or("none");
    EXPECT_EQ(theme.code, c.colors) << c.code.value_or("none");
  }

  // Ids of workspaces never synced, or not ids at all, read as nothing stored.
  EXPECT_EQ(client->workspaceTheme(test::sid(77)), harbor);
  EXPECT_EQ(client->workspaceTheme("x' OR '1'='1"), harbor);
  EXPECT_EQ(client->workspaceTheme(""), harbor);
}

TEST_F(WorkspaceThemeTest, SetSendsTheCodeExactlyAsTyped) {
  // Spaces and mixed letter case are deliberate: the text is sent and cached unchanged, and is
  // only brought into standard form when it is read as a theme.
  const std::string typed = " #1e3a5f,#F3F6FA, #ffffff,#14202E,#2563eb ";
  ASSERT_TRUE(client->setWorkspaceTheme(workspace.str(), typed).wait());
  EXPECT_EQ(mutation_bodies(),
            std::vector<std::string>{
                fmt::format(R"({{"workspace_id":"{}","mutations":[{{"type":"set_workspace_theme",)"
                            R"("theme_code":" #1e3a5f,#F3F6FA, #ffffff,#14202E,#2563eb "}}]}})",
                            workspace.str())});
  // The catch-up ran before the call returned.
  EXPECT_EQ(cached_code(), typed);
  const ThemeRecord theme = client->workspaceTheme(workspace.str());
  EXPECT_EQ(theme.name, "Custom");
  EXPECT_EQ(theme.code, kHarborFiveRead);

  // An absent code is sent as null and clears the stored one, which brings back the default.
  ASSERT_TRUE(client->setWorkspaceTheme(workspace.str(), std::nullopt).wait());
  EXPECT_EQ(mutation_bodies().back(),
            fmt::format(R"({{"workspace_id":"{}","mutations":[{{"type":"set_workspace_theme",)"
                        R"("theme_code":null}}]}})",
                        workspace.str()));
  EXPECT_EQ(cached_code(), std::nullopt);
  EXPECT_EQ(client->workspaceTheme(workspace.str()).name, "Harbor");
}

TEST_F(WorkspaceThemeTest, NoPendingCopy) {
  // Must be set before the call starts, or the request could be answered before the checks below
  // run.
  server.hang_next("POST", "/v1/mutations");
  auto done = test::started(client->setWorkspaceTheme(workspace.str(), std::string(kNight)));
  // Waits until the request has reached the server, so the empty cache below is not just a call
  // that has not begun.
  ASSERT_TRUE(test::wait_for_hung(server));
  EXPECT_EQ(cached_code(), std::nullopt);
  EXPECT_EQ(client->workspaceTheme(workspace.str()).name, "Harbor");
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  ASSERT_TRUE(done.get());
  EXPECT_EQ(client->workspaceTheme(workspace.str()).name, "Night");
  // A single change is announced, and only after the server has accepted the theme.
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
}

TEST_F(WorkspaceThemeTest, Failures) {
  // Checked before anything is sent.
  auto bad_id = client->setWorkspaceTheme("acme", std::string(kHarbor)).wait();
  EXPECT_EQ(bad_id.error(), CoreError(CoreError::Invalid{"not an id: acme"}));
  // An empty string is a code with no colors and is refused, unlike an absent code, which clears
  // the theme.
  auto empty = client->setWorkspaceTheme(workspace.str(), std::string()).wait();
  EXPECT_EQ(empty.error(),
            CoreError(CoreError::Invalid{"a theme code has 5 or 8 colors, this one has 0"}));
  EXPECT_TRUE(mutation_bodies().empty());

  // A refusal changes nothing.
  server.fail_next("POST", "/v1/mutations", 403, R"({"error":"admins only"})");
  auto refused = client->setWorkspaceTheme(workspace.str(), std::string(kNight)).wait();
  EXPECT_EQ(refused.error(), CoreError(CoreError::Server{403, "admins only"}));
  EXPECT_EQ(cached_code(), std::nullopt);

  // A failed catch-up fails the call, although the server took the change.
  server.fail_next("GET", "/v1/workspaces/{id}/sync", 500, R"({"error":"log unavailable"})");
  auto unconfirmed = client->setWorkspaceTheme(workspace.str(), std::string(kNight)).wait();
  EXPECT_EQ(unconfirmed.error(), CoreError(CoreError::Server{500, "log unavailable"}));
  // The server now has the new code while the cache still has none. An error from this call
  // therefore does not prove that nothing was changed.
  EXPECT_EQ(cached_code(), std::nullopt);
  EXPECT_EQ(server.object(workspace, "workspace", workspace).value()["theme_code"],
            json::Value(std::string(kNight)));

  ASSERT_TRUE(client->signOut());
  // Forgets whatever was requested so far, so the last check covers only the call made while
  // signed out.
  server.clear_requests();
  auto signed_out = client->setWorkspaceTheme(workspace.str(), std::string(kNight)).wait();
  EXPECT_EQ(signed_out.error(), CoreError(CoreError::NotSignedIn{}));
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace theme_test
}  // namespace vusk
