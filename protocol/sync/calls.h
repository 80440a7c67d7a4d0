#pragma once
// Joining a call: a channel's huddle or an event occurrence's meeting.

#include <optional>
#include <string>
#include <string_view>

#include "protocol/entities.h"
#include "protocol/record.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

// POST /v1/workspaces/{id}/calls/join: a huddle names its channel, a meeting its event occurrence.
struct JoinCallRequest {
  std::optional<Uuid> channel_id{};
  std::optional<Uuid> event_id{};
  std::optional<DateTime> event_starts_at{};

  static JoinCallRequest huddle(Uuid channel) { return {channel, std::nullopt, std::nullopt}; }
  static JoinCallRequest meeting(Uuid event, DateTime starts_at) {
    return {std::nullopt, event, starts_at};
  }

  bool operator==(const JoinCallRequest&) const = default;
};

struct JoinCallResponse {
  Call call{};
  std::string url{};    // the media server hosting the call's room
  std::string token{};  // admits the person to that room

  bool operator==(const JoinCallResponse&) const = default;
};

template <>
struct json::Describe<JoinCallRequest> {
  using R = JoinCallRequest;
  static constexpr std::string_view name = "JoinCallRequest";
  static constexpr auto fields =
      FieldList{Field{"channel_id", &R::channel_id}, Field{"event_id", &R::event_id},
                Field{"event_starts_at", &R::event_starts_at}};
};

template <>
struct json::Describe<JoinCallResponse> {
  using R = JoinCallResponse;
  static constexpr std::string_view name = "JoinCallResponse";
  static constexpr auto fields =
      FieldList{Field{"call", &R::call}, Field{"url", &R::url}, Field{"token", &R::token}};
};

}  // namespace vusk
