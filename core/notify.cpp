#include <string>
#include <unordered_map>
#include <utility>

#include "core/notify_p.h"

namespace vusk::notify {

std::vector<Message> new_messages(std::span<const Change> changes, Store& cache) {
  std::vector<Message> out;
  std::unordered_map<Uuid, std::size_t> seen;  // id -> index in out
  std::string id;
  for (const Change& change : changes) {
    if (change.entity != EntityKind::message || change.op != ChangeOp::upsert) continue;
    auto message = json::from_value<Message>(change.data);
    if (auto it = seen.find(change.id); it != seen.end()) {
      if (message) out[it->second] = std::move(*message);
      continue;
    }
    id.clear();
    change.id.append_to(id);
    // A failing lookup counts as not found.
    const auto found = cache.has(EntityKind::message, id);
    const bool cached = found && *found;
    if (cached || !message) continue;
    seen.emplace(change.id, out.size());
    out.push_back(std::move(*message));
  }
  return out;
}

std::optional<NotificationRecord> evaluate(Store& /*cache*/, std::string_view /*workspace_id*/,
                                           const Uuid& /*me*/, const Message& /*message*/) {
  return std::nullopt;
}

std::vector<NotificationRecord> inbox_pings(Store& /*cache*/, std::string_view /*workspace_id*/,
                                            const Uuid& /*me*/) {
  return {};
}

}  // namespace vusk::notify
