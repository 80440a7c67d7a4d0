// The channel header's rules offscreen: marks, away notice and local time, guests and people,
// the bell's texts and writes, the people list, the huddle's and the call card's lines, the chat
// window's title and closing, and what saving the details writes.

#include <QtTest>

#include "app/chat/HeaderRules.h"
#include "app/kit/Days.h"
#include "app/plugins.h"
#include "core/people.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::chat;

// Lets the savePlans table hold this type in a column. The macro specialises a Qt template, so it
// stands outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

// The rules here take their locale as an argument, so the tests pass this one and don't depend on
// the machine's default. The static lives until the program ends, so the reference stays valid
// wherever it is kept.
const QLocale& us() {
  static const QLocale locale(QLocale::English, QLocale::UnitedStates);
  return locale;
}

// Fills only the id, title and kind. The tests lean on ChannelInfo's own defaults for the rest:
// peopleList, for instance, needs memberIds to start out empty.
ChannelInfo channel(ChannelKindRecord kind) {
  ChannelInfo info;
  info.id = "c1";
  info.title = kind == ChannelKindRecord::direct ? "Ann Lee" : "design";
  info.kind = kind;
  return info;
}

// The id doubles as the name, so a test can expect the id in a label, as peopleList does with "Ann
// (you)".
MemberRecord person(const char* id, bool guest = false) {
  MemberRecord m;
  m.userId = id;
  m.name = id;
  m.isGuest = guest;
  return m;
}

// Builds a live huddle; tests that need an ended call or a meeting change the fields afterwards.
// startedAt is in seconds, as the minutes expected in callLines show. meFirst marks the first
// person as the user, whom the texts then call "You"; with no people it does nothing, which the
// "none" row of callLines relies on.
CallInfo call(std::vector<const char*> names, std::int64_t startedAt, bool meFirst = false) {
  CallInfo c;
  c.id = "call";
  c.kind = "huddle";
  c.live = true;
  c.startedAt = startedAt;
  for (const char* n : names) c.people.push_back({n, n, false, 0});
  if (meFirst && !c.people.empty()) c.people.front().me = true;
  return c;
}

}  // namespace

// The class has no fields, so the slots share nothing and can run alone or in any order. Time,
// zone and locale are handed to the rules as values instead of being read from the system.
class HeaderTest : public QObject {
  Q_OBJECT

 private slots:
  void marks() {
    using K = ChannelKindRecord;
    QCOMPARE(headerMark(std::nullopt, false), HeaderMark::hash);
    QCOMPARE(headerMark(channel(K::public_), false), HeaderMark::hash);
    QCOMPARE(headerMark(channel(K::private_), true), HeaderMark::lock);
    auto dm = channel(K::direct);
    QCOMPARE(headerMark(dm, true), HeaderMark::people);  // no other person
    // Once the other person is known, the second argument picks between the avatar and the offline
    // dot. Without that person it can't: the line above passes true and still gets the people
    // mark.
    dm.otherUserId = "u2";
    QCOMPARE(headerMark(dm, true), HeaderMark::avatar);
    QCOMPARE(headerMark(dm, false), HeaderMark::offlineDot);
  }

  void awayNoticeFollowsTheRecord() {
    const QTimeZone zone("Europe/Berlin");
    // The clock is a lambda that gives noon on March 4, so the test doesn't depend on today. It
    // captures zone by reference, so zone has to outlive days.
    const kit::Days days(
        zone, [&] { return QDateTime(QDate(2026, 3, 4), QTime(12, 0), zone); }, us());
    OutOfOfficeRecord ooo;
    ooo.startsOn = "2026-03-09";
    ooo.endsOn = "2026-03-13";
    QCOMPARE(awayNotice(days, ooo), QString("Out from Mar 9"));
    // Only the flag changes, and the clock still stands before the first day. The notice must
    // therefore go by the active flag and not compare dates itself. An active absence names its
    // last day, with the weekday; a coming one names its first day.
    ooo.active = true;
    QCOMPARE(awayNotice(days, ooo), QString("Out until Fri, Mar 13"));
  }

  void localTime_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QTime>("there");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("late");
    // The rows sit on both sides of each limit: an hour is late before 7:00 and from 22:00 on, so
    // 6:59 is late and 7:00 is not, 21:59 is not and 22:00 is.
    QTest::newRow("06:59") << "America/New_York" << QTime(6, 59) << "6:59~AM in New York" << true;
    QTest::newRow("07:00") << "America/New_York" << QTime(7, 0) << "7:00~AM in New York" << false;
    QTest::newRow("21:59") << "America/New_York" << QTime(21, 59) << "9:59~PM in New York" << false;
    QTest::newRow("22:00") << "America/New_York" << QTime(22, 0) << "10:00~PM in New York" << true;
    // The place is the part after the last slash, with underscores turned into blanks. A zone
    // without a slash is shown whole.
    QTest::newRow("no slash") << "UTC" << QTime(12, 5) << "12:05~PM in UTC" << false;
    QTest::newRow("deeper") << "America/Argentina/Buenos_Aires" << QTime(9, 0)
                            << "9:00~AM in Buenos Aires" << false;
  }
  void localTime() {
    QFETCH(QString, zone);
    QFETCH(QTime, there);
    QFETCH(QString, text);
    QFETCH(bool, late);
    const QTimeZone tz(zone.toUtf8());
    // A system without this zone in its time zone data fails here, and not later with a puzzling
    // text.
    QVERIFY(tz.isValid());
    // The instant is given in another zone: only the member's zone may decide the hour.
    const QDateTime now =
        QDateTime(QDate(2026, 3, 4), there, tz).toTimeZone(QTimeZone("Asia/Tokyo"));
    // The namespace is needed: inside the class, plain localTime means the test slot, which hides
    // the free function.
    const auto shown = chat::localTime(tz, now, us());
    // "~" stands for the narrow blank the locale puts before the day period.
    QCOMPARE(shown.text, QString(text).replace(QLatin1Char('~'), QChar(0x202F)));
    QCOMPARE(shown.late, late);
  }

  // The guest text is empty for no guests, for no channel and for a direct one, even with a guest
  // count of 3. One guest takes the singular.
  void guestsAndPeople() {
    using K = ChannelKindRecord;
    auto pub = channel(K::public_);
    QCOMPARE(guestsText(pub), QString());
    pub.guestCount = 1;
    QCOMPARE(guestsText(pub), QString("1 guest"));
    pub.guestCount = 12;
    QCOMPARE(guestsText(pub), QString("12 guests"));
    auto dm = channel(K::direct);
    dm.guestCount = 3;
    QCOMPARE(guestsText(dm), QString());
    QCOMPARE(guestsText(std::nullopt), QString());

    // Eight members, two of them guests, and three guests in the channel: 6 + 3.
    std::vector<MemberRecord> members;
    for (const char* id : {"a", "b", "c", "d", "e", "f"}) members.push_back(person(id));
    members.push_back(person("g1", true));
    members.push_back(person("g2", true));
    pub.guestCount = 3;
    // The listed member must not change the sum. In a public channel the count is made of the
    // members who aren't guests plus the channel's guest count, so g1 and g2 are not counted
    // twice.
    pub.memberIds = {"a"};
    QCOMPARE(peopleCount(pub, members), 9);
    // A private channel counts its listed ids alone: four, including "zz", whom the members don't
    // contain. The guest count of 5 is not added.
    auto priv = channel(K::private_);
    priv.memberIds = {"a", "b", "c", "zz"};
    priv.guestCount = 5;
    QCOMPARE(peopleCount(priv, members), 4);
    dm.memberIds = {"a", "nobody"};  // counted even when one is unknown
    QCOMPARE(peopleCount(dm, members), 2);
  }

  // Without a channel the crumb falls back to a general name and symbol; otherwise the symbol
  // follows the channel's kind.
  void pinsCrumbs() {
    QCOMPARE(pinsCrumb(std::nullopt).name, QString("Chat"));
    QCOMPARE(pinsCrumb(std::nullopt).symbol, QString("bubble.left"));
    QCOMPARE(pinsCrumb(channel(ChannelKindRecord::public_)).symbol, QString("number"));
    QCOMPARE(pinsCrumb(channel(ChannelKindRecord::private_)).symbol, QString("lock"));
    QCOMPARE(pinsCrumb(channel(ChannelKindRecord::direct)).symbol, QString("person.2"));
  }

  void bell() {
    auto info = channel(ChannelKindRecord::public_);
    // Two separate things strike the bell out: the level "nothing" and being muted. The muted case
    // below still has the level "mentions", so either one is enough.
    info.level = NotifyLevelRecord::nothing;  // also as the default
    QCOMPARE(bellSymbol(info), QString("bell.slash"));
    info.level = NotifyLevelRecord::mentions;
    QCOMPARE(bellSymbol(info), QString("bell"));
    QCOMPARE(bellTooltip(info), QString("Notifications"));
    info.muted = true;
    QCOMPARE(bellSymbol(info), QString("bell.slash"));
    QCOMPARE(bellTooltip(info), QString("Muted. Click to change notifications."));
    QCOMPARE(bellLabel(info), QString("Notifications, muted"));

    QCOMPARE(defaultLevelText(info), QString("Default (mentions and threads)"));
    QCOMPARE(defaultLevelText(channel(ChannelKindRecord::direct)),
             QString("Default (every message)"));

    // The default option sends no level, not the level it stands for; each write carries
    // the other setting as the menu was built.
    QCOMPARE(levelChoice(info), std::nullopt);
    // info is muted at this point, so picking a level sends true along and doesn't unmute the
    // channel by the way. muteWrite does the reverse: it flips the mute and carries the level
    // choice.
    QCOMPARE(pickWrite(info, std::nullopt), (BellWrite{std::nullopt, true}));
    QCOMPARE(pickWrite(info, NotifyLevelRecord::all), (BellWrite{NotifyLevelRecord::all, true}));
    QCOMPARE(muteWrite(info), (BellWrite{std::nullopt, false}));
    // With a level of its own, the channel's mute write must carry that level; sending none would
    // put it back to the default. The write is only returned and info stays muted, so this second
    // call again asks for false.
    info.levelIsDefault = false;
    info.level = NotifyLevelRecord::nothing;
    QCOMPARE(muteWrite(info), (BellWrite{NotifyLevelRecord::nothing, false}));

    // canLeave is needed but not enough: a direct channel doesn't offer leaving even when it is
    // set.
    info.canLeave = true;
    QVERIFY(offersLeave(info));
    auto dm = channel(ChannelKindRecord::direct);
    dm.canLeave = true;
    QVERIFY(!offersLeave(dm));
    info.canLeave = false;
    QVERIFY(!offersLeave(info));
  }

  // A public channel without listed members is open to everyone, so the list explains that. One
  // listed id ends it, and a private channel with an empty list doesn't get the explanation
  // either.
  void peopleList() {
    auto pub = channel(ChannelKindRecord::public_);
    QVERIFY(explainsEveryone(pub));
    QCOMPARE(addPeopleText(pub), QString("Add guests…"));
    pub.memberIds = {"a"};
    QVERIFY(!explainsEveryone(pub));
    QVERIFY(!explainsEveryone(channel(ChannelKindRecord::private_)));
    QCOMPARE(addPeopleText(channel(ChannelKindRecord::private_)), QString("Add people…"));
    QCOMPARE(addPeopleText(channel(ChannelKindRecord::direct)), QString("Add people…"));
    auto me = person("Ann");
    me.isMe = true;
    QCOMPARE(personLabel(me), QString("Ann (you)"));
    QCOMPARE(personLabel(person("Bo")), QString("Bo"));
  }

  void huddleTooltips() {
    // Already being in the huddle decides first. Otherwise the second flag picks between joining
    // and starting, and those two texts name the shortcut.
    QCOMPARE(huddleTooltip(true, true), QString("Open the huddle"));
    QCOMPARE(huddleTooltip(false, false), QString("Start a huddle (Ctrl+Shift+H)"));
    QCOMPARE(huddleTooltip(false, true), QString("Join the huddle (Ctrl+Shift+H)"));
  }

  // The bar shortens from three names, the card from four.
  void callLines_data() {
    QTest::addColumn<int>("people");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("detail");
    QTest::newRow("none") << 0 << qint64(180) << " · 3 min"
                          << " · 3 min";
    // Running calls count full minutes, but at least one: 59 seconds and 119 seconds both give 1
    // min, and 120 gives 2.
    QTest::newRow("one") << 1 << qint64(59) << "You · 1 min"
                         << "You · 1 min";
    QTest::newRow("two") << 2 << qint64(40) << "You and Bo · 1 min"
                         << "You and Bo · 1 min";
    QTest::newRow("three") << 3 << qint64(119) << "You, Bo and 1 more · 1 min"
                           << "You, Bo, and Cy · 1 min";
    QTest::newRow("four") << 4 << qint64(120) << "You, Bo and 2 more · 2 min"
                          << "You, Bo and 2 more · 2 min";
    QTest::newRow("seven") << 7 << qint64(720) << "You, Bo and 5 more · 12 min"
                           << "You, Bo and 5 more · 12 min";
    // A start that lies ahead of the clock gives a negative time, which also shows as 1 min.
    QTest::newRow("future start") << 2 << qint64(-300) << "You and Bo · 1 min"
                                  << "You and Bo · 1 min";
  }
  void callLines() {
    QFETCH(int, people);
    QFETCH(qint64, elapsed);
    QFETCH(QString, subtitle);
    QFETCH(QString, detail);
    const std::vector<const char*> all{"Ann", "Bo", "Cy", "Di", "Ed", "Flo", "Gus"};
    // Takes the first people of the list, so a row can ask for seven at most. Ann is marked as the
    // user, which is why each text with people starts with "You".
    const auto c = call({all.begin(), all.begin() + people}, 1'000'000, true);
    QCOMPARE(huddleSubtitle(c, 1'000'000 + elapsed, us()), subtitle);
    QCOMPARE(cardDetail(c, 1'000'000 + elapsed, us()), detail);
  }

  void endedCards_data() {
    QTest::addColumn<std::optional<qint64>>("lasted");
    QTest::addColumn<QString>("detail");
    QTest::newRow("no end") << std::optional<qint64>() << "Lasted 1 min";
    QTest::newRow("end before start") << std::optional<qint64>(-50) << "Lasted 1 min";
    // Ended calls round to the nearest minute, unlike running ones, and then show at least one: 29
    // seconds would round to 0 but gives 1. 89 seconds is still 1, 90 is 2, and 2680 seconds is
    // 44.7 minutes, so 45.
    QTest::newRow("29 s") << std::optional<qint64>(29) << "Lasted 1 min";
    QTest::newRow("89 s") << std::optional<qint64>(89) << "Lasted 1 min";
    QTest::newRow("90 s") << std::optional<qint64>(90) << "Lasted 2 min";
    QTest::newRow("44 min 40 s") << std::optional<qint64>(44 * 60 + 40) << "Lasted 45 min";
  }
  void endedCards() {
    QFETCH(std::optional<qint64>, lasted);
    QFETCH(QString, detail);
    auto c = call({"Ann", "Bo"}, 5000);
    c.live = false;
    // The "no end" row leaves endedAt unset. Measured against the clock passed below, that call
    // would have lasted 1583 minutes, yet 1 is expected.
    if (lasted) c.endedAt = 5000 + *lasted;
    QCOMPARE(cardDetail(c, 99999, us()), detail);  // names no people, ignores the clock
  }

  void cardTitlesAndActions() {
    auto c = call({}, 0);
    // The title is set from the start to show that a huddle's card leaves it out; only the meeting
    // further down uses it.
    c.title = "Weekly sync";
    QCOMPARE(cardTitle(c), QString("Huddle"));
    c.live = false;
    QCOMPARE(cardTitle(c), QString("Huddle ended"));
    c.kind = "meeting";
    QCOMPARE(cardTitle(c), QString("Call ended: Weekly sync"));
    c.live = true;
    QCOMPARE(cardTitle(c), QString("Call: Weekly sync"));

    QCOMPARE(cardAction(c), CardAction::nothing);  // a meeting without its event
    // The steps build on each other. A meeting needs both the event's id and its start before its
    // card leads to the prejoin, so the id alone still gives nothing.
    c.eventId = "e1";
    QCOMPARE(cardAction(c), CardAction::nothing);
    c.eventStartsAt = 100;
    QCOMPARE(cardAction(c), CardAction::prejoin);
    // The event set above is still there, so a huddle without a channel falls back to it. Once the
    // channel is known, it wins over the event.
    c.kind = "huddle";
    QCOMPARE(cardAction(c), CardAction::prejoin);  // a huddle needs its channel
    c.channelId = "c1";
    QCOMPARE(cardAction(c), CardAction::huddle);
  }

  void windowTitles() {
    // The second argument is a title to use while the channel isn't known. A known channel wins
    // over it, so "old" isn't shown, and only a known direct channel goes without the "#".
    QCOMPARE(windowTitle(std::nullopt, std::nullopt), QString("#Chat"));
    QCOMPARE(windowTitle(std::nullopt, std::string("Ann Lee")), QString("#Ann Lee"));
    QCOMPARE(windowTitle(channel(ChannelKindRecord::public_), std::string("old")),
             QString("#design"));
    QCOMPARE(windowTitle(channel(ChannelKindRecord::direct), std::nullopt), QString("Ann Lee"));
  }

  void windowClosing() {
    QVERIFY(windowCloses({.hasWorkspace = false}));
    // Another workspace closes the window even though the sidebar and the info would both keep it
    // open.
    QVERIFY(windowCloses({.hasWorkspace = true,
                          .sameWorkspace = false,
                          .hasSidebar = true,
                          .inSidebar = true,
                          .hasInfo = true}));
    // Until the sidebar is there, a missing channel proves nothing, so the window stays. After
    // that it closes only if the channel is in neither the sidebar nor the info; either one keeps
    // it open.
    QVERIFY(!windowCloses({.hasWorkspace = true, .hasSidebar = false}));
    QVERIFY(windowCloses({.hasWorkspace = true, .hasSidebar = true}));
    QVERIFY(!windowCloses({.hasWorkspace = true, .hasSidebar = true, .inSidebar = true}));
    QVERIFY(!windowCloses({.hasWorkspace = true, .hasSidebar = true, .hasInfo = true}));
  }

  void savePlans_data() {
    using OptText = std::optional<std::string>;
    QTest::addColumn<QString>("stored");
    QTest::addColumn<OptText>("linked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<OptText>("picked");
    QTest::addColumn<bool>("writesDescription");
    QTest::addColumn<bool>("writesProject");
    const OptText none;
    const OptText p1("p1");
    QTest::newRow("unchanged") << "Specs" << p1 << "Specs" << p1 << false << false;
    // Blanks at the ends of the typed text don't count as a change, the wide U+3000 included. A
    // line break does, as the next row shows.
    QTest::newRow("blanks at the ends")
        << "Specs" << none << " \tSpecs\u3000" << none << false << false;
    QTest::newRow("line break kept") << "Specs" << none << "Specs\n" << none << true << false;
    // The two spellings of é, one character or an e with a combining accent, compare as equal, so
    // retyping the name the other way writes nothing.
    QTest::newRow("decomposed é") << QString::fromUtf8("Caf\u00e9") << none
                                  << QString::fromUtf8("Cafe\u0301") << none << false << false;
    // Only the typed side is trimmed for the comparison. The stored "Specs " therefore differs
    // from "Specs", and a save writes although nothing was typed.
    QTest::newRow("stored with a blank") << "Specs " << none << "Specs " << none << true << false;
    QTest::newRow("cleared") << "Specs" << none << "" << none << true << false;
    QTest::newRow("unlinked") << "" << p1 << "" << none << false << true;
    // An empty pick means no project, the same as none, so nothing changes and nothing is written.
    QTest::newRow("no project kept") << "" << none << "" << OptText("") << false << false;
    QTest::newRow("linked") << "" << none << "" << p1 << false << true;
    QTest::newRow("same project") << "" << p1 << "" << p1 << false << false;
    QTest::newRow("other project") << "" << p1 << "" << OptText("p2") << false << true;
  }
  void savePlans() {
    using OptText = std::optional<std::string>;
    QFETCH(QString, stored);
    QFETCH(OptText, linked);
    QFETCH(QString, typed);
    QFETCH(OptText, picked);
    QFETCH(bool, writesDescription);
    QFETCH(bool, writesProject);
    auto info = channel(ChannelKindRecord::public_);
    info.description = stored.toStdString();
    info.projectId = linked;
    const SavePlan plan = savePlan(info, typed, picked);
    QCOMPARE(plan.description.has_value(), writesDescription);
    if (plan.description) QCOMPARE(*plan.description, typed);  // as typed, never trimmed
    QCOMPARE(plan.project.has_value(), writesProject);
    // The project is an optional within an optional: the outer one says whether to write, the
    // inner one what. Unlinking has to be a write that holds no project, not an absent write,
    // which would leave the old link.
    if (plan.project && (!picked || picked->empty())) QCOMPARE(*plan.project, std::nullopt);
  }
};

VUSK_QT_TEST_GUILESS(HeaderTest)
#include "header_test.moc"
