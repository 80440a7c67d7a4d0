// The timeline and the weekly review without a window, on Tuesday 10 March 2026 14:00 in Berlin
// (en_US): the range and its reach, day steps, lines, week and month marks, bars and their help;
// the reviewed week's bounds, cards as of the week, due edges, sections, the person's due cards,
// the texts, the update trim and the composer's state by project id.

#include <QSignalSpy>
#include <QtTest>

#include "app/kit/Days.h"
#include "app/projects/TimelineLogic.h"
#include "app/projects/WeeklyReview.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::projects;
using S = ProjectStatusRecord;
using H = HealthRecord;
using TScale = app::TimelineScale;

namespace {

// Both the fixed clock and tlAt use this zone, so week bounds and due times don't shift with the
// zone of the machine running the tests.
const QTimeZone tlZone("Europe/Berlin");

// The clock returns the captured moment on each call, so "now" stands still during a test. The
// fixed locale keeps texts such as "Mar 9" the same on every machine.
kit::Days tlDays(QDate day, QTime time = QTime(14, 0)) {
  const QDateTime now(day, time, tlZone);
  return kit::Days(
      tlZone, [now] { return now; }, QLocale(QLocale::English, QLocale::UnitedStates));
}
kit::Days tlTuesday() { return tlDays(QDate(2026, 3, 10)); }
// Turns a Berlin wall-clock time into epoch seconds, the unit of an update's createdAt.
std::int64_t tlAt(QDate day, QTime time) { return QDateTime(day, time, tlZone).toSecsSinceEpoch(); }

using TlOpt = std::optional<std::string>;
// Dates stay as raw text, so tests can pass values that don't parse, such as "soon", or leave a
// date out.
ProjectInfo tlDated(std::string id, TlOpt start, TlOpt target, S status = S::started,
                    double fraction = 0, std::uint32_t total = 0) {
  ProjectInfo p;
  p.id = p.name = std::move(id);
  p.startDate = std::move(start);
  p.targetDate = std::move(target);
  p.status = status;
  p.progress.fraction = fraction;
  p.progress.total = total;
  return p;
}

// The age of an update is set through createdAt alone; tests take it relative to the fixed now or
// to a wall-clock time from tlAt.
ProjectUpdateRecord tlUpdate(std::int64_t createdAt, H health = H::onTrack) {
  ProjectUpdateRecord u;
  u.createdAt = createdAt;
  u.health = health;
  u.authorName = "Ada";
  u.body = "Going";
  return u;
}

// Updates are passed newest first. A project without a lead keeps an unset leadId, which myDue
// relies on.
ProjectInfo tlStarted(std::string id, std::vector<ProjectUpdateRecord> updates = {},
                      TlOpt lead = {}) {
  ProjectInfo p;
  p.id = p.name = std::move(id);
  p.status = S::started;
  p.updates = std::move(updates);
  // The project's health is that of its newest update, and without updates it stays unset. A list
  // in the wrong order would give the project an old health.
  if (!p.updates.empty()) p.health = p.updates.front().health;
  p.leadId = lead;
  if (lead) p.leadName = "Lead " + *lead;
  return p;
}

// Drops the labels so that marks can be compared by day number, counted from the start of the
// range.
QList<qint64> tlDaysOf(const std::vector<AxisMark>& marks) {
  QList<qint64> out;
  for (const auto& m : marks) out << m.day;
  return out;
}

// Follows each pointer, so the cards behind them must still exist when this runs.
QStringList tlIdsOf(const std::vector<const WeekCard*>& cards) {
  QStringList out;
  for (const auto* c : cards) out << QString::fromStdString(c->asOf.id);
  return out;
}

}  // namespace

// Drives the timeline and review functions with hand-made projects and a stopped clock, so each
// expected value can be worked out on a calendar. Timeline tests go from the range to day numbers,
// then to marks, bars and rows; day 0 is the first day of the range, and its end is the day after
// the last. Review tests turn projects into cards as of one week, then sort those cards into
// sections, rows and texts. The last test links two card objects to one WeeklyReview and checks
// that they share state by project id.
class ProjectsTimelineTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The range covers whole months. With no dates it runs from the month before today's to the end
  // of the second month after it: 14 December gives 1 November up to, but not including, 1 March.
  // Project dates can widen this but not narrow it.
  void range_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("starts");  // start,target per project; "-" for none
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("end");
    const QDate mar10(2026, 3, 10);
    QTest::newRow("none, December")
        << QDate(2026, 12, 14) << QStringList{} << QDate(2026, 11, 1) << QDate(2027, 3, 1);
    QTest::newRow("target only") << mar10 << QStringList{"-,2028-05-20"} << QDate(2026, 2, 1)
                                 << QDate(2028, 6, 1);
    // A start that doesn't parse counts as missing, so the target alone moves the bounds. Here 10
    // December 2025 pulls the start back to the first of that month.
    QTest::newRow("bad start, early target")
        << mar10 << QStringList{"soon,2025-12-10"} << QDate(2025, 12, 1) << QDate(2026, 6, 1);
    QTest::newRow("bad start, late target")
        << mar10 << QStringList{"soon,2026-08-10"} << QDate(2026, 2, 1) << QDate(2026, 9, 1);
    // With a valid start, an earlier target doesn't pull the range back: 20 November 2025 is left
    // out, while the start in September 2026 pushes the end to 1 October.
    QTest::newRow("start after target")
        << mar10 << QStringList{"2026-09-05,2025-11-20"} << QDate(2026, 2, 1) << QDate(2026, 10, 1);
    QTest::newRow("neither date") << mar10 << QStringList{"-,-", "x,y"} << QDate(2026, 2, 1)
                                  << QDate(2026, 6, 1);
    // Far dates are taken ten years from today: the range stays a few thousand days.
    QTest::newRow("year 9999 target")
        << mar10 << QStringList{"2026-03-01,9999-12-31"} << QDate(2026, 2, 1) << QDate(2036, 4, 1);
    // Ten years before 10 March 2026 is 10 March 2016, and the range then begins on the first of
    // that month.
    QTest::newRow("year 1 start") << mar10 << QStringList{"0001-01-01,2026-04-01"}
                                  << QDate(2016, 3, 1) << QDate(2026, 6, 1);
  }
  void range() {
    QFETCH(QDate, today);
    QFETCH(QStringList, starts);
    QFETCH(QDate, first);
    QFETCH(QDate, end);
    std::vector<ProjectInfo> ps;
    for (const QString& pair : starts) {
      const auto parts = pair.split(',');
      // Just "-" becomes a missing date. Other text goes through as it is, so "soon" and "x" reach
      // the parser.
      const auto opt = [](const QString& s) { return s == "-" ? TlOpt() : TlOpt(s.toStdString()); };
      ps.push_back(tlDated("p", opt(parts[0]), opt(parts[1])));
    }
    const auto r = timelineRange(refsOf(ps), today);
    QCOMPARE(r.start, first);
    QCOMPARE(r.end(), end);
  }

  // The steps for a larger scale can't be had by multiplying the 1.0 row: 9 × 1.15 is 10.35, yet
  // 11 is expected. Rounding the step before scaling it would break that row.
  void dayStep_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("1.0") << 1.0 << QList<int>{24, 9, 3};
    QTest::newRow("1.15") << 1.15 << QList<int>{28, 11, 3};
    QTest::newRow("1.5") << 1.5 << QList<int>{36, 14, 5};
  }
  void dayStep() {
    QFETCH(double, scale);
    QFETCH(QList<int>, steps);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE((QList<int>{projects::dayStep(TScale::weeks, scale),
                         projects::dayStep(TScale::months, scale),
                         projects::dayStep(TScale::quarters, scale)}),
             steps);
  }

  // Groups follow a fixed status order, not the order of the input, where the planned project
  // comes first. Inside a group the input order stays, so go1 precedes go2. Backlog has no
  // projects here and gets no header.
  void linesGroupInStatusOrder() {
    std::vector<ProjectInfo> ps{tlDated("plan1", {}, {}, S::planned), tlDated("go1", {}, {}),
                                tlDated("done", {}, {}, S::completed),
                                tlDated("halt", {}, {}, S::paused), tlDated("go2", {}, {})};
    QStringList keys;
    // A line without a project is a group header; its count is added to the key so that both are
    // checked in one comparison.
    for (const auto& l : timelineLines(refsOf(ps)))
      keys << (l.project ? l.key : l.key + ":" + QString::number(l.count));
    QCOMPARE(keys, (QStringList{"g-In progress:2", "go1", "go2", "g-Paused:1", "halt",
                                "g-Planned:1", "plan1", "g-Completed:1", "done"}));
    QVERIFY(timelineLines({}).empty());
  }

  void weeksAndGrid() {
    // 10 March 2026: the range starts on Sunday 1 February; Monday 2 February gets a grid
    // line but no week number.
    const auto days = tlTuesday();
    const auto r = timelineRange({}, days.today());
    QCOMPARE(r.start, QDate(2026, 2, 1));
    const auto weeks = weekStarts(r, 0, r.days);
    // Day 8 is Monday 9 February, and the label is the day of the month.
    QCOMPARE(weeks.front().day, 8);
    QCOMPARE(weeks.front().label, QStringLiteral("9"));
    // 2 March is day 29, right after the month start on day 28. Like 2 February, it is a Monday
    // left out of the week labels but kept in the grid.
    QVERIFY(!tlDaysOf(weeks).contains(r.dayOf(QDate(2026, 3, 2))));
    const auto grid = gridDays(r, TScale::weeks, 0, r.days);
    QCOMPARE(grid.front(), 1);
    QVERIFY(std::ranges::find(grid, r.dayOf(QDate(2026, 3, 2))) != grid.end());
    // In quarters the grid follows month starts rather than Mondays: 1 February, March, April and
    // May. 1 June would be day 120, which is the end and so outside.
    QCOMPARE(gridDays(r, TScale::quarters, 0, r.days), (std::vector<qint64>{0, 28, 59, 89}));

    // A range that starts on a Monday: that Monday is neither a week start nor a grid line.
    const auto july = tlDays(QDate(2026, 7, 10));
    const auto r2 = timelineRange({}, july.today());
    QCOMPARE(r2.start, QDate(2026, 6, 1));
    // 1 June is itself a Monday at day 0, so the first mark is 8 June, day 7.
    QCOMPARE(weekStarts(r2, 0, r2.days).front().day, 7);
    QCOMPARE(gridDays(r2, TScale::months, 0, r2.days).front(), 7);

    // Month labels, with the year in quarters.
    const auto months = monthStarts(r, TScale::months, days, 0, r.days);
    QCOMPARE(tlDaysOf(months), (QList<qint64>{0, 28, 59, 89}));
    QCOMPARE(months.front().label, QStringLiteral("Feb"));
    // Index 1 is March; the "26" is the year, not a day.
    QCOMPARE(monthStarts(r, TScale::quarters, days, 0, r.days)[1].label, QStringLiteral("Mar 26"));
  }

  // Asking for a window must give the same marks as computing the whole range and cutting it. If
  // the two differed, marks would appear or vanish depending on which part is asked for.
  void marksOfAWindowAreTheFullOnesInIt() {
    const auto days = tlTuesday();
    // These dates stretch the range from 1 January 2024 to 1 August 2029, long enough for windows
    // far from either end.
    std::vector<ProjectInfo> ps{tlDated("long", "2024-01-15", "2029-07-01")};
    const auto r = timelineRange(refsOf(ps), days.today());
    for (const TScale sc : {TScale::weeks, TScale::months, TScale::quarters}) {
      const auto fullGrid = gridDays(r, sc, 0, r.days);
      const auto fullWeeks = weekStarts(r, 0, r.days);
      const auto fullMonths = monthStarts(r, sc, days, 0, r.days);
      // The windows touch the start, lie inside, and run past the end, where no marks may appear.
      // Days 500 and 501 are Thursday 15 and Friday 16 May 2025, so that window holds no Monday
      // and no month start, yet still has to return May.
      for (const auto& [from, to] : std::vector<std::pair<qint64, qint64>>{
               {0, 40}, {300, 371}, {500, 502}, {r.days - 10, r.days + 50}}) {
        std::vector<qint64> grid;
        // Windows are half open: a mark on the first day belongs to the window, one on the end day
        // doesn't.
        std::ranges::copy_if(fullGrid, std::back_inserter(grid),
                             [&](qint64 d) { return d >= from && d < to; });
        QCOMPARE(gridDays(r, sc, from, to), grid);
        QList<qint64> weeks;
        for (const auto& w : fullWeeks)
          if (w.day >= from && w.day < to) weeks << w.day;
        QCOMPARE(tlDaysOf(weekStarts(r, from, to)), weeks);
        // The month holding the window's first day comes too: its label reaches in.
        QList<qint64> months;
        for (std::size_t i = 0; i < fullMonths.size(); ++i) {
          // A month lasts until the next one starts, and the last month until the range ends. It
          // belongs to the window if the two overlap, even when its own first day lies before the
          // window.
          const qint64 next = i + 1 < fullMonths.size() ? fullMonths[i + 1].day : r.days;
          if (fullMonths[i].day < to && next > from) months << fullMonths[i].day;
        }
        QCOMPARE(tlDaysOf(monthStarts(r, sc, days, from, to)), months);
      }
    }
  }

  // Spans count both end days, so 1 to 10 March is 10. A bar is outlined when one of its dates is
  // missing, or when a planned or backlog project has no progress.
  void bars_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<qint64>("startDay");  // from 1 February 2026
    QTest::addColumn<qint64>("span");
    QTest::addColumn<double>("shown");
    QTest::addColumn<bool>("outline");
    const int st = int(S::started), pl = int(S::planned);
    // With one date missing, the bar reaches 14 days from the known one. Starting on 1 March (day
    // 28) it covers 15 days; with just a target of 20 March (day 47) it starts on day 33.
    QTest::newRow("start only") << "2026-03-01"
                                << "" << st << 0.5 << 28LL << 15LL << 0.5 << true;
    QTest::newRow("target only") << ""
                                 << "2026-03-20" << st << 0.5 << 33LL << 15LL << 0.5 << true;
    // A target before the start doesn't turn the bar around: it stays at the start, day 47, and is
    // one day long.
    QTest::newRow("target before start")
        << "2026-03-20"
        << "2026-03-01" << st << 0.0 << 47LL << 1LL << 0.0 << false;
    QTest::newRow("same day") << "2026-03-20"
                              << "2026-03-20" << st << 0.0 << 47LL << 1LL << 0.0 << false;
    QTest::newRow("planned, nothing done")
        << "2026-03-01"
        << "2026-03-10" << pl << 0.0 << 28LL << 10LL << 0.0 << true;
    QTest::newRow("planned, a tenth") << "2026-03-01"
                                      << "2026-03-10" << pl << 0.1 << 28LL << 10LL << 0.1 << false;
    QTest::newRow("backlog, nothing done")
        << "2026-03-01"
        << "2026-03-10" << int(S::backlog) << 0.0 << 28LL << 10LL << 0.0 << true;
    // Canceled differs from planned and backlog: without progress its bar is still not outlined.
    QTest::newRow("canceled, nothing done")
        << "2026-03-01"
        << "2026-03-10" << int(S::canceled) << 0.0 << 28LL << 10LL << 0.0 << false;
    // A completed project fills its bar whatever its stored fraction says, while other statuses
    // show the fraction, capped at 1.
    QTest::newRow("completed at 0.8")
        << "2026-03-01"
        << "2026-03-10" << int(S::completed) << 0.8 << 28LL << 10LL << 1.0 << false;
    QTest::newRow("over full") << "2026-03-01"
                               << "2026-03-10" << st << 1.3 << 28LL << 10LL << 1.0 << false;
    // The bar isn't cut at the left edge: 5 February is day 4, and 14 days earlier is day -10.
    // Code that uses startDay must accept negative values.
    QTest::newRow("target soon after the range start")
        << ""
        << "2026-02-05" << st << 0.0 << -10LL << 15LL << 0.0 << true;
    // Beyond ten years the bar stops where the chart ends.
    QTest::newRow("year 9999") << "2026-03-01"
                               << "9999-12-31" << st << 0.0 << 28LL
                               << qint64(QDate(2026, 3, 1).daysTo(QDate(2036, 3, 10)) + 1) << 0.0
                               << false;
  }
  void bars() {
    QFETCH(QString, start);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(double, fraction);
    QFETCH(qint64, startDay);
    QFETCH(qint64, span);
    QFETCH(double, shown);
    QFETCH(bool, outline);
    const auto days = tlTuesday();
    const auto opt = [](const QString& s) {
      return s.isEmpty() ? TlOpt() : TlOpt(s.toStdString());
    };
    const ProjectInfo p = tlDated("p", opt(start), opt(target), S(status), fraction);
    // A fixed range of 120 days, 1 February to 31 May, keeps day numbers equal across the rows.
    // The year 9999 row shows that a bar's span isn't cut to this range either.
    const TimelineRange r{QDate(2026, 2, 1), 120};
    const auto bar = timelineBar(p, r, days.today());
    QVERIFY(bar.dated);
    QCOMPARE(bar.startDay, startDay);
    QCOMPARE(bar.spanDays, span);
    QCOMPARE(bar.fraction, shown);
    QCOMPARE(bar.outline, outline);
  }

  void barExtras() {
    const auto days = tlTuesday();
    const TimelineRange r{QDate(2026, 2, 1), 120};
    // When neither date parses there is nothing to place, so the bar is marked as not dated.
    QVERIFY(!timelineBar(tlDated("p", "soon", "later"), r, days.today()).dated);

    ProjectInfo p = tlDated("p", "2026-03-01", "2026-03-10");
    MilestoneRecord beta, undated, bad;
    beta.name = "Beta";
    beta.targetDate = "2026-05-04";  // outside the bar's span: still drawn
    undated.name = "Undated";
    bad.name = "Bad";
    bad.targetDate = "May";
    // Milestones without a date, or with one that doesn't parse, are dropped. Only Beta is left,
    // although it isn't first in the list.
    p.milestones = {undated, beta, bad};
    const auto bar = timelineBar(p, r, days.today());
    QCOMPARE(bar.milestones.size(), 1u);
    // 4 May is day 92, well past the bar, which ends on day 37.
    QCOMPARE(bar.milestones[0].day, r.dayOf(QDate(2026, 5, 4)));
    QCOMPARE(milestoneHelp(bar.milestones[0].name, bar.milestones[0].target, days),
             QStringLiteral("Beta, May 4"));
  }

  void help_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("help");
    const int st = int(S::started);
    QTest::newRow("both") << "2026-03-03"
                          << "2026-04-14" << st << 0.4 << 5
                          << "Website relaunch, Mar 3 → Apr 14, 40% done";
    QTest::newRow("from") << "2026-01-08"
                          << "" << st << 0.0 << 0 << "Website relaunch, from Jan 8";
    // The year is written because it differs from the current one, 2026; the rows with 2026 dates
    // leave it out.
    QTest::newRow("due, other year")
        << ""
        << "2027-12-01" << st << 0.0 << 0 << "Website relaunch, due Dec 1, 2027";
    // The help repeats the stored text when it can't be parsed, whereas the bar treats such a date
    // as missing.
    QTest::newRow("unparsable as stored") << "soon"
                                          << "" << st << 0.0 << 0 << "Website relaunch, from soon";
    // The percentage depends on the task total: with no tasks, even a fraction of 0.9 is not
    // mentioned.
    QTest::newRow("no tasks, no percent") << ""
                                          << "" << st << 0.9 << 0 << "Website relaunch";
    // 12.5 rounds to 13 and, in the next row, 0.5 to 1, so one task done out of 200 doesn't read
    // as 0%.
    QTest::newRow("halves up") << ""
                               << "" << st << 0.125 << 8 << "Website relaunch, 13% done";
    QTest::newRow("half a percent") << ""
                                    << "" << st << 0.005 << 200 << "Website relaunch, 1% done";
    // Unlike the bar, which is drawn full for a completed project, the text gives the real 80%.
    QTest::newRow("completed keeps its fraction")
        << ""
        << "" << int(S::completed) << 0.8 << 5 << "Website relaunch, 80% done";
  }
  void help() {
    QFETCH(QString, start);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(double, fraction);
    QFETCH(int, total);
    QFETCH(QString, help);
    const auto opt = [](const QString& s) {
      return s.isEmpty() ? TlOpt() : TlOpt(s.toStdString());
    };
    ProjectInfo p = tlDated("x", opt(start), opt(target), S(status), fraction, total);
    // tlDated uses the id as the name, so the name shown in the help has to be set afterwards.
    p.name = "Website relaunch";
    QCOMPARE(barHelp(p, tlTuesday()), help);
  }

  void rowsDotsAndDatelessRows() {
    const auto days = tlTuesday();
    const auto now = days.now().toSecsSinceEpoch();
    std::vector<ProjectInfo> ps{tlStarted("fresh", {tlUpdate(now - 3600, H::atRisk)}),
                                tlStarted("stale", {tlUpdate(now - 7 * 86400, H::offTrack)}),
                                tlDated("paused", "2026-03-01", {}, S::paused)};
    const auto rows = timelineRows(refsOf(ps), timelineRange(refsOf(ps), days.today()), days);
    // Three projects and two group headers: rows 0 and 3 are the headers for In progress and
    // Paused.
    QCOMPARE(rows.size(), 5u);
    QCOMPARE(rows[1].dot, int(H::atRisk));
    QCOMPARE(rows[1].dotHelp, QStringLiteral("At risk"));
    QCOMPARE(rows[2].dot, 4);
    QCOMPARE(rows[2].dotHelp, QStringLiteral("No update"));
    // A project without dates still gets its row, with a bar that is not dated.
    QVERIFY(!rows[2].bar.dated);
    // A paused project has no dot, although it has no updates either; the "No update" dot belongs
    // to the started one.
    QCOMPARE(rows[4].dot, 0);
    QVERIFY(rows[4].bar.dated);
  }

  // The review, on Tuesday 10 March 2026: this week runs from Monday 9 March, and the last due
  // time is Friday 6 March 09:00.
  void weekBoundsAndLabels_data() {
    QTest::addColumn<int>("week");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("dates");
    QTest::newRow("this") << 0 << "This week"
                          << "Mar 9 – Mar 15";
    QTest::newRow("last") << -1 << "Last week"
                          << "Mar 2 – Mar 8";
    QTest::newRow("two back") << -2 << "Week of Feb 23"
                              << "Feb 23 – Mar 1";
  }
  void weekBoundsAndLabels() {
    QFETCH(int, week);
    QFETCH(QString, label);
    QFETCH(QString, dates);
    const auto days = tlTuesday();
    const auto b = weekBounds(days, week);
    QCOMPARE(b.start.time(), QTime(0, 0));
    QCOMPARE(b.start.date().dayOfWeek(), 1);
    // The end is the Monday after the week and not part of it, while the date text names the last
    // day inside: "Mar 15" for an end of 16 March.
    QCOMPARE(b.start.daysTo(b.end), 7);
    QCOMPARE(weekLabel(week, b, days), label);
    QCOMPARE(weekDates(b, days), dates);
  }

  void cardsAsOfTheWeek() {
    const auto days = tlTuesday();
    // This moment is both the start of this week and the end of last week, so the tests on either
    // side of it use monday and monday - 1.
    const auto monday = tlAt(QDate(2026, 3, 9), QTime(0, 0));
    const auto due = tlAt(QDate(2026, 3, 6), QTime(9, 0));
    std::vector<ProjectInfo> ps{
        tlStarted("at start", {tlUpdate(monday)}),
        tlStarted("at due", {tlUpdate(due)}),
        tlStarted("before due", {tlUpdate(due - 1, H::atRisk)}),
        tlStarted("never"),
        tlDated("planned", {}, {}, S::planned),
    };
    auto cards = weekCards(refsOf(ps), days, 0);
    // The planned project gets no card. QCOMPARE leaves the method when it fails, so the indexes
    // below are reached with exactly four cards.
    QCOMPARE(cards.size(), 4u);
    QCOMPARE((QList<bool>{cards[0].updatedThisWeek, cards[1].updatedThisWeek,
                          cards[2].updatedThisWeek, cards[3].updatedThisWeek}),
             (QList<bool>{true, false, false, false}));
    QCOMPARE((QList<bool>{cards[0].due, cards[1].due, cards[2].due, cards[3].due}),
             (QList<bool>{false, false, true, true}));
    QCOMPARE(weekCounts(cards), QStringLiteral("4 active projects, 1 updated"));

    // Last week: an update at this week's Monday 00:00 belongs to this week; health is the one of
    // the newest update before last week's end, judged at that end; nothing is due.
    std::vector<ProjectInfo> past{
        tlStarted("p", {tlUpdate(monday, H::offTrack), tlUpdate(monday - 1, H::atRisk)}),
        tlStarted("later", {tlUpdate(monday + 60, H::offTrack)}),
    };
    cards = weekCards(refsOf(past), days, -1);
    // The card holds the project as it was then: the update at Monday 00:00 is cut from the copy,
    // and the health falls back from off track to that of the older update.
    QCOMPARE(cards[0].asOf.updates.size(), 1u);
    QCOMPARE(cards[0].asOf.health, H::atRisk);
    QCOMPARE(cards[0].at, monday);
    QVERIFY(cards[0].updatedThisWeek);
    QVERIFY(!cards[0].due);
    // A project whose first update came after the reviewed week keeps its card, but with no
    // updates and no health, even though its current health is off track.
    QVERIFY(cards[1].asOf.updates.empty());
    QCOMPARE(cards[1].asOf.health, std::nullopt);
    // "p" needs attention because its at-risk update is one second old at the card's own time, the
    // end of last week. "later" has no health to judge and goes with the fine ones.
    const auto s = reviewSections(cards, days);
    QCOMPARE(tlIdsOf(s.attention), QStringList{"p"});
    QCOMPARE(tlIdsOf(s.fine), QStringList{"later"});
    QCOMPARE(weekCounts({cards[0]}), QStringLiteral("1 active project, 1 updated"));
    QCOMPARE(weekCounts({}), QStringLiteral("0 active projects, 0 updated"));
  }

  // Off track comes before at risk, and equal healths keep their input order, which gives B, D, A,
  // C. An outdated off-track update or none at all doesn't count as needing attention, so "old"
  // and "none" land in fine.
  void sectionsWorstFirst() {
    const auto days = tlTuesday();
    const auto now = days.now().toSecsSinceEpoch();
    std::vector<ProjectInfo> ps{tlStarted("A", {tlUpdate(now - 60, H::atRisk)}),
                                tlStarted("B", {tlUpdate(now - 60, H::offTrack)}),
                                tlStarted("ok", {tlUpdate(now - 60)}),
                                tlStarted("C", {tlUpdate(now - 60, H::atRisk)}),
                                tlStarted("D", {tlUpdate(now - 60, H::offTrack)}),
                                tlStarted("old", {tlUpdate(now - 7 * 86400, H::offTrack)}),
                                tlStarted("none")};
    const auto cards = weekCards(refsOf(ps), days, 0);
    const auto s = reviewSections(cards, days);
    QCOMPARE(tlIdsOf(s.attention), (QStringList{"B", "D", "A", "C"}));
    QCOMPARE(tlIdsOf(s.fine), (QStringList{"ok", "old", "none"}));

    // Two to a row; a lone card stands beside nothing.
    const auto rows = reviewRows(s, {}, days);
    QStringList keys;
    // A key carries the index of the left card, so it rises by two per row. The "+" marks a row
    // with a right card; the third fine card has none.
    for (const auto& r : rows) keys << r.key + (r.right.isEmpty() ? "" : "+");
    QCOMPARE(keys, (QStringList{"h-attention", "attention-0+", "attention-2+", "h-fine", "fine-0+",
                                "fine-2"}));
  }

  // A card is listed when it is due and led by the given person. "mine, fresh" has the right lead
  // but was updated a minute ago, so it drops out.
  void myDue() {
    const auto days = tlTuesday();
    const auto now = days.now().toSecsSinceEpoch();
    std::vector<ProjectInfo> ps{
        tlStarted("mine", {}, "me"), tlStarted("theirs", {}, "grace"), tlStarted("nobody"),
        tlStarted("mine, fresh", {tlUpdate(now - 60)}, "me"), tlStarted("mine too", {}, "me")};
    const auto cards = weekCards(refsOf(ps), days, 0);
    QCOMPARE(tlIdsOf(myDueCards(cards, "me")), (QStringList{"mine", "mine too"}));
    // Without a person the list is empty: an unset id must not match the project that has no lead.
    QVERIFY(myDueCards(cards, {}).empty());
    // The same projects looked at for last week give nothing, because a past week has no due
    // cards.
    QVERIFY(myDueCards(weekCards(refsOf(ps), days, -1), "me").empty());
  }

  void cardTexts() {
    const auto days = tlTuesday();
    const auto now = days.now().toSecsSinceEpoch();
    ProjectInfo stale = tlStarted("stale", {tlUpdate(now - 7 * 86400, H::atRisk)}, "me");
    stale.progress.fraction = 0.125;
    ProjectInfo over = tlStarted("over", {tlUpdate(now - 3600)});
    over.progress.fraction = 1.3;
    std::vector<ProjectInfo> ps{stale, over, tlDated("quiet", {}, {}, S::paused)};
    const auto cards = weekCards(refsOf(ps), days, 0);
    const auto a = cardFields(cards[0], "me", days);
    // The seven-day-old update is too old to show: its health becomes 0 and a line with its age
    // takes its place.
    QCOMPARE(a["shown"].toBool(), false);
    QCOMPARE(a["quiet"].toString(), QStringLiteral("No update for 7 days."));
    // 12.5 rounds up, the same as in the bar help.
    QCOMPARE(a["percent"].toString(), QStringLiteral("13"));
    QCOMPARE(a["isLead"].toBool(), true);
    QCOMPARE(a["health"].toInt(), 0);
    const auto b = cardFields(cards[1], "me", days);
    QCOMPARE(b["shown"].toBool(), true);
    // The text keeps the real 130 while the fraction for drawing stops at 1.0, so the two
    // deliberately disagree for an overfull project.
    QCOMPARE(b["percent"].toString(), QStringLiteral("130"));
    QCOMPARE(b["fraction"].toDouble(), 1.0);
    QCOMPARE(b["isLead"].toBool(), false);
    QCOMPARE(b["dueHint"].toString(), QStringLiteral("Due Friday"));
    // No age means there was never an update, which gets its own sentence. One day takes the
    // singular.
    QCOMPARE(quietLine(std::nullopt), QStringLiteral("No updates yet."));
    QCOMPARE(quietLine(1), QStringLiteral("No update for 1 day."));
  }

  // White space is judged by Unicode, not just ASCII, and is cut from the ends alone. The zero
  // width space isn't in that class, so a text starting with it stays as typed.
  void trim_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("spaces and blank lines") << "  The sentence.\n\n"
                                            << "The sentence.";
    QTest::newRow("white only") << " \n\t \r\n"
                                << "";
    QTest::newRow("no-break and em spaces") << "\u00a0\u2003Done\u3000"
                                            << "Done";
    QTest::newRow("zero width space is not white") << "\u200bDone"
                                                   << "\u200bDone";
    QTest::newRow("inner lines kept") << "\nOne\n\nTwo \n"
                                      << "One\n\nTwo";
  }
  void trim() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimmedUpdate(text), trimmed);
  }

  void composerStateByCard() {
    // Declared before the cards that are given its address, so it is destroyed after them.
    WeeklyReview review;
    UpdateCardLogic a, b;
    a.setReview(&review);
    a.setProjectId("a");
    b.setReview(&review);
    b.setProjectId("b");
    // The spies start after the ids are set, so signals from the setup aren't counted.
    QSignalSpy aChanged(&a, &UpdateCardLogic::changed), bChanged(&b, &UpdateCardLogic::changed);
    QSignalSpy aComposing(&a, &UpdateCardLogic::composingChanged),
        bComposing(&b, &UpdateCardLogic::composingChanged);
    QSignalSpy aFocus(&a, &UpdateCardLogic::focusRequested);

    review.setWriting("a");
    QVERIFY(a.composing());
    // Opening the composer asks for the focus once; the health starts as on track for a project
    // with no updates known here.
    QCOMPARE(aFocus.size(), 1);
    QCOMPARE(a.health(), int(H::onTrack));
    // The text is kept exactly as typed, spaces included, as the checks after reopening show.
    a.setText("  draft ");
    a.setHealth(int(H::offTrack));
    QVERIFY(a.canPost());
    // Both cards listen to the same review, but a change for "a" must not make the card for "b"
    // signal.
    QCOMPARE(bChanged.size(), 0);
    QCOMPARE(bComposing.size(), 0);

    // Escape keeps the text; reopening presets the health again.
    review.escape();
    QVERIFY(!a.composing());
    review.setWriting("a");
    QCOMPARE(a.text(), QStringLiteral("  draft "));
    // Off track was chosen before Escape; unlike the text, that choice isn't kept.
    QCOMPARE(a.health(), int(H::onTrack));

    // Another card's composer closes this one and keeps its text.
    review.setWriting("b");
    QVERIFY(!a.composing() && b.composing());
    QCOMPARE(a.text(), QStringLiteral("  draft "));

    // Blank text cannot be posted; posting clears and closes before anything is sent.
    b.setText(" \n ");
    QVERIFY(!b.canPost());
    // Posting checks the text itself and doesn't rely on the caller asking canPost first: with
    // blank text the composer stays open and the text unchanged.
    review.post("b");
    QVERIFY(b.composing());
    QCOMPARE(b.text(), QStringLiteral(" \n "));
    b.setText(" Shipped \n");
    review.post("b");
    QVERIFY(!b.composing());
    QVERIFY(b.text().isEmpty());

    // Cancel clears the text.
    review.setWriting("a");
    // Cancel differs from Escape here: both close the composer, but Escape keeps the draft.
    review.cancel("a");
    QVERIFY(!a.composing());
    QVERIFY(a.text().isEmpty());

    // A recycled card view follows the id it shows now.
    b.setProjectId("a");
    a.setText("again");
    QCOMPARE(b.text(), QStringLiteral("again"));
  }
};

// As the class is defined in a .cpp file, its moc output is included here, after the full
// definition.
VUSK_QT_TEST(ProjectsTimelineTest)
#include "timeline_test.moc"
