// The sharing screens' rules without a server: address lists, share targets, the invite sheet's
// typing and picking, and the members page's texts and search.

#include <QtTest>
#include <unordered_set>

#include "app/sharing/Emails.h"
#include "app/sharing/Folding.h"
#include "app/sharing/InviteForm.h"
#include "app/sharing/MembersPage.h"
#include "app/sharing/ShareSheetLogic.h"
#include "app/sharing/ShareSubject.h"
#include "app/sharing/ShareTarget.h"
#include "core/docs.h"
#include "core/sidebar.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::sharing;

namespace {

// Keeps the picked order and any repeats, so a comparison with it checks both.
QStringList chipsOf(const InviteForm& f) {
  QStringList out;
  for (const auto& a : f.picked()) out.push_back(a);
  return out;
}

// Role and access keep the record's defaults; a test whose text depends on them sets them
// afterwards.
MemberAdminRecord adminRow(std::string id, std::string name, std::string email) {
  MemberAdminRecord m;
  m.userId = std::move(id);
  m.name = std::move(name);
  m.email = std::move(email);
  return m;
}

MemberRecord person(std::string id, std::string name, bool guest = false, bool me = false) {
  MemberRecord m;
  m.userId = id;
  m.name = name;
  m.fullName = name + " Full";
  m.email = id + "@vusk.test";
  m.isGuest = guest;
  m.isMe = me;
  return m;
}

// Ada (me), Bo, Cy (a guest), Di, Ed (a guest).
std::vector<MemberRecord> team() {
  // The order matters: expected lists such as a, b, d, e for a public channel follow it, and
  // rowEnds picks people by index.
  return {person("a", "Ada", false, true), person("b", "Bo"), person("c", "Cy", true),
          person("d", "Di"), person("e", "Ed", true)};
}

// Turns the record pointers into ids, in order, so a failure prints readable lists. Each pointer
// is dereferenced, so a list must hold no null.
QStringList idsOf(const std::vector<const MemberRecord*>& people) {
  QStringList out;
  for (const auto* m : people) out.push_back(QString::fromStdString(m->userId));
  return out;
}

// Sets only the subject and the members. The project, channel and doc details stay absent, and
// several tests check that state before filling them in.
SheetFacts factsOf(ShareSubject::Kind kind, const std::vector<MemberRecord>& members) {
  SheetFacts f;
  f.subject = {kind, "s"};
  f.members = members;
  return f;
}

}  // namespace

// The class holds no fields: each test builds its own records, forms and pages, so none depends on
// what another left behind. Slots ending in _data supply the rows for the slot of the same name.
class SharingRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void splitCases_data() {
    // The column names must match the variables that splitCases fetches, and the types must match
    // too.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("out");
    // Runs of commas, semicolons, tabs, line feeds and spaces count as one break, so no empty
    // pieces come out.
    QTest::newRow("mixed separators") << "a@b.co,, c@d.io;\te@f.org\n\ng@h.net"
                                      << QStringList{"a@b.co", "c@d.io", "e@f.org", "g@h.net"};
    QTest::newRow("display form") << "Ada Lovelace <ADA@Vusk.Test>" << QStringList{"ada@vusk.test"};
    QTest::newRow("quotes stay") << "\"a@b.co\"" << QStringList{"\"a@b.co\""};
    // A no-break space is stripped from the ends of a piece but does not divide it, so the second
    // address keeps the one inside its name.
    QTest::newRow("no-break spaces")
        << "\u00A0a@b.co\u00A0, x\u00A0y@b.co" << QStringList{"a@b.co", "x\u00A0y@b.co"};
    // Splitting does not remove repeats; the invite form does that itself when it makes chips, as
    // typing checks.
    QTest::newRow("repeats kept") << "a@b.co a@b.co" << QStringList{"a@b.co", "a@b.co"};
    QTest::newRow("separators only") << " ,;\t\n<>" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    // The carriage return stays with the piece before the line feed, and still passes.
    QTest::newRow("CR LF") << "a@b.co\r\nc@d.io" << QStringList{"a@b.co\r", "c@d.io"};
    // "a@b" has an at sign but no dot after it, so it goes the same way as the plain words.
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
    // Only the plain space is refused; a tab passes, just as the carriage return does in the split
    // cases.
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
    // The favourite repeats a project already listed, and p2 must still appear just once.
    s.favorites = {{.id = "p2", .title = "Beta"}};
    DocsTree d;
    // The folder and the page that belongs to a project are passed over, which leaves d1 to d4.
    d.tree = {{.id = "f", .title = "Folder", .folder = true},
              {.id = "d1", .title = "One"},
              {.id = "d2", .title = "Untitled"},
              {.id = "pp", .title = "Project page", .projectId = "p1"},
              {.id = "d3", .title = "Three"},
              {.id = "d4", .title = "Four"}};
    // Personal pages are not offered as targets, so "me" is missing from the expected ids.
    d.personal = {{.id = "me", .title = "Mine"}};
    const auto all = shareTargets(&s, &d);
    // Two channels, three projects and four pages make nine.
    QCOMPARE(all.size(), std::size_t{9});
    QStringList ids;
    for (const auto& t : all) ids.push_back(QString::fromStdString(t.id));
    QCOMPARE(ids, (QStringList{"c1", "c2", "p1", "p2", "p3", "d1", "d2", "d3", "d4"}));
    // The first channel has a colour in the sidebar, but its target carries none; only a project's
    // colour is passed on. Index 2 is p1, with its colour, and index 3 is p2, which was given
    // none.
    QVERIFY(!all[0].color);
    QCOMPARE(all[2].color, std::optional<std::string>("#00FF00"));
    QVERIFY(!all[3].color);
    // Either source may be null and then simply adds nothing: four pages without the sidebar, five
    // channels and projects without the tree.
    QCOMPARE(shareTargets(nullptr, &d).size(), std::size_t{4});
    QCOMPARE(shareTargets(&s, nullptr).size(), std::size_t{5});
    QVERIFY(shareTargets(nullptr, nullptr).empty());
  }

  void targetIdentity() {
    const ShareTarget a{ShareTarget::Kind::page, "x", "Notes", std::nullopt};
    ShareTarget renamed = a;
    renamed.title = "Notes 2";
    ShareTarget coloured = a;
    // An empty colour is still a value, so it differs from no colour at all.
    coloured.color = "";
    QVERIFY(a != renamed);
    QVERIFY(a != coloured);
    // Equality sees a changed title, but the option's id does not, so a renamed target keeps the
    // same id.
    QCOMPARE(optionId(a), optionId(renamed));
    // Four go in and the second "a" is dropped as equal to the first, leaving three. This needs
    // equal targets to hash alike, which the next check covers.
    std::unordered_set<ShareTarget> set{a, renamed, coloured, a};
    QCOMPARE(set.size(), std::size_t{3});
    QCOMPARE(std::hash<ShareTarget>{}(a), std::hash<ShareTarget>{}(ShareTarget(a)));
    // The kind's text must match exactly: capitals, a plural or a surrounding blank give no kind.
    for (const char* bad : {"Channel", "pages", " page", "page ", ""})
      QVERIFY2(!kindFromText(bad), bad);
    QCOMPARE(kindFromText("project"), std::optional(ShareTarget::Kind::project));
  }

  // The typing rule, Return and Backspace, and the label that counts typed addresses too.
  void typing() {
    // One form is used throughout, so each step starts from the chips and text the step before it
    // left.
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
    // A separator ends the word for good: here "hello" is discarded, whereas commit above left it
    // in the field for more typing.
    f.setTyping("hello ");
    QCOMPARE(f.typing(), QString());
    QCOMPARE(chipsOf(f).size(), 2);
    f.setTyping("n@m.io");
    // With text in the field, backspace reports false and leaves the chips alone. Once the field
    // is empty, it removes the last chip and reports true.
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
    // Going back from guest lifts the need for a target, so the one chip left is enough again.
    f.setJoinAs(1);
    QVERIFY(f.ready());
  }

  void pageTexts() {
    // Zero takes the plural; only one says "person".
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
    // Without access text the dot goes as well, so the line is the bare address.
    guest.access.clear();
    QCOMPARE(memberDetail(guest), QString("c@x.io"));
    auto admin = adminRow("a", "Alan", "a@x.io");
    admin.role = InviteRole::admin;
    // Access is shown for a guest only; an admin's is left out even when it is set.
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
    // Case folding turns both "Straße" and "STRASSE" into "strasse". Lower-casing alone would keep
    // the ß and miss this row.
    page.setQuery("STRASSE");
    QCOMPARE(shown(), QStringList{"2"});
    page.setQuery("vusk.test");
    QCOMPARE(shown(), (QStringList{"1", "3"}));
    // The blank counts: "Ada " is found inside "Ada Lovelace", while "Turing " below finds nothing
    // because that name ends there.
    page.setQuery("Ada ");
    QCOMPARE(shown(), QStringList{"1"});
    page.setQuery("Turing ");
    QCOMPARE(shown(), QStringList{});
    QCOMPARE(page.membersEmpty(), QString("No one matches \u201CTuring \u201D"));
    // The count is of all members, though the query just now shows none.
    QCOMPARE(page.memberCount(), 3);
    page.setQuery("EXAMPLE");
    QCOMPARE(page.invites()->count(), 1);
    page.setQuery("Invited");  // the detail line is not searched
    QCOMPARE(page.invites()->count(), 0);
    QCOMPARE(page.invitesEmpty(), QString("No one matches \u201CInvited\u201D"));
    // The query is cleared first, since the empty text depends on it: with a query it says no one
    // matches, without one it explains that no invites are waiting.
    page.setQuery("");
    r.invites.clear();
    page.apply(r);
    QCOMPARE(page.invitesEmpty(),
             QString("No invites waiting. Invite people and they'll show here until they join."));
    QVERIFY(page.membersEmpty().isEmpty());
  }

  void subjects() {
    using K = ShareSubject::Kind;
    // The id goes into the link as it stands, its slash included.
    QCOMPARE(ShareSubject({K::page, "X/1"}).link(), std::string("vusk://page/X/1"));
    QCOMPARE(ShareSubject({K::channel, "c"}).link(), std::string("vusk://channel/c"));
    QCOMPARE(ShareSubject({K::project, "p"}).link(), std::string("vusk://project/p"));
    QVERIFY(ShareSubject({K::project, "x"}) != ShareSubject({K::page, "x"}));
    QVERIFY(ShareSubject({K::channel, "x"}) == ShareSubject({K::channel, "x"}));
  }

  // Who is listed, by subject: the lead once and first; a public channel's non-guests then its
  // guests; a project page's project members; unknown ids dropped.
  void listed() {
    const auto members = team();
    auto f = factsOf(ShareSubject::Kind::project, members);
    QVERIFY(listedPeople(f).empty());
    f.project = ProjectInfo{};
    f.project->leadId = "d";
    // The lead d comes first and is not repeated at its place in the ids, "zz" matches no one, and
    // b and c follow in the ids' order. Those left over, a and e, can be added.
    f.project->memberIds = {"b", "d", "zz", "c"};
    QCOMPARE(idsOf(listedPeople(f)), (QStringList{"d", "b", "c"}));
    QCOMPARE(idsOf(addable(f)), (QStringList{"a", "e"}));

    f = factsOf(ShareSubject::Kind::channel, members);
    f.channel = ChannelInfo{};
    f.channel->kind = ChannelKindRecord::public_;
    // Ada, Bo and Di are listed as non-guests whether or not their ids are here; Ed, a guest, is
    // listed because his is. Cy is a guest without an id here, so he is the one who can be added.
    f.channel->memberIds = {"e", "b", "zz"};
    QCOMPARE(idsOf(listedPeople(f)), (QStringList{"a", "b", "d", "e"}));
    QCOMPARE(idsOf(addable(f)), QStringList{"c"});  // an open channel adds guests only
    // A private channel lists only its member ids, in their own order rather than the team's.
    f.channel->kind = ChannelKindRecord::private_;
    QCOMPARE(idsOf(listedPeople(f)), (QStringList{"e", "b"}));

    f = factsOf(ShareSubject::Kind::page, members);
    f.doc = DocPage{};
    f.doc->sharedWith = {"b"};
    // Project members take precedence over the people the page is shared with, so Bo is not listed
    // until they are cleared below.
    f.doc->projectMemberIds = {"c", "d"};
    QCOMPARE(idsOf(listedPeople(f)), (QStringList{"c", "d"}));
    QVERIFY(!canEdit(f));
    f.doc->projectMemberIds.clear();
    QCOMPARE(idsOf(listedPeople(f)), QStringList{"b"});
    QCOMPARE(peopleHeader(1), QString("1 person"));
    QCOMPARE(peopleHeader(3), QString("3 people"));
  }

  void editable() {
    const auto members = team();
    auto f = factsOf(ShareSubject::Kind::project, members);
    // A project can be edited even before its details are set, unlike a channel or a page.
    QVERIFY(canEdit(f));
    f.viewerIsGuest = true;
    QVERIFY(!canEdit(f));
    f = factsOf(ShareSubject::Kind::channel, members);
    QVERIFY(!canEdit(f));
    f.channel = ChannelInfo{};
    QVERIFY(!canEdit(f));
    f.channel->canAddPeople = true;
    QVERIFY(canEdit(f));
    f = factsOf(ShareSubject::Kind::page, members);
    QVERIFY(!canEdit(f));
    f.doc = DocPage{};
    QVERIFY(canEdit(f));
    // A page under a private parent cannot be edited on its own.
    f.doc->privateParentId = "up";
    QVERIFY(!canEdit(f));
  }

  // Blanks find nobody; the search folds case over name, full name and address; seven found.
  void matching() {
    std::vector<MemberRecord> members;
    for (int i = 0; i < 7; ++i)
      members.push_back(person("m" + std::to_string(i), "Sam " + std::to_string(i)));
    members.push_back(person("x", "Other"));
    // The folds carry no ids, so they must stay in step with the members: one for each, in the
    // same order.
    std::vector<FoldedMember> folds;
    for (const auto& m : members)
      folds.push_back({folded(QString::fromStdString(m.name)),
                       folded(QString::fromStdString(m.fullName)),
                       folded(QString::fromStdString(m.email))});
    auto f = factsOf(ShareSubject::Kind::project, members);
    QVERIFY(found(f, folds, " \t ").empty());
    // Blanks around the query are trimmed here, unlike in the members page's search.
    QCOMPARE(found(f, folds, " SAM ").size(), std::size_t{7});
    QCOMPARE(idsOf(found(f, folds, "x@VUSK")), QStringList{"x"});
    f.viewerIsGuest = true;
    QVERIFY(found(f, folds, "sam").empty());
  }

  void newAddresses() {
    const auto members = team();
    const auto f = factsOf(ShareSubject::Kind::page, members);
    // The text is trimmed and lower-cased before it is offered, so it can be compared with the
    // members' addresses; Bo's, in capitals below, is not new.
    QCOMPARE(newAddress(f, "  New@Example.ORG\t"), std::optional<QString>("new@example.org"));
    QVERIFY(!newAddress(f, "B@VUSK.TEST"));
    QVERIFY(!newAddress(f, "no at sign"));
    // This check is looser than emails::valid, so a result here does not mean that the address is
    // complete.
    QCOMPARE(newAddress(f, "x@"), std::optional<QString>("x@"));
    QVERIFY(!emails::valid("x@"));
    // The name is the first word before the at sign, capitalised: "sales.team+eu" gives "Sales".
    // When no word is found, as with "-@x.io", the whole address is returned.
    QCOMPARE(firstName("sales.team+eu@x.io"), QString("Sales"));
    QCOMPARE(firstName("info_desk@x.io"), QString("Info"));
    QCOMPARE(firstName("x.y@x.io"), QString("X"));
    QCOMPARE(firstName("-@x.io"), QString("-@x.io"));
  }

  void accessRows() {
    const auto members = team();
    auto f = factsOf(ShareSubject::Kind::project, members);
    f.workspace = "Vusk";
    QCOMPARE(accessRow(f).detail,
             QString("Its docs follow this list. Guests on it see its tasks too."));
    f.project = ProjectInfo{};
    f.project->channelName = "engine";
    QCOMPARE(accessRow(f).detail,
             QString("Its docs and #engine follow this list. Guests on it see its tasks too."));
    QCOMPARE(accessRow(f).title, QString("Project members only"));
    f = factsOf(ShareSubject::Kind::channel, members);
    f.workspace = "Vusk";
    QCOMPARE(accessRow(f).title, QString("Channel members only"));
    // A default channel counts as a public one, so setting its details changes the title from
    // members only to everyone.
    f.channel = ChannelInfo{};
    QCOMPARE(accessRow(f).title, QString("Everyone in Vusk"));
    QCOMPARE(accessRow(f).symbol, QString("number"));
    f.channel->kind = ChannelKindRecord::direct;
    QCOMPARE(accessRow(f).symbol, QString("lock"));
    f = factsOf(ShareSubject::Kind::page, members);
    f.workspace = "Vusk";
    QVERIFY(!accessRow(f).shown);
    f.doc = DocPage{};
    QCOMPARE(accessRow(f).symbol, QString("globe"));
    QVERIFY(accessRow(f).choosable);
    f.doc->restricted = true;
    QCOMPARE(accessRow(f).title, QString("Only people added here"));
    QVERIFY(accessRow(f).choosable);
    // Project members outrank the restricted flag, which is still set from above, and the choice
    // is then no longer offered.
    f.doc->projectMemberIds = {"b"};
    QCOMPARE(accessRow(f).title, QString("Project members only"));
    f.doc->projectName = "Engine";
    QCOMPARE(accessRow(f).title, QString("Engine members only"));
    QVERIFY(!accessRow(f).choosable);
    // A private parent outranks the project in turn, though the project's name and members are
    // still set.
    f.doc->privateParentTitle = "Plans";
    QCOMPARE(accessRow(f).title, QString("Private, like \u201CPlans\u201D"));
  }

  // The end of a row: the role menu on every project row, "Remove" but on one's own and a
  // public channel's members, "Leave" only with a leave action; nothing for a guest viewer.
  void rowEnds() {
    using End = SharePerson::End;
    const auto members = team();
    auto f = factsOf(ShareSubject::Kind::project, members);
    f.project = ProjectInfo{};
    f.project->name = "Engine";
    f.project->leadId = "b";
    // The last argument says whether there is a leave action. On a project it makes no difference
    // to one's own row, which has the role menu like the others.
    QCOMPARE(personRow(f, members[0], false).end, End::roleMenu);
    QCOMPARE(personRow(f, members[1], false).roleLabel, QString("Lead"));
    QCOMPARE(personRow(f, members[2], false).second, QString("c@vusk.test"));  // a guest
    QCOMPARE(personRow(f, members[3], false).second, QString("Member"));
    f = factsOf(ShareSubject::Kind::channel, members);
    f.channel = ChannelInfo{};
    f.channel->title = "design";
    f.channel->canAddPeople = true;
    f.channel->canLeave = true;
    QCOMPARE(personRow(f, members[0], true).end, End::leave);
    QCOMPARE(personRow(f, members[0], true).help, QString("Leave #design"));
    QCOMPARE(personRow(f, members[0], false).end, End::none);
    QCOMPARE(personRow(f, members[1], false).end, End::none);  // public: a member stays
    QCOMPARE(personRow(f, members[2], false).end, End::remove);
    QCOMPARE(personRow(f, members[2], false).help, QString("Take Cy out of #design"));
    // A guest viewer loses "Remove" on others' rows but can still leave the channel.
    f.viewerIsGuest = true;
    QCOMPARE(personRow(f, members[2], false).end, End::none);
    QCOMPARE(personRow(f, members[0], true).end, End::leave);
    f = factsOf(ShareSubject::Kind::page, members);
    f.doc = DocPage{};
    QCOMPARE(personRow(f, members[1], false).help, QString("Stop sharing with Bo"));
  }
};

// Q_OBJECT is used in a source file here, so the generated moc file has to be included after the
// class it describes.
VUSK_QT_TEST_GUILESS(SharingRulesTest)
#include "rules_test.moc"
