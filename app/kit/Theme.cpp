/*
 * Turns hex texts into colours and back, and builds themes from the core's records. The record
 * constructor parses each colour text once; the derived colours are then blended or made
 * translucent from those members on each read. Record texts and fixed colours alike go through
 * colorFromHex, so a text that does not read becomes opaque black, never an invalid colour. The
 * blends work on plain sRGB components, as the luminance comparison does.
 */
#include "app/kit/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vusk::kit {

namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// On the sRGB components as they are, without linearising.
double luminance(const QColor& color) {
  const QColor c = color.toRgb();
  return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(opacity));
  return color;
}

const QColor kBlack = QColor::fromRgb(0, 0, 0);
const QColor kWhite = QColor::fromRgb(255, 255, 255);

}  // namespace

// Each component (1 - f) x c + f x target; Qt colours always share the RGB space, so the blend
// always yields a colour.
QColor blend(const QColor& color, double fraction, const QColor& target) {
  // Fraction 0 gives color and 1 gives target. Alpha is mixed like the rest, so blending a
  // translucent colour toward an opaque one also makes it more opaque.
  const QColor c = color.toRgb();
  const QColor t = target.toRgb();
  const auto mix = [fraction](float a, float b) { return (1.0 - fraction) * a + fraction * b; };
  return QColor::fromRgbF(mix(c.redF(), t.redF()), mix(c.greenF(), t.greenF()),
                          mix(c.blueF(), t.blueF()), mix(c.alphaF(), t.alphaF()));
}

QString hexString(const QColor& color) {
  if (!color.isValid()) return QStringLiteral("#000000");
  const QColor rgb = color.toRgb();
  // The clamp keeps a component outside 0 to 1 from needing more than two hex digits. 0.5 becomes
  // 127.5, rounds to 128 and is written 80. Alpha is left out of the text.
  const auto byte = [](float c) { return int(std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  return QStringLiteral("#%1%2%3")
      .arg(byte(rgb.redF()), 2, 16, QLatin1Char('0'))
      .arg(byte(rgb.greenF()), 2, 16, QLatin1Char('0'))
      .arg(byte(rgb.blueF()), 2, 16, QLatin1Char('0'))
      .toUpper();
}

QColor colorFromHex(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u'#') ++begin;
  while (end > begin && text[end - 1] == u'#') --end;
  // For a text made only of "#" signs the first loop reaches the end, so digits is empty and the
  // check below gives black.
  const QStringView digits = text.sliced(begin, end - begin);

  const auto unreadable = [] { return QColor::fromRgb(0, 0, 0); };
  qsizetype i = 0;
  bool negative = false;
  if (!digits.isEmpty() && (digits[0] == u'+' || digits[0] == u'-')) {
    negative = digits[0] == u'-';
    i = 1;
  }
  // Catches both an empty text and a sign with nothing after it.
  if (i == digits.size()) return unreadable();
  std::uint64_t value = 0;
  for (; i < digits.size(); ++i) {
    const char16_t ch = digits[i].unicode();
    unsigned digit = 0;
    if (ch >= u'0' && ch <= u'9') {
      digit = ch - u'0';
    } else if (ch >= u'a' && ch <= u'f') {
      digit = ch - u'a' + 10;
    } else if (ch >= u'A' && ch <= u'F') {
      digit = ch - u'A' + 10;
    } else {
      return unreadable();
    }
    // Before this step value fits in 32 bits, so the 64-bit sum cannot wrap before the check
    // below. Leading zeros add nothing, so the length of the text itself is not limited.
    value = value * 16 + digit;
    if (value > UINT32_MAX) return unreadable();
  }
  // "-0" still reads as zero; any other negative number is refused.
  if (negative && value != 0) return unreadable();
  // Short forms are not expanded: "#FFF" is the number 0x000FFF, so red 0, green 15, blue 255. In
  // an eight-digit text the top two digits are dropped, not read as alpha.
  return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF),
                         static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
}

// Copies the shared standard theme, so a default-made theme has all its colours filled in.
Theme::Theme() : Theme(standard()) {}

// The raw texts are kept beside the parsed colours: a window text that does not read gives a black
// window, while hex still holds it as written.
Theme::Theme(const ThemeRecord& record)
    : name_(fromStd(record.name)),
      code_(fromStd(record.code)),
      isDark_(record.isDark),
      sidebar_(colorFromHex(fromStd(record.sidebar))),
      sidebarText_(colorFromHex(fromStd(record.sidebarText))),
      sidebarActive_(colorFromHex(fromStd(record.sidebarActive))),
      window_(colorFromHex(fromStd(record.window))),
      text_(colorFromHex(fromStd(record.text))),
      muted_(colorFromHex(fromStd(record.muted))),
      accent_(colorFromHex(fromStd(record.accent))),
      onAccent_(colorFromHex(fromStd(record.onAccent))),
      hex_{{QStringLiteral("bg"), fromStd(record.window)},
           {QStringLiteral("text"), fromStd(record.text)},
           {QStringLiteral("muted"), fromStd(record.muted)},
           {QStringLiteral("accent"), fromStd(record.accent)}} {}

const Theme& Theme::standard() {
  // Uses the record constructor, because the default one calls standard() itself. The core must
  // supply at least one preset, as front() needs an element.
  static const Theme theme(themePresets().front());
  return theme;
}

QList<Theme> Theme::presets() {
  QList<Theme> out;
  for (const ThemeRecord& record : themePresets()) out.append(Theme(record));
  return out;
}

Theme Theme::inAppearance(const ThemeRecord& chosen, bool dark) {
  // Only light to dark is switched: a record that is already dark stays as it is, even when dark
  // is false.
  if (dark && !chosen.isDark) {
    if (auto darker = themeDark(chosen.code)) return Theme(*darker);
  }
  return Theme(chosen);
}

QVariantMap Theme::hexMap() const {
  QVariantMap out;
  for (auto it = hex_.cbegin(); it != hex_.cend(); ++it) out.insert(it.key(), it.value());
  return out;
}

QColor Theme::rail() const {
  // Picks the darker of the two, so the rail comes out dark even when the sidebar is light with
  // dark text; a tie goes to sidebar. The blend leaves 40% of each component: 0.5 becomes 0.2.
  const QColor& darker = luminance(sidebar_) <= luminance(sidebarText_) ? sidebar_ : sidebarText_;
  return blend(darker, 0.6, kBlack);
}

QColor Theme::surface() const {
  // In a dark theme this is a translucent tint that lets the ground show through; in a light one
  // it is opaque, a window component of 0.8 becoming 0.95.
  return isDark_ ? withOpacity(text_, 0.05) : blend(window_, 0.75, kWhite);
}

// Opaque in both kinds of theme, unlike surface, so what lies under a modal does not show through
// it. In a dark theme a component of 0.1 becomes 0.163.
QColor Theme::modalSurface() const { return blend(window_, isDark_ ? 0.07 : 0.75, kWhite); }

// Moves the accent toward white in a dark theme and toward black in a light one, to stand out more
// from the ground.
QColor Theme::accentInk() const { return blend(accent_, 0.42, isDark_ ? kWhite : kBlack); }

QColor Theme::halo() const { return withOpacity(accent_, 0.15); }

QColor Theme::backdrop() const { return withOpacity(rail(), isDark_ ? 0.6 : 0.42); }

QColor Theme::tint(double dark, double light) const {
  return withOpacity(text_, isDark_ ? dark : light);
}

// Made once, on first use.
#define VUSK_FIXED_COLOR(Holder, name, text)                        \
  QColor Holder::name() {                                           \
    static const QColor color = colorFromHex(QStringLiteral(text)); \
    return color;                                                   \
  }

// Each line defines one getter declared in the header; a getter used without its line here fails
// to link.
VUSK_FIXED_COLOR(Pace, steadyText, "#115E59")
VUSK_FIXED_COLOR(Pace, steadyFill, "#E6F2F0")
VUSK_FIXED_COLOR(Pace, steadyDot, "#0F766E")
VUSK_FIXED_COLOR(Pace, slippingText, "#8A3A12")
VUSK_FIXED_COLOR(Pace, slippingFill, "#FBEDE4")
VUSK_FIXED_COLOR(Pace, slippingDot, "#D9822B")
VUSK_FIXED_COLOR(Pace, stalledText, "#9F1239")
VUSK_FIXED_COLOR(Pace, stalledFill, "#FCE7EB")
VUSK_FIXED_COLOR(Pace, stalledDot, "#E5484D")
VUSK_FIXED_COLOR(Pace, movingDot, "#D9A21B")
VUSK_FIXED_COLOR(Signal, danger, "#C9343A")
VUSK_FIXED_COLOR(Signal, dangerFill, "#FDECEC")

#undef VUSK_FIXED_COLOR

}  // namespace vusk::kit
