// Presence: the order of its rules, the person's quiet hours, the member's zone, the badge's
// sizes, the call chips' initials and the details sheet's trim.

#include "app/kit/Presence.h"

#include <gtest/gtest.h>

#include "app/kit/TextTrim.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/people.h"

using namespace vusk;
using namespace vusk::kit;

namespace {

// Passed in explicitly so that the machine's own locale cannot change which days are the weekend.
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QTimeZone berlin("Europe/Berlin");

// Wednesday 2026-03-04 and Saturday 2026-03-07.
QDateTime wed(int h, int m = 0) { return QDateTime(QDate(2026, 3, 4), QTime(h, m), berlin); }
QDateTime sat(int h) { return QDateTime(QDate(2026, 3, 7), QTime(h, 0), berlin); }

// With the defaults this is someone else who is offline, which reads as away; the tests switch on
// one fact at a time from there.
MemberRecord member(bool online = false, bool me = false) {
  MemberRecord m;
  m.userId = "u1";
  m.name = "Ann";
  m.online = online;
  m.isMe = me;
  return m;
}

// The call holds one person, and the tests match it to member() by the id "u1".
CallInfo liveWith(const char* userId, bool live = true) {
  CallInfo c;
  c.live = live;
  c.people.push_back({userId, "x", false, 0});
  return c;
}

NotifyPrefsRecord quiet(const char* schedule) {
  NotifyPrefsRecord p;
  p.quiet = true;
  p.quietSchedule = schedule;
  return p;
}

}  // namespace

// The order from strongest to weakest is out of office, huddle, do not disturb, active, away. The
// same member gathers one state after another, so each new expectation shows a stronger rule
// winning while the weaker ones still hold.
TEST(PresenceRule, FirstRuleThatHoldsDecides) {
  const auto at = wed(12);
  auto m = member(true);
  EXPECT_EQ(presence(m, {}, std::nullopt, at, us), Presence::active);
  EXPECT_EQ(presence(member(), {}, std::nullopt, at, us), Presence::away);
  // The person themself counts as active even with online false.
  EXPECT_EQ(presence(member(false, true), {}, std::nullopt, at, us), Presence::active);

  m.statusPause = true;
  EXPECT_EQ(presence(m, {}, std::nullopt, at, us), Presence::doNotDisturb);
  // A call counts only while live; it beats the pause.
  EXPECT_EQ(presence(m, {liveWith("u1", false)}, std::nullopt, at, us), Presence::doNotDisturb);
  // The member is in the second call, so the search must go past the first.
  EXPECT_EQ(presence(m, {liveWith("u2"), liveWith("u1")}, std::nullopt, at, us), Presence::huddle);

  OutOfOfficeRecord ooo;
  m.outOfOffice = ooo;  // not in force yet
  EXPECT_EQ(presence(m, {liveWith("u1")}, std::nullopt, at, us), Presence::huddle);
  m.outOfOffice->active = true;
  EXPECT_EQ(presence(m, {liveWith("u1")}, std::nullopt, at, us), Presence::outOfOffice);
}

// 23:00 lies inside "nights", so what differs between the three checks is whose presence it is and
// whether quiet is on.
TEST(PresenceRule, QuietHoursOnlyForThePersonThemself) {
  const auto prefs = quiet("nights");
  EXPECT_EQ(presence(member(true, true), {}, prefs, wed(23), us), Presence::doNotDisturb);
  EXPECT_EQ(presence(member(true, false), {}, prefs, wed(23), us), Presence::active);
  auto off = prefs;
  off.quiet = false;
  EXPECT_EQ(presence(member(true, true), {}, off, wed(23), us), Presence::active);
}

// A schedule's start is included and its end is not: "nights" is quiet at 22:00 and at 7:59 but no
// longer at 8:00. "weeknights" starts at 19:00 and also covers weekend days at noon. An unknown
// word is quiet on Saturday noon, where "nights" is not, so it does not fall back to "nights".
TEST(PresenceRule, QuietSchedules) {
  struct Case {
    const char* schedule;
    QDateTime at;
    bool quiet;
  };
  const Case cases[] = {
      {"nights", wed(21, 59), false}, {"nights", wed(22), true},
      {"nights", wed(7, 59), true},   {"nights", wed(8), false},
      {"nights", sat(12), false},     {"evenings", wed(18), true},
      {"evenings", wed(8, 59), true}, {"evenings", wed(9), false},
      {"weeknights", wed(19), true},  {"weeknights", wed(18, 59), false},
      {"weeknights", sat(12), true},  {"", wed(7), true},
      {"whatever", sat(12), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quietNow(quiet(c.schedule), c.at, us), c.quiet)
        << c.schedule << " " << c.at.toString().toStdString();

  // The weekend is the locale's own: Friday and Saturday in Egypt, not Sunday.
  const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
  // March 4 is a Wednesday, so day 6 is a Friday and day 8 a Sunday. Noon is outside the evening
  // hours, which leaves the weekend to decide.
  const auto noon = [](int day) { return QDateTime(QDate(2026, 3, day), QTime(12, 0), berlin); };
  EXPECT_TRUE(quietNow(quiet("weeknights"), noon(6), egypt));
  EXPECT_FALSE(quietNow(quiet("weeknights"), noon(6), us));
  EXPECT_FALSE(quietNow(quiet("weeknights"), noon(8), egypt));
  EXPECT_TRUE(quietNow(quiet("weeknights"), noon(8), us));
}

// The second argument is the person's own zone. An unknown zone name gives nothing, and so does an
// empty one for somebody else, so a caller must handle a missing zone. For the person themself an
// empty name gives the second argument.
TEST(PresenceRule, MemberZoneFallsBackOnlyForThePersonThemself) {
  auto m = member();
  m.timeZone = "America/New_York";
  EXPECT_EQ(timeZone(m, berlin)->id(), "America/New_York");
  m.timeZone = "Mars/Olympus";
  EXPECT_FALSE(timeZone(m, berlin));
  m.timeZone.clear();
  EXPECT_FALSE(timeZone(m, berlin));
  m.isMe = true;
  EXPECT_EQ(timeZone(m, berlin)->id(), "Europe/Berlin");
}

TEST(PresenceBadge, SizesFollowTheAvatarAndTheScale) {
  // A 20-point avatar: c = 6, so the badge is 9 across and shows no large glyph.
  const auto small = badgeGeometry(20, 1.0);
  EXPECT_EQ(small.diameter, 9);
  EXPECT_EQ(small.ringOutset, 2);  // max(1.17, 1.5), half rounded away from zero
  EXPECT_EQ(small.offset, 3);
  EXPECT_FALSE(small.largeGlyphs);
  // A 40-point avatar: c = 12, the headset and plane show.
  const auto large = badgeGeometry(40, 1.0);
  EXPECT_EQ(large.diameter, 12);
  EXPECT_EQ(large.ringOutset, 2);
  EXPECT_EQ(large.offset, 3);
  EXPECT_TRUE(large.largeGlyphs);
  EXPECT_EQ(large.barWidth, 7);
  EXPECT_EQ(large.barHeight, 2);
  // The badge grows from 12 to 18, and the offset from 3 to 5, still a whole number.
  const auto scaled = badgeGeometry(40, 1.5);
  EXPECT_EQ(scaled.diameter, 18);
  EXPECT_EQ(scaled.offset, 5);
  EXPECT_DOUBLE_EQ(scaled.awayStroke, large.awayStroke);  // the away ring is not scaled
}

TEST(PresenceBadge, Titles) {
  EXPECT_EQ(presenceTitle(Presence::huddle), "In a huddle");
  EXPECT_EQ(presenceTitle(Presence::doNotDisturb), "Do not disturb");
  // Away has no fill, so the result is optional and must be checked before use.
  EXPECT_FALSE(presenceFill(Presence::away));
  EXPECT_EQ(presenceFill(Presence::outOfOffice)->name(), "#e2683c");
}

// The first letters of the first two words, in upper case. Runs of spaces make no empty words, and
// a third word is ignored: "ann lee kim" gives "AL".
TEST(CallChips, Initials) {
  EXPECT_EQ(initials(""), "");
  EXPECT_EQ(initials("   "), "");
  EXPECT_EQ(initials("ann"), "A");
  EXPECT_EQ(initials("  ann   lee  kim"), "AL");
  // Here the accent is a separate code point after the "e". The initial is the whole visible
  // character, two UTF-16 units long, so taking a single QChar would lose the accent.
  EXPECT_EQ(initials(QString::fromUtf8("e\u0301mile zola")), QString::fromUtf8("E\u0301Z"));
}

// The no-break space and the em space count as spaces at both ends, while the space between "a"
// and "b" stays.
TEST(TextTrims, SpacesAndTabsButNotLineBreaks) {
  EXPECT_EQ(trimSpacesAndTabs(QString::fromUtf8("\t\u00a0 a b\u2003\t")), "a b");
  EXPECT_EQ(trimSpacesAndTabs("\na\n"), "\na\n");
  EXPECT_EQ(trimSpacesAndTabs(" \t "), "");
}
