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
  // The statement behind messages_since, stated as the index is so that it reads the index alone.
  static const std::string& since_sql();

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
  // Each message of the channel (replies included) created after `since` microseconds, as
  // Store::messages_since finds them, in no particular order.
  Result<void> messages_since(std::string_view channel_id, std::int64_t since,
                              const std::function<void(const CountRow&)>& each);
  // One message row as the query above would see it: its JSON text when it is in the channel and
  // created after `since`, none otherwise (also when it is gone).
  Result<std::optional<std::string>> message_text_if(std::string_view id,
                                                     std::string_view channel_id,
                                                     std::int64_t since);
  // As Store::latest_at.
  Result<std::optional<std::int64_t>> latest_at(std::string_view channel_id);

 private:
  Store& store_;
  bool began_ = false;
  std::optional<sqlite::Statement> since_;
  std::optional<sqlite::Statement> latest_;
  std::optional<sqlite::Statement> one_;
};

}  // namespace vusk
