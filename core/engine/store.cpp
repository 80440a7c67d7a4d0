#include "core/engine/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "core/engine/sidebar_reads.h"
#include "protocol/time.h"

namespace vusk {

namespace sqlite {

Db& Db::operator=(Db&& other) noexcept {
  if (this != &other) {
    if (db_) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Db::~Db() {
  if (db_) sqlite3_close_v2(db_);
}

CoreError Db::error() const {
  return CoreError::Storage{db_ ? sqlite3_errmsg(db_) : "no database connection"};
}

Result<void> Db::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return std::unexpected(error());
  }
  return {};
}

Result<Statement> Db::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::unexpected(error());
  }
  return Statement(db_, stmt);
}

bool Db::in_transaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Result<void> Statement::check(int rc) const {
  if (rc != SQLITE_OK) return std::unexpected(CoreError::Storage{sqlite3_errmsg(db_)});
  return {};
}

Result<void> Statement::bind(int index, std::string_view text) {
  return check(
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Result<void> Statement::bind_static(int index, std::string_view text) {
  return check(
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

Result<void> Statement::bind(int index, std::int64_t value) {
  return check(sqlite3_bind_int64(stmt_, index, value));
}

Result<void> Statement::bind_null(int index) { return check(sqlite3_bind_null(stmt_, index)); }

Result<void> Statement::bind(int index, const std::optional<std::string>& text) {
  return text ? bind(index, std::string_view(*text)) : bind_null(index);
}

Result<void> Statement::bind(int index, std::optional<std::int64_t> value) {
  return value ? bind(index, *value) : bind_null(index);
}

Result<bool> Statement::step() {
  switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      break;
  }
  return std::unexpected(CoreError::Storage{sqlite3_errmsg(db_)});
}

Result<void> Statement::run() {
  for (;;) {
    VUSK_TRY(bool row, step());
    if (!row) return {};
  }
}

Result<bool> Statement::run_unless_duplicate() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_DONE) return true;
  const int code = sqlite3_extended_errcode(db_);
  if (code == SQLITE_CONSTRAINT_PRIMARYKEY) return false;
  return std::unexpected(CoreError::Storage{sqlite3_errmsg(db_)});
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::string_view Statement::text(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!data) return {};
  return {data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace sqlite

namespace {

// Once the app has come to rest, reads map the file rather than copy pages through SQLite's
// small page cache: a screen's long reads run faster so. The start reads without the mapping:
// each page read through it maps the pages around it too, 64 KiB in all (the kernel's
// fault-around), and the first unread counts, which read every message's entry in their index,
// then held about 30 MiB where the page cache holds 2.
constexpr const char* kMapFile = "PRAGMA mmap_size = 268435456;";
// Unmapped and mapped again, the file keeps none of the pages the mapping had read.
constexpr const char* kUnmapFile = "PRAGMA mmap_size = 0;";

constexpr const char* kPrepare =
    "PRAGMA journal_mode = WAL; PRAGMA temp_store = MEMORY; "
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

constexpr const char* kDropObjectTables =
    "DROP TABLE IF EXISTS objects; DROP TABLE IF EXISTS sync_state;";

// Written after the tables only where the file held another version: setting it, even to the
// value it holds, is a write, and would make every start commit and sync the file before its first
// read.
constexpr const char* kWriteFormatVersion = "PRAGMA user_version = 5;";
static_assert(Store::kFormatVersion == 5);

constexpr std::string_view kTables =
    "CREATE TABLE IF NOT EXISTS sync_state (workspace_id TEXT PRIMARY KEY, last_seq INTEGER NOT "
    "NULL);\n"
    "CREATE TABLE IF NOT EXISTS objects (\n"
    "    entity TEXT NOT NULL,\n"
    "    id TEXT NOT NULL,\n"
    "    workspace_id TEXT NOT NULL,\n"
    "    data TEXT NOT NULL,\n"
    "    -- 1 while a local change waits for the server to confirm it.\n"
    "    pending INTEGER NOT NULL DEFAULT 0,\n"
    "    scope TEXT,\n"
    "    thread TEXT,\n"
    "    at INTEGER,\n"
    "    ends_by INTEGER,\n"
    "    PRIMARY KEY (entity, id)\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS objects_by_workspace ON objects (workspace_id, entity);\n"
    "CREATE INDEX IF NOT EXISTS objects_by_scope ON objects (entity, scope, thread, at);\n"
    "CREATE INDEX IF NOT EXISTS objects_by_thread ON objects (entity, thread, at);\n"
    "CREATE INDEX IF NOT EXISTS page_comments_by_page ON objects (json_extract(data, "
    "'$.page_id'))\n"
    "    WHERE entity = 'page_comment';\n"
    // The inbox's reads by time: a workspace's recent messages, and whether anything that can
    // make an inbox event is newer than the last one notified.
    "CREATE INDEX IF NOT EXISTS objects_by_time ON objects (workspace_id, entity, at);\n"
    // The meeting reminders read the events that can still be on, not every past one.
    "CREATE INDEX IF NOT EXISTS events_by_end ON objects (workspace_id, ends_by) WHERE entity = "
    "'event';\n"
    // Only the kinds that name a task, so no other row's text is read as JSON on writes.
    "CREATE INDEX IF NOT EXISTS objects_by_issue ON objects (entity, json_extract(data, "
    "'$.issue_id')) WHERE entity IN ('activity', 'issue_comment');\n"
    // A project's activity feed reads only its own entries.
    "CREATE INDEX IF NOT EXISTS activity_by_project ON objects (json_extract(data, "
    "'$.project_id')) WHERE entity = 'activity';\n"
    // A project's board reads its own tasks and their sub-tasks, not every task.
    "CREATE INDEX IF NOT EXISTS issues_by_project ON objects (json_extract(data, "
    "'$.project_id')) WHERE entity = 'issue';\n"
    "CREATE INDEX IF NOT EXISTS issues_by_parent ON objects (json_extract(data, "
    "'$.parent_id')) WHERE entity = 'issue';\n"
    // A channel's pins are a handful among its messages.
    "CREATE INDEX IF NOT EXISTS pinned_messages ON objects (scope) WHERE entity = 'message' AND "
    "json_extract(data, '$.pinned_by') IS NOT NULL;\n";

// The unread counts' index is added to a cache of this version that lacks it when it is opened.
const std::string& schema() {
  static const std::string text = std::string(kTables) + SidebarReads::index_sql();
  return text;
}

constexpr std::string_view kUpsert =
    "INSERT INTO objects (entity, id, workspace_id, data, pending, scope, thread, at, ends_by)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)\n"
    "ON CONFLICT (entity, id) DO UPDATE SET data = excluded.data, pending = excluded.pending,\n"
    "scope = excluded.scope, thread = excluded.thread, at = excluded.at, ends_by = "
    "excluded.ends_by";

// A batch's changes are mostly new objects: inserted plainly, which SQLite does faster than the
// upsert, and updated as the upsert would where the row is there already (the workspace id,
// ?3, stays as it was).
constexpr std::string_view kInsertObject =
    "INSERT INTO objects (entity, id, workspace_id, data, pending, scope, thread, at, ends_by)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr std::string_view kUpdateObject =
    "UPDATE objects SET data = ?4, pending = ?5, scope = ?6, thread = ?7, at = ?8, ends_by = ?9\n"
    "WHERE entity = ?1 AND id = ?2 RETURNING 1";

constexpr std::string_view kDeleteObject = "DELETE FROM objects WHERE entity = ?1 AND id = ?2";
constexpr std::string_view kDeleteChannelMessages =
    "DELETE FROM objects WHERE entity = 'message' AND scope = ?1";
constexpr std::string_view kDeleteChannelReadState =
    "DELETE FROM objects WHERE entity = 'read_state' AND id = ?1";

// A deferred transaction that rolls back unless committed; a failed rollback is ignored.
class Transaction {
 public:
  static Result<Transaction> begin(sqlite::Db& db) {
    VUSK_TRY_VOID(db.exec("BEGIN DEFERRED"));
    return Transaction(db);
  }
  // The same holding the write lock from the start, for a change decided on what it reads.
  static Result<Transaction> begin_writing(sqlite::Db& db) {
    VUSK_TRY_VOID(db.exec("BEGIN IMMEDIATE"));
    return Transaction(db);
  }
  Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction() {
    if (db_ && db_->in_transaction()) (void)db_->exec("ROLLBACK");
  }

  Result<void> commit() {
    VUSK_TRY_VOID(db_->exec("COMMIT"));
    db_ = nullptr;
    return {};
  }

 private:
  explicit Transaction(sqlite::Db& db) : db_(&db) {}
  sqlite::Db* db_;
};

// Binds and runs the object upsert on a prepared statement. Every text bound lives until the
// statement has run, so none is copied; the bindings are cleared before they would dangle.
// `arrived` is the text the data was read from, stored as it stands when it is exactly what the
// data is written as; otherwise the data is written into `text`. With `update`, `upsert` is the
// plain insert and a row already there is updated through `update`: only inside a transaction,
// where no other writer comes between the two.
// Hands back the row's derived columns, so the caller can mark what it wrote.
Result<Derived> run_upsert(sqlite::Statement& upsert, std::string_view workspace_id,
                           EntityKind kind, std::string_view id, const json::Value& data,
                           bool pending, std::string& text, std::string_view arrived = {},
                           sqlite::Statement* update = nullptr) {
  Derived derived = derive(kind, data);
  std::string_view stored = arrived;
  if (arrived.empty() || !json::is_text_of(data, arrived)) {
    text.clear();
    json::append_text(data, text);
    stored = text;
  }
  const auto bind = [&](sqlite::Statement& statement) -> Result<void> {
    statement.reset();
    const auto bind_optional = [&statement](int index, const std::optional<std::string>& value) {
      return value ? statement.bind_static(index, *value) : statement.bind_null(index);
    };
    VUSK_TRY_VOID(statement.bind_static(1, to_string(kind)));
    VUSK_TRY_VOID(statement.bind_static(2, id));
    VUSK_TRY_VOID(statement.bind_static(3, workspace_id));
    VUSK_TRY_VOID(statement.bind_static(4, stored));
    VUSK_TRY_VOID(statement.bind(5, std::int64_t{pending ? 1 : 0}));
    VUSK_TRY_VOID(bind_optional(6, derived.scope));
    VUSK_TRY_VOID(bind_optional(7, derived.thread));
    VUSK_TRY_VOID(statement.bind(8, derived.at));
    return statement.bind(9, derived.ends_by);
  };
  VUSK_TRY_VOID(bind(upsert));
  if (!update) {
    auto ran = upsert.run();
    upsert.reset();
    if (!ran) return std::unexpected(std::move(ran).error());
    return derived;
  }
  auto inserted = upsert.run_unless_duplicate();
  upsert.reset();
  if (!inserted) return std::unexpected(std::move(inserted).error());
  if (*inserted) return derived;
  VUSK_TRY_VOID(bind(*update));
  // The update hands back the row it changed; none would mean the write was lost.
  auto updated = update->step();
  update->reset();
  if (!updated) return std::unexpected(std::move(updated).error());
  if (!*updated) return std::unexpected(CoreError::Storage{"no object row to update"});
  return derived;
}

Result<void> run_with_text(sqlite::Statement& statement, std::string_view a) {
  statement.reset();
  VUSK_TRY_VOID(statement.bind(1, a));
  return statement.run();
}

Result<void> run_with_texts(sqlite::Statement& statement, std::string_view a, std::string_view b) {
  statement.reset();
  VUSK_TRY_VOID(statement.bind(1, a));
  VUSK_TRY_VOID(statement.bind(2, b));
  return statement.run();
}

}  // namespace

namespace {

// Microseconds of a stored time, held within the column's range at the far ends.
std::optional<std::int64_t> micros_of(const json::Value& value) {
  const auto* text = value.get_string();
  if (!text) return std::nullopt;
  const auto at = DateTime::parse(*text);
  if (!at) return std::nullopt;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 1'000'000 - 1;
  if (at->seconds > kMax) return std::numeric_limits<std::int64_t>::max();
  if (at->seconds < -kMax) return std::numeric_limits<std::int64_t>::min();
  return at->unix_micros();
}

// The latest of an event's times that can put it into someone's inbox.
std::optional<std::int64_t> latest_event_time(const json::Value& data) {
  std::optional<std::int64_t> latest;
  const auto take = [&latest](const json::Value& value) {
    const auto at = micros_of(value);
    if (at && (!latest || *at > *latest)) latest = at;
  };
  take(data["created_at"]);
  take(data["changed_at"]);
  take(data["cancelled_at"]);
  if (const auto* guests = data["guests"].get_array()) {
    for (const json::Value& guest : *guests) take(guest["invited_at"]);
  }
  return latest;
}

// How far an occurrence's local midnight can lie past the UTC midnight of its date, with room to
// spare: the database's zones stay within a day of UTC.
constexpr std::int64_t kDay = 86'400;
constexpr std::int64_t kZoneSlack = 2 * kDay;

// The sum, difference and product held within the range at its ends.
std::int64_t held(bool overflowed, std::int64_t value, bool upwards) {
  if (!overflowed) return value;
  return upwards ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}
std::int64_t plus(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  return held(__builtin_add_overflow(a, b, &out), out, b > 0);
}
std::int64_t minus(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  return held(__builtin_sub_overflow(a, b, &out), out, b < 0);
}
std::int64_t days_to_seconds(std::int64_t days) {
  std::int64_t out = 0;
  return held(__builtin_mul_overflow(days, kDay, &out), out, days > 0);
}

// The latest instant any occurrence of the event can end, by the calendar's rules of repeats,
// whatever zone it counts days in: an occurrence starts on a day of its series up to the last
// one, and its end lies its length after that, or its days' length past it all day.
std::int64_t event_reach(const json::Value& data) {
  constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  const auto instant = [](const json::Value& value) -> std::optional<std::int64_t> {
    const auto* text = value.get_string();
    if (!text) return std::nullopt;
    const auto at = DateTime::parse(*text);
    if (!at) return std::nullopt;
    return at->seconds;
  };
  const auto starts = instant(data["starts_at"]);
  const auto ends = instant(data["ends_at"]);
  if (!starts || !ends) return kNever;
  const json::Value& all_day_value = data["all_day"];
  const std::optional<bool> all_day =
      all_day_value.is_null() ? std::optional<bool>(false) : all_day_value.get_bool();
  if (!all_day) return kNever;
  const json::Value& repeat = data["repeat"];
  const auto* word = repeat.get_string();
  if (!repeat.is_null() && (!word || std::ranges::find(json::Describe<Repeat>::names, *word) ==
                                         json::Describe<Repeat>::names.end())) {
    return kNever;
  }
  const std::int64_t first_day = floor_div(*starts, kDay);
  const std::int64_t end_day = floor_div(*ends, kDay);
  if (repeat.is_null() || *word == "none") {
    if (!*all_day) return *ends;
    return plus(days_to_seconds(plus(std::max(first_day, end_day), 1)), kZoneSlack);
  }
  const auto* until_text = data["repeat_until"].get_string();
  if (!until_text) return kNever;
  const auto until = Date::parse(*until_text);
  if (!until) return kNever;
  const std::int64_t last_day = until->days_since_epoch();
  if (*all_day) {
    const std::int64_t length = std::max<std::int64_t>(0, end_day - first_day);
    return plus(days_to_seconds(plus(plus(last_day, length), 1)), kZoneSlack);
  }
  const std::int64_t length = std::max<std::int64_t>(0, minus(*ends, *starts));
  return plus(plus(days_to_seconds(plus(last_day, 1)), kZoneSlack), length);
}

}  // namespace

Derived derive(EntityKind kind, const json::Value& data) {
  Derived out;
  switch (kind) {
    case EntityKind::activity:
    case EntityKind::issue_comment:
    case EntityKind::page_comment:
    case EntityKind::update_comment:
      out.at = micros_of(data["created_at"]);
      return out;
    case EntityKind::event:
      out.at = latest_event_time(data).value_or(std::numeric_limits<std::int64_t>::min());
      out.ends_by = event_reach(data);
      return out;
    default:
      break;
  }
  if (kind != EntityKind::message) return out;
  if (const auto* channel = data["channel_id"].get_string()) out.scope = *channel;
  if (const auto* parent = data["parent_id"].get_string()) out.thread = *parent;
  if (const auto* created = data["created_at"].get_string()) {
    if (auto at = DateTime::parse(*created)) out.at = at->unix_micros();
  }
  return out;
}

namespace {

// The cache holds the person's messages: the file is the user's alone whatever the umask, and
// one left readable by an earlier version is tightened. SQLite gives the "-wal" and "-shm" files
// it creates the database file's permissions; those already there are tightened here.
void make_private(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    (void)::fchmod(fd, 0600);
    ::close(fd);
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string companion = path + suffix;
    const int other = ::open(companion.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (other < 0) continue;
    (void)::fchmod(other, 0600);
    ::close(other);
  }
}

}  // namespace

// Named, not file-local: Store::Marks holds these, and GCC warns of a class holding file-local
// types outside the main file, which this source is in a unity build.
namespace store_parts {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};
using MarkMap = std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>>;

}  // namespace store_parts
using store_parts::MarkMap;
using store_parts::TextHash;

namespace {

// Rows changed or removed in the objects table, before and after, whoever did it. New rows are
// marked by the store's own writes instead: a trigger on every insert would make each one keep
// a statement journal, and inserts are most of a catch-up.
constexpr const char* kTrackChanges =
    "CREATE TEMP TRIGGER vusk_marks_update AFTER UPDATE ON main.objects BEGIN "
    "SELECT vusk_touched(OLD.entity, OLD.scope, OLD.id), vusk_touched(NEW.entity, NEW.scope, "
    "NEW.id); END;\n"
    "CREATE TEMP TRIGGER vusk_marks_delete AFTER DELETE ON main.objects BEGIN "
    "SELECT vusk_touched(OLD.entity, OLD.scope, OLD.id); END;";

std::string_view text_of(sqlite3_value* value) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
  if (!data) return {};
  return {data, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

void touch(MarkMap& marks, std::string_view key, std::uint64_t tick) {
  if (const auto found = marks.find(key); found != marks.end()) {
    found->second = tick;
  } else {
    marks.emplace(std::string(key), tick);
  }
}

}  // namespace

struct Store::Marks {
  // The last messages written in one channel, with the tick of each write; what fell off the
  // front was written at `lost` or earlier.
  struct ChannelLog {
    std::vector<std::pair<std::uint64_t, std::string>> ids;
    std::uint64_t lost = 0;
  };
  static constexpr std::size_t kLogLength = 64;

  std::uint64_t tick = 0;
  // No mark is below it: moved when changes are undone or made elsewhere.
  std::uint64_t floor = 0;
  MarkMap kinds;
  MarkMap channels;
  std::unordered_map<std::string, ChannelLog, TextHash, std::equal_to<>> logs;
  std::optional<std::int64_t> data_version;

  void move_all() { floor = ++tick; }

  void row(std::string_view entity, const std::optional<std::string_view>& scope,
           std::string_view id) {
    const std::uint64_t now = ++tick;
    touch(kinds, entity, now);
    if (entity != "message" || !scope) return;
    touch(channels, *scope, now);
    auto found = logs.find(*scope);
    if (found == logs.end()) found = logs.emplace(std::string(*scope), ChannelLog{}).first;
    ChannelLog& log = found->second;
    if (log.ids.size() == kLogLength) {
      log.lost = log.ids.front().first;
      log.ids.erase(log.ids.begin());
    }
    log.ids.emplace_back(now, std::string(id));
  }

  static void touched(sqlite3_context* context, int, sqlite3_value** args) {
    auto* self = static_cast<Marks*>(sqlite3_user_data(context));
    std::optional<std::string_view> scope;
    if (sqlite3_value_type(args[1]) != SQLITE_NULL) scope = text_of(args[1]);
    self->row(text_of(args[0]), scope, text_of(args[2]));
    sqlite3_result_null(context);
  }
  static void rolled_back(void* marks) { static_cast<Marks*>(marks)->move_all(); }
};

void Store::MarksDeleter::operator()(Marks* marks) const { delete marks; }

Store::Store(std::unique_ptr<Marks, MarksDeleter> marks, sqlite::Db db)
    : marks_(std::move(marks)), db_(std::move(db)) {}

void Store::check_foreign_commits() {
  std::optional<std::int64_t> version;
  if (auto statement = reuse(Sql::data_version)) {
    if (auto row = (*statement)->step(); row && *row) version = (*statement)->integer(0);
  }
  if (!version || version != marks_->data_version) marks_->move_all();
  marks_->data_version = version;
}

std::uint64_t Store::kind_mark(EntityKind kind) {
  check_foreign_commits();
  const auto found = marks_->kinds.find(to_string(kind));
  return std::max(marks_->floor, found == marks_->kinds.end() ? 0 : found->second);
}

std::uint64_t Store::channel_mark(std::string_view channel_id) {
  check_foreign_commits();
  const auto found = marks_->channels.find(channel_id);
  return std::max(marks_->floor, found == marks_->channels.end() ? 0 : found->second);
}

std::optional<std::vector<std::string>> Store::channel_changes_since(std::string_view channel_id,
                                                                     std::uint64_t mark) {
  check_foreign_commits();
  if (mark < marks_->floor) return std::nullopt;
  std::vector<std::string> out;
  const auto found = marks_->logs.find(channel_id);
  if (found == marks_->logs.end()) return out;
  const Marks::ChannelLog& log = found->second;
  if (log.lost > mark) return std::nullopt;
  for (const auto& [tick, id] : log.ids)
    if (tick > mark && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

namespace {

// A file of version 4 has no column for the events' ends, and rows written before the times of
// task activity, comments and events were kept have none: every read by time then takes each of
// them for a newer row, at every start. Each such row's columns are filled from its own text, in
// one transaction; an event whose text does not parse is left for every read to find, and fail
// on, as before. Another connection may have brought the file on meanwhile.
Result<void> bring_on_from_4(sqlite::Db& db) {
  VUSK_TRY(auto transaction, Transaction::begin_writing(db));
  bool done = false;
  {
    VUSK_TRY(auto version, db.prepare("PRAGMA user_version"));
    VUSK_TRY(bool row, version.step());
    done = row && version.integer(0) == Store::kFormatVersion;
  }
  if (done) return transaction.commit();
  VUSK_TRY_VOID(db.exec("ALTER TABLE objects ADD COLUMN ends_by INTEGER"));
  struct Filled {
    std::int64_t rowid;
    Derived derived;
  };
  std::vector<Filled> filled;
  VUSK_TRY(auto rows, db.prepare("SELECT rowid, data FROM objects WHERE entity = ?1 AND (?1 = "
                                 "'event' OR at IS NULL)"));
  for (const EntityKind kind : {EntityKind::event, EntityKind::activity, EntityKind::issue_comment,
                                EntityKind::page_comment, EntityKind::update_comment}) {
    rows.reset();
    VUSK_TRY_VOID(rows.bind(1, to_string(kind)));
    for (;;) {
      VUSK_TRY(bool row, rows.step());
      if (!row) break;
      const auto value = json::parse(rows.text(1));
      Derived derived;
      if (value) {
        derived = derive(kind, *value);
      } else if (kind == EntityKind::event) {
        derived.ends_by = std::numeric_limits<std::int64_t>::max();
      } else {
        continue;
      }
      filled.push_back({rows.integer(0), std::move(derived)});
    }
  }
  rows.reset();
  VUSK_TRY(auto update,
           db.prepare("UPDATE objects SET at = coalesce(?1, at), ends_by = ?2 WHERE rowid = ?3"));
  for (const Filled& f : filled) {
    update.reset();
    VUSK_TRY_VOID(update.bind(1, f.derived.at));
    VUSK_TRY_VOID(update.bind(2, f.derived.ends_by));
    VUSK_TRY_VOID(update.bind(3, f.rowid));
    VUSK_TRY_VOID(update.run());
  }
  VUSK_TRY_VOID(db.exec(kWriteFormatVersion));
  return transaction.commit();
}

}  // namespace

Result<Store> Store::open(const std::string& path, std::chrono::milliseconds busy_timeout) {
  // A failure here is left to SQLite to report.
  if (path != ":memory:" && !path.starts_with("file:")) make_private(path);
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &handle,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite::Db db(handle);
  if (rc != SQLITE_OK) return std::unexpected(db.error());
  sqlite3_busy_timeout(handle, static_cast<int>(busy_timeout.count()));

  VUSK_TRY_VOID(db.exec(kPrepare));
  VUSK_TRY_VOID(db.exec(kUnmapFile));
  std::int64_t version = 0;
  {
    VUSK_TRY(auto statement, db.prepare("PRAGMA user_version"));
    VUSK_TRY(bool row, statement.step());
    if (row) version = statement.integer(0);
  }
  // The version 4 file's migration writes the new version in its own transaction.
  const bool kept = version == kFormatVersion || (version == 4 && bring_on_from_4(db).has_value());
  if (!kept) VUSK_TRY_VOID(db.exec(kDropObjectTables));
  VUSK_TRY_VOID(db.exec(schema().c_str()));
  if (!kept) VUSK_TRY_VOID(db.exec(kWriteFormatVersion));
  std::unique_ptr<Marks, MarksDeleter> marks(new Marks);
  if (sqlite3_create_function_v2(handle, "vusk_touched", 3, SQLITE_UTF8, marks.get(),
                                 &Marks::touched, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return std::unexpected(db.error());
  }
  VUSK_TRY_VOID(db.exec(kTrackChanges));
  sqlite3_rollback_hook(handle, &Marks::rolled_back, marks.get());
  return Store(std::move(marks), std::move(db));
}

Result<void> Store::release_mapping() {
  VUSK_TRY_VOID(db_.exec(kUnmapFile));
  return db_.exec(kMapFile);
}

Result<Store::Reused> Store::reuse(Sql which) {
  static constexpr std::array<std::string_view, static_cast<std::size_t>(Sql::count_)> kSql{
      "SELECT value FROM kv WHERE key = ?1",
      "SELECT last_seq FROM sync_state WHERE workspace_id = ?1",
      "SELECT data FROM objects WHERE entity = ?1 AND id = ?2",
      "SELECT data, pending FROM objects WHERE entity = ?1 AND id = ?2",
      "SELECT data FROM objects WHERE entity = ?1 AND id = ?2 AND workspace_id = ?3",
      "SELECT 1 FROM objects WHERE entity = ?1 AND id = ?2",
      kUpsert,
      kInsertObject,
      kUpdateObject,
      kDeleteObject,
      "SELECT data, pending FROM objects WHERE workspace_id = ?1 AND entity = ?2",
      "PRAGMA data_version",
      "SELECT data, pending FROM (\n"
      "SELECT data, pending, at FROM objects\n"
      "WHERE entity = 'message' AND scope = ?1 AND thread IS NULL\n"
      "ORDER BY at DESC LIMIT ?2\n"
      ") ORDER BY at ASC",
      // In the order of the channel's own index, as messages_since reads them.
      "SELECT data, pending FROM objects INDEXED BY pinned_messages WHERE entity = 'message' AND "
      "json_extract(data, '$.pinned_by') IS NOT NULL AND scope = ?1 AND at IS NOT NULL ORDER BY "
      "thread, at, rowid",
  };
  auto& slot = reused_[static_cast<std::size_t>(which)];
  if (!slot) {
    VUSK_TRY(auto statement, db_.prepare(kSql[static_cast<std::size_t>(which)]));
    slot.emplace(std::move(statement));
  }
  return Reused(*slot);
}

Result<std::optional<std::string>> Store::get_kv(std::string_view key) {
  VUSK_TRY(Reused statement, reuse(Sql::get_kv));
  VUSK_TRY_VOID(statement->bind(1, key));
  VUSK_TRY(bool row, statement->step());
  if (!row) return std::optional<std::string>{};
  return std::optional<std::string>(statement->text(0));
}

Result<void> Store::set_kv(std::string_view key, std::optional<std::string_view> value) {
  if (!value) {
    VUSK_TRY(auto statement, db_.prepare("DELETE FROM kv WHERE key = ?1"));
    return run_with_text(statement, key);
  }
  VUSK_TRY(auto statement,
           db_.prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE "
                       "SET value = excluded.value"));
  return run_with_texts(statement, key, *value);
}

Result<std::int64_t> Store::last_seq(std::string_view workspace_id) {
  VUSK_TRY(Reused statement, reuse(Sql::last_seq));
  VUSK_TRY_VOID(statement->bind(1, workspace_id));
  VUSK_TRY(bool row, statement->step());
  return row ? statement->integer(0) : 0;
}

Result<std::optional<std::int64_t>> Store::latest_at(std::string_view channel_id) {
  VUSK_TRY(auto statement,
           db_.prepare("SELECT MAX(at) FROM objects WHERE entity = 'message' AND scope = ?1"));
  VUSK_TRY_VOID(statement.bind(1, channel_id));
  VUSK_TRY(bool row, statement.step());
  if (!row || statement.is_null(0)) return std::optional<std::int64_t>{};
  return std::optional<std::int64_t>(statement.integer(0));
}

Result<std::optional<std::string>> Store::raw(EntityKind kind, std::string_view id) {
  VUSK_TRY(Reused statement, reuse(Sql::raw));
  VUSK_TRY_VOID(statement->bind(1, to_string(kind)));
  VUSK_TRY_VOID(statement->bind(2, id));
  VUSK_TRY(bool row, statement->step());
  if (!row) return std::optional<std::string>{};
  return std::optional<std::string>(statement->text(0));
}

Result<std::optional<WithPending<std::string>>> Store::raw_with_pending(EntityKind kind,
                                                                        std::string_view id) {
  VUSK_TRY(Reused statement, reuse(Sql::raw_with_pending));
  VUSK_TRY_VOID(statement->bind(1, to_string(kind)));
  VUSK_TRY_VOID(statement->bind(2, id));
  VUSK_TRY(bool row, statement->step());
  if (!row) return std::optional<WithPending<std::string>>{};
  return WithPending<std::string>{std::string(statement->text(0)), statement->integer(1) != 0};
}

Result<std::optional<std::string>> Store::raw_in(std::string_view workspace_id, EntityKind kind,
                                                 std::string_view id) {
  VUSK_TRY(Reused statement, reuse(Sql::raw_in));
  VUSK_TRY_VOID(statement->bind(1, to_string(kind)));
  VUSK_TRY_VOID(statement->bind(2, id));
  VUSK_TRY_VOID(statement->bind(3, workspace_id));
  VUSK_TRY(bool row, statement->step());
  if (!row) return std::optional<std::string>{};
  return std::optional<std::string>(statement->text(0));
}

Result<bool> Store::has(EntityKind kind, std::string_view id) {
  VUSK_TRY(Reused statement, reuse(Sql::has));
  VUSK_TRY_VOID(statement->bind(1, to_string(kind)));
  VUSK_TRY_VOID(statement->bind(2, id));
  return statement->step();
}

namespace {

// The ids travel as one JSON array, so a statement stays the same whatever their number.
std::string id_list(std::span<const std::string> ids) {
  std::string list = "[";
  for (const std::string& id : ids) {
    if (list.size() > 1) list.push_back(',');
    json::write_string(id, list);
  }
  list.push_back(']');
  return list;
}

}  // namespace

Result<std::vector<std::string>> Store::existing(EntityKind kind,
                                                 std::span<const std::string> ids) {
  std::vector<std::string> out;
  if (ids.empty()) return out;
  const std::string list = id_list(ids);
  VUSK_TRY(auto statement,
           db_.prepare("SELECT id FROM objects WHERE entity = ?1 AND id IN (SELECT value FROM "
                       "json_each(?2))"));
  VUSK_TRY_VOID(statement.bind(1, to_string(kind)));
  VUSK_TRY_VOID(statement.bind_static(2, list));
  for (;;) {
    VUSK_TRY(bool row, statement.step());
    if (!row) break;
    out.emplace_back(statement.text(0));
  }
  return out;
}

Result<void> Store::write(std::string_view workspace_id, EntityKind kind, std::string_view id,
                          const json::Value& data, bool pending) {
  VUSK_TRY(Reused upsert, reuse(Sql::upsert));
  std::string text;
  VUSK_TRY(const Derived written, run_upsert(*upsert, workspace_id, kind, id, data, pending, text));
  marks_->row(to_string(kind), written.scope, id);
  return {};
}

Result<void> Store::put_pending(std::string_view workspace_id, EntityKind kind, std::string_view id,
                                const json::Value& value) {
  return write(workspace_id, kind, id, value, true);
}

Result<void> Store::restore(std::string_view workspace_id, EntityKind kind, std::string_view id,
                            std::optional<std::string_view> old, bool pending) {
  if (!old) {
    VUSK_TRY(Reused statement, reuse(Sql::delete_object));
    return run_with_texts(*statement, to_string(kind), id);
  }
  auto value = json::parse(*old);
  if (!value) return std::unexpected(CoreError::Storage{std::move(value.error().message)});
  return write(workspace_id, kind, id, *value, pending);
}

Result<ApplyOutcome> Store::apply(std::string_view workspace_id, std::int64_t first_seq,
                                  std::int64_t last_seq_of_batch, std::span<const Change> changes) {
  VUSK_TRY(std::int64_t stored, last_seq(workspace_id));
  // first_seq > stored + 1, written so that neither side can overflow.
  if (first_seq > stored && first_seq - stored > 1) return ApplyOutcome(Gap{stored});
  if (last_seq_of_batch <= stored) return ApplyOutcome(Applied{stored});

  VUSK_TRY(auto transaction, Transaction::begin(db_));
  // Reset per change.
  std::optional<Reused> insert, update, remove;
  std::optional<sqlite::Statement> remove_messages, remove_read_state;
  std::string text, id;
  for (const Change& change : changes) {
    if (change.seq <= stored) continue;
    id.clear();
    change.id.append_to(id);
    if (change.op == ChangeOp::upsert) {
      if (!insert) {
        VUSK_TRY(Reused inserting, reuse(Sql::insert_object));
        VUSK_TRY(Reused updating, reuse(Sql::update_object));
        insert.emplace(std::move(inserting));
        update.emplace(std::move(updating));
      }
      VUSK_TRY(const Derived written,
               run_upsert(**insert, workspace_id, change.entity, id, change.data, false, text,
                          change.data.text, &**update));
      marks_->row(to_string(change.entity), written.scope, id);
      continue;
    }
    if (!remove) {
      VUSK_TRY(Reused statement, reuse(Sql::delete_object));
      remove.emplace(std::move(statement));
    }
    VUSK_TRY_VOID(run_with_texts(**remove, to_string(change.entity), id));
    if (change.entity == EntityKind::channel) {
      // A channel takes its messages and the person's read mark (stored under its id) along.
      if (!remove_messages) {
        VUSK_TRY(auto messages, db_.prepare(kDeleteChannelMessages));
        VUSK_TRY(auto read_state, db_.prepare(kDeleteChannelReadState));
        remove_messages.emplace(std::move(messages));
        remove_read_state.emplace(std::move(read_state));
      }
      VUSK_TRY_VOID(run_with_text(*remove_messages, id));
      VUSK_TRY_VOID(run_with_text(*remove_read_state, id));
    }
  }

  VUSK_TRY(auto record,
           db_.prepare("INSERT INTO sync_state (workspace_id, last_seq) VALUES (?1, ?2)\n"
                       "ON CONFLICT (workspace_id) DO UPDATE SET last_seq = excluded.last_seq"));
  VUSK_TRY_VOID(record.bind(1, workspace_id));
  VUSK_TRY_VOID(record.bind(2, last_seq_of_batch));
  VUSK_TRY_VOID(record.run());
  VUSK_TRY_VOID(transaction.commit());
  return ApplyOutcome(Applied{last_seq_of_batch});
}

Result<void> Store::forget(std::string_view workspace_id) {
  VUSK_TRY(auto transaction, Transaction::begin(db_));
  VUSK_TRY(auto objects, db_.prepare("DELETE FROM objects WHERE workspace_id = ?1"));
  VUSK_TRY_VOID(run_with_text(objects, workspace_id));
  VUSK_TRY(auto mark, db_.prepare("DELETE FROM sync_state WHERE workspace_id = ?1"));
  VUSK_TRY_VOID(run_with_text(mark, workspace_id));
  return transaction.commit();
}

Result<void> Store::wipe() {
  // Until the deletes have committed the old session is still the one in the cache, and its
  // live connection and writes in flight go on as theirs.
  VUSK_TRY(auto transaction, Transaction::begin(db_));
  VUSK_TRY_VOID(db_.exec("DELETE FROM kv; DELETE FROM sync_state; DELETE FROM objects;"));
  VUSK_TRY_VOID(transaction.commit());
  bump_generation();
  return {};
}

Result<std::vector<WithPending<Message>>> Store::channel_messages(std::string_view channel_id,
                                                                  std::uint32_t limit) {
  // Read at every reload of an open channel: prepared once.
  VUSK_TRY(Reused statement, reuse(Sql::channel_messages));
  VUSK_TRY_VOID(statement->bind(1, channel_id));
  VUSK_TRY_VOID(statement->bind(2, std::int64_t{limit}));
  return read_rows<Message>(*statement);
}

Result<sqlite::Statement> Store::issue_rows(std::string_view workspace_id, EntityKind kind,
                                            std::string_view issue_id) {
  VUSK_TRY(auto statement,
           db_.prepare("SELECT data, pending FROM objects WHERE entity IN ('activity', "
                       "'issue_comment') AND entity = ?1 AND json_extract(data, '$.issue_id') = "
                       "?2 AND workspace_id = ?3"));
  VUSK_TRY_VOID(statement.bind(1, to_string(kind)));
  VUSK_TRY_VOID(statement.bind(2, issue_id));
  VUSK_TRY_VOID(statement.bind(3, workspace_id));
  return statement;
}

Result<sqlite::Statement> Store::rows_since(std::string_view workspace_id, EntityKind kind,
                                            std::int64_t micros) {
  // Two reads of the time index: a disjunction would scan the whole kind.
  VUSK_TRY(auto statement,
           db_.prepare("SELECT data, pending FROM objects WHERE workspace_id = ?1 AND entity = ?2 "
                       "AND at >= ?3 UNION ALL SELECT data, pending FROM objects WHERE "
                       "workspace_id = ?1 AND entity = ?2 AND at IS NULL"));
  VUSK_TRY_VOID(statement.bind(1, workspace_id));
  VUSK_TRY_VOID(statement.bind(2, to_string(kind)));
  VUSK_TRY_VOID(statement.bind(3, micros));
  return statement;
}

Result<std::vector<WithPending<Event>>> Store::events_ending_after(std::string_view workspace_id,
                                                                   std::int64_t from) {
  // The workspace index hands a kind's rows over in rowid order; so are these, so that the
  // calendar's items of equal times keep their places.
  VUSK_TRY(auto statement,
           db_.prepare("SELECT data, pending FROM objects INDEXED BY events_by_end WHERE entity = "
                       "'event' AND workspace_id = ?1 AND ends_by >= ?2 ORDER BY rowid"));
  VUSK_TRY_VOID(statement.bind(1, workspace_id));
  VUSK_TRY_VOID(statement.bind(2, from));
  return read_rows<Event>(statement);
}

Result<sqlite::Statement> Store::rows_among(std::string_view workspace_id, EntityKind kind,
                                            std::span<const std::string> ids, bool by_issue) {
  // By issue written as the partial index on the task is, so the read uses it.
  VUSK_TRY(auto statement,
           db_.prepare(by_issue ? "SELECT data, pending FROM objects WHERE entity IN ('activity', "
                                  "'issue_comment') AND entity = ?1 AND json_extract(data, "
                                  "'$.issue_id') IN (SELECT value FROM json_each(?2)) AND "
                                  "workspace_id = ?3"
                                : "SELECT data, pending FROM objects WHERE entity = ?1 AND id IN "
                                  "(SELECT value FROM json_each(?2)) AND workspace_id = ?3"));
  VUSK_TRY_VOID(statement.bind(1, to_string(kind)));
  VUSK_TRY_VOID(statement.bind(2, id_list(ids)));
  VUSK_TRY_VOID(statement.bind(3, workspace_id));
  return statement;
}

Result<std::vector<WithPending<Message>>> Store::replies(std::string_view thread_id) {
  VUSK_TRY(auto statement, db_.prepare("SELECT data, pending FROM objects WHERE entity = 'message' "
                                       "AND thread = ?1 ORDER BY at ASC"));
  VUSK_TRY_VOID(statement.bind(1, thread_id));
  return read_rows<Message>(statement);
}

Result<std::vector<Message>> Store::drop_flags(Result<std::vector<WithPending<Message>>> rows) {
  if (!rows) return std::unexpected(std::move(rows).error());
  std::vector<Message> out;
  out.reserve(rows->size());
  for (auto& row : *rows) out.push_back(std::move(row.record));
  return out;
}

Result<std::vector<Message>> Store::messages_since(std::string_view channel_id,
                                                   std::int64_t since) {
  VUSK_TRY(auto statement, db_.prepare("SELECT data, pending FROM objects WHERE entity = 'message' "
                                       "AND scope = ?1 AND at > ?2"));
  VUSK_TRY_VOID(statement.bind(1, channel_id));
  VUSK_TRY_VOID(statement.bind(2, since));
  return drop_flags(read_rows<Message>(statement));
}

Result<std::vector<Message>> Store::workspace_messages_since(std::string_view workspace_id,
                                                             std::int64_t since) {
  VUSK_TRY(auto statement, db_.prepare("SELECT data, pending FROM objects WHERE entity = 'message' "
                                       "AND workspace_id = ?1 AND at > ?2"));
  VUSK_TRY_VOID(statement.bind(1, workspace_id));
  VUSK_TRY_VOID(statement.bind(2, since));
  return drop_flags(read_rows<Message>(statement));
}

Result<std::vector<WithPending<PageComment>>> Store::page_comments(std::string_view workspace_id,
                                                                   std::string_view page_id) {
  // Written as the partial index on the comments' page is, so the read uses it.
  VUSK_TRY(auto statement,
           db_.prepare("SELECT data, pending FROM objects WHERE entity = 'page_comment' AND "
                       "json_extract(data, '$.page_id') = ?2 AND workspace_id = ?1"));
  VUSK_TRY_VOID(statement.bind(1, workspace_id));
  VUSK_TRY_VOID(statement.bind(2, page_id));
  return read_rows<PageComment>(statement);
}

Result<std::vector<Activity>> Store::project_activities(std::string_view workspace_id,
                                                        std::string_view project_id) {
  // Written as the partial index on the entries' project is, so the read uses it.
  VUSK_TRY(auto statement,
           db_.prepare("SELECT data, pending FROM objects WHERE entity = 'activity' AND "
                       "json_extract(data, '$.project_id') = ?2 AND workspace_id = ?1"));
  VUSK_TRY_VOID(statement.bind(1, workspace_id));
  VUSK_TRY_VOID(statement.bind(2, project_id));
  VUSK_TRY(auto rows, read_rows<Activity>(statement));
  std::vector<Activity> out;
  out.reserve(rows.size());
  for (auto& row : rows) out.push_back(std::move(row.record));
  return out;
}

Result<std::vector<Message>> Store::pinned_messages(std::string_view channel_id) {
  VUSK_TRY(Reused statement, reuse(Sql::pinned_messages));
  VUSK_TRY_VOID(statement->bind(1, channel_id));
  return drop_flags(read_rows<Message>(*statement));
}

Result<std::vector<WithPending<Issue>>> Store::project_issues(std::string_view workspace_id,
                                                              std::string_view project_id) {
  struct Row {
    std::int64_t rowid;
    WithPending<Issue> issue;
  };
  std::vector<Row> rows;
  const auto read = [&rows](sqlite::Statement& statement) -> Result<void> {
    for (;;) {
      VUSK_TRY(bool row, statement.step());
      if (!row) return {};
      auto record = json::from_text<Issue>(statement.text(0));
      if (!record) return std::unexpected(CoreError::Storage{std::move(record.error().message)});
      rows.push_back({statement.integer(2), {std::move(*record), statement.integer(1) != 0}});
    }
  };
  VUSK_TRY(auto own, db_.prepare("SELECT data, pending, rowid FROM objects INDEXED BY "
                                 "issues_by_project WHERE entity = 'issue' AND json_extract(data, "
                                 "'$.project_id') = ?2 AND workspace_id = ?1"));
  VUSK_TRY_VOID(own.bind(1, workspace_id));
  VUSK_TRY_VOID(own.bind(2, project_id));
  VUSK_TRY_VOID(read(own));
  // Sub-tasks filed under another project still count toward their parent. The parents travel
  // as one JSON array, so one statement reads the children of them all.
  if (!rows.empty()) {
    std::string parents = "[";
    for (const Row& r : rows) {
      if (parents.size() > 1) parents.push_back(',');
      json::write_string(r.issue.record.id.str(), parents);
    }
    parents.push_back(']');
    VUSK_TRY(auto children,
             db_.prepare("SELECT data, pending, rowid FROM objects INDEXED BY issues_by_parent "
                         "WHERE entity = 'issue' AND json_extract(data, '$.parent_id') IN (SELECT "
                         "value FROM json_each(?3)) AND json_extract(data, '$.project_id') IS NOT "
                         "?2 AND workspace_id = ?1"));
    VUSK_TRY_VOID(children.bind(1, workspace_id));
    VUSK_TRY_VOID(children.bind(2, project_id));
    VUSK_TRY_VOID(children.bind_static(3, parents));
    VUSK_TRY_VOID(read(children));
  }
  // The order of a whole-kind read, so ties elsewhere fall as they did.
  std::ranges::sort(rows, [](const Row& a, const Row& b) { return a.rowid < b.rowid; });
  std::vector<WithPending<Issue>> out;
  out.reserve(rows.size());
  for (Row& r : rows) out.push_back(std::move(r.issue));
  return out;
}

Result<bool> Store::may_be_since(std::string_view workspace_id, EntityKind kind,
                                 std::int64_t micros) {
  VUSK_TRY(auto statement,
           db_.prepare("SELECT EXISTS (SELECT 1 FROM objects WHERE workspace_id = ?1 AND entity = "
                       "?2 AND at IS NULL) OR EXISTS (SELECT 1 FROM objects WHERE workspace_id = "
                       "?1 AND entity = ?2 AND at >= ?3)"));
  VUSK_TRY_VOID(statement.bind(1, workspace_id));
  VUSK_TRY_VOID(statement.bind(2, to_string(kind)));
  VUSK_TRY_VOID(statement.bind(3, micros));
  VUSK_TRY(bool row, statement.step());
  return row && statement.integer(0) != 0;
}

Result<std::optional<std::string>> Store::latest_message_id(std::string_view channel_id) {
  VUSK_TRY(auto statement, db_.prepare("SELECT id FROM objects WHERE entity = 'message' AND scope "
                                       "= ?1 AND pending = 0 ORDER BY at DESC LIMIT 1"));
  VUSK_TRY_VOID(statement.bind(1, channel_id));
  VUSK_TRY(bool row, statement.step());
  if (!row) return std::optional<std::string>{};
  return std::optional<std::string>(statement.text(0));
}

}  // namespace vusk
