#pragma once
// The inbox as the app gets it: items with their events, the counts of the badges, one item with
// all its events, and the meeting reminders. Nothing here is stored: every read computes it from
// the cache afresh. Times are whole seconds since 1970 UTC; ids are lower-case UUID text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

enum class InboxKind : std::uint8_t { task = 1, thread, doc, event, call, update, request };

enum class InboxEventKind : std::uint8_t {
  assignedYou = 1,
  assigned,
  moved,
  created,
  message,
  comment,
  invited,
  changed,
  cancelled,
  missedCall,
  askedToInvite
};

enum class InboxBox : std::uint8_t { inbox = 1, snoozed, done };

// One thing that happened to an item.
struct InboxEvent {
  InboxEventKind kind = InboxEventKind::created;
  std::optional<std::string> actorId;  // none for task activity nobody made
  std::string actorName;
  std::int64_t at = 0;
  // The message or comment as stored; a missed call's label; a request's e-mail address.
  std::string body;
  std::optional<std::string> stateId;      // moved: to
  std::optional<std::string> fromStateId;  // moved: from, when known
  // assigned: the new assignee (none: unassigned); askedToInvite: what access is asked for.
  std::optional<std::string> toName;
  // message: the message; comment: the comment thread.
  std::optional<std::string> refId;
  bool reply = false;
  bool mentionsMe = false;

  bool operator==(const InboxEvent&) const = default;
};

// The access request behind a request item.
struct InviteRequest {
  std::string email;
  std::string targetKind;
  std::string targetId;
  std::string targetName;

  bool operator==(const InviteRequest&) const = default;
};

// One row of the inbox.
struct InboxItem {
  std::string id{};  // the task, thread's first message, page, event, call, update or request
  InboxKind kind = InboxKind::task;
  std::string title{};
  std::string summary{};  // one line about the latest event
  std::optional<std::string> actorId{};
  std::string actorName{};
  std::int64_t latestAt = 0;
  bool unread = false;
  InboxBox place = InboxBox::inbox;
  std::optional<std::int64_t> snoozedUntil{};  // an active snooze, also on a done item
  std::uint32_t newCount = 0;                  // events since the person last looked
  std::optional<std::string> contextId{};
  std::string contextName{};
  std::optional<std::string> stateId{};    // tasks: the current status
  std::optional<std::string> reference{};  // tasks: "KEY-12"
  std::optional<std::string> channelId{};
  std::optional<std::int64_t> startsAt{};  // events and calls
  std::optional<std::int64_t> endsAt{};
  bool allDay = false;
  std::optional<std::string> rsvp{};  // events: "yes", "maybe", "no"
  bool cancelled = false;
  std::optional<std::string> replyToName{};    // whom a reply from the inbox answers
  std::optional<std::string> replyThreadId{};  // the comment thread it goes to
  bool mention = false;                        // addressed to the person
  std::optional<InviteRequest> request{};

  bool operator==(const InboxItem&) const = default;
};

// Items of the feed per box and kind; done items count nowhere.
struct InboxCounts {
  std::uint32_t inbox = 0;
  std::uint32_t unread = 0;
  std::uint32_t snoozed = 0;
  std::uint32_t mentions = 0;  // threads, and items addressed to the person
  std::uint32_t tasks = 0;
  std::uint32_t docs = 0;
  std::uint32_t calendar = 0;
  std::uint32_t calls = 0;

  bool operator==(const InboxCounts&) const = default;
};

// One item with its events: the new ones (or the latest alone when none is new) and the earlier
// ones, each oldest first.
struct InboxDetail {
  InboxItem item;
  std::vector<InboxEvent> events;
  std::vector<InboxEvent> earlier;

  bool operator==(const InboxDetail&) const = default;
};

// A meeting of the next day to remind the person of, ten minutes ahead.
struct MeetingReminder {
  std::string eventId;  // the series' id for every occurrence
  std::string title;
  std::int64_t startsAt = 0;
  std::int64_t fireAt = 0;

  bool operator==(const MeetingReminder&) const = default;
};

}  // namespace vusk
