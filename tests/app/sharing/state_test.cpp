// The sharing state against the local server: the invitation QML sends, read from its maps.

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include "app/docs/DocsState.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/settings/SettingsState.h"
#include "app/sharing/InviteForm.h"
#include "app/sharing/MembersPage.h"
#include "app/sharing/ShareSheetLogic.h"
#include "app/sharing/SharingState.h"
#include "tests/app/model/live_server.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::app;
using namespace vusk::sharing;

class SharingStateTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::LiveServer> live;

 private slots:
  void init() { live = std::make_unique<test::LiveServer>(); }
  void cleanup() { live.reset(); }

  // An unknown role or an access entry that does not read sends nothing; the one that reads
  // sends its ids by kind.
  void inviteEntriesFromQml() {
    SessionCore m(live->env());
    SharingState sharing(m);
    QCOMPARE(m.stateAt(StateKey::sharing), &sharing);
    test::drainEvents();
    live->server->clear_requests();
    const auto page = QString::fromStdString(Uuid::new_v7().str());
    const QVariantList access{
        QVariantMap{{"kind", 0}, {"id", QString::fromStdString(live->seed.general.str())}},
        QVariantMap{{"kind", 2}, {"id", page}, {"title", "Notes"}}};
    sharing.invite({"bad role@example.test"}, 0, access, "");
    sharing.invite({"bad kind@example.test"}, 1, {QVariantMap{{"kind", 3}, {"id", "x"}}}, "");
    sharing.invite({"no id@example.test"}, 1, {QVariantMap{{"kind", 1}}}, "");
    sharing.invite({"new@example.test"}, 1, access, "Welcome");
    const auto invites = [&] {
      std::vector<std::string> bodies;
      for (const auto& r : live->server->requests("POST", "/v1/mutations"))
        if (r.body.find("@example.test") != std::string::npos) bodies.push_back(r.body);
      return bodies;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!invites().empty(), 5000);
    test::drainEvents();
    const auto sent = invites();
    QCOMPARE(sent.size(), std::size_t{1});
    QVERIFY(sent.front().find("new@example.test") != std::string::npos);
    QVERIFY(sent.front().find(live->seed.general.str()) != std::string::npos);
    QVERIFY(sent.front().find(page.toStdString()) != std::string::npos);
    QVERIFY(!m.errorMessage());
  }

  // A member's invitation sends no ids; a guest's sends them by kind in the list's order, with
  // the note as typed.
  void inviteBodies() {
    SessionCore m(live->env());
    SharingState sharing(m);
    test::drainEvents();
    live->server->clear_requests();
    const auto& seed = live->seed;
    const std::string page = Uuid::new_v7().str();
    const std::vector<ShareTarget> access{
        {ShareTarget::Kind::page, page, "Notes", {}},
        {ShareTarget::Kind::channel, seed.design.str(), "design", {}},
        {ShareTarget::Kind::project, seed.project.str(), "Engine", "#123456"},
        {ShareTarget::Kind::channel, seed.general.str(), "general", {}}};
    QVERIFY(QCoro::waitFor(sharing.invite({"m@example.test"}, InviteRole::member, {}, "")));
    QVERIFY(QCoro::waitFor(sharing.invite({"g@example.test", "h@example.test"}, InviteRole::guest,
                                          access, "Hi \"you\"")));
    const auto sent = test::sentMutations(*live->server, "invite_member");
    QCOMPARE(sent.size(), std::size_t{2});
    QVERIFY(
        sent[0].find(
            "{\"type\":\"invite_member\",\"email\":\"m@example.test\",\"name\":\"\",\"role\":"
            "\"member\",\"channel_ids\":[],\"project_ids\":[],\"page_ids\":[],\"note\":\"\"}") !=
        std::string::npos);
    const std::string ids = "\"role\":\"guest\",\"channel_ids\":[\"" + seed.design.str() + "\",\"" +
                            seed.general.str() + "\"],\"project_ids\":[\"" + seed.project.str() +
                            "\"],\"page_ids\":[\"" + page + "\"],\"note\":\"Hi \\\"you\\\"\"}";
    QVERIFY(sent[1].find("\"email\":\"g@example.test\",\"name\":\"\"," + ids) != std::string::npos);
    QVERIFY(sent[1].find("\"email\":\"h@example.test\",\"name\":\"\"," + ids) != std::string::npos);
  }

  // A refused send keeps the sheet as it was and names the failure; the next one closes it and
  // moves the members counter once.
  void sheetSend() {
    SessionCore m(live->env());
    settings::SettingsState settings(m);
    SharingState sharing(m);
    test::drainEvents();
    InviteForm form;
    form.setApp(&m);
    form.setTyping("one@example.test two@example.test");
    QSignalSpy sent(&form, &InviteForm::sent);
    live->server->fail_next("POST", "/v1/mutations", 500, "{\"error\":\"nope\"}");
    form.send();
    QVERIFY(form.sending());
    QVERIFY(!form.ready());
    QTRY_VERIFY_WITH_TIMEOUT(!form.sending(), 5000);
    QVERIFY(m.errorMessage());
    QCOMPARE(form.allCount(), 2);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(settings.membersVersion(), 0);
    form.opened();
    QVERIFY(!m.errorMessage());
    form.send();
    QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 1, 5000);
    QCOMPARE(settings.membersVersion(), 1);
  }

  // The join link goes on the clipboard as the server gives it, replacing what was there.
  void copyJoinLink() {
    SessionCore m(live->env());
    SharingState sharing(m);
    test::drainEvents();
    QGuiApplication::clipboard()->setText("before");
    QVERIFY(QCoro::waitFor(sharing.copyJoinLink()));
    const auto text = QGuiApplication::clipboard()->text().toStdString();
    QVERIFY2(text.starts_with(live->server->url() + "/join/"), text.c_str());
    live->server->fail_next("GET", "/v1/workspaces/{id}/invite-link", 500);
    QGuiApplication::clipboard()->setText("kept");
    QVERIFY(!QCoro::waitFor(sharing.copyJoinLink()));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
    QVERIFY(m.errorMessage());
  }

  // Each change sends its one mutation; a success moves the counter by one, a failure not.
  void changes() {
    SessionCore m(live->env());
    settings::SettingsState settings(m);
    SharingState sharing(m);
    test::drainEvents();
    live->server->clear_requests();
    const auto alan = QString::fromStdString(live->seed.alan.str());
    sharing.changeRole(alan, static_cast<int>(InviteRole::admin));
    sharing.setJoinLink(true, true);
    sharing.setDomainJoin(true);
    QTRY_COMPARE_WITH_TIMEOUT(settings.membersVersion(), 3, 5000);
    QVERIFY(test::sentMutations(*live->server, "change_role")
                .front()
                .find("\"user_id\":\"" + live->seed.alan.str() + "\",\"role\":\"admin\"") !=
            std::string::npos);
    QVERIFY(test::sentMutations(*live->server, "set_join_link")
                .front()
                .find("\"enabled\":true,\"reset\":true") != std::string::npos);
    sharing.resendInvite("not an id");  // refused by the core: no counter
    sharing.removeMember(alan);
    QTRY_COMPARE_WITH_TIMEOUT(settings.membersVersion(), 4, 5000);
    QVERIFY(m.errorMessage());
    QCOMPARE(test::sentMutations(*live->server, "remove_member").size(), std::size_t{1});
    QCOMPARE(sharing.changesWaiting(), std::size_t{0});
  }

  // A switch flipped off and on while the first change hangs: the second waits for the first,
  // so the server ends where the last click left it.
  void changesInOrder() {
    SessionCore m(live->env());
    settings::SettingsState settings(m);
    SharingState sharing(m);
    test::drainEvents();
    live->server->clear_requests();
    live->server->hang_next("POST", "/v1/mutations");
    sharing.setJoinLink(false, false);
    sharing.setJoinLink(true, false);
    QTRY_COMPARE_WITH_TIMEOUT(live->server->hung_count(), std::size_t{1}, 5000);
    test::drainEvents();
    QCOMPARE(test::sentMutations(*live->server, "set_join_link").size(), std::size_t{1});
    QCOMPARE(sharing.changesWaiting(), std::size_t{2});
    live->server->release_hung();
    QTRY_COMPARE_WITH_TIMEOUT(settings.membersVersion(), 2, 5000);
    const auto sent = test::sentMutations(*live->server, "set_join_link");
    QCOMPARE(sent.size(), std::size_t{2});
    QVERIFY(sent[0].find("\"enabled\":false") != std::string::npos);
    QVERIFY(sent[1].find("\"enabled\":true") != std::string::npos);
  }

  // A refused first load leaves the header alone, counting nobody; a later one fills the page.
  void pageLoad() {
    SessionCore m(live->env());
    settings::SettingsState settings(m);
    SharingState sharing(m);
    test::drainEvents();
    live->server->fail_next("GET", "/v1/workspaces/{id}/members-admin", 500);
    MembersPage page;
    page.setApp(&m);
    QTRY_VERIFY_WITH_TIMEOUT(m.errorMessage().has_value(), 5000);
    QVERIFY(!page.loaded());
    QVERIFY(page.summary().startsWith("0 people in "));
    settings.setMembersVersion(settings.membersVersion() + 1);
    QTRY_VERIFY_WITH_TIMEOUT(page.loaded(), 5000);
    QVERIFY(page.memberCount() >= 3);
    QCOMPARE(page.members()->count(), page.memberCount());
  }

  // The record as the server gives it: the invite link's address, replaced by a new link; the
  // seeded invitations; a guest's invitation naming its places; the latest request's activity.
  void adminRecord() {
    SessionCore m(live->env());
    settings::SettingsState settings(m);
    SharingState sharing(m);
    test::drainEvents();
    MembersPage page;
    page.setApp(&m);
    QTRY_VERIFY_WITH_TIMEOUT(page.loaded(), 5000);
    const QString before = page.joinUrl();
    QVERIFY(QCoro::waitFor(sharing.copyJoinLink()));
    QCOMPARE(QGuiApplication::clipboard()->text(), before);
    QCOMPARE(page.inviteCount(), 3);
    QCOMPARE(page.data()->invites[1].expires, std::string("Expired"));
    const auto ada = std::find_if(page.data()->members.begin(), page.data()->members.end(),
                                  [](const auto& r) { return r.isMe; });
    QVERIFY(!ada->lastActive.empty());
    sharing.setJoinLink(true, true);
    const ShareTarget design{ShareTarget::Kind::channel, live->seed.design.str(), "design", {}};
    QVERIFY(QCoro::waitFor(sharing.invite({"new@example.test"}, InviteRole::guest, {design}, "")));
    sharing.bumpMembers();
    QTRY_COMPARE_WITH_TIMEOUT(page.inviteCount(), 4, 5000);
    QVERIFY(page.joinUrl() != before);
    QVERIFY(QCoro::waitFor(sharing.copyJoinLink()));
    QCOMPARE(QGuiApplication::clipboard()->text(), page.joinUrl());
    QVERIFY(page.data()->invites.back().detail.starts_with("Guest \u00B7 #design \u00B7 "));
  }

  // Two adds to a project while the first hangs: the second waits and is built from the cache
  // after the first, so both people land; each list puts the newcomer first.
  void projectAddsInTurn() {
    SessionCore m(live->env());
    docs::DocsState docs(m);
    settings::SettingsState settings(m);
    SharingState sharing(m);
    test::drainEvents();
    ShareSheetLogic sheet;
    sheet.setApp(&m);
    sheet.setKind(0);
    sheet.setSubjectId(QString::fromStdString(live->seed.project.str()));
    QVERIFY(sheet.facts().project.has_value());
    const auto before = sheet.facts().project->memberIds;
    const auto open = addable(sheet.facts());
    QVERIFY(open.size() >= 2);
    const std::string first = open[0]->userId, second = open[1]->userId;
    live->server->clear_requests();
    live->server->hang_next("POST", "/v1/mutations");
    sheet.add(QString::fromStdString(first));
    sheet.add(QString::fromStdString(second));
    QTRY_COMPARE_WITH_TIMEOUT(live->server->hung_count(), std::size_t{1}, 5000);
    test::drainEvents();
    QCOMPARE(test::sentMutations(*live->server, "update_project").size(), std::size_t{1});
    live->server->release_hung();
    QTRY_COMPARE_WITH_TIMEOUT(test::sentMutations(*live->server, "update_project").size(),
                              std::size_t{2}, 5000);
    const auto sent = test::sentMutations(*live->server, "update_project");
    QVERIFY(sent[0].find("\"member_ids\":[\"" + first + "\"") != std::string::npos);
    QVERIFY(sent[1].find("\"member_ids\":[\"" + second + "\",\"" + first + "\"") !=
            std::string::npos);
    QTRY_VERIFY_WITH_TIMEOUT(sheet.facts().project->memberIds.size() == before.size() + 2, 5000);
  }

  // A page's sheet: an add keeps the rule; an invitation names the page alone, as a guest with
  // no note; asking an admin names the page; restricting keeps the list, opening keeps guests.
  void pageSheet() {
    SessionCore m(live->env());
    docs::DocsState docs(m);
    settings::SettingsState settings(m);
    SharingState sharing(m);
    test::drainEvents();
    std::string pageId;
    for (const auto& n : docs.docs()->tree)
      if (!n.folder && !n.projectId && !n.locked) {
        pageId = n.id;
        break;
      }
    QVERIFY(!pageId.empty());
    m.setSelection(Destination::page(pageId));
    QTRY_VERIFY_WITH_TIMEOUT(docs.openDoc() && docs.openDoc()->id == pageId, 5000);
    ShareSheetLogic sheet;
    sheet.setApp(&m);
    sheet.setKind(2);
    sheet.setSubjectId(QString::fromStdString(pageId));
    QVERIFY(sheet.facts().doc.has_value());
    QVERIFY(sheet.editable());
    const bool restricted = sheet.facts().doc->restricted;
    const auto guests = addable(sheet.facts());
    QVERIFY(!guests.empty());
    // The records go with the model's next reload: the id is kept apart.
    const std::string guestId = guests.front()->userId;
    live->server->clear_requests();
    sheet.add(QString::fromStdString(guestId));
    QTRY_COMPARE_WITH_TIMEOUT(test::sentMutations(*live->server, "set_page_access").size(),
                              std::size_t{1}, 5000);
    const auto added = test::sentMutations(*live->server, "set_page_access").front();
    QVERIFY(added.find(std::string("\"restricted\":") + (restricted ? "true" : "false")) !=
            std::string::npos);
    QVERIFY(added.find("\"user_ids\":[\"" + guestId + "\"") != std::string::npos);

    const int version = int(settings.membersVersion());
    sheet.invite("new.person@example.test");
    QTRY_COMPARE_WITH_TIMEOUT(int(settings.membersVersion()), version + 1, 5000);
    QVERIFY(test::sentMutations(*live->server, "invite_member")
                .front()
                .find("\"role\":\"guest\",\"channel_ids\":[],\"project_ids\":[],\"page_ids\":[\"" +
                      pageId + "\"],\"note\":\"\"") != std::string::npos);
    sheet.setQuery("new.person@example.test");
    QVERIFY(sheet.emailDone());
    QCOMPARE(sheet.emailTitle(), QString("Invited new.person@example.test"));

    sheet.ask("asked@example.test");
    QTRY_COMPARE_WITH_TIMEOUT(test::sentMutations(*live->server, "ask_admin").size(),
                              std::size_t{1}, 5000);
    QVERIFY(test::sentMutations(*live->server, "ask_admin")
                .front()
                .find("\"target_kind\":\"page\",\"target_id\":\"" + pageId + "\"") !=
            std::string::npos);

    // Restricted, with a guest and a member added; opened again, it keeps the guest alone.
    if (!restricted) {
      sheet.setRestricted(true);
      QTRY_VERIFY_WITH_TIMEOUT(docs.openDoc()->restricted, 5000);
    }
    const auto listed = [&](bool guest) {
      for (const auto* p : addable(sheet.facts()))
        if (p->isGuest == guest) return p->userId;
      return std::string();
    };
    const std::string guest = listed(true), member = listed(false);
    QVERIFY(!guest.empty() && !member.empty());
    const auto before = docs.openDoc()->sharedWith.size();
    sheet.add(QString::fromStdString(guest));
    sheet.add(QString::fromStdString(member));
    QTRY_COMPARE_WITH_TIMEOUT(docs.openDoc()->sharedWith.size(), before + 2, 5000);
    sheet.setRestricted(false);
    QTRY_VERIFY_WITH_TIMEOUT(!docs.openDoc()->restricted, 5000);
    // The page shows the change before the server has taken it.
    const auto lastAccess = [&] {
      return test::sentMutations(*live->server, "set_page_access").back();
    };
    QTRY_VERIFY_WITH_TIMEOUT(lastAccess().find("\"restricted\":false") != std::string::npos, 5000);
    const auto opened = lastAccess();
    QVERIFY(opened.find(guest) != std::string::npos);
    QVERIFY(opened.find(member) == std::string::npos);
    QVERIFY(opened.find(m.me()->userId) == std::string::npos);
  }
};

VUSK_QT_TEST(SharingStateTest)
#include "state_test.moc"
