// The overview's judgements without a window, on Tuesday 10 March 2026 14:00 in Berlin: staleness
// and shown health at the seven-day edge, quiet days, the next milestone, lateness, the orders,
// the weekly due time across a clock change, the filters, counts, groups, the width rule, the
// strip and the peek's hover rules under a hand-run scheduler; what a list row's drawn face
// shows and where.

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

#include "app/kit/Days.h"
#include "app/kit/Env.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/Theme.h"
#include "app/projects/OverviewLogic.h"
#include "app/projects/ProjectFacts.h"
#include "app/projects/ProjectRowItem.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::projects;
using S = ProjectStatusRecord;
using H = HealthRecord;

namespace {

const QTimeZone berlinZone("Europe/Berlin");

kit::Days daysAt(QDateTime now) {
  return kit::Days(
      berlinZone, [now] { return now; }, QLocale(QLocale::English, QLocale::UnitedStates));
}
kit::Days tuesday() { return daysAt(QDateTime(QDate(2026, 3, 10), QTime(14, 0), berlinZone)); }
std::int64_t nowSecs() { return tuesday().now().toSecsSinceEpoch(); }

ProjectInfo project(std::string id, S status = S::started, std::optional<std::int64_t> ageSecs = {},
                    std::optional<H> health = {}) {
  ProjectInfo p;
  p.id = p.name = std::move(id);
  p.status = status;
  p.health = health;
  if (ageSecs) {
    ProjectUpdateRecord u;
    u.createdAt = nowSecs() - *ageSecs;
    p.updates.push_back(u);
  }
  return p;
}

MilestoneRecord milestone(std::string id, std::optional<std::string> target, std::uint32_t total,
                          double fraction) {
  MilestoneRecord m;
  m.id = m.name = std::move(id);
  m.targetDate = std::move(target);
  m.progress.total = total;
  m.progress.fraction = fraction;
  return m;
}

QStringList idsOf(const std::vector<ProjectInfo>& ps) {
  QStringList out;
  for (const auto& p : ps) out << QString::fromStdString(p.id);
  return out;
}
QStringList idsOf(const ProjectRefs& ps) {
  QStringList out;
  for (const auto* p : ps) out << QString::fromStdString(p->id);
  return out;
}

// A scheduler the test runs by hand: the waits pile up, and `advance` ends those due.
struct ManualClock {
  std::chrono::milliseconds now{0};
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> waits;
  PeekHover::Scheduler scheduler() {
    return [this](std::chrono::milliseconds d, std::function<void()> f) {
      waits.emplace_back(now + d, std::move(f));
    };
  }
  void advance(int ms) {
    now += std::chrono::milliseconds(ms);
    for (bool ran = true; ran;) {
      ran = false;
      for (std::size_t i = 0; i < waits.size(); ++i) {
        if (waits[i].first > now) continue;
        auto f = std::move(waits[i].second);
        waits.erase(waits.begin() + std::ptrdiff_t(i));
        f();
        ran = true;
        break;
      }
    }
  }
};

// A list row's face as the list makes it: 13 px regular text, the list's column widths.
std::unique_ptr<ProjectRowItem> rowItem(double width = 1000) {
  auto face = std::make_unique<ProjectRowItem>();
  kit::Env* env = kit::Env::of(face.get());
  env->setFontSize(13);
  env->setFontWeight(QFont::Normal);
  face->setSize({width, 44});
  face->setWidths({116, 60, 92, 92, 132});
  face->setName(QStringLiteral("Analytical Notes"));
  face->setProjectColor(QStringLiteral("#3A7BD5"));
  face->setHealth(2);
  face->setLeadName(QStringLiteral("Ada Lovelace"));
  face->setTarget(QStringLiteral("Mar 12"));
  face->setHasProgress(true);
  face->setFraction(0.4);
  face->setPercent(QStringLiteral("40%"));
  face->setMilestone(QStringLiteral("Beta"));
  return face;
}

const ProjectRowItem::Text* drawnText(const std::vector<ProjectRowItem::Text>& texts,
                                      const QString& t) {
  const auto found =
      std::find_if(texts.begin(), texts.end(), [&](const auto& x) { return x.text == t; });
  return found == texts.end() ? nullptr : &*found;
}

QImage paintedItem(ProjectRowItem& face) {
  QImage image(face.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  face.paint(&painter);
  return image;
}
}  // namespace

Q_DECLARE_METATYPE(std::optional<std::int64_t>)

class ProjectsOverviewTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { kit::LayoutScale::shared().setValue(1.0); }

  void staleHealthQuiet_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("age");  // -1: no updates
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("label");  // empty: none
    QTest::addColumn<qint64>("quiet");   // -1: none
    const qint64 week = staleAfter;
    QTest::newRow("started, no updates") << int(S::started) << -1LL << true << "No update" << -1LL;
    QTest::newRow("a second short of a week")
        << int(S::started) << week - 1 << false << "At risk" << 6LL;
    QTest::newRow("exactly a week") << int(S::started) << week << true << "No update" << 7LL;
    QTest::newRow("paused a month") << int(S::paused) << 30 * 86400LL << false << "At risk" << 30LL;
    QTest::newRow("2 days 23 hours")
        << int(S::started) << 2 * 86400LL + 23 * 3600 << false << "At risk" << 2LL;
    QTest::newRow("an hour ahead") << int(S::started) << -3600LL << false << "At risk" << 0LL;
  }
  void staleHealthQuiet() {
    QFETCH(int, status);
    QFETCH(qint64, age);
    QFETCH(bool, stale);
    QFETCH(QString, label);
    QFETCH(qint64, quiet);
    auto p = project("p", S(status), age == -1 ? std::nullopt : std::optional<std::int64_t>(age),
                     H::atRisk);
    if (age != -1) {
      // An older, staler update behind the latest changes nothing.
      ProjectUpdateRecord old;
      old.createdAt = nowSecs() - 90 * 86400;
      p.updates.push_back(old);
    }
    const auto days = tuesday();
    const ProjectFacts f(p, days);
    QCOMPARE(f.stale(), stale);
    QCOMPARE(f.health().has_value(), !stale);
    QCOMPARE(f.healthLabel().value_or(QString()), label);
    QCOMPARE(f.daysQuiet().value_or(-1), quiet);
  }

  void wildTimestampsSaturate() {
    const auto days = tuesday();
    auto p = project("p", S::started, 0);
    p.updates[0].createdAt = std::numeric_limits<std::int64_t>::min();
    QVERIFY(ProjectFacts(p, days).stale());
    QVERIFY(*ProjectFacts(p, days).daysQuiet() > 0);
    p.updates[0].createdAt = std::numeric_limits<std::int64_t>::max();
    QVERIFY(!ProjectFacts(p, days).stale());
    QCOMPARE(*ProjectFacts(p, days).daysQuiet(), 0);
  }

  void nextMilestone() {
    const auto days = tuesday();
    auto p = project("p");
    p.milestones = {milestone("A", "2026-01-01", 4, 1.0), milestone("B", {}, 0, 0),
                    milestone("C", "2026-05-01", 2, 0.5), milestone("D", "2026-05-01", 2, 0)};
    QCOMPARE(ProjectFacts(p, days).nextMilestone()->id, "C");  // C before D: the first tie wins
    p.milestones.erase(p.milestones.begin() + 2, p.milestones.end());
    QCOMPARE(ProjectFacts(p, days).nextMilestone()->id, "B");
    p.milestones = {milestone("A", "2026-01-01", 4, 1.0), milestone("E", {}, 1, 1.0)};
    QVERIFY(!ProjectFacts(p, days).nextMilestone());
  }

  void late_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("late");
    QTest::newRow("yesterday") << int(S::started) << "2026-03-09" << true;
    QTest::newRow("today") << int(S::started) << "2026-03-10" << false;
    QTest::newRow("not a day") << int(S::started) << "March 9" << false;
    QTest::newRow("none") << int(S::started) << "" << false;
    QTest::newRow("canceled, past") << int(S::canceled) << "2025-01-01" << false;
    QTest::newRow("completed, past") << int(S::completed) << "2025-01-01" << false;
  }
  void late() {
    QFETCH(int, status);
    QFETCH(QString, target);
    auto p = project("p", S(status));
    if (!target.isEmpty()) p.targetDate = target.toStdString();
    const auto days = tuesday();
    QTEST(ProjectFacts(p, days).late(), "late");
  }

  void ordered() {
    auto p = project("P"), q = project("Q"), r = project("R"), s = project("S");
    q.targetDate = "2026-03-01";
    r.targetDate = "2025-12-31";
    const std::vector in{p, q, r, s};
    using O = app::ProjectsOrder;
    QCOMPARE(idsOf(ProjectFacts::ordered(in, O::target)), QStringList({"R", "Q", "P", "S"}));
    QCOMPARE(idsOf(ProjectFacts::ordered(in, O::name)), QStringList({"P", "Q", "R", "S"}));
    std::vector fr{project("a"), project("b"), project("c")};
    fr[0].progress.fraction = 0.5;
    fr[1].progress.fraction = 0.9;
    fr[2].progress.fraction = 0.5;
    QCOMPARE(idsOf(ProjectFacts::ordered(fr, O::progress)), QStringList({"b", "a", "c"}));
    QCOMPARE(orderNamed("target"), O::target);
    QCOMPARE(orderNamed("due"), O::name);
  }

  void lastDue_data() {
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QDateTime>("due");
    const auto t = [](int y, int m, int d, int h, int min, int sec = 0) {
      return QDateTime(QDate(y, m, d), QTime(h, min, sec), berlinZone);
    };
    QTest::newRow("Wednesday noon") << t(2026, 3, 11, 12, 0) << t(2026, 3, 6, 9, 0);
    QTest::newRow("a second after") << t(2026, 3, 13, 9, 0, 1) << t(2026, 3, 13, 9, 0);
    QTest::newRow("exactly then") << t(2026, 3, 13, 9, 0) << t(2026, 3, 6, 9, 0);
    // Berlin moves to summer time on Sunday 29 March: the Friday before keeps its 09:00 in winter
    // time, the Friday after in summer time.
    QTest::newRow("across the change") << t(2026, 4, 1, 8, 0) << t(2026, 3, 27, 9, 0);
    QTest::newRow("summer Friday") << t(2026, 4, 3, 10, 0) << t(2026, 4, 3, 9, 0);
  }
  void lastDue() {
    QFETCH(QDateTime, at);
    QFETCH(QDateTime, due);
    const auto days = tuesday();
    const QDateTime got = projects::lastDue(at, days);
    QCOMPARE(got.toSecsSinceEpoch(), due.toSecsSinceEpoch());
  }

  void shownFilters_data() {
    QTest::addColumn<QStringList>("leads");
    QTest::addColumn<QStringList>("health");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("none") << QStringList() << QStringList()
                          << QStringList({"a", "b", "c", "d", "e"});
    QTest::newRow("one lead") << QStringList({"u1"}) << QStringList() << QStringList({"a", "c"});
    QTest::newRow("no update") << QStringList() << QStringList({"No update"})
                               << QStringList({"b", "e"});
    QTest::newRow("on track") << QStringList() << QStringList({"On track"}) << QStringList({"c"});
    QTest::newRow("both") << QStringList({"u1"}) << QStringList({"No update", "On track"})
                          << QStringList({"c"});
  }
  void shownFilters() {
    QFETCH(QStringList, leads);
    QFETCH(QStringList, health);
    auto a = project("a", S::started, 3600, H::atRisk);
    a.leadId = "u1";
    auto b = project("b", S::started, 8 * 86400, H::onTrack);  // said on track, but quiet
    b.leadId = "u2";
    auto c = project("c", S::paused, 90 * 86400, H::onTrack);
    c.leadId = "u1";
    const auto d = project("d", S::planned);  // no health: dropped by any health filter
    const auto e = project("e", S::started);
    app::ProjectsFilter filter;
    for (const auto& l : leads) filter.leads.push_back(l.toStdString());
    for (const auto& h : health) filter.health.push_back(h.toStdString());
    const auto days = tuesday();
    const std::vector all{a, b, c, d, e};
    QTEST(idsOf(shown(all, filter, app::ProjectsOrder::name, days)), "shown");
  }

  void countsAndGroups() {
    using T = app::ProjectsTab;
    QCOMPARE(tabCounts({}), (std::array<int, 5>{0, 0, 0, 0, 0}));
    const std::vector ps{project("c1", S::canceled), project("p1", S::paused),
                         project("s1", S::started),  project("b1", S::backlog),
                         project("s2", S::started),  project("d1", S::completed)};
    QCOMPARE(tabCounts(refsOf(ps)), (std::array<int, 5>{3, 0, 1, 2, 6}));
    const auto lines = [&](T tab, std::set<S> collapsed) {
      QStringList out;
      for (const ListLine& l : listLines(refsOf(ps), tab, collapsed))
        out << (l.project ? QString::fromStdString(l.project->id)
                          : QStringLiteral("[%1 %2%3]")
                                .arg(int(l.status))
                                .arg(l.count)
                                .arg(l.collapsed ? " folded" : ""));
      return out;
    };
    const std::set<S> startFolded{S::completed, S::canceled};
    QCOMPARE(lines(T::all, startFolded), QStringList({"[3 2]", "s1", "s2", "[4 1]", "p1", "[1 1]",
                                                      "b1", "[5 1 folded]", "[6 1 folded]"}));
    QCOMPARE(lines(T::active, {S::started}), QStringList({"[3 2 folded]", "[4 1]", "p1"}));
    QCOMPARE(lines(T::planned, {}), QStringList());
    QCOMPARE(emptyTabText(T::planned), "Nothing planned.");

    // The lines the list's view is given are these groups, keyed for the view.
    QStringList keys;
    for (const OverviewLine& l : overviewLines(refsOf(ps), T::active, {S::paused}, tuesday()))
      keys << l.key + (l.collapsed ? " folded" : "");
    QCOMPARE(keys, QStringList({"h-3", "p-s1", "p-s2", "h-4 folded"}));
  }

  void droppedColumns_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("dropped");
    QTest::newRow("828") << 828.0 << 1.0 << 0;
    QTest::newRow("827") << 827.0 << 1.0 << 1;
    QTest::newRow("664") << 664.0 << 1.0 << 1;
    QTest::newRow("663") << 663.0 << 1.0 << 2;
    QTest::newRow("1000") << 1000.0 << 1.0 << 0;
    QTest::newRow("1000 at 1.25") << 1000.0 << 1.25 << 1;
    QTest::newRow("1242 at 1.5") << 1242.0 << 1.5 << 0;
    QTest::newRow("1241 at 1.5") << 1241.0 << 1.5 << 1;
  }
  void droppedColumns() {
    QFETCH(double, width);
    QFETCH(double, scale);
    QTEST(projects::droppedColumns(width, scale), "dropped");
  }

  void strip() {
    const auto days = tuesday();
    QCOMPARE(stripCounts({}, days), StripCounts{});
    const std::vector ps{project("quiet off", S::started, 8 * 86400, H::offTrack),
                         project("paused", S::paused, 3600, H::offTrack),
                         project("planned", S::planned, {}, H::atRisk),
                         project("no health", S::started, 86400),
                         project("risk", S::started, 3600, H::atRisk),
                         project("on", S::started, 3600, H::onTrack)};
    QCOMPARE(stripCounts(refsOf(ps), days), (StripCounts{0, 1, 1, 1}));
  }

  void peek() {
    ManualClock clock;
    int changes = 0;
    PeekHover s(clock.scheduler(), [&] { ++changes; });
    const auto peekIs = [&](const char* id) {
      return id ? s.peek() == std::optional<std::string>(id) : !s.peek();
    };
    // Under half a second on a row and off: nothing opens.
    s.hoverRow("a", true);
    clock.advance(400);
    s.hoverRow("a", false);
    clock.advance(200);
    QVERIFY(peekIs(nullptr));
    // Resting half a second opens it.
    s.hoverRow("a", true);
    clock.advance(500);
    QVERIFY(peekIs("a"));
    // From the row onto its peek: it stays; off the peek into space: gone after 0.18 s.
    s.hoverRow("a", false);
    s.hoverPeek(true);
    clock.advance(300);
    QVERIFY(peekIs("a"));
    s.hoverPeek(false);
    clock.advance(179);
    QVERIFY(peekIs("a"));
    clock.advance(1);
    QVERIFY(peekIs(nullptr));
    // Off the peek back onto its own row: it stays.
    s.hoverRow("a", true);
    clock.advance(500);
    s.hoverPeek(true);
    s.hoverRow("a", false);
    s.hoverPeek(false);
    s.hoverRow("a", true);
    clock.advance(400);
    QVERIFY(peekIs("a"));
    // Straight onto row b: a's peek goes at once, b's opens half a second later. The leave of a
    // arriving after the enter of b changes nothing.
    s.hoverRow("b", true);
    QVERIFY(peekIs(nullptr));
    s.hoverRow("a", false);
    QCOMPARE(s.row(), std::optional<std::string>("b"));
    clock.advance(499);
    QVERIFY(peekIs(nullptr));
    clock.advance(1);
    QVERIFY(peekIs("b"));
    QVERIFY(changes > 0);
  }

  // Each cell's text stands at its column's start (the inset 28, gaps of 12, the name column
  // taking what the fixed ones leave), after the pie and the diamond, centred in the row; the
  // two rightmost columns give way without a trace.
  void rowItemTexts_data() {
    QTest::addColumn<int>("dropped");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<double>>("xs");  // name, health words, target, percent, milestone
    // 1000 - 56 - (116 + 60 + 92 + 92 + 132 + 5 x 12) = 392 for the name.
    QTest::newRow("all columns") << 0 << 1.0 << QList<double>{47, -1, 632, 758, 857};
    QTest::newRow("one dropped") << 1 << 1.0 << QList<double>{47, -1, 776, 902, -2};
    QTest::newRow("two dropped") << 2 << 1.0 << QList<double>{47, -1, 880, -2, -2};
    // Inset 42, gaps 18, columns 174, 90, 138, 138, 198: 88 left for the name, which is cut;
    // the square, the diamond's frame and the pie take whole pixels.
    QTest::newRow("scale 1.5") << 0 << 1.5
                               << QList<double>{42 + 14 + 15, -1, 448, 604 + 21 + 12, 760 + 17 + 9};
  }
  void rowItemTexts() {
    QFETCH(int, dropped);
    QFETCH(double, scale);
    QFETCH(QList<double>, xs);
    kit::LayoutScale::shared().setValue(scale);
    const auto face = rowItem();
    face->setDropped(dropped);
    const auto texts = face->texts();
    // The name is drawn first, whole or cut.
    const auto* name = &texts.front();
    const auto* words = drawnText(texts, QStringLiteral("At risk"));
    const auto* target = drawnText(texts, QStringLiteral("Mar 12"));
    const auto* percent = drawnText(texts, QStringLiteral("40%"));
    const auto* milestone = drawnText(texts, QStringLiteral("Beta"));
    const QList<const ProjectRowItem::Text*> found{name, words, target, percent, milestone};
    for (int i = 0; i < found.size(); ++i) {
      if (xs[i] == -2) {
        QVERIFY2(!found[i], qPrintable(QString::number(i)));
        continue;
      }
      QVERIFY2(found[i], qPrintable(QString::number(i)));
      if (xs[i] >= 0) QCOMPARE(found[i]->at.x(), xs[i]);
      const double middle = found[i]->at.y() + QFontMetricsF(found[i]->font).height() / 2;
      QVERIFY2(std::abs(middle - 22) <= 1.5, qPrintable(QString::number(middle)));
    }
    // The health words sit inside their chip, where the chip's tooltip and name stand.
    const QRectF chip = face->healthBox();
    QVERIFY(chip.contains(QRectF(words->at, QSizeF(words->width, 1))));
    QCOMPARE(chip.x(), face->cell(1).x());
    QCOMPARE(face->targetBox().topLeft(), target->at);
    QCOMPARE(face->milestoneBox().isEmpty(), dropped > 0);
    QCOMPARE(texts.size(), std::size_t(5 - dropped));
    QCOMPARE(name->text == QStringLiteral("Analytical Notes"), scale == 1.0);
    QVERIFY(name->at.x() + name->width <= face->cell(0).right() + 0.5);
  }

  // A name longer than its column is cut with an ellipsis and its star still stands inside the
  // column; a short one is drawn whole with the star right after it.
  void rowItemLongName() {
    const auto face = rowItem(800);
    face->setFavorite(true);
    const double shortEnd = face->texts().front().at.x() + face->texts().front().width;
    QCOMPARE(face->texts().front().text, QStringLiteral("Analytical Notes"));
    QCOMPARE(face->starBox().x(), shortEnd + 10);
    QSignalSpy moved(face.get(), &ProjectRowItem::boxesChanged);
    face->setName(QStringLiteral("The Difference Engine and its many tables ").repeated(3));
    QVERIFY(!moved.isEmpty());
    const auto shown = face->texts().front();
    QVERIFY(shown.text.endsWith(QChar(0x2026)));
    QVERIFY(shown.text.size() > 10);
    const double nameEnd = face->cell(0).right();
    QVERIFY(face->starBox().right() <= nameEnd + 0.5);
    QCOMPARE(face->starBox().x(), shown.at.x() + shown.width + 10);
    QVERIFY(QFontMetricsF(shown.font).horizontalAdvance(shown.text) <= shown.width + 1);
  }

  // What the face worked out is made again when the layout scale, the text size, the theme or
  // the row's width change after a first drawing, and the parts' places are told again.
  void rowItemFollowsScaleTextAndTheme() {
    const auto face = rowItem();
    kit::Env* env = kit::Env::of(face.get());
    const auto target = [&] { return *drawnText(face->texts(), QStringLiteral("Mar 12")); };
    QCOMPARE(target().at.x(), 632.0);
    const int plainSize = target().font.pixelSize();
    QSignalSpy moved(face.get(), &ProjectRowItem::boxesChanged);
    kit::LayoutScale::shared().setValue(1.5);
    QCOMPARE(target().at.x(), 448.0);
    QCOMPARE(face->targetBox().x(), 448.0);
    QVERIFY(!moved.isEmpty());
    kit::LayoutScale::shared().setValue(1.0);
    env->setTextScale(1.5);
    QCOMPARE(target().font.pixelSize(), qRound(plainSize * 1.5));
    QVERIFY(face->targetBox().width() > target().width - 0.5);
    env->setTextScale(1.0);
    const auto presets = kit::Theme::presets();
    const auto dark =
        std::find_if(presets.begin(), presets.end(), [](const auto& t) { return t.isDark(); });
    QVERIFY(dark != presets.end());
    env->setTheme(*dark);
    QCOMPARE(target().color, dark->text());
    QCOMPARE(paintedItem(*face).pixel(20, 5), dark->window().rgb());
    face->setWidth(800);
    QCOMPARE(target().at.x(), 432.0);
  }

  // Empty cells show the faint dash; a quiet project's health reads "No update"; a late target
  // is drawn in the stalled ink.
  void rowItemPlaceholders() {
    const auto face = rowItem();
    face->setHealth(0);
    face->setLeadName({});
    face->setTarget({});
    face->setHasProgress(false);
    face->setMilestone({});
    const auto texts = face->texts();
    QCOMPARE(std::count_if(texts.begin(), texts.end(),
                           [](const auto& t) { return t.text == QStringLiteral("–"); }),
             5);
    QCOMPARE(face->healthText(), QStringLiteral("–"));
    QVERIFY(face->leadBox().isEmpty());
    const QColor muted = kit::Env::of(face.get())->theme().muted();
    for (const auto& t : texts)
      if (t.text == QStringLiteral("–")) QCOMPARE(t.color.rgb(), muted.rgb());
    face->setStale(true);
    QVERIFY(drawnText(face->texts(), QStringLiteral("No update")));
    QCOMPARE(face->healthText(), QStringLiteral("No update"));
    face->setTarget(QStringLiteral("Mar 9"));
    face->setLate(true);
    QCOMPARE(drawnText(face->texts(), QStringLiteral("Mar 9"))->color, kit::Pace::stalledText());
  }

  // The face covers its row with the window's colour, the hover fill over it while lit, the
  // project's colour in its square and the lead's initials tile where the tooltip stands.
  void rowItemPaints() {
    const auto face = rowItem();
    const kit::Theme theme = kit::Env::of(face.get())->theme();
    const QImage rest = paintedItem(*face);
    const QPoint blank(20, 5);
    QCOMPARE(rest.pixel(blank), theme.window().rgb());
    QCOMPARE(rest.pixel(32, 22), QColor(QStringLiteral("#3A7BD5")).rgb());
    const QRectF tile = face->leadBox();
    QCOMPARE(tile, QRectF(560, 12, 20, 20));
    QVERIFY(rest.pixel(tile.topLeft().toPoint() + QPoint(2, 10)) != theme.window().rgb());
    face->setLit(true);
    const QImage lit = paintedItem(*face);
    QVERIFY(lit.pixel(blank) != rest.pixel(blank));
    QCOMPARE(qAlpha(lit.pixel(blank)), 255);
  }
};

VUSK_QT_TEST(ProjectsOverviewTest)
#include "overview_test.moc"
