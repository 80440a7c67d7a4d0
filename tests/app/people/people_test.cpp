// The people directory offscreen: which members each filter admits and how many, the list's order
// and search, the zone limit and its choices, the clock texts of a zone, the line under a name,
// the card's status time and buttons, the direct conversation's mute label and the meeting a
// schedule proposes; then, against the local server, muting a teammate, messaging, a huddle and a
// refused open.

#include "core/people.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/calls/CallsState.h"
#include "app/chat/ChatState.h"
#include "app/kit/Days.h"
#include "app/kit/HeifReader.h"
#include "app/kit/Marks.h"
#include "app/model/SessionCore.h"
#include "app/people/PeopleLogic.h"
#include "app/people/PeopleRules.h"
#include "app/people/PeopleState.h"
#include "app/people/StatusRules.h"
#include "app/people/StatusSheetLogic.h"
#include "app/plugins.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/sidebar.h"
#include "tests/app/model/live_server.h"

using namespace vusk;
using namespace vusk::people;
using kit::Presence;
using vusk::kit::looksLikeHeif;
using vusk::kit::readHeif;

namespace {

const QLocale us(QLocale::English, QLocale::UnitedStates);
const QTimeZone berlin("Europe/Berlin");

// Tuesday 2026-03-10, 14:00 in Berlin, unless a test moves the clock.
QDateTime at(int day, int h, int m = 0, int s = 0) {
  return QDateTime(QDate(2026, 3, day), QTime(h, m, s), berlin);
}
kit::Days daysAt(const QDateTime& now) {
  return kit::Days(
      berlin, [now] { return now; }, us);
}

MemberRecord person(std::string id, std::string name, std::string fullName = {}) {
  MemberRecord m;
  m.userId = std::move(id);
  m.name = std::move(name);
  m.fullName = std::move(fullName);
  return m;
}

OutOfOfficeRecord away(std::string from, std::string to, bool active) {
  OutOfOfficeRecord o;
  o.startsOn = std::move(from);
  o.endsOn = std::move(to);
  o.active = active;
  return o;
}

QStringList names(const std::vector<const MemberRecord*>& list) {
  QStringList out;
  for (const auto* m : list) out << QString::fromStdString(m->name);
  return out;
}

const std::optional<NotifyPrefsRecord> noPrefs;

std::vector<const MemberRecord*> listed(const std::vector<MemberRecord>& members, PeopleFilter f,
                                        const QString& query, const std::vector<std::string>& zones,
                                        const Now& now) {
  return vusk::people::people(members, f, query, zones, now);
}

}  // namespace

class PeopleTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  struct Session {
    std::unique_ptr<app::SessionCore> model;
    std::unique_ptr<chat::ChatState> chat;
    std::unique_ptr<calls::CallsState> calls;
    std::unique_ptr<PeopleState> people;
  };
  std::unique_ptr<Session> session() {
    auto s = std::make_unique<Session>();
    s->model = live->start();
    s->chat = std::make_unique<chat::ChatState>(*s->model);
    s->calls = std::make_unique<calls::CallsState>(*s->model);
    s->people = std::make_unique<PeopleState>(*s->model);
    return s;
  }
  std::string idOf(const app::SessionCore& model, const std::string& name) {
    for (const auto& m : model.members())
      if (m.name == name) return m.userId;
    return {};
  }

 private slots:
  void filtersAndCounts() {
    const kit::Days days = daysAt(at(10, 14));
    auto online = person("a", "online");
    online.online = true;
    auto inCall = person("b", "in call");
    inCall.online = true;
    auto paused = person("c", "paused");
    paused.online = true;
    paused.statusPause = true;
    auto awayNow = person("d", "away now");
    awayNow.online = true;
    awayNow.outOfOffice = away("2026-03-09", "2026-03-13", true);
    auto awayLater = person("e", "away later");
    awayLater.online = true;
    awayLater.outOfOffice = away("2026-03-16", "2026-03-20", false);
    auto guest = person("f", "guest");
    guest.isGuest = true;
    auto me = person("g", "me");
    me.isMe = true;
    const std::vector members{online, inCall, paused, awayNow, awayLater, guest, me};
    CallInfo call;
    call.live = true;
    call.people.push_back({"b", "in call", false, 0});
    CallInfo ended;
    ended.live = false;
    ended.people.push_back({"a", "online", false, 0});
    const Now now(days, {call, ended}, noPrefs);

    const struct {
      PeopleFilter filter;
      QStringList listed;
    } cases[] = {
        {PeopleFilter::everyone,
         {"away later", "away now", "guest", "in call", "online", "paused", "me"}},
        // Not the huddle, the paused or the running period; the person offline still is.
        {PeopleFilter::active, {"away later", "online", "me"}},
        {PeopleFilter::away, {"away later", "away now"}},
        {PeopleFilter::guests, {"guest"}},
    };
    for (const auto& c : cases) QCOMPARE(names(listed(members, c.filter, {}, {}, now)), c.listed);
    QCOMPARE(filterCounts(members, now), (std::vector<int>{7, 3, 2, 1}));
    QCOMPARE(filterTitle(PeopleFilter::active), QStringLiteral("Active now"));
    QCOMPARE(filterTitle(PeopleFilter::away), QStringLiteral("Out of office"));
    // The filter's count and rows come from one list.
    QCOMPARE(filterCounts({}, now), (std::vector<int>{0, 0, 0, 0}));
  }

  void orderAndSearch() {
    const kit::Days days = daysAt(at(10, 14));
    const Now now(days, {}, noPrefs);
    auto me = person("0", "aaron");
    me.isMe = true;
    auto phone = person("7", "Dee");
    phone.phone = "+1 (555) 123-4567";
    const std::vector members{me,
                              person("1", "banana"),
                              person("2", "x", "Apple"),
                              person("3", "Éclair"),
                              person("4", "Zebra"),
                              person("5", "cedar", ""),
                              person("6", "y", "Apple"),
                              phone,
                              person("8", "Planner"),
                              person("9", "ANNEX"),
                              person("10", "Ånnex"),
                              person("11", "jo", "Joann 2")};
    // Code points, not a locale's collation; equal keys keep their order; the person last.
    QCOMPARE(names(listed(members, PeopleFilter::everyone, {}, {}, now)),
             (QStringList{"ANNEX", "x", "y", "banana", "cedar", "Dee", "jo", "Planner", "Zebra",
                          "Ånnex", "Éclair", "aaron"}));
    const struct {
      QString query;
      QStringList listed;
    } cases[] = {
        {" \tann\u2003", {"ANNEX", "jo", "Planner"}},
        {"555 12", {"Dee"}},
        // Names holding "ann 2", and every phone with a 2.
        {"ann 2", {"Dee", "jo"}},
        {"apple", {"x", "y"}},
        {"dee", {"Dee"}},
        {"   ",
         {"ANNEX", "x", "y", "banana", "cedar", "Dee", "jo", "Planner", "Zebra", "Ånnex", "Éclair",
          "aaron"}},
        {"e-mail", {}},
    };
    for (const auto& c : cases)
      QVERIFY2(names(listed(members, PeopleFilter::everyone, c.query, {}, now)) == c.listed,
               qPrintable(c.query));
  }

  void zones() {
    const kit::Days days = daysAt(at(10, 14));
    const Now now(days, {}, noPrefs);
    auto in = [](std::string id, std::string name, std::string zone, bool me = false) {
      auto m = person(std::move(id), std::move(name));
      m.timeZone = std::move(zone);
      m.isMe = me;
      return m;
    };
    const std::vector members{in("1", "paris", "Europe/Paris"),
                              in("2", "york", "America/New_York"),
                              in("3", "paris2", "Europe/Paris"),
                              in("4", "none", ""),
                              in("5", "bad", "Mars/Olympus"),
                              in("6", "utc", "UTC"),
                              in("7", "me", "", true)};
    QStringList ids;
    for (const auto& z : zoneChoices(members, now)) ids << QString::fromUtf8(z.id());
    // Once each, by identifier; the person's empty zone is the device's.
    QCOMPARE(ids, (QStringList{"America/New_York", "Europe/Berlin", "Europe/Paris", "UTC"}));
    QCOMPARE(names(listed(members, PeopleFilter::everyone, {}, {"Europe/Paris"}, now)),
             (QStringList{"paris", "paris2"}));
    QCOMPARE(names(listed(members, PeopleFilter::everyone, {}, {"Europe/Berlin", "UTC"}, now)),
             (QStringList{"utc", "me"}));
    QCOMPARE(names(listed(members, PeopleFilter::everyone, {}, {""}, now)), QStringList{});

    const struct {
      std::vector<std::string> zones;
      QString label;
    } labels[] = {
        {{}, "Time zone"},
        {{"Europe/Paris"}, "Paris"},
        {{"America/Argentina/Buenos_Aires"}, "Buenos Aires"},
        {{"Mars/Olympus"}, "Berlin"},
        {{""}, "Berlin"},
        {{"Europe/Paris", "UTC"}, "2 time zones"},
    };
    for (const auto& l : labels) QCOMPARE(zoneLabel(l.zones, now), l.label);
  }

  void clocks() {
    const kit::Days days = daysAt(at(10, 14));
    const QTimeZone la("America/Los_Angeles");
    const auto there = [&](int h, int m) { return QDateTime(QDate(2026, 3, 10), QTime(h, m), la); };
    const struct {
      int h, m;
      QString time;
      bool late;
    } cases[] = {
        {6, 59, "6:59\u202FAM", true},   {7, 0, "7:00\u202FAM", false},
        {21, 59, "9:59\u202FPM", false}, {22, 0, "10:00\u202FPM", true},
        {0, 5, "12:05\u202FAM", true},
    };
    for (const auto& c : cases) {
      const Clock k = clock(la, days, there(c.h, c.m));
      QCOMPARE(k.time, c.time);
      QCOMPARE(k.late(), c.late);
      QCOMPARE(k.city, QStringLiteral("Los Angeles"));
      QCOMPARE(k.abbreviation, QStringLiteral("PDT"));
    }
    const struct {
      const char* zone;
      QString city;
    } cities[] = {{"America/New_York", "New York"},
                  {"America/Argentina/Buenos_Aires", "Buenos Aires"},
                  {"UTC", "UTC"},
                  {"Asia/Ho_Chi_Minh", "Ho Chi Minh"},
                  {"Etc/GMT+5", "GMT+5"}};
    for (const auto& c : cities) QCOMPARE(clock(QTimeZone(c.zone), days, at(10, 14)).city, c.city);
    // A 24-hour locale keeps its own convention.
    const kit::Days german(
        berlin, [] { return at(10, 14); }, QLocale(QLocale::German));
    QCOMPARE(clock(la, german, there(22, 0)).time, QStringLiteral("22:00"));
  }

  void personLines() {
    const kit::Days days = daysAt(at(10, 14));
    using F = PersonLine::Form;
    auto withStatus = [](std::optional<std::string> emoji, std::optional<std::string> text,
                         std::optional<std::int64_t> clear) {
      auto m = person("1", "ann");
      m.statusEmoji = std::move(emoji);
      m.statusText = std::move(text);
      m.statusClearAt = clear;
      return m;
    };
    auto both = withStatus(":focus:", "Deep work", std::nullopt);
    both.outOfOffice = away("2026-03-16", "2026-03-20", false);
    auto running = person("1", "ann");
    running.outOfOffice = away("2026-03-09", "2026-03-13", true);
    const std::int64_t in3h = at(10, 17).toSecsSinceEpoch();
    const std::int64_t in2d = at(12, 9).toSecsSinceEpoch();
    const struct {
      MemberRecord m;
      Presence p;
      PersonLine line;
    } cases[] = {
        {running, Presence::outOfOffice, {F::away, {}, "Out until Fri, Mar 13"}},
        // An upcoming period wins over the status.
        {both, Presence::active, {F::away, {}, "Out from Mar 16"}},
        {withStatus(":lunch:", std::nullopt, std::nullopt),
         Presence::active,
         {F::status, ":lunch:", ""}},
        {withStatus("☕", "Back soon", in3h),
         Presence::active,
         {F::status, "☕", "Back soon until 5:00\u202FPM"}},
        {withStatus(std::nullopt, "Trip", in2d), Presence::away, {F::status, "", "Trip until Thu"}},
        {person("1", "ann"), Presence::doNotDisturb, {F::presence, {}, "Do not disturb"}},
        {person("1", "ann"), Presence::huddle, {F::presence, {}, "In a huddle"}},
    };
    for (const auto& c : cases) QCOMPARE(personLine(c.m, c.p, days), c.line);

    // Three hours ahead past midnight is still a time; so is a time already gone.
    const kit::Days late = daysAt(at(10, 23));
    QCOMPARE(lineUntil(at(11, 2).toSecsSinceEpoch(), late), QStringLiteral("until 2:00\u202FAM"));
    QCOMPARE(lineUntil(at(10, 8).toSecsSinceEpoch(), late), QStringLiteral("until 8:00\u202FAM"));
    QCOMPARE(lineUntil(std::nullopt, late), QString());
    // The card names the day from tomorrow on.
    QCOMPARE(cardUntil(in3h, days), QStringLiteral("until 5:00\u202FPM"));
    QCOMPARE(cardUntil(at(11, 2).toSecsSinceEpoch(), days), QStringLiteral("until Wed, Mar 11"));
  }

  void cardButtonsAndMute() {
    auto ids = [](const std::vector<CardButton>& list) {
      QStringList out;
      for (const auto& b : list) out << b.id + (b.primary ? "*" : "");
      return out;
    };
    auto me = person("1", "ann");
    me.isMe = true;
    auto guest = person("2", "gus");
    guest.isGuest = true;
    Sidebar asGuest;
    asGuest.isGuest = true;
    const struct {
      MemberRecord m;
      std::optional<Sidebar> sidebar;
      QStringList buttons;
    } cases[] = {
        {me, std::nullopt, {"editProfile*", "setStatus"}},
        {person("3", "bob"), std::nullopt, {"message*", "huddle", "schedule"}},
        {person("3", "bob"), Sidebar{}, {"message*", "huddle", "schedule"}},
        {guest, std::nullopt, {"message*", "huddle"}},
        {person("3", "bob"), asGuest, {"message*", "huddle"}},
    };
    for (const auto& c : cases) QCOMPARE(ids(cardButtons(c.m, c.sidebar)), c.buttons);
    const auto huddle = cardButtons(person("3", "bob"), std::nullopt)[1];
    QCOMPARE(huddle.symbol, QString());  // the headset path
    QCOMPARE(huddle.tooltip, QStringLiteral("Huddle"));

    Sidebar sidebar;
    NavItem first, second, other;
    first.title = "bob";
    first.muted = true;
    second.title = "bob";
    other.title = "Bob Stone";
    sidebar.direct = {other, first, second};
    auto bob = person("3", "bob", "Bob Stone");
    QVERIFY(directMuted(bob, sidebar));  // by name, the first entry titled so
    sidebar.direct = {other, second, first};
    QVERIFY(!directMuted(bob, sidebar));
    QVERIFY(!directMuted(std::nullopt, sidebar));
    QVERIFY(!directMuted(bob, std::nullopt));
  }

  void nextHour() {
    const struct {
      QDateTime now, start;
    } cases[] = {
        {at(10, 14, 20), at(10, 15)},
        {at(10, 15, 0, 0), at(10, 16)},
        {at(10, 23, 40), at(11, 0)},
    };
    for (const auto& c : cases) QCOMPARE(nextWholeHour(c.now), c.start);
    const auto meeting = meetingWith("u7", at(10, 23, 40));
    QCOMPARE(meeting.start, at(11, 0).toSecsSinceEpoch());
    QCOMPARE(meeting.end - meeting.start, 1800);
    QCOMPARE(meeting.guests, std::vector<std::string>{"u7"});
    QVERIFY(!meeting.allDay && !meeting.editing && !meeting.id.isNull());
  }

  void statusCodesAreExact() {
    QVERIFY(kit::findStatus(":meeting:") != nullptr);
    for (const char* v : {":Meeting:", " :meeting:", ":meeting: ", "meeting", ""})
      QVERIFY2(kit::findStatus(v) == nullptr, v);
  }

  void clearAfterTitles() {
    const auto days = daysAt(at(10, 14));
    using K = ClearAfter::Kind;
    const std::pair<ClearAfter, QString> cases[] = {
        {ClearAfter::inMinutes(0), "0 hours"},        {ClearAfter::inMinutes(30), "30 min"},
        {ClearAfter::inMinutes(60), "1 hour"},        {ClearAfter::inMinutes(90), "90 min"},
        {ClearAfter::inMinutes(120), "2 hours"},      {ClearAfter::of(K::today), "Today"},
        {ClearAfter::of(K::week), "This week"},       {ClearAfter::of(K::never), "Never"},
        {ClearAfter::until(at(5, 9)), "Until Mar 5"},
    };
    for (const auto& [value, title] : cases) QCOMPARE(value.title(days), title);
    QStringList choices;
    for (const auto& c : clearChoices()) choices << c.title(days);
    QCOMPARE(choices, QStringList({"30 min", "1 hour", "Today", "This week", "Never"}));
    QVERIFY(!(ClearAfter::until(at(10, 9)) == ClearAfter::until(at(10, 10))));
    QVERIFY(ClearAfter::inMinutes(30) == clearChoices()[0]);
  }

  void clearAfterDates() {
    using K = ClearAfter::Kind;
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const struct {
      ClearAfter value;
      QDateTime from;
      QLocale locale;
      std::optional<QDateTime> clears;
    } cases[] = {
        {ClearAfter::of(K::today), at(10, 23, 59, 30), us, at(11, 0)},
        // The day the clocks go forward is 23 hours long and still ends at midnight.
        {ClearAfter::of(K::today), at(29, 1), us, at(30, 0)},
        {ClearAfter::of(K::week), at(15, 20), gb, at(16, 0)},
        {ClearAfter::of(K::week), at(15, 9), us, at(22, 0)},
        {ClearAfter::of(K::week), at(14, 9), us, at(15, 0)},
        {ClearAfter::until(at(10, 0)), at(10, 0), us, at(11, 0)},
        {ClearAfter::until(at(10, 23)), at(10, 23), us, at(11, 0)},
        {ClearAfter::inMinutes(0), at(10, 14), us, at(10, 14)},
        {ClearAfter::inMinutes(30), at(10, 14), us, at(10, 14, 30)},
        {ClearAfter::of(K::never), at(10, 14), us, std::nullopt},
    };
    for (const auto& c : cases) {
      const kit::Days days(
          berlin, [&] { return c.from; }, c.locale);
      QCOMPARE(c.value.date(c.from, days), c.clears);
    }
    // A clear time years ahead keeps its minutes.
    const auto far = ClearAfter::inMinutes(std::int64_t(60) * 24 * 365 * 5000);
    QVERIFY(far.date(at(10, 14), daysAt(at(10, 14)))->date().year() > 7000);
  }

  void statusFill() {
    const QDateTime now = at(10, 14);
    const auto days = daysAt(now);
    const double t = double(now.toSecsSinceEpoch());
    auto me = person("u1", "ada");
    me.statusEmoji = ":focus:";
    using K = ClearAfter::Kind;
    const struct {
      std::optional<std::int64_t> clearAt;
      double now;
      ClearAfter fill;
      QString last;  // the last segment's title
    } cases[] = {
        {std::int64_t(t) + 1830, t, ClearAfter::inMinutes(30), "Never"},
        {std::int64_t(t) + 95 * 60 + 20, t, ClearAfter::inMinutes(95), "95 min"},
        {std::int64_t(t) + 7200, t, ClearAfter::inMinutes(120), "2 hours"},
        {std::int64_t(t) + 7200, t + 0.5, ClearAfter::inMinutes(119), "119 min"},
        {std::int64_t(t) - 600, t, ClearAfter::inMinutes(1), "1 min"},
        {at(10, 23, 59, 59).toSecsSinceEpoch(), t, ClearAfter::until(at(10, 23, 59, 59)),
         "Until Mar 10"},
        {std::nullopt, t, ClearAfter::of(K::never), "Never"},
    };
    for (const auto& c : cases) {
      me.statusClearAt = c.clearAt;
      const auto fill = fillStatus(&me, c.now, days);
      QCOMPARE(fill.clearAfter, c.fill);
      QCOMPARE(clearSegments(fill.clearAfter).back().title(days), c.last);
      QCOMPARE(fill.icon, QStringLiteral(":focus:"));
    }
    // The last second of a day saves again as the midnight one second later.
    me.statusClearAt = at(10, 23, 59, 59).toSecsSinceEpoch();
    QCOMPARE(fillStatus(&me, t, days).clearAfter.date(now, days), at(11, 0));
    const auto none = fillStatus(nullptr, t, days);
    QVERIFY(none.clearAfter == ClearAfter::of(K::today) && none.icon.isEmpty() && !none.pause);
    QCOMPARE(clearSegments(none.clearAfter).size(), std::size_t(5));
  }

  void iconCap() {
    const std::pair<QString, QString> cases[] = {
        {"hello", "hell"},
        {"😀😁😂🤣😃", "😀😁😂🤣"},
        {"🇩🇪🇫🇷🇮🇹🇪🇸🇵🇹", "🇩🇪🇫🇷🇮🇹🇪🇸"},
        {"👨‍👩‍👧🇩🇪abc", "👨‍👩‍👧🇩🇪ab"},
        {"", ""},
    };
    for (const auto& [typed, kept] : cases) QCOMPARE(capIcon(typed), kept);
  }

  void awayFillAndWorkingDays() {
    // Monday 9 March to Sunday 15 March 2026: the sheet opens on today to today + 4.
    const int counts[] = {5, 4, 3, 3, 3, 3, 4};
    for (int d = 0; d < 7; ++d) {
      const auto days = daysAt(at(9 + d, 10));
      const auto draft = AwayDraft::fill(nullptr, days);
      QCOMPARE(draft.starts, kit::DueDate::text(QDate(2026, 3, 9 + d)));
      QCOMPARE(draft.ends, kit::DueDate::text(QDate(2026, 3, 13 + d)));
      QVERIFY(draft.pause && draft.block && !draft.decline && draft.note.isEmpty());
      QCOMPARE(draft.workingDays(days), QString::number(counts[d]) + " working days");
    }
    const auto days = daysAt(at(10, 10));
    const struct {
      QString starts, ends, text;
      bool valid;
    } spans[] = {
        {"2026-03-11", "2026-03-11", "1 working day", true},
        {"2026-03-14", "2026-03-14", "0 working days", true},
        {"2026-03-12", "2026-03-11", "", false},
        {"2026-3-12", "2026-03-13", "", false},
        {"2026-03-12", "someday", "", false},
    };
    for (const auto& c : spans) {
      AwayDraft d{c.starts, c.ends};
      QCOMPARE(d.workingDays(days), c.text);
      QCOMPARE(d.valid(), c.valid);
    }
    // The locale decides the weekend: Friday and Saturday in Egypt.
    const kit::Days egypt(
        berlin, [] { return at(10, 10); }, QLocale(QLocale::Arabic, QLocale::Egypt));
    QCOMPARE(workingDayCount(QDate(2026, 3, 13), QDate(2026, 3, 15), egypt), 1);
    QCOMPARE(workingDayCount(QDate(2026, 3, 13), QDate(2026, 3, 15), days), 1);
    QCOMPARE(workingDayCount(QDate(2026, 3, 13), QDate(2026, 3, 14), days), 1);
    QCOMPARE(workingDayCount(QDate(2026, 3, 13), QDate(2026, 3, 14), egypt), 0);
    QCOMPARE(awayChipLabel("2026-03-13", days), QStringLiteral("Fri, Mar 13"));
    QCOMPARE(awayChipLabel("soon", days), QStringLiteral("soon"));
  }

  void workingDaysOfFarSpans() {
    const auto days = daysAt(at(10, 10));
    auto loop = [](QDate a, QDate b) {
      std::int64_t n = 0;
      for (QDate d = a; d <= b; d = d.addDays(1)) n += d.dayOfWeek() < 6 ? 1 : 0;
      return n;
    };
    QRandomGenerator random(54);
    const QDate base(2026, 3, 10);
    for (int i = 0; i < 300; ++i) {
      const QDate a = base.addDays(random.bounded(-400, 400));
      const QDate b = a.addDays(random.bounded(0, 60));
      QCOMPARE(workingDayCount(a, b, days), loop(a, b));
    }
    const QDate last(9999, 12, 31);
    QCOMPARE(workingDayCount(base, last, days), loop(base, last));
    AwayDraft d{"2026-03-10", "9999-12-31"};
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100; ++i) (void)d.workingDays(days);
    QVERIFY2(timer.nsecsElapsed() / 100 < 1'000'000, "a far last day walks day by day");
  }

  void awayPickAndRecord() {
    AwayDraft d{"2026-03-10", "2026-03-12"};
    d.pick(0, "2026-03-20");
    QCOMPARE(d.ends, QStringLiteral("2026-03-20"));
    d.pick(1, "2026-03-18");
    QCOMPARE(d.starts, QStringLiteral("2026-03-20"));
    QCOMPARE(d.ends, QStringLiteral("2026-03-18"));
    QVERIFY(!d.valid());
    d.pick(0, "");
    QCOMPARE(d.starts, QStringLiteral("2026-03-20"));
    d.pick(0, "2026-03-17");
    QCOMPARE(d.ends, QStringLiteral("2026-03-18"));
    OutOfOfficeRecord stored = away("2026-04-01", "2026-04-03", true);
    stored.note = "Back [Plan](vusk://page/p1)";
    stored.decline = true;
    stored.pause = false;
    auto filled = AwayDraft::fill(&stored, daysAt(at(10, 10)));
    QCOMPARE(filled.note, QString::fromStdString(stored.note));
    const auto sent = filled.record();
    QCOMPARE(sent.startsOn, "2026-04-01");
    QVERIFY(sent.decline && !sent.pause && !sent.block && !sent.active);
    QCOMPARE(sent.note, stored.note);
  }

  void photoCrop() {
    QImage photo(1200, 800, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QPainter(&photo).fillRect(0, 0, 800, 800, Qt::red);
    PhotoCrop crop{photo.size(), 200, 1};
    QCOMPARE(crop.shown(), QSizeF(300, 200));
    QCOMPARE(crop.clamp({120, -30}), QPointF(50, 0));
    QCOMPARE(crop.clamp({-120, 30}), QPointF(-50, 0));
    QCOMPARE(crop.source({50, 0}), QRectF(0, 0, 800, 800));
    const QImage out = crop.render(photo, {50, 0}, 256);
    QCOMPARE(out.size(), QSize(256, 256));
    QCOMPARE(out.format(), QImage::Format_RGBA8888_Premultiplied);
    for (const QPoint p : {QPoint(0, 0), QPoint(250, 128), QPoint(128, 255)})
      QCOMPARE(out.pixelColor(p), QColor(Qt::red));
    // A smaller copy renders the same square.
    const QImage copy = photo.scaled(600, 400);
    QCOMPARE(crop.render(copy, {50, 0}, 128).pixelColor(120, 64), QColor(Qt::red));
    QCOMPARE(crop.render(photo, {-50, 0}, 128).pixelColor(120, 64), QColor(Qt::blue));
    // A square cannot move at zoom 1, and by half the window at zoom 2; a portrait only upright.
    const struct {
      QSizeF image;
      double side, zoom;
      QPointF limit;
    } limits[] = {
        {{500, 500}, 200, 1, {0, 0}},      {{500, 500}, 200, 2, {100, 100}},
        {{800, 1200}, 200, 1, {0, 50}},    {{1200, 800}, 240, 1, {60, 0}},
        {{1200, 800}, 200, 3, {350, 200}},
    };
    for (const auto& c : limits)
      QCOMPARE((PhotoCrop{c.image, c.side, c.zoom}.clamp({1e6, 1e6})), c.limit);
    QCOMPARE(PhotoCrop{}.clamp({5, 5}), QPointF());
    // A small photo is scaled up to fill the whole square.
    QImage small(100, 80, QImage::Format_RGB32);
    small.fill(Qt::green);
    const QImage up = PhotoCrop{small.size(), 200, 1}.render(small, {}, 256);
    QCOMPARE(up.pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(up.pixelColor(255, 255), QColor(Qt::green));
  }

  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  // The mutation bodies sent since the log was cleared.
  std::vector<std::string> sent(const char* type) const {
    return test::sentMutations(*live->server, type);
  }
  static bool has(const std::string& body, const std::string& part) {
    return body.find(part) != std::string::npos;
  }

  void statusSheetSavesClearsAndHandsOver() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    StatusSheetLogic face;
    face.setApp(s->model.get());
    face.load();
    QVERIFY(!face.pick(1));
    QCOMPARE(face.segments().back(), QStringLiteral("2 hours"));
    QCOMPARE(face.segment(), 5);
    QCOMPARE(face.suggested(), 1);
    face.setText("Focusing!");
    QCOMPARE(face.suggested(), -1);
    face.setText("Focusing");
    live->server->clear_requests();
    face.save();
    QTRY_COMPARE(sent("set_status").size(), std::size_t(1));
    const std::string body = sent("set_status").front();
    QVERIFY2(has(body, R"("emoji":":focus:","text":"Focusing")") && has(body, R"("pause":true)"),
             body.c_str());
    QTRY_COMPARE(s->model->me()->statusEmoji, std::optional<std::string>(":focus:"));
    QVERIFY(s->model->me()->statusClearAt.has_value());
    QTRY_VERIFY(face.canClear());
    face.clear();
    QTRY_COMPARE(sent("set_status").size(), std::size_t(2));
    // The core sends an empty icon and text as none.
    QVERIFY2(has(sent("set_status").back(), R"("emoji":null,"text":null,"clear_at":null)"),
             sent("set_status").back().c_str());
    QVERIFY(has(sent("set_status").back(), R"("pause":false)"));
    // The away suggestion sends nothing and asks for the away sheet on the next turn.
    face.setSegment(0);
    QCOMPARE(face.segments().size(), qsizetype(5));
    QVERIFY(face.pick(2));
    face.handOver();
    QVERIFY(!s->model->request());
    QTRY_VERIFY(s->model->request().has_value());
    QVERIFY(std::holds_alternative<app::AppRequest::OutOfOffice>(s->model->request()->value));
    QCOMPARE(sent("set_status").size(), std::size_t(2));
  }

  void awaySheetSavesAndTurnsOff() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    AwaySheetLogic face;
    face.setApp(s->model.get());
    face.load();
    const QString first = kit::DueDate::text(QDate::currentDate().addDays(10));
    const QString last = kit::DueDate::text(QDate::currentDate().addDays(14));
    face.pick(0, first);
    face.pick(1, last);
    face.setDecline(true);
    live->server->clear_requests();
    face.save("Back soon, see [Plan](vusk://page/p1)");
    QTRY_COMPARE(sent("set_out_of_office").size(), std::size_t(1));
    const std::string body = sent("set_out_of_office").front();
    QVERIFY2(has(body, "\"starts_on\":\"" + first.toStdString() + "\",\"ends_on\":\"" +
                           last.toStdString() + "\""),
             body.c_str());
    QVERIFY2(has(body, "\"note\":\"Back soon, see [Plan](vusk://page/p1)\""), body.c_str());
    QVERIFY(has(body, R"("decline":true)"));
    QTRY_VERIFY(face.canTurnOff());
    face.turnOff();
    QTRY_COMPARE(sent("set_out_of_office").size(), std::size_t(2));
    QVERIFY2(has(sent("set_out_of_office").back(), R"("ooo":null)"),
             sent("set_out_of_office").back().c_str());
    QTRY_VERIFY(!s->model->me()->outOfOffice);
  }

  // Photos are read by what the file holds, whatever it is called; HEIF goes through libheif
  // (photo.heic: 64 × 48, flat red, written by libheif's own encoder).
  void photoFilesAreReadByTheirContent() {
    QTemporaryDir dir;
    const QString heic = QStringLiteral(VUSK_PEOPLE_TEST_DIR "/photo.heic");
    QImage source(64, 48, QImage::Format_RGB32);
    source.fill(QColor(200, 40, 40));
    QVERIFY(source.save(dir.filePath("photo.png")));
    QVERIFY(QFile::copy(dir.filePath("photo.png"), dir.filePath("named.heic")));
    QVERIFY(QFile::copy(heic, dir.filePath("photo.jpg")));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    };
    QFile whole(heic);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    write("cut.heic", whole.read(whole.size() / 2));
    write("text.heic", "not a picture at all");
    const auto size = [&](const QString& path) {
      const auto image = PhotoSheetLogic::read(QUrl::fromLocalFile(path));
      return image ? image->size() : QSize();
    };
    QCOMPARE(size(heic), QSize(64, 48));
    QCOMPARE(size(dir.filePath("photo.jpg")), QSize(64, 48));
    QCOMPARE(size(dir.filePath("photo.png")), QSize(64, 48));
    QCOMPARE(size(dir.filePath("named.heic")), QSize(64, 48));
    QCOMPARE(size(dir.filePath("cut.heic")), QSize());
    QCOMPARE(size(dir.filePath("text.heic")), QSize());
    QCOMPARE(size(dir.filePath("missing.png")), QSize());
    QVERIFY(!PhotoSheetLogic::read(QUrl("https://example.invalid/photo.png")));
    QVERIFY(looksLikeHeif(heic));
    QVERIFY(!looksLikeHeif(dir.filePath("named.heic")));
    const QColor red = PhotoSheetLogic::read(QUrl::fromLocalFile(heic))->pixelColor(32, 24);
    QVERIFY2(qAbs(red.red() - 200) < 24 && red.green() < 70, qPrintable(red.name()));
    // The pixel limit holds before anything is decoded.
    QVERIFY(!readHeif(heic, 64 * 48 - 1));
    QVERIFY(readHeif(heic, 64 * 48));
  }

  void photoSheetUploadsThenSetsTheAvatar() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    s->model->setRequest(app::AppRequest{QImage()});
    PhotoSheetLogic face;
    face.setApp(s->model.get());
    QSignalSpy closing(&face, &PhotoSheetLogic::closing);
    QImage photo(1200, 800, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    face.setImage(photo);
    QCOMPARE(face.display().height(), 768);
    face.drag(80, 40);
    QCOMPARE(face.offset(), QPointF(50, 0));
    face.setZoom(3);
    face.drag(500, 500);
    face.dragEnded();
    face.setZoom(1);
    QCOMPARE(face.offset(), QPointF(50, 0));
    QCOMPARE(QImage::fromData(face.png()).size(), QSize(256, 256));

    // A refused upload keeps the sheet, ready again.
    live->server->fail_next("POST", "/v1/images", 500);
    face.save();
    QVERIFY(face.saving());
    QTRY_VERIFY(!face.saving());
    QVERIFY(s->model->errorMessage());
    QCOMPARE(closing.count(), 0);

    s->model->setErrorMessage(std::nullopt);
    live->server->clear_requests();
    face.save();
    QTRY_COMPARE(closing.count(), 1);
    QVERIFY(!s->model->errorMessage());
    std::string image;
    for (const auto& r : live->server->requests())
      if (r.path() == "/v1/images") image = r.header("content-type").value_or("");
    QCOMPARE(image, "image/png");
    QTRY_VERIFY(s->model->me()->avatarId.has_value());
    const auto edits = sent("update_member");
    QVERIFY(edits.empty() || has(edits.back(), *s->model->me()->avatarId));

    // A refused profile change closes all the same and says why.
    live->server->fail_next("POST", "/v1/mutations", 500);
    face.save();
    QTRY_COMPARE(closing.count(), 2);
    QVERIFY(s->model->errorMessage());
  }

  void photoSheetCancelledWhileSavingLeavesTheNextSheet() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    s->model->setRequest(app::AppRequest{QImage()});
    PhotoSheetLogic face;
    face.setApp(s->model.get());
    QSignalSpy closing(&face, &PhotoSheetLogic::closing);
    QImage photo(300, 300, QImage::Format_RGB32);
    photo.fill(Qt::red);
    face.setImage(photo);
    live->server->hang_next("POST", "/v1/images");
    face.save();
    QTRY_COMPARE(live->server->hung_count(), std::size_t(1));
    // Cancel, then the status sheet opens while the upload runs.
    s->model->setRequest(std::nullopt);
    s->model->setRequest(app::AppRequest{app::AppRequest::SetStatus{}});
    live->server->release_hung();
    QTRY_VERIFY(!face.saving());
    QCOMPARE(closing.count(), 0);
    QVERIFY(s->model->request().has_value());
  }

  void memberPickerFiltersAndAddsInOneCall() {
    std::vector<MemberRecord> members{person("u1", "Ada"), person("u2", "ALAN", "Alan Turing"),
                                      person("u3", "grace", "Alana"), person("u4", "Hedy"),
                                      person("u5", "Émile")};
    members[0].isMe = true;
    members[3].isGuest = true;
    const struct {
      bool excludeMe;
      QStringList excluding;
      bool onlyGuests;
      QString query;
      QStringList names;
    } cases[] = {
        {false, {}, false, "", {"Ada", "ALAN", "grace", "Hedy", "Émile"}},
        {true, {}, false, "", {"ALAN", "grace", "Hedy", "Émile"}},
        {false, {"u2", "u4"}, false, "", {"Ada", "grace", "Émile"}},
        {false, {}, true, "", {"Hedy"}},
        {false, {"u4"}, true, "", {}},
        {false, {}, false, "ala", {"ALAN"}},
        {false, {}, false, "émi", {"Émile"}},
        {false, {}, false, "emi", {}},
        {false, {}, false, " ", {}},
    };
    for (const auto& c : cases)
      QCOMPARE(names(pickable(members, c.excludeMe, c.excluding, c.onlyGuests, c.query)), c.names);

    auto s = session();
    QTRY_VERIFY(!idOf(*s->model, "Grace Hopper").empty());
    MemberPickerLogic face;
    face.setApp(s->model.get());
    const QString grace = QString::fromStdString(idOf(*s->model, "Grace Hopper"));
    const QString hedy = QString::fromStdString(idOf(*s->model, "Hedy Lamarr"));
    face.toggle(grace);
    face.toggle(hedy);
    face.toggle(hedy);
    face.toggle(hedy);
    // A ticked member hidden by the query stays ticked.
    face.setQuery("zzz");
    QCOMPARE(face.count(), 0);
    face.setQuery("");
    QCOMPARE(face.selection(), QStringList({grace, hedy}));
    const auto channel = s->model->sidebar()->channels.front().id;
    live->server->clear_requests();
    face.addTo(QString::fromStdString(channel));
    QTRY_COMPARE(sent("add_channel_members").size(), std::size_t(1));
    const auto body = sent("add_channel_members").front();
    QVERIFY2(has(body, grace.toStdString()) && has(body, hedy.toStdString()), body.c_str());
  }

  void muteOpensTheConversationFirst() {
    auto s = session();
    QTRY_VERIFY(!idOf(*s->model, "Charles Babbage").empty());
    const std::string charles = idOf(*s->model, "Charles Babbage");
    const auto before = s->model->sidebar()->direct.size();
    QVERIFY(!s->people->directMuted(charles));
    const auto menu = s->people->menu(QString::fromStdString(charles));
    QCOMPARE(menu.back().toMap()["text"].toString(), QStringLiteral("Mute"));
    s->people->menuPick(QString::fromStdString(charles), "mute");
    QTRY_VERIFY(s->people->directMuted(charles));
    QCOMPARE(s->model->sidebar()->direct.size(), before + 1);
    QCOMPARE(s->people->menu(QString::fromStdString(charles)).back().toMap()["text"].toString(),
             QStringLiteral("Unmute"));
    QVERIFY(!s->model->errorMessage());
  }

  void messageAndHuddleSelectTheConversation() {
    auto s = session();
    QTRY_VERIFY(!idOf(*s->model, "Mary Somerville").empty());
    const QString mary = QString::fromStdString(idOf(*s->model, "Mary Somerville"));
    s->model->setSelection(app::Destination::people());
    s->people->act(mary, "message");
    QTRY_VERIFY(s->model->selection() &&
                s->model->selection()->kind == app::Destination::Kind::channel);
    const std::string dm = s->model->selection()->id;
    s->model->setSelection(app::Destination::people());
    s->people->act(mary, "huddle");
    QTRY_COMPARE(s->calls->huddleAsked(), std::optional<std::string>(dm));
    QCOMPARE(s->model->selection(), std::optional(app::Destination::channel(dm)));
  }

  void aRefusedOpen() {
    auto s = session();
    QTRY_VERIFY(!idOf(*s->model, "Hedy Lamarr").empty());
    const QString hedy = QString::fromStdString(idOf(*s->model, "Hedy Lamarr"));
    s->model->setSelection(app::Destination::people());
    // Message tells why; the selection stays and no huddle is asked for.
    live->server->fail_next("POST", "/v1/mutations", 500);
    s->people->act(hedy, "huddle");
    QTRY_VERIFY(s->model->errorMessage().has_value());
    QCOMPARE(s->model->selection(), std::optional(app::Destination::people()));
    QVERIFY(!s->calls->huddleAsked());
    // Mute drops its failure unseen.
    s->model->setErrorMessage(std::nullopt);
    live->server->fail_next("POST", "/v1/mutations", 500);
    s->people->menuPick(hedy, "mute");
    QTest::qWait(500);
    QVERIFY(!s->model->errorMessage());
    QVERIFY(!s->people->directMuted(hedy.toStdString()));
  }

  void openInPeopleAndTheSidebar() {
    auto s = session();
    QTRY_VERIFY(!idOf(*s->model, "Alan Turing").empty());
    const QString alan = QString::fromStdString(idOf(*s->model, "Alan Turing"));
    QCOMPARE(s->people->shownFilter(), -1);
    s->people->chooseFilter(3);
    QCOMPARE(s->model->selection(), std::optional(app::Destination::people()));
    QCOMPARE(s->people->shownFilter(), 3);
    s->model->setSelection(app::Destination::inbox());
    QCOMPARE(s->people->shownFilter(), -1);
    s->people->openInPeople(alan);
    QCOMPARE(s->people->filter(), app::PeopleFilter::everyone);
    QCOMPARE(s->people->selectedPerson(), std::optional(alan.toStdString()));
    QCOMPARE(s->model->selection(), std::optional(app::Destination::people()));
    s->people->copyLink(alan);
    QCOMPARE(QGuiApplication::clipboard()->text(), "vusk://person/" + alan);
  }
};

QTEST_MAIN(PeopleTest)
#include "people_test.moc"
