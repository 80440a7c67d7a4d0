#pragma once
// Themes: eight colours that paint the whole app, carried as a theme code ("#1E3A5F,#F3F6FA,...")
// that people paste and copy and that a workspace stores as its shared theme. Pure functions:
// no state, any thread.
//
// All colour arithmetic is in 32-bit floats, so that every device derives the same colours.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vusk {

// Why a theme code does not read.
class ThemeError {
 public:
  // A piece between commas that is not a colour, exactly as it stood (blanks included).
  struct BadColor {
    std::string piece;
    bool operator==(const BadColor&) const = default;
  };
  // A number of colours other than 5 or 8.
  struct BadLength {
    std::size_t count = 0;
    bool operator==(const BadLength&) const = default;
  };

  ThemeError(BadColor e) : case_(std::move(e)) {}
  ThemeError(BadLength e) : case_(e) {}

  [[nodiscard]] const std::variant<BadColor, BadLength>& get() const { return case_; }
  // "not a hex color: {piece}" or "a theme code has 5 or 8 colors, this one has {count}".
  [[nodiscard]] std::string text() const;

  bool operator==(const ThemeError&) const = default;

 private:
  std::variant<BadColor, BadLength> case_;
};

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  // Six hex digits of either case after any number of leading "#", blanks around allowed.
  static std::expected<Rgb, ThemeError> parse(std::string_view piece);
  // "#" and six upper-case hex digits.
  [[nodiscard]] std::string hex() const;
  // Relative luminance, 0 (black) to 1 (white).
  [[nodiscard]] float luminance() const;
  // The contrast ratio of two colours, 1 to 21.
  static float contrast(const Rgb& a, const Rgb& b);

  bool operator==(const Rgb&) const = default;
};

// The eight colours of a theme, in the order of every eight-colour code.
struct ThemeTokens {
  std::string name;
  Rgb sidebar;
  Rgb sidebar_text;
  Rgb sidebar_active;
  Rgb window;
  Rgb text;
  Rgb muted;
  Rgb accent;
  Rgb on_accent;

  // Five colours (sidebar, sidebar text, window, text, accent; the rest derived) or eight, named
  // "Custom". Empty pieces between commas are skipped.
  static std::expected<ThemeTokens, ThemeError> from_code(std::string_view code);
  // The eight colours, always: 63 characters. The name is not part of it.
  [[nodiscard]] std::string code() const;
  [[nodiscard]] bool is_dark() const;
  // The dark variant under the same name; a dark theme as it is.
  [[nodiscard]] ThemeTokens dark() const;

  // The built-in themes; the first is the default wherever a theme is missing.
  static std::vector<ThemeTokens> presets();
  // The hand-made dark counterparts of the light presets, by name.
  static std::vector<ThemeTokens> dark_presets();

  bool operator==(const ThemeTokens&) const = default;
};

}  // namespace vusk
