#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/frame.h"
#include "core/engine/sidebar_reads.h"
#include "core/engine/store.h"
#include "core/sidebar_p.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace sidebar_test {

using test::id;
using test::sid;

constexpr unsigned kWs = 1;
const Uuid kMe = id(101);
const Uuid kBob = id(102);
const Uuid kCarol = id(103);
const Uuid kDave = id(104);

DateTime micros(std::int64_t us) { return DateTime::from_unix_micros(us); }

class SidebarTest : public ::testing::Test {
 protected:
  void SetUp() override { store.emplace(Store::open(dir.file("cache.sqlite")).value()); }

  template <class T>
  void put(const T& value, std::optional<std::string> key = std::nullopt) {
    const json::Value v = json::to_value(value);
    ASSERT_TRUE(
        store->write(sid(kWs), entity_kind_of<T>, key ? *key : v["id"].as_string(), v, false));
  }

  Channel channel(unsigned n, std::string name, ChannelKind kind = ChannelKind::public_,
                  std::vector<Uuid> members = {}) {
    Channel c;
    c.id = id(n);
    c.workspace_id = id(kWs);
    c.name = std::move(name);
    c.kind = kind;
    c.member_ids = std::move(members);
    put(c);
    return c;
  }

  void message(unsigned n, const Channel& c, const Uuid& author, std::int64_t at_us,
               std::vector<Uuid> mentions = {}, std::optional<unsigned> parent = {},
               bool deleted = false) {
    Message m = test::message(n, 0, parent, micros(at_us), kWs);
    m.channel_id = c.id;
    m.author_id = author;
    m.mentions = std::move(mentions);
    m.deleted = deleted;
    put(m);
  }

  void read_mark(const Channel& c, DateTime at) {
    ReadState r;
    r.id = id(900);
    r.workspace_id = id(kWs);
    r.user_id = kMe;
    r.channel_id = c.id;
    r.last_read_at = at;
    put(r, c.id.str());
  }

  void member(const Uuid& user, std::string name, Role role = Role::member,
              std::optional<std::string> emoji = {}, std::optional<DateTime> clear_at = {}) {
    Member m;
    m.id = id(500 + static_cast<unsigned>(user.bytes()[15]));
    m.workspace_id = id(kWs);
    m.user_id = user;
    m.name = std::move(name);
    m.role = role;
    m.status_emoji = std::move(emoji);
    m.status_clear_at = clear_at;
    put(m);
  }

  void mute(const Channel& c) {
    ChannelSettings s;
    s.id = id(600 + static_cast<unsigned>(c.id.bytes()[15]));
    s.workspace_id = id(kWs);
    s.user_id = kBob;  // whose settings they are plays no part
    s.channel_id = c.id;
    s.muted = true;
    put(s);
  }

  Sidebar build(std::optional<Uuid> me = kMe, std::unordered_set<Uuid> online = {}) {
    auto model = sidebar::build(*store, sid(kWs), me, online, now);
    EXPECT_TRUE(model) << model.error().text();
    return model.value_or(Sidebar{});
  }

  static std::vector<std::string> titles(const std::vector<NavItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.title);
    return out;
  }

  test::TempDir dir;
  std::optional<Store> store;
  DateTime now = DateTime::from_unix_seconds(1'800'000'000);
};

TEST_F(SidebarTest, UnreadAndMentionCounts) {
  const std::int64_t mark = 1'000'000'000;
  const Channel marked = channel(10, "marked");
  read_mark(marked, micros(mark));
  message(20, marked, kBob, mark - 5);
  message(21, marked, kBob, mark);  // at the mark: read
  message(22, marked, kBob, mark + 1);
  message(23, marked, kMe, mark + 2, {kMe});
  message(24, marked, kBob, mark + 3, {kMe}, 22);  // a reply: mentions only
  message(25, marked, kBob, mark + 4, {kMe}, {}, true);
  message(26, marked, kCarol, mark + 5, {kMe, kBob});

  const Channel unmarked = channel(11, "unmarked");
  message(30, unmarked, kBob, -5'000'000);
  message(31, unmarked, kBob, 7);

  // A mark beyond every message, too far out for microseconds in 64 bits.
  const Channel far = channel(12, "far");
  read_mark(far, DateTime::from_unix_seconds(9'300'000'000'000));
  message(40, far, kBob, 8, {kMe});

  struct Case {
    const Channel* channel;
    std::optional<Uuid> person;
    sidebar::Counts counts;
  };
  const Case cases[] = {
      {&marked, kMe, {2, 2}},
      {&marked, std::nullopt, {3, 0}},  // nobody's own, nobody mentioned
      {&unmarked, kMe, {2, 0}},
      {&far, kMe, {0, 0}},
  };
  for (const Case& c : cases) {
    auto counts = sidebar::unread(*store, *c.channel, c.person);
    ASSERT_TRUE(counts) << c.channel->name;
    EXPECT_EQ(*counts, c.counts) << c.channel->name << (c.person ? "" : " (nobody)");
  }
}

// Counts are kept between builds; every way a channel's messages or its mark can change must
// show in the next build.
TEST_F(SidebarTest, CountsFollowEveryChangeOfTheChannelsMessages) {
  const Channel general = channel(10, "general");
  const Channel other = channel(11, "other");
  for (unsigned i = 0; i < 4; ++i) message(20 + i, general, kBob, 100 + i);
  message(30, other, kBob, 100);
  const auto counts = [&] {
    const Sidebar model = build();
    std::vector<std::uint32_t> out;
    for (const NavItem& item : model.channels) out.push_back(item.unread);
    return out;
  };
  using Counts = std::vector<std::uint32_t>;
  ASSERT_EQ(counts(), (Counts{4, 1}));

  message(21, general, kBob, 101, {}, {}, true);  // deleted in place, its time unchanged
  EXPECT_EQ(counts(), (Counts{3, 1}));

  read_mark(general, micros(102));
  EXPECT_EQ(counts(), (Counts{1, 1}));

  // Rewritten by plain SQL on the same connection: now the reader's own.
  ASSERT_TRUE(store->db().exec(
      fmt::format("UPDATE objects SET data = json_set(data, '$.author_id', '{}') WHERE id = '{}'",
                  kMe.str(), id(23).str())
          .c_str()));
  EXPECT_EQ(counts(), (Counts{0, 1}));

  // Moved to the other channel: both change.
  ASSERT_TRUE(store->db().exec(
      fmt::format("UPDATE objects SET scope = '{}' WHERE id = '{}'", other.id.str(), id(22).str())
          .c_str()));
  EXPECT_EQ(counts(), (Counts{0, 2}));

  // Counted inside a transaction that is then undone.
  ASSERT_TRUE(store->db().exec("BEGIN"));
  message(31, other, kBob, 200);
  EXPECT_EQ(counts(), (Counts{0, 3}));
  ASSERT_TRUE(store->db().exec("ROLLBACK"));
  EXPECT_EQ(counts(), (Counts{0, 2}));

  // Written by another connection to the same file.
  {
    auto second = Store::open(dir.file("cache.sqlite"));
    ASSERT_TRUE(second);
    Message m = test::message(32, 0, {}, micros(300), kWs);
    m.channel_id = other.id;
    m.author_id = kBob;
    const json::Value v = json::to_value(m);
    ASSERT_TRUE(second->write(sid(kWs), EntityKind::message, v["id"].as_string(), v, false));
  }
  EXPECT_EQ(counts(), (Counts{0, 3}));

  // Deleted with its channel's messages.
  ASSERT_TRUE(store->db().exec(
      fmt::format("DELETE FROM objects WHERE entity = 'message' AND scope = '{}'", other.id.str())
          .c_str()));
  EXPECT_EQ(counts(), (Counts{0, 0}));
}

// Between builds the changed messages are counted again alone, as long as the store still knows
// which they were; past that the channel is counted whole. Both must give the same counts.
TEST_F(SidebarTest, ChangedMessagesCountAgainAloneOrTheChannelWhole) {
  const Channel general = channel(10, "general");
  read_mark(general, micros(100));
  for (unsigned i = 0; i < 4; ++i) message(20 + i, general, kBob, 101 + i, {kMe});
  message(30, general, kBob, 50, {kMe});  // before the mark
  const auto counts = [&] {
    auto c = sidebar::unread(*store, general, kMe);
    EXPECT_TRUE(c);
    return c.value_or(sidebar::Counts{});
  };
  ASSERT_EQ(counts(), (sidebar::Counts{4, 4}));

  message(20, general, kBob, 101);             // the mention edited out
  message(21, general, kBob, 102, {kMe}, 22);  // now a reply: mentions only
  message(30, general, kBob, 50);              // before the mark: counts nowhere
  EXPECT_EQ(counts(), (sidebar::Counts{3, 3}));

  message(22, general, kMe, 103);  // written by the reader
  message(40, general, kCarol, 200);
  EXPECT_EQ(counts(), (sidebar::Counts{3, 2}));

  // More changes than the store remembers by id.
  for (unsigned i = 0; i < 100; ++i) message(100 + i, general, kBob, 300 + i);
  message(40, general, kCarol, 200, {}, {}, true);
  EXPECT_EQ(counts(), (sidebar::Counts{102, 2}));

  // One whose id is not in canonical text counts as well, and so do its changes.
  message(41, general, kCarol, 201, {kMe});
  const auto sql = [&](const char* statement) {
    ASSERT_TRUE(store->db().exec(fmt::format(fmt::runtime(statement), id(41).str()).c_str()));
  };
  sql("UPDATE objects SET id = upper(id) WHERE id = '{}'");
  EXPECT_EQ(counts(), (sidebar::Counts{103, 3}));
  sql("UPDATE objects SET data = json_set(data, '$.deleted', json('true')) WHERE id = upper('{}')");
  EXPECT_EQ(counts(), (sidebar::Counts{102, 2}));
}

// The counts read an index of each message's count fields; a text the index cannot take as the
// app's reader does is read from its text. Either way each message counts as its text reads,
// and a text no reading takes fails the channel's count.
TEST_F(SidebarTest, EveryMessageTextCountsAsTheReaderTakesIt) {
  Message base = test::message(1, 0, {}, micros(5), kWs);
  base.author_id = kBob;
  const std::string plain = json::dump(json::to_value(base));
  const auto with = [&](std::string_view from, std::string_view to) {
    std::string text = plain;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string bob = kBob.str(), me = kMe.str();
  std::string upper_me = me;
  for (char& ch : upper_me) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const auto mentions = [&](std::string_view list) {
    return with("\"mentions\":[]", fmt::format("\"mentions\":[{}]", list));
  };
  const std::string replying = with("\"parent_id\":null", "\"parent_id\":\"" + kDave.str() + "\"");
  const std::string quoted_me = "\"" + me + "\"";
  struct Case {
    std::string name;
    std::string text;
    std::optional<sidebar::Counts> counts;  // none: the count fails
  };
  const Case cases[] = {
      {"another's", plain, sidebar::Counts{1, 0}},
      {"own", with(bob, me), sidebar::Counts{0, 0}},
      {"deleted", with("\"deleted\":false", "\"deleted\":true"), sidebar::Counts{0, 0}},
      {"a reply", replying, sidebar::Counts{0, 0}},
      {"a reply naming me",
       [&] {
         std::string t = replying;
         t.replace(t.find("\"mentions\":[]"), 13, "\"mentions\":[" + quoted_me + "]");
         return t;
       }(),
       sidebar::Counts{0, 1}},
      {"naming me and another", mentions("\"" + bob + "\"," + quoted_me), sidebar::Counts{1, 1}},
      {"naming another", mentions("\"" + bob + "\""), sidebar::Counts{1, 0}},
      {"naming me in braces", mentions("\"{" + me + "}\""), sidebar::Counts{1, 1}},
      {"mine in capitals", with(bob, upper_me), sidebar::Counts{0, 0}},
      {"an escaped key", with("\"deleted\":false", "\"del\\u0065ted\":true"),
       sidebar::Counts{0, 0}},
      {"blanks between the tokens", with("{", "{ \n"), sidebar::Counts{1, 0}},
      // Taken as the reader takes them: not deleted, naming nobody.
      {"no deleted flag", with("\"deleted\":false,", ""), sidebar::Counts{1, 0}},
      {"no mentions", with("\"mentions\":[],", ""), sidebar::Counts{1, 0}},
      {"deleted not a flag", with("\"deleted\":false", "\"deleted\":\"yes\""), std::nullopt},
      {"mentions not a list", with("\"mentions\":[]", "\"mentions\":\"x\""), std::nullopt},
      {"a mention that is no id", mentions("\"nobody\""), std::nullopt},
      {"a parent that is no id", with("\"parent_id\":null", "\"parent_id\":5"), std::nullopt},
      {"no author", with("\"author_id\":\"" + bob + "\",", ""), std::nullopt},
      {"a lone surrogate", with("\"body\":\"", "\"body\":\"\\ud800"), std::nullopt},
  };
  std::vector<Channel> channels;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    channels.push_back(channel(200 + static_cast<unsigned>(i), cases[i].name));
    auto insert = store->db().prepare(
        "INSERT INTO objects (entity, id, workspace_id, data, scope, at) VALUES ('message', ?1, "
        "?2, ?3, ?4, 5)");
    ASSERT_TRUE(insert);
    ASSERT_TRUE(insert->bind(1, id(300 + static_cast<unsigned>(i)).str()));
    ASSERT_TRUE(insert->bind(2, sid(kWs)));
    ASSERT_TRUE(insert->bind(3, std::string_view(cases[i].text)));
    ASSERT_TRUE(insert->bind(4, channels.back().id.str()));
    ASSERT_TRUE(insert->run()) << cases[i].name;
  }
  // Counted first in the index; once the store marks the message changed, message by message;
  // changed again, from its text alone.
  for (const std::string_view pass : {"first", "changed", "changed again"}) {
    if (pass != "first") {
      ASSERT_TRUE(store->db().exec("UPDATE objects SET pending = pending"));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      auto counts = sidebar::unread(*store, channels[i], kMe);
      if (!c.counts) {
        ASSERT_FALSE(counts) << c.name;
        EXPECT_TRUE(counts.error().is<CoreError::Storage>()) << c.name;
        continue;
      }
      ASSERT_TRUE(counts) << c.name << ": " << counts.error().text();
      EXPECT_EQ(*counts, *c.counts) << c.name << " (" << pass << ")";
    }
  }
}

// The counts' statements read the index alone: no message row is read.
TEST_F(SidebarTest, TheCountsReadNoMessageRow) {
  auto root = store->db().prepare("SELECT rootpage FROM sqlite_master WHERE name = 'objects'");
  ASSERT_TRUE(root && root->step().value_or(false));
  const std::int64_t table = root->integer(0);
  for (const std::string* sql : {&SidebarReads::since_sql(), &SidebarReads::reader_rows_sql(),
                                 &SidebarReads::plain_count_sql()}) {
    auto plan = store->db().prepare("EXPLAIN QUERY PLAN " + *sql);
    ASSERT_TRUE(plan) << *sql;
    ASSERT_TRUE(plan->step().value_or(false));
    EXPECT_EQ(plan->text(3), "SEARCH objects USING INDEX message_counts (scope=? AND at>?)");
    // The table's cursor is opened for the plan, but no column of it is read.
    auto code = store->db().prepare("EXPLAIN " + *sql);
    ASSERT_TRUE(code);
    std::optional<std::int64_t> cursor;
    std::vector<std::string> reads;
    while (code->step().value_or(false)) {
      const std::string op(code->text(1));
      if (op == "OpenRead" && code->integer(3) == table) cursor = code->integer(2);
      if (cursor && code->integer(2) == *cursor &&
          (op == "Column" || op == "Rowid" || op == "SeekRowid"))
        reads.push_back(op);
    }
    EXPECT_TRUE(cursor) << *sql;
    EXPECT_EQ(reads, std::vector<std::string>{}) << *sql;
  }
}

// A cache of this version made before the counts' index gets it when it is opened, keeps its
// rows and counts as before.
TEST_F(SidebarTest, AnOlderCacheGetsTheCountsIndexAtOpen) {
  const Channel general = channel(10, "general");
  read_mark(general, micros(100));
  message(20, general, kBob, 50);
  message(21, general, kBob, 101, {kMe});
  message(22, general, kBob, 102, {kMe}, 21);
  message(23, general, kMe, 103);
  message(24, general, kCarol, 104);
  const sidebar::Counts expected{2, 2};
  ASSERT_EQ(sidebar::unread(*store, general, kMe), expected);
  const auto has_index = [&] {
    auto s = store->db().prepare(
        "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'message_counts'");
    return s && s->step().value_or(false) && s->integer(0) == 1;
  };
  ASSERT_TRUE(store->db().exec("DROP INDEX message_counts"));
  ASSERT_FALSE(has_index());
  store.reset();
  store.emplace(Store::open(dir.file("cache.sqlite")).value());
  EXPECT_TRUE(has_index());
  EXPECT_EQ(store->get<Channel>(EntityKind::channel, general.id.str()).value(), general);
  EXPECT_EQ(sidebar::unread(*store, general, kMe), expected);
}

TEST_F(SidebarTest, BadgeCountsChannelMentionsAndUnmutedConversations) {
  const Channel general = channel(10, "general");
  for (unsigned i = 0; i < 5; ++i) message(20 + i, general, kBob, 100 + i);
  const Channel quiet = channel(11, "quiet", ChannelKind::private_);
  message(30, quiet, kBob, 100, {kMe});
  message(31, quiet, kBob, 101);
  mute(quiet);
  const Channel bob = channel(12, "", ChannelKind::direct, {kMe, kBob});
  message(40, bob, kBob, 100);
  message(41, bob, kBob, 101);
  const Channel carol = channel(13, "", ChannelKind::direct, {kMe, kCarol});
  for (unsigned i = 0; i < 3; ++i) message(50 + i, carol, kCarol, 100 + i);
  mute(carol);

  const Sidebar model = build();
  ASSERT_EQ(model.channels.size(), 2u);
  EXPECT_EQ(model.channels[0].title, "general");
  EXPECT_EQ(model.channels[0].unread, 5u);
  EXPECT_EQ(model.channels[0].mentions, 0u);
  EXPECT_FALSE(model.channels[0].private_);
  // Muted still shows its counts, and its mentions still reach the badge.
  EXPECT_EQ(model.channels[1].title, "quiet");
  EXPECT_TRUE(model.channels[1].muted);
  EXPECT_TRUE(model.channels[1].private_);
  EXPECT_EQ(model.channels[1].unread, 2u);
  EXPECT_EQ(model.channels[1].mentions, 1u);
  ASSERT_EQ(model.direct.size(), 2u);
  const NavItem& muted_dm =
      model.direct[0].id == carol.id.str() ? model.direct[0] : model.direct[1];
  EXPECT_TRUE(muted_dm.muted);
  EXPECT_EQ(muted_dm.unread, 3u);
  EXPECT_EQ(model.badge, 1u + 2u);
}

TEST_F(SidebarTest, DirectConversations) {
  member(kMe, "Ada");
  member(kBob, "Bob", Role::member, "🌴");
  member(kCarol, "Carol", Role::member, "🤒", now);
  const Channel with_bob = channel(10, "", ChannelKind::direct, {kMe, kBob});
  const Channel with_carol = channel(11, "", ChannelKind::direct, {kCarol, kMe});
  const Channel with_dave = channel(12, "", ChannelKind::direct, {kMe, kDave});
  const Channel group = channel(13, "", ChannelKind::direct, {kMe, kBob, kCarol});
  const Channel self = channel(14, "", ChannelKind::direct, {kMe, kMe});
  message(20, with_bob, kBob, 100);
  message(21, with_dave, kMe, 200, {}, {}, true);  // deleted messages still date a conversation

  const Sidebar model = build(kMe, {kBob, kDave});
  // Newest message first, then those without any by lowercased title.
  EXPECT_EQ(titles(model.direct),
            (std::vector<std::string>{"Someone", "Bob", "Ada (you)", "Bob, Carol", "Carol"}));
  struct Expected {
    std::optional<bool> online;
    std::optional<std::string> emoji;
  };
  const std::vector<Expected> expected{
      {true, std::nullopt},          // Dave: no member record, still online
      {true, "🌴"},                   // Bob: no clear time
      {std::nullopt, std::nullopt},  // with oneself
      {std::nullopt, std::nullopt},  // three people
      {false, std::nullopt},         // Carol: cleared exactly now
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(model.direct[i].online, expected[i].online) << model.direct[i].title;
    EXPECT_EQ(model.direct[i].statusEmoji, expected[i].emoji) << model.direct[i].title;
  }

  // A clear time still ahead shows the emoji; without a known person the first member is the
  // other one.
  member(kCarol, "Carol", Role::member, "🤒", DateTime{now.seconds, 1000});
  const Sidebar later = build();
  EXPECT_EQ(later.direct.back().statusEmoji, "🤒");
  const Sidebar unknown = build(std::nullopt, {kCarol});
  const auto carol_item =
      std::find_if(unknown.direct.begin(), unknown.direct.end(),
                   [&](const NavItem& i) { return i.id == with_carol.id.str(); });
  ASSERT_NE(carol_item, unknown.direct.end());
  EXPECT_EQ(carol_item->online, true);
  EXPECT_EQ(carol_item->title, "Ada, Carol");
}

TEST_F(SidebarTest, ChannelAndProjectOrders) {
  for (auto [n, name] : std::vector<std::pair<unsigned, std::string>>{
           {10, "beta"}, {11, "Alpha"}, {12, "alpha"}, {13, "Zulu"}, {14, "apple"}}) {
    channel(n, name);
  }
  Channel linked = channel(15, "beta");
  linked.project_id = id(70);
  put(linked);

  for (auto [n, name] : std::vector<std::pair<unsigned, std::string>>{{70, "Zulu"},
                                                                      {71, "apple"},
                                                                      {72,
                                                                       "\xC3\x89"
                                                                       "clair"},
                                                                      {73, "eclair"}}) {
    Project p;
    p.id = id(n);
    p.workspace_id = id(kWs);
    p.name = name;
    p.color = fmt::format("#00000{}", n - 70);
    put(p);
  }
  for (unsigned project : {70u, 99u}) {
    Favorite f;
    f.id = id(800 + project);
    f.workspace_id = id(kWs);
    f.user_id = kBob;
    f.project_id = id(project);
    put(f);
  }

  const Sidebar model = build();
  // Bytes, case-sensitive; equal names keep the cache's order.
  EXPECT_EQ(titles(model.channels),
            (std::vector<std::string>{"Alpha", "Zulu", "alpha", "apple", "beta", "beta"}));
  EXPECT_EQ(model.channels[5].projectId, id(70).str());
  // Lowercased, then bytes: "é" sorts after every ASCII letter.
  EXPECT_EQ(titles(model.projects), (std::vector<std::string>{"apple", "eclair", "Zulu",
                                                              "\xC3\x89"
                                                              "clair"}));
  EXPECT_EQ(model.projects[2].color, "#000000");
  // A favourite of a project that is not stored adds nothing.
  EXPECT_EQ(titles(model.favorites), (std::vector<std::string>{"Zulu"}));
  EXPECT_EQ(model.favorites[0].id, id(70).str());
}

TEST_F(SidebarTest, PageTree) {
  const auto page = [&](unsigned n, std::string title, std::int32_t order,
                        std::optional<unsigned> parent = {}) {
    WikiPage p;
    p.id = id(n);
    p.workspace_id = id(kWs);
    if (parent) p.parent_id = id(*parent);
    p.title = std::move(title);
    p.sort_order = order;
    return p;
  };
  WikiPage trashed = page(13, "first child", 1, 11);
  trashed.deleted_at = now;
  WikiPage folder = page(14, "", 0, 13);
  folder.kind = PageKind::folder;
  WikiPage doc = page(16, "project doc", 3);
  doc.project_id = id(70);
  const std::vector<WikiPage> pages{
      page(10, "a root", 1),
      page(11, "B root", 1),
      page(12, "second child", 2, 11),
      trashed,
      folder,
      page(15, "Zero", 0),
      doc,
      page(17, "orphan", 5, 999),
      page(18, "loop", 0, 18),
      page(19, "x", 0, 20),
      page(20, "y", 0, 19),
  };
  for (const auto& p : pages) put(p);

  using Rows = std::vector<std::pair<std::string, std::uint32_t>>;
  const auto tree = [&] {
    Rows seen;
    for (const NavItem& item : build().pages) seen.emplace_back(item.title, item.depth);
    return seen;
  };
  EXPECT_EQ(tree(), (Rows{{"Zero", 0},
                          {"B root", 0},
                          {"first child", 1},
                          {"", 2},
                          {"second child", 1},
                          {"a root", 0},
                          {"project doc", 0},
                          {"orphan", 0}}));

  // A later build follows a page moved and renamed, and one gone.
  put(page(12, "moved", 0));
  ASSERT_TRUE(
      store->db().exec(fmt::format("DELETE FROM objects WHERE id = '{}'", id(17).str()).c_str()));
  EXPECT_EQ(tree(), (Rows{{"Zero", 0},
                          {"moved", 0},
                          {"B root", 0},
                          {"first child", 1},
                          {"", 2},
                          {"a root", 0},
                          {"project doc", 0}}));
}

TEST_F(SidebarTest, GuestsAndUnknownPeople) {
  member(kMe, "Ada", Role::guest);
  EXPECT_TRUE(build().isGuest);
  EXPECT_FALSE(build(std::nullopt).isGuest);
  member(kMe, "Ada", Role::member);
  EXPECT_FALSE(build().isGuest);
}

// ---------------------------------------------------------------------------------------------
// Through the client

class ClientSidebarTest : public test::SyncFixture {};

TEST_F(ClientSidebarTest, ReadsTheCacheAndThePresenceSet) {
  EXPECT_EQ(client->sidebar("acme").error(), CoreError(CoreError::Invalid{"not an id: acme"}));
  // Never synced: no name, nothing listed.
  auto empty = client->sidebar(workspace.str());
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Sidebar{});

  const Uuid bob = server.add_person("bob@example.com", "Bob");
  server.add_member(workspace, bob, "member");
  Channel dm;
  dm.id = id(10);
  dm.workspace_id = workspace;
  dm.kind = ChannelKind::direct;
  dm.member_ids = {me, bob};
  server.upsert(workspace, "channel", json::to_value(dm));
  server.set_role(workspace, me, "guest");
  ASSERT_TRUE(client->sync(workspace.str()).wait());
  inner_of(*client)->with_online([&](std::unordered_set<Uuid>& set) { set.insert(bob); });

  auto model = client->sidebar(workspace.str());
  ASSERT_TRUE(model) << model.error().text();
  EXPECT_EQ(model->workspaceName, "Acme");
  EXPECT_TRUE(model->isGuest);
  ASSERT_EQ(model->direct.size(), 1u);
  EXPECT_EQ(model->direct[0].title, "Bob");
  EXPECT_EQ(model->direct[0].online, true);

  // A stored object that no longer reads fails the whole model.
  with_store([&](Store& s) {
    json::Value broken = json::Value::empty_object();
    broken["id"] = sid(11);
    ASSERT_TRUE(s.write(workspace.str(), EntityKind::channel, sid(11), broken, false));
  });
  auto failed = client->sidebar(workspace.str());
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().is<CoreError::Storage>());
}

}  // namespace sidebar_test
}  // namespace vusk
