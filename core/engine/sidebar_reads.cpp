#include "core/engine/sidebar_reads.h"

namespace vusk {

SidebarReads::SidebarReads(Store& store) : store_(store) {
  sqlite::Db& db = store_.db();
  began_ = !db.in_transaction() && db.exec("BEGIN DEFERRED").has_value();
}

SidebarReads::~SidebarReads() {
  // Statements first, so none is left open while the transaction ends.
  since_.reset();
  reader_rows_.reset();
  count_.reset();
  latest_.reset();
  one_.reset();
  if (began_ && store_.db().in_transaction()) (void)store_.db().exec("COMMIT");
}

namespace {

// Canonical lower-case ids only: the app's reader takes other spellings too, which then go by
// the text.
std::string canonical_id(std::string_view value) {
  std::string pattern;
  for (const int digits : {8, 4, 4, 4, 12}) {
    if (!pattern.empty()) pattern += '-';
    for (int i = 0; i < digits; ++i) pattern += "[0-9a-f]";
  }
  return std::string(value) + " GLOB '" + pattern + "'";
}

// The index's columns past the time: each message's shape, author and mentions. The shape is
// taken from SQLite's reading of the text only where the app's reader reads the same: valid JSON
// with no \u escape (so no escaped key and no lone surrogate), an object whose count fields have
// the types the reader takes; anything else is shape 0 and is read from its text. Every JSON call
// sits behind json_valid, so no text can fail a write. Left to SQLite's reading, as no writer of
// the app makes them and each would cost a scan of every message's text on every write: a count
// key given twice (SQLite reads the first, the reader the last), a NUL byte, bytes that are not
// UTF-8 and nesting deeper than the reader takes.
struct Columns {
  std::string shape, author, mentions;
};

const Columns& columns() {
  static const Columns out = [] {
    const std::string plain_text = "json_valid(data) AND instr(data, '\\u') = 0";
    const std::string typed =
        "json_type(data) = 'object' AND coalesce(json_type(data, '$.deleted') IN ('true', "
        "'false'), 1) AND " +
        canonical_id("json_extract(data, '$.author_id')") + " AND coalesce(" +
        canonical_id("json_extract(data, '$.parent_id')") +
        ", 1) AND coalesce(json_type(data, '$.mentions') = 'array', 1)";
    const std::string flags =
        std::to_string(SidebarReads::kPlain) + " + " + std::to_string(SidebarReads::kDeleted) +
        " * (json_type(data, '$.deleted') = 'true') + " + std::to_string(SidebarReads::kReply) +
        " * (json_extract(data, '$.parent_id') IS NOT NULL) + " +
        std::to_string(SidebarReads::kMentions) + " * (json_array_length(data, '$.mentions') > 0)";
    return Columns{
        "CASE WHEN " + plain_text + " THEN CASE WHEN " + typed + " THEN " + flags +
            " ELSE 0 END ELSE 0 END",
        "CASE WHEN json_valid(data) THEN json_extract(data, '$.author_id') END",
        "CASE WHEN json_valid(data) THEN CASE WHEN json_array_length(data, '$.mentions') > 0 "
        "THEN json_extract(data, '$.mentions') END END"};
  }();
  return out;
}

const std::string& fields() {
  static const std::string text =
      columns().shape + ", " + columns().author + ", " + columns().mentions;
  return text;
}

// A channel's messages after the mark, through the counts' index alone.
const std::string& since_rows() {
  static const std::string text =
      " FROM objects INDEXED BY message_counts WHERE entity = 'message' AND pending >= 0 AND "
      "scope = ?1 AND at > ?2";
  return text;
}

// The rows the plain count leaves to the reader: those the index could not take and those that
// name someone. The shape is null where the text lacks a count field that the reader takes as
// absent (a deleted flag, mentions), so such a row is left to the reader too.
const std::string& for_reader() {
  static const std::string text = "coalesce((" + columns().shape + ") & " +
                                  std::to_string(SidebarReads::kPlain | SidebarReads::kMentions) +
                                  ", 0) <> " + std::to_string(SidebarReads::kPlain);
  return text;
}

}  // namespace

// Ranged on the time, so a channel's read messages are not visited. Its condition, always true
// of a row, is one only the counts state: no other read of messages is planned over it (some
// rely on the order objects_by_scope gives).
const std::string& SidebarReads::index_sql() {
  static const std::string text =
      "CREATE INDEX IF NOT EXISTS message_counts ON objects (scope, "
      "at, " +
      fields() + ", id) WHERE entity = 'message' AND pending >= 0;\n";
  return text;
}

const std::string& SidebarReads::since_sql() {
  static const std::string text = "SELECT id, " + fields() + since_rows();
  return text;
}

const std::string& SidebarReads::reader_rows_sql() {
  static const std::string text = since_sql() + " AND " + for_reader();
  return text;
}

// Counted with filters, not summed: a filter that fails skips the row's count, where a sum
// evaluates its whole argument and adds it, row by row.
const std::string& SidebarReads::plain_count_sql() {
  static const std::string text = "SELECT count(*) FILTER (WHERE (" + columns().shape +
                                  ") = " + std::to_string(kPlain) + " AND " + columns().author +
                                  " <> ?3), count(*) FILTER (WHERE " + for_reader() + ")" +
                                  since_rows();
  return text;
}

Result<sqlite::Statement*> SidebarReads::prepared(std::optional<sqlite::Statement>& slot,
                                                  std::string_view sql) {
  if (!slot) {
    VUSK_TRY(auto statement, store_.db().prepare(sql));
    slot.emplace(std::move(statement));
  }
  slot->reset();
  return &*slot;
}

Result<SidebarReads::PlainCount> SidebarReads::plain_count(std::string_view channel_id,
                                                           std::int64_t since,
                                                           std::string_view me) {
  VUSK_TRY(sqlite::Statement * s, prepared(count_, plain_count_sql()));
  VUSK_TRY_VOID(s->bind(1, channel_id));
  VUSK_TRY_VOID(s->bind(2, since));
  VUSK_TRY_VOID(s->bind(3, me));
  auto row = s->step();
  PlainCount out;
  // Both sums are null over no rows.
  if (row && *row)
    out = {static_cast<std::uint32_t>(s->integer(0)), static_cast<std::uint32_t>(s->integer(1))};
  s->reset();
  if (!row) return std::unexpected(std::move(row).error());
  return out;
}

Result<void> SidebarReads::messages_since(std::string_view channel_id, std::int64_t since,
                                          const std::function<void(const CountRow&)>& each,
                                          Rows which) {
  VUSK_TRY(sqlite::Statement * s, which == Rows::all ? prepared(since_, since_sql())
                                                     : prepared(reader_rows_, reader_rows_sql()));
  VUSK_TRY_VOID(s->bind(1, channel_id));
  VUSK_TRY_VOID(s->bind(2, since));
  for (;;) {
    auto row = s->step();
    if (!row) {
      s->reset();
      return std::unexpected(std::move(row).error());
    }
    if (!*row) break;
    each({s->text(0), static_cast<int>(s->integer(1)), s->text(2), s->text(3)});
  }
  s->reset();
  return {};
}

Result<std::optional<std::string>> SidebarReads::message_text_if(std::string_view id,
                                                                 std::string_view channel_id,
                                                                 std::int64_t since) {
  VUSK_TRY(sqlite::Statement * s,
           prepared(one_,
                    "SELECT data FROM objects WHERE entity = 'message' AND id = ?1 AND scope = ?2 "
                    "AND at > ?3"));
  VUSK_TRY_VOID(s->bind(1, id));
  VUSK_TRY_VOID(s->bind(2, channel_id));
  VUSK_TRY_VOID(s->bind(3, since));
  auto row = s->step();
  std::optional<std::string> out;
  if (row && *row) out.emplace(s->text(0));
  s->reset();
  if (!row) return std::unexpected(std::move(row).error());
  return out;
}

Result<std::optional<std::int64_t>> SidebarReads::latest_at(std::string_view channel_id) {
  VUSK_TRY(
      sqlite::Statement * s,
      prepared(latest_, "SELECT MAX(at) FROM objects WHERE entity = 'message' AND scope = ?1"));
  VUSK_TRY_VOID(s->bind(1, channel_id));
  auto row = s->step();
  std::optional<std::int64_t> out;
  if (row && *row && !s->is_null(0)) out = s->integer(0);
  s->reset();
  if (!row) return std::unexpected(std::move(row).error());
  return out;
}

}  // namespace vusk
