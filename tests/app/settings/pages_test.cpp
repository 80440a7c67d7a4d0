// The settings area's rules (the page table, the sidebar's lines, the profile's saves and texts,
// the notification table) and, against the local server, the saves the pages send.

#include <QSignalSpy>
#include <QtTest>

#include "app/kit/Days.h"
#include "app/model/AppModel.h"
#include "app/settings/ProfileForm.h"
#include "app/settings/SettingsFaces.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/SettingsState.h"
#include "core/chat.h"
#include "core/people.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::settings;
using namespace std::chrono_literals;
using app::SettingsPage;

class PagesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  struct Session {
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<SettingsState> settings;
  };
  std::unique_ptr<Session> session() {
    auto s = std::make_unique<Session>();
    s->model = live->start();
    s->settings = std::make_unique<SettingsState>(*s->model);
    return s;
  }
  std::vector<std::string> sent(const char* type) const {
    return test::sentMutations(*live->server, type);
  }
  static bool has(const std::string& body, const std::string& part) {
    return body.find(part) != std::string::npos;
  }

 private slots:
  void pageTableAndLinks() {
    const struct {
      SettingsPage page;
      const char *title, *icon;
      int width;
    } pages[] = {
        {SettingsPage::profile, "Profile", "person", 660},
        {SettingsPage::notifications, "Notifications", "bell", 660},
        {SettingsPage::appearance, "Appearance", "paintpalette", 760},
        {SettingsPage::account, "Account and devices", "key", 660},
        {SettingsPage::general, "General", "building.columns", 760},
        {SettingsPage::members, "Members", "person", 760},
        {SettingsPage::theme, "Theme", "paintpalette", 760},
        {SettingsPage::statuses, "Statuses and labels", "checkmark.circle", 760},
        {SettingsPage::security, "Security", "checkmark.shield", 760},
    };
    for (const auto& p : pages) {
      QCOMPARE(pageInfo(p.page).title, std::string_view(p.title));
      QCOMPARE(pageInfo(p.page).icon, std::string_view(p.icon));
      QCOMPARE(pageInfo(p.page).columnWidth, p.width);
      QCOMPARE(app::fromText<SettingsPage>(app::text(p.page)), p.page);
    }
    for (const char* t : {"Theme", "theme ", "", "nonsense"})
      QVERIFY2(!app::fromText<SettingsPage>(t), t);
  }

  // Everyone sees the workspace heading and its five pages; only an admin can open them.
  void sidebarLinesFollowTheRole() {
    for (bool admin : {true, false}) {
      const auto lines = sidebarLines(admin);
      QCOMPARE(lines.size(), std::size_t(11));
      QCOMPARE(lines[0].title, QStringLiteral("You"));
      QCOMPARE(lines[5].title, QStringLiteral("Workspace \u00B7 admins"));
      for (std::size_t i = 1; i < 5; ++i) QCOMPARE(lines[i].kind, SidebarLine::Kind::row);
      for (std::size_t i = 6; i < 11; ++i)
        QCOMPARE(lines[i].kind, admin ? SidebarLine::Kind::row : SidebarLine::Kind::later);
    }
  }

  void accountAndZoneTexts() {
    QCOMPARE(signedInTo(0), QStringLiteral("Signed in to 0 workspaces."));
    QCOMPARE(signedInTo(1), QStringLiteral("Signed in to 1 workspace."));
    QCOMPARE(signedInTo(3), QStringLiteral("Signed in to 3 workspaces."));
    const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    QCOMPARE(zoneLine(QTimeZone("America/New_York"), winter),
             QStringLiteral("New York (EST) \u00B7 from this computer"));
    QCOMPARE(zoneLine(QTimeZone("America/Argentina/Buenos_Aires"), winter),
             QStringLiteral("Buenos Aires (-03) \u00B7 from this computer"));
    QCOMPARE(zoneLine(QTimeZone("UTC"), winter),
             QStringLiteral("UTC (UTC) \u00B7 from this computer"));
    QCOMPARE(
        profileSubtitle(std::nullopt),
        QStringLiteral("How you appear to everyone in the workspace. Changes save as you type."));
  }

  void statusDetailCases() {
    const kit::Days days(QTimeZone::utc(), [] {
      return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    });
    MemberRecord me;
    const QString none = QStringLiteral("None set. Clears on its own when you pick a time.");
    QCOMPARE(statusDetail(days, nullptr), none);
    QCOMPARE(statusDetail(days, &me), none);
    me.statusText = "";
    QCOMPARE(statusDetail(days, &me), QString());
    me.statusText = "Focusing";
    QCOMPARE(statusDetail(days, &me), QStringLiteral("Focusing"));
    me.outOfOffice = OutOfOfficeRecord{.startsOn = "2026-03-09", .endsOn = "2026-03-13"};
    QCOMPARE(statusDetail(days, &me), QStringLiteral("Out of office from Mar 9 to Fri, Mar 13."));
    me.outOfOffice->active = true;
    QCOMPARE(statusDetail(days, &me), QStringLiteral("Out of office until Fri, Mar 13."));
  }

  // Which keystrokes wait to save and what the wait's end sends.
  void saveTable() {
    MemberRecord me;
    me.fullName = "Ada Lovelace";
    me.name = "Ada";
    me.phone = "+44 1";
    using F = ProfileField;
    const struct {
      F field;
      const char* typed;
      bool waits;
    } waits[] = {
        {F::name, "Ada", false},   {F::name, " Ada\t", false}, {F::name, "ada", true},
        {F::name, "Ada L ", true}, {F::name, "", true},        {F::name, " \t", true},
        {F::fullName, "", true},   {F::phone, "", true},       {F::phone, "+44 1 ", false},
        {F::name, "Ada\n", true},
    };
    for (const auto& w : waits)
      QVERIFY2(worthSaving(w.field, QString::fromUtf8(w.typed), &me, true) == w.waits, w.typed);
    QVERIFY(!worthSaving(F::name, "Other", nullptr, true));
    QVERIFY(!worthSaving(F::name, "Other", &me, false));

    QCOMPARE(profileEdit(F::name, "Ada L "), (ProfileEdit{{}, "Ada L ", {}}));
    QVERIFY(!profileEdit(F::name, ""));
    QVERIFY(!profileEdit(F::name, " \t "));
    QCOMPARE(profileEdit(F::fullName, ""), (ProfileEdit{"", {}, {}}));
    QCOMPARE(profileEdit(F::phone, ""), (ProfileEdit{{}, {}, ""}));
  }

  void notifyTableAndBoxes() {
    const auto defaults = notifyLines(nullptr);
    QCOMPARE(defaults.size(), std::size_t(14));
    QVERIFY(defaults[0].band && defaults[0].title == QStringLiteral("Chat"));
    QVERIFY(defaults[1].first && !defaults[2].first);
    for (const auto& l : defaults)
      if (!l.band) QVERIFY(l.inbox && !l.desktop && !l.phone);
    NotifyPrefsRecord prefs;
    prefs.rows = {{"dm", true, true, false}, {"thread", false, false, false}};
    const auto turned = withBox(prefs, "thread", 2, true);
    QVERIFY(turned);
    QCOMPARE(turned->rows[0], prefs.rows[0]);
    QCOMPARE(turned->rows[1], (NotifyRowRecord{"thread", false, false, true}));
    QVERIFY(!withBox(prefs, "nope", 0, true));
    QCOMPARE(optionLabel(NotifyForm::digests(), "6pm"), QStringLiteral("Daily at 6 PM"));
    QCOMPARE(optionLabel(NotifyForm::schedules(), "later"), QString());
  }

  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  // Fast typing sends one call with the final text after the pause; leaving sooner sends none.
  void typingSavesOncePerPause() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    ProfileForm form;
    form.setApp(s->model.get());
    QVERIFY(form.loaded());
    QCOMPARE(form.phone(), QStringLiteral("+44 20 7946 0018"));
    live->server->clear_requests();
    form.setPhone("+44 20 7946 00");
    form.setPhone("+44 20 7946 001");
    form.setPhone("+44 20 7946 0019 ");
    QVERIFY(form.waiting(ProfileField::phone));
    QTest::qWait(300);
    QCOMPARE(sent("update_profile").size(), std::size_t(0));
    QTRY_COMPARE(sent("update_profile").size(), std::size_t(1));
    const std::string body = sent("update_profile").front();
    QVERIFY2(
        has(body,
            R"("mutations":[{"type":"update_profile","patch":{"full_name":null,"name":null,"time_zone":null,"phone":"+44 20 7946 0019 "}}]})"),
        body.c_str());
    QTRY_COMPARE(s->model->me()->phone, std::string("+44 20 7946 0019"));

    {
      ProfileForm leaving;
      leaving.setApp(s->model.get());
      leaving.setFullName("Augusta Ada King");
      QVERIFY(leaving.waiting(ProfileField::fullName));
    }
    form.setName("");
    QVERIFY(form.waiting(ProfileField::name));
    QTest::qWait(900);
    QCOMPARE(sent("update_profile").size(), std::size_t(1));
  }

  void removeClearsThePhoto() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    ProfileForm form;
    form.setApp(s->model.get());
    live->server->clear_requests();
    form.removePhoto();
    QTRY_COMPARE(sent("update_profile").size(), std::size_t(1));
    QVERIFY2(
        has(sent("update_profile").front(),
            R"("patch":{"full_name":null,"name":null,"time_zone":null,"avatar_id":null,"phone":null})"),
        sent("update_profile").front().c_str());
    QTRY_VERIFY(!s->model->me()->avatarId);
    QVERIFY(!form.canRemove());
  }

  // A box sends the whole record; a refusal says so in the banner and keeps the box shown.
  void boxSendsTheWholeRecord() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    NotifyForm form;
    form.setApp(s->model.get());
    QVERIFY(s->model->notifyPrefs());
    QVERIFY(form.quiet());
    QCOMPARE(form.scheduleLabel(), QStringLiteral("Nights 10 PM \u2013 8 AM"));
    live->server->clear_requests();
    form.setBox("task_status", 2, true);
    QTRY_COMPARE(sent("set_notify_prefs").size(), std::size_t(1));
    const std::string body = sent("set_notify_prefs").front();
    QVERIFY2(has(body, R"({"key":"task_status","inbox":true,"desktop":false,"phone":true})"),
             body.c_str());
    for (const char* key : {"dm", "mention", "thread", "assigned", "task_comment", "doc_comment",
                            "doc_shared", "invite", "starting"})
      QVERIFY2(has(body, std::string("\"key\":\"") + key + "\""), key);
    QVERIFY2(has(body, R"("quiet":true,"quiet_schedule":"nights")"), body.c_str());

    live->server->fail_next("POST", "/v1/mutations", 500);
    form.setBox("starting", 0, true);
    QTRY_VERIFY(s->model->errorMessage());
    QVERIFY(s->model->notifyPrefs()->rows.back().inbox);
  }

  // Held saves go one at a time, in click order, the newest waiting one replacing the older.
  void heldSavesArriveInClickOrder() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    NotifyForm form;
    form.setApp(s->model.get());
    live->server->clear_requests();
    live->server->hang_next("POST", "/v1/mutations");
    form.pickDigest("8am");
    QTRY_COMPARE(live->server->hung_count(), std::size_t(1));
    form.pickDigest("6pm");
    form.pickDigest("off");
    QTest::qWait(200);
    QCOMPARE(sent("set_notify_prefs").size(), std::size_t(1));
    live->server->release_hung();
    QTRY_COMPARE(sent("set_notify_prefs").size(), std::size_t(2));
    QVERIFY(has(sent("set_notify_prefs")[0], R"("digest":"8am")"));
    QVERIFY2(has(sent("set_notify_prefs")[1], R"("digest":"off")"),
             sent("set_notify_prefs")[1].c_str());
  }
};

VUSK_QT_TEST(PagesTest)
#include "pages_test.moc"
