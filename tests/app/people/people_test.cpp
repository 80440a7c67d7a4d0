// The people directory offscreen: which members each filter admits and how many, the list's order
// and search, the zone limit and its choices, the clock texts of a zone, the line under a name,
// the card's status time and buttons, the direct conversation's mute label and the meeting a
// schedule proposes; then, against the local server, muting a teammate, messaging, a huddle and a
// refused open.

#include "core/people.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "app/calls/CallsState.h"
#include "app/chat/ChatState.h"
#include "app/kit/Days.h"
#include "app/model/AppModel.h"
#include "app/people/PeopleFaces.h"
#include "app/people/PeopleRules.h"
#include "app/people/PeopleState.h"
#include "app/plugins.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/sidebar.h"
#include "tests/app/model/live_server.h"

using namespace vusk;
using namespace vusk::people;
using kit::Presence;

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
    std::unique_ptr<app::AppModel> model;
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
  std::string idOf(const app::AppModel& model, const std::string& name) {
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

  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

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
    QCOMPARE(s->people->peopleFilter(), app::PeopleFilter::everyone);
    QCOMPARE(s->people->selectedPerson(), std::optional(alan.toStdString()));
    QCOMPARE(s->model->selection(), std::optional(app::Destination::people()));
    s->people->copyLink(alan);
    QCOMPARE(QGuiApplication::clipboard()->text(), "vusk://person/" + alan);
  }
};

QTEST_MAIN(PeopleTest)
#include "people_test.moc"
