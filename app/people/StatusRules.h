#pragma once
// The rules of the person's own status and away period, free of views: when a status clears,
// what the status sheet fills itself with and offers, the icon field's cap, the away sheet's
// days and its working-day count, and the crop of a profile photo. Clock, zone and locale come
// in through `kit::Days`, so tests pin them.

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/people.h"

namespace vusk {
struct MemberRecord;
}

namespace vusk::kit {
class Days;
}

namespace vusk::people {

// When a status clears by itself. Minutes are 64-bit: a stored clear time may lie far ahead.
struct ClearAfter {
  enum class Kind { minutes, until, today, week, never };
  Kind kind = Kind::today;
  std::int64_t count = 0;  // minutes
  QDateTime within;        // until: an instant within the day that ends it

  static ClearAfter inMinutes(std::int64_t n) { return {Kind::minutes, n, {}}; }
  static ClearAfter until(const QDateTime& at) { return {Kind::until, 0, at}; }
  static ClearAfter of(Kind k) { return {k, 0, {}}; }

  bool operator==(const ClearAfter& o) const;
  [[nodiscard]] QString title(const kit::Days& days) const;
  // The clear time of a status saved at `from`; none when it never clears or the calendar
  // cannot reach the day's end.
  [[nodiscard]] std::optional<QDateTime> date(const QDateTime& from, const kit::Days& days) const;
};

// "30 min", "1 hour", "Today", "This week", "Never".
[[nodiscard]] const std::array<ClearAfter, 5>& clearChoices();
// The choices, and `current` at the end when it is none of them.
[[nodiscard]] std::vector<ClearAfter> clearSegments(const ClearAfter& current);

struct Suggestion {
  const char* code;
  const char* text;
  const char* detail;
  std::optional<ClearAfter> clear;  // none: the away sheet instead
  bool pause;
};
[[nodiscard]] const std::array<Suggestion, 5>& suggestions();

// What the status sheet shows when it opens.
struct StatusFill {
  QString icon;
  QString text;
  ClearAfter clearAfter;
  bool pause = false;
};
// `now` is seconds since 1970 with its fraction.
[[nodiscard]] StatusFill fillStatus(const MemberRecord* me, double now, const kit::Days& days);
// The first four graphemes of what was typed into the icon field.
[[nodiscard]] QString capIcon(const QString& typed);

// The away sheet's days, as "yyyy-MM-dd" texts.
struct AwayDraft {
  QString starts{};
  QString ends{};
  QString note{};  // markup
  bool pause = true;
  bool block = true;
  bool decline = false;

  // Today to today + 4 days, or the stored period as it stands.
  static AwayDraft fill(const OutOfOfficeRecord* stored, const kit::Days& days);
  [[nodiscard]] bool valid() const;
  // "3 working days"; empty while a day does not parse or the last is before the first.
  [[nodiscard]] QString workingDays(const kit::Days& days) const;
  // A picked day: the first day pulls the last one along when it would lie before it.
  void pick(int index, const QString& day);
  // Sent with `active` false: the core works out whether the period covers today.
  [[nodiscard]] OutOfOfficeRecord record() const;
};
// The days from `first` to `last`, both included, that are no weekend day in the locale.
[[nodiscard]] std::int64_t workingDayCount(QDate first, QDate last, const kit::Days& days);
// "Fri, Mar 7" for a day text, the text itself when it does not parse.
[[nodiscard]] QString awayChipLabel(const QString& day, const kit::Days& days);

// A profile photo inside the crop window: the shown size, the offset's limits and the crop. Sides
// are points after the text scale; the image's pixels are its own.
struct PhotoCrop {
  QSizeF image;       // pixels
  double side = 200;  // the crop window
  double zoom = 1;

  [[nodiscard]] double factor() const;  // points per pixel
  [[nodiscard]] QSizeF shown() const;
  [[nodiscard]] QPointF clamp(QPointF offset) const;
  // The crop's square in image pixels (origin top-left) for an offset.
  [[nodiscard]] QRectF source(QPointF offset) const;
  // The crop drawn into an n × n premultiplied RGBA image; null without an image.
  [[nodiscard]] QImage render(const QImage& from, QPointF offset, int n) const;
};

}  // namespace vusk::people
