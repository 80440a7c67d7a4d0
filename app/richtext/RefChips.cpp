/*
 * Works out how a reference is shown and where a click on it leads, as plain values that views can
 * read. QML enters through RefChips::look, which rebuilds the reference from its map, takes the
 * catalogue entry out of the variant if it holds one, and passes both to chipLook. A null entry is
 * allowed throughout and makes the chip fall back on the label stored in the reference. chipClick
 * and pickerRows stand apart from that path, giving the click's target and the search results as
 * rows. Nothing here keeps state between calls.
 */
#include "app/richtext/RefChips.h"

#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/model/QmlValue.h"
#include "app/richtext/Text16.h"

namespace vusk::richtext {

namespace {

using refs::RefKind;

// The sRGB curve, undone so that the matrices in toOklab work on linear light; near black it is a
// straight line instead of a power.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double fromLinear(double c) {
  // A negative channel takes the straight branch, so pow never gets a negative base. Mixing in
  // OKLab can leave the sRGB range, which the clamp below brings back to 0 to 1.
  const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
  return std::clamp(v, 0.0, 1.0);
}

using Lab = std::array<double, 3>;

// Linear RGB goes to three cone-like responses, then their cube roots are combined into lightness
// and two colour axes. Alpha is left out; mixPerceptual carries it separately.
Lab toOklab(const QColor& color) {
  const QColor c = color.toRgb();
  const double r = toLinear(c.redF());
  const double g = toLinear(c.greenF());
  const double b = toLinear(c.blueF());
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Runs toOklab backwards: the second matrix is inverted first, cubing undoes the cube roots, and
// then the channels return to sRGB. The two functions' constants belong together, so changing one
// set alone would shift even an unmixed colour.
QColor fromOklab(const Lab& lab, double alpha) {
  const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
  const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
  const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
  return QColor::fromRgbF(
      static_cast<float>(fromLinear(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s)),
      static_cast<float>(fromLinear(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s)),
      static_cast<float>(fromLinear(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)),
      static_cast<float>(alpha));
}

// Replaces the colour's alpha rather than scaling it. The dark theme's value comes first, so (0.1,
// 0.06) means 0.1 on dark and 0.06 on light.
QColor tint(const QColor& color, const kit::Theme& theme, double dark, double light) {
  QColor c = color;
  c.setAlphaF(static_cast<float>(theme.isDark() ? dark : light));
  return c;
}

// Gives a pointer into the variant's own storage, so it must not outlive the variant or be kept
// across a change to it. Any other type, undefined included, gives null.
const RefItem* itemOf(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<RefItem>()
             ? static_cast<const RefItem*>(value.constData())
             : nullptr;
}

// The entry's label wins whenever there is an entry, even if that label is empty.
QString nameOf(const refs::Ref& ref, const RefItem* item) {
  return item ? item->label : qs16(ref.label);
}

QString taskTitle(const RefItem& item) { return item.ident + QLatin1Char(' ') + item.label; }

}  // namespace

// A fraction of 0 keeps the colour and 1 reaches the target, apart from rounding. The fraction
// isn't clamped, so values outside 0 to 1 extrapolate. Alpha going from 1 to 0.5 at 0.2 becomes
// 0.9.
QColor mixPerceptual(const QColor& color, double fraction, const QColor& target) {
  const Lab a = toOklab(color);
  const Lab b = toOklab(target);
  Lab mixed;
  for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = a[i] + (b[i] - a[i]) * fraction;
  const double alpha = color.alphaF() + (target.alphaF() - color.alphaF()) * fraction;
  return fromOklab(mixed, alpha);
}

QVariantMap refMap(const refs::Ref& r) {
  QVariantMap m;
  m.insert(QStringLiteral("kind"), qs16(refs::raw(r.kind)));
  m.insert(QStringLiteral("id"), qs16(r.id));
  m.insert(QStringLiteral("label"), qs16(r.label));
  // The key is written even without a comment, holding an invalid variant that refFromMap reads
  // back as no comment.
  m.insert(QStringLiteral("comment"), r.comment ? QVariant(qs16(*r.comment)) : QVariant());
  return m;
}

// Missing keys read as empty strings, so any map yields a reference. A comment is set only when
// its value is neither invalid nor null, which matters because chipLook and chipClick test for its
// presence.
refs::Ref refFromMap(const QVariantMap& map) {
  refs::Ref r;
  const QString kind = map.value(QStringLiteral("kind")).toString();
  r.kind = refs::ref_kind(u16(kind)).value_or(RefKind::page);
  r.id = std::u16string(u16(map.value(QStringLiteral("id")).toString()));
  r.label = std::u16string(u16(map.value(QStringLiteral("label")).toString()));
  const QVariant comment = map.value(QStringLiteral("comment"));
  if (comment.isValid() && !comment.isNull()) r.comment = std::u16string(u16(comment.toString()));
  return r;
}

QString ChipLook::faceName() const {
  switch (face) {
    case ChipKind::comment:
      return QStringLiteral("comment");
    case ChipKind::person:
      return QStringLiteral("person");
    case ChipKind::page:
      return QStringLiteral("page");
    case ChipKind::task:
      return QStringLiteral("task");
    case ChipKind::project:
      return QStringLiteral("project");
    case ChipKind::channel:
      return QStringLiteral("channel");
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return {};
}

// A comment takes precedence over the kind, and a missing entry over the task format. A task with
// ident T-4, label Fix and state Done reads "T-4 Fix · Done".
QString chipHelp(const refs::Ref& ref, const RefItem* item) {
  if (ref.comment) return QStringLiteral("Open the comment");
  if (!item) return qs16(ref.label);
  if (ref.kind == RefKind::task) {
    const QString status = item->state ? app::qs(item->state->name) : QString();
    return taskTitle(*item) + QStringLiteral(" \u00B7 ") + status;
  }
  return item->label;
}

// Sets only what differs from ChipLook's defaults, so a zero height or font size left alone keeps
// its meaning of following the content or the surrounding text. Symbol sizes derive from size: at
// 14, a page's symbol is 12 and a private channel's lock is 11.
ChipLook chipLook(const refs::Ref& ref, const RefItem* item, bool gone, double size,
                  const kit::Theme& theme) {
  ChipLook look;
  const QString name = nameOf(ref, item);
  // Mentions and channels read as links: the accent, a fifth of the way toward the text.
  const QColor linkInk = mixPerceptual(theme.accent(), 0.2, theme.text());
  const QColor quietFill = tint(theme.text(), theme, 0.1, 0.06);
  const QColor accentFill = tint(theme.accent(), theme, 0.22, 0.1);
  // Checked before the kind, so a comment on a task or page gets the comment face whatever it is
  // attached to.
  if (ref.comment) {
    look.face = ChipKind::comment;
    QString title = name;
    if (ref.kind == RefKind::task) title = item ? taskTitle(*item) : qs16(ref.label);
    look.symbol = QStringLiteral("bubble.left");
    look.symbolSize = size - 2;
    look.symbolColor = theme.muted();
    look.text = title.isEmpty() ? QStringLiteral("Comment") : QStringLiteral("Comment ") + title;
    look.textColor = theme.text();
    look.spacing = 4;
    look.padX = 6;
    look.padY = 1;
    look.fill = quietFill;
    look.radius = 5;
  } else {
    switch (ref.kind) {
      case RefKind::person:
        look.face = ChipKind::person;
        look.text = QLatin1Char('@') + name;
        look.textColor = linkInk;
        look.padX = 5;
        look.padY = 1;
        look.fill = accentFill;
        look.radius = 5;
        break;
      case RefKind::page:
        look.face = ChipKind::page;
        look.symbol = QStringLiteral("doc");
        look.symbolSize = size - 2;
        look.symbolColor = theme.muted();
        look.text = name.isEmpty() ? QStringLiteral("Untitled") : name;
        look.textColor = theme.text();
        look.spacing = 4;
        look.padX = 6;
        look.padY = 1;
        look.fill = quietFill;
        look.radius = 5;
        break;
      case RefKind::task:
        look.face = ChipKind::task;
        look.fontSize = 13;
        look.spacing = 6;
        look.padX = 8;
        // A fixed height stands in for vertical padding here, so padY stays 0; project chips do
        // the same.
        look.height = 24;
        look.fill = tint(theme.accent(), theme, 0.1, 0.04);
        look.border = tint(theme.accent(), theme, 0.22, 0.22);
        look.radius = 6;
        if (item) {
          // The glyph and the tail both come from the state and are set together, so an entry
          // without one shows neither.
          if (item->state) {
            look.status = item->stateValue();
            look.tail = QStringLiteral("\u00B7 ") + app::qs(item->state->name);
            look.tailColor = theme.muted();
          }
          look.lead = item->ident;
          look.leadColor = theme.muted();
          look.text = item->label;
          look.textColor = theme.text();
        } else {
          // With no entry there is no ident or state to show, only the stored label in the muted
          // colour.
          look.text = qs16(ref.label);
          look.textColor = theme.muted();
        }
        break;
      case RefKind::project:
        look.face = ChipKind::project;
        look.fontSize = 13;
        look.spacing = 6;
        look.square = true;
        // Both a missing entry and an entry without a colour fall back to the grey.
        look.squareColor =
            kit::colorFromHex(item && item->color ? *item->color : QString(kNoProjectColor));
        look.text = name;
        look.textColor = theme.text();
        look.padX = 8;
        look.height = 22;
        look.border = tint(theme.text(), theme, 0.16, 0.1);
        look.radius = 6;
        break;
      case RefKind::channel:
        look.face = ChipKind::channel;
        look.spacing = 1;
        // Whether a channel is private is known only from its entry, so without one the chip shows
        // the hash sign.
        if (item && item->isPrivate) {
          look.symbol = QStringLiteral("lock");
          look.symbolSize = size - 3;
          look.symbolColor = linkInk;
        } else {
          look.lead = QStringLiteral("#");
          look.leadColor = linkInk;
        }
        look.text = name;
        look.textColor = linkInk;
        look.padX = 6;
        look.padY = 1;
        look.fill = accentFill;
        look.radius = 5;
        break;
    }
  }
  // Being gone changes the help, opacity and strike only; the face and texts chosen above stay.
  look.help = gone ? QStringLiteral("No longer available") : chipHelp(ref, item);
  look.opacity = gone ? 0.55 : 1;
  look.struck = gone;
  return look;
}

// Spaces, control characters and anything from 0x7F up are refused before parsing, so an
// international address must already be encoded. A scheme is required too, so a relative path such
// as "page/1" fails.
bool isValidLink(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && !url.scheme().isEmpty();
}

// Fills either the link or the kind and id, never both. A comment whose link fails isValidLink
// falls back to the item it belongs to.
ChipClick chipClick(const refs::Ref& ref) {
  ChipClick click;
  if (ref.comment) {
    const QString link = qs16(ref.link());
    if (isValidLink(link)) click.link = link;
  }
  if (!click.link) {
    click.kind = qs16(refs::raw(ref.kind));
    click.id = qs16(ref.id);
  }
  return click;
}

QString kindTitle(RefKind kind) {
  switch (kind) {
    case RefKind::person:
      return QStringLiteral("People");
    case RefKind::page:
      return QStringLiteral("Pages");
    case RefKind::task:
      return QStringLiteral("Tasks");
    case RefKind::project:
      return QStringLiteral("Projects");
    case RefKind::channel:
      return QStringLiteral("Channels");
  }
  return {};
}

// Keeps the order of the results and makes one row for each, so a row's index is its position in
// them.
std::vector<PickerRow> pickerRows(const std::vector<RefItem>& results) {
  std::vector<PickerRow> rows;
  rows.reserve(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    const RefItem& item = results[i];
    PickerRow row;
    row.key = item.key();
    row.index = static_cast<int>(i);
    // Only the previous result is compared, so results need to arrive grouped by kind. Person,
    // person, page, person would give the headings People, none, Pages and People again.
    if (i == 0 || results[i - 1].kind != item.kind) row.heading = kindTitle(item.kind);
    row.kind = item.kindName();
    row.label = item.label;
    row.sub = item.sub;
    switch (item.kind) {
      case RefKind::person:
        row.mark = QStringLiteral("avatar");
        break;
      case RefKind::page:
        row.mark = QStringLiteral("doc");
        break;
      case RefKind::task:
        // A task without a state gets the "empty" mark in place of a status glyph.
        row.mark = item.state ? QStringLiteral("status") : QStringLiteral("empty");
        row.status = item.stateValue();
        row.ident = item.ident;
        break;
      case RefKind::project:
        row.mark = QStringLiteral("square");
        row.squareColor = kit::colorFromHex(item.color ? *item.color : QString(kNoProjectColor));
        break;
      case RefKind::channel:
        row.mark = item.isPrivate ? QStringLiteral("lock") : QStringLiteral("hash");
        break;
    }
    // Tasks are exempt: one with an empty label keeps it empty and still has its ident in the row.
    if (item.kind != RefKind::task && row.label.isEmpty()) row.label = QStringLiteral("Untitled");
    rows.push_back(std::move(row));
  }
  return rows;
}

ChipLook RefChips::look(const QVariantMap& ref, const QVariant& item, bool gone, double size,
                        const kit::Theme& theme) {
  // The pointer from itemOf stays valid for this call because the caller's variant outlives it. A
  // variant that holds no RefItem becomes null, and the chip is built from the reference alone.
  return chipLook(refFromMap(ref), itemOf(item), gone, size, theme);
}

}  // namespace vusk::richtext
