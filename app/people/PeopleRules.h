#pragma once
// The people directory's rules, free of views: which members a filter admits, the search by
// name or phone, the time-zone limit, the list's order, the zones offered, the clock texts of a
// member's zone, the one-line summary under a name, the card's buttons and the direct
// conversation's mute label, and the meeting a schedule proposes. Clock, zone and locale come
// in through `Now`, so tests pin them.

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/kit/Presence.h"
#include "app/model/Routing.h"

namespace vusk {
struct MemberRecord;
struct CallInfo;
struct NotifyPrefsRecord;
struct Sidebar;
struct OutOfOfficeRecord;
}  // namespace vusk

namespace vusk::kit {
class Days;
}

namespace vusk::people {

using app::PeopleFilter;

// The time there now in the locale's hour convention, the zone's city, its abbreviation, and the
// hour there.
struct Clock {
  QString time;
  QString city;
  QString abbreviation;
  int hour = 0;

  // Outside 07:00 to 21:59 there.
  [[nodiscard]] bool late() const { return hour < 7 || hour > 21; }
  bool operator==(const Clock&) const = default;
};
// What one evaluation reads besides the members: the people in live calls (gathered once), the
// person's preferences, and the days (clock, own zone and locale).
struct Now {
  const kit::Days& days;
  std::unordered_set<std::string> inCall;
  const std::optional<NotifyPrefsRecord>& prefs;
  QDateTime at;

  Now(const kit::Days& d, const std::vector<CallInfo>& liveCalls,
      const std::optional<NotifyPrefsRecord>& p);
  [[nodiscard]] kit::Presence presence(const MemberRecord& m) const;
  [[nodiscard]] std::optional<QTimeZone> zone(const MemberRecord& m) const;
  // The identifier of the member's zone; empty when they have none.
  [[nodiscard]] std::string zoneId(const MemberRecord& m) const;
  // The clock of a zone at `at`, worked out once per zone for the evaluation.
  [[nodiscard]] const Clock& clockIn(const QTimeZone& zone) const;

 private:
  mutable std::map<QByteArray, Clock> clocks_;
};

[[nodiscard]] QString filterTitle(PeopleFilter f);
[[nodiscard]] bool includes(PeopleFilter f, const MemberRecord& m, kit::Presence p);
// The members each filter admits, in the filters' order.
[[nodiscard]] std::vector<int> filterCounts(const std::vector<MemberRecord>& members,
                                            const Now& now);

// The listed members, in order: the filter, then the zones (none chosen keeps everyone), then the
// search, sorted by full name (else name), the person last.
[[nodiscard]] std::vector<const MemberRecord*> people(const std::vector<MemberRecord>& members,
                                                      PeopleFilter filter, const QString& query,
                                                      const std::vector<std::string>& zones,
                                                      const Now& now);
// Every zone a member has, once, ordered by identifier.
[[nodiscard]] std::vector<QTimeZone> zoneChoices(const std::vector<MemberRecord>& members,
                                                 const Now& now);
// "Time zone", the city of the one zone (the own zone's when it is no zone) or "3 time zones".
[[nodiscard]] QString zoneLabel(const std::vector<std::string>& zones, const Now& now);

[[nodiscard]] Clock clock(const QTimeZone& zone, const kit::Days& days, const QDateTime& at);

// The line under a member's name: their out-of-office period, else their status, else their
// presence in words.
struct PersonLine {
  enum class Form { away, status, presence };
  Form form = Form::presence;
  QString emoji;  // the status code or emoji, for the status form
  QString text;

  bool operator==(const PersonLine&) const = default;
};
[[nodiscard]] PersonLine personLine(const MemberRecord& m, kit::Presence p, const kit::Days& days);
// A status's clear time on the line: "until 3:00 PM" within today or the next 12 hours, else
// "until Thu"; nothing without one.
[[nodiscard]] QString lineUntil(std::optional<std::int64_t> clearAt, const kit::Days& days);
// On the card: "until 3:00 PM" today, else "until Tue, Mar 4"; nothing without one.
[[nodiscard]] QString cardUntil(std::optional<std::int64_t> clearAt, const kit::Days& days);

// The card's dot colour of a presence.
[[nodiscard]] QColor dotColor(kit::Presence p);

// One action button of a card, in order; the first is primary.
struct CardButton {
  QString id;  // "editProfile", "setStatus", "message", "huddle", "schedule"
  QString title;
  QString symbol;  // a symbol name; empty for the headset path
  QString tooltip;
  bool primary = false;

  bool operator==(const CardButton&) const = default;
};
[[nodiscard]] std::vector<CardButton> cardButtons(const MemberRecord& m,
                                                  const std::optional<Sidebar>& sidebar);

// Whether the first direct conversation titled with the member's name is muted.
[[nodiscard]] bool directMuted(const std::optional<MemberRecord>& m,
                               const std::optional<Sidebar>& sidebar);

// The next whole hour strictly after `now` in its zone: 14:20 gives 15:00, 15:00:00 gives 16:00.
[[nodiscard]] QDateTime nextWholeHour(const QDateTime& now);
// A new half-hour meeting with the member at the next whole hour.
[[nodiscard]] app::EventContext meetingWith(const std::string& userId, const QDateTime& now);

}  // namespace vusk::people
