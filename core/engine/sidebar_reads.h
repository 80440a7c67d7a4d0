#pragma once
// The many small reads of one sidebar build: each statement prepared once for the whole build,
// and all of them in one read transaction (one snapshot, one lock) in place of one per statement.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine/store.h"
#include "core/errors.h"

namespace vusk {

class SidebarReads {
 public:
  // Begins the read transaction unless one is open.
  explicit SidebarReads(Store& store);
  SidebarReads(const SidebarReads&) = delete;
  SidebarReads& operator=(const SidebarReads&) = delete;
  // Ends the read transaction it began; nothing was written in it.
  ~SidebarReads();

  [[nodiscard]] Store& store() { return store_; }

  // The index the counts read, for the schema script: created on a cache that lacks it when
  // the cache is opened.
  static const std::string& index_sql();
  // The statements behind messages_since and plain_count, stated as the index is so that they
  // read the index alone.
  static const std::string& since_sql();
  static const std::string& reader_rows_sql();
  static const std::string& plain_count_sql();

  // What the counts read of one message. `shape` is 0 where the index could not take the text
  // as the app's reader would (its text must be read then); otherwise kPlain with the flags.
  // `mentions` is the JSON array of ids, empty when it names nobody. The views live until the
  // next row.
  static constexpr int kPlain = 1, kDeleted = 2, kReply = 4, kMentions = 8;
  struct CountRow {
    std::string_view id;
    int shape = 0;
    std::string_view author;
    std::string_view mentions;
  };
  // Which messages messages_since hands over: all, or those plain_count leaves to the reader.
  enum class Rows : std::uint8_t { all, for_reader };
  // Each message of the channel (replies included) created after `since` microseconds, as
  // Store::messages_since finds them, in no particular order.
  Result<void> messages_since(std::string_view channel_id, std::int64_t since,
                              const std::function<void(const CountRow&)>& each,
                              Rows which = Rows::all);
  // Of the same messages, counted in the index without handing any over: `unread`, the
  // top-level ones the index took whole that name nobody, are not deleted and not by `me` (the
  // person's id as the index holds ids; empty without a person); and `for_reader`, how many are
  // left for the reader, as the index could not take them or they name someone.
  struct PlainCount {
    std::uint32_t unread = 0;
    std::uint32_t for_reader = 0;
  };
  Result<PlainCount> plain_count(std::string_view channel_id, std::int64_t since,
                                 std::string_view me);
  // One message row as the query above would see it: its JSON text when it is in the channel and
  // created after `since`, none otherwise (also when it is gone).
  Result<std::optional<std::string>> message_text_if(std::string_view id,
                                                     std::string_view channel_id,
                                                     std::int64_t since);
  // As Store::latest_at.
  Result<std::optional<std::int64_t>> latest_at(std::string_view channel_id);

 private:
  // The slot's statement, prepared on its first use, reset.
  Result<sqlite::Statement*> prepared(std::optional<sqlite::Statement>& slot, std::string_view sql);

  Store& store_;
  bool began_ = false;
  std::optional<sqlite::Statement> since_;
  std::optional<sqlite::Statement> reader_rows_;
  std::optional<sqlite::Statement> count_;
  std::optional<sqlite::Statement> latest_;
  std::optional<sqlite::Statement> one_;
};

}  // namespace vusk
