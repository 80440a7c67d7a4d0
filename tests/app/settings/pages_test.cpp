// The settings area's rules (the page table, the sidebar's lines, the profile's saves and texts,
// the notification table) and, against the local server, the saves the pages send.

#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

#include "app/kit/Days.h"
#include "app/kit/TextSize.h"
#include "app/kit/Theme.h"
#include "app/model/SessionCore.h"
#include "app/settings/ProfileForm.h"
#include "app/settings/SettingsArea.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/SettingsState.h"
#include "app/settings/ThemeLogic.h"
#include "core/chat.h"
#include "core/people.h"
#include "core/theme.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::settings;
using namespace std::chrono_literals;
using app::SettingsPage;

// Qt Test runs the private slots one by one, with init() and cleanup() around each, so every test
// starts on its own LiveServer. The first tests call plain functions with fixed inputs and compare
// the answers. The later ones start a session on that server, drive a form object as a page would,
// then read the server's request log and the session's record. Sessions and forms are locals of
// the test, so they are gone before cleanup() destroys the server they talk to.
class PagesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

  // The settings object is built on a reference to the session core, so it is declared second:
  // members are destroyed in reverse order and the core outlives it.
  struct Session {
    std::unique_ptr<app::SessionCore> model;
    std::unique_ptr<SettingsState> settings;
  };
  std::unique_ptr<Session> session() {
    auto s = std::make_unique<Session>();
    s->model = live->start();
    s->settings = std::make_unique<SettingsState>(*s->model);
    return s;
  }
  // Gives the logged request bodies that carry a mutation of this type. Tests use the count to see
  // how many saves went out and the text to see what they held.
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
    // Besides title, icon and column width, each page must survive the trip through its text name
    // and back, since that name is how a link finds its page.
    for (const auto& p : pages) {
      QCOMPARE(pageInfo(p.page).title, std::string_view(p.title));
      QCOMPARE(pageInfo(p.page).icon, std::string_view(p.icon));
      QCOMPARE(pageInfo(p.page).columnWidth, p.width);
      QCOMPARE(app::fromText<SettingsPage>(app::text(p.page)), p.page);
    }
    // Page names match exactly: a capital letter, a trailing space and an empty text all give no
    // page rather than a near match.
    for (const char* t : {"Theme", "theme ", "", "nonsense"})
      QVERIFY2(!app::fromText<SettingsPage>(t), t);
  }

  // Everyone sees the workspace heading and its five pages; only an admin can open them.
  void sidebarLinesFollowTheRole() {
    for (bool admin : {true, false}) {
      const auto lines = sidebarLines(admin);
      // Eleven lines: the "You" heading at 0, its four rows at 1 to 4, the workspace heading at 5
      // and its five pages at 6 to 10. The count is the same for both roles; just the kind of the
      // last five differs.
      QCOMPARE(lines.size(), std::size_t(11));
      QCOMPARE(lines[0].title, QStringLiteral("You"));
      QCOMPARE(lines[5].title, QStringLiteral("Workspace \u00B7 admins"));
      for (std::size_t i = 1; i < 5; ++i) QCOMPARE(lines[i].kind, SidebarLine::Kind::row);
      for (std::size_t i = 6; i < 11; ++i)
        QCOMPARE(lines[i].kind, admin ? SidebarLine::Kind::row : SidebarLine::Kind::later);
    }
  }

  void accountAndZoneTexts() {
    // Only 1 takes the singular; 0 reads as a plural.
    QCOMPARE(signedInTo(0), QStringLiteral("Signed in to 0 workspaces."));
    QCOMPARE(signedInTo(1), QStringLiteral("Signed in to 1 workspace."));
    QCOMPARE(signedInTo(3), QStringLiteral("Signed in to 3 workspaces."));
    // The abbreviation depends on the date, so the moment is fixed in January: New York then reads
    // EST and not its summer name.
    const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    QCOMPARE(zoneLine(QTimeZone("America/New_York"), winter),
             QStringLiteral("New York (EST) \u00B7 from this computer"));
    // The city is what follows the last slash, with underscores shown as spaces. This zone has no
    // lettered abbreviation, so its offset stands in the brackets.
    QCOMPARE(zoneLine(QTimeZone("America/Argentina/Buenos_Aires"), winter),
             QStringLiteral("Buenos Aires (-03) \u00B7 from this computer"));
    // An id without a slash is shown whole.
    QCOMPARE(zoneLine(QTimeZone("UTC"), winter),
             QStringLiteral("UTC (UTC) \u00B7 from this computer"));
    QCOMPARE(
        profileSubtitle(std::nullopt),
        QStringLiteral("How you appear to everyone in the workspace. Changes save as you type."));
  }

  void statusDetailCases() {
    // The clock is passed in and fixed at Monday, Mar 2, 2026, so the wording of the dates below
    // doesn't depend on the day the test runs.
    const kit::Days days(QTimeZone::utc(), [] {
      return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    });
    MemberRecord me;
    const QString none = QStringLiteral("None set. Clears on its own when you pick a time.");
    // No member record and a record without a status text read the same.
    QCOMPARE(statusDetail(days, nullptr), none);
    QCOMPARE(statusDetail(days, &me), none);
    // An empty text that is set differs from one that is absent: it is shown as it is, with no
    // "None set" line.
    me.statusText = "";
    QCOMPARE(statusDetail(days, &me), QString());
    me.statusText = "Focusing";
    QCOMPARE(statusDetail(days, &me), QStringLiteral("Focusing"));
    // The status text is still "Focusing" here, so this also shows that an out-of-office entry
    // takes precedence over it.
    me.outOfOffice = OutOfOfficeRecord{.startsOn = "2026-03-09", .endsOn = "2026-03-13"};
    QCOMPARE(statusDetail(days, &me), QStringLiteral("Out of office from Mar 9 to Fri, Mar 13."));
    // The wording follows the active flag, not a comparison of dates: the clock still says Mar 2,
    // a week before the start, yet the line drops the start date and reads "until".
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
    // Without a record to compare with, or with the last argument false, nothing waits however
    // different the text is.
    QVERIFY(!worthSaving(F::name, "Other", nullptr, true));
    QVERIFY(!worthSaving(F::name, "Other", &me, false));

    // The edit holds full name, name and phone in that order, an empty optional meaning "leave
    // alone". The text goes out as typed, trailing space included.
    QCOMPARE(profileEdit(F::name, "Ada L "), (ProfileEdit{{}, "Ada L ", {}}));
    // The name can't be cleared, so a blank one gives no edit at all. The full name and phone can:
    // their empty string is a real value that clears the field.
    QVERIFY(!profileEdit(F::name, ""));
    QVERIFY(!profileEdit(F::name, " \t "));
    QCOMPARE(profileEdit(F::fullName, ""), (ProfileEdit{"", {}, {}}));
    QCOMPARE(profileEdit(F::phone, ""), (ProfileEdit{{}, {}, ""}));
  }

  void notifyTableAndBoxes() {
    // With no stored preferences the table still has its 14 lines, bands included, and each row
    // that isn't a band starts with the inbox box on and the other two off.
    const auto defaults = notifyLines(nullptr);
    QCOMPARE(defaults.size(), std::size_t(14));
    QVERIFY(defaults[0].band && defaults[0].title == QStringLiteral("Chat"));
    QVERIFY(defaults[1].first && !defaults[2].first);
    for (const auto& l : defaults)
      if (!l.band) QVERIFY(l.inbox && !l.desktop && !l.phone);
    NotifyPrefsRecord prefs;
    // A row holds its key and then the inbox, desktop and phone boxes. Columns count from 0 in
    // that order, so column 2 of "thread" is its phone box.
    prefs.rows = {{"dm", true, true, false}, {"thread", false, false, false}};
    const auto turned = withBox(prefs, "thread", 2, true);
    QVERIFY(turned);
    // withBox() answers with a whole record in which one box differs; the other rows must come
    // through untouched, because the whole record is what gets saved.
    QCOMPARE(turned->rows[0], prefs.rows[0]);
    QCOMPARE(turned->rows[1], (NotifyRowRecord{"thread", false, false, true}));
    // A key that isn't in the rows gives no record, so there is nothing to send.
    QVERIFY(!withBox(prefs, "nope", 0, true));
    QCOMPARE(optionLabel(NotifyForm::digests(), "6pm"), QStringLiteral("Daily at 6 PM"));
    // A value that isn't among the options has an empty label.
    QCOMPARE(optionLabel(NotifyForm::schedules(), "later"), QString());
  }

  void hexStrings() {
    // Each preset colour must come back equal after being written as hex and read again, or saving
    // a theme would shift its colours.
    for (const auto& preset : kit::Theme::presets())
      for (const QColor& c : {preset.sidebar(), preset.accent(), preset.window(), preset.text()})
        QCOMPARE(kit::colorFromHex(kit::hexString(c)), c);
    QCOMPARE(kit::hexString(kit::colorFromHex(u"#2563eb")), QStringLiteral("#2563EB"));
    // An invalid colour is written as black, so the result is still a well-formed code.
    QCOMPARE(kit::hexString(QColor()), QStringLiteral("#000000"));
    // A colour built from hue, saturation and lightness is converted to RGB first: half way round
    // the hue circle at full saturation is cyan.
    QCOMPARE(kit::hexString(QColor::fromHslF(0.5, 1.0, 0.5)), QStringLiteral("#00FFFF"));
  }

  void brandColours() {
    // The # is optional, case is free, and spaces or tabs around the code are ignored.
    for (const char* t : {"3e63dd", "#3E63DD", " #3e63dd\t"})
      QVERIFY2(BrandColors::valid(QString::fromUtf8(t)), t);
    // Exactly six hex digits are needed, so the short and the eight-digit forms fail. A trailing
    // newline fails too, since just spaces and tabs are dropped.
    for (const char* t : {"#3E63D", "#FFF", "#3E63DDFF", "#GGGGGG", "##3E63DD", "", "3e63dd\n"})
      QVERIFY2(!BrandColors::valid(QString::fromUtf8(t)), t);
    const QString base = kit::Theme::standard().code();
    const auto record = *themeFromCode(app::str(base));
    // A brand code is the base theme with its sidebar and accent replaced. Both inputs are brought
    // to one form first: " 112233" becomes "#112233" and "3e63dd" becomes "#3E63DD".
    const auto code = BrandColors::code(base, " 112233", "3e63dd");
    QVERIFY(code);
    // The five parts are sidebar, sidebar text, window, text and accent. The middle three come
    // from the base theme unchanged.
    QCOMPARE(*code, QStringList({"#112233", app::qs(record.sidebarText), app::qs(record.window),
                                 app::qs(record.text), "#3E63DD"})
                        .join(QChar(',')));
    QVERIFY(BrandColors::preview(code));
    QCOMPARE(BrandColors::preview(code)->name(), QStringLiteral("Custom"));
    // One bad colour or an unreadable base is enough to give no code; nothing is filled in by
    // default.
    QVERIFY(!BrandColors::code(base, "#112233", "#FFF"));
    QVERIFY(!BrandColors::code("nonsense", "#112233", "#3E63DD"));
    // The starting pair is sidebar then accent; an unreadable base leaves both empty.
    QCOMPARE(BrandColors::start("nonsense"), (std::pair<QString, QString>()));
    QCOMPARE(BrandColors::start(base).second, app::qs(record.accent));
  }

  void themePicks() {
    const auto presets = kit::Theme::presets();
    QVERIFY(presets.size() >= 2);
    const kit::Theme& workspace = presets[0];
    const std::string other = app::str(presets[1].code());
    // Picking the workspace's own theme stores no personal choice, so the member goes on following
    // the workspace.
    QCOMPARE(ThemePick::use(app::str(workspace.code()), workspace), std::nullopt);
    QCOMPARE(ThemePick::use(other, workspace), other);
    // Codes are compared as text: the workspace's own code in lower case is another pick.
    const std::string lower = app::str(workspace.code().toLower());
    QCOMPARE(ThemePick::draft(lower, workspace), lower);
    // With no choice, or one that can't be read as a code, the member's theme falls back to the
    // workspace's.
    QCOMPARE(ThemePick::mine(std::nullopt, workspace), workspace);
    QCOMPARE(ThemePick::mine(std::string("not a code"), workspace), workspace);
    QCOMPARE(ThemePick::mine(other, workspace).code(), presets[1].code());
    QCOMPARE(ThemePick::barLabel(presets[1]), presets[1].name());
    // A theme made from brand colours is named "Custom", but the bar says "your brand colors" in
    // its place.
    const auto custom =
        BrandColors::preview(BrandColors::code(workspace.code(), "#112233", "#445566"));
    QCOMPARE(ThemePick::barLabel(*custom), QStringLiteral("your brand colors"));

    // Position is the step on the size control. 1.1504 is close enough to 1.15 to count as step 2,
    // but 1.2 matches no step and gives position 1, though it lies above 1.15. The percent text
    // still shows the actual size, 120%.
    const struct {
      double scale;
      int position;
      const char* percent;
    } steps[] = {{1.15, 2, "115%"},
                 {1.2, 1, "120%"},
                 {1.1504, 2, "115%"},
                 {0.85, 0, "85%"},
                 {2.0, 6, "200%"}};
    for (const auto& st : steps) {
      QCOMPARE(ThemePick::position(st.scale), st.position);
      QCOMPARE(kit::TextSize::percent(st.scale), QString::fromUtf8(st.percent));
    }

    using K = ThemeCodeRules::Submitted::Kind;
    const QString current = workspace.code();
    // The entered text is trimmed, newline included, before it is compared with the current code;
    // the same code again asks for nothing.
    QCOMPARE(ThemeCodeRules::submit(current, current).kind, K::nothing);
    QCOMPARE(ThemeCodeRules::submit(" " + current + "\n", current).kind, K::nothing);
    // Blank text is refused like a malformed code, not treated as "no change".
    QCOMPARE(ThemeCodeRules::submit("  \t", current).kind, K::refused);
    QCOMPARE(ThemeCodeRules::submit("#FFF", current).kind, K::refused);
    // Trimmed but otherwise as typed: the lower-case code differs as text from the current one, so
    // it is applied and keeps its case.
    const auto applied = ThemeCodeRules::submit(" " + current.toLower() + " ", current);
    QCOMPARE(applied.kind, K::apply);
    QCOMPARE(applied.code, current.toLower());
  }

  // A stored text size that is not finite or out of range reads as the normal size.
  void storedTextScales() {
    live = std::make_unique<test::LiveServer>();
    const struct {
      double stored, read;
    } scales[] = {{std::numeric_limits<double>::infinity(), 1.0},
                  {1e9, 1.0},
                  {0.5, 1.0},
                  {std::nan(""), 1.0},
                  {1.2, 1.2},
                  {2.0, 2.0},
                  {0.85, 0.85}};
    // The size is read when a session starts, so each value is written to the preferences first
    // and a new session is started on the same server to read it. 0.85 and 2.0 pass, and so does
    // 1.2, which matches no step of the control.
    for (const auto& sc : scales) {
      live->env().prefs->setNumber("textScale", sc.stored);
      QCOMPARE(live->start()->textScale(), sc.read);
    }
    live.reset();
  }

  // Called before each test function, so the request log and the stored data carry nothing over
  // from the test before.
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  // Fast typing sends one call with the final text after the pause; leaving sooner sends none.
  void typingSavesOncePerPause() {
    auto s = session();
    // The form compares typed text with the member's record, so the tests wait until the record is
    // there before they touch a form.
    QTRY_VERIFY(s->model->me().has_value());
    ProfileForm form;
    form.setApp(s->model.get());
    QVERIFY(form.loaded());
    QCOMPARE(form.phone(), QStringLiteral("+44 20 7946 0018"));
    // Drops the requests made while the session started, so the counts below cover the form's own.
    live->server->clear_requests();
    // Each keystroke starts the pause again, and the last text replaces the earlier ones.
    form.setPhone("+44 20 7946 00");
    form.setPhone("+44 20 7946 001");
    form.setPhone("+44 20 7946 0019 ");
    QVERIFY(form.waiting(ProfileField::phone));
    // Still inside the pause: nothing may have gone out yet.
    QTest::qWait(300);
    QCOMPARE(sent("update_profile").size(), std::size_t(0));
    QTRY_COMPARE(sent("update_profile").size(), std::size_t(1));
    const std::string body = sent("update_profile").front();
    // Untouched fields go as null, which means unchanged. There is no avatar_id key at all here;
    // compare removeClearsThePhoto(), where its null clears the photo.
    QVERIFY2(
        has(body,
            R"("mutations":[{"type":"update_profile","patch":{"full_name":null,"name":null,"time_zone":null,"phone":"+44 20 7946 0019 "}}]})"),
        body.c_str());
    // The record shows the new phone (the core trims what the server stores).
    QTRY_COMPARE(app::qs(s->model->me()->phone).trimmed(), QStringLiteral("+44 20 7946 0019"));

    {
      // The inner scope destroys this form while its full name is still waiting, which is how
      // leaving the page looks to it. The unsent text must be dropped.
      ProfileForm leaving;
      leaving.setApp(s->model.get());
      leaving.setFullName("Augusta Ada King");
      QVERIFY(leaving.waiting(ProfileField::fullName));
    }
    // A blank name counts as a change, so it waits, but at the end of the pause it gives no edit
    // and nothing is sent.
    form.setName("");
    QVERIFY(form.waiting(ProfileField::name));
    // One wait covers both cases above: neither the destroyed form nor the blank name may add to
    // the single save already counted.
    QTest::qWait(900);
    QCOMPARE(sent("update_profile").size(), std::size_t(1));
  }

  // A field's save waits for the one before it; the newest text typed meanwhile goes next.
  void fieldSavesGoOneAtATime() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    ProfileForm form;
    form.setApp(s->model.get());
    live->server->clear_requests();
    // The server takes the next save but holds back its answer, so the form stays in the middle of
    // a save until release_hung().
    live->server->hang_next("POST", "/v1/mutations");
    form.setFullName("Ada A");
    QTRY_COMPARE(live->server->hung_count(), std::size_t(1));
    for (const char* text : {"Ada B", "Ada C"}) {
      form.setFullName(text);
      // Waiting ends when the pause does, not when the save is sent. Each text thus gets through
      // its pause while "Ada A" is still unanswered, and "Ada C" takes the place of "Ada B".
      QTRY_VERIFY(!form.waiting(ProfileField::fullName));
    }
    // Leaves time for a save that wrongly overtakes the first to show up in the log.
    QTest::qWait(100);
    QCOMPARE(sent("update_profile").size(), std::size_t(1));
    live->server->release_hung();
    QTRY_COMPARE(sent("update_profile").size(), std::size_t(2));
    QVERIFY(has(sent("update_profile")[0], R"("full_name":"Ada A")"));
    QVERIFY2(has(sent("update_profile")[1], R"("full_name":"Ada C")"),
             sent("update_profile")[1].c_str());
  }

  void removeClearsThePhoto() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    ProfileForm form;
    form.setApp(s->model.get());
    live->server->clear_requests();
    form.removePhoto();
    QTRY_COMPARE(sent("update_profile").size(), std::size_t(1));
    // The avatar_id key is present with null, which clears the photo, while the nulls of the other
    // fields leave them as they are.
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
    // Column 2 is the phone box, so the sent row has phone on and its other two boxes as they
    // were.
    form.setBox("task_status", 2, true);
    QTRY_COMPARE(sent("set_notify_prefs").size(), std::size_t(1));
    const std::string body = sent("set_notify_prefs").front();
    QVERIFY2(has(body, R"({"key":"task_status","inbox":true,"desktop":false,"phone":true})"),
             body.c_str());
    // The other nine rows and the quiet settings must be in the same request: it replaces the
    // whole record, so a row left out would be lost.
    for (const char* key : {"dm", "mention", "thread", "assigned", "task_comment", "doc_comment",
                            "doc_shared", "invite", "starting"})
      QVERIFY2(has(body, std::string("\"key\":\"") + key + "\""), key);
    QVERIFY2(has(body, R"("quiet":true,"quiet_schedule":"nights")"), body.c_str());

    live->server->fail_next("POST", "/v1/mutations", 500);
    form.setBox("starting", 0, true);
    QTRY_VERIFY(s->model->errorMessage());
    // "starting" is the last row. Its box stays on in the session's record although the server
    // answered with an error.
    QVERIFY(s->model->notifyPrefs()->rows.back().inbox);
  }

  // Held saves go one at a time, in click order, the newest waiting one replacing the older.
  void heldSavesArriveInClickOrder() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    NotifyForm form;
    form.setApp(s->model.get());
    live->server->clear_requests();
    // With the first pick held at the server, the next two wait behind it. "off" replaces "6pm",
    // so two requests go out for three clicks.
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

  // "Apply to everyone" sends the draft as typed and clears it; a refusal clears it too and says
  // why in the banner.
  void applyToEveryone() {
    auto s = session();
    QTRY_VERIFY(s->model->me().has_value());
    ThemeLogic face;
    face.setApp(s->model.get());
    const auto presets = kit::Theme::presets();
    // Lower case makes the code differ from the preset's own as text, so the body below shows that
    // it is sent exactly as typed.
    const QString typed = presets[1].code().toLower();
    face.preview(typed);
    QVERIFY(face.previewing());
    live->server->clear_requests();
    face.applyToEveryone();
    QTRY_VERIFY(!face.previewing());
    // Read without waiting, so the draft may not end before the request has reached the server.
    QCOMPARE(sent("set_workspace_theme").size(), std::size_t(1));
    QVERIFY2(has(sent("set_workspace_theme").front(),
                 "{\"type\":\"set_workspace_theme\",\"theme_code\":\"" + app::str(typed) + "\"}"),
             sent("set_workspace_theme").front().c_str());
    // Sent in lower case, the theme still reads back with the preset's own code.
    QTRY_COMPARE(face.workspace().code(), presets[1].code());
    QVERIFY(!s->model->errorMessage());

    // After the refusal the workspace must still have the theme applied above, not the one that
    // was being previewed.
    face.preview(presets[2].code());
    live->server->fail_next("POST", "/v1/mutations", 403, R"({"error":"admins only"})");
    face.applyToEveryone();
    QTRY_VERIFY(!face.previewing());
    QTRY_VERIFY(s->model->errorMessage());
    QCOMPARE(face.workspace().code(), presets[1].code());
  }

  // The Theme page's face ends an unapplied preview when it goes; another face leaves it.
  void leavingThePageEndsThePreview() {
    auto s = session();
    const auto presets = kit::Theme::presets();
    {
      ThemeLogic modal;
      // The draft is kept in the session, not in this object, so it is still there after the
      // object is gone unless endsPreview is set.
      modal.setApp(s->model.get());
      modal.preview(presets[1].code());
    }
    QVERIFY(s->model->themeDraft());
    {
      ThemeLogic page;
      // This object previews nothing itself; it ends the draft left by the one above, because the
      // property acts on the session's draft whoever started it.
      page.setProperty("endsPreview", true);
      page.setApp(s->model.get());
    }
    QVERIFY(!s->model->themeDraft());
  }
};

VUSK_QT_TEST(PagesTest)
#include "pages_test.moc"
