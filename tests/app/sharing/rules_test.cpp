// The sharing screens' rules without a server: address lists, share targets, the invite sheet's
// typing and picking, and the members page's texts and search.

#include <QtTest>
#include <unordered_set>

#include "app/sharing/Emails.h"
#include "app/sharing/InviteForm.h"
#include "app/sharing/MembersPage.h"
#include "app/sharing/ShareTarget.h"
#include "core/docs.h"
#include "core/sidebar.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::sharing;

namespace {

QStringList chipsOf(const InviteForm& f) {
  QStringList out;
  for (const auto& a : f.picked()) out.push_back(a);
  return out;
}

MemberAdminRecord adminRow(std::string id, std::string name, std::string email) {
  MemberAdminRecord m;
  m.userId = std::move(id);
  m.name = std::move(name);
  m.email = std::move(email);
  return m;
}

}  // namespace

class SharingRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void splitCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("out");
    QTest::newRow("mixed separators") << "a@b.co,, c@d.io;\te@f.org\n\ng@h.net"
                                      << QStringList{"a@b.co", "c@d.io", "e@f.org", "g@h.net"};
    QTest::newRow("display form") << "Ada Lovelace <ADA@Vusk.Test>" << QStringList{"ada@vusk.test"};
    QTest::newRow("quotes stay") << "\"a@b.co\"" << QStringList{"\"a@b.co\""};
    QTest::newRow("no-break spaces")
        << "\u00A0a@b.co\u00A0, x\u00A0y@b.co" << QStringList{"a@b.co", "x\u00A0y@b.co"};
    QTest::newRow("repeats kept") << "a@b.co a@b.co" << QStringList{"a@b.co", "a@b.co"};
    QTest::newRow("separators only") << " ,;\t\n<>" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    // The carriage return stays with the piece before the line feed, and still passes.
    QTest::newRow("CR LF") << "a@b.co\r\nc@d.io" << QStringList{"a@b.co\r", "c@d.io"};
    QTest::newRow("words dropped") << "hello a@b world" << QStringList{};
  }
  void splitCases() {
    QFETCH(QString, text);
    QFETCH(QStringList, out);
    QCOMPARE(emails::split(text), out);
  }

  void validCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("a@@b.c") << "a@@b.c" << true;
    QTest::newRow("leading at") << "@a@b.c" << true;
    QTest::newRow("trailing at") << "a@b.c@" << true;
    QTest::newRow("three pieces") << "a@b.c@d" << false;
    QTest::newRow("no at") << "ab.c" << false;
    QTest::newRow("a@b") << "a@b" << false;
    QTest::newRow("dot only in name") << "a.b@c" << false;
    QTest::newRow("a@b.") << "a@b." << true;
    QTest::newRow("leading space") << " a@b.c" << false;
    QTest::newRow("tab inside") << "a\t@b.c" << true;
    QTest::newRow("capitals") << "A@B.C" << true;
    QTest::newRow("empty") << "" << false;
  }
  void validCases() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(emails::valid(text), ok);
  }

  // Channels, then projects, then plain pages, each in its source's order.
  void targetsInOrder() {
    Sidebar s;
    s.channels = {{.id = "c1", .title = "design", .color = "#FF0000"},
                  {.id = "c2", .title = "general"}};
    s.projects = {{.id = "p1", .title = "Alpha", .color = "#00FF00"},
                  {.id = "p2", .title = "Beta"},
                  {.id = "p3", .title = "Gamma"}};
    s.favorites = {{.id = "p2", .title = "Beta"}};
    DocsTree d;
    d.tree = {{.id = "f", .title = "Folder", .folder = true},
              {.id = "d1", .title = "One"},
              {.id = "d2", .title = "Untitled"},
              {.id = "pp", .title = "Project page", .projectId = "p1"},
              {.id = "d3", .title = "Three"},
              {.id = "d4", .title = "Four"}};
    d.personal = {{.id = "me", .title = "Mine"}};
    const auto all = shareTargets(&s, &d);
    QCOMPARE(all.size(), std::size_t{9});
    QStringList ids;
    for (const auto& t : all) ids.push_back(QString::fromStdString(t.id));
    QCOMPARE(ids, (QStringList{"c1", "c2", "p1", "p2", "p3", "d1", "d2", "d3", "d4"}));
    QVERIFY(!all[0].color);
    QCOMPARE(all[2].color, std::optional<std::string>("#00FF00"));
    QVERIFY(!all[3].color);
    QCOMPARE(shareTargets(nullptr, &d).size(), std::size_t{4});
    QCOMPARE(shareTargets(&s, nullptr).size(), std::size_t{5});
    QVERIFY(shareTargets(nullptr, nullptr).empty());
  }

  void targetIdentity() {
    const ShareTarget a{ShareTarget::Kind::page, "x", "Notes", std::nullopt};
    ShareTarget renamed = a;
    renamed.title = "Notes 2";
    ShareTarget coloured = a;
    coloured.color = "";
    QVERIFY(a != renamed);
    QVERIFY(a != coloured);
    QCOMPARE(optionId(a), optionId(renamed));
    std::unordered_set<ShareTarget> set{a, renamed, coloured, a};
    QCOMPARE(set.size(), std::size_t{3});
    QCOMPARE(std::hash<ShareTarget>{}(a), std::hash<ShareTarget>{}(ShareTarget(a)));
    for (const char* bad : {"Channel", "pages", " page", "page ", ""})
      QVERIFY2(!kindFromText(bad), bad);
    QCOMPARE(kindFromText("project"), std::optional(ShareTarget::Kind::project));
  }

  // The typing rule, Return and Backspace, and the label that counts typed addresses too.
  void typing() {
    InviteForm f;
    f.setTyping("a@b.co, C@d.io x@y.org");
    QCOMPARE(chipsOf(f), (QStringList{"a@b.co", "c@d.io"}));
    QCOMPARE(f.typing(), QString("x@y.org"));
    QCOMPARE(f.action(), QString("Send 3 invites"));
    QCOMPARE(f.chips()->count(), 2);
    f.setTyping("A@B.CO ");  // an upper-case repeat makes no second chip
    QCOMPARE(chipsOf(f).size(), 2);
    QCOMPARE(f.typing(), QString());
    f.setTyping("hello");
    f.commit();  // no address: the word stays
    QCOMPARE(f.typing(), QString("hello"));
    f.setTyping("hello ");
    QCOMPARE(f.typing(), QString());
    QCOMPARE(chipsOf(f).size(), 2);
    f.setTyping("n@m.io");
    QVERIFY(!f.backspace());
    f.commit();
    QCOMPARE(chipsOf(f).back(), QString("n@m.io"));
    QVERIFY(f.typing().isEmpty());
    QVERIFY(f.backspace());
    QCOMPARE(chipsOf(f), (QStringList{"a@b.co", "c@d.io"}));
    f.removeChip("a@b.co");
    QCOMPARE(chipsOf(f), QStringList{"c@d.io"});
    QCOMPARE(f.action(), QString("Send invite"));
    QVERIFY(f.ready());
    f.setJoinAs(3);  // a guest needs a target
    QVERIFY(!f.ready());
    f.setJoinAs(1);
    QVERIFY(f.ready());
  }

  void pageTexts() {
    QCOMPARE(membersSummary(0, "the workspace"),
             QString("0 people in the workspace. Only admins see this page."));
    QCOMPARE(membersSummary(1, "Vusk"), QString("1 person in Vusk. Only admins see this page."));
    QCOMPARE(membersSummary(2, "Vusk"), QString("2 people in Vusk. Only admins see this page."));
    MembersPage page;  // no model: no sidebar
    QCOMPARE(page.removeEntry(), QString("Remove from the workspace\u2026"));
    QVERIFY(page.removeMessage().startsWith("They leave the workspace and"));
    QCOMPARE(page.removeTitle("Alan"), QString("Remove Alan?"));
    auto guest = adminRow("g", "Charles", "c@x.io");
    guest.role = InviteRole::guest;
    guest.access = "#design";
    QCOMPARE(memberDetail(guest), QString("c@x.io \u00B7 #design"));
    guest.access.clear();
    QCOMPARE(memberDetail(guest), QString("c@x.io"));
    auto admin = adminRow("a", "Alan", "a@x.io");
    admin.role = InviteRole::admin;
    admin.access = "everything";
    QCOMPARE(memberDetail(admin), QString("a@x.io"));
  }

  // Case-folded containment over names and addresses, the query untrimmed; the counts stay.
  void search() {
    MembersPage page;
    MembersAdminRecord r;
    r.members = {adminRow("1", "Ada Lovelace", "ada@vusk.test"),
                 adminRow("2", "Straße Team", "team@example.org"),
                 adminRow("3", "Alan Turing", "alan@vusk.test")};
    PendingInviteRecord inv;
    inv.id = "i1";
    inv.email = "new@example.org";
    inv.detail = "Member · Invited by Ada";
    r.invites = {inv};
    page.apply(r);
    const auto shown = [&] {
      QStringList ids;
      for (int i = 0; i < page.members()->count(); ++i)
        ids.push_back(QString::fromStdString(page.members()->record<MemberAdminRecord>(i).userId));
      return ids;
    };
    page.setQuery("ADA");
    QCOMPARE(shown(), QStringList{"1"});
    page.setQuery("STRASSE");
    QCOMPARE(shown(), QStringList{"2"});
    page.setQuery("vusk.test");
    QCOMPARE(shown(), (QStringList{"1", "3"}));
    page.setQuery("Ada ");
    QCOMPARE(shown(), QStringList{"1"});
    page.setQuery("Turing ");
    QCOMPARE(shown(), QStringList{});
    QCOMPARE(page.membersEmpty(), QString("No one matches \u201CTuring \u201D"));
    QCOMPARE(page.memberCount(), 3);
    page.setQuery("EXAMPLE");
    QCOMPARE(page.invites()->count(), 1);
    page.setQuery("Invited");  // the detail line is not searched
    QCOMPARE(page.invites()->count(), 0);
    QCOMPARE(page.invitesEmpty(), QString("No one matches \u201CInvited\u201D"));
    page.setQuery("");
    r.invites.clear();
    page.apply(r);
    QCOMPARE(page.invitesEmpty(),
             QString("No invites waiting. Invite people and they'll show here until they join."));
    QVERIFY(page.membersEmpty().isEmpty());
  }
};

VUSK_QT_TEST_GUILESS(SharingRulesTest)
#include "rules_test.moc"
