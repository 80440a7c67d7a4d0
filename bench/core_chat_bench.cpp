// The chat reads of a big channel: the newest messages with every name resolved, one long thread
// and the member list, against a cache of 100,000 top-level messages, 20,000 replies and 2,000
// members, every message carrying two reactions of three people.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/chat.h"
#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "core/options.h"

namespace vusk {
namespace {

// Times four reads of one client whose local cache holds a single large channel. all_changes
// builds the records in memory as numbered upserts, the Fixture constructor applies them to the
// store batch by batch, and fixture() keeps that one client for the whole run. Each benchmark asks
// for the fixture before its timed loop, so filling the cache isn't measured. The constants fix
// the sizes, which lets the three client reads compare their row count with an exact number.
constexpr int kTopLevel = 100'000;
constexpr int kReplies = 20'000;
constexpr int kLongThread = 500;  // replies of the first message; the rest spread ten a message
constexpr int kMembers = 2'000;
constexpr int kBatch = 1'000;

using bench::numbered;
using bench::TempDir;

const Uuid kWorkspace = numbered(1, 1);
const Uuid kChannel = numbered(1, 2);
// Wraps around the member count, so a message may use n + 7 and still name an existing member:
// user(1'999 + 1) is user(0).
Uuid user(int n) { return numbered(static_cast<std::uint64_t>(n % kMembers), 4); }
Uuid message_id(int n) { return numbered(static_cast<std::uint64_t>(n), 3); }

// Leaves seq unset; all_changes numbers the records once their order is final.
Change upsert(EntityKind kind, const Uuid& id, json::Value data) {
  Change c;
  c.entity = kind;
  c.id = id;
  c.op = ChangeOp::upsert;
  c.data = std::move(data);
  return c;
}

// Members come first, then top-level messages, then replies, so authors and parents precede the
// messages that refer to them.
std::vector<Change> all_changes() {
  std::vector<Change> out;
  out.reserve(kMembers + kTopLevel + kReplies);
  for (int i = 0; i < kMembers; ++i) {
    Member m;
    m.id = numbered(static_cast<std::uint64_t>(i), 5);
    m.workspace_id = kWorkspace;
    m.user_id = user(i);
    m.name = fmt::format("Person {}", i);
    m.full_name = fmt::format("Person Number {}", i);
    m.email = fmt::format("person{}@example.com", i);
    m.role = i % 50 == 0 ? Role::guest : Role::member;
    m.time_zone = "Europe/Berlin";
    if (i % 10 == 0) m.status_emoji = ":palm_tree:";
    out.push_back(upsert(EntityKind::member, m.id, json::to_value(m)));
  }
  auto message = [](int n, std::optional<int> parent, std::int64_t at) {
    Message m;
    m.id = message_id(n);
    m.workspace_id = kWorkspace;
    m.channel_id = kChannel;
    if (parent) m.parent_id = message_id(*parent);
    m.author_id = user(n);
    // Has to match the name given above to the member with the same user id.
    m.author_name = fmt::format("Person {}", n % kMembers);
    m.body = fmt::format("Message number {} with a little text to carry, like most do.", n);
    m.mentions = {user(n + 7)};
    m.reactions = {{"👍", {user(n + 1), user(n + 2), user(n + 3)}},
                   {"🎉", {user(n + 4), user(n + 5), user(n + 6)}}};
    m.created_at = DateTime::from_unix_seconds(at);
    return json::to_value(m);
  };
  for (int i = 0; i < kTopLevel; ++i) {
    out.push_back(upsert(EntityKind::message, message_id(i), message(i, {}, 1'700'000'000 + i)));
  }
  for (int r = 0; r < kReplies; ++r) {
    // Replies 0 to 499 go to message 0. After that, ten in a row share a parent: 500 to 509 give
    // message 1, and the last, 19,999, gives 1 + 19,499 / 10 = 1,950.
    const int parent = r < kLongThread ? 0 : 1 + (r - kLongThread) / 10;
    // Numbering continues after the top-level messages, so the two groups never share an id.
    const int n = kTopLevel + r;
    // The base time lies past the last top-level message (1'700'099'999), so each reply is newer
    // than its parent.
    out.push_back(
        upsert(EntityKind::message, message_id(n), message(n, parent, 1'800'000'000 + r)));
  }
  // Sequences run from 1 to 122,000 without a gap. Fixture works out each batch's range from
  // indexes alone and relies on this.
  for (std::size_t i = 0; i < out.size(); ++i) out[i].seq = static_cast<std::int64_t>(i) + 1;
  return out;
}

// One client over the filled cache, shared by every benchmark.
struct Fixture {
  // Declared before client, so on destruction the client is released first and the folder is
  // removed after it.
  TempDir dir;
  std::shared_ptr<VuskClient> client;

  Fixture() {
    ClientOptions options;
    options.credentials = std::make_shared<MemoryCredentialStore>();
    client = VuskClient::create("http://127.0.0.1:9", dir.path(), options).value();
    const std::vector<Change> changes = all_changes();
    CacheLock store = inner_of(*client)->lock_store();
    for (std::size_t first = 0; first < changes.size(); first += kBatch) {
      const std::size_t n = std::min<std::size_t>(kBatch, changes.size() - first);
      // Both ends of the range are inclusive and count from 1: the batch at index 1,000 covers
      // sequences 1,001 to 2,000.
      auto applied = store->apply(kWorkspace.str(), static_cast<std::int64_t>(first) + 1,
                                  static_cast<std::int64_t>(first + n),
                                  std::span<const Change>(changes.data() + first, n));
      if (!applied) throw std::runtime_error(applied.error().text());
    }
  }
};

// Built on the first call. The library may call a benchmark function several times to settle its
// iteration count, and each call gets the same cache.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Messages50(benchmark::State& state) {
  auto& client = *fixture().client;
  const std::string ws = kWorkspace.str(), channel = kChannel.str();
  for (auto _ : state) {
    auto rows = client.messages(ws, channel, 50);
    if (!rows || rows->size() != 50) state.SkipWithError("wrong rows");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_Messages50)->Unit(benchmark::kMillisecond);

void BM_Thread500(benchmark::State& state) {
  auto& client = *fixture().client;
  const std::string ws = kWorkspace.str(), root = message_id(0).str();
  for (auto _ : state) {
    auto rows = client.thread(ws, root);
    // The root message is a row too, hence 501 for 500 replies.
    if (!rows || rows->size() != kLongThread + 1) state.SkipWithError("wrong rows");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * (kLongThread + 1));
}
BENCHMARK(BM_Thread500)->Unit(benchmark::kMillisecond);

void BM_Members(benchmark::State& state) {
  auto& client = *fixture().client;
  const std::string ws = kWorkspace.str();
  for (auto _ : state) {
    auto members = client.members(ws);
    if (!members || members->size() != kMembers) state.SkipWithError("wrong members");
    benchmark::DoNotOptimize(members);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_Members)->Unit(benchmark::kMillisecond);

// The one member read every list of records makes, alone.
void BM_MemberRead(benchmark::State& state) {
  auto& client = *fixture().client;
  const std::string ws = kWorkspace.str();
  for (auto _ : state) {
    // Taken inside the loop, so the time includes getting and releasing the lock.
    CacheLock store = inner_of(client)->lock_store();
    auto members = store->all<Member>(ws);
    benchmark::DoNotOptimize(members);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

BENCHMARK_MAIN();
