// The docs reads on a large workspace: 10,000 pages up to ten levels deep (200 project homes, 300
// favourites, 500 pages in the trash) and 20,000 page comments, all in the cache. Beside them the
// raw read of the pages alone, which every tree and header read starts with.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/comments.h"
#include "core/docs.h"
#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"

namespace vusk {
namespace {

// Measures reads of the docs tree, of one page header and of one page's comments over a cache
// written record by record. The Workspace constructor signs a person in, then puts members,
// projects, pages, favourites and comments straight into the store inside one transaction, and
// workspace() keeps the result for the whole run. Records refer to each other by number:
// numbered(i, 4) is page i wherever it appears, so links need no lookup. The constructor also
// remembers the first page at the deepest level for the header benchmark. One benchmark renames a
// page as it runs, so the shared cache doesn't stay constant.
constexpr int kPages = 10'000;
constexpr int kProjects = 200;
constexpr int kFavorites = 300;
constexpr int kTrashed = 500;
constexpr int kComments = 20'000;
constexpr int kCommentedPages = 1'000;
constexpr int kMaxDepth = 10;

using bench::numbered;
using bench::TempDir;

// Takes the kind of entity from the record's type, so the same call serves each record below. A
// failed write throws and ends the setup, since a partly filled cache would give misleading times.
template <class T>
void put(Store& store, const Uuid& ws, const T& record) {
  if (!store.write(ws.str(), entity_kind_of<T>, record.id.str(), json::to_value(record), false)) {
    throw std::runtime_error("cache write failed");
  }
}

struct Workspace {
  Workspace() {
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    client = VuskClient::create("http://127.0.0.1:9", dir.file("data"), options).value();
    SessionResponse reply;
    reply.token = "token";
    reply.user.id = me;
    reply.user.email = "ada@example.com";
    reply.user.name = "Ada";
    if (!session::save_session(*inner_of(*client), reply)) throw std::runtime_error("no session");

    CacheLock store = inner_of(*client)->lock_store();
    // One transaction spans all 30,550 writes. If something throws before COMMIT, the constructor
    // fails and workspace() has no half-filled object to hand out.
    if (!store->db().exec("BEGIN")) throw std::runtime_error("no transaction");
    for (int m = 0; m < 50; ++m) {
      Member member;
      member.id = numbered(m, 1);
      member.workspace_id = ws;
      // me equals numbered(0, 2), so wherever a formula below yields person 0 it means the
      // signed-in person.
      member.user_id = m == 0 ? me : numbered(m, 2);
      member.name = fmt::format("Person {}", m);
      put(*store, ws, member);
    }
    for (int p = 0; p < kProjects; ++p) {
      Project project;
      project.id = numbered(p, 3);
      project.workspace_id = ws;
      project.name = fmt::format("Project {}", p);
      project.color = "#5e6ad2";
      project.member_ids = {me, numbered(p % 50, 2)};
      put(*store, ws, project);
    }

    // Depth of each page made so far. A parent always has a lower number than its child, so its
    // entry is final when the child reads it.
    std::vector<int> depth(kPages, 0);
    for (int i = 0; i < kPages; ++i) {
      WikiPage page;
      page.id = numbered(i, 4);
      page.workspace_id = ws;
      page.title = fmt::format("Page {} about the engine", i);
      page.sort_order = i % 17;
      page.kind = i % 9 == 0 ? PageKind::folder : PageKind::page;
      page.owner_id = numbered(i % 50, 2);
      page.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
      page.updated_at = DateTime::from_unix_seconds(1'700'100'000 + i);
      // Pages 0 to 199 are homes, one per project. The kind is set again because the rule above
      // would make every ninth one a folder.
      if (i < kProjects) {  // the homes
        page.kind = PageKind::page;
        page.project_id = numbered(i, 3);
        page.title = fmt::format("Project {}", i);
      } else if (i >= 1'000) {
        // Under an earlier page, each block of 900 a level further down.
        const int parent = i - 900 - i % 7;
        // Keeps the depth within kMaxDepth if kPages grows; a page that would go deeper stays at
        // the top level.
        if (depth[parent] < kMaxDepth) {
          page.parent_id = numbered(parent, 4);
          depth[i] = depth[parent] + 1;
        }
      }
      // Applies to top-level pages only, such as 5, 102 and 199. Each is shared with the signed-in
      // person.
      if (i % 97 == 5 && !page.parent_id) {
        page.restricted = true;
        page.shared_with = {me};
      }
      // 10,000 / 500 is 20, so pages 7, 27, 47 and so on are in the trash, which makes exactly
      // 500.
      if (i % (kPages / kTrashed) == 7)
        page.deleted_at = DateTime::from_unix_seconds(1'700'200'000 + i);
      // Keeps the first match, page 9,128. Its chain runs 8,228, 7,325, 6,422, 5,519, 4,616,
      // 3,713, 2,810, 1,907, 1,004, 101: ten pages above it.
      if (depth[i] == kMaxDepth && deep.is_nil()) deep = page.id;
      put(*store, ws, page);
    }
    for (int f = 0; f < kFavorites; ++f) {
      // Stepping by 31 spreads the favourites over the pages. The highest is 299 * 31 = 9,269, so
      // no page comes up twice; some, such as 527, are in the trash.
      PageFavorite favorite{.id = numbered(f, 5),
                            .workspace_id = ws,
                            .user_id = me,
                            .page_id = numbered((f * 31) % kPages, 4),
                            .created_at = DateTime::from_unix_seconds(1'700'300'000 + f)};
      put(*store, ws, favorite);
    }
    for (int c = 0; c < kComments; ++c) {
      PageComment comment;
      comment.id = numbered(c, 6);
      comment.workspace_id = ws;
      comment.page_id = numbered(c % kCommentedPages, 4);
      // Every fourth comment of a page opens a thread; the others answer the latest one.
      const int round = c / kCommentedPages;
      // Goes back to the round that opened the thread, on the same page: comment 3,042 is in round
      // 3 and answers 42, while 5,042 is in round 5 and answers 4,042.
      if (round % 4 != 0) comment.thread_id = numbered(c - (round % 4) * kCommentedPages, 6);
      comment.author_id = numbered(c % 50, 2);
      comment.body =
          fmt::format("Comment {} on the [page](vusk://page/{})", c, comment.page_id.str());
      // Only the comment that opens a thread carries a quote.
      comment.quote = comment.thread_id ? "" : "a passage of the page";
      comment.created_at = DateTime::from_unix_seconds(1'700'400'000 + c);
      put(*store, ws, comment);
    }
    if (!store->db().exec("COMMIT")) throw std::runtime_error("no commit");
    // A change to the page counts or the parent formula could leave deep unset; this stops the run
    // instead of measuring a nil id.
    if (deep.is_nil()) throw std::runtime_error("no page at the deepest level");
  }

  // Members are destroyed in reverse order, so the client goes before its folder. The ids below
  // have initialisers, which run before the constructor body that uses them.
  TempDir dir;
  std::shared_ptr<VuskClient> client;
  const Uuid ws = numbered(1, 0);
  const Uuid me = numbered(0, 2);
  Uuid deep;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

// Nothing is written between iterations, in contrast to the next benchmark.
void BM_DocsTree(benchmark::State& state) {
  Workspace& w = workspace();
  const std::string ws = w.ws.str();
  for (auto _ : state) {
    auto tree = w.client->docsTree(ws);
    if (!tree) state.SkipWithError("docsTree failed");
    benchmark::DoNotOptimize(tree);
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_DocsTree)->Unit(benchmark::kMillisecond);

// The tree read again after one page was renamed, as after each title typed in the editor: the
// last tree no longer holds, so the whole tree is made again.
void BM_DocsTreeAfterAPageWrite(benchmark::State& state) {
  Workspace& w = workspace();
  const std::string ws = w.ws.str();
  WikiPage page;
  {
    CacheLock store = inner_of(*w.client)->lock_store();
    auto pages = store->all<WikiPage>(ws);
    if (!pages || pages->empty()) {
      state.SkipWithError("no pages");
      return;
    }
    page = pages->back();
  }
  // The original title is kept so that each round builds on it and the suffix doesn't pile up
  // within the loop.
  const std::string title = page.title;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The counter makes each title differ from the last, so every write is a real change. The last
    // rename stays in the cache for whatever runs afterwards.
    page.title = fmt::format("{} ({})", title, ++round);
    {
      // The inner scope releases the lock while the clock is still stopped, so neither the write
      // nor the lock counts.
      CacheLock store = inner_of(*w.client)->lock_store();
      put(*store, w.ws, page);
    }
    state.ResumeTiming();
    auto tree = w.client->docsTree(ws);
    if (!tree) state.SkipWithError("docsTree failed");
    benchmark::DoNotOptimize(tree);
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_DocsTreeAfterAPageWrite)->Unit(benchmark::kMillisecond);

void BM_DocPageOfADeepPage(benchmark::State& state) {
  Workspace& w = workspace();
  const std::string ws = w.ws.str();
  const std::string page = w.deep.str();
  for (auto _ : state) {
    auto header = w.client->docPage(ws, page);
    // Expects one crumb for each of the ten pages above this one.
    if (!header || !*header || (*header)->crumbs.size() != kMaxDepth) {
      state.SkipWithError("docPage failed");
    }
    benchmark::DoNotOptimize(header);
  }
  // Counts all pages although one header is returned, so the rate can be set against
  // BM_ReadPagesRaw.
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_DocPageOfADeepPage)->Unit(benchmark::kMillisecond);

void BM_PageCommentsOfOnePage(benchmark::State& state) {
  Workspace& w = workspace();
  const std::string ws = w.ws.str();
  const std::string page = numbered(42, 4).str();
  std::size_t comments = 0;
  for (auto _ : state) {
    auto threads = w.client->pageComments(ws, page);
    if (!threads) state.SkipWithError("pageComments failed");
    // Reset in each iteration, so the check after the loop sees one read's total and not the sum.
    comments = 0;
    for (const CommentThread& t : *threads) comments += t.comments.size();
    benchmark::DoNotOptimize(threads);
  }
  // Page 42 has 20,000 / 1,000 = 20 comments: five threads of four.
  if (comments != kComments / kCommentedPages) state.SkipWithError("missing comments");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(comments));
}
BENCHMARK(BM_PageCommentsOfOnePage)->Unit(benchmark::kMillisecond);

// The raw read of the workspace's pages alone, for comparison.
void BM_ReadPagesRaw(benchmark::State& state) {
  Workspace& w = workspace();
  const std::string ws = w.ws.str();
  for (auto _ : state) {
    // The lock is part of the measured time.
    CacheLock store = inner_of(*w.client)->lock_store();
    auto pages = store->all<WikiPage>(ws);
    if (!pages) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(pages);
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_ReadPagesRaw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

BENCHMARK_MAIN();
