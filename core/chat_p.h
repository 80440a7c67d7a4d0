#pragma once
// The rules of chat: the person-relative facts of a message (mine, mentioning me, my reaction,
// a guest's), the workspace's names and guests, reactions toggled, and the member list with
// statuses that expire at read time. Reads take the cache lock for each read on their own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/channels_p.h"
#include "core/chat.h"
#include "core/engine/store.h"
#include "core/errors.h"
#include "protocol/entities.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

namespace chat {

// Who the workspace's members are by person id: each one's short name (when a person is listed
// twice the later member wins) and the persons who are guests.
struct People {
  channels::MemberNames names;
  std::unordered_set<Uuid> guests;

  // "Someone" for a person without a cached member.
  [[nodiscard]] std::string name_of(const Uuid& user) const;
};

// Both from one read of the workspace's members (the text as passed); a failed read gives
// nobody, never an error. Kept with the cache until the members change: a big workspace's names
// took longer to gather than a screenful of messages to read.
[[nodiscard]] std::shared_ptr<const People> people(Inner& inner, std::string_view workspace_id);
[[nodiscard]] People people_of(const std::vector<Member>& members);

// The cached message whose id text is exactly `id`; Invalid "that message isn't on this device"
// when there is none.
Result<Message> message(Inner& inner, std::string_view id);

// Whole seconds times 1000 plus the whole milliseconds of the fraction.
[[nodiscard]] std::int64_t millis(const DateTime& t);

[[nodiscard]] MessageRecord record(const Message& message, bool pending,
                                   const std::optional<Uuid>& me, const People& people);
// In the rows' order, with the signed-in person and the workspace's people read once.
[[nodiscard]] std::vector<MessageRecord> records(Inner& inner, std::string_view workspace_id,
                                                 const std::vector<WithPending<Message>>& rows);

// Pinned and not deleted, the latest pin first; a pin without a time after every timed one;
// equal pins keep their order.
[[nodiscard]] std::vector<WithPending<Message>> pinned_order(std::vector<Message> messages);

// The person's reaction with exactly that emoji added, or taken away when it is there (a
// reaction nobody is left on goes).
void toggle_reaction(std::vector<Reaction>& reactions, std::string_view emoji, const Uuid& me);

// A status that clears exactly now is over.
[[nodiscard]] bool status_current(const Member& member, DateTime now);
[[nodiscard]] MemberRecord member_record(const Member& member, const std::optional<Uuid>& me,
                                         bool online, DateTime now, const Date& today);
// By lower-cased name, byte by byte; equal names keep the cache's order.
void sort_by_name(std::vector<Member>& members);

}  // namespace chat

}  // namespace vusk
