#pragma once
// Calls as the app gets them: a huddle in a channel or the meeting of one event occurrence, and
// what joining one hands back for the media room. Times count seconds since 1970 UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

struct CallPerson {
  std::string userId;
  std::string name;
  bool me = false;
  std::int64_t joinedAt = 0;

  bool operator==(const CallPerson&) const = default;
};

struct CallInfo {
  std::string id;
  std::optional<std::string> channelId;
  std::optional<std::string> eventId;
  std::optional<std::int64_t> eventStartsAt;
  std::string kind;  // "huddle" or "meeting"
  std::string title;
  std::optional<std::string> chatChannelId;
  std::optional<std::string> chatChannelName;
  std::int64_t startedAt = 0;
  std::string startedById;
  std::string startedByName;
  std::optional<std::int64_t> endedAt;
  bool live = false;
  std::optional<std::string> messageId;
  std::vector<CallPerson> people;  // as the server lists them, repeats kept

  bool operator==(const CallInfo&) const = default;
};

struct JoinedCall {
  CallInfo call;
  std::string url;    // the media server, exactly as the server sent it
  std::string token;  // admits this join to the room; never stored or logged

  bool operator==(const JoinedCall&) const = default;
};

}  // namespace vusk
