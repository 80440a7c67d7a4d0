#pragma once
// The cache database "vusk.sqlite": every synced object of the opened workspaces as JSON text,
// pending local copies, the applied sequence number per workspace, and small named values.
// A Store is used only under the client's cache lock; it has no lock of its own.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/sync.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vusk {

namespace sqlite {

class Statement;

// One connection; closed with the object (a failure while closing is ignored).
class Db {
 public:
  Db() = default;
  explicit Db(sqlite3* db) : db_(db) {}
  Db(Db&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Db& operator=(Db&& other) noexcept;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db();

  [[nodiscard]] sqlite3* get() const { return db_; }
  // Runs a script of one or more statements that bind nothing.
  Result<void> exec(const char* sql);
  Result<Statement> prepare(std::string_view sql);
  // Storage carrying SQLite's text of the connection's last failure.
  [[nodiscard]] CoreError error() const;
  [[nodiscard]] bool in_transaction() const;

 private:
  sqlite3* db_ = nullptr;
};

// A prepared statement; parameters are 1-based, columns 0-based.
class Statement {
 public:
  Statement(Statement&& other) noexcept
      : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Result<void> bind(int index, std::string_view text);
  // Binds without a copy: the text must stay unchanged until the statement is reset or the
  // parameter bound again.
  Result<void> bind_static(int index, std::string_view text);
  Result<void> bind(int index, const std::string& text) {
    return bind(index, std::string_view(text));
  }
  Result<void> bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Result<void> bind(int index, std::int64_t value);
  Result<void> bind_null(int index);
  Result<void> bind(int index, const std::optional<std::string>& text);
  Result<void> bind(int index, std::optional<std::int64_t> value);

  // True while a row is available.
  Result<bool> step();
  // Steps to the end, for statements that return no rows.
  Result<void> run();
  // The same; false when the statement would have repeated the primary key, with nothing written.
  Result<bool> run_unless_duplicate();
  // Makes the statement ready to run again with new parameters.
  void reset();

  [[nodiscard]] std::string_view text(int column) const;
  [[nodiscard]] std::int64_t integer(int column) const;
  [[nodiscard]] bool is_null(int column) const;

 private:
  friend class Db;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  [[nodiscard]] Result<void> check(int rc) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

}  // namespace sqlite

// The columns broken out of a message's JSON. Task activity and comments carry their time too,
// and an event the latest of its creation, change, cancellation and invitation times, or the
// earliest time there is without any of them: an event row with no time is one stored before
// the times were kept. An event also carries the latest instant any of its occurrences can end,
// in any zone; every other kind has none.
struct Derived {
  std::optional<std::string> scope;   // "channel_id"
  std::optional<std::string> thread;  // "parent_id"
  std::optional<std::int64_t> at;     // "created_at", microseconds since 1970, sub-micro digits cut
  // "ends_by", seconds since 1970; the far end of time for a series without a last day or an
  // event whose times or repeat cannot be read here.
  std::optional<std::int64_t> ends_by;

  bool operator==(const Derived&) const = default;
};

Derived derive(EntityKind kind, const json::Value& data);

// Result of applying one change batch.
struct Applied {
  std::int64_t seq = 0;  // the workspace's last applied sequence number afterwards
  bool operator==(const Applied&) const = default;
};
struct Gap {
  std::int64_t last_seq = 0;  // the stored number; nothing was written
  bool operator==(const Gap&) const = default;
};
using ApplyOutcome = std::variant<Applied, Gap>;

// A record read with its row's pending mark.
template <class T>
struct WithPending {
  T record;
  bool pending = false;

  bool operator==(const WithPending&) const = default;
};

class Store {
 public:
  static constexpr int kFormatVersion = 5;
  static constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

  // Opens or creates the file and brings it to format version 5. A file of version 4 keeps
  // every row: the columns it lacks or left empty are filled from each row's text, once. A file
  // of another version, or one of version 4 that cannot be brought on, loses its objects and
  // sequence marks and keeps kv. A second connection to the same file waits up to
  // `busy_timeout` for a lock.
  static Result<Store> open(const std::string& path,
                            std::chrono::milliseconds busy_timeout = kDefaultBusyTimeout);

  Store(Store&&) noexcept = default;
  Store& operator=(Store&&) noexcept = default;

  // --- Named values
  Result<std::optional<std::string>> get_kv(std::string_view key);
  // No value deletes the key.
  Result<void> set_kv(std::string_view key, std::optional<std::string_view> value);

  // --- Sequence marks and message times
  Result<std::int64_t> last_seq(std::string_view workspace_id);  // 0 without a row
  Result<std::optional<std::int64_t>> latest_at(std::string_view channel_id);

  // --- Objects
  Result<std::optional<std::string>> raw(EntityKind kind, std::string_view id);
  // The same with the row's pending mark.
  Result<std::optional<WithPending<std::string>>> raw_with_pending(EntityKind kind,
                                                                   std::string_view id);
  // Only a row of that workspace.
  Result<std::optional<std::string>> raw_in(std::string_view workspace_id, EntityKind kind,
                                            std::string_view id);
  Result<bool> has(EntityKind kind, std::string_view id);
  // Which of the ids (canonical text) have a row of the kind, in one statement.
  Result<std::vector<std::string>> existing(EntityKind kind, std::span<const std::string> ids);
  // Upserts one object; an existing row keeps its workspace id.
  Result<void> write(std::string_view workspace_id, EntityKind kind, std::string_view id,
                     const json::Value& data, bool pending);
  Result<void> put_pending(std::string_view workspace_id, EntityKind kind, std::string_view id,
                           const json::Value& value);
  // Undoes a pending write: the old text back (not pending unless told), or the row deleted.
  Result<void> restore(std::string_view workspace_id, EntityKind kind, std::string_view id,
                       std::optional<std::string_view> old, bool pending = false);
  // Applies a batch in one transaction, all or nothing, skipping changes at or below the
  // stored number.
  Result<ApplyOutcome> apply(std::string_view workspace_id, std::int64_t first_seq,
                             std::int64_t last_seq, std::span<const Change> changes);
  // Drops one workspace's objects and sequence mark, in one transaction.
  Result<void> forget(std::string_view workspace_id);
  // Empties kv, sync_state and objects in one transaction and, once that has committed, starts a
  // new generation; a failed wipe leaves the session's work as it was.
  Result<void> wipe();

  // Lets go of the file's pages that reads have mapped: they count in the process's resident
  // memory while mapped, and stay in the system's file cache, so the next read maps them again
  // without reading the disk. Waits for a read still holding mapped pages to end. Until its
  // first call, reads copy pages through SQLite's page cache and map nothing; from then on they
  // map the file.
  Result<void> release_mapping();

  // --- Session generation. Bumped (under the cache lock) whenever the session changes; work
  // started under an earlier generation must not write. wipe() bumps it too.
  [[nodiscard]] std::uint64_t generation() const { return generation_; }
  void bump_generation() {
    ++generation_;
    bases_.clear();
    memos_.clear();
  }

  // --- What lies under the rows that writes of this generation made pending, kept in memory
  // only: the copy a refused write goes back to, so that overlapping writes never put one
  // another's unconfirmed copy back as if confirmed.
  struct Base {
    std::optional<std::string> text{};  // none: no row
    // The row was already pending when the first of these writes began (its answer never came),
    // so its confirmed copy is unknown and a rollback to it keeps the mark.
    bool pending = false;
    std::vector<std::string> waiting{};  // copies of the writes still waiting, oldest first
  };
  std::map<std::pair<EntityKind, std::string>, Base>& bases() { return bases_; }

  // --- Change marks. A mark moves whenever a row it covers may have changed: on every write
  // of this connection (its own triggers see each row), on every rollback, and once another
  // connection has committed. What was read from the rows at one mark holds while it stays.
  std::uint64_t kind_mark(EntityKind kind);
  // The same for the messages of one channel (its canonical id text).
  std::uint64_t channel_mark(std::string_view channel_id);
  // The ids of the channel's messages written, moved or removed since `mark` (a channel_mark read
  // earlier), each once; none when that is not known: too many since, or changes undone or made
  // by another connection.
  std::optional<std::vector<std::string>> channel_changes_since(std::string_view channel_id,
                                                                std::uint64_t mark);

  // A reader's own memo of type M, one per connection, dropped with the session.
  template <class M>
  M& memo();

  // As all(), shared with the other readers of the kind until one of its rows changes.
  template <class T>
  Result<std::shared_ptr<const std::vector<T>>> shared_all(std::string_view workspace_id,
                                                           EntityKind kind = entity_kind_of<T>);

  template <class T>
  Result<std::shared_ptr<const std::vector<WithPending<T>>>> shared_all_with_pending(
      std::string_view workspace_id, EntityKind kind = entity_kind_of<T>);

  // --- Typed reads. Rows that no longer parse fail the whole read with Storage.
  template <class T>
  Result<std::vector<T>> all(std::string_view workspace_id, EntityKind kind = entity_kind_of<T>);
  template <class T>
  Result<std::vector<WithPending<T>>> all_with_pending(std::string_view workspace_id,
                                                       EntityKind kind = entity_kind_of<T>);
  // By kind and id in any workspace, pending or not.
  template <class T>
  Result<std::optional<T>> get(EntityKind kind, std::string_view id);
  template <class T>
  Result<std::optional<T>> get(std::string_view id) {
    return get<T>(entity_kind_of<T>, id);
  }

  // Every activity or issue_comment object of the workspace whose "issue_id" is exactly
  // `issue_id`: one task's history entries or comments, found through their index.
  template <class T>
  Result<std::vector<WithPending<T>>> all_of_issue(std::string_view workspace_id,
                                                   std::string_view issue_id,
                                                   EntityKind kind = entity_kind_of<T>);

  // The objects of the kind in the workspace with a stored time at or after `micros`, and those
  // with none, which may be newer (as may_be_since counts them).
  template <class T>
  Result<std::vector<T>> all_since(std::string_view workspace_id, std::int64_t micros,
                                   EntityKind kind = entity_kind_of<T>);
  // The workspace's events of which some occurrence may end at or after `from` (seconds since
  // 1970), through the index of their ends, in the order of all_with_pending.
  Result<std::vector<WithPending<Event>>> events_ending_after(std::string_view workspace_id,
                                                              std::int64_t from);
  // The objects of the kind in the workspace among the ids (canonical text), in one statement.
  template <class T>
  Result<std::vector<T>> some(std::string_view workspace_id, std::span<const std::string> ids,
                              EntityKind kind = entity_kind_of<T>);
  // Every activity or issue_comment object of the workspace whose "issue_id" is among the ids,
  // in one statement through the index all_of_issue uses.
  template <class T>
  Result<std::vector<T>> all_of_issues(std::string_view workspace_id,
                                       std::span<const std::string> issue_ids,
                                       EntityKind kind = entity_kind_of<T>);

  // The `limit` newest top-level messages of a channel, oldest first.
  Result<std::vector<WithPending<Message>>> channel_messages(std::string_view channel_id,
                                                             std::uint32_t limit);
  // Every reply of a thread, oldest first; the first message itself is not included.
  Result<std::vector<WithPending<Message>>> replies(std::string_view thread_id);
  // Messages of a channel (replies included) created after `since` microseconds.
  Result<std::vector<Message>> messages_since(std::string_view channel_id, std::int64_t since);
  Result<std::vector<Message>> workspace_messages_since(std::string_view workspace_id,
                                                        std::int64_t since);
  // Whether some object of the kind in the workspace has a stored time at or after `micros`, or
  // has none (rows stored before the time was kept count as possibly newer).
  Result<bool> may_be_since(std::string_view workspace_id, EntityKind kind, std::int64_t micros);
  // The newest confirmed message of a channel by `at`, replies included.
  Result<std::optional<std::string>> latest_message_id(std::string_view channel_id);

  // The comments of one page (its canonical id text), through the index on their page.
  Result<std::vector<WithPending<PageComment>>> page_comments(std::string_view workspace_id,
                                                              std::string_view page_id);

  // The history entries of one project (its canonical id text), through the index on their
  // project.
  Result<std::vector<Activity>> project_activities(std::string_view workspace_id,
                                                   std::string_view project_id);

  // The pinned messages of a channel, as messages_since would hold them, deleted ones too.
  Result<std::vector<Message>> pinned_messages(std::string_view channel_id);
  // The tasks of one project (its canonical id text) and the sub-tasks of those tasks filed
  // elsewhere, in the order of all_with_pending.
  Result<std::vector<WithPending<Issue>>> project_issues(std::string_view workspace_id,
                                                         std::string_view project_id);

  // The connection itself, for tests that inject faults; the core reads and writes through the
  // methods above.
  sqlite::Db& db() { return db_; }

 private:
  // The statements of the frequent calls, prepared once per connection.
  enum class Sql : std::uint8_t {
    get_kv,
    last_seq,
    raw,
    raw_with_pending,
    raw_in,
    has,
    upsert,
    insert_object,
    update_object,
    delete_object,
    all_with_pending,
    data_version,
    channel_messages,
    pinned_messages,
    count_
  };
  // Hands out a statement of the connection's set and resets it (bindings too) when it goes, so
  // no read is left open between calls.
  class Reused {
   public:
    explicit Reused(sqlite::Statement& statement) : statement_(&statement) {}
    Reused(Reused&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
    Reused& operator=(Reused&&) = delete;
    ~Reused() {
      if (statement_) statement_->reset();
    }
    sqlite::Statement& operator*() const { return *statement_; }
    sqlite::Statement* operator->() const { return statement_; }

   private:
    sqlite::Statement* statement_;
  };
  Result<Reused> reuse(Sql which);

  struct Marks;
  struct MarksDeleter {
    void operator()(Marks* marks) const;
  };
  Store(std::unique_ptr<Marks, MarksDeleter> marks, sqlite::Db db);
  // Moves every mark when another connection has committed since the last look.
  void check_foreign_commits();

  // One kind's rows as read(), kept at the kind's mark until it moves.
  template <class Row, class Read>
  Result<std::shared_ptr<const std::vector<Row>>> shared_rows(std::string_view workspace_id,
                                                              EntityKind kind, Read read);

  template <class T>
  struct SharedRows {
    std::map<std::pair<EntityKind, std::string>,
             std::pair<std::uint64_t, std::shared_ptr<const std::vector<T>>>>
        rows;
  };

  template <class T>
  static Result<std::vector<WithPending<T>>> read_rows(sqlite::Statement& statement);
  Result<sqlite::Statement> issue_rows(std::string_view workspace_id, EntityKind kind,
                                       std::string_view issue_id);
  // The statements of all_since, some and all_of_issues, bound.
  Result<sqlite::Statement> rows_since(std::string_view workspace_id, EntityKind kind,
                                       std::int64_t micros);
  Result<sqlite::Statement> rows_among(std::string_view workspace_id, EntityKind kind,
                                       std::span<const std::string> ids, bool by_issue);
  template <class T>
  static Result<std::vector<T>> records_of(Result<sqlite::Statement> statement);
  static Result<std::vector<Message>> drop_flags(Result<std::vector<WithPending<Message>>> rows);

  // Before the connection, whose triggers and hooks write to it until it closes.
  std::unique_ptr<Marks, MarksDeleter> marks_;
  sqlite::Db db_;
  // Declared after the connection, so they are finalized before it closes.
  std::array<std::optional<sqlite::Statement>, static_cast<std::size_t>(Sql::count_)> reused_;
  std::uint64_t generation_ = 0;
  std::map<std::pair<EntityKind, std::string>, Base> bases_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> memos_;
};

// --- Template definitions

template <class T>
Result<std::vector<WithPending<T>>> Store::read_rows(sqlite::Statement& statement) {
  std::vector<WithPending<T>> out;
  for (;;) {
    VUSK_TRY(bool row, statement.step());
    if (!row) break;
    auto record = json::from_text<T>(statement.text(0));
    if (!record) return std::unexpected(CoreError::Storage{std::move(record.error().message)});
    out.push_back({std::move(*record), statement.integer(1) != 0});
  }
  return out;
}

template <class T>
Result<std::vector<WithPending<T>>> Store::all_with_pending(std::string_view workspace_id,
                                                            EntityKind kind) {
  VUSK_TRY(Reused statement, reuse(Sql::all_with_pending));
  VUSK_TRY_VOID(statement->bind(1, workspace_id));
  VUSK_TRY_VOID(statement->bind(2, to_string(kind)));
  return read_rows<T>(*statement);
}

template <class T>
Result<std::vector<T>> Store::all(std::string_view workspace_id, EntityKind kind) {
  VUSK_TRY(auto rows, all_with_pending<T>(workspace_id, kind));
  std::vector<T> out;
  out.reserve(rows.size());
  for (auto& row : rows) out.push_back(std::move(row.record));
  return out;
}

template <class M>
M& Store::memo() {
  std::shared_ptr<void>& slot = memos_[std::type_index(typeid(M))];
  if (!slot) slot = std::make_shared<M>();
  return *static_cast<M*>(slot.get());
}

template <class Row, class Read>
Result<std::shared_ptr<const std::vector<Row>>> Store::shared_rows(std::string_view workspace_id,
                                                                   EntityKind kind, Read read) {
  const std::uint64_t mark = kind_mark(kind);
  auto& [at, rows] = memo<SharedRows<Row>>().rows[{kind, std::string(workspace_id)}];
  if (rows && at == mark) return rows;
  rows.reset();
  VUSK_TRY(std::vector<Row> fresh, read());
  at = mark;
  rows = std::make_shared<const std::vector<Row>>(std::move(fresh));
  return rows;
}

template <class T>
Result<std::shared_ptr<const std::vector<T>>> Store::shared_all(std::string_view workspace_id,
                                                                EntityKind kind) {
  return shared_rows<T>(workspace_id, kind, [&] { return all<T>(workspace_id, kind); });
}

template <class T>
Result<std::shared_ptr<const std::vector<WithPending<T>>>> Store::shared_all_with_pending(
    std::string_view workspace_id, EntityKind kind) {
  return shared_rows<WithPending<T>>(workspace_id, kind,
                                     [&] { return all_with_pending<T>(workspace_id, kind); });
}

template <class T>
Result<std::vector<WithPending<T>>> Store::all_of_issue(std::string_view workspace_id,
                                                        std::string_view issue_id,
                                                        EntityKind kind) {
  VUSK_TRY(sqlite::Statement statement, issue_rows(workspace_id, kind, issue_id));
  return read_rows<T>(statement);
}

template <class T>
Result<std::vector<T>> Store::records_of(Result<sqlite::Statement> statement) {
  if (!statement) return std::unexpected(std::move(statement).error());
  VUSK_TRY(auto rows, read_rows<T>(*statement));
  std::vector<T> out;
  out.reserve(rows.size());
  for (auto& row : rows) out.push_back(std::move(row.record));
  return out;
}

template <class T>
Result<std::vector<T>> Store::all_since(std::string_view workspace_id, std::int64_t micros,
                                        EntityKind kind) {
  return records_of<T>(rows_since(workspace_id, kind, micros));
}

template <class T>
Result<std::vector<T>> Store::some(std::string_view workspace_id, std::span<const std::string> ids,
                                   EntityKind kind) {
  if (ids.empty()) return std::vector<T>{};
  return records_of<T>(rows_among(workspace_id, kind, ids, false));
}

template <class T>
Result<std::vector<T>> Store::all_of_issues(std::string_view workspace_id,
                                            std::span<const std::string> issue_ids,
                                            EntityKind kind) {
  if (issue_ids.empty()) return std::vector<T>{};
  return records_of<T>(rows_among(workspace_id, kind, issue_ids, true));
}

template <class T>
Result<std::optional<T>> Store::get(EntityKind kind, std::string_view id) {
  VUSK_TRY(auto text, raw(kind, id));
  if (!text) return std::optional<T>{};
  auto record = json::from_text<T>(*text);
  if (!record) return std::unexpected(CoreError::Storage{std::move(record.error().message)});
  return std::optional<T>(std::move(*record));
}

}  // namespace vusk
