#pragma once
// Calls as records: names, titles and the chat channel of a call are looked up in the cache as
// it is when a record is made; the call itself comes from the cache or from a join's answer.

#include <optional>
#include <string>
#include <string_view>

#include "core/calls.h"
#include "core/channels_p.h"
#include "core/errors.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

namespace calls {

using Names = channels::MemberNames;

// "#" and the name of a channel; a conversation's members but the person, in member order, or
// the first member when nobody else is in it. This label is the calls' own: conversation titles
// elsewhere sort their names and mark the person.
[[nodiscard]] std::string label(const Channel& channel, const std::optional<Uuid>& me,
                                const Names& names);

// What the cache holds around a call; whatever is not cached stays null.
struct Context {
  const Channel* channel = nullptr;        // the call's own
  const Event* event = nullptr;            // the meeting's event
  const Channel* event_channel = nullptr;  // the channel linked to that event
};

[[nodiscard]] CallInfo info(const Call& call, const std::optional<Uuid>& me, const Names& names,
                            const Context& context);

// Records of calls of one workspace, made one after another: the person is read once, and the
// names and channels are shared by every record until they change in the cache.
class Records {
 public:
  Records(Inner& inner, std::string_view workspace_id);
  // Only a failed read of the members fails it.
  Result<CallInfo> make(const Call& call);

 private:
  Inner& inner_;
  std::string workspace_id_;
  std::optional<Uuid> me_;
};

// The record with the workspace's names (the workspace id text as passed) and the call's
// channel, event and event channel as cached; only a failed read of the members fails it.
Result<CallInfo> call_info(Inner& inner, std::string_view workspace_id, const Call& call);

}  // namespace calls

}  // namespace vusk
