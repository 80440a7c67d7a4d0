#pragma once
// The local server's state in one SQLite file, so that a restart goes on where it stopped: people
// and their tokens, workspaces with their change logs and invitations, files and page versions.
// The objects are not stored: the log rebuilds them.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "localserver/store.h"
#include "protocol/uuid.h"

struct sqlite3;

namespace vusk::local {

class Database {
 public:
  // Opens the file, making it and its tables when missing; throws std::runtime_error.
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Fills an empty store from the file.
  void load(Store& store);
  // Writes the store: the log entries it has not written yet, the rest whole.
  void save(const Store& store);

  // The rows of a table by key, each as the text that stands for it.
  using Written = std::map<std::string, std::string>;
  // Writes only the page edits it has not written yet.
  void save_page_updates(const Store& store);

 private:
  void exec(const char* sql);

  sqlite3* db_ = nullptr;
  void write_page_updates(const Store& store);

  // The people, tokens, files and versions as the file holds them, by key: a save writes the rows
  // that changed (the log is only ever appended to), not the whole tables.
  static Written people_rows(const Store& store);
  static Written token_rows(const Store& store);
  static Written file_rows(const Store& store);
  static Written version_rows(const Store& store);
  void write_rows(const Store& store, Written& people, Written& tokens, Written& files,
                  Written& versions);
  Written people_, tokens_, files_, versions_;

  std::map<Uuid, std::size_t> saved_;                         // log entries written, per workspace
  std::map<std::pair<Uuid, Uuid>, std::size_t> pages_saved_;  // page edits written, per page
};

}  // namespace vusk::local
