/*
 * Checks how wiki page records become the docs tree, page headers and live addresses, and how page
 * edits reach the cache and the server. The first groups build records with numbered helpers and
 * call the docs functions directly. DocsReadTest writes records straight into a client's cache and
 * reads them back through the client. DocsWriteTest seeds a local server, syncs, clears what was
 * recorded, and then often holds the server's answer back, so that the local change can be
 * examined before and after the reply. Steps that count requests or listener calls depend on that
 * clearing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/docs_p.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"

namespace vusk {
namespace docs_test {

using test::id;
using test::sid;
using test::TempDir;

// The numbers matter when reading expectations: a shared list written as {sid(3), sid(2)} means
// kBob, then kMe.
const Uuid kWs = id(1);
const Uuid kMe = id(2);
const Uuid kBob = id(3);

DateTime at(std::int64_t s, std::uint32_t nanos = 0) { return DateTime{s, nanos}; }

WikiPage page(unsigned n, std::optional<unsigned> parent = {}, std::string title = {}) {
  WikiPage p;
  p.id = id(n);
  p.workspace_id = kWs;
  if (parent) p.parent_id = id(*parent);
  p.title = title.empty() ? fmt::format("p{}", n) : std::move(title);
  p.created_at = at(1000 + n);
  return p;
}

WikiPage folder(unsigned n, std::optional<unsigned> parent = {}, std::string title = {}) {
  WikiPage p = page(n, parent, std::move(title));
  p.kind = PageKind::folder;
  return p;
}

Project project(unsigned n, std::string name, std::string color = "#112233") {
  Project p;
  p.id = id(n);
  p.workspace_id = kWs;
  p.name = std::move(name);
  p.color = std::move(color);
  return p;
}

// The last argument is the time of the mark, which is what orders the favourites list; it has
// nothing to do with the page's own creation time.
PageFavorite favorite(unsigned n, const Uuid& user, unsigned page_n, std::int64_t when) {
  return PageFavorite{.id = id(n),
                      .workspace_id = kWs,
                      .user_id = user,
                      .page_id = id(page_n),
                      .created_at = at(when)};
}

// Builds an expected row. Flags such as folder, locked and hasChildren stay at their defaults, so
// a test sets just those it expects to differ.
DocNode row(unsigned n, std::string title, std::uint32_t depth = 0,
            std::optional<unsigned> parent = {}) {
  DocNode r;
  r.id = sid(n);
  r.title = std::move(title);
  r.depth = depth;
  if (parent) r.parent = sid(*parent);
  return r;
}

// Keeps the order of the rows, so comparing the result checks the order as well as the membership.
std::vector<std::string> ids_of(const std::vector<DocNode>& rows) {
  std::vector<std::string> out;
  for (const DocNode& r : rows) out.push_back(r.id);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The index, titles and sibling order

TEST(DocsIndex, TheTrashReachesSixtyFourLevelsBelowADeletedPage) {
  // Level n is page 100 + n under page 99 + n, and level 0 has no parent, which gives 67 pages in
  // a single line.
  std::vector<WikiPage> chain;
  for (unsigned level = 0; level <= 66; ++level) {
    chain.push_back(page(100 + level, level ? std::optional(99 + level) : std::nullopt));
  }
  // No page but the root carries a deletion time, so the others can count as trashed only through
  // their ancestors.
  chain[0].deleted_at = at(5);
  // The same chain with children read before their parents: the answer must not depend on the
  // order in which records arrive.
  std::vector<WikiPage> reversed(chain.rbegin(), chain.rend());
  for (const auto* pages : {&chain, &reversed}) {
    const docs::Index index(*pages);
    // Both sides of the limit are tried. Page 164 reaches the deleted page 100 in 64 steps up,
    // while page 165 would need 65 and so counts as not trashed.
    for (const auto& [level, trashed] : std::vector<std::pair<unsigned, bool>>{
             {0, true}, {1, true}, {63, true}, {64, true}, {65, false}, {66, false}}) {
      EXPECT_EQ(index.trashed(id(100 + level)), trashed) << level;
    }
  }
}

TEST(DocsIndex, CyclesAndParentsThatWereNotRead) {
  // Two loops and two pages whose parent 99 is not in the list. A loop must neither hang the index
  // nor hide a deletion inside it: 13 is deleted, so 12, which has it as parent, is trashed too.
  // Pages 14 and 15 are judged by their own deletion time alone.
  std::vector<WikiPage> pages{page(10, 11), page(11, 10), page(12, 13),
                              page(13, 12), page(14, 99), page(15, 99)};
  pages[3].deleted_at = at(1);
  pages[5].deleted_at = at(1);
  const docs::Index index(pages);  // ends although 10 and 11 lead round for ever
  for (const auto& [n, trashed] : std::vector<std::pair<unsigned, bool>>{
           {10, false}, {11, false}, {12, true}, {13, true}, {14, false}, {15, true}}) {
    EXPECT_EQ(index.trashed(id(n)), trashed) << n;
  }
}

TEST(DocsOrder, DisplayTitles) {
  for (const auto& [title, shown] : std::vector<std::pair<std::string, std::string>>{
           {"", "Untitled"},
           {"   ", "Untitled"},
           {"\u00a0\u2003\n\t", "Untitled"},  // Unicode white space
           {" Zeta ", " Zeta "},              // kept untrimmed
           {"\u200b", "\u200b"},              // a zero-width space is not white space
       }) {
    // Set after page() has run, because an empty title passed to it would come back as "p1" and
    // the first case would test nothing.
    WikiPage p = page(1);
    p.title = title;
    EXPECT_EQ(docs::display_title(p), shown) << title;
  }
}

// The keys apply in turn: folders before pages, then sort_order, then the lower-cased title. That
// is why a folder with order 9 still comes before a page with order 1.
TEST(DocsOrder, SiblingOrder) {
  struct In {
    std::string title;
    PageKind kind = PageKind::page;
    std::int32_t order = 0;
  };
  // The two ends of the range guard the comparison itself: working out kMax - kMin in 32 bits
  // would overflow and could put "top" first.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Titles are compared untrimmed, so the leading space puts " Zeta" before "alpha". Titles that
  // differ only in case tie and come out as they went in, which here is also the order of their
  // ids and creation times.
  const std::vector<std::pair<std::vector<In>, std::vector<std::string>>> cases{
      {{{"page", PageKind::page, 1}, {"folder", PageKind::folder, 9}}, {"folder", "page"}},
      {{{"zero", PageKind::page, 0}, {"minus", PageKind::page, -1}}, {"minus", "zero"}},
      {{{"top", PageKind::page, kMax}, {"bottom", PageKind::page, kMin}}, {"bottom", "top"}},
      {{{"alpha"}, {" Zeta"}}, {" Zeta", "alpha"}},
      // A blank title sorts as "untitled".
      {{{"Victor"}, {"  "}, {"Tango"}}, {"Tango", "  ", "Victor"}},
      {{{"plan"}, {"Plan"}}, {"plan", "Plan"}},
      {{{"Plan"}, {"plan"}}, {"Plan", "plan"}},
      {{{"planning"}, {"plan"}}, {"plan", "planning"}},
      // Full case mapping, then bytes: "é" is past every ASCII letter.
      {{{"\u00c9mile"}, {"zed"}, {"\u00e9mile"}}, {"zed", "\u00c9mile", "\u00e9mile"}},
  };
  for (const auto& [in, expected] : cases) {
    std::vector<WikiPage> pages;
    for (std::size_t i = 0; i < in.size(); ++i) {
      WikiPage p = page(static_cast<unsigned>(10 + i));
      p.title = in[i].title;
      p.kind = in[i].kind;
      p.sort_order = in[i].order;
      pages.push_back(p);
    }
    // The pointers are taken in a second loop, once pages has stopped growing. A push_back that
    // reallocates the vector would leave earlier pointers dangling.
    std::vector<const WikiPage*> list;
    for (const WikiPage& p : pages) list.push_back(&p);
    docs::sort(list);
    std::vector<std::string> got;
    for (const WikiPage* p : list) got.push_back(p->title);
    EXPECT_EQ(got, expected);
  }
}

// With 200,000 nested levels, a walk that called itself once per level would need as many stack
// frames, so this fails by crashing if the walk is made recursive.
TEST(DocsTreeWalk, ALongChainOfPagesDoesNotExhaustTheStack) {
  constexpr unsigned kLevels = 200'000;
  std::vector<WikiPage> pages;
  pages.reserve(kLevels);
  // Page n + 1 gets page n as its parent and the first gets none, so pages[i] holds id i + 1. The
  // index and the id differ by one in the lines below.
  for (unsigned n = 0; n < kLevels; ++n)
    pages.push_back(page(n + 1, n ? std::optional(n) : std::nullopt));
  docs::Children children;
  // Each page is filed under the id of the one before it. The map holds pointers into pages, which
  // must not grow from here on.
  for (unsigned n = 1; n < kLevels; ++n) children[pages[n - 1].id].push_back(&pages[n]);
  std::vector<DocNode> out;
  docs::build_tree::walk({&pages[0]}, 0, std::nullopt, children, {}, out);
  ASSERT_EQ(out.size(), kLevels);
  // The last row is page 200,000 at depth 199,999, and its parent is page 199,999, the row just
  // before it. That one has a child and the last has none.
  EXPECT_EQ(out.back().depth, kLevels - 1);
  EXPECT_EQ(out.back().parent, sid(kLevels - 1));
  EXPECT_FALSE(out.back().hasChildren);
  EXPECT_TRUE(out[kLevels - 2].hasChildren);
}

// ---------------------------------------------------------------------------------------------
// Project homes

TEST(DocsHomes, EarliestPageOfTheProjectElseTheSameSlug) {
  // Pages 10, 11 and 15 carry project 51 and folder 13 carries project 50; the others can only be
  // matched by title. Pages 12 and 13 share a slug with project 50, and pages 14 and 16 share
  // "launch" with projects 51, 53 and 55.
  std::vector<WikiPage> pages{page(10, {}, "Launch plan"), page(11, {}, "Launch plan"),
                              page(12, {}, "Road map"),    folder(13, {}, "Road-map"),
                              page(14, {}, "LAUNCH!"),     page(15, {}, "Beta"),
                              page(16, {}, "Launch")};
  pages[0].project_id = id(51);
  pages[1].project_id = id(51);
  // Page 11 beats page 10 for project 51, as a missing time ranks before 1010.
  pages[1].created_at.reset();  // no time comes first
  pages[3].project_id = id(50);
  // Page 15 loses to page 11 for project 51. Since it carries a project id, its title is not
  // matched against project 54 "Beta" either, and that project ends up without a home.
  pages[5].project_id = id(51);  // not a home, and never one by its title
  // Moves page 16 behind page 14 in time, so project 53 takes page 14 and project 55, next in the
  // list with the same slug, takes page 16.
  pages[6].created_at = at(5000);
  const std::vector<Project> projects{project(50, "Road-map"), project(51, "Launch"),
                                      project(52, "!!!"),      project(53, "launch"),
                                      project(54, "Beta"),     project(55, "launch")};
  std::vector<const WikiPage*> top;
  for (const WikiPage& p : pages) top.push_back(&p);

  const docs::Homes homes = docs::project_homes(top, projects);
  std::map<std::string, std::string> got;
  // The id goes into the string because projects 53 and 55 have the same name, and a swap between
  // them would otherwise go unseen.
  for (const auto& [page_id, p] : homes) got[page_id.str()] = p->name + "/" + p->id.str();
  EXPECT_EQ(got, (std::map<std::string, std::string>{
                     {sid(11), "Launch/" + sid(51)},
                     {sid(12), "Road-map/" + sid(50)},  // the folder carrying its id is never one
                     {sid(14), "launch/" + sid(53)},    // earliest free page of the slug
                     {sid(16), "launch/" + sid(55)},
                 }));
}

// ---------------------------------------------------------------------------------------------
// The docs tree

TEST(DocsTree, RowsFollowTheWalk) {
  docs::DocsData data;
  // Page 11 is read before page 12 but titled "b" against "a", and page 15 names a parent that is
  // not in the list. Page 16 has no project id and becomes the home of "Engine" by its title.
  data.pages = {folder(10, {}, "Guides"), page(11, 10, "b"),   page(12, 10, "a"),
                page(13, 12, "gone"),     page(14, {}, "Top"), page(15, 99, "Orphan"),
                page(16, {}, "Engine")};
  data.pages[2].restricted = true;
  data.pages[3].deleted_at = at(7);
  data.projects = {project(50, "Engine", "#abcdef")};

  const DocsTree tree = docs::docs_tree(data, kMe);
  DocNode guides = row(10, "Guides");
  guides.folder = true;
  guides.hasChildren = true;
  DocNode a = row(12, "a", 1, 10);
  a.locked = true;  // its children are all in the trash
  DocNode engine = row(16, "Engine");
  engine.color = "#abcdef";
  engine.projectId = sid(50);
  // The top level sorts as one list: the folder first, then Engine, Orphan and Top by title.
  // Orphan is placed there because its parent was not read. Each child follows its parent
  // directly, one level deeper.
  EXPECT_EQ(tree.tree, (std::vector<DocNode>{guides, a, row(11, "b", 1, 10), engine,
                                             row(15, "Orphan"), row(14, "Top")}));
  // A trash row is flat: page 13 sits under page 12 but is listed at depth 0 without a parent.
  EXPECT_EQ(tree.trash, std::vector<DocNode>{row(13, "gone")});
  EXPECT_TRUE(tree.personal.empty());
  EXPECT_TRUE(tree.favorites.empty());
}

TEST(DocsTree, PersonalPages) {
  docs::DocsData data;
  // Appends to data.pages, so data.pages.back() right after a call is the page just made and can
  // still be changed.
  const auto restricted = [&](unsigned n, std::vector<Uuid> shared, std::string title = {}) {
    WikiPage p = page(n, {}, std::move(title));
    p.restricted = true;
    p.shared_with = std::move(shared);
    data.pages.push_back(p);
  };
  // The one page that meets the conditions for the personal list: at the top level, restricted,
  // shared with kMe and nobody else, and carrying no project id. Being a project's home by title
  // does not take it out. The pages below each break one condition, apart from 21 and 22, which
  // come along as its children.
  restricted(20, {kMe}, "Launch");  // also a project's home by its title
  data.pages.push_back(page(21, 20));
  data.pages.push_back(page(22, 20));
  data.pages.back().restricted = true;
  restricted(23, {kMe, kBob});
  restricted(24, {kMe});
  // Project 51 is not among data.projects; carrying a project id is enough to keep the page out of
  // the personal list.
  data.pages.back().project_id = id(51);
  restricted(25, {kBob});
  data.pages.push_back(page(26));
  data.pages.back().shared_with = {kMe};  // not restricted
  restricted(27, {kMe});
  data.pages.back().parent_id = id(99);  // parent not read
  data.projects = {project(50, "Launch", "#00ff00")};

  const DocsTree tree = docs::docs_tree(data, kMe);
  // The top personal row is not marked locked although its page is restricted. The restricted
  // child 22 below it is.
  DocNode launch = row(20, "Launch");
  launch.hasChildren = true;
  launch.color = "#00ff00";
  launch.projectId = sid(50);
  DocNode locked_child = row(22, "p22", 1, 20);
  locked_child.locked = true;
  EXPECT_EQ(tree.personal, (std::vector<DocNode>{launch, row(21, "p21", 1, 20), locked_child}));
  EXPECT_EQ(ids_of(tree.tree),
            (std::vector<std::string>{sid(23), sid(24), sid(25), sid(26), sid(27)}));
  // Among these rows page 26 is the one that is not restricted, so locked has to be false there
  // and true for the rest.
  for (const DocNode& r : tree.tree) EXPECT_EQ(r.locked, r.id != sid(26)) << r.id;

  // Without a session nothing is anyone's own.
  const DocsTree signed_out = docs::docs_tree(data, std::nullopt);
  EXPECT_TRUE(signed_out.personal.empty());
  // Pages 20 to 27 are now in the ordinary tree, including 20 with its two children.
  EXPECT_EQ(signed_out.tree.size(), 8u);
}

TEST(DocsTree, FavouritesAndTrash) {
  docs::DocsData data;
  data.pages = {page(10), page(11, 10), page(12), page(13), page(14, 13), page(15), page(16)};
  data.pages[3].deleted_at = at(5);  // 13: trashed, so 14 is under the trash
  data.pages[4].deleted_at = at(1);  // 14: its own too
  data.pages[5].deleted_at = at(9);  // 15
  data.pages[6].deleted_at = at(5);  // 16: same time as 13, read after it
  // Three of these seven marks survive: 31, 32 and 30, at times 1, 2 and 3. Mark 33 points to a
  // page that was not read, 34 and 35 point to trashed pages, and 36 belongs to kBob.
  data.favorites = {favorite(30, kMe, 10, 3), favorite(31, kMe, 11, 1), favorite(32, kMe, 10, 2),
                    favorite(33, kMe, 99, 0), favorite(34, kMe, 13, 0), favorite(35, kMe, 14, 0),
                    favorite(36, kBob, 12, 0)};
  const DocsTree tree = docs::docs_tree(data, kMe);
  // Flat rows, earliest mark first; a page marked twice shows twice.
  EXPECT_EQ(tree.favorites, (std::vector<DocNode>{row(11, "p11"), row(10, "p10"), row(10, "p10")}));
  // Latest deletion first: times 9, 5, 5 and 1. Page 14 has a row of its own because it carries a
  // deletion time; being under page 13 alone would not list it.
  EXPECT_EQ(tree.trash,
            (std::vector<DocNode>{row(15, "p15"), row(13, "p13"), row(16, "p16"), row(14, "p14")}));
  EXPECT_EQ(ids_of(tree.tree), (std::vector<std::string>{sid(10), sid(11), sid(12)}));
}

TEST(DocsTree, CyclesShowNowhereAndFarDescendantsComeBackToTheTop) {
  docs::DocsData data;
  // Neither page has a parent outside the loop, so no top-level row leads to them and they appear
  // in no list.
  data.pages = {page(10, 11), page(11, 10)};
  for (unsigned level = 0; level <= 66; ++level) {
    data.pages.push_back(page(100 + level, level ? std::optional(99 + level) : std::nullopt));
  }
  // Index 2 is page 100, the root of the chain, because the two looping pages were added first.
  data.pages[2].deleted_at = at(1);
  const DocsTree tree = docs::docs_tree(data, kMe);
  // Page 165 is 65 levels below the deleted page, past the reach of the trash, while its parent
  // 164 is still within it. With its parent hidden it moves to the top at depth 0, and page 166
  // hangs below it as usual.
  DocNode top = row(165, "p165");
  top.hasChildren = true;
  EXPECT_EQ(tree.tree, (std::vector<DocNode>{top, row(166, "p166", 1, 165)}));
  EXPECT_EQ(ids_of(tree.trash), std::vector<std::string>{sid(100)});
}

// ---------------------------------------------------------------------------------------------
// Reads through the client, from a cache filled by hand

class DocsReadTest : public ::testing::Test {
 protected:
  void SetUp() override { client = offline_client("http://127.0.0.1:9", "data"); }

  // Each call makes a client with its own in-memory credential store. Signing in is done by saving
  // a session reply directly, with no login request, and makes kMe the current person. Passing
  // signed_in as false leaves the session out. The folder is relative to the test's temporary
  // directory.
  std::shared_ptr<VuskClient> offline_client(const std::string& url, const std::string& folder,
                                             bool signed_in = true) {
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    auto made = VuskClient::create(url, dir.file(folder), options).value();
    if (signed_in) {
      SessionResponse reply;
      reply.token = "the-token";
      reply.user.id = kMe;
      reply.user.email = "ada@example.com";
      reply.user.name = "Ada";
      EXPECT_TRUE(session::save_session(*inner_of(*made), reply));
    }
    return made;
  }

  // The workspace the row is filed under is passed separately from the record's own workspace_id,
  // so a caller using another workspace must set both. The store lock lasts for one call and is
  // gone before the test reads through the client. A failed ASSERT_TRUE leaves this helper but
  // does not stop the test that called it.
  template <class T>
  void put(const T& record, const Uuid& ws = kWs) {
    const CacheLock store = inner_of(*client)->lock_store();
    ASSERT_TRUE(
        store->write(ws.str(), entity_kind_of<T>, record.id.str(), json::to_value(record), false));
  }
  // Works on its own copies and sets workspace_id on them, since page() fills in kWs whatever
  // workspace is wanted here.
  void put_all(std::vector<WikiPage> pages, const Uuid& ws = kWs) {
    for (WikiPage& p : pages) {
      p.workspace_id = ws;
      put(p, ws);
    }
  }
  // n is the id of the membership row, not of the person. Owner names are looked up by user_id, so
  // two rows may stand for one person.
  void member(unsigned n, const Uuid& user, std::string name) {
    Member m;
    m.id = id(n);
    m.workspace_id = kWs;
    m.user_id = user;
    m.name = std::move(name);
    put(m);
  }
  // docPage returns a result that holds an optional, hence the double dereference. On failure an
  // empty DocPage comes back, so the test carries on and reports its comparison too.
  DocPage header(unsigned n, const Uuid& ws = kWs) {
    auto got = client->docPage(ws.str(), sid(n));
    EXPECT_TRUE(got && *got) << n;
    return got && *got ? **got : DocPage{};
  }

  TempDir dir;
  std::shared_ptr<VuskClient> client;
};

TEST_F(DocsReadTest, HeaderOfAPageUnderAProjectHome) {
  // The line of pages is 10 (home of project 50), 11 (restricted folder), 12 (plain folder) and
  // 13, the page whose header is read.
  Project p = project(50, "Engine", "#123456");
  p.member_ids = {id(60), id(61)};
  p.lead_id = id(61);
  put(p);
  WikiPage home = page(10, {}, "Engine home");
  home.project_id = p.id;
  WikiPage chapter = folder(11, 10, "Chapter");
  chapter.restricted = true;
  WikiPage target = page(13, 12, "Target");
  target.owner_id = id(61);
  // With updated_at cleared below, the header falls back on this creation time. The 0.9 seconds
  // are cut off, not rounded: the expected value is 1,700,000,000.
  target.created_at = at(1'700'000'000, 900'000'000);
  target.updated_at.reset();
  target.shared_with = {kBob, kMe};
  put_all({home, chapter, folder(12, 11, "Section"), target});
  // Two rows name the same person; the header shows the name from the first, "Lou".
  member(70, id(61), "Lou");
  member(71, id(61), "Lou again");
  put(favorite(80, kMe, 13, 1));  // stored under an id of its own

  DocPage expected;
  expected.id = sid(13);
  expected.title = "Target";
  expected.ownerName = "Lou";
  expected.ownerId = sid(61);
  expected.updatedAt = 1'700'000'000;
  expected.projectId = sid(50);
  expected.projectName = "Engine";
  expected.projectColor = "#123456";
  // The crumbs run from the root down to the direct parent and leave out the page itself. Only the
  // project's home carries a colour.
  expected.crumbs = {{sid(10), "Engine home", "#123456"},
                     {sid(11), "Chapter", std::nullopt},
                     {sid(12), "Section", std::nullopt}};
  expected.favorite = true;
  // The target is a plain page, so a new page would go beside it, under its parent 12.
  expected.newParent = sid(12);
  // The shared list keeps the stored order, kBob before kMe, and is not sorted.
  expected.sharedWith = {sid(3), sid(2)};
  // This is the nearest restricted ancestor. The direct parent 12 is not restricted, so the search
  // goes on up to 11.
  expected.privateParentId = sid(11);
  expected.privateParentTitle = "Chapter";
  expected.projectMemberIds = {sid(60), sid(61)};
  EXPECT_EQ(header(13), expected);

  // The home itself is its own root and has no crumbs.
  const DocPage top = header(10);
  EXPECT_EQ(top.projectId, sid(50));
  EXPECT_TRUE(top.crumbs.empty());
  EXPECT_EQ(top.newParent, std::nullopt);
  EXPECT_EQ(top.ownerName, std::nullopt);
  EXPECT_FALSE(top.favorite);
}

// The lead belongs to the list whether or not the project names them as a member: 61 is not
// repeated when already there, is appended when absent, and nothing is added when there is no
// lead.
TEST_F(DocsReadTest, ProjectMembersWithTheLead) {
  const std::vector<
      std::tuple<std::vector<unsigned>, std::optional<unsigned>, std::vector<std::string>>>
      cases{{{60, 61}, 61, {sid(60), sid(61)}},
            {{60}, 61, {sid(60), sid(61)}},
            {{60}, std::nullopt, {sid(60)}}};
  unsigned n = 0;
  for (const auto& [members, lead, expected] : cases) {
    // Rows are keyed by id alone, so each case has ids of its own.
    const Uuid ws = id(200 + n);
    Project p = project(300 + n, "Engine");
    p.workspace_id = ws;
    for (unsigned m : members) p.member_ids.push_back(id(m));
    if (lead) p.lead_id = id(*lead);
    put(p, ws);
    WikiPage home = page(400 + n);
    home.project_id = p.id;
    put_all({home}, ws);
    EXPECT_EQ(header(400 + n, ws).projectMemberIds, expected);
    ++n;
  }
}

TEST_F(DocsReadTest, HeaderEdges) {
  WikiPage blank = page(10, {}, "x");
  blank.title = "   ";
  WikiPage restricted_top = page(11);
  restricted_top.restricted = true;
  // A deleted folder with folder 13 below it and pages 14 and 15 below that, so page 14 is two
  // levels under the trash without a deletion time of its own.
  WikiPage gone = folder(12);
  gone.deleted_at = at(3);
  WikiPage owned = page(16, 99);  // parent not on this device
  owned.owner_id = id(77);        // not a member
  put_all({blank, restricted_top, gone, folder(13, 12), page(14, 13), page(15, 13), owned,
           page(17, 18), page(18, 17)});
  put(favorite(80, kBob, 14, 1));

  // The header gives the title made fit for display, whereas pageTitle returns the stored text,
  // blanks included.
  EXPECT_EQ(header(10).title, "Untitled");
  EXPECT_EQ(client->pageTitle(kWs.str(), sid(10)), "   ");

  // The private parent is looked for among the ancestors, so a restricted page at the top does not
  // name itself.
  const DocPage top = header(11);
  EXPECT_TRUE(top.restricted);
  EXPECT_EQ(top.privateParentId, std::nullopt);

  const DocPage under_trash = header(14);
  EXPECT_TRUE(under_trash.trashed);
  EXPECT_FALSE(under_trash.favorite);  // Bob's mark
  EXPECT_EQ(under_trash.newParent, sid(13));
  EXPECT_EQ(header(13).newParent, sid(13));  // a folder: its own id
  EXPECT_EQ(header(11).newParent, std::nullopt);

  // With the parent absent the climb ends at once: no crumbs and no project. The owner's id is
  // still reported although no member supplies a name for it.
  const DocPage orphan = header(16);
  EXPECT_TRUE(orphan.crumbs.empty());
  EXPECT_EQ(orphan.projectId, std::nullopt);
  EXPECT_EQ(orphan.ownerId, sid(77));
  EXPECT_EQ(orphan.ownerName, std::nullopt);

  // The climb is ended by a count and not by noticing a page it has already seen, so two pages
  // pointing at each other yield 65 crumbs.
  EXPECT_EQ(header(17).crumbs.size(), 65u);  // 17 and 18 lead round

  // Any other spelling of the id, another workspace or none at all: nothing.
  std::string upper = sid(10);
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  // The two calls report absence differently: docPage succeeds with an empty optional, while
  // pageTitle fails with an error. Callers have to test for different things.
  EXPECT_EQ(client->docPage(kWs.str(), upper).value(), std::nullopt);
  EXPECT_EQ(client->pageTitle(kWs.str(), upper).error(), invalid("that page isn't here"));
  EXPECT_EQ(client->docPage(sid(9), sid(10)).value(), std::nullopt);
  EXPECT_EQ(client->pageTitle(sid(9), sid(10)).error(), invalid("that page isn't here"));
  EXPECT_EQ(client->pageTitle(kWs.str(), sid(99)).error(), invalid("that page isn't here"));
}

TEST_F(DocsReadTest, ProjectDocsPage) {
  put(project(50, "Engine"));
  put(project(51, "Other"));
  WikiPage home = page(10);
  home.project_id = id(50);
  put_all({home});
  EXPECT_EQ(client->projectDocsPage(kWs.str(), sid(50)).value(), std::optional(sid(10)));
  std::string upper = sid(50);
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(client->projectDocsPage(kWs.str(), upper).value(), std::optional(sid(10)));
  // A project without a home and a project that is not in the cache both give an empty value. Only
  // text that can't be read as an id is an error.
  EXPECT_EQ(client->projectDocsPage(kWs.str(), sid(51)).value(), std::optional<std::string>{});
  EXPECT_EQ(client->projectDocsPage(kWs.str(), sid(52)).value(), std::optional<std::string>{});
  EXPECT_EQ(client->projectDocsPage(kWs.str(), "p?").error(), invalid("not an id: p?"));
}

TEST_F(DocsReadTest, PageLiveAddresses) {
  // The number is chosen with hex letters in it, so that the upper-case spelling really differs.
  const std::string ws = sid(0xabc);
  std::string upper = ws;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  const CoreError plain =
      invalid("plain http:// is allowed only for a server on this computer; use https://");
  struct Case {
    std::string server;
    std::string workspace;
    bool signed_in;
    Result<PageLive> expected;
  };
  // The scheme follows the server's, http to ws and https to wss, a trailing slash does not double
  // up, and the workspace id is written in lower case. The rows with "nope" fix the order of
  // checks: a bad id is reported ahead of both the plain http refusal and the missing sign-in.
  const std::vector<Case> cases{
      {"http://127.0.0.1:9", upper, true,
       PageLive{"ws://127.0.0.1:9/v1/workspaces/" + ws + "/pages", "the-token"}},
      {"https://vusk.example/", ws, true,
       PageLive{"wss://vusk.example/v1/workspaces/" + ws + "/pages", "the-token"}},
      // The token would go to another computer in the clear.
      {"http://vusk.example", ws, true, std::unexpected(plain)},
      {"http://vusk.example", "nope", true, std::unexpected(invalid("not an id: nope"))},
      {"https://vusk.example", "nope", false, std::unexpected(invalid("not an id: nope"))},
      {"https://vusk.example", ws, false, std::unexpected(CoreError::NotSignedIn{})},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a folder of its own, live0, live1 and so on, so that signed-in and signed-out
    // clients do not share one.
    auto live = offline_client(c.server, fmt::format("live{}", n++), c.signed_in);
    EXPECT_EQ(live->pageLive(c.workspace), c.expected) << c.server << " " << c.workspace;
  }
}

// ---------------------------------------------------------------------------------------------
// Page writes against the local server

class DocsWriteTest : public test::SyncFixture {
 protected:
  // The base set-up must come first, since the client, server and workspace used here come from
  // the fixture. The first sync leaves requests and listener calls behind, which settle() removes
  // before the test body starts.
  void SetUp() override {
    SyncFixture::SetUp();
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    settle();
  }

  // Forgets what was recorded but changes no data: rows in the cache and on the server stay. Call
  // it before a step whose requests or listener calls are counted from zero.
  void settle() {
    server.clear_requests();
    listener->clear();
  }

  // Pages the server has, caught up.
  void seed(std::vector<WikiPage> pages) {
    for (WikiPage& p : pages) {
      p.workspace_id = workspace;
      server.upsert(workspace, "wiki_page", json::to_value(p));
    }
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    settle();
  }
  void seed_project(unsigned n, std::string name) {
    Project p = project(n, std::move(name));
    p.workspace_id = workspace;
    server.upsert(workspace, "project", json::to_value(p));
    ASSERT_TRUE(client->sync(workspace.str()).wait());
    settle();
  }

  // A missing row fails the test and yields a default page, so the checks that follow still run
  // instead of reading an empty optional.
  WikiPage cached_page(const Uuid& page_id) {
    auto text = cached(EntityKind::wiki_page, page_id);
    EXPECT_TRUE(text);
    return text ? json::from_text<WikiPage>(*text).value() : WikiPage{};
  }
  WikiPage cached_page(const std::string& page_id) {
    return cached_page(Uuid::parse(page_id).value());
  }

  std::string create(Op<std::string> op) {
    auto made = op.wait();
    // The error is read only if the check fails: gtest evaluates the streamed part in that case
    // alone, so a successful result is never asked for its error.
    EXPECT_TRUE(made) << made.error().text();
    return made ? *made : std::string();
  }

  // parent and project go in as raw JSON, so pass null as it is and wrap an id with in_quotes().
  // The title and kind get their quotes here. The doubled braces are how fmt writes a single one.
  std::string create_body(const std::string& page_id, std::string_view parent,
                          std::string_view title, std::string_view kind, std::string_view project,
                          bool is_private) {
    return mutation_body(fmt::format(
        R"({{"type":"create_wiki_page","id":"{}","parent_id":{},"title":"{}","kind":"{}",)"
        R"("project_id":{},"private":{}}})",
        page_id, parent, title, kind, project, is_private));
  }
};

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

TEST_F(DocsWriteTest, CreatePage) {
  // The server holds its answer back, so the checks up to release_hung() see the page as the
  // client wrote it before any reply. The title has already lost its surrounding white space.
  auto held = start_held(client->createPage(workspace.str(), std::nullopt, "  Plan \n", false));
  const auto rows =
      with_store([&](Store& s) { return s.all_with_pending<WikiPage>(workspace.str()).value(); });
  ASSERT_EQ(rows.size(), 1u);
  const WikiPage& local = rows[0].record;
  EXPECT_TRUE(rows[0].pending);
  EXPECT_EQ(local.title, "Plan");
  // The largest order puts the new page after its siblings.
  EXPECT_EQ(local.sort_order, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(local.owner_id, me);
  // The first half is needed: two empty times would also compare equal.
  EXPECT_TRUE(local.created_at && local.created_at == local.updated_at);
  EXPECT_FALSE(local.restricted);
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  // Must come before held.get(), which waits for the very answer that is being held.
  server.release_hung();
  auto made = held.get();
  ASSERT_TRUE(made) << made.error().text();
  // The id is made on the client: the same one is in the local row, in the request and in the
  // result.
  EXPECT_EQ(*made, local.id.str());
  // The upper four bits of byte 6 hold the version of a UUID; version 7 ids begin with a
  // timestamp.
  EXPECT_EQ(local.id.bytes()[6] >> 4, 7);
  EXPECT_EQ(mutation_bodies(),
            std::vector{create_body(*made, "null", "Plan", "page", "null", false)});

  // A blank folder is refused, a blank page is not.
  settle();
  EXPECT_EQ(client->createPage(workspace.str(), *made, " ", true).wait().error(),
            invalid("give the folder a name"));
  EXPECT_TRUE(mutation_bodies().empty());
  // The page is sent and cached with an empty title; nothing like "Untitled" is stored in its
  // place.
  const std::string blank = create(client->createPage(workspace.str(), *made, " ", false));
  EXPECT_EQ(mutation_bodies(),
            std::vector{create_body(blank, in_quotes(*made), "", "page", "null", false)});
  EXPECT_EQ(cached_page(blank).title, "");
}

TEST_F(DocsWriteTest, CreatePersonalPage) {
  const std::string made = create(client->createPersonalPage(workspace.str(), " Diary ", true));
  EXPECT_EQ(mutation_bodies(),
            std::vector{create_body(made, "null", "Diary", "folder", "null", true)});
  // Restricted, shared with the person alone and without a parent: together these are what makes
  // docsTree file the page under personal.
  const WikiPage p = cached_page(made);
  EXPECT_TRUE(p.restricted);
  EXPECT_EQ(p.shared_with, std::vector{me});
  EXPECT_EQ(p.parent_id, std::nullopt);
  const DocsTree tree = client->docsTree(workspace.str()).value();
  ASSERT_EQ(tree.personal.size(), 1u);
  EXPECT_EQ(tree.personal[0].id, made);
  EXPECT_FALSE(tree.personal[0].locked);
  // Blank is fine here, folders too.
  EXPECT_TRUE(client->createPersonalPage(workspace.str(), "", true).wait());
}

TEST_F(DocsWriteTest, CreateProjectDocMakesTheHomeFirst) {
  seed_project(50, "Engine");
  // The project has no home yet, so one call sends two creations in a fixed order: the home,
  // titled after the project and carrying its id, and then the blank page, which names the home as
  // its parent and has no project id itself.
  const std::string doc = create(client->createProjectDoc(workspace.str(), sid(50)));
  // The call returns the id of the new page only, so the home it made has to be looked up.
  const auto home = client->projectDocsPage(workspace.str(), sid(50)).value();
  ASSERT_TRUE(home);
  EXPECT_EQ(mutation_bodies(),
            (std::vector{create_body(*home, "null", "Engine", "page", in_quotes(sid(50)), false),
                         create_body(doc, in_quotes(*home), "", "page", "null", false)}));
  EXPECT_EQ(cached_page(doc).parent_id, Uuid::parse(*home).value());

  // Now the home exists, and a single creation goes out under it.
  settle();
  const std::string second = create(client->createProjectDoc(workspace.str(), sid(50)));
  EXPECT_EQ(mutation_bodies(),
            std::vector{create_body(second, in_quotes(*home), "", "page", "null", false)});

  // A refused home stops there.
  seed_project(51, "Other");
  // The failure hits the first request, which is the home's. The page is then never sent, and the
  // local home is taken back, so the project is again without one.
  server.fail_next("POST", "/v1/mutations", 500, R"({"error":"down"})");
  EXPECT_EQ(client->createProjectDoc(workspace.str(), sid(51)).wait().error(),
            CoreError(CoreError::Server{500, "down"}));
  EXPECT_EQ(mutation_bodies().size(), 1u);
  EXPECT_EQ(client->projectDocsPage(workspace.str(), sid(51)).value(), std::nullopt);

  settle();
  EXPECT_EQ(client->createProjectDoc(workspace.str(), sid(52)).wait().error(),
            invalid("that project isn't on this device"));
  EXPECT_EQ(client->createProjectDoc(workspace.str(), "p?").wait().error(),
            invalid("not an id: p?"));
  EXPECT_TRUE(mutation_bodies().empty());
}

TEST_F(DocsWriteTest, MovePage) {
  seed_project(50, "Engine");
  WikiPage a = page(11, {}, "A");
  a.project_id = id(50);
  // The assignment also keeps a copy of the time, to show further down that a move leaves
  // updated_at alone.
  const auto updated = a.updated_at = at(1'600'000'000);
  seed({folder(10, {}, "F"), a});

  auto held = start_held(client->movePage(workspace.str(), sid(11), sid(10)));
  WikiPage local = cached_page(id(11));
  EXPECT_EQ(local.parent_id, id(10));
  // Going under another page drops the project id, locally and in the request.
  EXPECT_EQ(local.project_id, std::nullopt);
  // Locally the moved page goes last among its new siblings, while the request leaves the order
  // open with "sort_order":null.
  EXPECT_EQ(local.sort_order, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(local.updated_at, updated);
  server.release_hung();
  ASSERT_TRUE(held.get());

  // The project id is null here because the first move has already removed it, not because the
  // page goes to the top.
  ASSERT_TRUE(client->movePage(workspace.str(), sid(11), std::nullopt).wait());
  EXPECT_EQ(mutation_bodies(),
            (std::vector{
                mutation_body(fmt::format(R"({{"type":"move_wiki_page","id":"{}","parent_id":"{}",)"
                                          R"("project_id":null,"sort_order":null}})",
                                          sid(11), sid(10))),
                mutation_body(fmt::format(R"({{"type":"move_wiki_page","id":"{}","parent_id":null,)"
                                          R"("project_id":null,"sort_order":null}})",
                                          sid(11)))}));

  // To the top, a page keeps its project.
  WikiPage c = page(12, 10, "C");
  c.project_id = id(50);
  seed({c});
  auto top = start_held(client->movePage(workspace.str(), sid(12), std::nullopt));
  EXPECT_EQ(cached_page(id(12)).project_id, id(50));
  server.release_hung();
  ASSERT_TRUE(top.get());
  // A substring check on raw text, so it also relies on the two fields standing next to each other
  // in this order.
  EXPECT_THAT(mutation_bodies().at(0),
              testing::HasSubstr(fmt::format(R"("parent_id":null,"project_id":"{}")", sid(50))));
}

TEST_F(DocsWriteTest, MovePageRefusesToPutAPageInsideItself) {
  seed({folder(10), page(11, 10), page(12, 11), page(20, 21), page(21, 20)});
  // The stored text is compared afterwards to show that a refusal leaves the cached page
  // untouched.
  const std::string before = cached(EntityKind::wiki_page, id(10)).value();
  // The page itself, its child and its grandchild: the ancestors of the new parent are climbed,
  // not just the direct one compared.
  for (unsigned into : {10u, 11u, 12u}) {
    EXPECT_EQ(client->movePage(workspace.str(), sid(10), sid(into)).wait().error(),
              invalid("that page can't go inside itself"))
        << into;
  }
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_EQ(cached(EntityKind::wiki_page, id(10)), before);

  // Above the new parent the pages lead round without the page: sent, for the server to judge.
  (void)client->movePage(workspace.str(), sid(10), sid(20)).wait();
  EXPECT_EQ(mutation_bodies().size(), 1u);
  // So is a parent not on this device.
  settle();
  EXPECT_EQ(client->movePage(workspace.str(), sid(12), sid(99)).wait().error(),
            CoreError(CoreError::Server{404, "move_wiki_page: no such wiki_page"}));
  EXPECT_EQ(mutation_bodies().size(), 1u);
}

TEST_F(DocsWriteTest, RenamePage) {
  WikiPage p = page(10, {}, "Notes");
  p.updated_at = at(1'600'000'000);
  seed({p});
  // The name is trimmed before it is compared, so this equals the current title and succeeds
  // without a request or a listener call.
  ASSERT_TRUE(client->renamePage(workspace.str(), sid(10), "  Notes\t").wait());
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());

  auto held = start_held(client->renamePage(workspace.str(), sid(10), " Minutes "));
  const WikiPage local = cached_page(id(10));
  EXPECT_EQ(local.title, "Minutes");
  // A rename moves updated_at forward, unlike a move in the tree.
  EXPECT_GT(local.updated_at, p.updated_at);
  server.release_hung();
  ASSERT_TRUE(held.get());
  EXPECT_EQ(
      mutation_bodies(),
      std::vector{mutation_body(fmt::format(
          R"({{"type":"rename","entity":"wiki_page","id":"{}","name":"Minutes"}})", sid(10)))});
}

TEST_F(DocsWriteTest, AFailedWriteRollsBackAndTellsTheListenerTwice) {
  seed({page(10, {}, "Notes")});
  const auto before = cached(EntityKind::wiki_page, id(10));
  server.fail_next("POST", "/v1/mutations", 409, R"({"error":"no"})");
  EXPECT_EQ(client->renamePage(workspace.str(), sid(10), "Other").wait().error(),
            CoreError(CoreError::Server{409, "no"}));
  // The whole stored text is back to what it was, including updated_at, which the rename had
  // changed.
  EXPECT_EQ(cached(EntityKind::wiki_page, id(10)), before);
  EXPECT_EQ(pending(EntityKind::wiki_page, id(10)), false);
  // One call is for the local change and one for taking it back.
  EXPECT_EQ(listener->calls(), (std::vector{test::change(workspace), test::change(workspace)}));
}

TEST_F(DocsWriteTest, TrashPage) {
  seed({folder(10), page(11, 10)});
  ASSERT_TRUE(client->trashPage(workspace.str(), sid(10), true).wait());
  // Trashing marks the folder alone. Page 11 keeps no deletion time and counts as trashed through
  // its parent, which is why restoring the folder further down brings both back with one request.
  EXPECT_TRUE(cached_page(id(10)).deleted_at);
  EXPECT_FALSE(cached_page(id(11)).deleted_at);
  DocsTree tree = client->docsTree(workspace.str()).value();
  EXPECT_TRUE(tree.tree.empty());
  EXPECT_EQ(ids_of(tree.trash), std::vector{sid(10)});
  EXPECT_TRUE(client->docPage(workspace.str(), sid(11)).value()->trashed);

  ASSERT_TRUE(client->trashPage(workspace.str(), sid(10), false).wait());
  tree = client->docsTree(workspace.str()).value();
  EXPECT_EQ(ids_of(tree.tree), (std::vector{sid(10), sid(11)}));
  // Index 1 is the second request since the seeding; index 0 is the one that trashed the folder.
  EXPECT_EQ(mutation_bodies().at(1),
            mutation_body(
                fmt::format(R"({{"type":"trash_wiki_page","id":"{}","trashed":false}})", sid(10))));
}

TEST_F(DocsWriteTest, SetPageAccess) {
  seed({page(10)});
  // Both ids sort before the person's own, which is added.
  auto held = start_held(client->setPageAccess(workspace.str(), sid(10), true, {sid(5), sid(4)}));
  EXPECT_EQ(cached_page(id(10)).shared_with, (std::vector{id(4), id(5), me}));
  EXPECT_TRUE(cached_page(id(10)).restricted);
  server.release_hung();
  ASSERT_TRUE(held.get());
  // Lifting the restriction empties the cached list at once, yet the request still carries the
  // ids.
  held = start_held(client->setPageAccess(workspace.str(), sid(10), false, {sid(5), sid(4)}));
  EXPECT_TRUE(cached_page(id(10)).shared_with.empty());
  server.release_hung();
  ASSERT_TRUE(held.get());
  // When restricting, the ids go out sorted with the person's own added: 4, 5, me. When lifting it
  // they go out as given, 5 then 4, and nobody is added.
  EXPECT_EQ(mutation_bodies(),
            (std::vector{mutation_body(fmt::format(
                             R"({{"type":"set_page_access","page_id":"{}","restricted":true,)"
                             R"("user_ids":["{}","{}","{}"]}})",
                             sid(10), sid(4), sid(5), me.str())),
                         mutation_body(fmt::format(
                             R"({{"type":"set_page_access","page_id":"{}","restricted":false,)"
                             R"("user_ids":["{}","{}"]}})",
                             sid(10), sid(5), sid(4)))}));
}

TEST_F(DocsWriteTest, TogglePageFavorite) {
  seed({page(10), page(11)});
  const std::string body =
      mutation_body(fmt::format(R"({{"type":"toggle_page_favorite","page_id":"{}"}})", sid(10)));
  // Twice before any catch-up: the mark is made, then only asked off.
  auto first = start_held(client->togglePageFavorite(workspace.str(), sid(10)));
  // Until the server's own record arrives, the mark is stored under the id of the page, 10, so a
  // second toggle can find it again.
  const auto mark =
      json::from_text<PageFavorite>(cached(EntityKind::page_favorite, id(10)).value());
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->user_id, me);
  EXPECT_EQ(mark->page_id, id(10));
  EXPECT_EQ(pending(EntityKind::page_favorite, id(10)), true);
  auto second = start_held(client->togglePageFavorite(workspace.str(), sid(10)));
  // Both requests have to be waiting at the server before the release; otherwise the second could
  // arrive after it and not be covered.
  ASSERT_TRUE(test::wait_for_hung(server, 2));
  EXPECT_EQ(listener->calls(), std::vector{test::change(workspace)});
  server.release_hung();
  ASSERT_TRUE(first.get());
  ASSERT_TRUE(second.get());
  // The request carries no on or off, so both bodies are the same and the server works out the
  // direction.
  EXPECT_EQ(mutation_bodies(), (std::vector{body, body}));

  // A mark the server keeps under an id of its own is found by person and page.
  settle();
  // Written straight to the cache under id 90, as opposed to the page's id 11, where a mark made
  // locally would be.
  with_store([&](Store& s) {
    const PageFavorite other{.id = id(90),
                             .workspace_id = workspace,
                             .user_id = me,
                             .page_id = id(11),
                             .created_at = at(1)};
    ASSERT_TRUE(
        s.write(workspace.str(), EntityKind::page_favorite, sid(90), json::to_value(other), false));
  });
  auto off = start_held(client->togglePageFavorite(workspace.str(), sid(11)));
  // Had the existing mark been missed, a new one would now be stored under the page's id.
  EXPECT_EQ(cached(EntityKind::page_favorite, id(11)), std::nullopt);
  EXPECT_TRUE(listener->calls().empty());
  server.release_hung();
  off.get();
  EXPECT_EQ(mutation_bodies().size(), 1u);
}

TEST_F(DocsWriteTest, DeletePagesForGood) {
  // An empty list means the pages in the trash. There are none yet, so the call succeeds without a
  // request.
  ASSERT_TRUE(client->deletePagesForGood(workspace.str(), {}).wait());
  EXPECT_TRUE(mutation_bodies().empty());

  WikiPage gone = folder(10);
  gone.deleted_at = at(5);
  WikiPage also = page(12);
  also.deleted_at = at(6);
  seed({gone, page(11, 10), also, page(13)});
  // Unlike the other writes, deletion changes nothing locally until the server has agreed: while
  // the answer is held there is no listener call and no pending row.
  auto held = start_held(client->deletePagesForGood(workspace.str(), {}));
  EXPECT_TRUE(listener->calls().empty());
  EXPECT_EQ(pending(EntityKind::wiki_page, id(10)), false);
  server.release_hung();
  ASSERT_TRUE(held.get());
  const std::string sent = mutation_bodies().at(0);
  // Both pages trashed themselves, in the cache's order; the one under the folder is not listed.
  EXPECT_TRUE(sent ==
                  mutation_body(fmt::format(R"({{"type":"delete_wiki_pages","ids":["{}","{}"]}})",
                                            sid(10), sid(12))) ||
              sent == mutation_body(fmt::format(
                          R"({{"type":"delete_wiki_pages","ids":["{}","{}"]}})", sid(12), sid(10))))
      << sent;
  EXPECT_EQ(cached(EntityKind::wiki_page, id(12)), std::nullopt);

  settle();
  // Ids given by the caller are sent as they are; page 13 is not in the trash.
  ASSERT_TRUE(client->deletePagesForGood(workspace.str(), {sid(13)}).wait());
  EXPECT_EQ(mutation_bodies(), std::vector{mutation_body(fmt::format(
                                   R"({{"type":"delete_wiki_pages","ids":["{}"]}})", sid(13)))});
}

TEST_F(DocsWriteTest, ChecksComeInOrderAndSendNothing) {
  seed({page(10)});
  auto signed_out = make_client(client_options(), "signed-out");
  const CoreError out = CoreError::NotSignedIn{};
  const std::string ws = workspace.str();
  // Several rows are wrong in more than one way and name the error that wins. The folder's name is
  // checked before the parent's id, and the workspace id before the sign-in.
  const std::vector<std::pair<Result<std::string>, CoreError>> creates{
      {client->createPage("w?", std::nullopt, "t", false).wait(), invalid("not an id: w?")},
      {client->createPage(ws, "p?", " ", true).wait(), invalid("give the folder a name")},
      {client->createPage(ws, "p?", "t", false).wait(), invalid("not an id: p?")},
      {signed_out->createPage(ws, std::nullopt, "t", false).wait(), out},
      {signed_out->createPersonalPage("w?", "t", false).wait(), invalid("not an id: w?")},
      {signed_out->createPersonalPage(ws, "t", false).wait(), out},
  };
  for (const auto& [got, expected] : creates) EXPECT_EQ(got.error(), expected);
  // movePage looks the page up before it reads the new parent's id. The four setPageAccess rows
  // give its order: page id, sign-in, user ids, then whether the page is there. In the last row
  // one malformed id refuses the whole list, although sid(10) is valid.
  const std::vector<std::pair<Result<void>, CoreError>> writes{
      {client->movePage(ws, sid(77), "p?").wait(), invalid("that page isn't here")},
      {client->movePage(ws, sid(10), "p?").wait(), invalid("not an id: p?")},
      {client->renamePage("w?", sid(10), "x").wait(), invalid("not an id: w?")},
      {client->trashPage(ws, sid(77), true).wait(), invalid("that page isn't here")},
      {client->setPageAccess(ws, "p?", true, {"u?"}).wait(), invalid("not an id: p?")},
      {signed_out->setPageAccess(ws, sid(77), true, {"u?"}).wait(), out},
      {client->setPageAccess(ws, sid(77), true, {"u?"}).wait(), invalid("not an id: u?")},
      {client->setPageAccess(ws, sid(77), true, {}).wait(), invalid("that page isn't here")},
      {client->togglePageFavorite(ws, "p?").wait(), invalid("not an id: p?")},
      {signed_out->togglePageFavorite(ws, sid(10)).wait(), out},
      {client->deletePagesForGood(ws, {sid(10), "x"}).wait(), invalid("not an id: x")},
  };
  for (const auto& [got, expected] : writes) EXPECT_EQ(got.error(), expected);
  // Each operation above was waited for while the lists were built, so no late request can still
  // arrive after this check.
  EXPECT_TRUE(mutation_bodies().empty());
  EXPECT_TRUE(listener->calls().empty());
}

}  // namespace docs_test
}  // namespace vusk
