/*
 * Runs the cache's SQLite store against real files in temporary folders, and checks both what its
 * methods return and the rows, columns and version it leaves on disk. A test usually writes
 * through write, put_pending or apply, then reads back through the typed reads, through row on the
 * store's own connection, or through RawDb on a second one. Changes for apply are built by upsert,
 * remove and label_change, and their sequence numbers have to continue from the mark kept for the
 * workspace. The fixture gives each test its own path, so opening twice within a test reaches the
 * same file. The derive tests need no file, since they turn parsed JSON straight into column
 * values.
 */
#include "core/engine/store.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "tests/support/test_support.h"

namespace vusk {
namespace store_test {

using test::id;
using test::sid;
using test::TempDir;

// A second, plain connection to the same file, for setting up and inspecting it from outside.
class RawDb {
 public:
  // A failed open is reported as a test failure rather than thrown, so construction still finishes
  // and the destructor still closes whatever handle SQLite handed back.
  explicit RawDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
  }
  // Closing a null handle does nothing. SQLite refuses to close a connection that still has
  // unfinalized statements, so column finalizes its own before it returns.
  ~RawDb() { sqlite3_close(db_); }
  // The object owns its connection; a copy would close the same handle a second time.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs several statements split by semicolons in one call, which the setup scripts below depend
  // on. SQLite allocates the error text and the caller has to free it; freeing the null left by a
  // successful run does nothing.
  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error ? error : "?");
    }
    sqlite3_free(error);
  }
  // The first column of every row, as text ("NULL" for null).
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      // SQLite's text pointer lasts only until the next step, so each value is copied into the
      // result at once.
      out.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(stmt);
    return out;
  }
  // Returns the first row's value. No row gives an empty string while an SQL null gives "NULL", so
  // the two can be told apart.
  std::string scalar(const std::string& sql) {
    auto rows = column(sql);
    return rows.empty() ? "" : rows.front();
  }

 private:
  sqlite3* db_ = nullptr;
};

// One object row as stored.
struct Row {
  std::string workspace_id;
  std::string data;
  bool pending = false;
  // An empty optional stands for an SQL null, which keeps a null column distinct from an empty
  // string or a zero.
  std::optional<std::string> scope, thread;
  std::optional<std::int64_t> at;
};

// Reads through the store's own connection, so it also sees what that connection has not
// committed. Both kind and id are needed to pick a row, because objects of different kinds may
// share an id.
std::optional<Row> row(Store& store, EntityKind kind, std::string_view object_id) {
  auto statement = store.db().prepare(
      "SELECT workspace_id, data, pending, scope, thread, at FROM objects WHERE entity = ?1 AND "
      "id = ?2");
  EXPECT_TRUE(statement);
  EXPECT_TRUE(statement->bind(1, to_string(kind)));
  EXPECT_TRUE(statement->bind(2, object_id));
  auto has_row = statement->step();
  EXPECT_TRUE(has_row);
  // No matching row is an ordinary answer here, and a test that expects one has to check before it
  // dereferences the result.
  if (!*has_row) return std::nullopt;
  // The texts are copied into strings of their own, since the statement they are read from ends
  // with this function.
  Row r{std::string(statement->text(0)),
        std::string(statement->text(1)),
        statement->integer(2) != 0,
        std::nullopt,
        std::nullopt,
        std::nullopt};
  if (!statement->is_null(3)) r.scope = std::string(statement->text(3));
  if (!statement->is_null(4)) r.thread = std::string(statement->text(4));
  if (!statement->is_null(5)) r.at = statement->integer(5);
  return r;
}

// Counts rows of every workspace and kind, pending ones included, so zero means that nothing at
// all is cached.
std::size_t object_count(Store& store) {
  auto statement = store.db().prepare("SELECT COUNT(*) FROM objects");
  EXPECT_TRUE(statement && statement->step());
  return static_cast<std::size_t>(statement->integer(0));
}

template <class T>
json::Value value_of(const T& record) {
  return json::to_value(record);
}

// Carries no workspace of its own: the one that counts is passed to apply beside the batch, and
// one inside the data is just part of the text.
Change upsert(std::int64_t seq, EntityKind kind, Uuid object_id, json::Value data) {
  Change c;
  c.seq = seq;
  c.entity = kind;
  c.id = object_id;
  c.op = ChangeOp::upsert;
  c.data = std::move(data);
  return c;
}

// Leaves data at its default, as a deletion is described by its kind and id alone.
Change remove(std::int64_t seq, EntityKind kind, Uuid object_id) {
  Change c;
  c.seq = seq;
  c.entity = kind;
  c.id = object_id;
  c.op = ChangeOp::delete_;
  return c;
}

// The label's number gives both its id and its name: label_change(1, 10) is sequence 1 for the
// object id(10), named "label 10". The workspace argument goes into the data only, so a test can
// make it differ from the workspace handed to apply.
Change label_change(std::int64_t seq, unsigned label_id, unsigned workspace = 1) {
  return upsert(seq, EntityKind::label, id(label_id),
                value_of(test::label(label_id, workspace, fmt::format("label {}", label_id))));
}

// The text form of id(1), the workspace that label_change uses by default and meeting always uses.
const std::string kWs = sid(1);
const std::string kOtherWs = sid(2);

// A half-hour event of the first workspace.
Event meeting(unsigned n, const DateTime& starts) {
  return Event{.id = id(n),
               .workspace_id = id(1),
               .owner_id = id(30),
               .title = fmt::format("event {}", n),
               .starts_at = starts,
               .ends_at = DateTime::from_unix_seconds(starts.seconds + 1800)};
}

// The test framework builds a new fixture for each test, so no test sees rows or marks left by
// another. The path stays the same within one test, which lets it close the store, alter the file
// and open it again.
class StoreTest : public ::testing::Test {
 protected:
  // Throws on failure because the fatal assertions can only be used in functions returning void;
  // the framework turns the exception into a failed test. A short busy time makes a store that
  // gives up on a lock early.
  Store open(std::chrono::milliseconds busy = Store::kDefaultBusyTimeout) {
    auto store = Store::open(path, busy);
    if (!store) throw std::runtime_error(store.error().text());
    return std::move(*store);
  }

  // Has to stay declared before path, whose initializer asks it for a file name; members are built
  // in the order of their declaration.
  TempDir dir;
  std::string path = dir.file("vusk.sqlite");
};

// ---------------------------------------------------------------------------------------------
// Opening and the format version

TEST_F(StoreTest, NewFileGetsTheSchemaAndVersion5) {
  {
    // The store lives in an inner scope so that it is closed before the raw connection looks at
    // the file.
    Store store = open();
    EXPECT_EQ(store.last_seq(kWs), 0);
  }
  RawDb raw(path);
  EXPECT_EQ(raw.scalar("PRAGMA user_version"), "5");
  // Write-ahead mode is recorded in the file itself, so a connection that never asked for it still
  // reports it.
  EXPECT_EQ(raw.scalar("PRAGMA journal_mode"), "wal");
  // Tables and indexes are listed together. The filter drops the names SQLite gives to its own
  // objects, such as the automatic indexes behind primary keys.
  auto names =
      raw.column("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
  EXPECT_EQ(names,
            (std::vector<std::string>{"activity_by_project", "events_by_end", "issues_by_parent",
                                      "issues_by_project", "kv", "message_counts", "objects",
                                      "objects_by_issue", "objects_by_scope", "objects_by_thread",
                                      "objects_by_time", "objects_by_workspace",
                                      "page_comments_by_page", "pinned_messages", "sync_state"}));
  EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('objects') ORDER BY cid"),
            (std::vector<std::string>{"entity", "id", "workspace_id", "data", "pending", "scope",
                                      "thread", "at", "ends_by"}));
  // The order of the columns is compared, not just their set: an index serves a lookup through its
  // leading columns, so the same columns in another order would not serve the same reads.
  EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('objects_by_scope') ORDER BY seqno"),
            (std::vector<std::string>{"entity", "scope", "thread", "at"}));
  EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('objects_by_thread') ORDER BY seqno"),
            (std::vector<std::string>{"entity", "thread", "at"}));
  EXPECT_EQ(raw.column("SELECT name FROM pragma_index_info('objects_by_workspace') ORDER BY seqno"),
            (std::vector<std::string>{"workspace_id", "entity"}));
}

// The rows and the mark have to go together. Had the mark stayed at 17 with the objects gone,
// apply would take changes 1 to 17 as already stored and skip them, and the cache would stay empty
// of them.
TEST_F(StoreTest, AnotherVersionLosesObjectsAndMarksButKeepsKv) {
  {
    RawDb raw(path);
    // Builds an older file by hand: its objects table has three columns, and a row in each table
    // shows which of them survive the open.
    raw.exec(
        "CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO kv VALUES ('session.json', '{}');"
        "CREATE TABLE objects (entity TEXT, id TEXT, data TEXT);"
        "INSERT INTO objects VALUES ('label', 'x', '{}');"
        "CREATE TABLE sync_state (workspace_id TEXT PRIMARY KEY, last_seq INTEGER NOT NULL);"
        "INSERT INTO sync_state VALUES ('" +
        kWs +
        "', 17);"
        "PRAGMA user_version = 3;");
  }
  Store store = open();
  EXPECT_EQ(store.get_kv("session.json").value(), std::optional<std::string>("{}"));
  EXPECT_EQ(store.last_seq(kWs), 0);
  EXPECT_EQ(object_count(store), 0u);
  // The rebuilt table has the current columns.
  ASSERT_TRUE(store.write(kWs, EntityKind::label, sid(3), value_of(test::label(3, 1, "a")), false));
  EXPECT_EQ(RawDb(path).scalar("PRAGMA user_version"), "5");
}

// The first store closes at the end of the inner scope, so the second one reads everything from
// disk. The three rows are labels 10 and 11 from the batch and the pending label 12, whose flag
// has to survive as well.
TEST_F(StoreTest, ReopeningVersion5KeepsEveryRow) {
  {
    Store store = open();
    ASSERT_TRUE(store.set_kv("k", "v"));
    std::vector<Change> batch{label_change(1, 10), label_change(2, 11)};
    ASSERT_EQ(store.apply(kWs, 1, 2, batch), ApplyOutcome(Applied{2}));
    ASSERT_TRUE(
        store.put_pending(kWs, EntityKind::label, sid(12), value_of(test::label(12, 1, "p"))));
  }
  Store store = open();
  EXPECT_EQ(store.get_kv("k").value(), std::optional<std::string>("v"));
  EXPECT_EQ(store.last_seq(kWs), 2);
  EXPECT_EQ(object_count(store), 3u);
  EXPECT_TRUE(row(store, EntityKind::label, sid(12))->pending);
}

// A start opens the cache before its first frame: a current file is read, not written, so the
// open neither commits nor waits for the disk.
TEST_F(StoreTest, OpeningACurrentFileWritesNothing) {
  { Store store = open(); }
  // The first store created the file, and as its last connection it folded the log back in and
  // removed it when it closed. This open therefore starts with an empty log, and a commit made by
  // it would leave frames there.
  Store store = open();
  std::error_code absent;
  // A missing log does not pass by accident: with an error code, file_size reports the largest
  // unsigned value instead of zero.
  EXPECT_EQ(std::filesystem::file_size(path + "-wal", absent), 0u) << absent.message();
  EXPECT_EQ(RawDb(path).scalar("PRAGMA user_version"), "5");
}

// A file of version 4: no column for the events' ends, and rows written before the times of
// activity, comments and events were kept, whose time is empty though their text has one.
TEST_F(StoreTest, Version4KeepsEveryRowAndGainsTheTimesItLacks) {
  // The invitation is a month before the event starts, so a time column filled from the start
  // would not match the value expected below.
  const DateTime invited = DateTime::parse("2024-01-01T00:00:00Z").value();
  Event timed = meeting(20, DateTime::parse("2024-02-01T10:00:00Z").value());
  timed.guests = {{.user_id = id(31), .invited_at = invited}};
  const Event timeless = meeting(21, timed.starts_at);
  Activity activity;
  activity.id = id(22);
  activity.workspace_id = id(1);
  activity.created_at = invited;
  {
    // The rows are first written in the current format and then cut back to version 4, so that
    // their texts are real ones and just the columns lack something.
    Store store = open();
    ASSERT_EQ(store.apply(kWs, 1, 4,
                          std::vector<Change>{
                              upsert(1, EntityKind::event, timed.id, value_of(timed)),
                              upsert(2, EntityKind::event, timeless.id, value_of(timeless)),
                              upsert(3, EntityKind::activity, activity.id, value_of(activity)),
                              label_change(4, 23),
                          }),
              ApplyOutcome(Applied{4}));
    // Stored under id 24, although its data names event 21. It sits in the other workspace so that
    // its text, broken below, cannot fail the reads of the first one.
    ASSERT_TRUE(store.write(kOtherWs, EntityKind::event, sid(24), value_of(timeless), false));
  }
  {
    RawDb raw(path);
    // The index is dropped first, because SQLite refuses to drop a column that an index still
    // uses. The version is lowered last, and it is what makes the next open treat the file as an
    // old one.
    raw.exec(
        "DROP INDEX events_by_end; ALTER TABLE objects DROP COLUMN ends_by; UPDATE objects SET "
        "at = NULL; UPDATE objects SET data = 'not json' WHERE id = '" +
        sid(24) + "'; PRAGMA user_version = 4;");
  }
  Store store = open();
  EXPECT_EQ(object_count(store), 5u);
  EXPECT_EQ(store.last_seq(kWs), 4);
  // A row's time depends on its kind: the guest's invitation for this event, the creation time for
  // the activity, and none for the label.
  EXPECT_EQ(row(store, EntityKind::event, sid(20))->at, invited.unix_micros());
  // An event without guests gets the lowest value instead of a null, which keeps it out of a
  // window like the one read below.
  EXPECT_EQ(row(store, EntityKind::event, sid(21))->at, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(row(store, EntityKind::activity, sid(22))->at, invited.unix_micros());
  EXPECT_EQ(row(store, EntityKind::label, sid(23))->at, std::nullopt);
  RawDb raw(path);
  EXPECT_EQ(raw.scalar("PRAGMA user_version"), "5");
  // In id order: the two events get their own ends, the activity and the label have none, and the
  // event whose text cannot be parsed gets the largest value, so it counts as never ended.
  EXPECT_EQ(raw.column("SELECT coalesce(ends_by, 'NULL') FROM objects ORDER BY id"),
            (std::vector<std::string>{std::to_string(timed.ends_at.seconds),
                                      std::to_string(timeless.ends_at.seconds), "NULL", "NULL",
                                      std::to_string(std::numeric_limits<std::int64_t>::max())}));
  // Only the event that has a time of the window is read for it; the one whose text is broken is
  // still read by its end, and fails the read as it did.
  const auto since = store.all_since<Event>(kWs, invited.unix_micros());
  ASSERT_TRUE(since);
  // The window starts exactly at the invitation, so its lower bound is inclusive. The messages'
  // own read since a time, tested further down, is strict instead.
  ASSERT_EQ(since->size(), 1u);
  EXPECT_EQ(since->front().id, timed.id);
  // Any bound lies below the largest end, so the broken row is selected, and its text then fails
  // the whole read instead of being left out.
  EXPECT_TRUE(store.events_ending_after(kOtherWs, 0).error().is<CoreError::Storage>());
}

TEST_F(StoreTest, EventsEndingAfterTakeThoseThatCanStillBeOnInStoredOrder) {
  const DateTime noon = DateTime::parse("2024-03-01T12:00:00Z").value();
  // Each event starts an hour before noon and ends the given number of seconds from it. Ending at
  // -1 is just over, and at 0 it still counts as on.
  const auto ending = [&](unsigned n, std::int64_t ends_in) {
    Event e = meeting(n, DateTime::from_unix_seconds(noon.seconds - 3600));
    e.ends_at = DateTime::from_unix_seconds(noon.seconds + ends_in);
    return e;
  };
  // Written out of id order, so the stored order is not the ids'.
  Event later = ending(40, 60);
  Event ended = ending(41, -1);
  Event just = ending(39, 0);
  Event series = ending(42, -86'400);
  // Its own end lies a day in the past, but a weekly series without a last day has no end, so it
  // has to be found all the same.
  series.repeat = Repeat::weekly;
  Event elsewhere = ending(43, 60);
  elsewhere.workspace_id = id(2);
  Store store = open();
  // The rows go in as 40, 41, 39, 42. With 41 already ended, the result below has to be 40, 39,
  // 42, which neither sorting by id nor sorting by end would give. The series alone is written as
  // pending, to check that the flag comes back with its record.
  for (const Event* e : {&later, &ended, &just, &series}) {
    ASSERT_TRUE(store.write(kWs, EntityKind::event, e->id.str(), value_of(*e), e == &series));
  }
  // This one ends late enough to qualify, so the workspace is what keeps it out.
  ASSERT_TRUE(
      store.write(kOtherWs, EntityKind::event, elsewhere.id.str(), value_of(elsewhere), false));
  const auto found = store.events_ending_after(kWs, noon.seconds);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found,
            (std::vector<WithPending<Event>>{{later, false}, {just, false}, {series, true}}));
}

TEST_F(StoreTest, ASecondConnectionWaitsForTheWriteLock) {
  Store store = open();
  // Both stores are opened before the lock is taken, so that opening plays no part in the waiting;
  // with a busy time of zero a blocked write fails at once.
  Store impatient = open(std::chrono::milliseconds(0));
  RawDb other(path);
  // BEGIN IMMEDIATE takes the write lock straight away and holds it until the commit, and SQLite
  // allows one writer at a time.
  other.exec("BEGIN IMMEDIATE; INSERT INTO kv VALUES ('other', 'x');");
  auto refused = impatient.set_kv("k", "v");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), CoreError(CoreError::Storage{"database is locked"}));

  const auto start = std::chrono::steady_clock::now();
  // The lock is let go from another thread because the write below blocks this one. Until the
  // join, no other thread touches the raw connection.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("COMMIT");
  });
  auto written = store.set_kv("k", "v");
  // Joined before the result is asserted: a fatal assertion returns from the test, and destroying
  // a thread that is still joinable ends the program.
  release.join();
  ASSERT_TRUE(written) << written.error().text();
  // The bound is a little below the 300 ms sleep to leave room for timing, yet far above what a
  // write that did not wait would take.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  // Reading the other connection's row shows that its commit went through and that this write came
  // after it, not instead of it.
  EXPECT_EQ(store.get_kv("other").value(), std::optional<std::string>("x"));
}

TEST_F(StoreTest, OpeningAFolderFails) {
  auto store = Store::open(dir.path().string());
  ASSERT_FALSE(store);
  EXPECT_TRUE(store.error().is<CoreError::Storage>());
}

// ---------------------------------------------------------------------------------------------
// Derived columns

TEST(StoreDerived, ComesFromMessagesOnly) {
  // The channel becomes the scope, the parent message the thread and the creation time the
  // microseconds since 1970. A field that is absent, null or of the wrong type leaves its own
  // column empty without affecting the others.
  const std::string channel = sid(7), parent = sid(8);
  struct Case {
    const char* name;
    EntityKind kind;
    std::string json;
    Derived expected;
  };
  // The expected values are given as scope, thread, time and end. In the offset case,
  // 02:00:00.123456789+02:00 is midnight UTC, so the time is 1704067200 seconds in microseconds
  // plus 123456, with the last three digits dropped. The read state and the channel settings name
  // a channel too, but their kind gives them no columns.
  const Case cases[] = {
      {"midnight",
       EntityKind::message,
       R"({"channel_id":")" + channel +
           R"(","parent_id":null,"created_at":"2024-01-01T00:00:00Z"})",
       {channel, std::nullopt, 1704067200LL * 1000000, std::nullopt}},
      {"nine digits and an offset are cut to UTC micros",
       EntityKind::message,
       R"({"channel_id":")" + channel + R"(","parent_id":")" + parent +
           R"(","created_at":"2024-01-01T02:00:00.123456789+02:00"})",
       {channel, parent, 1704067200LL * 1000000 + 123456, std::nullopt}},
      {"no channel",
       EntityKind::message,
       R"({"parent_id":null,"created_at":"2024-01-01T00:00:00Z"})",
       {std::nullopt, std::nullopt, 1704067200LL * 1000000, std::nullopt}},
      {"unreadable time",
       EntityKind::message,
       R"({"channel_id":")" + channel + R"(","created_at":"yesterday"})",
       {channel, std::nullopt, std::nullopt, std::nullopt}},
      {"time not a string",
       EntityKind::message,
       R"({"channel_id":")" + channel + R"(","created_at":1704067200})",
       {channel, std::nullopt, std::nullopt, std::nullopt}},
      // Microseconds past the int64 range stop at its ends.
      {"far future",
       EntityKind::message,
       R"({"channel_id":")" + channel + R"(","created_at":"+300000-01-01T00:00:00Z"})",
       {channel, std::nullopt, std::numeric_limits<std::int64_t>::max(), std::nullopt}},
      {"far past",
       EntityKind::message,
       R"({"channel_id":")" + channel + R"(","created_at":"-300000-01-01T00:00:00Z"})",
       {channel, std::nullopt, std::numeric_limits<std::int64_t>::min(), std::nullopt}},
      {"channel id not a string", EntityKind::message, R"({"channel_id":5,"parent_id":6})", {}},
      {"read state",
       EntityKind::read_state,
       R"({"channel_id":")" + channel + R"(","created_at":"2024-01-01T00:00:00Z"})",
       {}},
      {"channel settings",
       EntityKind::channel_settings,
       R"({"channel_id":")" + channel + R"("})",
       {}},
  };
  for (const Case& c : cases) {
    auto value = json::parse(c.json);
    ASSERT_TRUE(value) << c.name;
    EXPECT_EQ(derive(c.kind, *value), c.expected) << c.name;
  }
}

// What cannot be read of an event leaves it without an end, so every read by its end takes it.
TEST(StoreDerived, AnEventEndsByItsLastPossibleEnd) {
  // The largest value works as an end that is never reached, so a comparison with any moment keeps
  // such an event without a special case.
  constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMarch1 = 1'740'787'200;  // 2025-03-01T00:00:00Z
  constexpr std::int64_t kDay = 86'400;
  const std::string times =
      R"("starts_at":"2025-03-01T09:00:00Z","ends_at":"2025-03-01T10:30:00Z")";
  // The bounds that rest on a date leave three days of room. March 3 is day 2 after March 1 and
  // gives day 5. A series until March 10, day 9, gives day 12 plus its length: 5400 seconds for
  // 9:00 to 10:30, or one more day for the all-day one, hence day 13. A repeat without a readable
  // last day, an unknown repeat, a flag of the wrong type or a missing end all give the largest
  // value.
  const std::pair<std::string, std::int64_t> cases[] = {
      {times, kMarch1 + 10 * 3600 + 1800},
      {times + R"(,"repeat":"none","all_day":false)", kMarch1 + 10 * 3600 + 1800},
      // All day: the local midnight after its last day, in the zone furthest west.
      {R"("starts_at":"2025-03-01T00:00:00Z","ends_at":"2025-03-03T00:00:00Z","all_day":true)",
       kMarch1 + 5 * kDay},
      // A series: its last day's occurrence, wherever it falls that day, and its length.
      {times + R"(,"repeat":"weekly","repeat_until":"2025-03-10")", kMarch1 + 12 * kDay + 5400},
      {R"("starts_at":"2025-03-01T00:00:00Z","ends_at":"2025-03-02T00:00:00Z","all_day":true,)"
       R"("repeat":"daily","repeat_until":"2025-03-10")",
       kMarch1 + 13 * kDay},
      {times + R"(,"repeat":"weekly")", kNever},
      {times + R"(,"repeat":"weekly","repeat_until":null)", kNever},
      {times + R"(,"repeat":"weekly","repeat_until":"soon")", kNever},
      {times + R"(,"repeat":"fortnightly","repeat_until":"2025-03-10")", kNever},
      {times + R"(,"all_day":"yes")", kNever},
      {R"("starts_at":"2025-03-01T09:00:00Z")", kNever},
  };
  for (const auto& [fields, expected] : cases) {
    const auto value = json::parse("{" + fields + "}");
    ASSERT_TRUE(value) << fields;
    EXPECT_EQ(derive(EntityKind::event, *value).ends_by, expected) << fields;
  }
  // The same fields under another kind give no end at all. Null therefore means that the row is
  // not an event, and the largest value that an event's end is unknown or open.
  EXPECT_EQ(derive(EntityKind::issue_comment, json::parse("{" + times + "}").value()).ends_by,
            std::nullopt);
}

// The numbers passed to message are its id, its channel and its parent, which come back as the
// row's id, scope and thread.
TEST_F(StoreTest, WriteStoresDerivedColumnsAndCompactSortedText) {
  Store store = open();
  auto m = test::message(5, 7, 3, test::at_seconds(1704067200));
  ASSERT_TRUE(store.write(kWs, EntityKind::message, sid(5), value_of(m), false));
  auto r = row(store, EntityKind::message, sid(5));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->scope, sid(7));
  EXPECT_EQ(r->thread, sid(3));
  EXPECT_EQ(r->at, 1704067200LL * 1000000);
  EXPECT_FALSE(r->pending);
  EXPECT_EQ(r->data, json::dump(value_of(m)));
  // A blank after a key's colon would show that the text was not compact; the next check takes two
  // neighbouring keys to show that they are sorted.
  EXPECT_EQ(r->data.find("\": "), std::string::npos);
  EXPECT_LT(r->data.find("\"attachments\""), r->data.find("\"author_id\""));
}

// ---------------------------------------------------------------------------------------------
// Writes, pending copies and undo

TEST_F(StoreTest, PendingWriteOverAConfirmedObjectKeepsOneRowAndItsWorkspace) {
  Store store = open();
  ASSERT_TRUE(
      store.write(kWs, EntityKind::label, sid(3), value_of(test::label(3, 1, "old")), false));
  auto edited = value_of(test::label(3, 1, "new"));
  // The other workspace is passed on purpose. A write over an existing row replaces its text and
  // its flag but leaves the workspace the row was first stored with, and the batch applied below
  // behaves the same way.
  ASSERT_TRUE(store.put_pending(kOtherWs, EntityKind::label, sid(3), edited));
  auto r = row(store, EntityKind::label, sid(3));
  EXPECT_EQ(object_count(store), 1u);
  EXPECT_TRUE(r->pending);
  EXPECT_EQ(r->workspace_id, kWs);
  EXPECT_EQ(store.raw(EntityKind::label, sid(3)).value(),
            std::optional<std::string>(json::dump(edited)));

  // The server's copy replaces the pending one and clears the mark.
  std::vector<Change> batch{label_change(1, 3, 2)};
  ASSERT_EQ(store.apply(kOtherWs, 1, 1, batch), ApplyOutcome(Applied{1}));
  r = row(store, EntityKind::label, sid(3));
  EXPECT_FALSE(r->pending);
  EXPECT_EQ(r->workspace_id, kWs);
}

// A change can keep the text it was read from, which saves writing the tree out again. That text
// may be stored only if it equals what the tree would give now, or the same object could be stored
// in different forms.
TEST_F(StoreTest, ApplyStoresTheTextAChangeArrivedInOnlyWhereItIsTheStoredForm) {
  Store store = open();
  // Parses a whole change from text, as a change made by upsert has no arrival text to reuse. The
  // doubled braces are the formatter's way of writing single ones.
  const auto read = [](unsigned object, std::string_view data) {
    auto change = json::from_text<Change>(
        fmt::format(R"({{"seq":{},"entity":"label","id":"{}","op":"upsert","data":{}}})", object,
                    sid(object), data));
    EXPECT_TRUE(change) << change.error().message;
    return *change;
  };
  const std::string stored = json::dump(value_of(test::label(1, 1, "a")));
  // Blanks and key order are what the tree would not write; a tree changed after reading is
  // stored as it is now.
  std::string spaced = stored;
  // Puts a blank after the opening brace: the value stays the same while the text is no longer in
  // its stored form.
  spaced.insert(1, " ");
  // All three carry the data of label 1 under ids of their own, so that the stored texts can be
  // compared directly.
  std::vector<Change> batch{read(1, stored), read(2, spaced), read(3, stored)};
  batch[2].data["name"] = "changed";
  ASSERT_EQ(store.apply(kWs, 1, 3, batch), ApplyOutcome(Applied{3}));
  EXPECT_EQ(store.raw(EntityKind::label, sid(1)).value(), stored);
  EXPECT_EQ(store.raw(EntityKind::label, sid(2)).value(), stored);
  // Had the arrival text been reused here, the name would still be "a" and the edit to the tree
  // would be lost.
  EXPECT_EQ(store.raw(EntityKind::label, sid(3)).value(), json::dump(batch[2].data));
}

TEST_F(StoreTest, RestorePutsTheOldTextBackOrDeletesTheRow) {
  // Restore undoes a pending write from the text that was saved before it. No text means that the
  // object did not exist before.
  Store store = open();
  // A new object: no old text, so the pending row goes.
  ASSERT_TRUE(store.put_pending(kWs, EntityKind::label, sid(3), value_of(test::label(3, 1, "n"))));
  ASSERT_TRUE(store.restore(kWs, EntityKind::label, sid(3), std::nullopt));
  EXPECT_EQ(store.raw(EntityKind::label, sid(3)).value(), std::nullopt);

  // An edited object: the old text comes back, confirmed.
  const std::string old = json::dump(value_of(test::label(4, 1, "old")));
  ASSERT_TRUE(store.write(kWs, EntityKind::label, sid(4), *json::parse(old), false));
  ASSERT_TRUE(
      store.put_pending(kWs, EntityKind::label, sid(4), value_of(test::label(4, 1, "new"))));
  ASSERT_TRUE(store.restore(kWs, EntityKind::label, sid(4), old));
  EXPECT_EQ(store.raw(EntityKind::label, sid(4)).value(), std::optional<std::string>(old));
  EXPECT_FALSE(row(store, EntityKind::label, sid(4))->pending);

  // Old text that does not parse writes nothing.
  ASSERT_TRUE(store.put_pending(kWs, EntityKind::label, sid(4), value_of(test::label(4, 1, "x"))));
  // The text is cut off in the middle of an object. The refusal has to leave the pending row as it
  // was, or a failed undo would lose the edit as well.
  auto refused = store.restore(kWs, EntityKind::label, sid(4), "{\"name\":");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().is<CoreError::Storage>());
  EXPECT_TRUE(row(store, EntityKind::label, sid(4))->pending);
}

// Setting no value deletes the key, and this succeeds even for a key that was never there. Reading
// an absent key gives an empty optional and not an error.
TEST_F(StoreTest, KeyValues) {
  Store store = open();
  EXPECT_TRUE(store.set_kv("missing", std::nullopt));
  EXPECT_EQ(store.get_kv("missing").value(), std::optional<std::string>());
  ASSERT_TRUE(store.set_kv("k", "a"));
  ASSERT_TRUE(store.set_kv("k", "b"));
  EXPECT_EQ(store.get_kv("k").value(), std::optional<std::string>("b"));
  ASSERT_TRUE(store.set_kv("k", std::nullopt));
  EXPECT_EQ(store.get_kv("k").value(), std::optional<std::string>());
  // Values are bound, never spliced into the statement.
  ASSERT_TRUE(store.set_kv("it's", "'); DROP TABLE kv; --"));
  EXPECT_EQ(store.get_kv("it's").value(), std::optional<std::string>("'); DROP TABLE kv; --"));
}

// The start reads without the mapping; the app lets go of it whenever it rests, between any two
// reads or writes, and from its first rest on reads map the file.
TEST_F(StoreTest, ReadsMapTheFileFromTheFirstLettingGoUntilTheNext) {
  Store store = open();
  // Searches Linux's list of this process's mappings for a line ending in the database's path. The
  // log's shared index has a longer name, ending in "-shm", so its mapping is not taken for that
  // of the file.
  const auto mapped = [&] {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
      if (line.ends_with(" " + path)) return true;
    return false;
  };
  ASSERT_TRUE(store.set_kv("k", "a"));
  // Pages still in the log are read from it; those in the file through the mapping, if any.
  ASSERT_TRUE(store.db().exec("PRAGMA wal_checkpoint(TRUNCATE)"));
  // After the checkpoint the page comes from the database file and not from the log, so this read
  // could have used a mapping if one were allowed yet.
  EXPECT_EQ(store.get_kv("k").value(), std::optional<std::string>("a"));
  EXPECT_FALSE(mapped());
  // Letting go maps nothing by itself; it is the next read that brings the mapping in, as the
  // checks after it show.
  ASSERT_TRUE(store.release_mapping());
  EXPECT_FALSE(mapped());
  EXPECT_EQ(store.get_kv("k").value(), std::optional<std::string>("a"));
  EXPECT_TRUE(mapped());
  ASSERT_TRUE(store.release_mapping());
  EXPECT_FALSE(mapped());
  EXPECT_EQ(store.get_kv("k").value(), std::optional<std::string>("a"));
  EXPECT_TRUE(mapped());
  // A write between two releases must not be hidden by what was mapped earlier: the read after it
  // has to give "b".
  ASSERT_TRUE(store.set_kv("k", "b"));
  ASSERT_TRUE(store.release_mapping());
  EXPECT_EQ(store.get_kv("k").value(), std::optional<std::string>("b"));
}

TEST_F(StoreTest, ForgetDropsOneWorkspaceAndWipeEverything) {
  Store store = open();
  // Each batch holds just one change, while the ranges given to apply run to 4 and 6. The mark
  // follows the end of the range, not the last change in it.
  std::vector<Change> one{label_change(1, 10, 1)}, two{label_change(1, 20, 2)};
  ASSERT_TRUE(store.apply(kWs, 1, 4, one));
  ASSERT_TRUE(store.apply(kOtherWs, 1, 6, two));
  ASSERT_TRUE(store.set_kv("k", "v"));

  ASSERT_TRUE(store.forget(kWs));
  EXPECT_EQ(store.last_seq(kWs), 0);
  EXPECT_EQ(store.raw(EntityKind::label, sid(10)).value(), std::nullopt);
  EXPECT_EQ(store.last_seq(kOtherWs), 6);
  EXPECT_NE(store.raw(EntityKind::label, sid(20)).value(), std::nullopt);
  EXPECT_EQ(store.get_kv("k").value(), std::optional<std::string>("v"));

  // Read before the wipe, so that the check rests on the step of one and not on the number a new
  // store starts with. Unlike forget, a wipe also takes the key values.
  const auto generation = store.generation();
  ASSERT_TRUE(store.wipe());
  EXPECT_EQ(store.generation(), generation + 1);
  EXPECT_EQ(object_count(store), 0u);
  EXPECT_EQ(store.last_seq(kOtherWs), 0);
  EXPECT_EQ(store.get_kv("k").value(), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Applying change batches

TEST_F(StoreTest, ApplyChecksTheSequenceAgainstTheStoredMark) {
  // In each case the store already holds changes 1 to 5, so its mark is 5. The fields are the
  // range and the changes offered, the outcome, the mark afterwards, and the changes that must
  // have left a row.
  struct Case {
    const char* name;
    std::int64_t first, last;
    std::vector<std::int64_t> seqs;
    ApplyOutcome outcome;
    std::int64_t mark;
    std::vector<std::int64_t> applied;
  };
  // A range may begin at 6 at the latest. Beginning at 7 leaves a hole, so nothing is written and
  // the answer carries the mark 5 to continue from. The range 3 to 8 overlaps: 3, 4 and 5 are
  // skipped and 6, 7 and 8 are written. An empty batch for 6 to 7 still moves the mark to 7.
  const Case cases[] = {
      {"gap", 7, 9, {7, 8, 9}, Gap{5}, 5, {}},
      {"next", 6, 9, {6, 7, 8, 9}, Applied{9}, 9, {6, 7, 8, 9}},
      {"applied before", 3, 5, {3, 4, 5}, Applied{5}, 5, {}},
      {"overlap", 3, 8, {3, 4, 5, 6, 7, 8}, Applied{8}, 8, {6, 7, 8}},
      {"nothing newer but a higher mark", 6, 7, {}, Applied{7}, 7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs a file of its own, because the mark left by one would change the outcome of
    // the next.
    TempDir case_dir;
    auto opened = Store::open(case_dir.file("vusk.sqlite"));
    ASSERT_TRUE(opened);
    Store& store = *opened;
    std::vector<Change> first;
    for (unsigned seq = 1; seq <= 5; ++seq) first.push_back(label_change(seq, seq));
    ASSERT_EQ(store.apply(kWs, 1, 5, first), ApplyOutcome(Applied{5}));

    std::vector<Change> batch;
    // The ids start above 100, apart from the labels 1 to 5 of the setup, so a row with such an id
    // can only come from this batch.
    for (auto seq : c.seqs) batch.push_back(label_change(seq, 100 + static_cast<unsigned>(seq)));
    auto outcome = store.apply(kWs, c.first, c.last, batch);
    ASSERT_TRUE(outcome) << outcome.error().text();
    EXPECT_EQ(*outcome, c.outcome);
    EXPECT_EQ(store.last_seq(kWs), c.mark);
    for (auto seq : c.seqs) {
      const bool expected = std::ranges::count(c.applied, seq) == 1;
      EXPECT_EQ(
          store.raw(EntityKind::label, sid(100 + static_cast<unsigned>(seq))).value().has_value(),
          expected)
          << "seq " << seq;
    }
  }
}

TEST_F(StoreTest, ExistingNamesTheIdsThatHaveARowOfTheKind) {
  Store store = open();
  std::vector<Change> batch{label_change(1, 10), label_change(2, 11)};
  ASSERT_TRUE(store.apply(kWs, 1, 2, batch));
  // Ids are data, never SQL or JSON: a quote or bracket in one only fails to match.
  const std::vector<std::string> ids{sid(11), sid(12), "x\"]", sid(10), sid(11)};
  auto found = store.existing(EntityKind::label, ids);
  ASSERT_TRUE(found) << found.error().text();
  // Sorted before comparing, as the order of the answer is not part of what is checked. The id
  // asked for twice comes back once.
  std::ranges::sort(*found);
  EXPECT_EQ(*found, (std::vector<std::string>{sid(10), sid(11)}));
  // The same ids under another kind match nothing, and an empty list of ids is answered with an
  // empty list instead of an error.
  EXPECT_EQ(store.existing(EntityKind::message, ids), std::vector<std::string>{});
  EXPECT_EQ(store.existing(EntityKind::label, {}), std::vector<std::string>{});
}

// The column has to follow the batch, because the reads of one workspace go by it. With the 2 from
// the data, this row would be missing from the workspace whose mark counts it.
TEST_F(StoreTest, ApplyWritesTheBatchWorkspaceNotTheOneInTheData) {
  Store store = open();
  std::vector<Change> batch{label_change(1, 10, /*workspace in data=*/2)};
  ASSERT_TRUE(store.apply(kWs, 1, 1, batch));
  EXPECT_EQ(row(store, EntityKind::label, sid(10))->workspace_id, kWs);
}

// Deleting a channel is one change, yet it has to take the rows that hang on it: its top-level
// message, the reply, the pending message and the read mark. The second channel has the same kinds
// of rows, to show that the deletion stays within the first.
TEST_F(StoreTest, DeletingAChannelTakesItsMessagesAndReadMarkOnly) {
  Store store = open();
  const DateTime t = test::at_seconds(1700000000);
  Channel channel;
  channel.id = id(10);
  channel.workspace_id = id(1);
  channel.name = "general";
  Channel other = channel;
  other.id = id(20);
  // A read mark is stored under the id of its channel, so the channel, its read mark and the label
  // below share one id and differ by kind.
  ReadState read;
  read.id = id(10);
  read.workspace_id = id(1);
  read.user_id = id(999);
  read.channel_id = id(10);
  ReadState other_read = read;
  other_read.id = id(20);
  other_read.channel_id = id(20);

  std::vector<Change> setup{
      upsert(1, EntityKind::channel, id(10), value_of(channel)),
      upsert(2, EntityKind::channel, id(20), value_of(other)),
      upsert(3, EntityKind::message, id(11), value_of(test::message(11, 10, std::nullopt, t))),
      upsert(4, EntityKind::message, id(12), value_of(test::message(12, 10, 11, t))),
      upsert(5, EntityKind::message, id(21), value_of(test::message(21, 20, std::nullopt, t))),
      upsert(6, EntityKind::read_state, id(10), value_of(read)),
      upsert(7, EntityKind::read_state, id(20), value_of(other_read)),
      // Another kind that happens to share the channel's id stays.
      label_change(8, 10),
  };
  ASSERT_TRUE(store.apply(kWs, 1, 8, setup));
  // This message was written locally and never came in a batch; it has to go with its channel all
  // the same.
  ASSERT_TRUE(store.put_pending(kWs, EntityKind::message, sid(13),
                                value_of(test::message(13, 10, std::nullopt, t))));

  // The issue in the second change has no row. Deleting it still succeeds and counts, so the mark
  // reaches 10.
  std::vector<Change> batch{remove(9, EntityKind::channel, id(10)),
                            remove(10, EntityKind::issue, id(404))};
  ASSERT_EQ(store.apply(kWs, 9, 10, batch), ApplyOutcome(Applied{10}));
  RawDb raw(path);
  EXPECT_EQ(raw.column("SELECT entity || ' ' || id FROM objects ORDER BY entity, id"),
            (std::vector<std::string>{"channel " + sid(20), "label " + sid(10),
                                      "message " + sid(21), "read_state " + sid(20)}));
}

// The trigger refuses the third label, when two rows have already been written inside the
// transaction. Neither the rows nor the mark may stay, as otherwise the batch could not be sent
// again as a whole.
TEST_F(StoreTest, AFailureInsideABatchLeavesNothingOfIt) {
  Store store = open();
  // A temporary trigger belongs to the connection that made it, so it has to be created through
  // the store's own and never becomes part of the file.
  ASSERT_TRUE(
      store.db().exec(("CREATE TEMP TRIGGER refuse BEFORE INSERT ON objects WHEN NEW.id = '" +
                       sid(3) + "' BEGIN SELECT RAISE(ABORT, 'refused here'); END;")
                          .c_str()));
  std::vector<Change> batch{label_change(1, 1), label_change(2, 2), label_change(3, 3)};
  auto outcome = store.apply(kWs, 1, 3, batch);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), CoreError(CoreError::Storage{"refused here"}));
  EXPECT_EQ(object_count(store), 0u);
  EXPECT_EQ(store.last_seq(kWs), 0);
  // A transaction left open would make the next one fail to begin. The same batch goes through
  // below once the trigger is gone.
  EXPECT_FALSE(store.db().in_transaction());

  ASSERT_TRUE(store.db().exec("DROP TRIGGER refuse"));
  EXPECT_EQ(store.apply(kWs, 1, 3, batch), ApplyOutcome(Applied{3}));
}

// ---------------------------------------------------------------------------------------------
// Typed reads

TEST_F(StoreTest, AllReadsOneKindOfOneWorkspaceWithPendingFlags) {
  Store store = open();
  // A workspace without rows gives an empty list, not an error.
  EXPECT_EQ(store.all<Label>(kWs), std::vector<Label>{});
  const Label a = test::label(10, 1, "a"), b = test::label(11, 1, "b"), c = test::label(12, 2, "c");
  ASSERT_TRUE(store.write(kWs, EntityKind::label, sid(10), value_of(a), false));
  ASSERT_TRUE(store.write(kWs, EntityKind::label, sid(11), value_of(b), false));
  ASSERT_TRUE(store.write(kOtherWs, EntityKind::label, sid(12), value_of(c), false));
  Channel channel;
  channel.id = id(13);
  channel.workspace_id = id(1);
  ASSERT_TRUE(store.write(kWs, EntityKind::channel, sid(13), value_of(channel), false));

  // The edit replaces the confirmed row, so the plain read returns the pending text in its place
  // and never both copies. The flag is visible only through all_with_pending.
  Label edited = b;
  edited.name = "b2";
  ASSERT_TRUE(store.put_pending(kWs, EntityKind::label, sid(11), value_of(edited)));

  auto all = store.all<Label>(kWs);
  ASSERT_TRUE(all);
  std::ranges::sort(*all, {}, &Label::id);
  EXPECT_EQ(*all, (std::vector<Label>{a, edited}));

  auto flagged = store.all_with_pending<Label>(kWs);
  ASSERT_TRUE(flagged);
  std::ranges::sort(*flagged, {}, [](const auto& r) { return r.record.id; });
  EXPECT_EQ(*flagged, (std::vector<WithPending<Label>>{{a, false}, {edited, true}}));

  // get looks in every workspace.
  EXPECT_EQ(store.get<Label>(sid(12)).value(), std::optional<Label>(c));
  EXPECT_EQ(store.get<Label>(sid(99)).value(), std::optional<Label>());
  EXPECT_EQ(store.get<Channel>(sid(13)).value(), std::optional<Channel>(channel));
}

// One bad row fails the read as a whole, so a caller cannot take a shortened list for a complete
// one. The other row is still readable by its own id.
TEST_F(StoreTest, AnUnreadableRowFailsTheWholeRead) {
  Store store = open();
  ASSERT_TRUE(
      store.write(kWs, EntityKind::label, sid(10), value_of(test::label(10, 1, "a")), false));
  // Still valid JSON, so write accepts it: the missing name is noticed only when the row is turned
  // into a label.
  auto broken = value_of(test::label(11, 1, "b"));
  broken.erase("name");
  ASSERT_TRUE(store.write(kWs, EntityKind::label, sid(11), broken, false));

  auto all = store.all<Label>(kWs);
  ASSERT_FALSE(all);
  EXPECT_TRUE(all.error().is<CoreError::Storage>());
  EXPECT_NE(all.error().message().find("name"), std::string::npos) << all.error().message();
  auto one = store.get<Label>(sid(11));
  ASSERT_FALSE(one);
  // Reading the row alone or as part of the list gives the same error, which names the field that
  // is missing.
  EXPECT_EQ(one.error(), all.error());
  EXPECT_TRUE(store.get<Label>(sid(10)));
}

// ---------------------------------------------------------------------------------------------
// Change marks and shared reads

TEST_F(StoreTest, SharedReadsAreKeptUntilARowOfTheirKindChanges) {
  Store store = open();
  const Label a = test::label(10, 1, "a"), b = test::label(11, 1, "b");
  ASSERT_TRUE(store.write(kWs, EntityKind::label, sid(10), value_of(a), false));
  ASSERT_TRUE(store.write(kWs, EntityKind::label, sid(11), value_of(b), false));
  // Asks the store again on every call, so a list kept past its time would show up as old names.
  // The result is sorted because the order of the rows does not matter here.
  const auto names = [&store] {
    auto rows = store.shared_all<Label>(kWs);
    EXPECT_TRUE(rows);
    std::vector<std::string> out;
    if (rows) {
      for (const Label& l : **rows) out.push_back(l.name);
    }
    std::ranges::sort(out);
    return out;
  };
  using Names = std::vector<std::string>;
  // Pointers are compared here, not contents: equal ones mean that the list already built was
  // handed out again without reading the rows. The check against all then compares the labels
  // themselves.
  const auto first = store.shared_all<Label>(kWs).value();
  EXPECT_EQ(store.shared_all<Label>(kWs).value(), first);
  EXPECT_EQ(*first, store.all<Label>(kWs).value());
  // Another kind, or the same kind elsewhere, leaves them.
  ASSERT_TRUE(store.write(kWs, EntityKind::channel, sid(13), value_of(Channel{}), false));
  EXPECT_EQ(store.shared_all<Label>(kWs).value(), first);

  Label edited = b;
  edited.name = "b2";
  ASSERT_TRUE(store.put_pending(kWs, EntityKind::label, sid(11), value_of(edited)));
  EXPECT_EQ(names(), (Names{"a", "b2"}));
  auto flagged = store.shared_all_with_pending<Label>(kWs).value();
  EXPECT_EQ(std::ranges::count_if(*flagged, [](const auto& r) { return r.pending; }), 1);

  // Changes the row by plain SQL and not through one of the store's write methods; the kept list
  // has to be dropped for such a change too.
  ASSERT_TRUE(store.db().exec(
      fmt::format("UPDATE objects SET data = json_set(data, '$.name', 'a2') WHERE id = '{}'",
                  sid(10))
          .c_str()));
  EXPECT_EQ(names(), (Names{"a2", "b2"}));

  // Undone writes: the rows are read again.
  ASSERT_TRUE(store.db().exec("BEGIN"));
  // The list without this label is read while the transaction is open. After the rollback that
  // list describes rows that never came to be, so it must not be handed out again.
  ASSERT_TRUE(store.restore(kWs, EntityKind::label, sid(10), std::nullopt));
  EXPECT_EQ(names(), (Names{"b2"}));
  ASSERT_TRUE(store.db().exec("ROLLBACK"));
  EXPECT_EQ(names(), (Names{"a2", "b2"}));

  {
    // The deletion comes from another connection, so none of this store's own writes could have
    // announced it.
    RawDb other(path);
    other.exec(fmt::format("DELETE FROM objects WHERE id = '{}'", sid(11)));
  }
  EXPECT_EQ(names(), (Names{"a2"}));

  // A row that no longer parses fails the read each time, not only the first.
  auto broken = value_of(test::label(12, 1, "c"));
  broken.erase("name");
  // Both reads after this have to fail: neither the earlier good list nor an empty one may stand
  // in after the first failure.
  ASSERT_TRUE(store.write(kWs, EntityKind::label, sid(12), broken, false));
  EXPECT_FALSE(store.shared_all<Label>(kWs));
  EXPECT_FALSE(store.shared_all<Label>(kWs));
  ASSERT_TRUE(store.restore(kWs, EntityKind::label, sid(12), std::nullopt));
  EXPECT_EQ(names(), (Names{"a2"}));
}

// A mark tells whether a channel's messages may have changed since it was last asked for. The test
// compares marks just for being equal or different, so nothing rests on their values.
TEST_F(StoreTest, AChannelMarkMovesWithItsOwnMessagesOnly) {
  Store store = open();
  // Writing an id that exists already replaces its message, and this is how message 22 is moved to
  // another channel below.
  const auto put = [&store](unsigned message_id, unsigned channel_id) {
    const Message m = test::message(message_id, channel_id, std::nullopt,
                                    DateTime::from_unix_seconds(1'700'000'000), 1);
    ASSERT_TRUE(store.write(kWs, EntityKind::message, sid(message_id), value_of(m), false));
  };
  put(20, 10);
  put(21, 11);
  const auto marks = [&store] {
    return std::pair{store.channel_mark(sid(10)), store.channel_mark(sid(11))};
  };
  const auto [a0, b0] = marks();
  // Asking again without a write in between gives the same marks, so reading does not move them.
  EXPECT_EQ(marks(), std::pair(a0, b0));

  put(22, 10);
  const auto [a1, b1] = marks();
  EXPECT_NE(a1, a0);
  EXPECT_EQ(b1, b0);

  // Another kind with the same id text leaves both.
  ASSERT_TRUE(
      store.write(kWs, EntityKind::label, sid(10), value_of(test::label(10, 1, "x")), false));
  EXPECT_EQ(marks(), std::pair(a1, b1));

  // A message moved from one channel to the other moves both.
  put(22, 11);
  // The channel that lost the message has to notice as well, although the new row no longer names
  // it.
  const auto [a2, b2] = marks();
  EXPECT_NE(a2, a1);
  EXPECT_NE(b2, b1);

  // The channel deleted takes its messages, and its mark moves.
  std::vector<Change> batch{remove(1, EntityKind::channel, id(11))};
  ASSERT_EQ(store.apply(kWs, 1, 1, batch), ApplyOutcome(Applied{1}));
  const auto [a3, b3] = marks();
  // The deletion concerns the second channel, so the first one's mark stays where the move left
  // it.
  EXPECT_EQ(a3, a2);
  EXPECT_NE(b3, b2);
}

// Adds an open store and short ways to write messages, so that each test below is little more than
// a set of rows and the reads over them.
class MessageReadsTest : public StoreTest {
 protected:
  // The workspace and the id are taken from the message itself, so the row cannot disagree with
  // its text.
  void put(const Message& m, bool pending = false) {
    ASSERT_TRUE(
        store.write(m.workspace_id.str(), EntityKind::message, m.id.str(), value_of(m), pending));
  }
  // A readable message whose row has no time, as a time the column could not take leaves it.
  void put_undated(unsigned message_id, unsigned channel_id) {
    // The message is written with a readable time and the column is emptied afterwards, so the
    // text still parses and only the selection by time is affected.
    put(test::message(message_id, channel_id, std::nullopt, test::at_seconds(0)));
    auto clear = store.db().prepare("UPDATE objects SET at = NULL WHERE id = ?1");
    ASSERT_TRUE(clear && clear->bind(1, sid(message_id)) && clear->run());
  }
  // Keeps the order of the rows, for the reads whose order is part of the check.
  static std::vector<Uuid> ids(const std::vector<WithPending<Message>>& rows) {
    std::vector<Uuid> out;
    for (const auto& r : rows) out.push_back(r.record.id);
    return out;
  }
  // Sorts the ids, for the reads where only the set of messages is checked.
  static std::vector<Uuid> sorted_ids(std::vector<Message> rows) {
    std::vector<Uuid> out;
    for (const auto& m : rows) out.push_back(m.id);
    std::ranges::sort(out);
    return out;
  }

  // Opened after the base class has set up the folder and the path that open uses.
  Store store = open();
};

TEST_F(MessageReadsTest, ChannelMessagesTakesTheNewestTopLevelOnesOldestFirst) {
  // 120 top-level messages 1..120 one second apart, 300 replies spread over them, and a
  // neighbouring channel.
  for (unsigned i = 1; i <= 120; ++i)
    put(test::message(i, 7, std::nullopt, test::at_seconds(1000 + i)));
  // The replies go round the 120 messages, so parents 1 to 60 get three and the others two. Their
  // times, from 5000 on, are later than any top-level one, which ends at 1120. Counted by mistake,
  // they would fill the whole selection of 50.
  for (unsigned i = 0; i < 300; ++i) {
    put(test::message(1000 + i, 7, 1 + i % 120, test::at_seconds(5000 + i)));
  }
  // The newest message of all, but in channel 8, so it must not take a place among channel 7's.
  put(test::message(2000, 8, std::nullopt, test::at_seconds(9000)));

  auto newest = store.channel_messages(sid(7), 50);
  ASSERT_TRUE(newest);
  // The newest 50 of 1 to 120 are 71 to 120, listed from the oldest to the newest.
  std::vector<Uuid> expected;
  for (unsigned i = 71; i <= 120; ++i) expected.push_back(id(i));
  EXPECT_EQ(ids(*newest), expected);

  // A limit of zero means no messages, not an unlimited read.
  EXPECT_EQ(store.channel_messages(sid(7), 0)->size(), 0u);
}

TEST_F(MessageReadsTest, UndatedMessagesComeLastInTheSelectionAndFirstInTheList) {
  for (unsigned i = 1; i <= 3; ++i)
    put(test::message(i, 7, std::nullopt, test::at_seconds(100 * i)));
  put_undated(4, 7);
  put_undated(5, 7);

  auto few = store.channel_messages(sid(7), 3);
  ASSERT_TRUE(few);
  // Five messages compete for three places, and the dated ones win them all even though the other
  // two were written later.
  EXPECT_EQ(ids(*few), (std::vector<Uuid>{id(1), id(2), id(3)}));

  auto all = store.channel_messages(sid(7), 10);
  ASSERT_TRUE(all);
  const auto all_ids = ids(*all);
  ASSERT_EQ(all_ids.size(), 5u);
  // With room for everything, the two undated messages take the first two places. Their order
  // between themselves is not checked, so the comparison starts at the third.
  EXPECT_EQ(std::vector<Uuid>(all_ids.begin() + 2, all_ids.end()),
            (std::vector<Uuid>{id(1), id(2), id(3)}));

  // In SQL a comparison with null is never true, so even the lowest bound leaves the undated rows
  // out.
  EXPECT_EQ(sorted_ids(*store.messages_since(sid(7), std::numeric_limits<std::int64_t>::min())),
            (std::vector<Uuid>{id(1), id(2), id(3)}));
}

TEST_F(MessageReadsTest, SinceRepliesAndLatest) {
  // Message 2 is later than message 3 despite its lower id, so ordering by time and ordering by id
  // give different answers. Messages 5 and 6 are in other channels, and 6 is also in another
  // workspace.
  const std::int64_t base = 1700000000;
  put(test::message(1, 7, std::nullopt, test::at_seconds(base)));
  put(test::message(2, 7, 1, test::at_seconds(base + 20)));
  put(test::message(3, 7, 1, test::at_seconds(base + 10)), /*pending=*/true);
  put(test::message(4, 7, std::nullopt, test::at_seconds(base + 30)), /*pending=*/true);
  put(test::message(5, 8, std::nullopt, test::at_seconds(base + 40)));
  put(test::message(6, 9, std::nullopt, test::at_seconds(base + 50), /*workspace=*/2));

  const auto min = std::numeric_limits<std::int64_t>::min();
  // Replies and pending messages are both included, unlike in the list of a channel's top-level
  // messages.
  EXPECT_EQ(sorted_ids(*store.messages_since(sid(7), min)),
            (std::vector<Uuid>{id(1), id(2), id(3), id(4)}));
  // Strictly after.
  EXPECT_EQ(sorted_ids(*store.messages_since(sid(7), (base + 10) * 1000000)),
            (std::vector<Uuid>{id(2), id(4)}));
  // Covers the channels of one workspace together: message 1 is older than the bound, 5 comes in
  // from channel 8, and 6 is left out as it belongs to the second workspace.
  EXPECT_EQ(sorted_ids(*store.workspace_messages_since(kWs, (base + 5) * 1000000)),
            (std::vector<Uuid>{id(2), id(3), id(4), id(5)}));

  auto replies = store.replies(sid(1));
  ASSERT_TRUE(replies);
  // Replies come oldest first, each with its own flag, so the pending one at 10 seconds stands
  // before the confirmed one at 20.
  EXPECT_EQ(*replies, (std::vector<WithPending<Message>>{
                          {test::message(3, 7, 1, test::at_seconds(base + 10)), true},
                          {test::message(2, 7, 1, test::at_seconds(base + 20)), false}}));
  // A message that nobody answered gives an empty list and not an error.
  EXPECT_EQ(store.replies(sid(4))->size(), 0u);

  // The newest confirmed message, a reply here; the newer pending one does not count.
  EXPECT_EQ(store.latest_message_id(sid(7)).value(), std::optional<std::string>(sid(2)));
  // A channel without messages has no latest one, which is a normal empty answer; the same holds
  // for latest_at.
  EXPECT_EQ(store.latest_message_id(sid(99)).value(), std::optional<std::string>());
  // latest_at counts pending messages and replies.
  EXPECT_EQ(store.latest_at(sid(7)).value(), std::optional<std::int64_t>((base + 30) * 1000000));
  EXPECT_EQ(store.latest_at(sid(99)).value(), std::optional<std::int64_t>());
}

}  // namespace store_test
}  // namespace vusk
