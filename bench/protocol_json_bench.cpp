// Reading and writing a ~10 MB corpus of mixed records (messages, tasks, pages, events) in the
// forms the cache and the wire use: records straight from text, the compact writer, and the
// sorted value tree with its stored text. Where Debian's simdjson is installed, its On-Demand
// reader decodes the same fields into the same records beside ours ("Raw" in the name), with
// the ids and instants converted by our own functions so that only the JSON reading differs.

#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"

#if defined(VUSK_BENCH_SIMDJSON)
#include <simdjson.h>
#endif

namespace {

using namespace vusk;

// One seeded generator builds records of four kinds until their JSON text passes the target size,
// and that corpus is built once, on first use, then shared read-only by the benchmarks. Each
// record is kept beside the row our own writer made of it, so the readers start from the rows and
// the writers from the records. Two altered copies of the rows isolate the cost of non-ASCII bytes
// and of escapes. The benchmarks set up outside their timed loops, walk the whole corpus once per
// iteration and report throughput from the bytes of row text. The simdjson half fills the same
// structs through a family of get overloads, chosen by the type of the field being filled.
constexpr std::size_t kCorpusBytes = 10u << 20;

// Row i of a kind is the text of record i of that kind. The arrays of four are indexed 0 messages,
// 1 issues, 2 pages, 3 events, and read_variant_rows depends on that order.
struct Corpus {
  std::vector<Message> messages;
  std::vector<Issue> issues;
  std::vector<WikiPage> pages;
  std::vector<Event> events;
  std::vector<std::string> message_rows, issue_rows, page_rows, event_rows;
  // Counts the original rows only; the plain copies are shorter, so their benchmark adds up its
  // own total.
  std::size_t bytes = 0;
  // The same rows made ASCII-only, and then also without escapes: what the string scan costs.
  std::vector<std::string> ascii_rows[4], plain_rows[4];
};

// The fixed seed and plain modulo draws give the same words, numbers and coin flips on each run.
// Ids come from Uuid::new_v7 instead, so they are not part of that sequence. Adding or moving a
// draw shifts the data generated after it.
class Maker {
 public:
  // Lengths are in bytes and min must not exceed max. Whole words are added until the target is
  // reached, so the result can run past it by up to 8 bytes: with a target of 10, "ship" (4)
  // becomes "ship review" (11) and stops. A target of 0 gives an empty string.
  std::string text(std::size_t min, std::size_t max) {
    // Multi-byte UTF-8 words and words that JSON must escape are mixed in, so string reading and
    // writing leave the pure ASCII path often.
    static constexpr std::string_view kWords[] = {
        "ship",   "review", "the",  "draft", "café", "naïve", "deadline", "\"quoted\"",
        "line\n", "tab\t",  "plan", "✓",     "data", "sync",  "🙂",     "notes"};
    const std::size_t target = min + rng_() % (max - min + 1);
    std::string out;
    while (out.size() < target) {
      if (!out.empty()) out += ' ';
      out += kWords[rng_() % std::size(kWords)];
    }
    return out;
  }
  // Spreads instants over the 50,000,000 seconds after the base, with a sub-second part that is a
  // multiple of 1,000,000, from 0 to 999,000,000.
  DateTime instant() {
    return {1'700'000'000 + static_cast<std::int64_t>(rng_() % 50'000'000),
            static_cast<std::uint32_t>(rng_() % 1000) * 1'000'000};
  }
  bool coin() { return rng_() % 2 == 0; }
  // Gives 0 to n - 1; n must not be 0, as it is the divisor.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

 private:
  std::mt19937_64 rng_{42};
};

// Optional fields are filled on a coin flip, so the rows mix present and absent values.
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
  // The draw, 0 to 4, is used directly as the enumerator's value, so Priority needs an enumerator
  // for each of the five.
  is.priority = static_cast<Priority>(m.below(5));
  if (m.coin()) is.size = Size::m;
  if (m.coin()) is.assignee_id = Uuid::new_v7();
  is.creator_id = Uuid::new_v7();
  if (m.coin()) is.due_date = Date{2025, 3, static_cast<std::uint8_t>(1 + m.below(28))};
  // The count is drawn once, as the loop starts, and gives 0 to 2 labels.
  for (std::uint32_t i = m.below(3); i > 0; --i) is.label_ids.push_back(Uuid::new_v7());
  is.project_id = Uuid::new_v7();
  // Dividing by 7 mostly gives fractions with no short decimal form, such as 1 / 7.0 =
  // 0.142857..., so the number code handles long digit strings.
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
  // The end drops the start's sub-second part, so a start at .500 ends 3599.5 seconds later, not a
  // full hour.
  e.ends_at = {e.starts_at.seconds + 3600, 0};
  for (std::uint32_t i = m.below(4); i > 0; --i) {
    e.guests.push_back(
        {.user_id = Uuid::new_v7(), .response = Rsvp::yes, .invited_at = m.instant()});
  }
  e.notes = m.text(0, 200);
  e.repeat = static_cast<Repeat>(m.below(6));
  e.created_at = m.instant();
  return e;
}

// The local static is filled on the first call, which the benchmarks make before their timed
// loops. Later calls return the same object, so the references stay valid for the whole run.
const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus c;
    Maker m;
    const Uuid ws = Uuid::new_v7();
    // Each turn adds one record of each kind, so the four lists have equal length and the total
    // passes the target by less than one turn's rows.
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
    const std::vector<std::string>* all[] = {&c.message_rows, &c.issue_rows, &c.page_rows,
                                             &c.event_rows};
    for (int k = 0; k < 4; ++k) {
      for (const std::string& row : *all[k]) {
        std::string ascii, plain;
        for (std::size_t i = 0; i < row.size(); ++i) {
          // Plain char may be signed, and then no byte would compare as 0x80 or more; the cast
          // makes the test work on either kind.
          const auto ch = static_cast<unsigned char>(row[i]);
          // Each non-ASCII byte becomes one x, so a two-byte é turns into xx and the ASCII row
          // keeps the original's length.
          const char keep = ch >= 0x80 ? 'x' : row[i];
          ascii += keep;
          // An escape's letter becomes a plain one; an escaped quote or backslash a space.
          if (keep == '\\' && i + 1 < row.size()) {
            // Taking the second character here stops the second backslash of an escaped backslash
            // from being read as the start of another escape. For a newline escape, ascii keeps
            // both characters and plain gets just the n. A bare quote would end the string early,
            // hence the space.
            const char next = row[++i];
            ascii += next;
            plain += next == '"' || next == '\\' ? ' ' : next;
            continue;
          }
          plain += keep;
        }
        c.ascii_rows[k].push_back(std::move(ascii));
        c.plain_rows[k].push_back(std::move(plain));
      }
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
    // Unlike a short-circuiting test, this goes on reading after a failed row, so one pass always
    // covers the full list.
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

// Taking the array by reference keeps its length of four in the type, which the range loop below
// needs.
template <class Rows>
void read_variant_rows(benchmark::State& state, const Rows& rows) {
  std::size_t bytes = 0;
  for (const auto& r : rows) {
    for (const auto& row : r) bytes += row.size();
  }
  for (auto _ : state) {
    const bool ok = read_rows<Message>(rows[0]) && read_rows<Issue>(rows[1]) &&
                    read_rows<WikiPage>(rows[2]) && read_rows<Event>(rows[3]);
    if (!ok) state.SkipWithError("a row did not read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ReadRecordsFromAsciiText(benchmark::State& state) {
  read_variant_rows(state, corpus().ascii_rows);
}

void BM_ReadRecordsFromPlainText(benchmark::State& state) {
  read_variant_rows(state, corpus().plain_rows);
}

void BM_ParseValueTree(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    // The list holds pointers because an initializer list of vectors would copy all the rows
    // inside the timed loop.
    for (const auto* rows : {&c.message_rows, &c.issue_rows, &c.page_rows, &c.event_rows}) {
      // Each result is a temporary destroyed at the end of its statement, so freeing the tree is
      // part of the measured time.
      for (const auto& row : *rows) benchmark::DoNotOptimize(json::parse(row));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}

template <class T>
void write_compact(const std::vector<T>& records, std::string& out) {
  for (const auto& r : records) {
    // append_text adds to what is there, so the buffer is emptied for each record; its capacity is
    // kept, which leaves reallocation out of most writes.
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
    // The tree is built and freed for each record, so this time covers both making the tree and
    // writing it.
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
  // Divides by the same byte count as the compact writer, so the two rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}

BENCHMARK(BM_ReadRecordsFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsFromAsciiText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsFromPlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseValueTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompactText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteValueTreeText)->Unit(benchmark::kMillisecond);

#if defined(VUSK_BENCH_SIMDJSON)

namespace od = simdjson::ondemand;

// The view points into the parser's own buffer, which the next document overwrites, so the text is
// copied out here. A value of the wrong type throws during the conversion.
void get(od::value v, std::string& out) { out = std::string_view(v.get_string()); }
// The parse result is dereferenced directly, so the text must be a valid id; the rows come from
// our own writer.
void get(od::value v, Uuid& out) { out = *Uuid::parse(std::string_view(v.get_string())); }
void get(od::value v, DateTime& out) { out = *DateTime::parse(std::string_view(v.get_string())); }
void get(od::value v, Date& out) { out = *Date::parse(std::string_view(v.get_string())); }
void get(od::value v, bool& out) { out = v.get_bool(); }
// On-Demand reads integers as 64-bit; the narrowing fits because the rows were written from 32-bit
// fields.
void get(od::value v, std::int32_t& out) {
  out = static_cast<std::int32_t>(std::int64_t(v.get_int64()));
}
void get(od::value v, std::int64_t& out) { out = v.get_int64(); }
void get(od::value v, double& out) { out = v.get_double(); }
// The position of a name in the Describe table is the enumerator's value, so a match at index 2
// gives the enumerator with value 2. A name not in the table throws.
template <class E>
requires std::is_enum_v<E>
void get(od::value v, E& out) {
  const std::string_view name = v.get_string();
  const auto& names = json::Describe<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      out = static_cast<E>(i);
      return;
    }
  }
  throw std::runtime_error("unknown name");
}
template <class T>
void get(od::value v, std::optional<T>& out) {
  // Null has to be ruled out first, since the overload for T would throw on it.
  if (v.is_null()) {
    out.reset();
    return;
  }
  T t{};
  get(v, t);
  out = std::move(t);
}
// Declared ahead of its body because Reaction's reader below already needs it for user_ids, while
// the body must come after the readers of the element types.
template <class T>
void get(od::value v, std::vector<T>& out);

// Fields in the order the writer puts them, which is the order On-Demand reads fastest.
// The field lists read as lists; the formatter would fold them as one expression.
// clang-format off
#define VUSK_FIELD(name) get(od::value(o.find_field(#name)), out.name);

// find_field only searches forward, so these lists must follow the row's field order; a name
// listed too early or too late is not found and throws. The macro uses one word as both JSON key
// and member name, so the two must match.
void get(od::value v, Reaction& out) {
  od::object o = v.get_object();
  VUSK_FIELD(emoji) VUSK_FIELD(user_ids)
}
void get(od::value v, Attachment& out) {
  od::object o = v.get_object();
  VUSK_FIELD(id) VUSK_FIELD(name) VUSK_FIELD(mime) VUSK_FIELD(size)
}
void get(od::value v, EventGuest& out) {
  od::object o = v.get_object();
  VUSK_FIELD(user_id) VUSK_FIELD(response) VUSK_FIELD(invited_at)
}
// The body stands after the Reaction, Attachment and EventGuest overloads on purpose: a template
// finds ordinary overloads in this unnamed namespace only if they are declared before it. A reader
// for a new element type belongs above this point.
template <class T>
void get(od::value v, std::vector<T>& out) {
  out.clear();
  for (auto element : v.get_array()) {
    T t{};
    get(element.value(), t);
    out.push_back(std::move(t));
  }
}
// Whole records take an object, since they are read from the document's root; nested ones take a
// value.
void get(od::object o, Message& out) {
  VUSK_FIELD(id)
  VUSK_FIELD(workspace_id) VUSK_FIELD(channel_id) VUSK_FIELD(parent_id) VUSK_FIELD(author_id)
      VUSK_FIELD(author_name) VUSK_FIELD(body) VUSK_FIELD(mentions) VUSK_FIELD(reactions)
          VUSK_FIELD(reply_count) VUSK_FIELD(last_reply_at) VUSK_FIELD(created_at)
              VUSK_FIELD(edited_at) VUSK_FIELD(deleted) VUSK_FIELD(attachments)
                  VUSK_FIELD(pinned_by) VUSK_FIELD(pinned_at)
}
void get(od::object o, Issue& out) {
  VUSK_FIELD(id)
  VUSK_FIELD(workspace_id) VUSK_FIELD(number) VUSK_FIELD(title) VUSK_FIELD(description)
      VUSK_FIELD(state_id) VUSK_FIELD(priority) VUSK_FIELD(size) VUSK_FIELD(assignee_id)
          VUSK_FIELD(creator_id) VUSK_FIELD(due_date) VUSK_FIELD(label_ids) VUSK_FIELD(project_id)
              VUSK_FIELD(milestone_id) VUSK_FIELD(parent_id) VUSK_FIELD(sort_order)
                  VUSK_FIELD(created_at) VUSK_FIELD(updated_at) VUSK_FIELD(started_at)
                      VUSK_FIELD(completed_at) VUSK_FIELD(canceled_at)
}
void get(od::object o, WikiPage& out) {
  VUSK_FIELD(id)
  VUSK_FIELD(workspace_id) VUSK_FIELD(parent_id) VUSK_FIELD(title) VUSK_FIELD(sort_order)
      VUSK_FIELD(kind) VUSK_FIELD(project_id) VUSK_FIELD(owner_id) VUSK_FIELD(created_at)
          VUSK_FIELD(updated_at) VUSK_FIELD(deleted_at) VUSK_FIELD(restricted)
              VUSK_FIELD(shared_with)
}
void get(od::object o, Event& out) {
  VUSK_FIELD(id)
  VUSK_FIELD(workspace_id) VUSK_FIELD(owner_id) VUSK_FIELD(calendar) VUSK_FIELD(title)
      VUSK_FIELD(starts_at) VUSK_FIELD(ends_at) VUSK_FIELD(all_day) VUSK_FIELD(busy)
          VUSK_FIELD(guests) VUSK_FIELD(channel_id) VUSK_FIELD(project_id) VUSK_FIELD(notes)
              VUSK_FIELD(repeat) VUSK_FIELD(repeat_until) VUSK_FIELD(out_of_office)
                  VUSK_FIELD(created_at) VUSK_FIELD(changed_at) VUSK_FIELD(changed_by)
                      VUSK_FIELD(cancelled_at) VUSK_FIELD(cancelled_by)
}
#undef VUSK_FIELD
// clang-format on

// simdjson reads up to its padding past the end of the text.
std::vector<simdjson::padded_string> padded(const std::vector<std::string>& rows) {
  std::vector<simdjson::padded_string> out;
  for (const auto& row : rows) out.emplace_back(row);
  return out;
}

template <class T>
void raw_read_rows(od::parser& parser, const std::vector<simdjson::padded_string>& rows) {
  for (const auto& row : rows) {
    T rec{};
    // iterate only indexes the text; values are decoded as get asks for them. The document borrows
    // both the parser and the row, so it must be finished with before the next iterate.
    od::document doc = parser.iterate(row);
    get(doc.get_object(), rec);
    benchmark::DoNotOptimize(rec);
  }
}

void BM_ReadRecordsRawSimdjson(benchmark::State& state) {
  const Corpus& c = corpus();
  // The library may call this function several times to settle its iteration count; static makes
  // the padded copies once, outside the timed loop.
  static const auto messages = padded(c.message_rows), issues = padded(c.issue_rows),
                    pages = padded(c.page_rows), events = padded(c.event_rows);
  // One parser serves all rows, so its buffers are reused rather than allocated per row.
  od::parser parser;
  for (auto _ : state) {
    raw_read_rows<Message>(parser, messages);
    raw_read_rows<Issue>(parser, issues);
    raw_read_rows<WikiPage>(parser, pages);
    raw_read_rows<Event>(parser, events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_ReadRecordsRawSimdjson)->Unit(benchmark::kMillisecond);

// simdjson's own tree of the same rows.
void BM_ParseValueTreeRawSimdjsonDom(benchmark::State& state) {
  const Corpus& c = corpus();
  static const auto rows = [&c] {
    std::vector<simdjson::padded_string> all;
    for (const auto* r : {&c.message_rows, &c.issue_rows, &c.page_rows, &c.event_rows}) {
      // The padded list is a temporary that lives until the loop ends, so its rows can be moved
      // out instead of copied again.
      for (auto& row : padded(*r)) all.push_back(std::move(row));
    }
    return all;
  }();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    for (const auto& row : rows) {
      // The element points into the parser's storage, which the next parse replaces. That storage
      // is reused from row to row, whereas our own tree benchmark frees each result.
      simdjson::dom::element doc = parser.parse(row);
      benchmark::DoNotOptimize(doc);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_ParseValueTreeRawSimdjsonDom)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
