// The calendar's state without a server: its stored preferences and the event a link opens.

#include <QSignalSpy>
#include <QtTest>

#include "app/calendar/CalendarState.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "tests/app/model/model_env.h"

using namespace vusk;
using namespace vusk::app;
using vusk::calendar::CalendarState;
using vusk::test::modelEnv;

class CalendarStateTest : public QObject {
  Q_OBJECT

 private slots:
  void freshPreferences() {
    test::TempDir dir;
    AppModel m(modelEnv(dir));
    CalendarState c(m);
    QCOMPARE(c.calendarMode(), CalendarMode::week);
    QVERIFY(c.hiddenCalendars().empty());
    QCOMPARE(c.calendarDay(), QDate(2026, 3, 14));
    QCOMPARE(m.stateAt(StateKey::calendar), &c);
  }

  void storedMode_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("reads");
    QTest::newRow("Day") << "Day"
                         << "week";  // the texts are exact
    QTest::newRow("day") << "day"
                         << "day";
    QTest::newRow("month") << "month"
                           << "month";
  }
  void storedMode() {
    QFETCH(QString, stored);
    QFETCH(QString, reads);
    test::PrefsFolder prefs;
    prefs.store("calendar.mode", stored.toStdString());
    AppModel m(prefs.env());
    CalendarState c(m);
    QCOMPARE(QString::fromStdString(std::string(text(c.calendarMode()))), reads);
  }

  void preferencesAreWrittenOnEveryAssignment() {
    test::PrefsFolder prefs;
    {
      AppModel m(prefs.env());
      CalendarState c(m);
      QSignalSpy day(&c, &CalendarState::calendarDayChanged);
      c.setCalendarDay(QDate(2026, 3, 14));  // equal: nobody told
      QCOMPARE(day.count(), 0);
      c.setHiddenCalendars({"b", "a"});
      c.setCalendarMode(CalendarMode::month);
    }
    AppModel again(prefs.env());
    CalendarState c(again);
    QCOMPARE(c.hiddenCalendars(), (std::set<std::string>{"a", "b"}));
    QCOMPARE(c.calendarMode(), CalendarMode::month);
  }

  void anEventLinkOpensItsEditor() {
    test::TempDir dir;
    AppModel m(modelEnv(dir));
    {
      CalendarState c(m);
      m.handle("vusk://event/e1");
      QCOMPARE(c.openEventId(), std::optional<std::string>("e1"));
      QVERIFY(m.showing({Focus::Kind::event, "e1"}));
      QVERIFY(!m.showing({Focus::Kind::event, "e2"}));
    }
    // A state that went has left the registry.
    QCOMPARE(m.stateAt(StateKey::calendar), nullptr);
    QVERIFY(!m.showing({Focus::Kind::event, "e1"}));
  }
};

QTEST_MAIN(CalendarStateTest)
#include "state_test.moc"
