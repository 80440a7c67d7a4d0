/*
 * Pins down the rules behind the rail, the sidebar and its pickers: which rows appear, in what
 * order, with which count, glyph, menu and spoken text. Most tests call plain functions that turn
 * a bundle of inputs into entries or text, often from a table whose case name is printed on
 * failure. Two tests go further and put a SidebarRowModel on a SessionCore, so that clicks flow
 * back into the session's selection and the inbox's filter, and changed sidebars come out as row
 * signals. In those, spies are attached after the setup, so they count only what follows.
 */
#include <QSignalSpy>
#include <QtTest>

#include "app/inbox/InboxState.h"
#include "app/kit/Marks.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/sidebar/Chips.h"
#include "app/sidebar/SidebarRowModel.h"
#include "app/sidebar/SidebarRules.h"
#include "core/chat.h"
#include "core/people.h"
#include "core/sidebar.h"
#include "tests/app/model/model_env.h"
#include "tests/app/model/records.h"
#include "tests/app/qt_tests.h"

using namespace vusk;
using namespace vusk::sidebar;
using app::AppSpace;
using app::Destination;

namespace {

// Everything but the id and title keeps its default, so each test sets just the fields its rule
// depends on.
NavItem nav(std::string id, std::string title) {
  NavItem n;
  n.id = std::move(id);
  n.title = std::move(title);
  return n;
}

// Headers and placeholder rows are entries too, so the returned list shows grouping and order as
// well as the items.
std::vector<std::string> titlesOf(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back(e.row.title);
  return out;
}

// Returns the first entry with that title, or null. The pointer leads into the given vector, so
// look it up again after the vector is reassigned; most callers use it without a null check.
const Entry* find(const std::vector<Entry>& entries, const std::string& title) {
  for (const Entry& e : entries)
    if (e.row.title == title) return &e;
  return nullptr;
}

using test::member;

}  // namespace

class SidebarRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void railButtonsBadgesAndSelection() {
    const std::vector<AppSpace> all{AppSpace::inbox, AppSpace::chat,     AppSpace::projects,
                                    AppSpace::docs,  AppSpace::calendar, AppSpace::people};
    struct Case {
      const char* name;
      // In order: the spaces to show, the space now open, whether a settings page is open, the
      // inbox's unread count, and the chat badge, which is absent while there is no sidebar.
      RailInputs in;
      std::vector<std::string> titles;
      std::vector<std::uint32_t> badges;
      std::vector<bool> selected;
    };
    // Titles, badges and selection are parallel lists, one place per button. In the guest case the
    // inbox's 9 appears nowhere because that space is not in the list, and chat's 2 moves to the
    // first place.
    const std::vector<Case> cases{
        {"member, nothing unread",
         {all, AppSpace::chat, false, 0, 0},
         {"Inbox", "Chat", "Projects", "Docs", "Calendar", "People"},
         {0, 0, 0, 0, 0, 0},
         {false, true, false, false, false, false}},
        {"one unread and a large chat badge",
         {all, AppSpace::inbox, false, 1, 1234},
         {"Inbox", "Chat", "Projects", "Docs", "Calendar", "People"},
         {1, 1234, 0, 0, 0, 0},
         {true, false, false, false, false, false}},
        {"no sidebar yet: no chat badge",
         {all, AppSpace::people, false, 5, std::nullopt},
         {"Inbox", "Chat", "Projects", "Docs", "Calendar", "People"},
         {5, 0, 0, 0, 0, 0},
         {false, false, false, false, false, true}},
        {"a settings page selects nothing",
         {all, AppSpace::chat, true, 0, 3},
         {"Inbox", "Chat", "Projects", "Docs", "Calendar", "People"},
         {0, 3, 0, 0, 0, 0},
         {false, false, false, false, false, false}},
        {"a guest gets only the spaces given, in that order",
         {{AppSpace::chat, AppSpace::docs}, AppSpace::docs, false, 9, 2},
         {"Chat", "Docs"},
         {2, 0},
         {false, true}},
    };
    // The buttons are split into three lists so that a failure tells which aspect differs, with
    // the case's name as its message.
    for (const auto& c : cases) {
      const auto buttons = railButtons(c.in);
      std::vector<std::string> titles;
      std::vector<std::uint32_t> badges;
      std::vector<bool> selected;
      for (const auto& b : buttons) {
        titles.push_back(b.title);
        badges.push_back(b.badge);
        selected.push_back(b.selected);
      }
      QVERIFY2(titles == c.titles, c.name);
      QVERIFY2(badges == c.badges, c.name);
      QVERIFY2(selected == c.selected, c.name);
    }
    // The spoken text adds the count in plain digits, without a thousands separator, and a count
    // of 0 leaves just the title.
    const auto spoken =
        railButtons({{AppSpace::inbox, AppSpace::chat}, AppSpace::chat, false, 1234, 0});
    QCOMPARE(spoken[0].spoken, std::string("Inbox, 1234 unread"));
    QCOMPARE(spoken[1].spoken, std::string("Chat"));
    QCOMPARE(spoken[0].symbol, std::string("tray"));
    QCOMPARE(spoken[1].symbol, std::string("bubble.left.and.bubble.right"));
  }

  void workspaceTileAndSwitcher() {
    // The sidebar's name wins over the session's, which serves until a sidebar is there; with
    // neither, the name is empty.
    QCOMPARE(railWorkspaceName(std::string("From sidebar"), std::string("From session")),
             std::string("From sidebar"));
    QCOMPARE(railWorkspaceName(std::nullopt, std::string("From session")),
             std::string("From session"));
    QCOMPARE(railWorkspaceName(std::nullopt, std::nullopt), std::string());
    // The letter is the first character as a reader sees it, in upper case. The astronaut is
    // several code points joined together and must not be cut, and ß becomes the two letters SS.
    const std::vector<std::pair<std::string, std::string>> letters{
        {"acme", "A"}, {"éclair", "É"}, {"9 lives", "9"}, {"👩‍🚀 crew", "👩‍🚀"},
        {"", ""},      {"ßig", "SS"}};
    for (const auto& [name, letter] : letters) QCOMPARE(tileLetter(name), letter);
    QCOMPARE(tileSpoken("Acme"), std::string("Workspace: Acme. Switch workspace"));

    // Two workspaces give six entries: one per workspace, then four fixed ones that are there
    // without a session too. The check mark goes to the workspace whose id is passed second.
    const auto entries = switcher({{"w1", "Acme"}, {"w2", "Beta"}}, std::string("w2"));
    std::vector<std::string> actions;
    for (const auto& e : entries) actions.push_back(e.action);
    QCOMPARE(actions, (std::vector<std::string>{"select", "select", "divider", "join", "divider",
                                                "signOut"}));
    QVERIFY(!entries[0].checked);
    QVERIFY(entries[1].checked);
    QCOMPARE(entries[3].title, std::string("Join or create a workspace…"));
    // No session: only the fixed entries.
    QCOMPARE(switcher({}, std::nullopt).size(), std::size_t(4));
  }

  void personButtonAndLiveStatus() {
    struct Case {
      LiveStatus status;
      const char* label;
      const char* dot;
    };
    const std::vector<Case> cases{{LiveStatus::connecting, "Connecting…", "#94ffffff"},
                                  {LiveStatus::live, "Live", "#0F766E"},
                                  {LiveStatus::offline, "Offline, showing saved data", "#8A3A12"}};
    for (const auto& c : cases) {
      QCOMPARE(liveLabel(c.status), std::string(c.label));
      QCOMPARE(liveDotColor(c.status), std::string(c.dot));
    }
    // No member record yet.
    const auto nobody = personButton(std::nullopt, LiveStatus::live);
    // Without a member record the name is empty but its separator stays, so the text starts with
    // it. The menu also lacks "View profile", as there is no one to show.
    QCOMPARE(nobody.tooltip, std::string(" · Live"));
    QCOMPARE(nobody.spoken, std::string(", Live. Status, profile and settings"));
    QCOMPARE(nobody.menu,
             (std::vector<std::string>{"Set a status…", "Set out of office…", "-", "Settings…"}));
    MemberRecord ada = member("u1", "Ada", true);
    ada.avatarId = "img1";
    const auto present = personButton(ada, LiveStatus::offline);
    QCOMPARE(present.tooltip, std::string("Ada · Offline, showing saved data"));
    QCOMPARE(present.avatarId, std::optional<std::string>("img1"));
    QCOMPARE(present.menu, (std::vector<std::string>{"Set a status…", "Set out of office…", "-",
                                                     "View profile", "Settings…"}));
    // A record with nothing filled in is enough: its presence alone changes the second entry from
    // setting an absence to the one already set.
    ada.outOfOffice = OutOfOfficeRecord{};
    QCOMPARE(personButton(ada, LiveStatus::live).menu[1], std::string("Out of office…"));
  }

  void glyphCountsAndSpokenLabels() {
    struct Case {
      const char* name;
      RowInputs in;
      GlyphKind glyph;
      // An empty value means that nothing is drawn. In each case at most one of count, unread and
      // badge is filled.
      std::optional<std::uint32_t> count;
      std::optional<std::uint32_t> unread;
      std::optional<std::uint32_t> badge;
      // Unread items or mentions make the title stand out unless the row is muted; a muted row
      // with mentions keeps its badge but not the emphasis.
      bool emphasised;  // not selected
      double opacity;   // not selected
    };
    // Builds a plain channel row titled "design" and applies one change to it, so each case states
    // only what sets it apart.
    const auto with = [](auto change) {
      RowInputs in;
      in.title = "design";
      in.destination = Destination::channel("c1");
      change(in);
      return in;
    };
    // The first four cases fix the glyph's precedence: presence, symbol, dot, then text. Presence
    // set to false still wins over a symbol, because it means away and not unknown.
    const std::vector<Case> cases{
        {"presence over symbol",
         with([](RowInputs& i) { i.presence = false, i.symbol = "lock"; }),
         GlyphKind::presence,
         {},
         {},
         {},
         false,
         1},
        {"symbol over dot",
         with([](RowInputs& i) { i.symbol = "lock", i.dot = "#f00"; }),
         GlyphKind::symbol,
         {},
         {},
         {},
         false,
         1},
        {"dot over text",
         with([](RowInputs& i) { i.dot = "#f00", i.glyph = "#"; }),
         GlyphKind::dot,
         {},
         {},
         {},
         false,
         1},
        {"nothing: empty text", with([](RowInputs&) {}), GlyphKind::text, {}, {}, {}, false, 1},
        {"mentions win over unread",
         with([](RowInputs& i) { i.unread = 4, i.mentions = 1; }),
         GlyphKind::text,
         {},
         {},
         1u,
         true,
         1},
        {"muted hides unread",
         with([](RowInputs& i) { i.unread = 3, i.muted = true; }),
         GlyphKind::text,
         {},
         {},
         {},
         false,
         0.55},
        {"muted keeps the badge",
         with([](RowInputs& i) { i.mentions = 2, i.muted = true; }),
         GlyphKind::text,
         {},
         {},
         2u,
         false,
         0.55},
        {"plain unread",
         with([](RowInputs& i) { i.unread = 5; }),
         GlyphKind::text,
         {},
         5u,
         {},
         true,
         1},
        {"count 0 shows nothing",
         with([](RowInputs& i) { i.count = 0; }),
         GlyphKind::text,
         {},
         {},
         {},
         false,
         1},
        {"count 12",
         with([](RowInputs& i) { i.count = 12; }),
         GlyphKind::text,
         12u,
         {},
         {},
         false,
         1},
    };
    for (const auto& c : cases) {
      QVERIFY2(glyphKind(c.in) == c.glyph, c.name);
      QVERIFY2(shownCount(c.in) == c.count, c.name);
      QVERIFY2(shownUnread(c.in) == c.unread, c.name);
      QVERIFY2(shownBadge(c.in) == c.badge, c.name);
      QVERIFY2(isEmphasised(c.in, false) == c.emphasised, c.name);
      // The opacity is compared exactly, so a muted row that is not selected must give 0.55 itself
      // and not a value computed close to it.
      QVERIFY2(rowOpacity(c.in.muted, false) == c.opacity, c.name);
    }
    // Selecting a muted row brings it to full opacity and a semibold title.
    const RowInputs muted = with([](RowInputs& i) { i.unread = 3, i.muted = true; });
    QVERIFY(isEmphasised(muted, true));
    QCOMPARE(rowOpacity(true, true), 1.0);
    // `also` selects whatever the selection is.
    RowInputs also = with([](RowInputs& i) { i.also = true; });
    // The row stands for channel c1, yet it counts as selected while another channel is open.
    QVERIFY(isSelected(also, Destination::channel("other")));
    // The ids are equal here but the kinds differ, so a project must not select the channel's row.
    QVERIFY(!isSelected(with([](RowInputs&) {}), Destination::project("c1")));

    // The parts come in a fixed order: title, private, muted, presence, unread, mentions. The
    // first case speaks the 3 unread although a muted row does not show them, and a single mention
    // is not put in the plural.
    const std::vector<std::pair<RowInputs, std::string>> spoken{
        {with([](RowInputs& i) {
           i.privateChannel = true, i.muted = true, i.unread = 3, i.mentions = 1;
         }),
         "design, private, muted, 3 unread, 1 mention"},
        {with([](RowInputs& i) { i.muted = true, i.presence = false, i.mentions = 2; }),
         "design, muted, away, 2 mentions"},
        {with([](RowInputs& i) { i.presence = true; }), "design, online"},
        {with([](RowInputs&) {}), "design"},
    };
    for (const auto& [in, text] : spoken) QCOMPARE(spokenLabel(in), text);
  }

  void rowMenus() {
    // Items without a text are represented by their action, so that every item leaves a visible
    // mark in the compared list.
    const auto actions = [](const std::vector<MenuItem>& items) {
      std::vector<std::string> out;
      for (const auto& i : items) out.push_back(i.text.empty() ? i.action : i.text);
      return out;
    };
    const auto channel = Destination::channel("c1");
    QCOMPARE(actions(rowMenu(channel, false, false, false)),
             (std::vector<std::string>{"Open in New Window", "-", "Mute"}));
    QCOMPARE(
        actions(rowMenu(channel, true, true, false)),
        (std::vector<std::string>{"Open in New Window", "-", "Unmute", "-", "Leave channel…"}));
    // A project's entry depends on the last flag, which says whether it is a favourite already.
    // The two flags before it matter for channels, where they turn Mute into Unmute and add the
    // leave entry.
    QCOMPARE(actions(rowMenu(Destination::project("p1"), false, false, false)),
             (std::vector<std::string>{"Add to Favorites"}));
    QCOMPARE(actions(rowMenu(Destination::project("p1"), false, false, true)),
             (std::vector<std::string>{"Remove from Favorites"}));
    // The projects overview is no single project, so it has nothing to mute, leave or mark and
    // gets no menu.
    QVERIFY(rowMenu(Destination::projects(), false, false, false).empty());
  }

  void paddingsAtScales() {
    struct Case {
      double s;
      int depth;
      Insets row;
      int glyph;
    };
    // The expected numbers fit a left inset of (8 + 16 × depth) × scale, rounded at the end: depth
    // 1 at 0.85 gives 20.4, so 20. The right inset is 8 × scale, the 5s do not scale, and the
    // glyph is 14 × scale, so 11.9 becomes 12.
    const std::vector<Case> cases{
        {0.85, 0, {5, 7, 5, 7}, 12},
        {0.85, 1, {5, 20, 5, 7}, 12},
        {1.0, 2, {5, 40, 5, 8}, 14},
        {2.0, 0, {5, 16, 5, 16}, 28},
    };
    for (const auto& c : cases) {
      QVERIFY(rowPadding(c.depth, c.s) == c.row);
      QCOMPARE(glyphWidth(c.s), c.glyph);
    }
  }

  void chatGroups() {
    Sidebar s;
    NavItem priv = nav("c2", "secret");
    priv.private_ = true;
    priv.unread = 2;
    priv.mentions = 1;
    s.channels = {nav("c1", "general"), priv};
    NavItem dm = nav("d1", "Bob");
    // Only unread is set, and mentions stay 0. The conversation row must still end up with a badge
    // of 3, because each message in it counts as a mention.
    dm.unread = 3;
    dm.online = true;
    dm.statusEmoji = ":lunch:";
    s.direct = {dm, nav("d2", "Carol, Dave")};

    CallInfo call;
    call.channelId = "c1";
    call.people = {{"u1", "Ada", false, 0}, {"u2", "Bob", false, 0}};
    // The lookup answers for one channel id, so a huddle can appear on the row of "general" alone.
    const auto huddle = [&](const std::string& id) -> std::optional<CallInfo> {
      if (call.channelId == id) return call;
      return std::nullopt;
    };
    // The inputs hold a pointer to the sidebar, which must therefore outlive the call; then come
    // the selection, whether the user is an administrator, and the huddle lookup.
    const auto entries = chatEntries({&s, Destination::channel("c2"), false, huddle});
    QCOMPARE(titlesOf(entries),
             (std::vector<std::string>{"Channels", "general", "secret", "Direct messages", "Bob",
                                       "Carol, Dave"}));
    const Entry* general = find(entries, "general");
    QCOMPARE(general->row.glyph, std::optional<std::string>("#"));
    QCOMPARE(general->huddle->people.size(), std::size_t(2));
    QCOMPARE(huddleTooltip(*general->huddle), std::string("Huddle: Ada, Bob"));
    const Entry* secret = find(entries, "secret");
    QVERIFY(secret->selected);
    // The private channel gets a lock symbol in place of the "#" that "general" carries.
    QCOMPARE(glyphKind(secret->row), GlyphKind::symbol);
    QCOMPARE(secret->row.symbol, std::optional<std::string>("lock"));
    const Entry* bob = find(entries, "Bob");
    // A conversation's unread count shows as the badge.
    QCOMPARE(shownBadge(bob->row), std::optional<std::uint32_t>(3));
    // The one count is spoken twice, as unread and as mentions, since the row carries it in both
    // places.
    QCOMPARE(spokenLabel(bob->row), std::string("Bob, online, 3 unread, 3 mentions"));
    QCOMPARE(glyphKind(bob->row), GlyphKind::presence);
    QCOMPARE(bob->row.trailingEmoji, std::optional<std::string>(":lunch:"));
    // This conversation has no online value, so a symbol for several people takes the place of the
    // presence mark that Bob's row has.
    QCOMPARE(find(entries, "Carol, Dave")->row.symbol, std::optional<std::string>("person.2"));
    QCOMPARE(find(entries, "Direct messages")->addHelp,
             std::string("Message someone, or a group of up to eight"));

    // Empty lists; an administrator also gets the invite entry.
    const Sidebar empty;
    const auto none = chatEntries({&empty, std::nullopt, true, {}});
    // With no channels the first header stands alone, while the empty conversation list gets a row
    // that offers to start one.
    QCOMPARE(titlesOf(none), (std::vector<std::string>{"Channels", "Direct messages",
                                                       "Message someone", "Invite people"}));
    // These rows are told apart by their action, which says what a click should do.
    QCOMPARE(none[2].action, std::string("messageSomeone"));
    QCOMPARE(none[3].action, std::string("invite"));
  }

  void projectGroups() {
    Sidebar s;
    NavItem a = nav("p1", "Alpha");
    a.color = "#ff0000";
    s.projects = {a, nav("p2", "Beta")};
    // A page's destination does not name its project, so the rules ask this lookup for it; a page
    // it does not know belongs to none.
    const auto docProject = [](const std::string& page) -> std::optional<std::string> {
      if (page == "doc1") return std::string("p2");
      return std::nullopt;
    };
    struct Case {
      const char* name;
      std::vector<NavItem> favorites;
      std::vector<NavItem> projects;
      std::vector<std::string> titles;
    };
    // A favourite moves out of the Projects group and is not listed twice. When all of them are
    // favourites the Projects header stays with nothing below it, since "No projects yet" is kept
    // for a workspace without projects.
    const std::vector<Case> cases{
        {"no favourites", {}, s.projects, {"All projects", "Projects", "Alpha", "Beta"}},
        {"one favourite",
         {a},
         s.projects,
         {"All projects", "Favorites", "Alpha", "Projects", "Beta"}},
        {"all favourites",
         s.projects,
         s.projects,
         {"All projects", "Favorites", "Alpha", "Beta", "Projects"}},
        {"no projects", {}, {}, {"All projects", "Projects", "No projects yet"}},
    };
    for (const auto& c : cases) {
      Sidebar x;
      x.favorites = c.favorites;
      x.projects = c.projects;
      const auto entries = projectEntries({&x, std::nullopt, std::nullopt, docProject});
      QVERIFY2(titlesOf(entries) == c.titles, c.name);
      // The overview's count covers every project, favourites included, so it is 2 wherever two
      // exist. With none it is absent, not 0.
      QVERIFY2(shownCount(entries[0].row) ==
                   (c.projects.empty() ? std::nullopt : std::optional<std::uint32_t>(2)),
               c.name);
    }
    // A task of p1 highlights p1's row; a page of p2 highlights p2's; the overview neither.
    ProjectsInputs task{&s, Destination::issue("t1"), std::string("p1"), docProject};
    // The task's destination holds just the task's id; its project p1 comes in as the third input.
    // For a page that input is empty and the lookup finds p2.
    auto entries = projectEntries(task);
    QVERIFY(find(entries, "Alpha")->selected);
    QVERIFY(!find(entries, "All projects")->selected);
    QVERIFY(!find(entries, "Beta")->selected);
    entries = projectEntries({&s, Destination::page("doc1"), std::nullopt, docProject});
    QVERIFY(find(entries, "Beta")->selected);
    QVERIFY(!find(entries, "Alpha")->selected);
    entries = projectEntries({&s, Destination::projects(), std::nullopt, docProject});
    QVERIFY(find(entries, "All projects")->selected);
    QCOMPARE(find(entries, "Alpha")->row.dot, std::optional<std::string>("#ff0000"));
  }

  void inboxRowsAndClicks() {
    InboxCounts counts;
    counts.inbox = 3000000000u;  // past int, never capped
    counts.snoozed = 0;
    counts.mentions = 2;
    counts.calls = 1;
    // The inputs are the counts, the session's selection, the box shown and the kind filter; the
    // rows are judged selected from the last three together.
    auto entries = inboxEntries({counts, Destination::inbox(), InboxBox::snoozed, std::nullopt});
    QCOMPARE(titlesOf(entries), (std::vector<std::string>{"Inbox", "Snoozed", "Done", "Show only",
                                                          "Mentions and replies", "Tasks", "Docs",
                                                          "Calendar", "Missed calls"}));
    QCOMPARE(shownCount(entries[0].row), std::optional<std::uint32_t>(3000000000u));
    // A count of 0 is hidden, so the row shows nothing beside "Snoozed".
    QCOMPARE(shownCount(entries[1].row), std::optional<std::uint32_t>());
    QCOMPARE(shownCount(entries[2].row), std::optional<std::uint32_t>());  // Done never counts
    QVERIFY(entries[1].selected);
    // A kind filter with the snoozed box matches no row; nothing shows selected off the inbox.
    entries = inboxEntries({counts, Destination::inbox(), InboxBox::snoozed, InboxKind::task});
    for (const auto& e : entries) QVERIFY(!e.selected);
    entries = inboxEntries({counts, Destination::channel("c1"), InboxBox::inbox, std::nullopt});
    for (const auto& e : entries) QVERIFY(!e.selected);

    // Clicking "Tasks" from the snoozed box sets the filter and the box, then opens the inbox.
    test::TempDir dir;
    // The test drives one session: the inbox state and the row model are both built on it, so a
    // click in the rows reaches the filter and the box kept in the inbox state.
    app::SessionCore model(test::modelEnv(dir));
    inbox::InboxState inboxState(model);
    model.setSidebar(Sidebar{});
    inboxState.setInboxBox(InboxBox::snoozed);
    model.setSelection(Destination::channel("c1"));
    inboxState.setInboxCounts(counts);
    SidebarRowModel rows(&model, nullptr);
    rows.setSpace("inbox");
    // Read as text because 3000000000 exceeds the largest 32-bit signed integer, 2147483647; a
    // role that went through int would show a different number.
    QCOMPARE(rows.data(rows.index(0), SidebarRowModel::CountRole).toString(),
             QString("3000000000"));
    // The row is found by its title so that the test does not depend on how many rows come before
    // it.
    int tasks = -1;
    for (int i = 0; i < rows.count(); ++i)
      if (rows.entry(i).row.title == "Tasks") tasks = i;
    // One click makes three changes, checked below: the filter becomes tasks, the box goes from
    // snoozed to inbox, and the selection leaves the channel.
    rows.activate(tasks);
    QCOMPARE(inboxState.inboxFilter(), std::optional<InboxKind>(InboxKind::task));
    QCOMPARE(inboxState.inboxBox(), InboxBox::inbox);
    QCOMPARE(model.selection(), std::optional<Destination>(Destination::inbox()));
    // Exactly one row may be selected: with a filter set, the plain "Inbox" row must give way
    // although its box is the one shown.
    int selected = 0;
    for (int i = 0; i < rows.count(); ++i) selected += rows.entry(i).selected ? 1 : 0;
    QCOMPARE(selected, 1);
    // Clicking the selected row again changes nothing.
    QSignalSpy filterSpy(&inboxState, &inbox::InboxState::inboxFilterChanged);
    QSignalSpy selectionSpy(&model, &app::SessionCore::selectionChanged);
    // The spies were attached after the first click, so the zeros below speak of this second click
    // alone.
    rows.activate(tasks);
    QCOMPARE(filterSpy.count(), 0);
    QCOMPARE(selectionSpy.count(), 0);
  }

  void headerActions() {
    struct Case {
      AppSpace space;
      // Empty while it is not yet known whether the user is a guest. Chat and calendar offer their
      // action even then, and a known guest gets none in chat or docs.
      std::optional<bool> guest;
      const char* help;  // "" for none
    };
    const std::vector<Case> cases{
        {AppSpace::chat, std::nullopt, "New channel"},
        {AppSpace::projects, false, "New project"},
        {AppSpace::docs, false, "New page (Ctrl+N)"},
        {AppSpace::calendar, std::nullopt, "New event (Ctrl+N)"},
        {AppSpace::inbox, false, ""},
        {AppSpace::people, false, ""},
        {AppSpace::chat, true, ""},
        {AppSpace::docs, true, ""},
    };
    for (const auto& c : cases) {
      const auto action = headerAction(c.space, c.guest);
      // A space without an action is compared as an empty help text, which lets one table cover
      // both outcomes.
      QCOMPARE(action ? action->help : std::string(), std::string(c.help));
    }
  }

  void rowModelKeepsRowsAndRedrawsOne() {
    test::TempDir dir;
    app::SessionCore model(test::modelEnv(dir));
    Sidebar s;
    for (int i = 0; i < 5; ++i)
      s.channels.push_back(nav("c" + std::to_string(i), "ch" + std::to_string(i)));
    model.setSidebar(s);
    SidebarRowModel rows(&model, nullptr);
    rows.setSpace("chat");
    QCOMPARE(rows.count(), 5 + 3);  // two headers and "Message someone"
    const auto names = rows.roleNames();
    // The roles must run without gaps from KindRole to DepthRole, each with a name, for this size
    // to hold. A role added outside that span breaks the check.
    QCOMPARE(names.size(), SidebarRowModel::DepthRole - SidebarRowModel::KindRole + 1);
    QCOMPARE(names.value(SidebarRowModel::KindRole), "kind");
    QCOMPARE(names.value(SidebarRowModel::UnreadRole), "unread");
    QCOMPARE(names.value(SidebarRowModel::DepthRole), "depth");
    // Shown, as the sidebar's view shows them: the list announces changes of rows read.
    for (int r = 0; r < rows.count(); ++r)
      for (int role : names.keys()) (void)rows.data(rows.index(r), role);

    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    // Channel index 2 is row 3, since the "Channels" header takes row 0.
    s.channels[2].unread = 1;
    model.setSidebar(s);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 3);
    // Only what reads the count redraws.
    auto roles = changed.at(0).at(2).value<QList<int>>();
    // Sorted because the signal's roles may come in any order; the expected list below must then
    // follow the order of the role values.
    std::sort(roles.begin(), roles.end());
    QCOMPARE(roles, (QList<int>{SidebarRowModel::EmphasisedRole, SidebarRowModel::UnreadRole,
                                SidebarRowModel::SpokenRole}));
    // A changed count must keep the rows in place. Rebuilding the list would also show the right
    // text, but the view would lose its row items.
    QCOMPARE(inserted.count() + removed.count() + moved.count(), 0);

    // A new channel in the middle is one insert; a rename that reorders is one move.
    changed.clear();
    // Placed at channel index 1, so it lands on row 2, after the header and c0. No other row's
    // content changes, hence no dataChanged.
    s.channels.insert(s.channels.begin() + 1, nav("cx", "new"));
    model.setSidebar(s);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(changed.count(), 0);
    // Takes c0 from the front to the end of the channels: c0, cx, c1 to c4 becomes cx, c1 to c4,
    // c0.
    std::rotate(s.channels.begin(), s.channels.begin() + 1, s.channels.end());
    model.setSidebar(s);
    QVERIFY(moved.count() >= 1 && moved.count() <= 2);  // only the one channel moves
    QCOMPARE(removed.count(), 0);
    // This spy was not cleared, so the 1 is still the earlier insert; the reordering must not add
    // to it.
    QCOMPARE(inserted.count(), 1);
    std::vector<std::string> keys;
    for (int i = 0; i < rows.count(); ++i) keys.push_back(rows.entry(i).key);
    // Both headers share the key "header", so a key alone does not identify a row across the whole
    // list.
    QCOMPARE(keys, (std::vector<std::string>{"header", "cx", "c1", "c2", "c3", "c4", "c0", "header",
                                             "empty"}));

    // Row menu actions: leaving asks the sidebar first.
    QSignalSpy leave(&rows, &SidebarRowModel::leaveRequested);
    // Row 2 is c1 by now, after the header and cx. The action only emits the signal with the
    // channel's id; nothing is left until the request is confirmed.
    rows.menuAction(2, "leave");
    QCOMPARE(leave.count(), 1);
    QCOMPARE(leave.at(0).at(0).toString(), QStringLiteral("c1"));
    rows.activate(2);
    QCOMPARE(model.selection(), std::optional<Destination>(Destination::channel("c1")));
    QVERIFY(rows.entry(2).selected);
  }

  void newChannelReadyAndRequest() {
    // Spaces and tabs alone do not make a name, but a newline does count as a character. Spaces
    // around real text do no harm.
    const std::vector<std::pair<std::string, bool>> names{
        {"", false}, {"   ", false}, {" \t ", false}, {"\n", true}, {"  design  ", true}};
    for (const auto& [name, ready] : names) QCOMPARE(channelNameReady(name), ready);
    QCOMPARE(publicDetail(std::nullopt), std::string("Anyone in the workspace can find and join"));
    QCOMPARE(publicDetail(std::string("Acme")), std::string("Anyone in Acme can find and join"));
    // Public sends no members even when some were picked under Private; names go as typed.
    QVERIFY(newChannelRequest("  design ", "", false, {"u2"}, std::nullopt) ==
            (NewChannelRequest{"  design ", "", false, {}, std::nullopt}));
    // A private channel sends its picked members in the order given, together with the project.
    QVERIFY(newChannelRequest("x", "d", true, {"u2", "u3"}, std::string("p1")) ==
            (NewChannelRequest{"x", "d", true, {"u2", "u3"}, std::string("p1")}));
  }

  void peopleAndProjectChips() {
    // Gus is the one guest among the four. Ada, whose id is "me", must be missing from every list
    // below.
    std::vector<MemberRecord> members{member("me", "Ada", true), member("u2", "Bob"),
                                      member("u3", "Gus", false, true), member("u4", "Dee")};
    const auto ids = [](const std::vector<PersonOption>& options) {
      std::vector<std::string> out;
      for (const auto& o : options) out.push_back(o.title);
      return out;
    };
    // The second argument holds the ids already picked, which are left out; the third limits the
    // list to guests. The order is that of the members.
    QCOMPARE(ids(personOptions(members, {}, false)),
             (std::vector<std::string>{"Bob", "Gus (guest)", "Dee"}));
    QCOMPARE(ids(personOptions(members, {"u4"}, false)),
             (std::vector<std::string>{"Bob", "Gus (guest)"}));
    QCOMPARE(ids(personOptions(members, {}, true)), (std::vector<std::string>{"Gus (guest)"}));
    // An invited guest with no name yet is listed by their address.
    members.push_back(member("u5", "", false, true));
    members.back().email = "new@x.test";
    QCOMPARE(ids(personOptions(members, {}, true)),
             (std::vector<std::string>{"Gus (guest)", "new@x.test (guest)"}));
    // Toggling an id that is present removes each copy of it, here both u2 entries; an absent id
    // is added at the end.
    QCOMPARE(toggled({"u2", "u3", "u2"}, "u2"), (std::vector<std::string>{"u3"}));
    QCOMPARE(toggled({"u2"}, "u4"), (std::vector<std::string>{"u2", "u4"}));

    const std::vector<ProjectChoice> choices{{"p1", "Alpha", "#f00"}, {"p2", "Beta", "#0f0"}};
    QCOMPARE(currentProject(choices, std::string("p2"))->name, std::string("Beta"));
    // An id that matches no choice gives nothing, just as no id does, so a project that has gone
    // shows as none chosen.
    QVERIFY(!currentProject(choices, std::string("gone")));
    QVERIFY(!currentProject(choices, std::nullopt));
    // The search field appears from seven projects on; six are still shown without it.
    QVERIFY(!projectSearchable(6));
    QVERIFY(projectSearchable(7));
  }

  void avatarStatusAndPickerRules() {
    struct Initials {
      const char* name;
      // The avatar's size decides how many words count: at 24 the name gives one initial, at 28
      // two.
      double size;
      const char* want;
    };
    // Words are split at spaces, and repeated or outer spaces are ignored. A tab does not split,
    // so that name gives a single letter. Upper case can lengthen the result: "ßig wig" gives SSW.
    // A name without words gives a question mark.
    const std::vector<Initials> initials{
        {"Ada Lovelace", 24, "A"},
        {"Ada Lovelace", 28, "AL"},
        {"  ada   lovelace ", 32, "AL"},
        {"Ada\tLovelace", 32, "A"},
        {"", 32, "?"},
        {"   ", 32, "?"},
        {"ßig wig", 32, "SSW"},
        {"éa ü", 32, "ÉÜ"},
    };
    for (const auto& c : initials) {
      QCOMPARE(kit::initials(QString::fromUtf8(c.name), c.size), QString::fromUtf8(c.want));
    }
    // The character codes 97, 98 and 99 add up to 294, which 7 divides, so the remainder picks the
    // first colour.
    QCOMPARE(kit::personColor("abc"), QStringLiteral("#5B7FE0"));  // 294 % 7 == 0
    QCOMPARE(kit::personColor(""), QStringLiteral("#5B7FE0"));
    // The size depends on the number of letters as well: at 32, two letters get 12 and one letter
    // gets half the avatar, 16. Halves round up, so 17 gives 8.5 and then 9.
    QCOMPARE(kit::initialsFontSize(32, "AL"), 12);
    QCOMPARE(kit::initialsFontSize(32, "A"), 16);
    QCOMPARE(kit::initialsFontSize(16, "A"), 8);
    QCOMPARE(kit::initialsFontSize(17, "A"), 9);

    QCOMPARE(QString::fromUtf8(kit::findStatus(":lunch:")->name), QStringLiteral("At lunch"));
    // The code must match exactly: another case, a space in front or an emoji in place of the code
    // finds nothing.
    QVERIFY(!kit::findStatus(":Lunch:"));
    QVERIFY(!kit::findStatus(" :lunch:"));
    QVERIFY(!kit::findStatus("🌴"));

    const QStringList titles{"Urgent", "Design", "Docs", "Café"};
    // The results are indexes into titles, not the titles themselves, so the caller can map a
    // shown row back to its option. Empty text keeps them all.
    QCOMPARE(kit::shownOptions(titles, ""), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(kit::shownOptions(titles, "URG"), (QList<int>{0}));
    QCOMPARE(kit::shownOptions(titles, "d"), (QList<int>{1, 2}));
    // Case is ignored in the search but accents are not, so "cafe" does not find "Café".
    QCOMPARE(kit::shownOptions(titles, "cafe"), (QList<int>{}));
    // Creating is offered when the typed text equals no title, ignoring case, and the last
    // argument allows it. "designs" passes because it differs from "Design", while empty text is
    // never offered.
    QVERIFY(!kit::showsCreate(titles, "design", true));
    QVERIFY(kit::showsCreate(titles, "designs", true));
    QVERIFY(!kit::showsCreate(titles, "designs", false));
    QVERIFY(!kit::showsCreate(titles, "", true));
  }
};

VUSK_QT_TEST(SidebarRulesTest)
#include "rules_test.moc"
