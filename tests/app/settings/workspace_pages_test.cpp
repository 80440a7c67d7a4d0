// The General and Security pages, the transfer of ownership and the deletion's check: their rules,
// then, against the local server, what they send and how the workspace's writes keep their order.

#include <qcoro/qcorotask.h>

#include <QtTest>

#include "app/model/SessionCore.h"
#include "app/settings/SettingsState.h"
#include "app/settings/WorkspacePages.h"
#include "core/channels.h"
#include "core/lib.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::settings;
using namespace std::chrono_literals;

// Checks the rules behind the settings pages as plain functions over hand-made records, then
// drives the forms that use them against a server running inside the test. For the server tests,
// session() starts the model and builds the settings state on it, and the form under test is given
// the same model. A change then shows in two places: the record in the settings state and the
// update_workspace bodies the server received. Tests about order or refusal arm the server to hold
// or fail the next mutation before they act, and clearing the requests makes sent() count from
// that point.
class WorkspacePagesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  // The settings are built on the model and declared after it, so they are destroyed before it.
  struct Session {
    std::unique_ptr<app::SessionCore> model;
    std::unique_ptr<SettingsState> settings;
    // Dereferences without a check, so a record must be present. The test that clears the record
    // looks only at sent().
    const WorkspaceSettingsRecord& record() const { return *settings->workspaceSettings(); }
  };
  // Callers read record() straight after this without waiting, so the record has to be in place
  // when it returns.
  std::unique_ptr<Session> session() {
    auto s = std::make_unique<Session>();
    s->model = live->start();
    s->settings = std::make_unique<SettingsState>(*s->model);
    return s;
  }
  // Tests index this by sending order, at(0) being the first since the requests were cleared. A
  // request the server is still holding counts too.
  std::vector<std::string> sent() const {
    return test::sentMutations(*live->server, "update_workspace");
  }
  // A plain substring search in the JSON, so a part must be spelled as it is serialised, with no
  // space after the colon.
  static bool has(const std::string& body, const std::string& part) {
    return body.find(part) != std::string::npos;
  }
  // A small square PNG, as the picker makes.
  static QByteArray png() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

 private slots:
  // Qt Test runs this before every slot, so an armed failure or a held request cannot reach the
  // next test.
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  void theNameAndAddressToSave() {
    const WorkspaceSettingsRecord r{.name = "Engines", .slug = "engines"};
    using GeneralRules::nameToSave;
    QCOMPARE(nameToSave("  Engines HQ\t", &r, true), std::optional<std::string>("Engines HQ"));
    // The ideographic space U+3000 is trimmed like the ASCII ones, which leaves nothing to save.
    QCOMPARE(nameToSave(" \t\u3000", &r, true), std::nullopt);
    QCOMPARE(nameToSave("Engines", &r, true), std::nullopt);
    // Names are compared with their case, so "engines" is a change from "Engines".
    QCOMPARE(nameToSave("engines", &r, true), std::optional<std::string>("engines"));
    QCOMPARE(nameToSave("Other", &r, false), std::nullopt);
    QCOMPARE(nameToSave("Other", nullptr, true), std::nullopt);
    using GeneralRules::slugToSave;
    QCOMPARE(slugToSave(" Engines-HQ ", &r), std::optional<std::string>("engines-hq"));
    // Lower-casing comes before the comparison: " ENGINES " becomes "engines", which is already
    // stored.
    QCOMPARE(slugToSave(" ENGINES ", &r), std::nullopt);
    QCOMPARE(slugToSave("  ", &r), std::nullopt);
    QCOMPARE(slugToSave("new", nullptr), std::nullopt);
    QCOMPARE(GeneralRules::subtitle(nullptr),
             QString("Workspace details for the workspace. Only admins see this page."));
  }

  void eachControlPatchesItsOwnField() {
    using C = SecurityRules::Control;
    const std::pair<C, WorkspaceSettingsPatch> rows[] = {
        {C::signInApple, {.signInApple = false}},
        {C::signInGoogle, {.signInGoogle = false}},
        {C::projectsAdminsOnly, {.projectsAdminsOnly = false}},
        {C::publicChannelsAdminsOnly, {.publicChannelsAdminsOnly = false}},
        {C::labelsAdminsOnly, {.labelsAdminsOnly = false}},
        {C::publicDocsAdminsOnly, {.publicDocsAdminsOnly = false}},
    };
    for (const auto& [control, patch] : rows) {
      // The whole patch is compared, so a control that set the wrong field, or a second one, fails
      // its row.
      QCOMPARE(SecurityRules::patch(control, false), patch);
      // Without a record the sign-ins show on and every permission open to members.
      QCOMPARE(SecurityRules::shown(control, nullptr),
               control == C::signInApple || control == C::signInGoogle);
    }
    // The rows above pass only false; this shows that the value given is the one that lands in the
    // patch.
    QCOMPARE(SecurityRules::patch(C::labelsAdminsOnly, true),
             WorkspaceSettingsPatch{.labelsAdminsOnly = true});
  }

  void theAdminsWhoMayBecomeOwner() {
    // The id doubles as the name, so the texts expected below can be read off the letters.
    const auto m = [](const char* id, InviteRole role, bool owner = false, bool me = false) {
      return MemberAdminRecord{.userId = id, .name = id, .role = role, .owner = owner, .isMe = me};
    };
    TransferPick pick;
    // A is an admin but already the owner, and C and E are not admins. B and D remain in the order
    // given, and the first of them is picked.
    pick.show({m("A", InviteRole::admin, true, true), m("B", InviteRole::admin),
               m("C", InviteRole::member), m("D", InviteRole::admin), m("E", InviteRole::guest)});
    QCOMPARE(pick.admins().size(), qsizetype(2));
    QCOMPARE(pick.admins()[0].toMap()["userId"].toString(), QString("B"));
    QCOMPARE(pick.admins()[1].toMap()["userId"].toString(), QString("D"));
    QCOMPARE(pick.picked(), QString("B"));
    QVERIFY(pick.canSubmit());
    QCOMPARE(pick.explanation(), QString("B becomes the owner of the workspace. You stay an admin. "
                                         "Only B can transfer it back or delete the workspace."));
    // A new list replaces the old pick: B is gone, so nothing can be submitted.
    pick.show({m("A", InviteRole::admin, true, true)});
    QCOMPARE(pick.face(), QString("No admins yet"));
    QVERIFY(!pick.canSubmit());
    QCOMPARE(TransferRules::firstWord("  Ada   Lovelace "), QString("Ada"));
    // A name of spaces alone has no first word and comes back as it is, not empty.
    QCOMPARE(TransferRules::firstWord("   "), QString("   "));
  }

  void theDeletionsCheckAndSummary() {
    // One of everything gives the singular forms, and a single person is addressed as "You".
    WorkspaceSettingsRecord r{
        .name = "Engines", .people = 1, .channels = 1, .projects = 1, .docs = 1};
    QCOMPARE(DeleteRules::summary(&r),
             QString("You lose access to Engines right away, including its 1 channel, 1 project "
                     "and 1 doc. You can restore it from the sign-in screen for 30 days. After "
                     "that it is gone for good."));
    // Zero takes the plural, as in "0 docs", and no people reads "All 0 people", not "You".
    r.channels = 1, r.projects = 3, r.docs = 0;
    for (const auto& [people, start] :
         {std::pair{0,
                    "All 0 people lose access to Engines right away, including its 1 channel, "
                    "3 projects and 0 docs."},
          std::pair{2, "All 2 people lose access"}}) {
      r.people = people;
      QVERIFY2(DeleteRules::summary(&r).startsWith(QString::fromUtf8(start)),
               qPrintable(DeleteRules::summary(&r)));
    }
    QCOMPARE(DeleteRules::summary(nullptr), QString());
    // White space around the typed name is forgiven, the no-break space included, but case and
    // every other character must match.
    const std::pair<const char*, bool> typed[] = {
        {"Engines", true},  {"  Engines\t", true}, {"\u00A0Engines", true},
        {"engines", false}, {"Engines.", false},   {"", false},
    };
    for (const auto& [text, ok] : typed)
      QVERIFY2(DeleteRules::canSubmit(QString::fromUtf8(text), "Engines") == ok, text);
    // Two empty texts are equal, yet an empty name must not count as a confirmation.
    QVERIFY(!DeleteRules::canSubmit("", ""));
  }

  // ---------------------------------------------------------------------------------------------
  // Against the local server

  void theNameGoesOutOnceAfterTheLastKeystroke() {
    auto s = session();
    GeneralForm form;
    form.setApp(s->model.get());
    QVERIFY(form.loaded());
    const QString stored = form.name();
    live->server->clear_requests();
    // The stored name back within the wait sends nothing.
    form.setName(stored + " X");
    QVERIFY(form.waiting());
    form.setName(stored);
    // Back at the stored text there is nothing to send, so the wait is dropped at once.
    QVERIFY(!form.waiting());
    // Fast typing: one rename with the last text, trimmed.
    for (const char* t : {"E", "En", "Eng", "  Engines HQ "}) form.setName(QString::fromUtf8(t));
    QTRY_COMPARE_WITH_TIMEOUT(s->record().name, std::string("Engines HQ"), 10000);
    // The record already matches after the first write. This pause gives a second one time to
    // arrive, which the count would otherwise miss.
    QTest::qWait(700);
    QCOMPARE(sent().size(), std::size_t(1));
    // The field keeps the spaces as typed, though the record holds the trimmed name, so saving
    // does not disturb the text being edited.
    QCOMPARE(form.name(), QString("  Engines HQ "));
    // Only spaces: nothing.
    form.setName("   ");
    QVERIFY(!form.waiting());
  }

  void theAddressIsTrimmedLowerCasedAndPutBackWhenRefused() {
    auto s = session();
    GeneralForm form;
    form.setApp(s->model.get());
    live->server->clear_requests();
    form.setSlug(" Engines-HQ ");
    form.saveSlug();
    QTRY_COMPARE_WITH_TIMEOUT(s->record().slug, std::string("engines-hq"), 10000);
    QVERIFY(has(sent().at(0), "\"slug\":\"engines-hq\""));
    // Neither this nor the empty text may send: "ENGINES-HQ" lower-cases to the stored address,
    // and an empty one is no address.
    form.setSlug("ENGINES-HQ");
    form.saveSlug();
    form.setSlug("");
    form.saveSlug();
    QTest::qWait(100);
    QCOMPARE(sent().size(), std::size_t(1));
    live->server->fail_next("POST", "/v1/mutations", 409, "{\"error\":\"taken\"}");
    form.setSlug("taken");
    form.saveSlug();
    // The refused text gives way to the stored address, and the error must be set by the time it
    // does, as the next line does not wait.
    QTRY_COMPARE_WITH_TIMEOUT(form.slug(), QString("engines-hq"), 10000);
    QVERIFY(s->model->errorMessage());
  }

  void aRenameKeepsTheIconAndRemoveSendsNone() {
    auto s = session();
    GeneralForm form;
    form.setApp(s->model.get());
    form.useIcon(png());
    QTRY_VERIFY_WITH_TIMEOUT(s->record().iconId.has_value(), 10000);
    // Copied, because the record changes with the writes that follow.
    const std::string icon = *s->record().iconId;
    QVERIFY(form.canRemove());
    live->server->clear_requests();
    form.setName("Engines HQ");
    QTRY_COMPARE_WITH_TIMEOUT(s->record().name, std::string("Engines HQ"), 10000);
    // The rename carries the icon's id along with the name. A null there is what the removal below
    // sends, so a rename without the id would take the icon off.
    QVERIFY2(has(sent().at(0), "\"name\":\"Engines HQ\"") &&
                 has(sent().at(0), "\"icon_id\":\"" + icon + "\""),
             sent().at(0).c_str());
    form.removeIcon();
    QTRY_VERIFY_WITH_TIMEOUT(!s->record().iconId, 10000);
    QVERIFY2(has(sent().at(1), "\"icon_id\":null") && has(sent().at(1), "\"name\":\"Engines HQ\""),
             sent().at(1).c_str());
    QVERIFY(!form.canRemove());
  }

  void anIconWithoutARecordSendsNoBlankName() {
    auto s = session();
    // With no record, the name passed to the call is the only one it can send.
    s->settings->setWorkspaceSettings(std::nullopt);
    live->server->clear_requests();
    auto blank = s->settings->setWorkspaceIcon(std::nullopt, " \t ");
    // Runs the event loop until the task ends, so sent() can be read without a further wait.
    QCoro::waitFor(blank);
    QVERIFY(sent().empty());
    s->settings->setWorkspaceSettings(std::nullopt);
    auto named = s->settings->setWorkspaceIcon(std::nullopt, "Engines HQ");
    QCoro::waitFor(named);
    QCOMPARE(sent().size(), std::size_t(1));
    QVERIFY2(has(sent().at(0), "\"name\":\"Engines HQ\""), sent().at(0).c_str());
  }

  void aHeldRenameAndAnUploadKeepBoth() {
    auto s = session();
    GeneralForm form;
    form.setApp(s->model.get());
    // Only the mutation is held; the icon's upload can still go through.
    live->server->hang_next("POST", "/v1/mutations");
    form.setName("Engines HQ");
    // The rename waits for its timer: the event loop must run meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(live->server->hung_count(), std::size_t(1), 10000);
    form.useIcon(png());
    // The upload lands while the rename is held; its write waits for the rename.
    QTest::qWait(300);
    QCOMPARE(sent().size(), std::size_t(1));
    live->server->release_hung();
    QTRY_VERIFY_WITH_TIMEOUT(s->record().iconId.has_value(), 10000);
    QCOMPARE(s->record().name, std::string("Engines HQ"));
    // The icon's write must carry the new name. Built from the record as it stood before the
    // rename landed, it would put the old name back.
    QVERIFY2(has(sent().at(1), "\"name\":\"Engines HQ\""), sent().at(1).c_str());
  }

  void aSwitchFlippedTwiceEndsAsLastFlipped() {
    auto s = session();
    SecurityRows rows;
    rows.setApp(s->model.get());
    const bool was = s->record().signInApple;
    live->server->clear_requests();
    live->server->hang_next("POST", "/v1/mutations");
    // The first flip is held at the server, so the flip back has to queue behind it. Sent side by
    // side, the two could land in either order.
    rows.set(int(SecurityRules::Control::signInApple), !was);
    QVERIFY(test::wait_for_hung(*live->server));
    rows.set(int(SecurityRules::Control::signInApple), was);
    QTest::qWait(100);
    QCOMPARE(sent().size(), std::size_t(1));
    live->server->release_hung();
    QTRY_COMPARE_WITH_TIMEOUT(sent().size(), std::size_t(2), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(rows.values()[0].toBool(), was, 10000);
    QCOMPARE(s->record().signInApple, was);
    // A permission sends only its own field.
    rows.set(int(SecurityRules::Control::labelsAdminsOnly), true);
    QTRY_VERIFY_WITH_TIMEOUT(s->record().labelsAdminsOnly, 10000);
    // Index 2 follows the two flips. The permission goes out as the word "admins", and the
    // untouched slug as null.
    QVERIFY2(has(sent().at(2), "\"labels\":\"admins\"") && has(sent().at(2), "\"slug\":null"),
             sent().at(2).c_str());
  }

  void aTransferCountsTheMembersAgainAndARefusalShowsTheBanner() {
    auto s = session();
    TransferPick pick;
    pick.setApp(s->model.get());
    pick.load();
    QTRY_VERIFY_WITH_TIMEOUT(pick.canSubmit(), 10000);
    QCOMPARE(pick.pickedName(), QString("Grace Hopper"));
    QVERIFY(pick.explanation().startsWith("Grace becomes the owner of Analytical Engines."));
    live->server->fail_next("POST", "/v1/mutations", 403, "{\"error\":\"owner only\"}");
    pick.transfer();
    QTRY_VERIFY_WITH_TIMEOUT(s->model->errorMessage().has_value(), 10000);
    // After the refusal nothing has moved: the members are not counted again and the ownership
    // stays.
    QCOMPARE(s->settings->membersVersion(), 0);
    QVERIFY(s->settings->isOwner());
    // Cleared so that the last check speaks for the second transfer alone.
    s->model->setErrorMessage(std::nullopt);
    pick.transfer();
    QTRY_COMPARE_WITH_TIMEOUT(s->settings->membersVersion(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!s->settings->isOwner(), 10000);
    QVERIFY(!s->model->errorMessage());
  }
};

VUSK_QT_TEST(WorkspacePagesTest)

#include "workspace_pages_test.moc"
