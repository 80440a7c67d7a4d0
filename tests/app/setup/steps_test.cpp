// The setup flow's table and its saves in order, the time zones, picture squaring, and the
// profile and theme steps against the local server.

#include <QtTest>

#include "app/kit/ImagePicking.h"
#include "app/kit/Theme.h"
#include "app/model/SessionCore.h"
#include "app/setup/SetupFlowLogic.h"
#include "app/setup/SetupState.h"
#include "app/setup/SetupSteps.h"
#include "app/setup/TimeZones.h"
#include "core/lib.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using namespace vusk::setup;

namespace {

std::optional<SetupRecord> recordOf(const SessionCore& m, const std::string& ws) {
  if (!m.session()) return std::nullopt;
  for (const auto& r : m.session()->setups)
    if (r.workspaceId == ws) return r;
  return std::nullopt;
}

// The server's stored setup of Ada's workspace, as a fresh client would read it.
std::string storedSetup(test::LiveServer& live) {
  return live.server->with_store([&](local::Store& st) {
    for (const auto& s : st.person(live.seed.ada)->setups)
      if (s["workspace_id"].as_string() == live.seed.workspace.str()) return json::dump(s);
    return std::string();
  });
}

}  // namespace

class SetupStepsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void flowTableLeadsEachStep() {
    using K = std::optional<std::string_view>;
    struct Case {
      bool creating;
      std::int64_t step;
      StepView view;
      std::optional<StepMove> back, skip, done;
    };
    const auto go = [](std::int64_t n, K skip = std::nullopt, K done = std::nullopt) {
      return StepMove{n, skip, done, false};
    };
    const auto finish = [](K skip) { return StepMove{0, skip, std::nullopt, true}; };
    const std::vector<Case> cases = {
        {true, 1, StepView::workspace, {}, {}, go(2)},
        {true, 2, StepView::profile, go(1), {}, go(3)},
        {true, 3, StepView::theme, go(2), go(4, "theme"), go(4, {}, "theme")},
        {true, 4, StepView::invite, go(3), go(5, "invite"), go(5, {}, "invite")},
        {true, 5, StepView::starter, go(4), go(6, "starter"), go(6, {}, "starter")},
        {true, 6, StepView::phone, go(5), {}, finish("phone")},
        {true, 0, StepView::phone, go(5), {}, finish("phone")},
        {true, 7, StepView::phone, go(5), {}, finish("phone")},
        {false, 1, StepView::profile, {}, {}, go(2)},
        {false, 2, StepView::theme, go(1), {}, finish({})},
        {false, 0, StepView::theme, go(1), {}, finish({})},
        {false, 9, StepView::theme, go(1), {}, finish({})},
    };
    for (const auto& c : cases) {
      const FlowRow row = flowRow(c.creating, c.step);
      const QByteArray where = QByteArray::number(c.step) + (c.creating ? " creating" : " joining");
      QVERIFY2(row.view == c.view, where);
      QVERIFY2(row.back == c.back, where);
      QVERIFY2(row.skip == c.skip, where);
      QVERIFY2(row.done == c.done, where);
    }
    QCOMPARE(stepLabel(0, true), std::string("Step 0 of 6"));
    QCOMPARE(stepLabel(7, true), std::string("Step 7 of 6"));
    QCOMPARE(stepLabel(1, false), std::string("Step 1 of 2"));
  }

  // Without a workspace every move stays put and only the workspace step shows.
  void flowWithoutWorkspaceSavesNothing() {
    SetupFlowLogic flow;
    flow.setCreating(true);
    flow.setStep(1);
    QCOMPARE(flow.view(), QString("qrc:/Vusk/Setup/WorkspaceStep.qml"));
    QCOMPARE(flow.label(), QString("Step 1 of 6"));
    QVERIFY(flow.hasBack());
    QVERIFY(!flow.hasSkip());
    flow.skip();
    flow.done();
    QCOMPARE(flow.step(), 1);
  }

  // Moves asked one after another without waiting are stored in that order, each on the record
  // the one before left: a skipped theme survives the next step's save, and a finish asked after
  // a move is the last word.
  void savesRunInTurn() {
    test::LiveServer live;
    auto m = live.start();
    SetupState state(*m);
    const std::string ws = live.seed.workspace.str();
    SetupFlowLogic flow;
    flow.setApp(m.get());
    flow.setWorkspaceId(QString::fromStdString(ws));
    flow.setCreating(true);
    flow.setStep(3);
    flow.skip();  // to 4, "theme" skipped
    flow.done();  // to 5, "invite" done
    flow.done();  // to 6, "starter" done
    flow.done();  // the finish, "phone" skipped
    QCOMPARE(flow.step(), 6);
    QTRY_VERIFY_WITH_TIMEOUT(
        recordOf(*m, ws) && !recordOf(*m, ws)->step &&
            recordOf(*m, ws)->skipped == std::vector<std::string>({"theme", "phone"}),
        10000);
    // The cache shows the last save at once; the server has it when its answer came.
    QTRY_VERIFY2_WITH_TIMEOUT(storedSetup(live).find(R"("step":null)") != std::string::npos,
                              storedSetup(live).c_str(), 10000);
  }

  // A save goes out as one literal change, and a new client on the same data folder starts the
  // flow where the last one left it.
  void aNewClientResumesAtTheStoredStep() {
    test::LiveServer live;
    const std::string ws = live.seed.workspace.str();
    {
      auto m = live.start();
      SetupState state(*m);
      live.server->clear_requests();
      bool saved = false;
      state.saveSetup(ws, 2, "theme", std::nullopt, std::nullopt).then([&](bool ok) {
        saved = ok;
      });
      QTRY_VERIFY_WITH_TIMEOUT(saved, 10000);
      const auto bodies = test::request_bodies(*live.server, "POST", "/v1/mutations");
      QCOMPARE(bodies.size(), std::size_t(1));
      const std::string wanted = "{\"workspace_id\":\"" + ws +
                                 "\",\"mutations\":[{\"type\":\"set_setup\",\"step\":2,"
                                 "\"skipped\":[\"theme\",\"phone\"],\"dismissed\":false}]}";
      QCOMPARE(bodies.front(), wanted);
    }
    auto again = live.start();
    QVERIFY(again->setup());
    QCOMPARE(again->setup()->step, std::optional<std::uint8_t>(2));
  }

  void zonesByRegionAndCity() {
    const QList<QByteArray> ids = {"America/Port_of_Spain",
                                   "America/Argentina/Buenos_Aires",
                                   "America/Port-au-Prince",
                                   "Europe/Paris",
                                   "UTC",
                                   "Antarctica/Casey",
                                   "America/Port of Spain",
                                   "Asia/Tokyo",
                                   "Europe/Zürich",
                                   "Europe/Zurich"};
    QCOMPARE(zoneRegions(ids), QStringList({"America", "Europe", "Asia"}));
    // A space sorts before a hyphen; nested ids sort by their city alone; equal keys keep the
    // list's order.
    QCOMPARE(zonesIn("America", ids),
             QStringList({"America/Argentina/Buenos_Aires", "America/Port_of_Spain",
                          "America/Port of Spain", "America/Port-au-Prince"}));
    QCOMPARE(zonesIn("Europe", ids),
             QStringList({"Europe/Paris", "Europe/Zurich", "Europe/Zürich"}));
    QCOMPARE(zoneTitle("America/New_York"), QString("Eastern Time \u00B7 New York"));
    QVERIFY(zoneTitle("UTC").endsWith(QString(" \u00B7 UTC")));
    QCOMPARE(zoneTitle("Nowhere/Made_Up"), QString("Nowhere/Made_Up"));
    // The platform's own list: Antarctica and plain ids never make a region.
    QVERIFY(!zoneRegions().contains("Antarctica"));
    QCOMPARE(zoneRegions().front(), QString("America"));
  }

  void squaringCropsTheCentre() {
    struct Case {
      QSize size;
      QPoint keptCorner;  // a pixel of the source that lands at (0, 0)
    };
    for (const auto& c : {Case{{400, 300}, {50, 0}}, Case{{300, 400}, {0, 50}},
                          Case{{100, 100}, {0, 0}}, Case{{401, 300}, {50, 0}}}) {
      QImage source(c.size, QImage::Format_RGB32);
      source.fill(Qt::black);
      // The kept square is white, what is cut away black.
      const int m = std::min(c.size.width(), c.size.height());
      for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x)
          source.setPixel(c.keptCorner.x() + x, c.keptCorner.y() + y, 0xffffffff);
      const auto squared = kit::squarePicture(source, 256);
      QVERIFY(squared);
      QCOMPARE(squared->image.size(), QSize(256, 256));
      const QImage decoded = QImage::fromData(squared->png, "png");
      QCOMPARE(decoded.size(), QSize(256, 256));
      for (const QPoint p : {QPoint(0, 0), QPoint(255, 255), QPoint(0, 255), QPoint(255, 0)})
        QVERIFY2(qGray(decoded.pixel(p)) > 240, qPrintable(QString::number(c.size.width())));
    }
    QVERIFY(!kit::squarePicture(QImage(), 256));
    QVERIFY(!kit::decodePicture("not a picture"));
    // A picture over the pixel limit is refused before it is decoded.
    QImage big(200, 100, QImage::Format_RGB32);
    big.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "png");
    QVERIFY(!kit::decodePicture(png, 200 * 100 - 1));
    QVERIFY(kit::decodePicture(png, 200 * 100));
  }

  void accountPictureOnlyOverSafeAddresses() {
    const std::vector<std::pair<QString, QString>> cases = {
        {"https://pictures.example/a=s96-c", "https://pictures.example/a=s256-c"},
        {"http://127.0.0.1:4006/pictures/joiner=s96-c",
         "http://127.0.0.1:4006/pictures/joiner=s256-c"},
        {"http://localhost/p.png", "http://localhost/p.png"},
        {"http://pictures.example/a.png", ""},
        {"file:///etc/passwd", ""},
        {"ftp://pictures.example/a.png", ""},
        {"", ""},
        {"not a url", ""},
    };
    for (const auto& [given, wanted] : cases) {
      const auto url = accountPictureUrl(given);
      QCOMPARE(url ? url->toString() : QString(), wanted);
    }
  }

  // The prefill and the follow rule: a display name equal to the first word or the whole full
  // name follows the full name; any other keeps its own.
  void profileNameFollowsTheFullName() {
    test::LiveServer live;
    auto m = live.start();
    struct Case {
      std::string full, name, zone;
      QString shownName;
      bool edited;
      QString typedFull, thenName;
    };
    const QString deviceZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    const std::vector<Case> cases = {
        {"Ada Lovelace", "Ada", "Europe/London", "Ada", false, "  Grace   Hopper", "Grace"},
        {"Ada Lovelace", "Ada Lovelace", "", "Ada", false, "Alan Turing", "Alan"},
        {"Ada Lovelace", "Countess", "UTC", "Countess", true, "Alan Turing", "Countess"},
        {"Ada Lovelace", "", "", "Ada", false, "   ", ""},
        {"", "", "", "", false, "Mary", "Mary"},
    };
    for (const auto& c : cases) {
      auto session = *m->session();
      session.fullName = c.full;
      session.name = c.name;
      session.timeZone = c.zone;
      m->setSession(session);
      ProfileStepLogic profile;
      profile.setApp(m.get());
      profile.prefill();
      QCOMPARE(profile.name(), c.shownName);
      QCOMPARE(profile.nameEdited(), c.edited);
      QCOMPARE(profile.timeZone(), c.zone.empty() ? deviceZone : QString::fromStdString(c.zone));
      profile.setFullName(c.typedFull);
      QCOMPARE(profile.name(), c.thenName);
      QCOMPARE(profile.canContinue(), !c.typedFull.trimmed().isEmpty());
    }
    // Typing in the display name, even clearing it, stops the following.
    ProfileStepLogic profile;
    profile.setApp(m.get());
    profile.prefill();
    profile.editName("");
    profile.setFullName("Someone Else");
    QCOMPARE(profile.name(), QString());
    // Without a full name the tile shows the address's initial.
    profile.setFullName("");
    QCOMPARE(profile.tileName(), QString::fromStdString(m->session()->email));
  }

  void profileSavesInOneChange() {
    test::LiveServer live;
    auto m = live.start();
    ProfileStepLogic profile;
    profile.setApp(m.get());
    profile.setProperty("workspaceId", QString::fromStdString(live.seed.workspace.str()));
    profile.prefill();
    profile.setFullName("  Ada King\t");
    profile.editName(" ");
    profile.setTimeZone("Europe/Berlin");
    int done = 0;
    connect(&profile, &ProfileStepLogic::done, [&] { ++done; });
    live.server->clear_requests();
    bool ok = false;
    profile.save().then([&](bool saved) { ok = saved; });
    QVERIFY(profile.busy());
    // A second save while one runs does nothing.
    bool second = true;
    profile.save().then([&](bool saved) { second = saved; });
    QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
    QVERIFY(!second);
    QCOMPARE(done, 1);
    QVERIFY(!profile.busy());
    const auto bodies = test::request_bodies(*live.server, "POST", "/v1/mutations");
    QCOMPARE(bodies.size(), std::size_t(1));
    QVERIFY2(
        bodies.front().find(
            R"("patch":{"full_name":"Ada King","name":"Ada King","time_zone":"Europe/Berlin",)") !=
            std::string::npos,
        bodies.front().c_str());
    QCOMPARE(m->session()->fullName, std::string("Ada King"));

    // A failure shows in the step and calls nothing.
    live.server->fail_next("POST", "/v1/mutations", 500, R"({"error":"down"})");
    bool failed = true;
    profile.save().then([&](bool saved) { failed = !saved; });
    QTRY_VERIFY_WITH_TIMEOUT(!profile.error().isEmpty(), 10000);
    QVERIFY(failed);
    QVERIFY2(profile.error().contains("Server"), qPrintable(profile.error()));
    QCOMPARE(done, 1);
    QVERIFY(!profile.busy());
  }

  void themeStepPicksAndSaves() {
    const auto names = [](const QList<kit::Theme>& themes) {
      QStringList out;
      for (const auto& t : themes) out << t.name();
      return out;
    };
    QCOMPARE(names(ThemeStepLogic::choices()),
             QStringList({"Harbor", "Linen", "Forest", "Clay", "Ink", "Night"}));
    const auto codeOf = [](const QString& name) {
      for (const auto& t : ThemeStepLogic::choices())
        if (t.name() == name) return t.code().toStdString();
      return std::string();
    };
    test::LiveServer live;
    auto m = live.start();
    const QString ws = QString::fromStdString(live.seed.workspace.str());

    // Joining: the personal code wins; saving the workspace's own theme clears it.
    m->setPersonalThemeCode(codeOf("Ink"));
    ThemeStepLogic joining;
    joining.setApp(m.get());
    joining.setProperty("workspaceId", ws);
    joining.setProperty("creating", false);
    joining.preselect();
    QCOMPARE(joining.picked(), QString("Ink"));
    QCOMPARE(joining.appearance(), QString("system"));
    QVERIFY(joining.subtitle().startsWith(QString::fromStdString(m->workspace()->name) + " uses "));
    joining.setProperty("picked", m->sharedTheme().name());
    joining.setAppearance("dark");
    int done = 0;
    connect(&joining, &ThemeStepLogic::done, [&] { ++done; });
    bool saved = false;
    joining.save().then([&](bool ok) { saved = ok; });
    QTRY_VERIFY(saved);
    QCOMPARE(done, 1);
    QCOMPARE(m->personalThemeCode(), std::nullopt);
    QCOMPARE(m->appearance(), Appearance::dark);
    joining.setProperty("picked", "Linen");
    saved = false;
    joining.save().then([&](bool ok) { saved = ok; });
    QTRY_VERIFY(saved);
    QCOMPARE(m->personalThemeCode(), std::optional<std::string>(codeOf("Linen")));
    // A name none of the tiles bears saves nothing.
    joining.setProperty("picked", "Nope");
    saved = true;
    joining.save().then([&](bool ok) { saved = ok; });
    QTRY_VERIFY(!saved);
    QCOMPARE(done, 2);

    // Creating: the workspace's code picks its tile, the personal code stays, and the modal
    // starts from the app's appearance.
    ThemeStepLogic creating;
    creating.setApp(m.get());
    creating.setProperty("workspaceId", ws);
    creating.setProperty("modal", true);
    creating.preselect();
    QCOMPARE(creating.picked(), QString("Harbor"));
    QCOMPARE(creating.appearance(), QString("dark"));
    QVERIFY(creating.subtitle().startsWith("This becomes the default for "));
    creating.setProperty("picked", "Forest");
    saved = false;
    creating.save().then([&](bool ok) { saved = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(saved, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m->sharedTheme().code().toStdString() == codeOf("Forest"), 10000);
    QCOMPARE(m->personalThemeCode(), std::optional<std::string>(codeOf("Linen")));
    creating.setProperty("workspaceId", "elsewhere");
    QVERIFY(creating.subtitle().startsWith("This becomes the default for your workspace. "));

    // Joining a workspace whose theme is none of the six: Continue keeps it, clearing the
    // person's own theme, and goes on.
    bool themed = false;
    m->setWorkspaceTheme("#111111,#EEEEEE,#222222,#FAFAFA,#101010,#555555,#FF0000,#FFFFFF")
        .then([&] { themed = true; });
    QTRY_VERIFY_WITH_TIMEOUT(themed, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!names(ThemeStepLogic::choices()).contains(m->sharedTheme().name()),
                             10000);
    m->setPersonalThemeCode(std::nullopt);
    joining.preselect();
    QCOMPARE(joining.picked(), m->sharedTheme().name());
    m->setPersonalThemeCode(codeOf("Clay"));
    joining.setAppearance("light");
    saved = false;
    joining.save().then([&](bool ok) { saved = ok; });
    QTRY_VERIFY(saved);
    QCOMPARE(done, 3);
    QCOMPARE(m->personalThemeCode(), std::nullopt);
    QCOMPARE(m->appearance(), Appearance::light);
  }
};

VUSK_QT_TEST_GUILESS(SetupStepsTest)
#include "steps_test.moc"
