// Reading and writing a ~10 MB corpus of mixed records (messages, tasks, pages, events) in the
// forms the cache and the wire use: records straight from text, the compact writer, and the
// sorted value tree with its stored text.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"

namespace {

using namespace vusk;

constexpr std::size_t kCorpusBytes = 10u << 20;

struct Corpus {
  std::vector<Message> messages;
  std::vector<Issue> issues;
  std::vector<WikiPage> pages;
  std::vector<Event> events;
  std::vector<std::string> message_rows, issue_rows, page_rows, event_rows;
  std::size_t bytes = 0;
};

class Maker {
 public:
  std::string text(std::size_t min, std::size_t max) {
    static constexpr std::string_view kWords[] = {
        "ship",   "review", "the",   "draft", "café", "naïve", "deadline", "\"quoted\"",
        "line\n", "tab\t",  "plan",  "✓",     "data", "sync",  "🙂",        "notes"};
    const std::size_t target = min + rng_() % (max - min + 1);
    std::string out;
    while (out.size() < target) {
      if (!out.empty()) out += ' ';
      out += kWords[rng_() % std::size(kWords)];
    }
    return out;
  }
  DateTime instant() {
    return {1'700'000'000 + static_cast<std::int64_t>(rng_() % 50'000'000),
            static_cast<std::uint32_t>(rng_() % 1000) * 1'000'000};
  }
  bool coin() { return rng_() % 2 == 0; }
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

 private:
  std::mt19937_64 rng_{42};
};

Message make_message(Maker& m, const Uuid& ws) {
  Message msg{.id = Uuid::new_v7(), .workspace_id = ws, .channel_id = Uuid::new_v7()};
  if (m.coin()) msg.parent_id = Uuid::new_v7();
  msg.author_id = Uuid::new_v7();
  msg.author_name = m.text(5, 20);
  msg.body = m.text(20, 400);
  if (m.coin()) msg.mentions.push_back(Uuid::new_v7());
  if (m.coin()) msg.reactions.push_back({.emoji = "👍", .user_ids = {Uuid::new_v7()}});
  msg.reply_count = static_cast<std::int32_t>(m.below(12));
  msg.created_at = m.instant();
  if (m.coin()) msg.edited_at = m.instant();
  if (m.below(5) == 0) {
    msg.attachments.push_back(
        {.id = Uuid::new_v7(), .name = "report.pdf", .mime = "application/pdf", .size = 48213});
  }
  return msg;
}

Issue make_issue(Maker& m, const Uuid& ws) {
  Issue is{.id = Uuid::new_v7(), .workspace_id = ws};
  is.number = static_cast<std::int32_t>(m.below(5000));
  is.title = m.text(10, 60);
  is.description = m.text(0, 600);
  is.state_id = Uuid::new_v7();
  is.priority = static_cast<Priority>(m.below(5));
  if (m.coin()) is.size = Size::m;
  if (m.coin()) is.assignee_id = Uuid::new_v7();
  is.creator_id = Uuid::new_v7();
  if (m.coin()) is.due_date = Date{2025, 3, static_cast<std::uint8_t>(1 + m.below(28))};
  for (std::uint32_t i = m.below(3); i > 0; --i) is.label_ids.push_back(Uuid::new_v7());
  is.project_id = Uuid::new_v7();
  is.sort_order = m.below(100000) / 7.0;
  is.created_at = m.instant();
  is.updated_at = m.instant();
  if (m.coin()) is.started_at = m.instant();
  return is;
}

WikiPage make_page(Maker& m, const Uuid& ws) {
  WikiPage p{.id = Uuid::new_v7(), .workspace_id = ws};
  if (m.coin()) p.parent_id = Uuid::new_v7();
  p.title = m.text(5, 50);
  p.sort_order = static_cast<std::int32_t>(m.below(100));
  p.owner_id = Uuid::new_v7();
  p.created_at = m.instant();
  p.updated_at = m.instant();
  if (m.below(4) == 0) p.shared_with = {Uuid::new_v7(), Uuid::new_v7()};
  return p;
}

Event make_event(Maker& m, const Uuid& ws) {
  Event e{.id = Uuid::new_v7(), .workspace_id = ws, .owner_id = Uuid::new_v7()};
  e.title = m.text(5, 40);
  e.starts_at = m.instant();
  e.ends_at = {e.starts_at.seconds + 3600, 0};
  for (std::uint32_t i = m.below(4); i > 0; --i) {
    e.guests.push_back({.user_id = Uuid::new_v7(), .response = Rsvp::yes, .invited_at = m.instant()});
  }
  e.notes = m.text(0, 200);
  e.repeat = static_cast<Repeat>(m.below(6));
  e.created_at = m.instant();
  return e;
}

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus c;
    Maker m;
    const Uuid ws = Uuid::new_v7();
    while (c.bytes < kCorpusBytes) {
      c.messages.push_back(make_message(m, ws));
      c.message_rows.push_back(json::to_text(c.messages.back()));
      c.issues.push_back(make_issue(m, ws));
      c.issue_rows.push_back(json::to_text(c.issues.back()));
      c.pages.push_back(make_page(m, ws));
      c.page_rows.push_back(json::to_text(c.pages.back()));
      c.events.push_back(make_event(m, ws));
      c.event_rows.push_back(json::to_text(c.events.back()));
      c.bytes += c.message_rows.back().size() + c.issue_rows.back().size() +
                 c.page_rows.back().size() + c.event_rows.back().size();
    }
    return c;
  }();
  return c;
}

template <class T>
bool read_rows(const std::vector<std::string>& rows) {
  bool ok = true;
  for (const auto& row : rows) {
    auto rec = json::from_text<T>(row);
    ok &= rec.has_value();
    benchmark::DoNotOptimize(rec);
  }
  return ok;
}

void BM_ReadRecordsFromText(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    const bool ok = read_rows<Message>(c.message_rows) && read_rows<Issue>(c.issue_rows) &&
                    read_rows<WikiPage>(c.page_rows) && read_rows<Event>(c.event_rows);
    if (!ok) state.SkipWithError("a row did not read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}

void BM_ParseValueTree(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const auto* rows : {&c.message_rows, &c.issue_rows, &c.page_rows, &c.event_rows}) {
      for (const auto& row : *rows) benchmark::DoNotOptimize(json::parse(row));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}

template <class T>
void write_compact(const std::vector<T>& records, std::string& out) {
  for (const auto& r : records) {
    out.clear();
    json::append_text(r, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_WriteCompactText(benchmark::State& state) {
  const Corpus& c = corpus();
  std::string out;
  out.reserve(1 << 16);
  for (auto _ : state) {
    write_compact(c.messages, out);
    write_compact(c.issues, out);
    write_compact(c.pages, out);
    write_compact(c.events, out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}

template <class T>
void write_stored(const std::vector<T>& records, std::string& out) {
  for (const auto& r : records) {
    out.clear();
    json::append_text(json::to_value(r), out);
    benchmark::DoNotOptimize(out.data());
  }
}

// The cache's form: a sorted value tree, then its text.
void BM_WriteValueTreeText(benchmark::State& state) {
  const Corpus& c = corpus();
  std::string out;
  out.reserve(1 << 16);
  for (auto _ : state) {
    write_stored(c.messages, out);
    write_stored(c.issues, out);
    write_stored(c.pages, out);
    write_stored(c.events, out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}

BENCHMARK(BM_ReadRecordsFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseValueTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompactText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteValueTreeText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
