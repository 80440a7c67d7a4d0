/*
 * Works out one presence for a member from absence, calls, a pause, quiet hours and being online,
 * and gives the title, colour and badge measures that go with it. The overload with a call list
 * reduces the list to a yes or no and hands over to the other, where the order of the tests
 * decides which state wins. PresenceMarks gives titles and fills by number, with an empty title
 * and a transparent colour for numbers out of range.
 */
#include "app/kit/Presence.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QTextBoundaryFinder>
#include <algorithm>
#include <memory>

#include "app/kit/IcuLocale.h"
#include "app/kit/TextSize.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/people.h"

namespace vusk::kit {

namespace {

int scaled(double x, double scale) { return static_cast<int>(TextSize::round(x * scale)); }

// The locale's calendar decides its weekend (Friday and Saturday in some), read at the instant in
// its own zone, so a weekend that starts or ends within a day is kept too.
bool weekendAt(const QDateTime& now, const QLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const QByteArray zoneId = now.timeZone().id();
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(zoneId.isEmpty() ? "UTC" : zoneId.constData())));
  // The calendar takes over the zone, hence release(): kept here as well, it would be deleted
  // twice.
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(zone.release(), icuLocale(locale), status));
  // Without a calendar the weekend is Saturday and Sunday, days 6 and 7 in Qt.
  if (U_FAILURE(status) || !calendar) return now.date().dayOfWeek() >= 6;
  const bool weekend =
      calendar->isWeekend(static_cast<UDate>(now.toMSecsSinceEpoch()), status) != 0;
  return U_SUCCESS(status) ? weekend : now.date().dayOfWeek() >= 6;
}

std::optional<Presence> fromNumber(int n) {
  // outOfOffice is the upper bound, so a state numbered after it would be refused here.
  if (n < 0 || n > static_cast<int>(Presence::outOfOffice)) return std::nullopt;
  return static_cast<Presence>(n);
}

}  // namespace

QString presenceTitle(Presence p) {
  switch (p) {
    case Presence::active:
      return QStringLiteral("Active");
    case Presence::away:
      return QStringLiteral("Away");
    case Presence::doNotDisturb:
      return QStringLiteral("Do not disturb");
    case Presence::huddle:
      return QStringLiteral("In a huddle");
    case Presence::outOfOffice:
      return QStringLiteral("Out of office");
  }
  return {};
}

std::optional<QColor> presenceFill(Presence p) {
  switch (p) {
    case Presence::active:
    case Presence::huddle:
      return QColor(0x2E, 0x9E, 0x5B);
    case Presence::doNotDisturb:
      return QColor(0xE5, 0x48, 0x4D);
    case Presence::outOfOffice:
      return QColor(0xE2, 0x68, 0x3C);
    case Presence::away:
      break;
  }
  // Away has no fill, which callers can tell from a colour.
  return std::nullopt;
}

bool quietNow(const NotifyPrefsRecord& prefs, const QDateTime& now, const QLocale& locale) {
  if (!prefs.quiet) return false;
  const int hour = now.time().hour();
  // The span crosses midnight, so either side is enough: 23 passes the first test, 3 the second,
  // 12 neither.
  if (prefs.quietSchedule == "nights") return hour >= 22 || hour < 8;
  if (prefs.quietSchedule == "evenings") return hour >= 18 || hour < 9;
  // Any other schedule name lands here: the whole weekend, and 19:00 to 07:59 on other days.
  return weekendAt(now, locale) || hour >= 19 || hour < 8;
}

Presence presence(const MemberRecord& member, const std::vector<CallInfo>& liveCalls,
                  const std::optional<NotifyPrefsRecord>& prefs, const QDateTime& now,
                  const QLocale& locale) {
  // Tested here too, though the other overload repeats it, to spare the search through the calls.
  if (member.outOfOffice && member.outOfOffice->active) return Presence::outOfOffice;
  const bool inCall = std::ranges::any_of(liveCalls, [&](const CallInfo& call) {
    return call.live && std::ranges::any_of(call.people, [&](const CallPerson& p) {
             return p.userId == member.userId;
           });
  });
  return presence(member, inCall, prefs, now, locale);
}

Presence presence(const MemberRecord& member, bool inLiveCall,
                  const std::optional<NotifyPrefsRecord>& prefs, const QDateTime& now,
                  const QLocale& locale) {
  if (member.outOfOffice && member.outOfOffice->active) return Presence::outOfOffice;
  if (inLiveCall) return Presence::huddle;
  if (member.statusPause) return Presence::doNotDisturb;
  // The preferences count only for the user's own record; for others they are ignored even when
  // given.
  if (member.isMe && prefs && quietNow(*prefs, now, locale)) return Presence::doNotDisturb;
  // The user's own record is active even when not marked online.
  if (member.online || member.isMe) return Presence::active;
  return Presence::away;
}

std::optional<QTimeZone> timeZone(const MemberRecord& member, const QTimeZone& own) {
  if (!member.timeZone.empty()) {
    QTimeZone zone(QByteArray::fromStdString(member.timeZone));
    // An id Qt does not know is treated like a missing one: the own zone for the user, none for
    // others.
    if (zone.isValid()) return zone;
  }
  if (member.isMe) return own;
  return std::nullopt;
}

BadgeGeometry badgeGeometry(double avatar, double scale) {
  const double c = TextSize::round(avatar * 0.31);
  // Small avatars keep a badge of 9: an avatar of 20 gives about 6, so d is 9, the ring 1.5 rather
  // than 1.17 and the glyph 4.95, before scaling. The glyph size and the away measures are
  // returned unscaled, the others scaled to whole numbers.
  const double d = std::max(c, 9.0);
  BadgeGeometry g;
  g.diameter = scaled(d, scale);
  g.ringOutset = scaled(std::max(d * 0.13, 1.5), scale);
  g.offset = scaled(d * 0.28, scale);
  // Asks the size before the minimum of 9 is applied.
  g.largeGlyphs = c >= 12;
  g.glyphSize = d * 0.55;
  g.barWidth = scaled(g.glyphSize, scale);
  g.barHeight = scaled(std::max(d * 0.16, 1.5), scale);
  g.awayStroke = d * 0.2;
  g.awayInset = d * 0.12;
  return g;
}

QString initials(const QString& name) {
  const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString out;
  for (qsizetype i = 0; i < std::min<qsizetype>(words.size(), 2); ++i) {
    // Cuts after a whole grapheme, so a letter with combining marks or a joined emoji is not
    // split. Only the first two words count: "ada maria lovelace" gives "AM", and an empty name
    // gives nothing.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, words[i]);
    const qsizetype end = finder.toNextBoundary();
    out += words[i].left(end < 0 ? words[i].size() : end);
  }
  return out.toUpper();
}

QString PresenceMarks::title(int presence) const {
  const auto p = fromNumber(presence);
  return p ? presenceTitle(*p) : QString();
}

QColor PresenceMarks::fill(int presence) const {
  const auto p = fromNumber(presence);
  const auto c = p ? presenceFill(*p) : std::nullopt;
  // Away and an unknown number look the same here: both are transparent.
  return c ? *c : QColor(Qt::transparent);
}

QVariantMap PresenceMarks::badge(double avatar, double scale) const {
  const BadgeGeometry g = badgeGeometry(avatar, scale);
  return {{"diameter", g.diameter},       {"ringOutset", g.ringOutset}, {"offset", g.offset},
          {"largeGlyphs", g.largeGlyphs}, {"barWidth", g.barWidth},     {"barHeight", g.barHeight},
          {"glyphSize", g.glyphSize},     {"awayStroke", g.awayStroke}, {"awayInset", g.awayInset}};
}

}  // namespace vusk::kit
