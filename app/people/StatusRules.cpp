/*
 * Turns a status's clearing choice into an instant and a stored instant back into a choice, counts
 * working days by the locale's weekend, and works out the square crop of a photo. ICU supplies the
 * locale's week and the grapheme boundaries, with fixed fallbacks when it fails. Away days stay
 * texts and are parsed again by each check, so an unparsable day is a state the draft can hold. In
 * the crop, one scale factor links window points to image pixels; the offset's limits, the source
 * square and the rendering derive from it.
 */
#include "app/people/StatusRules.h"

#include <unicode/brkiter.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/kit/Days.h"
#include "app/kit/IcuLocale.h"
#include "app/model/QmlValue.h"
#include "core/chat.h"

namespace vusk::people {

namespace {

std::unique_ptr<icu::Calendar> localeCalendar(const QLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(kit::icuLocale(locale), status));
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

// Qt's weekday (1 = Monday) of the locale's first day of the week.
int firstWeekday(const QLocale& locale) {
  const auto calendar = localeCalendar(locale);
  // Without ICU data the week starts on Monday.
  if (!calendar) return 1;
  UErrorCode status = U_ZERO_ERROR;
  const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
  if (U_FAILURE(status)) return 1;
  // ICU numbers Sunday 1 to Saturday 7, Qt Monday 1 to Sunday 7: Monday goes 2 to 1 and Saturday 7
  // to 6, while Sunday would become 0 and needs its own case.
  return first == UCAL_SUNDAY ? 7 : int(first) - 1;
}

// Which weekdays (index 0 = Monday) are weekend days in the locale; a day whose weekend starts
// or ends within it counts as one.
std::array<bool, 7> weekendDays(const QLocale& locale) {
  // Saturday and Sunday stand in when there is no calendar, and for a single day whose lookup
  // fails below.
  std::array<bool, 7> weekend{false, false, false, false, false, true, true};
  const auto calendar = localeCalendar(locale);
  if (!calendar) return weekend;
  for (int d = 0; d < 7; ++d) {
    UErrorCode status = U_ZERO_ERROR;
    const auto icuDay = static_cast<UCalendarDaysOfWeek>(d == 6 ? UCAL_SUNDAY : d + 2);
    const UCalendarWeekdayType type = calendar->getDayOfWeekType(icuDay, status);
    if (U_SUCCESS(status)) weekend[std::size_t(d)] = type != UCAL_WEEKDAY;
  }
  return weekend;
}

// The first moment of the day in the zone, which is not 00:00 where a clock change skips midnight.
// An invalid day, such as one pushed past the calendar's range by addDays, gives none.
std::optional<QDateTime> startOf(QDate day, const QTimeZone& zone) {
  if (!day.isValid()) return std::nullopt;
  const QDateTime start = day.startOfDay(zone);
  if (!start.isValid()) return std::nullopt;
  return start;
}

}  // namespace

// Compares just the field that the kind uses. Two `until` values on the same day but at different
// instants are unequal, although their titles match.
bool ClearAfter::operator==(const ClearAfter& o) const {
  if (kind != o.kind) return false;
  if (kind == Kind::minutes) return count == o.count;
  if (kind == Kind::until) return within == o.within;
  return true;
}

QString ClearAfter::title(const kit::Days& days) const {
  switch (kind) {
    case Kind::minutes:
      // Whole hours are shown as hours and the rest as minutes: 90 gives "90 min", 120 gives "2
      // hours".
      if (count % 60 != 0) return QString::number(count) + QStringLiteral(" min");
      if (count == 60) return QStringLiteral("1 hour");
      return QString::number(count / 60) + QStringLiteral(" hours");
    case Kind::until:
      return QStringLiteral("Until ") + days.format("MMMd", within);
    case Kind::today:
      return QStringLiteral("Today");
    case Kind::week:
      return QStringLiteral("This week");
    case Kind::never:
      return QStringLiteral("Never");
  }
  return {};
}

std::optional<QDateTime> ClearAfter::date(const QDateTime& from, const kit::Days& days) const {
  switch (kind) {
    case Kind::minutes:
      return from.addSecs(count * 60);
    case Kind::until:
      // The end is exclusive: the status lasts through the whole day and clears at the start of
      // the next one. `from` plays no part here.
      return startOf(days.day(within).addDays(1), days.zone());
    case Kind::today:
      return startOf(days.day(from).addDays(1), days.zone());
    case Kind::week: {
      const QDate day = days.day(from);
      // Days until the week next begins. With a Monday start, a Wednesday gives (1 - 3 + 7) % 7 =
      // 5, the coming Monday. On the first weekday itself the result is 0, which must become 7, or
      // the status would clear at the start of the day it was set.
      const int ahead = (firstWeekday(days.locale()) - day.dayOfWeek() + 7) % 7;
      return startOf(day.addDays(ahead == 0 ? 7 : ahead), days.zone());
    }
    case Kind::never:
      return std::nullopt;
  }
  return std::nullopt;
}

const std::array<ClearAfter, 5>& clearChoices() {
  static const std::array<ClearAfter, 5> choices{
      ClearAfter::inMinutes(30), ClearAfter::inMinutes(60), ClearAfter::of(ClearAfter::Kind::today),
      ClearAfter::of(ClearAfter::Kind::week), ClearAfter::of(ClearAfter::Kind::never)};
  return choices;
}

std::vector<ClearAfter> clearSegments(const ClearAfter& current) {
  const auto& choices = clearChoices();
  std::vector<ClearAfter> out(choices.begin(), choices.end());
  if (std::ranges::find(choices, current) == choices.end()) out.push_back(current);
  return out;
}

const std::array<Suggestion, 5>& suggestions() {
  static const std::array<Suggestion, 5> rows{{
      {":meeting:", "In a meeting", "1 hour", ClearAfter::inMinutes(60), false},
      {":focus:", "Focusing", "2 hours, notifications paused", ClearAfter::inMinutes(120), true},
      {":away:", "Out of office", "Pick dates", std::nullopt, false},
      {":sick:", "Out sick", "Today", ClearAfter::of(ClearAfter::Kind::today), false},
      {":commute:", "Commuting", "30 minutes", ClearAfter::inMinutes(30), false},
  }};
  return rows;
}

// Reads a stored clear time back as a choice. It is first taken as `until` its day, and turned
// into remaining minutes when it does not fall at that day's end. A missing record, or one without
// emoji, text and clear time, keeps the default choice of today.
StatusFill fillStatus(const MemberRecord* me, double now, const kit::Days& days) {
  StatusFill fill;
  if (!me) return fill;
  fill.icon = me->statusEmoji ? app::qs(*me->statusEmoji) : QString();
  fill.text = me->statusText ? app::qs(*me->statusText) : QString();
  fill.pause = me->statusPause;
  if (me->statusClearAt) {
    const std::int64_t at = *me->statusClearAt;
    fill.clearAfter = ClearAfter::until(QDateTime::fromSecsSinceEpoch(at, days.zone()));
    const auto ends =
        fill.clearAfter.date(QDateTime::fromMSecsSinceEpoch(std::int64_t(now * 1000)), days);
    // Only a clear time on the last second of a local day stays "until" that day.
    if (ends && std::abs(double(ends->toSecsSinceEpoch()) - double(at)) > 1) {
      // Cut towards zero: 1795 seconds left give 29 minutes. Less than a minute, or a time already
      // past, is raised to 1.
      const double minutes = std::trunc((double(at) - now) / 60);
      fill.clearAfter = ClearAfter::inMinutes(std::max<std::int64_t>(1, std::int64_t(minutes)));
    }
  } else if (me->statusEmoji || me->statusText) {
    fill.clearAfter = ClearAfter::of(ClearAfter::Kind::never);
  }
  return fill;
}

// ICU and QString both index UTF-16 units, so a boundary found by the iterator can be used
// directly to cut the string. An emoji joined from several code points counts as one and is not
// split.
QString capIcon(const QString& typed) {
  const icu::UnicodeString text(reinterpret_cast<const UChar*>(typed.utf16()),
                                int32_t(typed.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Without an iterator the cap falls back to four UTF-16 units, which may cut inside a grapheme.
  if (U_FAILURE(status) || !it) return typed.left(4);
  it->setText(text);
  int32_t end = it->first();
  for (int n = 0; n < 4; ++n) {
    const int32_t next = it->next();
    // Shorter input runs out of boundaries first; `end` then stays at the last one and the whole
    // text is kept.
    if (next == icu::BreakIterator::DONE) break;
    end = next;
  }
  return typed.left(end);
}

AwayDraft AwayDraft::fill(const OutOfOfficeRecord* stored, const kit::Days& days) {
  AwayDraft d;
  if (stored) {
    d.starts = app::qs(stored->startsOn);
    d.ends = app::qs(stored->endsOn);
    d.note = app::qs(stored->note);
    d.pause = stored->pause;
    d.block = stored->block;
    d.decline = stored->decline;
    return d;
  }
  const QDate today = days.today();
  d.starts = kit::DueDate::text(today);
  // Both ends count, so the default period spans five calendar days.
  d.ends = kit::DueDate::text(today.addDays(4));
  return d;
}

// A period of a single day, with both texts equal, is valid.
bool AwayDraft::valid() const {
  const auto first = kit::DueDate::parse(starts);
  const auto last = kit::DueDate::parse(ends);
  return first && last && *last >= *first;
}

QString AwayDraft::workingDays(const kit::Days& days) const {
  const auto first = kit::DueDate::parse(starts);
  const auto last = kit::DueDate::parse(ends);
  if (!first || !last || *last < *first) return {};
  const std::int64_t n = workingDayCount(*first, *last, days);
  return n == 1 ? QStringLiteral("1 working day")
                : QString::number(n) + QStringLiteral(" working days");
}

// Index 0 is the first day, any other index the last. Moving the first day from the 10th to the
// 15th with a last day on the 12th sets both to the 15th. A last day picked before the first is
// kept as it is, and valid() then answers false.
void AwayDraft::pick(int index, const QString& day) {
  if (day.isEmpty()) return;
  if (index != 0) {
    ends = day;
    return;
  }
  starts = day;
  const auto last = kit::DueDate::parse(ends);
  const QDate first = kit::DueDate::parse(day).value_or(QDate::currentDate());
  if (!last || *last < first) ends = day;
}

OutOfOfficeRecord AwayDraft::record() const {
  OutOfOfficeRecord r;
  r.startsOn = app::str(starts);
  r.endsOn = app::str(ends);
  r.note = app::str(note);
  r.pause = pause;
  r.block = block;
  r.decline = decline;
  r.active = false;
  return r;
}

std::int64_t workingDayCount(QDate first, QDate last, const kit::Days& days) {
  if (!first.isValid() || !last.isValid() || last < first) return 0;
  const auto weekend = weekendDays(days.locale());
  const auto perWeek = std::int64_t(std::ranges::count(weekend, false));
  // Whole weeks at once, so that a far last day costs no more than a near one.
  const std::int64_t span = first.daysTo(last) + 1;
  // Any seven days in a row hold every weekday once, so the weekday of `first` does not matter
  // here. Monday the 3rd to Wednesday the 12th is a span of 10: one week gives 5 with a two-day
  // weekend, and the loop adds the 10th to the 12th, 8 in all.
  std::int64_t count = span / 7 * perWeek;
  const QDate rest = first.addDays(span / 7 * 7);
  // At most six days are left. The validity check ends the loop if the calendar runs out.
  for (QDate d = rest; d.isValid() && d <= last; d = d.addDays(1))
    if (!weekend[std::size_t(d.dayOfWeek() - 1)]) ++count;
  return count;
}

QString awayChipLabel(const QString& day, const kit::Days& days) {
  const auto parsed = kit::DueDate::parse(day);
  if (!parsed) return day;
  return days.format("EEEMMMd", *parsed, 12 * 60);
}

// At zoom 1 the shorter side fills the window exactly: 4000 × 3000 pixels in a window of 200 give
// 200 / 3000, shown as about 267 × 200. An empty image gives 0, which source() tests before
// dividing.
double PhotoCrop::factor() const {
  const double shorter = std::min(image.width(), image.height());
  return shorter > 0 ? side / shorter * zoom : 0;
}

QSizeF PhotoCrop::shown() const { return image * factor(); }

// The offset moves the image's centre away from the window's, in points. Half of what overhangs is
// the limit on either side, so the window stays covered: 267 × 200 in 200 allows about 33 sideways
// and nothing vertically.
QPointF PhotoCrop::clamp(QPointF offset) const {
  if (image.isEmpty()) return {};
  const QSizeF s = shown();
  const double lx = std::max((s.width() - side) / 2, 0.0);
  const double ly = std::max((s.height() - side) / 2, 0.0);
  return {std::min(std::max(offset.x(), -lx), lx), std::min(std::max(offset.y(), -ly), ly)};
}

// The offset is subtracted because an image moved right reveals more of its left part. At zoom 1
// in the 4000 × 3000 example, an offset of 33.3 is 500 pixels, so the left edge is 2000 - 500 -
// 1500 = 0.
QRectF PhotoCrop::source(QPointF offset) const {
  const double k = factor();
  if (k <= 0) return {};
  const double c = side / k;
  return {image.width() / 2 - offset.x() / k - c / 2, image.height() / 2 - offset.y() / k - c / 2,
          c, c};
}

QImage PhotoCrop::render(const QImage& from, QPointF offset, int n) const {
  if (from.isNull() || image.isEmpty() || n <= 0) return {};
  QRectF src = source(offset);
  if (src.isEmpty()) return {};
  // A smaller copy stands in for the original in the previews: the same square in its pixels.
  const double ratio = from.width() / image.width();
  src = QRectF(src.topLeft() * ratio, src.size() * ratio);
  QImage out(n, n, QImage::Format_RGBA8888_Premultiplied);
  if (out.isNull()) return {};
  // A new QImage holds undefined pixels, which would show through a photo's transparent parts.
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double s = n / src.width();
  // The whole image is drawn scaled and shifted so that the source square lands on the output; the
  // rest falls outside and is clipped.
  p.drawImage(QRectF(-src.x() * s, -src.y() * s, from.width() * s, from.height() * s), from);
  p.end();
  return out;
}

}  // namespace vusk::people
