#pragma once
// Chat as the app gets it: messages with their reactions, and the workspace's members with their
// status, presence and out-of-office period. Message times count milliseconds since 1970 UTC (the
// timeline orders messages written within one second); every other time here counts seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/boundary.h"
#include "core/people.h"

namespace vusk {

struct ReactionRecord {
  std::string emoji;
  std::uint32_t count = 0;  // one per entry, so a repeated person counts twice
  bool mine = false;
  std::vector<std::string> people;  // names in the order people reacted

  bool operator==(const ReactionRecord&) const = default;
};

struct MessageRecord {
  std::string id;
  std::string channelId;
  std::optional<std::string> parentId;
  std::string authorId;
  std::string authorName;  // as written with the message, never looked up again
  bool authorIsGuest = false;
  std::string body;
  std::int64_t createdAtMs = 0;
  bool edited = false;
  bool deleted = false;
  bool pending = false;
  std::int32_t replyCount = 0;
  std::optional<std::int64_t> lastReplyAtMs;
  std::vector<ReactionRecord> reactions;
  bool mentionsMe = false;
  bool isMine = false;
  std::vector<AttachmentRecord> attachments;
  std::optional<std::string> pinnedByName;

  bool operator==(const MessageRecord&) const = default;
};

struct MemberRecord {
  std::string userId;
  std::string name;
  // The status while it has not cleared; an expired one reads as none.
  std::optional<std::string> statusEmoji;
  std::optional<std::string> statusText;
  std::optional<std::int64_t> statusClearAt;
  bool statusPause = false;
  bool online = false;
  bool isMe = false;
  bool isGuest = false;
  std::string fullName;
  std::string email;
  std::string phone;
  std::string timeZone;
  std::optional<std::string> avatarId;
  std::optional<OutOfOfficeRecord> outOfOffice;  // until its last day has passed

  bool operator==(const MemberRecord&) const = default;
};

}  // namespace vusk
