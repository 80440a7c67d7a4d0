/*
 * Checks how a theme record becomes colours, and how text and layout follow the scale. Hex texts
 * are read into opaque colours, and a Theme mixes its derived colours from those, with different
 * recipes for light and dark. The preset tests rely on the order the presets are listed in. The
 * last tests cover the steps of the text scale and the shared LayoutScale, which outlives each
 * test and so has to be set back.
 */
#include "app/kit/Theme.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/kit/LayoutScale.h"
#include "app/kit/TextSize.h"

namespace vusk::kit {
namespace {

// The components expected for a text; black stands for a text that cannot be read.
struct HexCase {
  const char* text;
  int red, green, blue;
};

// Number signs are stripped from both ends, one plus sign is allowed, and the rest is read as one
// hexadecimal number whose low 24 bits are the colour. So "FFF" is 0x000FFF, or 0, 15, 255, not a
// short form of white, and "11223344" loses its top byte. The value must fit in 32 bits, but the
// length is free: leading zeros do no harm, while "1FFFFFFFF" gives black.
TEST(ColorFromHex, ReadsTheTextOrGivesBlack) {
  const HexCase cases[] = {
      {"FF0000", 255, 0, 0},
      {"ff0000", 255, 0, 0},
      {"#FF0000", 255, 0, 0},
      {"##ff0000###", 255, 0, 0},
      {"+ff0000", 255, 0, 0},
      {"FFF", 0, 15, 255},
      {"11223344", 0x22, 0x33, 0x44},
      {"000000001", 0, 0, 1},
      {"#f0#0", 0, 0, 0},
      {"", 0, 0, 0},
      {"#", 0, 0, 0},
      {"+", 0, 0, 0},
      {"FG0000", 0, 0, 0},
      {"FF 0000", 0, 0, 0},
      {" #FF0000", 0, 0, 0},
      {"FF0000\n", 0, 0, 0},
      {"-1", 0, 0, 0},
      {"-0", 0, 0, 0},
      {"1FFFFFFFF", 0, 0, 0},
      {"+-1", 0, 0, 0},
      {"00000000000000000000000000000000FF0000", 255, 0, 0},
  };
  for (const HexCase& c : cases) {
    const QColor color = colorFromHex(QString::fromUtf8(c.text));
    EXPECT_EQ(color, QColor::fromRgb(c.red, c.green, c.blue)) << '"' << c.text << '"';
    // Black from an unreadable text is opaque too, so it cannot be told from a real "000000".
    EXPECT_EQ(color.alpha(), 255) << c.text;
  }
}

// The texts that vary are those the derived colours are mixed from; the others are fixed.
ThemeRecord record(bool dark, std::string sidebar, std::string sidebarText, std::string window,
                   std::string text, std::string accent) {
  return ThemeRecord{.name = "Test",
                     .code = "code",
                     .isDark = dark,
                     .sidebar = std::move(sidebar),
                     .sidebarText = std::move(sidebarText),
                     .sidebarActive = "#333333",
                     .window = std::move(window),
                     .text = std::move(text),
                     .muted = "#777777",
                     .accent = std::move(accent),
                     .onAccent = "#FFFFFF"};
}

// Components as 0-255, with opacity.
void expectRgba(const QColor& color, double r, double g, double b, double a, const char* what) {
  // Mixed colours fall between whole steps, such as 0x33 × 0.4 = 20.4, so the fractional
  // components are compared. The tolerance leaves room for the 16 bits QColor stores for each one.
  const QColor c = color.toRgb();
  EXPECT_NEAR(c.redF() * 255, r, 0.02) << what;
  EXPECT_NEAR(c.greenF() * 255, g, 0.02) << what;
  EXPECT_NEAR(c.blueF() * 255, b, 0.02) << what;
  EXPECT_NEAR(c.alphaF(), a, 0.001) << what;
}

// The surface is a quarter window colour and three quarters white, where 0.75 × 255 = 191.25: red
// 0xF0 gives 60 + 191.25 = 251.25. The accent ink keeps 58% of the accent and goes toward black.
// Lines and fills are the text or accent colour at a low opacity.
TEST(Theme, DerivedColoursOfALightTheme) {
  // sidebar (luminance 0.2) is darker than its text: the rail is the sidebar toward black.
  const Theme theme(record(false, "#333333", "#EEEEEE", "#F0E0D0", "#102030", "#2060A0"));
  expectRgba(theme.rail(), 0x33 * 0.4, 0x33 * 0.4, 0x33 * 0.4, 1, "rail");
  expectRgba(theme.surface(), 0xF0 * 0.25 + 191.25, 0xE0 * 0.25 + 191.25, 0xD0 * 0.25 + 191.25, 1,
             "surface");
  // In a light theme this is the same mix as the surface.
  expectRgba(theme.modalSurface(), 0xF0 * 0.25 + 191.25, 0xE0 * 0.25 + 191.25, 0xD0 * 0.25 + 191.25,
             1, "modalSurface");
  expectRgba(theme.accentInk(), 0x20 * 0.58, 0x60 * 0.58, 0xA0 * 0.58, 1, "accentInk");
  expectRgba(theme.hairline(), 0x10, 0x20, 0x30, 0.09, "hairline");
  expectRgba(theme.faint(), 0x10, 0x20, 0x30, 0.05, "faint");
  expectRgba(theme.inputLine(), 0x10, 0x20, 0x30, 0.17, "inputLine");
  expectRgba(theme.backdrop(), 0x33 * 0.4, 0x33 * 0.4, 0x33 * 0.4, 0.42, "backdrop");
  expectRgba(theme.halo(), 0x20, 0x60, 0xA0, 0.15, "halo");
}

// The mixes turn toward white here: accent red 0x40 becomes 64 × 0.58 + 107.1 = 144.22.
TEST(Theme, DerivedColoursOfADarkTheme) {
  // The sidebar text is the darker one here; in a dark theme the surface is the text, faint.
  const Theme theme(record(true, "#EEEEEE", "#202020", "#101010", "#E0E0E0", "#4080C0"));
  expectRgba(theme.rail(), 0x20 * 0.4, 0x20 * 0.4, 0x20 * 0.4, 1, "rail");
  expectRgba(theme.surface(), 0xE0, 0xE0, 0xE0, 0.05, "surface");
  // The plain surface is nearly transparent in a dark theme, while the modal one is opaque: 93%
  // window and 7% white, or 14.88 + 17.85 = 32.73.
  expectRgba(theme.modalSurface(), 0x10 * 0.93 + 255 * 0.07, 0x10 * 0.93 + 255 * 0.07,
             0x10 * 0.93 + 255 * 0.07, 1, "modalSurface");
  expectRgba(theme.accentInk(), 0x40 * 0.58 + 255 * 0.42, 0x80 * 0.58 + 255 * 0.42,
             0xC0 * 0.58 + 255 * 0.42, 1, "accentInk");
  expectRgba(theme.hairline(), 0xE0, 0xE0, 0xE0, 0.14, "hairline");
  expectRgba(theme.faint(), 0xE0, 0xE0, 0xE0, 0.08, "faint");
  expectRgba(theme.inputLine(), 0xE0, 0xE0, 0xE0, 0.22, "inputLine");
  expectRgba(theme.backdrop(), 0x20 * 0.4, 0x20 * 0.4, 0x20 * 0.4, 0.6, "backdrop");
}

TEST(Theme, RailTakesTheSidebarOnATie) {
  // Equal luminance takes the sidebar, whichever it is.
  const Theme green(record(false, "#00FF00", "#00FF00", "#FFFFFF", "#000000", "#000000"));
  expectRgba(green.rail(), 0, 255 * 0.4, 0, 1, "tie");
  // Luminance weighs the channels, and red weighs less than green. A plain average would call
  // these two equal and keep the green sidebar.
  const Theme red(record(false, "#00FF00", "#FF0000", "#FFFFFF", "#000000", "#000000"));
  expectRgba(red.rail(), 255 * 0.4, 0, 0, 1, "red is darker than green");
  const Theme white(record(false, "#FFFFFF", "#FFFFFF", "#FFFFFF", "#000000", "#000000"));
  expectRgba(white.rail(), 102, 102, 102, 1, "white tie");
}

// The hex map hands back the texts exactly as the record has them, doubled or missing number sign
// included, while the colour getters give the values read from them. The window colour goes under
// the key "bg".
TEST(Theme, FieldsHexMapAndEquality) {
  ThemeRecord r = record(false, "#333333", "#EEEEEE", "##f0e0d0", "#102030", "2060A0");
  const Theme theme(r);
  EXPECT_EQ(theme.name(), "Test");
  EXPECT_EQ(theme.code(), "code");
  EXPECT_FALSE(theme.isDark());
  EXPECT_EQ(theme.window(), QColor::fromRgb(0xF0, 0xE0, 0xD0));
  EXPECT_EQ(theme.onAccent(), QColor::fromRgb(255, 255, 255));
  const QMap<QString, QString> hex{
      {"bg", "##f0e0d0"}, {"text", "#102030"}, {"muted", "#777777"}, {"accent", "2060A0"}};
  EXPECT_EQ(theme.hex(), hex);
  // QMap sorts its keys, so this is alphabetical order and not the order of insertion.
  EXPECT_EQ(theme.hexMap().keys(), QStringList({"accent", "bg", "muted", "text"}));

  EXPECT_EQ(Theme(r), theme);
  // The colours are unchanged, so equality must look at the code as well.
  r.code = "other";
  EXPECT_NE(Theme(r), theme);
}

TEST(Theme, StandardIsTheFirstPresetAndPresetsKeepTheCoresOrder) {
  const QList<Theme> presets = Theme::presets();
  QStringList names;
  for (const Theme& t : presets) names << t.name();
  EXPECT_EQ(names, QStringList({"Harbor", "Linen", "Forest", "Clay", "Ink", "Night"}));
  EXPECT_EQ(Theme::standard(), presets.front());
  EXPECT_EQ(Theme(), Theme::standard());
  // Compares addresses: standard() hands out a reference to one lasting object, not a fresh copy.
  EXPECT_EQ(&Theme::standard(), &Theme::standard());
  EXPECT_EQ(Theme::standard().sidebar(), QColor::fromRgb(0x1E, 0x3A, 0x5F));
}

// The dark variant is looked up by the record's code and keeps the light theme's name. Night comes
// back as it is even when dark is asked for.
TEST(Theme, InAppearanceDarkensOnlyALightThemeWhenAsked) {
  const std::vector<ThemeRecord> presets = themePresets();
  const ThemeRecord& harbor = presets.front();
  const ThemeRecord& night = presets.back();
  EXPECT_EQ(Theme::inAppearance(harbor, false), Theme(harbor));
  const Theme darkHarbor = Theme::inAppearance(harbor, true);
  EXPECT_TRUE(darkHarbor.isDark());
  EXPECT_EQ(darkHarbor.name(), "Harbor");
  EXPECT_EQ(darkHarbor, Theme(*themeDark(harbor.code)));
  EXPECT_EQ(Theme::inAppearance(night, true), Theme(night));

  // A code without a dark variant falls back to the light theme given, so a dark request can still
  // yield a light result.
  ThemeRecord broken = harbor;
  broken.code = "not a code";
  EXPECT_EQ(Theme::inAppearance(broken, true), Theme(broken));
}

TEST(FixedColours, AreTheirTexts) {
  EXPECT_EQ(Pace::steadyText(), QColor::fromRgb(0x11, 0x5E, 0x59));
  EXPECT_EQ(Pace::movingDot(), QColor::fromRgb(0xD9, 0xA2, 0x1B));
  EXPECT_EQ(Signal::danger(), QColor::fromRgb(0xC9, 0x34, 0x3A));
  EXPECT_EQ(Signal::dangerFill(), QColor::fromRgb(0xFD, 0xEC, 0xEC));
}

// A scale between two steps goes to the nearest step on either side: 1.2 gives 1.3 or 1.15. One
// within a hair of a step counts as that step, so 1.1495 grows to 1.3, not to 1.15. Beyond the
// ends both directions lead back to the end: 3.0 gives 2.0 and 0.5 gives 0.85.
TEST(TextSize, StepsFromEveryKindOfScale) {
  struct Case {
    double scale;
    double bigger, smaller;
    bool reset, grow, shrink;
  };
  const Case cases[] = {
      {1.0, 1.15, 0.85, false, true, true}, {0.85, 1.0, 0.85, true, true, false},
      {2.0, 2.0, 1.75, true, false, true},  {1.2, 1.3, 1.15, true, true, true},
      {1.1495, 1.3, 1.0, true, true, true}, {3.0, 2.0, 2.0, true, false, true},
      {0.5, 0.85, 0.85, true, true, false}, {1.15, 1.3, 1.0, true, true, true},
      {1.7505, 2.0, 1.5, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextSize::bigger(c.scale), c.bigger) << c.scale;
    EXPECT_EQ(TextSize::smaller(c.scale), c.smaller) << c.scale;
    EXPECT_EQ(TextSize::canReset(c.scale), c.reset) << c.scale;
    EXPECT_EQ(TextSize::canGrow(c.scale), c.grow) << c.scale;
    EXPECT_EQ(TextSize::canShrink(c.scale), c.shrink) << c.scale;
  }
}

// 10 × 1.15 = 11.5 becomes 12 and 15 × 1.3 = 19.5 becomes 20, while 11 × 0.85 = 9.35 becomes 9.
TEST(TextSize, FontSizesAndPercentRoundHalvesAway) {
  struct Case {
    double size, scale;
    int px;
  };
  const Case fonts[] = {{13, 1.15, 15}, {10, 1.15, 12}, {11, 0.85, 9},
                        {13, 0.85, 11}, {15, 1.3, 20},  {13, 1.0, 13}};
  for (const Case& c : fonts) EXPECT_EQ(TextSize::fontSize(c.size, c.scale), c.px) << c.size;
  // In doubles 1.15 × 100 comes out just below 115, so cutting off the fraction would show 114%.
  EXPECT_EQ(TextSize::percent(1.15), "115%");
  EXPECT_EQ(TextSize::percent(0.85), "85%");
  EXPECT_EQ(TextSize::percent(2.0), "200%");
  EXPECT_EQ(TextSize::percent(1.0), "100%");
  // Away from zero also holds below it; rounding halves upward would give -2.
  EXPECT_EQ(TextSize::round(-2.5), -3);
}

TEST(LayoutScale, NotifiesOnlyOnAChangeAndScalesLengths) {
  LayoutScale& scale = LayoutScale::shared();
  EXPECT_EQ(&scale, &LayoutScale::shared());
  // Sets a known value before the spy is attached, so neither an earlier value nor this call can
  // add to the count.
  scale.setValue(1.0);
  QSignalSpy changed(&scale, &LayoutScale::valueChanged);
  scale.setValue(1.0);
  EXPECT_EQ(changed.count(), 0);
  scale.setValue(1.5);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(scale.scaled(92), 138);
  EXPECT_EQ(scale.scaled(24), 36);
  EXPECT_EQ(scale.scaled(5), 8);  // 7.5 rounds away from zero
  scale.setValue(1.15);
  // 16 × 1.15 = 18.4, rounded down to 18.
  EXPECT_EQ(scale.scaled(16), 18);
  // The object is shared across the process, so the plain scale is put back for whatever runs
  // next.
  scale.setValue(1.0);
}

}  // namespace
}  // namespace vusk::kit
