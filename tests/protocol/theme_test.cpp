#include "protocol/theme.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vusk {
namespace theme_test {

std::string text_of(const ThemeError& e) { return e.text(); }

ThemeTokens read(std::string_view code) {
  auto theme = ThemeTokens::from_code(code);
  EXPECT_TRUE(theme) << code << ": " << (theme ? "" : theme.error().text());
  return theme.value_or(ThemeTokens{});
}

std::string error_of(std::string_view code) {
  auto theme = ThemeTokens::from_code(code);
  EXPECT_FALSE(theme) << code;
  return theme ? std::string() : text_of(theme.error());
}

constexpr std::string_view kHarbor =
    "#1E3A5F,#F3F6FA,#2D4F7C,#FFFFFF,#14202E,#5B6675,#2563EB,#FFFFFF";

TEST(Rgb, PiecesThatAreAndAreNotColors) {
  struct Case {
    std::string_view piece;
    bool color;
  };
  const Case cases[] = {
      {"#1e3A5f", true},
      {"1E3A5F", true},
      {"##1E3A5F", true},
      {" \t#1E3A5F\n", true},
      {"\xE3\x80\x80#1E3A5F\xC2\xA0", true},
      {"#1E3A5", false},
      {"#1E3A5F0", false},
      {"#1E3G5F", false},
      {"#", false},
      {"", false},
      {"#1E#A5F", false},
      {"#1E3A5\xC3\xA9", false},
      {"#1E 3A5F", false},
  };
  for (const Case& c : cases) {
    auto rgb = Rgb::parse(c.piece);
    EXPECT_EQ(rgb.has_value(), c.color) << c.piece;
    if (c.color) {
      EXPECT_EQ(*rgb, (Rgb{0x1E, 0x3A, 0x5F})) << c.piece;
    } else {
      // The piece comes back exactly as given, blanks and all.
      EXPECT_EQ(rgb.error(), ThemeError(ThemeError::BadColor{std::string(c.piece)})) << c.piece;
    }
  }
  EXPECT_EQ((Rgb{0x0A, 0xBC, 0xFF}).hex(), "#0ABCFF");
}

TEST(Rgb, LuminanceAndContrast) {
  EXPECT_FLOAT_EQ(Rgb::contrast({0, 0, 0}, {255, 255, 255}), 21.0f);
  EXPECT_FLOAT_EQ(Rgb::contrast({255, 255, 255}, {0, 0, 0}), 21.0f);
  EXPECT_FLOAT_EQ(Rgb::contrast({37, 99, 235}, {37, 99, 235}), 1.0f);
  // 10/255 lies below the 0.03928 knee and is linear; 11/255 above it.
  EXPECT_FLOAT_EQ((Rgb{10, 10, 10}).luminance(), 10.0f / 255.0f / 12.92f);
  EXPECT_NEAR((Rgb{128, 128, 128}).luminance(), 0.2158605f, 1e-6);
}

TEST(ThemeCode, ReadsFiveOrEightColorsAndWritesEight) {
  // Blanks of any kind and stray commas around the pieces are harmless.
  for (std::string_view code : {
           " #1e3a5f , ##F3F6FA,, #ffffff, #14202E, #2563eb ,",
           "\t#1e3a5f\t,\t##F3F6FA,,\t#ffffff,\t#14202E,\t#2563eb\t,",
           "\n#1e3a5f\n,\n##F3F6FA,,\n#ffffff,\n#14202E,\n#2563eb\n,",
       }) {
    const ThemeTokens theme = read(code);
    EXPECT_EQ(theme.name, "Custom");
    EXPECT_EQ(theme.code(), "#1E3A5F,#F3F6FA,#334D6F,#FFFFFF,#14202E,#7E848C,#2563EB,#FFFFFF");
  }
  const ThemeTokens harbor = read(kHarbor);
  EXPECT_EQ(harbor.code(), kHarbor);
  EXPECT_EQ(harbor.code().size(), 63u);
  EXPECT_EQ(harbor.sidebar_active, (Rgb{0x2D, 0x4F, 0x7C}));
  EXPECT_EQ(harbor.on_accent, (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST(ThemeCode, Errors) {
  struct Case {
    std::string_view code;
    std::string_view error;
  };
  const Case cases[] = {
      {"", "a theme code has 5 or 8 colors, this one has 0"},
      {" , ,\t,", "a theme code has 5 or 8 colors, this one has 0"},
      {"#111111,#222222,#333333,#444444", "a theme code has 5 or 8 colors, this one has 4"},
      {"#111111,#222222,#333333,#444444,#555555,#666666",
       "a theme code has 5 or 8 colors, this one has 6"},
      {"#111111,#222222,#333333,#444444,#555555,#666666,#777777,#888888,#999999",
       "a theme code has 5 or 8 colors, this one has 9"},
      {"#1E3A5F, #GGG,#FFFFFF,#14202E,#2563EB", "not a hex color:  #GGG"},
      // The bad piece is reported, not the count that was already too small.
      {"#111111,nope", "not a hex color: nope"},
      {"#111111,#22,#333333,#444444,#555555,#666666,#777777,#888888,#999999",
       "not a hex color: #22"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.code), c.error) << c.code;
}

TEST(ThemeCode, FiveColorsDeriveTheRest) {
  // sidebar active 10% toward the sidebar text, muted 45% toward the window.
  const ThemeTokens t = read("#000000,#FFFFFF,#FFFFFF,#000000,#2563EB");
  EXPECT_EQ(t.sidebar_active, (Rgb{26, 26, 26}));
  EXPECT_EQ(t.muted, (Rgb{115, 115, 115}));
  // On-accent: whichever of window and text contrasts more with the accent.
  EXPECT_EQ(t.on_accent, (Rgb{255, 255, 255}));
  EXPECT_EQ(read("#000000,#FFFFFF,#FFFFFF,#000000,#FFFF00").on_accent, (Rgb{0, 0, 0}));
  // A tie gives the window colour, even when the text colour is a different one.
  // (#001A26 and #001D00 have the same luminance to the last bit.)
  const ThemeTokens tie = read("#000000,#FFFFFF,#001A26,#001D00,#FFFFFF");
  ASSERT_EQ(Rgb::contrast(tie.accent, tie.window), Rgb::contrast(tie.accent, tie.text));
  EXPECT_EQ(tie.on_accent, (Rgb{0x00, 0x1A, 0x26}));
}

TEST(ThemeTokens, Presets) {
  const std::vector<std::pair<std::string_view, std::string_view>> expected{
      {"Harbor", kHarbor},
      {"Linen", "#F3F3F1,#1C1C1A,#E4E4E0,#FBFBFA,#1C1C1A,#6B6B66,#0F766E,#FFFFFF"},
      {"Forest", "#2F3E2E,#EEF2EA,#435842,#FAFAF7,#1E241D,#5F665D,#4D7C0F,#FFFFFF"},
      {"Clay", "#ECE5D8,#1F1B16,#DDD3C2,#FBF8F2,#1F1B16,#5E554A,#A3441F,#FFFFFF"},
      {"Ink", "#1C1C1A,#F3F3F1,#3A3A37,#FFFFFF,#1C1C1A,#6B6B66,#1C1C1A,#FFFFFF"},
      {"Night", "#111916,#E8EEE9,#1B2521,#0E1412,#E8EEE9,#93A39A,#C6F36B,#0E1412"},
  };
  const auto presets = ThemeTokens::presets();
  ASSERT_EQ(presets.size(), expected.size());
  for (std::size_t i = 0; i < presets.size(); ++i) {
    EXPECT_EQ(presets[i].name, expected[i].first);
    EXPECT_EQ(presets[i].code(), expected[i].second);
    EXPECT_EQ(presets[i].is_dark(), expected[i].first == "Night") << expected[i].first;
  }

  const std::vector<std::pair<std::string_view, std::string_view>> dark{
      {"Harbor", "#0F1D2E,#E3EAF3,#1E3350,#111A24,#E6EBF1,#8E9AAA,#60A5FA,#0B1220"},
      {"Linen", "#1E1E1C,#E8E8E4,#30302D,#171716,#ECECE8,#9A9A94,#2DD4BF,#0B1514"},
      {"Forest", "#18211A,#E4EADF,#29362B,#121813,#E6EBE2,#95A190,#9CC96B,#10170C"},
      {"Clay", "#231D18,#EDE6DA,#352C24,#1A1612,#EEE8DE,#A39A8C,#E8845A,#1A0F0A"},
      {"Ink", "#0A0A0A,#EDEDEA,#262624,#121212,#EDEDEA,#9A9A95,#EDEDEA,#121212"},
  };
  const auto dark_presets = ThemeTokens::dark_presets();
  ASSERT_EQ(dark_presets.size(), dark.size());
  for (std::size_t i = 0; i < dark.size(); ++i) {
    EXPECT_EQ(dark_presets[i].name, dark[i].first);
    EXPECT_EQ(dark_presets[i].code(), dark[i].second);
    EXPECT_TRUE(dark_presets[i].is_dark());
    // Each light preset maps to its hand-made counterpart, whatever the theme is called.
    ThemeTokens light = presets[i];
    light.name = "Mine";
    const ThemeTokens made = light.dark();
    EXPECT_EQ(made.code(), dark[i].second);
    EXPECT_EQ(made.name, "Mine");
  }
}

TEST(ThemeTokens, DarkVariants) {
  struct Case {
    std::string_view light;
    std::string_view dark;
  };
  const Case cases[] = {
      // Dark sidebar: the sidebar tints; the accent takes three steps toward white.
      {"#1E3A5F,#F3F6FA,#2D4F7C,#FFFFFF,#14202E,#5B6675,#2563EC,#FFFFFF",
       "#17263B,#E4E5E3,#303D4F,#0F1214,#E4E5E3,#939594,#467AEF,#0F1214"},
      // Light sidebar: the accent tints; three steps.
      {"#F3F3F1,#1C1C1A,#E4E4E0,#FBFBFA,#1C1C1A,#6B6B66,#0F766F,#FFFFFF",
       "#0E1A1A,#E3E7E3,#283332,#0E1616,#E3E7E3,#929895,#338B85,#0E1616"},
      // An accent that already reads on the new window is kept.
      {"#FFFFFF,#000000,#EEEEEE,#FFFFFF,#000000,#777777,#FFFF00,#000000",
       "#2B2B0C,#EDEDDF,#424225,#21210D,#EDEDDF,#9F9F8F,#FFFF00,#21210D"},
  };
  for (const Case& c : cases) {
    ThemeTokens light = read(c.light);
    light.name = "Custom";
    const ThemeTokens dark = light.dark();
    EXPECT_EQ(dark.code(), c.dark) << c.light;
    EXPECT_EQ(dark.name, "Custom");
    EXPECT_TRUE(dark.is_dark());
  }

  // A dark theme stays exactly as it is.
  const ThemeTokens night = ThemeTokens::presets().back();
  EXPECT_EQ(night.dark(), night);
}

TEST(ThemeTokens, ADarkAccentIsLightenedUntilItReads) {
  // Black on the new near-black window: ten steps of 5% toward white give #808080, the first
  // grey of the walk that reaches 4.5; the ninth (#737373) does not.
  const ThemeTokens dark = read("#FFFFFF,#000000,#FFFFFF,#000000,#000000").dark();
  EXPECT_EQ(dark.window, (Rgb{13, 13, 13}));
  EXPECT_EQ(dark.accent, (Rgb{128, 128, 128}));
  EXPECT_GE(Rgb::contrast(dark.accent, dark.window), 4.5f);
  EXPECT_LT(Rgb::contrast({115, 115, 115}, dark.window), 4.5f);
  EXPECT_TRUE(dark.is_dark());
}

}  // namespace theme_test
}  // namespace vusk
