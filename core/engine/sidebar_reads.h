#pragma once
// The many small reads of one sidebar build: each statement prepared once for the whole build,
// and all of them in one read transaction (one snapshot, one lock) in place of one per statement.

#include <cstdint>
#include <functional>
#include <optional>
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
  // The id and JSON text of each message of the channel (replies included) created after `since`
  // microseconds, as Store::messages_since finds them; the views live until the next row.
  Result<void> message_texts_since(
      std::string_view channel_id, std::int64_t since,
      const std::function<void(std::string_view id, std::string_view text)>& each);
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
