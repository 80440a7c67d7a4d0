// Applying change batches to the cache against a plain SQLite insert loop of the same rows, and
// reading a channel's newest messages.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/ratio_report.h"
#include "core/engine/store.h"

namespace vusk {
namespace {

constexpr int kChanges = 100'000;
constexpr int kBatch = 500;

using bench::numbered;
using bench::TempDir;

const Uuid kWorkspace = numbered(1, 1);
const Uuid kChannel = numbered(1, 2);

// One channel's messages, every tenth a reply, one second apart, read from their text.
const std::vector<Change>& message_changes() {
  static const std::vector<Change> changes = [] {
    std::vector<Change> out;
    out.reserve(kChanges);
    for (int i = 0; i < kChanges; ++i) {
      Message m;
      m.id = numbered(static_cast<std::uint64_t>(i), 3);
      m.workspace_id = kWorkspace;
      m.channel_id = kChannel;
      if (i % 10 == 9) m.parent_id = numbered(static_cast<std::uint64_t>(i - 9), 3);
      m.author_id = numbered(7, 4);
      m.author_name = "Ada Lovelace";
      m.body = fmt::format("Message number {} with a little text to carry, like most do.", i);
      m.created_at = DateTime::from_unix_seconds(1'700'000'000 + i);
      Change c;
      c.seq = i + 1;
      c.entity = EntityKind::message;
      c.id = m.id;
      c.op = ChangeOp::upsert;
      c.data = json::to_value(m);
      // As changes come from the server: read from their text, which the store keeps.
      auto read = json::from_text<Change>(json::to_text(c));
      if (!read) throw std::runtime_error(read.error().message);
      out.push_back(std::move(*read));
    }
    return out;
  }();
  return changes;
}

void apply_all(Store& store) {
  const auto& changes = message_changes();
  const std::string ws = kWorkspace.str();
  for (int first = 0; first < kChanges; first += kBatch) {
    std::span<const Change> batch(changes.data() + first, kBatch);
    auto outcome = store.apply(ws, first + 1, first + kBatch, batch);
    if (!outcome || !std::holds_alternative<Applied>(*outcome)) {
      throw std::runtime_error("apply failed");
    }
  }
}

void BM_StoreApplyMessageChanges(benchmark::State& state) {
  message_changes();
  for (auto _ : state) {
    state.PauseTiming();
    {
      TempDir dir;
      auto store = Store::open(dir.file("vusk.sqlite"));
      if (!store) throw std::runtime_error(store.error().text());
      state.ResumeTiming();
      apply_all(*store);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_StoreApplyMessageChanges)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseRealTime();

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

// The same rows with their text and columns prepared beforehand: one statement, one
// transaction per 500, the mark written per batch. The floor the store is measured against.
void BM_StoreRawInsertLoop(benchmark::State& state) {
  struct Row {
    std::string id, data;
    std::optional<std::string> thread;
    std::int64_t at;
  };
  std::vector<Row> rows;
  for (const Change& c : message_changes()) {
    Derived d = derive(c.entity, c.data);
    rows.push_back({c.id.str(), json::dump(c.data), d.thread, *d.at});
  }
  const std::string ws = kWorkspace.str(), channel = kChannel.str();
  for (auto _ : state) {
    state.PauseTiming();
    {
      TempDir dir;
      // The store makes the schema; the loop then writes through its own connection.
      { auto store = Store::open(dir.file("vusk.sqlite")); }
      sqlite3* db = nullptr;
      sqlite3_open(dir.file("vusk.sqlite").c_str(), &db);
      sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
      sqlite3_stmt* insert = nullptr;
      sqlite3_stmt* mark = nullptr;
      sqlite3_prepare_v2(db,
                         "INSERT INTO objects (entity, id, workspace_id, data, pending, scope, "
                         "thread, at) VALUES ('message', ?1, ?2, ?3, 0, ?4, ?5, ?6)",
                         -1, &insert, nullptr);
      sqlite3_prepare_v2(db,
                         "INSERT INTO sync_state (workspace_id, last_seq) VALUES (?1, ?2) ON "
                         "CONFLICT (workspace_id) DO UPDATE SET last_seq = excluded.last_seq",
                         -1, &mark, nullptr);
      state.ResumeTiming();
      for (int first = 0; first < kChanges; first += kBatch) {
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int i = first; i < first + kBatch; ++i) {
          const Row& r = rows[static_cast<std::size_t>(i)];
          sqlite3_reset(insert);
          sqlite3_bind_text(insert, 1, r.id.c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_text(insert, 2, ws.c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_text(insert, 3, r.data.c_str(), -1, SQLITE_STATIC);
          sqlite3_bind_text(insert, 4, channel.c_str(), -1, SQLITE_STATIC);
          if (r.thread) {
            sqlite3_bind_text(insert, 5, r.thread->c_str(), -1, SQLITE_STATIC);
          } else {
            sqlite3_bind_null(insert, 5);
          }
          sqlite3_bind_int64(insert, 6, r.at);
          check(sqlite3_step(insert), db);
        }
        sqlite3_reset(mark);
        sqlite3_bind_text(mark, 1, ws.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(mark, 2, first + kBatch);
        check(sqlite3_step(mark), db);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
      }
      state.PauseTiming();
      sqlite3_finalize(insert);
      sqlite3_finalize(mark);
      sqlite3_close(db);
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_StoreRawInsertLoop)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->UseRealTime();

void BM_StoreNewest50Messages(benchmark::State& state) {
  TempDir dir;
  auto store = Store::open(dir.file("vusk.sqlite"));
  if (!store) throw std::runtime_error(store.error().text());
  apply_all(*store);
  const std::string channel = kChannel.str();
  for (auto _ : state) {
    auto messages = store->channel_messages(channel, 50);
    if (!messages || messages->size() != 50) throw std::runtime_error("read failed");
    benchmark::DoNotOptimize(messages);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_StoreNewest50Messages)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  return vusk::bench::run_with_ratios(argc, argv,
                                      {{"BM_StoreApplyMessageChanges", "BM_StoreRawInsertLoop"}});
}
