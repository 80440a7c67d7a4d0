/*
 * Keeps a Store in SQLite. Statement wraps a prepared statement, pairs of functions turn each kind
 * of entry into JSON and back, and the Database methods carry rows between the two. load() fills
 * the store and also sets the records of what the file holds: the text of each row for people,
 * tokens, files and versions, and counts for change logs and page edits. A save compares the store
 * with those records, writes the difference in one transaction, and takes over the new records
 * only once that has committed. So load() has to come before the first save on a file that already
 * has content.
 */
#include "localserver/database.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vusk::local {

namespace {

// Run at each open. IF NOT EXISTS leaves a table that is already there as it is, so a column added
// here reaches an older file only through an ALTER such as the one in the constructor. The
// composite keys refuse a second change with the same workspace and seq, or a second entry at the
// same position of a page.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS people (id TEXT PRIMARY KEY, data TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (token TEXT PRIMARY KEY, person TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS workspaces (id TEXT PRIMARY KEY, position INTEGER NOT NULL,
  deleted INTEGER NOT NULL, join_link INTEGER NOT NULL, invites TEXT NOT NULL,
  join_code TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS changes (workspace TEXT NOT NULL, seq INTEGER NOT NULL,
  data TEXT NOT NULL, PRIMARY KEY (workspace, seq));
CREATE TABLE IF NOT EXISTS files (id TEXT PRIMARY KEY, data TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS versions (workspace TEXT NOT NULL, page TEXT NOT NULL,
  position INTEGER NOT NULL, data TEXT NOT NULL, state BLOB NOT NULL,
  PRIMARY KEY (workspace, page, position));
CREATE TABLE IF NOT EXISTS page_updates (workspace TEXT NOT NULL, page TEXT NOT NULL,
  position INTEGER NOT NULL, id TEXT NOT NULL, author TEXT NOT NULL, at INTEGER NOT NULL,
  bytes BLOB NOT NULL, PRIMARY KEY (workspace, page, position));
)";

// One prepared statement; throws with SQLite's text on any failure.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // If preparing fails, SQLite leaves stmt_ null, so throwing from the constructor, which skips
    // the destructor, leaks nothing.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& text(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers bind temporaries such
    // as id.str() or the result of json::dump, which are gone before run() executes the statement.
    check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& blob(int index, std::string_view value) {
    // An empty std::string still has a non-null data(), so it is bound as a blob of no bytes and
    // not as NULL, which the NOT NULL columns would refuse.
    check(sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& integer(int index, std::int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  // True while a row is there to read.
  bool step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
  }
  // Runs a statement that returns no rows, ready to be bound again.
  void run() {
    step();
    // SQLite refuses new bindings on a statement that has been stepped and not reset. Bindings
    // survive a reset, so they are cleared as well: a parameter forgotten in the next round
    // becomes NULL instead of repeating the last value.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  [[nodiscard]] std::string column(int index) const {
    // The pointer is null for NULL and for a blob of no bytes, and both come back as an empty
    // string. The length is asked for after the pointer and used with it, so zero bytes inside a
    // state or a page edit survive. The copy is needed because the pointer dies with the next
    // step().
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)))
                : std::string();
  }
  [[nodiscard]] std::int64_t number(int index) const { return sqlite3_column_int64(stmt_, index); }

 private:
  void check(int rc) const {
    if (rc != SQLITE_OK) fail();
  }
  [[noreturn]] void fail() const {
    // sqlite3_errmsg describes the latest failed call on the connection, so this has to run before
    // anything else uses db_.
    throw std::runtime_error(std::string("server database: ") + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

json::Value parsed(const std::string& text) {
  auto value = json::parse(text);
  if (!value)
    throw std::runtime_error("server database: unreadable entry: " + value.error().message);
  return std::move(*value);
}

// Accepts nothing but a string that parses as an id. A damaged row thus stops load() with an
// exception instead of entering the store under an empty id.
Uuid stored_id(const json::Value& v) {
  const std::string* s = v.get_string();
  if (s) {
    if (auto id = Uuid::parse(*s)) return *id;
  }
  throw std::runtime_error("server database: an entry without an id");
}

// Null means that there is no id; anything else must be a valid one, so a malformed id throws and
// is not taken for an absent one.
std::optional<Uuid> opt_id(const json::Value& v) {
  if (v.is_null()) return std::nullopt;
  return stored_id(v);
}

json::Value ids(const std::vector<Uuid>& list) {
  json::Value out = json::Value::empty_array();
  for (Uuid id : list) out.push_back(id.str());
  return out;
}

// A value that is not an array gives an empty list, but a bad element inside an array throws.
std::vector<Uuid> ids_in(const json::Value& list) {
  std::vector<Uuid> out;
  if (const auto* items = list.get_array()) {
    for (const auto& v : *items) out.push_back(stored_id(v));
  }
  return out;
}

json::Value person_json(const Person& p) {
  json::Value v;
  v["id"] = p.id.str();
  v["email"] = p.email;
  v["name"] = p.name;
  v["full_name"] = p.full_name;
  v["time_zone"] = p.time_zone;
  // An absent picture is written as null, and person_of() leaves the field unset for anything but
  // a string, so absent and empty text stay apart.
  v["picture_url"] = p.picture_url ? json::Value(*p.picture_url) : json::Value();
  v["setups"] = json::Value::empty_array();
  for (const auto& setup : p.setups) v["setups"].push_back(setup);
  return v;
}

Person person_of(const json::Value& v) {
  Person p;
  p.id = stored_id(v["id"]);
  p.email = v["email"].as_string();
  p.name = v["name"].as_string();
  p.full_name = v["full_name"].as_string();
  p.time_zone = v["time_zone"].as_string();
  if (v["picture_url"].is_string()) p.picture_url = v["picture_url"].as_string();
  if (const auto* setups = v["setups"].get_array()) p.setups = *setups;
  return p;
}

// Adds owner, audience and restates to what to_json() gives, since change_of() needs them to
// rebuild the entry. An absent audience becomes null and an empty one becomes [], and the two are
// read back as different things.
json::Value change_json(const Change& c) {
  json::Value v = to_json(c);
  v["owner"] = c.owner ? json::Value(c.owner->str()) : json::Value();
  v["audience"] = c.audience ? ids(*c.audience) : json::Value();
  v["restates"] = c.restates;
  return v;
}

Change change_of(const json::Value& v) {
  Change c;
  c.seq = v["seq"].get_i64().value_or(0);
  c.entity = v["entity"].as_string();
  c.id = stored_id(v["id"]);
  // Anything but the text "delete" is read as an upsert.
  c.op = v["op"] == json::Value("delete") ? Op::remove : Op::upsert;
  c.data = v["data"];
  c.owner = opt_id(v["owner"]);
  if (!v["audience"].is_null()) c.audience = ids_in(v["audience"]);
  c.restates = v["restates"] == json::Value(true);
  return c;
}

// attachment_of() supplies the id, name, mime and size that file_of() reads back; the uploader and
// the optional workspace and page are added here.
json::Value file_json(const StoredFile& f) {
  json::Value v = attachment_of(f);
  v["uploader"] = f.uploader.str();
  v["workspace"] = f.workspace ? json::Value(f.workspace->str()) : json::Value();
  v["page"] = f.page ? json::Value(f.page->str()) : json::Value();
  return v;
}

StoredFile file_of(const json::Value& v) {
  StoredFile f;
  f.id = stored_id(v["id"]);
  f.uploader = stored_id(v["uploader"]);
  f.workspace = opt_id(v["workspace"]);
  f.page = opt_id(v["page"]);
  f.name = v["name"].as_string();
  f.mime = v["mime"].as_string();
  f.size = v["size"].get_i64().value_or(0);
  return f;
}

// The state is left out because it goes into a BLOB column of its own; version_of() gets it as a
// separate argument and joins the two again.
json::Value version_json(const SavedVersion& s) {
  json::Value v;
  v["id"] = s.id.str();
  v["created_at"] = s.created_at.str();
  v["updated_at"] = s.updated_at.str();
  v["authors"] = ids(s.authors);
  v["summary"] = s.summary;
  return v;
}

SavedVersion version_of(const json::Value& v, std::string state) {
  auto time = [&](std::string_view key) {
    auto t = DateTime::parse(v[key].as_string());
    if (!t) throw std::runtime_error("server database: a version without its times");
    return *t;
  };
  return SavedVersion{stored_id(v["id"]),   time("created_at"),       time("updated_at"),
                      ids_in(v["authors"]), v["summary"].as_string(), std::move(state)};
}

// One table's rows by key, each as the text that stands for it: a save writes the rows whose text
// differs from what it wrote last and deletes those that went, instead of the whole table.
template <class Put, class Erase>
void write_changed(const Database::Written& written, const Database::Written& rows, Put&& put,
                   Erase&& erase) {
  // Both maps are compared by key. With A=1, B=2 written and A=1, B=3, C=4 wanted, B and C are put
  // and A is left alone; with B gone from the wanted rows, B is erased.
  for (const auto& [key, text] : rows) {
    auto it = written.find(key);
    if (it == written.end() || it->second != text) put(key, text);
  }
  for (const auto& entry : written) {
    if (!rows.contains(entry.first)) erase(entry.first);
  }
}

// A table of a key and one text: the rows that changed written, those that went deleted.
void write_table(sqlite3* db, std::string_view table, std::string_view key, std::string_view value,
                 const Database::Written& written, const Database::Written& rows) {
  // Names of tables and columns cannot be bound as parameters, so they are formatted into the SQL;
  // write_rows() passes literals for them. OR REPLACE lets one statement serve both a new key and
  // a changed one.
  const std::string put_sql =
      fmt::format("INSERT OR REPLACE INTO {} ({}, {}) VALUES (?1, ?2)", table, key, value);
  const std::string drop_sql = fmt::format("DELETE FROM {} WHERE {} = ?1", table, key);
  Statement put(db, put_sql.c_str());
  Statement drop(db, drop_sql.c_str());
  write_changed(
      written, rows, [&](const auto& k, const auto& text) { put.text(1, k).text(2, text).run(); },
      [&](const auto& k) { drop.text(1, k).run(); });
}

// A page's versions, states and all, as one text: the file holds them by page.
std::string versions_text(const std::vector<SavedVersion>& list) {
  // Used for comparing in memory and not written to the file. The byte count ahead of each state,
  // such as 3 before abc, marks where it ends, so binary states that contain newlines cannot make
  // two different lists look the same.
  std::string text;
  for (const auto& v : list) {
    text += json::dump(version_json(v));
    text += '\n';
    text += std::to_string(v.state.size());
    text += '\n';
    text += v.state;
  }
  return text;
}

// Two ids of 36 characters each, joined without a separator into 72; page_of() cuts them apart at
// 36 and relies on the key having been made here.
std::string page_key(const std::pair<Uuid, Uuid>& key) {
  return key.first.str() + key.second.str();
}

std::pair<Uuid, Uuid> page_of(std::string_view key) {
  return {*Uuid::parse(key.substr(0, 36)), *Uuid::parse(key.substr(36))};
}

}  // namespace

Database::Database(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and has to be closed.
    // The message is copied first because closing frees it; the handle is null only when there was
    // no memory for one.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + file.string() + ": " + message);
  }
  // Another connection holding the lock is waited for up to 5000 ms before a statement fails as
  // busy. It is set before the first statements so that they wait too.
  sqlite3_busy_timeout(db_, 5000);
  // In WAL mode NORMAL skips the sync at each commit: a power cut can lose the latest commits, but
  // it does not corrupt the file.
  exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
  exec(kSchema);
  // Files made before join codes were kept lack their column.
  bool has_join_code = false;
  // The statement lives in the loop's scope, so it is finalized before the ALTER changes the table
  // it describes.
  for (Statement columns(db_, "SELECT name FROM pragma_table_info('workspaces')"); columns.step();)
    has_join_code = has_join_code || columns.column(0) == "join_code";
  if (!has_join_code) {
    // SQLite adds a NOT NULL column only with a default that is not null. Existing rows get the
    // empty text, which load() takes as the sign to make a new code.
    exec("ALTER TABLE workspaces ADD COLUMN join_code TEXT NOT NULL DEFAULT ''");
  }
}

// sqlite3_close refuses while statements are open. Each Statement here is local to one call, so
// none is left by now.
Database::~Database() { sqlite3_close(db_); }

void Database::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    // SQLite allocates the message and the caller frees it, so it is copied into a std::string
    // before the throw.
    sqlite3_free(error);
    throw std::runtime_error("server database: " + message);
  }
}

void Database::load(Store& store) {
  for (Statement people(db_, "SELECT data FROM people"); people.step();) {
    Person p = person_of(parsed(people.column(0)));
    Uuid id = p.id;
    store.people_[id] = std::move(p);
  }
  // A file from before tokens were kept as digests holds them in clear: the store takes their
  // digests, and the next save replaces the clear rows.
  Written tokens_in_file;
  for (Statement tokens(db_, "SELECT token, person FROM tokens"); tokens.step();) {
    const std::string key = tokens.column(0);
    store.tokens_[key.starts_with(kTokenKeyPrefix) ? key : token_key(key)] =
        stored_id(json::Value(tokens.column(1)));
    // Records the key as the file has it, not as the store now does. A clear token is then missing
    // from token_rows(), so the next save puts its digest row and erases the clear one.
    tokens_in_file.emplace(tokens.column(0), tokens.column(1));
  }
  // Prepared once and bound again for each workspace in the loop below.
  Statement changes(db_, "SELECT data FROM changes WHERE workspace = ?1 ORDER BY seq");
  for (Statement workspaces(
           db_,
           "SELECT id, deleted, join_link, invites, join_code FROM workspaces ORDER BY position");
       workspaces.step();) {
    const std::string id_text = workspaces.column(0);
    const Uuid id = stored_id(json::Value(id_text));
    WorkspaceState& ws = store.workspaces_[id];
    ws.id = id;
    ws.deleted = workspaces.number(1) != 0;
    ws.join_link = workspaces.number(2) != 0;
    const json::Value invites = parsed(workspaces.column(3));
    if (const auto* list = invites.get_array()) ws.invites = *list;
    // A file from before join codes had the workspace's id as its code: that link ends here.
    ws.join_code = workspaces.column(4);
    if (ws.join_code.empty()) ws.join_code = new_join_code();
    store.workspace_order_.push_back(id);
    changes.text(1, id_text);
    while (changes.step()) {
      Change c = change_of(parsed(changes.column(0)));
      // Entries marked restates stay in the log and move the head, but they are not applied to the
      // objects. The rows come in order of seq, so later changes land on earlier ones and head
      // ends as the last seq.
      if (!c.restates) apply_change(ws.objects, c);
      ws.head = c.seq;
      ws.log.push_back(std::move(c));
    }
    // Resets the statement and drops its binding, without which the next workspace's id could not
    // be bound.
    changes.run();
    // Marks the whole log as written. Without it the next save would insert every entry again and
    // fail on the primary key.
    saved_[id] = ws.log.size();
  }
  for (Statement files(db_, "SELECT data FROM files"); files.step();) {
    StoredFile f = file_of(parsed(files.column(0)));
    Uuid id = f.id;
    store.files_[id] = std::move(f);
  }
  for (Statement versions(db_,
                          "SELECT workspace, page, data, state FROM versions "
                          "ORDER BY workspace, page, position");
       versions.step();) {
    auto key = std::pair{stored_id(json::Value(versions.column(0))),
                         stored_id(json::Value(versions.column(1)))};
    store.versions_[key].push_back(version_of(parsed(versions.column(2)), versions.column(3)));
  }
  for (Statement updates(db_,
                         "SELECT workspace, page, id, author, at, bytes FROM page_updates "
                         "ORDER BY workspace, page, position");
       updates.step();) {
    auto key = std::pair{stored_id(json::Value(updates.column(0))),
                         stored_id(json::Value(updates.column(1)))};
    auto& list = store.page_updates_[key];
    list.push_back(PageUpdate{stored_id(json::Value(updates.column(2))),
                              stored_id(json::Value(updates.column(3))),
                              DateTime::from_unix_micros(updates.number(4)), updates.column(5)});
    // The positions run from 0 without gaps, so the count of rows read is also the position that
    // the next new edit takes.
    pages_saved_[key] = list.size();
  }
  // The file holds what the store now does: the next save writes only what changes.
  people_ = people_rows(store);
  // people_, files_ and versions_ are rebuilt from the store, but the tokens come from the rows as
  // read, because those may still differ from what the store holds.
  tokens_ = std::move(tokens_in_file);
  files_ = file_rows(store);
  versions_ = version_rows(store);
}

Database::Written Database::people_rows(const Store& store) {
  Written rows;
  for (const auto& [id, p] : store.people_) rows.emplace(id.str(), json::dump(person_json(p)));
  return rows;
}

Database::Written Database::token_rows(const Store& store) {
  Written rows;
  for (const auto& [text, id] : store.tokens_) rows.emplace(text, id.str());
  return rows;
}

Database::Written Database::file_rows(const Store& store) {
  Written rows;
  for (const auto& [id, f] : store.files_) rows.emplace(id.str(), json::dump(file_json(f)));
  return rows;
}

Database::Written Database::version_rows(const Store& store) {
  Written rows;
  for (const auto& [key, list] : store.versions_) {
    // A page whose list is empty gets no row, so write_changed() sees its key as gone and its old
    // versions are deleted.
    if (!list.empty()) rows.emplace(page_key(key), versions_text(list));
  }
  return rows;
}

// Hands the new rows back through the references instead of setting the members. They describe the
// file only once the transaction has committed, so save() moves them in after that.
void Database::write_rows(const Store& store, Written& people, Written& tokens, Written& files,
                          Written& versions) {
  people = people_rows(store);
  write_table(db_, "people", "id", "data", people_, people);
  tokens = token_rows(store);
  write_table(db_, "tokens", "token", "person", tokens_, tokens);
  files = file_rows(store);
  write_table(db_, "files", "id", "data", files_, files);
  versions = version_rows(store);
  Statement version(db_,
                    "INSERT INTO versions (workspace, page, position, data, state) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)");
  Statement no_versions(db_, "DELETE FROM versions WHERE workspace = ?1 AND page = ?2");
  auto drop_page = [&](const std::string& key) {
    const auto [ws, page] = page_of(key);
    no_versions.text(1, ws.str()).text(2, page.str()).run();
  };
  write_changed(
      versions_, versions,
      [&](const std::string& key, const std::string&) {
        // The page's versions are deleted before the list is inserted again. Going from three
        // versions to two, positions 0 to 2 go and 0 and 1 are written; without the delete the
        // plain INSERT would hit the primary key, and position 2 would remain.
        drop_page(key);
        const auto at = page_of(key);
        std::int64_t position = 0;
        for (const auto& v : store.versions_.at(at)) {
          version.text(1, at.first.str())
              .text(2, at.second.str())
              .integer(3, position++)
              .text(4, json::dump(version_json(v)))
              .blob(5, v.state)
              .run();
        }
      },
      drop_page);
}

void Database::write_page_updates(const Store& store) {
  Statement insert(db_,
                   "INSERT INTO page_updates (workspace, page, position, id, author, at, bytes) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  for (const auto& [key, list] : store.page_updates_) {
    // A reference into the map, starting at 0 for a new page and moving on with each insert. With
    // 3 edits written and 5 in the list, positions 3 and 4 are added. This counts on lists that
    // grow only at their end: an edit altered or removed among those already counted is not
    // noticed.
    std::size_t& written = pages_saved_[key];
    for (; written < list.size(); ++written) {
      const PageUpdate& u = list[written];
      insert.text(1, key.first.str())
          .text(2, key.second.str())
          .integer(3, static_cast<std::int64_t>(written))
          .text(4, u.id.str())
          .text(5, u.author.str())
          .integer(6, u.at.unix_micros())
          .blob(7, u.bytes)
          .run();
    }
  }
}

void Database::save_page_updates(const Store& store) {
  // IMMEDIATE takes the write lock here, so waiting for another writer happens before any work is
  // done. It stands outside the try because a failed BEGIN leaves nothing to roll back.
  exec("BEGIN IMMEDIATE");
  const auto before = pages_saved_;
  try {
    write_page_updates(store);
    exec("COMMIT");
  } catch (...) {
    // write_page_updates() moves the counts on as it inserts, so they go back with the rows. They
    // are restored before the ROLLBACK, since exec() can itself throw.
    pages_saved_ = before;
    exec("ROLLBACK");
    throw;
  }
}

void Database::save(const Store& store) {
  exec("BEGIN IMMEDIATE");
  const auto pages_before = pages_saved_;
  try {
    // This table is emptied and filled again on each save, so that position, flags, invitations
    // and codes follow the store. The changes table is left alone and only gains rows.
    exec("DELETE FROM workspaces;");
    Written people, tokens, files, versions;
    write_rows(store, people, tokens, files, versions);
    Statement workspace(db_,
                        "INSERT INTO workspaces (id, position, deleted, join_link, invites, "
                        "join_code) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    Statement change(db_, "INSERT INTO changes (workspace, seq, data) VALUES (?1, ?2, ?3)");
    std::int64_t position = 0;
    // Works on a copy that replaces saved_ after the commit, so a failed save leaves the old
    // counts in place and the next one tries the same entries again.
    std::map<Uuid, std::size_t> saved = saved_;
    for (Uuid id : store.workspace_order_) {
      const WorkspaceState& ws = store.workspaces_.at(id);
      json::Value invites = json::Value::empty_array();
      for (const auto& invite : ws.invites) invites.push_back(invite);
      workspace.text(1, id.str())
          .integer(2, position++)
          .integer(3, ws.deleted)
          .integer(4, ws.join_link)
          .text(5, json::dump(invites))
          .text(6, ws.join_code)
          .run();
      std::size_t& written = saved[id];
      for (; written < ws.log.size(); ++written) {
        const Change& c = ws.log[written];
        // A plain INSERT: a seq used twice within a workspace breaks the primary key, and the
        // whole save is rolled back.
        change.text(1, id.str()).integer(2, c.seq).text(3, json::dump(change_json(c))).run();
      }
    }
    write_page_updates(store);
    exec("COMMIT");
    saved_ = std::move(saved);
    people_ = std::move(people);
    tokens_ = std::move(tokens);
    files_ = std::move(files);
    versions_ = std::move(versions);
  } catch (...) {
    pages_saved_ = pages_before;
    exec("ROLLBACK");
    throw;
  }
}

}  // namespace vusk::local
