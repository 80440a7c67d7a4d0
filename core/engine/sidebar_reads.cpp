#include "core/engine/sidebar_reads.h"

namespace vusk {

SidebarReads::SidebarReads(Store& store) : store_(store) {
  sqlite::Db& db = store_.db();
  began_ = !db.in_transaction() && db.exec("BEGIN DEFERRED").has_value();
}

SidebarReads::~SidebarReads() {
  // Statements first, so none is left open while the transaction ends.
  since_.reset();
  latest_.reset();
  if (began_ && store_.db().in_transaction()) (void)store_.db().exec("COMMIT");
}

Result<void> SidebarReads::message_texts_since(
    std::string_view channel_id, std::int64_t since,
    const std::function<void(std::string_view id, std::string_view text)>& each) {
  if (!since_) {
    VUSK_TRY(auto statement, store_.db().prepare("SELECT id, data FROM objects WHERE entity = "
                                                 "'message' AND scope = ?1 AND at > ?2"));
    since_.emplace(std::move(statement));
  }
  sqlite::Statement& s = *since_;
  s.reset();
  VUSK_TRY_VOID(s.bind(1, channel_id));
  VUSK_TRY_VOID(s.bind(2, since));
  for (;;) {
    auto row = s.step();
    if (!row) {
      s.reset();
      return std::unexpected(std::move(row).error());
    }
    if (!*row) break;
    each(s.text(0), s.text(1));
  }
  s.reset();
  return {};
}

Result<std::optional<std::string>> SidebarReads::message_text_if(std::string_view id,
                                                                 std::string_view channel_id,
                                                                 std::int64_t since) {
  if (!one_) {
    VUSK_TRY(auto statement,
             store_.db().prepare("SELECT data FROM objects WHERE entity = 'message' AND id = ?1 "
                                 "AND scope = ?2 AND at > ?3"));
    one_.emplace(std::move(statement));
  }
  sqlite::Statement& s = *one_;
  s.reset();
  VUSK_TRY_VOID(s.bind(1, id));
  VUSK_TRY_VOID(s.bind(2, channel_id));
  VUSK_TRY_VOID(s.bind(3, since));
  auto row = s.step();
  std::optional<std::string> out;
  if (row && *row) out.emplace(s.text(0));
  s.reset();
  if (!row) return std::unexpected(std::move(row).error());
  return out;
}

Result<std::optional<std::int64_t>> SidebarReads::latest_at(std::string_view channel_id) {
  if (!latest_) {
    VUSK_TRY(
        auto statement,
        store_.db().prepare("SELECT MAX(at) FROM objects WHERE entity = 'message' AND scope = ?1"));
    latest_.emplace(std::move(statement));
  }
  sqlite::Statement& s = *latest_;
  s.reset();
  VUSK_TRY_VOID(s.bind(1, channel_id));
  auto row = s.step();
  std::optional<std::int64_t> out;
  if (row && *row && !s.is_null(0)) out = s.integer(0);
  s.reset();
  if (!row) return std::unexpected(std::move(row).error());
  return out;
}

}  // namespace vusk
