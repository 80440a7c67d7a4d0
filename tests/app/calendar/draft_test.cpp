// The event sheet's form without a server: what it loads from its context, when Save is ready,
// what Save would send, the times' picker value both ways (clock-change days included), the
// rows' labels and picker tables, and the guest checks over given items. The clock stands at
// 2026-03-10 14:00 (a Tuesday) in Berlin, en_US.

#include <QTimeZone>
#include <QtTest>

#include "app/calendar/CalendarState.h"
#include "app/calendar/EventDraft.h"
#include "app/model/SessionCore.h"
#include "core/chat.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using vusk::calendar::CalendarState;
using Draft = vusk::calendar::EventDraft;

// Named, not anonymous: the folder's tests share a unit.
namespace draft_case {

// Shared by wall() and dayOf(), and the same zone that Setup::env reports to the core, so expected
// seconds and the draft's own seconds are worked out by one set of clock rules.
const QTimeZone& zone() {
  static const QTimeZone z("Europe/Berlin");
  return z;
}

// Goes through a zoned QDateTime instead of adding seconds to midnight, so the hour is what a
// clock on the wall shows. On 2026-03-29, 10:00 is 08:00 UTC, nine hours after local midnight and
// not ten.
qint64 wall(QDate d, int h, int m = 0) {
  return QDateTime(d, QTime(h, m), zone()).toSecsSinceEpoch();
}
// The day's first instant. Differences between two results need not be multiples of 86400: from
// 2026-03-29 to 2026-03-30 it is 23 hours, 82800 seconds.
qint64 dayOf(QDate d) { return d.startOfDay(zone()).toSecsSinceEpoch(); }

const QDate kToday(2026, 3, 10);

MemberRecord person(std::string id, std::string name, bool me = false, bool guest = false) {
  MemberRecord r;
  r.userId = std::move(id);
  r.name = std::move(name);
  r.isMe = me;
  r.isGuest = guest;
  return r;
}

// No response stands for an invitation not answered yet. The busy checks below count such a guest
// as busy and leave out one who answered "no".
CalendarGuest guest(std::string id, std::optional<std::string> response = std::nullopt,
                    bool me = false) {
  return {id, id, std::move(response), me};
}

CalendarItem eventItem(std::string id, qint64 from, qint64 to,
                       std::vector<CalendarGuest> guests = {}) {
  CalendarItem i;
  // Copied here because the next line moves the string away; swapping the two would leave this
  // field with a moved-from value. Tests that need the two ids to differ overwrite eventId
  // afterwards.
  i.id = id;
  i.eventId = std::move(id);
  i.kind = "event";
  i.title = "Design review";
  // The occurrence and its series get the same times, so editing(), which reads the series fields,
  // opens the draft at the times passed in here.
  i.startsAt = i.seriesStartsAt = from;
  i.endsAt = i.seriesEndsAt = to;
  i.calendar = "workspace";
  i.busy = true;
  // The owner is a member other than the signed-in person, so an item from this helper is someone
  // else's event unless a test changes ownerId.
  i.ownerId = "grace";
  i.ownerName = "Grace Hopper";
  i.canEdit = true;
  i.repeat = "none";
  i.guests = std::move(guests);
  return i;
}

// Leaves the context's editing pointer empty, which is what makes the draft a new event. The end
// is exclusive: a one-day event on the 10th ends at dayOf() of the 11th.
EventContext fresh(qint64 start, qint64 end, bool allDay = false,
                   std::vector<std::string> guests = {}) {
  EventContext c;
  c.id = QUuid::createUuid();
  c.start = start;
  c.end = end;
  c.allDay = allDay;
  c.guests = std::move(guests);
  return c;
}

// Takes the series' times, not the occurrence's, since an edit replaces the whole event. The item
// is copied into shared storage, so the caller may pass a temporary or change its own copy later.
EventContext editing(const CalendarItem& item) {
  EventContext c = fresh(item.seriesStartsAt, item.seriesEndsAt, item.allDay);
  c.editing = std::make_shared<const CalendarItem>(item);
  return c;
}

// A session core with the calendar state and Ada signed in among four members and a guest.
struct Setup {
  // The order of these four members matters. The core is built from the directory, the calendar
  // state holds a reference to the core, and the draft points at it; destruction runs backwards,
  // so each goes before what it uses.
  test::TempDir dir;
  SessionCore m;
  CalendarState c{m};
  Draft d;

  Setup() : m(env(dir)) {
    m.setMembers({person("ada", "Ada Lovelace", true), person("grace", "Grace Hopper"),
                  person("alan", "Alan Turing"), person("linus", "Linus Pauling"),
                  person("gus", "Gus Guest", false, true)});
    Sidebar s;
    s.workspaceName = "Analytical Engines";
    m.setSidebar(s);
    // The draft is given only the core, yet it shows project choices set on c, so it reaches the
    // calendar state through the core. This has to happen before load(), which reads both.
    d.setApp(&m);
  }
  // Static because it runs in the constructor's initialiser list, before the core exists. Only the
  // clock and the zone are replaced; the rest comes from the shared test environment.
  static AppEnv env(const test::TempDir& dir) {
    AppEnv e = test::modelEnv(dir);
    const std::int64_t now = wall(kToday, 14);
    // Captures the number by value, since the function outlives this scope. The clock therefore
    // stands still for the whole test.
    e.now = [now] { return now; };
    e.zoneId = [] { return std::string("Europe/Berlin"); };
    return e;
  }
  // Replaces the channel list with n entries, ids "ch0", "ch1" and so on, named "c0", "c1". It
  // edits a copy of the current sidebar and sets it whole, keeping the workspace name; a sidebar
  // must already be set, as it is dereferenced unchecked.
  void channels(int n) {
    Sidebar s = *m.sidebar();
    s.channels.clear();
    for (int k = 0; k < n; ++k)
      s.channels.push_back({"ch" + std::to_string(k), "c" + std::to_string(k)});
    m.setSidebar(s);
  }
};

// Picker tables are maps with an "options" list. Reading the ids in list order lets a test check
// the order of the rows as well as their presence.
QStringList ids(const QVariantMap& table) {
  QStringList out;
  for (const auto& o : table.value("options").toList()) out << o.toMap().value("id").toString();
  return out;
}
QStringList titles(const QVariantMap& table) {
  QStringList out;
  for (const auto& o : table.value("options").toList()) out << o.toMap().value("title").toString();
  return out;
}

}  // namespace draft_case

using namespace draft_case;

// Each test builds its own Setup, so no draft or core state passes from one to the next; only the
// default locale is shared. A slot named like a test with "_data" added supplies its rows, and
// QtTest runs the test once for each.
class EventDraftTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this once before the tests. Without it the date and time labels, such as "Dec 31,
  // 2026", would follow the locale of the machine running them.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void aNewEventLoads() {
    Setup s;
    s.c.setProjectChoices({{"p1", "Difference Engine", "#3E63DD"}});
    // The selection has to be set before load(), because that is when the draft takes the open
    // project page as its link.
    s.m.setSelection(Destination::project("p1"));
    s.d.load(fresh(wall(kToday, 9), wall(kToday, 10), false, {"grace"}));
    QCOMPARE(s.d.heading(), QStringLiteral("New event"));
    QVERIFY(s.d.busy() && !s.d.outOfOffice() && !s.d.canDelete());
    QCOMPARE(s.d.guests(), std::vector<std::string>{"grace"});
    QCOMPARE(s.d.project(), QVariant(QStringLiteral("p1")));
    QCOMPARE(s.d.calendar(), QStringLiteral("mine"));
    QCOMPARE(s.d.repeatLabel(), QStringLiteral("Does not repeat"));
    QVERIFY(!s.d.repeats());

    // All day starts free; a project page whose project is no choice links nothing.
    Setup t;
    // No choices were set on this core, so "p9" matches none and the project stays an invalid
    // QVariant instead of holding an id the picker could not show.
    t.m.setSelection(Destination::project("p9"));
    t.d.load(fresh(dayOf(kToday), dayOf(kToday.addDays(1)), true));
    QVERIFY(!t.d.busy());
    QCOMPARE(t.d.project(), QVariant());
    QCOMPARE(t.d.lengthText(), QStringLiteral("All day"));
  }

  void anEditLoadsTheSeriesWithoutMeAndTheOwner() {
    Setup s;
    CalendarItem i = eventItem("e1", wall(kToday, 11), wall(kToday, 12),
                               {guest("alan"), guest("grace", "yes"), guest("ada", "yes", true)});
    // A calendar named after a person loads as "mine", even when that person is somebody else;
    // mine() still answers false below, because Grace owns the event.
    i.calendar = "person:grace";
    i.repeat = "fortnightly-ish";
    i.repeatUntil = "2026-12-31";
    i.busy = false;
    i.channelId = "ch1";
    i.notes = "Agenda";
    s.d.load(editing(i));
    QCOMPARE(s.d.heading(), QStringLiteral("Edit event"));
    // Three guests were listed, but Grace is the owner and Ada is the signed-in person, so Alan
    // alone is left as a chip.
    QCOMPARE(s.d.guests(), std::vector<std::string>{"alan"});
    QCOMPARE(s.d.calendar(), QStringLiteral("mine"));
    QVERIFY(!s.d.busy() && s.d.canDelete());
    QCOMPARE(s.d.title(), QStringLiteral("Design review"));
    // A rule the sheet does not offer keeps its words and its last day.
    QCOMPARE(s.d.repeatLabel(), QStringLiteral("Does not repeat"));
    QVERIFY(s.d.repeats());
    QCOMPARE(s.d.untilLabel(), QStringLiteral("Dec 31, 2026"));
    // The input carries the stored rule word for word, although the label has no text for it.
    // Saving an edit to the title must not turn an unknown rule into "none".
    const EventInput in = s.d.input();
    QCOMPARE(in.repeat, std::string("fortnightly-ish"));
    QCOMPARE(in.repeatUntil, std::optional<std::string>("2026-12-31"));
    QCOMPARE(in.channelId, std::optional<std::string>("ch1"));
    QCOMPARE(in.notes, std::string("Agenda"));
    // Someone else's event: the calendar chip is the workspace's, fixed.
    QVERIFY(!s.d.mine());
    QCOMPARE(s.d.ownerLabel(), QStringLiteral("Grace Hopper"));
  }

  // The chips leave the person and the owner out; Save puts them back where they were listed,
  // so editing Grace's event neither uninvites Ada nor drops Grace's answer.
  void saveKeepsThePersonAndTheOwner_data() {
    // "listed" is the event's guest list as loaded, "toggles" the picks made in the sheet, and
    // "sent" the exact order expected in the input.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("toggles");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("unchanged") << QStringList{"alan", "grace", "ada"} << QStringList{}
                               << QStringList{"alan", "grace", "ada"};
    // Grace and Ada are hidden from the chips but hold the first two places, so they return ahead
    // of Alan; Linus, newly picked, goes to the end.
    QTest::newRow("first places") << QStringList{"grace", "ada", "alan"} << QStringList{"linus"}
                                  << QStringList{"grace", "ada", "alan", "linus"};
    // Alan and Linus are both toggled off, which leaves no chips at all. Ada was listed, so she is
    // still sent.
    QTest::newRow("all others gone") << QStringList{"alan", "linus", "ada"}
                                     << QStringList{"alan", "linus"} << QStringList{"ada"};
    QTest::newRow("not listed, not sent")
        << QStringList{"alan"} << QStringList{} << QStringList{"alan"};
    // Ada is hidden at first, so toggling her adds a chip after Alan. She must be sent once, and
    // the picked place wins over her old first one.
    QTest::newRow("picked as a guest too")
        << QStringList{"ada", "alan"} << QStringList{"ada"} << QStringList{"alan", "ada"};
  }
  void saveKeepsThePersonAndTheOwner() {
    QFETCH(QStringList, listed);
    QFETCH(QStringList, toggles);
    QFETCH(QStringList, sent);
    Setup s;
    std::vector<CalendarGuest> guests;
    for (const auto& g : listed) guests.push_back(guest(g.toStdString(), "yes", g == "ada"));
    s.d.load(editing(eventItem("e1", wall(kToday, 11), wall(kToday, 12), guests)));
    // A toggle removes a guest who has a chip and appends one who has not, so the same call covers
    // both directions.
    for (const auto& t : toggles) s.d.toggleGuest(t);
    QStringList out;
    for (const auto& g : s.d.input().guestIds) out << QString::fromStdString(g);
    QCOMPARE(out, sent);
  }

  void readyAndWhatSaveSends() {
    Setup s;
    s.d.load(fresh(wall(kToday, 9), wall(kToday, 9, 30)));
    // Sets the title and asks at once; times, guests and the rest stay as loaded, so the answers
    // differ by the title alone.
    const auto ready = [&](const QString& title) {
      s.d.setTitle(title);
      return s.d.ready();
    };
    QVERIFY(!ready(""));
    QVERIFY(!ready("  \t "));
    QVERIFY(ready("\u00a0"));  // only spaces and tabs count as blank
    QVERIFY(ready("  Sync "));
    // The input keeps the outer spaces, though ready() ignores them. They are trimmed later on the
    // way to the server, where " Trial run " is sent as "Trial run".
    QCOMPARE(s.d.input().title, std::string("  Sync "));
    // An end at the start.
    s.d.apply({"2026-03-10", 540, 540});
    // The title is still "  Sync ", so it is the empty range from 540 to 540 that makes the draft
    // not ready.
    QVERIFY(!s.d.ready());
    QCOMPARE(s.d.lengthText(), QStringLiteral("0 min"));
    // A rule set back to none sends no last day.
    s.d.apply({"2026-03-10", 540, 600});
    s.d.pickRepeat("weekly");
    s.d.pickUntil("2026-06-30");
    QCOMPARE(s.d.input().repeatUntil, std::optional<std::string>("2026-06-30"));
    s.d.pickRepeat("none");
    QCOMPARE(s.d.input().repeatUntil, std::nullopt);
    QCOMPARE(s.d.repeatUntilText(), QStringLiteral("2026-06-30"));  // kept for a second change
    const EventInput in = s.d.input();
    // Minutes count from midnight on the wall clock: 540 is 9 * 60, so 9:00, and 600 is 10:00.
    QCOMPARE(in.startsAt, wall(kToday, 9));
    QCOMPARE(in.endsAt, wall(kToday, 10));
    QCOMPARE(in.calendar, std::string("mine"));
    QVERIFY(in.busy && !in.allDay);
    QCOMPARE(in.guestIds, std::vector<std::string>{"ada"});  // she comes first on her own event
  }

  // "from" and "to" are variants because an all-day event has no minutes; an invalid QVariant
  // stands for that, where 0 would mean midnight.
  void timesAsAPickerValue_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QVariant>("from");
    QTest::addColumn<QVariant>("to");
    QTest::newRow("half hour") << wall(kToday, 9) << wall(kToday, 9, 30) << false << "2026-03-10"
                               << QVariant(540) << QVariant(570);
    // The picker's value covers one day, so an end at 1:00 the next morning is cut to 1440, the
    // end of the start's day.
    QTest::newRow("past midnight") << wall(kToday, 23) << wall(kToday.addDays(1), 1) << false
                                   << "2026-03-10" << QVariant(1380) << QVariant(1440);
    QTest::newRow("all day") << dayOf(kToday) << dayOf(kToday.addDays(2)) << true << "2026-03-10"
                             << QVariant() << QVariant();
    // Wall-clock minutes, also after the clock went forward.
    QTest::newRow("clock change") << wall(QDate(2026, 3, 29), 10) << wall(QDate(2026, 3, 29), 11)
                                  << false << "2026-03-29" << QVariant(600) << QVariant(660);
  }
  // The clock-change row fails if minutes are taken from elapsed time: on 2026-03-29 only 540
  // minutes pass between midnight and 10:00, while the picker must show 600.
  void timesAsAPickerValue() {
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(bool, allDay);
    QFETCH(QString, day);
    QFETCH(QVariant, from);
    QFETCH(QVariant, to);
    Setup s;
    s.d.load(fresh(start, end, allDay));
    const QVariantMap v = s.d.qmlValue();
    QCOMPARE(v.value("day").toString(), day);
    QCOMPARE(v.value("start"), from);
    QCOMPARE(v.value("end"), to);
  }

  void aPickedValueLands() {
    Setup s;
    // Done without a change on the day the clock goes forward keeps 10:00.
    const QDate spring(2026, 3, 29);
    s.d.load(fresh(wall(spring, 10), wall(spring, 11)));
    // Feeds the draft its own value back. Both directions have to use wall-clock minutes, or an
    // untouched picker would shift the event by an hour on this day.
    s.d.apply(s.d.value());
    QCOMPARE(s.d.start(), wall(spring, 10));
    QCOMPARE(s.d.end(), wall(spring, 11));
    // A time in the skipped hour moves to its end; 1440 is the next day's start.
    s.d.apply({"2026-03-29", 150, 1440});
    // 150 is 2:30, which does not exist on this day because the clock jumps from 2:00 to 3:00. The
    // result is 3:00, not 3:30.
    QCOMPARE(s.d.start(), wall(spring, 3));
    QCOMPARE(s.d.end(), dayOf(spring.addDays(1)));
    // An unreadable day keeps the start's day.
    s.d.apply({"someday", 600, 630});
    // The start was on 29 March before the call, so that day is kept, while the minutes are still
    // applied: 600 is 10:00 and 630 is 10:30.
    QCOMPARE(s.d.start(), wall(spring, 10));
    QCOMPARE(s.d.end(), wall(spring, 10, 30));

    // Timed to all day: one day, free; a day moved keeps the length; back to timed: busy.
    s.d.apply({"2026-03-10", std::nullopt, std::nullopt});
    // Missing minutes are what turn the draft into an all-day one. The old end time is dropped,
    // and the stored end becomes the next day's start.
    QVERIFY(s.d.allDay() && !s.d.busy());
    QCOMPARE(s.d.start(), dayOf(kToday));
    QCOMPARE(s.d.end(), dayOf(kToday.addDays(1)));
    // The last day is inclusive while the stored end is exclusive: from the 10th to the 13th is
    // four days, with the end at the start of the 14th.
    s.d.pickLastDay("2026-03-13");
    QCOMPARE(s.d.lengthText(), QStringLiteral("4 days"));
    s.d.apply({"2026-03-30", std::nullopt, std::nullopt});  // over the clock change
    // Moving by 20 times 86400 seconds would land at 1:00, because the clock went forward in
    // between. The move has to be counted in calendar days to land on midnight.
    QCOMPARE(s.d.start(), dayOf(QDate(2026, 3, 30)));
    // Four days from 30 March give an exclusive end on 3 April, so the last day shown below is 2
    // April.
    QCOMPARE(s.d.end(), dayOf(QDate(2026, 4, 3)));
    QCOMPARE(s.d.lastDay(), QStringLiteral("2026-04-02"));
    QCOMPARE(s.d.lastDayLabel(), QStringLiteral("Thu, Apr 2"));
    s.d.apply({"2026-03-10", 540, 600});
    QVERIFY(!s.d.allDay() && s.d.busy());
  }

  void theLastDay() {
    Setup s;
    s.d.load(fresh(dayOf(kToday), dayOf(kToday.addDays(3)), true));
    // The end is the start of the 13th, so the days are the 10th, 11th and 12th, and the label
    // names the 12th.
    QCOMPARE(s.d.lengthText(), QStringLiteral("3 days"));
    QCOMPARE(s.d.lastDayLabel(), QStringLiteral("Thu, Mar 12"));
    // Empty text, a well-formed date that does not exist and plain words must each leave the end
    // alone. The check is repeated for each one, so a bad value cannot hide behind a later one.
    for (const QString bad : {"", "2026-02-30", "soon"}) {
      s.d.pickLastDay(bad);
      QCOMPARE(s.d.end(), dayOf(kToday.addDays(3)));
    }
    s.d.pickLastDay("2026-03-01");  // before the first day: a one-day event
    QCOMPARE(s.d.end(), dayOf(kToday.addDays(1)));
    QCOMPARE(s.d.lengthText(), QStringLiteral("All day"));
    QCOMPARE(s.d.lastDayLabel(), QStringLiteral("Tue, Mar 10"));
  }

  void timeLabels_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("length");
    QTest::newRow("30") << 30 << "30 min";
    QTest::newRow("60") << 60 << "1 hr";
    QTest::newRow("105") << 105 << "1 hr 45 min";
    // An end before the start gives no negative length; the text stops at zero.
    QTest::newRow("-30") << -30 << "0 min";
  }
  void timeLabels() {
    QFETCH(int, minutes);
    QFETCH(QString, length);
    Setup s;
    // Plain seconds can be added here because no clock change falls on this day; at -30 the end is
    // 8:30.
    s.d.load(fresh(wall(kToday, 9), wall(kToday, 9) + 60 * minutes));
    QCOMPARE(s.d.lengthText(), length);
    QCOMPARE(s.d.dateLabel(), QStringLiteral("Tue, Mar 10"));
    // The locale data puts a narrow no-break space, U+202F, before AM. An ordinary space looks
    // much the same but fails the comparison.
    QCOMPARE(s.d.startLabel(), QStringLiteral("9:00\u202fAM"));
  }

  // The days are chosen for their endings: 1, 2 and 3 have their own, 11 to 13 take "th" in spite
  // of their last digit, and 21, 22, 23 and 31 go back to "st", "nd" and "rd".
  void repeatLabels_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("weekly");
    QTest::addColumn<QString>("monthly");
    QTest::newRow("1") << QDate(2026, 4, 1) << "Weekly on Wednesday"
                       << "Monthly on the 1st";
    QTest::newRow("2") << QDate(2026, 4, 2) << "Weekly on Thursday"
                       << "Monthly on the 2nd";
    QTest::newRow("3") << QDate(2026, 4, 3) << "Weekly on Friday"
                       << "Monthly on the 3rd";
    QTest::newRow("4") << QDate(2026, 4, 4) << "Weekly on Saturday"
                       << "Monthly on the 4th";
    QTest::newRow("11") << QDate(2026, 3, 11) << "Weekly on Wednesday"
                        << "Monthly on the 11th";
    QTest::newRow("12") << QDate(2026, 3, 12) << "Weekly on Thursday"
                        << "Monthly on the 12th";
    QTest::newRow("13") << QDate(2026, 3, 13) << "Weekly on Friday"
                        << "Monthly on the 13th";
    QTest::newRow("21") << QDate(2026, 3, 21) << "Weekly on Saturday"
                        << "Monthly on the 21st";
    QTest::newRow("22") << QDate(2026, 3, 22) << "Weekly on Sunday"
                        << "Monthly on the 22nd";
    QTest::newRow("23") << QDate(2026, 3, 23) << "Weekly on Monday"
                        << "Monthly on the 23rd";
    QTest::newRow("31") << QDate(2026, 3, 31) << "Weekly on Tuesday"
                        << "Monthly on the 31st";
  }
  void repeatLabels() {
    QFETCH(QDate, day);
    QFETCH(QString, weekly);
    QFETCH(QString, monthly);
    Setup s;
    s.d.load(fresh(wall(day, 9), wall(day, 10)));
    // The titles are built from the draft's start day, so each row loads an event on its own date
    // before asking for the table.
    const QVariantMap table = s.d.repeatTable();
    QCOMPARE(ids(table),
             (QStringList{"none", "daily", "weekdays", "weekly", "biweekly", "monthly"}));
    const QStringList t = titles(table);
    QCOMPARE(t[3], weekly);
    // Index 4 is "biweekly" by the id order checked above. The replacement works on a copy, since
    // QString::replace changes the string it is called on.
    QCOMPARE(t[4], QString(weekly).replace("Weekly on", "Every 2 weeks on"));
    QCOMPARE(t[5], monthly);
    s.d.pickRepeat("monthly");
    QCOMPARE(s.d.repeatLabel(), monthly);
    // Choosing a rule sets no last day, so a new repeating event runs on without one until
    // pickUntil() is called.
    QCOMPARE(s.d.untilLabel(), QStringLiteral("Forever"));
    QVERIFY(!s.d.untilSet());
  }

  void untilLabels() {
    Setup s;
    s.d.load(fresh(wall(kToday, 9), wall(kToday, 10)));
    s.d.pickRepeat("daily");
    s.d.pickUntil("2026-12-31");
    QCOMPARE(s.d.untilLabel(), QStringLiteral("Dec 31, 2026"));
    s.d.pickUntil("2026-13-40");  // kept, shown as Forever, drawn as set
    QCOMPARE(s.d.untilLabel(), QStringLiteral("Forever"));
    QVERIFY(s.d.untilSet());
    // Empty text is how the last day is cleared, unlike an unreadable date, which stays stored.
    s.d.pickUntil("");
    QVERIFY(!s.d.untilSet());
  }

  // Who an item makes busy, from the guests' point of view.
  void busyGuests_data() {
    QTest::addColumn<CalendarItem>("item");
    QTest::addColumn<QStringList>("busy");
    QTest::addColumn<QStringList>("out");
    const qint64 a = wall(kToday, 9), b = wall(kToday, 10);
    const QDate d = kToday;
    // Grace has not answered and Alan has declined, so only Grace counts. Several later rows are
    // copies of this item with one field changed.
    CalendarItem ev = eventItem("x", a, b, {guest("grace"), guest("alan", "no")});
    ev.ownerId = "linus";
    QTest::newRow("guests, not the declined or the owner")
        << ev << QStringList{"grace"} << QStringList{};
    // A busy block has no guest list; it counts for its owner, so ownerId decides here.
    CalendarItem block = eventItem("x", a, b);
    block.kind = "busy";
    block.ownerId = "alan";
    QTest::newRow("a busy block") << block << QStringList{"alan"} << QStringList{};
    CalendarItem free = ev;
    free.busy = false;
    QTest::newRow("a free event") << free << QStringList{} << QStringList{};
    // The item is still marked busy, as the helper sets it. Being all day is enough to keep it
    // from making its guests busy.
    CalendarItem allDay = eventItem("x", dayOf(d), dayOf(d.addDays(1)), {guest("grace")});
    allDay.allDay = true;
    QTest::newRow("an all-day event") << allDay << QStringList{} << QStringList{};
    // Copied from the all-day item, so Grace is still on its guest list. Time out of office
    // concerns the owner alone and, unlike other all-day events, does make that person busy.
    CalendarItem away = allDay;
    away.kind = "out";
    away.outOfOffice = true;
    away.ownerId = "alan";
    QTest::newRow("out all day, guests ignored")
        << away << QStringList{"alan"} << QStringList{"alan"};
    // The two answers are separate: the busy flag decides the first list, while being out of
    // office decides the second.
    CalendarItem awayFree = away;
    awayFree.busy = false;
    QTest::newRow("out but free") << awayFree << QStringList{} << QStringList{"alan"};
    // The test passes "e1" as the event being edited. An item with that eventId is skipped, or
    // every edit would clash with the event's own old time.
    CalendarItem edited = ev;
    edited.eventId = "e1";
    QTest::newRow("the edited event") << edited << QStringList{} << QStringList{};
    CalendarItem stranger = away;
    stranger.ownerId = "someone";
    QTest::newRow("not among the guests") << stranger << QStringList{} << QStringList{};
  }
  void busyGuests() {
    QFETCH(CalendarItem, item);
    QFETCH(QStringList, busy);
    QFETCH(QStringList, out);
    // Grace is asked about twice on purpose. Busy names are gathered without repeats, so a row
    // passes whether she is reported once or twice; the out list is compared exactly as returned.
    const std::vector<std::string> guests{"grace", "alan", "grace"};
    QStringList gotBusy, gotOut;
    for (const auto& g : calendar::busyAmong({item}, guests, std::string("e1")))
      if (!gotBusy.contains(QString::fromStdString(g))) gotBusy << QString::fromStdString(g);
    for (const auto& g : calendar::outAmong({item}, guests)) gotOut << QString::fromStdString(g);
    QCOMPARE(gotBusy, busy);
    QCOMPARE(gotOut, out);
  }

  void busyText_data() {
    QTest::addColumn<QStringList>("guests");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("line");
    // With a single guest the name is used even though everyone is busy; the "Everyone is busy"
    // wording starts at two.
    QTest::newRow("one of one") << QStringList{"grace"} << QStringList{"Grace"}
                                << "Grace is busy then";
    QTest::newRow("two of two") << QStringList{"grace", "alan"} << QStringList{"Grace", "Alan"}
                                << "Everyone is busy then";
    QTest::newRow("two of three") << QStringList{"grace", "alan", "linus"}
                                  << QStringList{"Grace", "Alan"}
                                  << "Everyone is free except Grace and Alan";
    // The names come from the row and are not looked up from the ids, which is why "Ada" may stand
    // here without being a guest. What matters is three names against four guests, and the comma
    // before "and" from three names on.
    QTest::newRow("three of four")
        << QStringList{"grace", "alan", "linus", "x"} << QStringList{"Grace", "Alan", "Ada"}
        << "Everyone is free except Grace, Alan, and Ada";
  }
  void busyText() {
    QFETCH(QStringList, guests);
    QFETCH(QStringList, names);
    QFETCH(QString, line);
    Setup s;
    std::vector<std::string> g;
    for (const auto& id : guests) g.push_back(id.toStdString());
    s.d.load(fresh(wall(kToday, 9), wall(kToday, 10), false, g));
    QCOMPARE(s.d.busyText(std::vector<QString>(names.begin(), names.end())), line);
  }

  void guestRowAndPicker() {
    Setup s;
    s.d.load(fresh(wall(kToday, 9), wall(kToday, 10), false, {"nobody"}));
    QCOMPARE(s.d.organiser(), QVariant(QStringLiteral("Ada Lovelace")));
    QCOMPARE(s.d.chips().front().name, QStringLiteral("Someone"));
    // Neither the organiser nor the workspace's guests are offered.
    QCOMPARE(ids(s.d.guestTable()), (QStringList{"grace", "alan", "linus"}));
    // Picked against the table's order, to show that guests are kept in the order they were added.
    s.d.toggleGuest("alan");
    s.d.toggleGuest("grace");
    QCOMPARE(s.d.guestList(), (QStringList{"nobody", "alan", "grace"}));
    s.d.toggleGuest("alan");
    s.d.removeGuest("nobody");
    QCOMPARE(s.d.guestList(), QStringList{"grace"});
    QCOMPARE(s.d.guestChips()->count(), 1);
    // Without a client nothing is read and nobody counts as busy.
    QVERIFY(s.d.lineShown());
    QCOMPARE(s.d.lineText(), QStringLiteral("Everyone is free"));
    // This was the last guest. With nobody to check, the line goes away instead of saying that
    // everyone is free.
    s.d.removeGuest("grace");
    QVERIFY(!s.d.lineShown());

    // Grace's event: she organises, Ada is offered as herself.
    Setup t;
    // The event lists no guests and Grace owns it, so she drops out of the picker and Ada comes
    // in, marked "(you)".
    t.d.load(editing(eventItem("e1", wall(kToday, 11), wall(kToday, 12))));
    QCOMPARE(t.d.organiser(), QVariant(QStringLiteral("Grace Hopper")));
    QCOMPARE(titles(t.d.guestTable()),
             (QStringList{"Ada Lovelace (you)", "Alan Turing", "Linus Pauling"}));
  }

  void calendarAndShowMeAs() {
    Setup s;
    s.d.load(fresh(wall(kToday, 9), wall(kToday, 10)));
    QVERIFY(s.d.mine());
    QCOMPARE(titles(s.d.calendarTable()), (QStringList{"Ada Lovelace", "Analytical Engines"}));
    QCOMPARE(s.d.calendarLabel(), QStringLiteral("Ada Lovelace"));
    s.d.pickCalendar("workspace");
    QCOMPARE(s.d.calendarLabel(), QStringLiteral("Analytical Engines"));
    QCOMPARE(ids(s.d.showAsTable()), (QStringList{"busy", "free", "out"}));
    QCOMPARE(s.d.showAsLabel(), QStringLiteral("Busy"));
    // Showing as free leaves the calendar alone, so the workspace chosen above is still in place
    // afterwards.
    s.d.pickShowAs("free");
    QVERIFY(!s.d.busy() && !s.d.outOfOffice());
    QCOMPARE(s.d.showAsLabel(), QStringLiteral("Free"));
    QCOMPARE(s.d.calendar(), QStringLiteral("workspace"));
    // Out of office belongs to a person, so this pick also moves the event from the workspace to
    // "mine" and makes it busy.
    s.d.pickShowAs("out");
    QVERIFY(s.d.busy() && s.d.outOfOffice());
    QCOMPARE(s.d.calendar(), QStringLiteral("mine"));
    s.d.pickShowAs("busy");  // leaving out of office stays in mine
    QCOMPARE(s.d.calendar(), QStringLiteral("mine"));
    QCOMPARE(s.d.showAs(), QStringLiteral("busy"));

    // Without a sidebar or a member record.
    Setup t;
    // With neither sidebar nor members, each label needs a fallback, and the organiser is an
    // invalid variant instead of an empty name.
    t.m.setSidebar(std::nullopt);
    t.m.setMembers({});
    t.d.load(fresh(wall(kToday, 9), wall(kToday, 10)));
    QCOMPARE(t.d.ownerLabel(), QStringLiteral("Me"));
    QCOMPARE(t.d.workspaceName(), QStringLiteral("Workspace"));
    QCOMPARE(ids(t.d.channelTable()), QStringList{"none"});
    QCOMPARE(t.d.organiser(), QVariant());
  }

  void links() {
    Setup s;
    // Six channels and the "none" row stay without a search field; the seventh channel brings it
    // in.
    s.channels(6);
    s.c.setProjectChoices({{"p1", "Difference Engine", "#3E63DD"}});
    s.d.load(fresh(wall(kToday, 9), wall(kToday, 10)));
    QVariantMap table = s.d.channelTable();
    QCOMPARE(ids(table).first(), QStringLiteral("none"));
    QCOMPARE(table.value("selected").toStringList(), QStringList{"none"});
    QVERIFY(!table.value("searchable").toBool());
    // Changed after load() and not loaded again: the table has to be built from the core's current
    // sidebar whenever it is asked for.
    s.channels(7);
    QVERIFY(s.d.channelTable().value("searchable").toBool());
    QCOMPARE(s.d.channelName(), QStringLiteral("Channel"));
    s.d.pickChannel("ch3");
    QCOMPARE(s.d.channelName(), QStringLiteral("c3"));
    s.d.pickChannel("gone");  // kept, named as none, no row selected
    QVERIFY(s.d.channelSet());
    QCOMPARE(s.d.channelName(), QStringLiteral("Channel"));
    QCOMPARE(s.d.input().channelId, std::optional<std::string>("gone"));
    // "none" is the id of a picker row, not of a channel, so it must reach the input as no value
    // and never as text.
    s.d.pickChannel("none");
    QCOMPARE(s.d.input().channelId, std::nullopt);

    table = s.d.projectTable();
    QCOMPARE(ids(table), (QStringList{"none", "p1"}));
    QCOMPARE(table.value("selected").toStringList(), QStringList{"none"});
    s.d.pickProject("p1");
    // The chip's validity tells whether a project is linked, so it has to turn invalid again once
    // "none" is picked.
    QVERIFY(s.d.projectChip().isValid());
    QCOMPARE(s.d.input().projectId, std::optional<std::string>("p1"));
    s.d.pickProject("none");
    QVERIFY(!s.d.projectChip().isValid());
  }
};

// The moc file included after this is needed because the Q_OBJECT class is defined in a source
// file and not in a header.
VUSK_QT_TEST(EventDraftTest)
#include "draft_test.moc"
