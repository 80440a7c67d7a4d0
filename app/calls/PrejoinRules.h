#pragma once
// The rules of the pre-join window that a test would check: the meeting's time text, the
// microphone meter's bars, the toggles' styles, the meeting pane's sentences and the figure shown
// while there is no camera picture.

#include <QtQml/qqmlregistration.h>

#include <QLocale>
#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <vector>

namespace vusk::kit {
class Days;
}

namespace vusk::calls {

// "Mon, Dec 14 · 10:00 AM to 10:30 AM" in the zone and locale of `days`: never a year, and an
// end on another day shows by its time alone.
[[nodiscard]] QString prejoinWhen(const kit::Days& days, std::int64_t startsAt,
                                  std::int64_t endsAt);

// The four bars of the microphone meter, heights in scaled points, and whether they are lit.
struct MicBars {
  std::array<int, 4> heights{};
  bool lit = false;
  friend bool operator==(const MicBars&, const MicBars&) = default;
};
[[nodiscard]] MicBars micBars(float level, double scale);

// A toggle's face: `on` false is the off style, else `highlight` picks the highlight style.
enum class ToggleStyle { off, highlight, normal };
[[nodiscard]] ToggleStyle toggleStyle(bool on, bool highlight);
// The blur toggle reads as on while blur is off, and while blur is on only with the camera off.
[[nodiscard]] inline bool blurToggleOn(bool blur, bool camera) { return !blur || !camera; }

// The sentence under "Ready to join?" for the names of the people in the call, in order.
[[nodiscard]] QString prejoinSubtitle(const std::vector<QString>& names, const QLocale& locale);
// "2 of 5 guests here"; empty when the meeting has no guests.
[[nodiscard]] QString guestCount(qsizetype people, int guests);
// A channel's name without the "#" marks at its start and end.
[[nodiscard]] QString channelTitle(const QString& name);

// The head-and-shoulders figure drawn in `r` (a 220 × 230 design stretched to fit).
[[nodiscard]] QPainterPath silhouette(const QRectF& r);

// The rules for the views.
class PrejoinRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum Style { Off, Highlight, Normal };
  Q_ENUM(Style)

  using QObject::QObject;
  // The bars' heights at the current text scale.
  Q_INVOKABLE [[nodiscard]] QVariantList barHeights(double level) const;
  Q_INVOKABLE [[nodiscard]] bool barsLit(double level) const;
  Q_INVOKABLE [[nodiscard]] int style(bool on, bool highlight) const {
    return static_cast<int>(toggleStyle(on, highlight));
  }
  Q_INVOKABLE [[nodiscard]] bool blurOn(bool blur, bool camera) const {
    return blurToggleOn(blur, camera);
  }
};

}  // namespace vusk::calls
