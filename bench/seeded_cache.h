#pragma once
// A client whose cache already holds a workspace, as a finished catch-up leaves it, and the one
// change that edits an object between timed reads. Nothing answers the client's requests.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/credentials.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/lib.h"
#include "core/options.h"

namespace vusk::bench {

// Records as a catch-up would deliver them: one upsert each, numbered in the order given.
class Changes {
 public:
  template <class T>
  void add(const T& record) {
    Change c;
    c.seq = static_cast<std::int64_t>(changes_.size()) + 1;
    c.entity = entity_kind_of<T>;
    c.id = record.id;
    c.op = ChangeOp::upsert;
    c.data = json::to_value(record);
    changes_.push_back(std::move(c));
  }
  std::vector<Change>& all() { return changes_; }

 private:
  std::vector<Change> changes_;
};

// A client over `folder` with its credentials in memory; its server is a closed loopback port.
inline std::shared_ptr<VuskClient> offline_client(const std::string& folder) {
  ClientOptions options;
  options.credentials = std::make_shared<MemoryCredentialStore>();
  return VuskClient::create("http://127.0.0.1:9", folder, options).value();
}

// Applies the changes in batches of `batch`, in order, and saves the session record, so that
// reads find a signed-in cache.
inline void seed_cache(VuskClient& client, const Uuid& workspace, std::span<const Change> changes,
                       std::size_t batch, const SessionResponse& session) {
  const std::string ws = workspace.str();
  CacheLock store = inner_of(client)->lock_store();
  for (std::size_t first = 0; first < changes.size(); first += batch) {
    const auto part = changes.subspan(first, std::min(batch, changes.size() - first));
    auto applied = store->apply(ws, part.front().seq, part.back().seq, part);
    if (!applied) throw std::runtime_error(applied.error().text());
  }
  if (!store->set_kv(session::kRecordKey, json::dump(json::to_value(session))))
    throw std::runtime_error("no session");
}

// The session record of `me` alone.
inline SessionResponse session_of(const Uuid& me) {
  SessionResponse session;
  session.user.id = me;
  return session;
}

// Upserts one object as the workspace's next change, so no read finds the cache as the last one
// left it.
inline void apply_next(VuskClient& client, const Uuid& workspace, EntityKind kind, const Uuid& id,
                       json::Value data) {
  const std::string ws = workspace.str();
  CacheLock store = inner_of(client)->lock_store();
  auto last = store->last_seq(ws);
  if (!last) throw std::runtime_error(last.error().text());
  const std::vector<Change> change{{*last + 1, kind, id, ChangeOp::upsert, std::move(data)}};
  auto applied = store->apply(ws, *last + 1, *last + 1, change);
  if (!applied) throw std::runtime_error(applied.error().text());
}

}  // namespace vusk::bench
