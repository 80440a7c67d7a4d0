/*
 * Reads and writes theme codes, which are comma-separated hex colours, and finds a dark
 * counterpart for a light theme. Rgb::parse reads one colour, and from_code collects 5 or 8 of
 * them, mixing the three missing ones in the short form. dark() prefers a hand-made row from the
 * preset tables and otherwise derives colours by rule. Luminance and contrast, computed as in
 * WCAG, decide what counts as dark and which text colour goes on the accent.
 */
#include "protocol/theme.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vusk {

namespace {

// Unicode White_Space in UTF-8.
constexpr std::array<std::string_view, 25> kWhiteSpace{
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

// Gives the length in bytes of one white space character at the front, or 0, which ends the loop
// in trim_white. No table entry begins with another, so the order of the table does not matter.
std::size_t white_prefix(std::string_view text) {
  for (std::string_view w : kWhiteSpace) {
    if (text.starts_with(w)) return w.size();
  }
  return 0;
}

std::size_t white_suffix(std::string_view text) {
  for (std::string_view w : kWhiteSpace) {
    if (text.ends_with(w)) return w.size();
  }
  return 0;
}

// The result is a view into the caller's text, so it must not outlive it.
std::string_view trim_white(std::string_view text) {
  while (std::size_t n = white_prefix(text)) text.remove_prefix(n);
  while (std::size_t n = white_suffix(text)) text.remove_suffix(n);
  return text;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes the sRGB curve. Channels 0 to 10 take the straight part (10 / 255 = 0.0392), and 11 and
// above take the power.
float linear(std::uint8_t channel) {
  const float x = static_cast<float>(channel) / 255.0f;
  return x <= 0.03928f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

// t is the share of b: 0 gives a and 1 gives b. From 14 to 255 at 0.05 it is 14 + 12.05, rounded
// to 26. The cap covers the top end alone, so t should stay within 0 to 1.
std::uint8_t mix_channel(std::uint8_t a, std::uint8_t b, float t) {
  const float fa = static_cast<float>(a);
  const float v = std::round(fa + (static_cast<float>(b) - fa) * t);
  return static_cast<std::uint8_t>(std::min(v, 255.0f));
}

Rgb mix(const Rgb& a, const Rgb& b, float t) {
  return {mix_channel(a.r, b.r, t), mix_channel(a.g, b.g, t), mix_channel(a.b, b.b, t)};
}

constexpr Rgb kGrey14{14, 14, 14};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kOffWhite{236, 236, 232};

struct Row {
  std::string_view name;
  std::string_view code;
};

// Codes are in the order from_code reads, and names link a row to its dark one. Night has no row
// in kDarkPresets because its window is already dark, so dark() returns it before any lookup.
constexpr std::array<Row, 6> kPresets{{
    {"Harbor", "#1E3A5F,#F3F6FA,#2D4F7C,#FFFFFF,#14202E,#5B6675,#2563EB,#FFFFFF"},
    {"Linen", "#F3F3F1,#1C1C1A,#E4E4E0,#FBFBFA,#1C1C1A,#6B6B66,#0F766E,#FFFFFF"},
    {"Forest", "#2F3E2E,#EEF2EA,#435842,#FAFAF7,#1E241D,#5F665D,#4D7C0F,#FFFFFF"},
    {"Clay", "#ECE5D8,#1F1B16,#DDD3C2,#FBF8F2,#1F1B16,#5E554A,#A3441F,#FFFFFF"},
    {"Ink", "#1C1C1A,#F3F3F1,#3A3A37,#FFFFFF,#1C1C1A,#6B6B66,#1C1C1A,#FFFFFF"},
    {"Night", "#111916,#E8EEE9,#1B2521,#0E1412,#E8EEE9,#93A39A,#C6F36B,#0E1412"},
}};

constexpr std::array<Row, 5> kDarkPresets{{
    {"Harbor", "#0F1D2E,#E3EAF3,#1E3350,#111A24,#E6EBF1,#8E9AAA,#60A5FA,#0B1220"},
    {"Linen", "#1E1E1C,#E8E8E4,#30302D,#171716,#ECECE8,#9A9A94,#2DD4BF,#0B1514"},
    {"Forest", "#18211A,#E4EADF,#29362B,#121813,#E6EBE2,#95A190,#9CC96B,#10170C"},
    {"Clay", "#231D18,#EDE6DA,#352C24,#1A1612,#EEE8DE,#A39A8C,#E8845A,#1A0F0A"},
    {"Ink", "#0A0A0A,#EDEDEA,#262624,#121212,#EDEDEA,#9A9A95,#EDEDEA,#121212"},
}};

template <std::size_t N>
std::vector<ThemeTokens> read_rows(const std::array<Row, N>& rows) {
  std::vector<ThemeTokens> out;
  out.reserve(N);
  for (const Row& row : rows) {
    // The tables are ours; a row that does not read is a typing error caught by the tests.
    ThemeTokens theme = ThemeTokens::from_code(row.code).value_or(ThemeTokens{});
    // from_code names its result "Custom", so the row's name has to be set after it.
    theme.name = std::string(row.name);
    out.push_back(std::move(theme));
  }
  return out;
}

// A light theme made dark by rule: near-black surfaces tinted by the theme's own colour, and an
// accent lightened until it reads on them.
ThemeTokens derive_dark(const ThemeTokens& light) {
  // A dark sidebar already carries the theme's colour and becomes the tint; with a light sidebar
  // the accent does that job.
  const bool dark_sidebar = light.sidebar.luminance() < 0.2f;
  const Rgb base = dark_sidebar ? light.sidebar : light.accent;
  const Rgb window = mix(kGrey14, base, 0.08f);
  const Rgb sidebar = dark_sidebar ? mix(light.sidebar, kGrey14, 0.45f) : mix(kGrey14, base, 0.12f);

  Rgb accent = light.accent;
  float against_window = Rgb::contrast(accent, window);
  float r = 0.0f;
  // Each step mixes from the original accent, with r as the total share of white, so the steps do
  // not compound. An accent that already reaches 4.5 is kept. The window's channels are at most 33
  // (14 + 0.08 * 241), so a mix close to white passes 4.5 and the loop ends by contrast before its
  // cap.
  for (int step = 1; step <= 20 && against_window < 4.5f; ++step) {
    r += 0.05f;
    accent = mix(light.accent, kWhite, r);
    against_window = Rgb::contrast(accent, window);
  }

  const Rgb text = mix(kOffWhite, base, 0.04f);
  // against_window belongs to the final accent because the loop updates both together.
  const Rgb on_accent = against_window < Rgb::contrast(accent, text) ? text : window;

  ThemeTokens out;
  out.name = light.name;
  out.sidebar = sidebar;
  out.sidebar_text = text;
  out.sidebar_active = mix(sidebar, text, 0.12f);
  out.window = window;
  out.text = text;
  out.muted = mix(text, window, 0.38f);
  out.accent = accent;
  out.on_accent = on_accent;
  return out;
}

}  // namespace

// Whatever is not BadColor must be BadLength here; std::get throws for another case.
std::string ThemeError::text() const {
  if (const auto* bad = std::get_if<BadColor>(&case_)) {
    return fmt::format("not a hex color: {}", bad->piece);
  }
  return fmt::format("a theme code has 5 or 8 colors, this one has {}",
                     std::get<BadLength>(case_).count);
}

// Takes six hex digits in either case, after outer white space and leading '#' signs are dropped.
// The three-digit short form fails. The error quotes the piece as given, before trimming.
std::expected<Rgb, ThemeError> Rgb::parse(std::string_view piece) {
  std::string_view digits = trim_white(piece);
  while (digits.starts_with('#')) digits.remove_prefix(1);
  const auto bad = [&] { return std::unexpected(ThemeError::BadColor{std::string(piece)}); };
  if (digits.size() != 6) return bad();
  std::array<int, 6> d{};
  for (std::size_t i = 0; i < 6; ++i) {
    d[i] = hex_digit(digits[i]);
    if (d[i] < 0) return bad();
  }
  return Rgb{static_cast<std::uint8_t>(d[0] * 16 + d[1]),
             static_cast<std::uint8_t>(d[2] * 16 + d[3]),
             static_cast<std::uint8_t>(d[4] * 16 + d[5])};
}

std::string Rgb::hex() const { return fmt::format("#{:02X}{:02X}{:02X}", r, g, b); }

float Rgb::luminance() const {
  return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

// The order of the arguments does not matter. Results run from 1 for equal colours to 21 for black
// and white (1.05 / 0.05), and the added 0.05 keeps the divisor above zero.
float Rgb::contrast(const Rgb& a, const Rgb& b) {
  const float la = a.luminance();
  const float lb = b.luminance();
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::expected<ThemeTokens, ThemeError> ThemeTokens::from_code(std::string_view code) {
  std::vector<Rgb> colors;
  for (;;) {
    const std::size_t comma = code.find(',');
    const std::string_view piece = code.substr(0, comma);
    // Blank pieces are skipped and not counted, so a trailing comma does no harm; an empty code
    // ends as BadLength with 0.
    if (!trim_white(piece).empty()) {
      auto color = Rgb::parse(piece);
      if (!color) return std::unexpected(std::move(color).error());
      colors.push_back(*color);
    }
    // This must come before the next line: npos + 1 wraps to 0, which would remove nothing and
    // repeat the last piece forever.
    if (comma == std::string_view::npos) break;
    code.remove_prefix(comma + 1);
  }

  ThemeTokens theme;
  theme.name = "Custom";
  if (colors.size() == 8) {
    theme.sidebar = colors[0];
    theme.sidebar_text = colors[1];
    theme.sidebar_active = colors[2];
    theme.window = colors[3];
    theme.text = colors[4];
    theme.muted = colors[5];
    theme.accent = colors[6];
    theme.on_accent = colors[7];
  } else if (colors.size() == 5) {
    // Positions differ from the long form: the window is third here and fourth there.
    theme.sidebar = colors[0];
    theme.sidebar_text = colors[1];
    theme.window = colors[2];
    theme.text = colors[3];
    theme.accent = colors[4];
    theme.sidebar_active = mix(theme.sidebar, theme.sidebar_text, 0.1f);
    theme.muted = mix(theme.text, theme.window, 0.45f);
    // A tie goes to the window colour.
    theme.on_accent =
        Rgb::contrast(theme.accent, theme.window) < Rgb::contrast(theme.accent, theme.text)
            ? theme.text
            : theme.window;
  } else {
    return std::unexpected(ThemeError::BadLength{colors.size()});
  }
  return theme;
}

// Always writes the long form, in the order from_code reads it. The name is not part of it, so a
// theme read back is called "Custom".
std::string ThemeTokens::code() const {
  return fmt::format("{},{},{},{},{},{},{},{}", sidebar.hex(), sidebar_text.hex(),
                     sidebar_active.hex(), window.hex(), text.hex(), muted.hex(), accent.hex(),
                     on_accent.hex());
}

bool ThemeTokens::is_dark() const { return window.luminance() < 0.2f; }

ThemeTokens ThemeTokens::dark() const {
  if (is_dark()) return *this;
  // Presets are recognised by their colours, not their names, so a renamed preset still gets its
  // hand-made counterpart. hex() writes upper case with two digits per channel, so equal colours
  // give equal text.
  const std::string mine = code();
  for (const ThemeTokens& preset : presets()) {
    if (preset.code() != mine) continue;
    for (ThemeTokens& counterpart : dark_presets()) {
      if (counterpart.name != preset.name) continue;
      // The counterpart is in a vector made for this call, so renaming it leaves the presets as
      // they are. The result keeps the name of the theme it was asked for.
      counterpart.name = name;
      return counterpart;
    }
    break;
  }
  return derive_dark(*this);
}

std::vector<ThemeTokens> ThemeTokens::presets() { return read_rows(kPresets); }

std::vector<ThemeTokens> ThemeTokens::dark_presets() { return read_rows(kDarkPresets); }

}  // namespace vusk
