#pragma once
// Turning an applied change batch into local notifications, and whether notifications are
// paused now. Every function here runs under the cache lock and never fails: a cache read that
// goes wrong only means fewer notifications.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/boundary.h"
#include "core/channels_p.h"
#include "core/engine/store.h"
#include "core/people.h"
#include "core/zone.h"
#include "protocol/entities.h"
#include "protocol/sync.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk::notify {

// The messages of a batch that the cache does not hold yet, in batch order; call it before the
// batch is applied. A message upserted twice in one batch counts once, at its first place, with
// its latest readable data. Data that does not read as a Message is left out.
std::vector<Message> new_messages(std::span<const Change> changes, Store& cache);

// The person's preferences with every default filled in, or nothing while notifications are
// paused: by a status or an out-of-office period that pauses them, by quiet hours, or because
// the members cannot be read. `now` and the zone's day decide.
std::optional<NotifyPrefsRecord> unpaused_prefs(Store& cache, std::string_view workspace_id,
                                                const Uuid& me, const DateTime& now,
                                                const Zone& zone);

// One applied batch as the rules see it: the cache under the batch's lock, the person, and one
// reading of the clock and the zone. The members and the preferences are read once, when first
// needed: the cache cannot change while the batch holds the lock.
class Batch {
 public:
  Batch(Store& cache, std::string workspace_id, const Uuid& me, const DateTime& now, Zone zone);

  [[nodiscard]] Store& cache() const { return cache_; }
  [[nodiscard]] const std::string& workspace_id() const { return workspace_id_; }
  [[nodiscard]] const Uuid& me() const { return me_; }
  [[nodiscard]] const DateTime& now() const { return now_; }

  // unpaused_prefs for this batch.
  const std::optional<NotifyPrefsRecord>& prefs();
  // The members' names; none when the members cannot be read.
  const channels::MemberNames& names();

 private:
  const Result<std::vector<Member>>& members();

  Store& cache_;
  const std::string workspace_id_;
  const Uuid me_;
  const DateTime now_;
  const Zone zone_;
  std::optional<Result<std::vector<Member>>> members_;
  std::optional<std::optional<NotifyPrefsRecord>> prefs_;
  std::optional<channels::MemberNames> names_;
};

// Whether one new message of the batch becomes a notification for the person.
std::optional<NotificationRecord> evaluate(Batch& batch, const Message& message);

// The inbox events that became due since the workspace's watermark, oldest first, which moves the
// watermark past them whether or not they are shown.
std::vector<NotificationRecord> inbox_pings(Batch& batch);

}  // namespace vusk::notify
