#pragma once
// What crosses between the app and the core engine: the listener the app implements and the
// records and value lists of the engine's own operations. Records are plain values in the app's
// field names; ids are canonical lower-case UUID text; enums carry their case number from 1.
// Feature areas keep their records in their own headers; SessionInfo, WorkspaceInfo and
// SetupRecord come with the session messages they are made from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

// State of the live connection of one workspace.
enum class LiveStatus : std::uint8_t { connecting = 1, live, offline };

enum class NotificationKind : std::uint8_t { direct = 1, mention, reply, channel, inbox };

// What sort of place a channel is, as the app sees it.
enum class ChannelKindRecord : std::uint8_t { public_ = 1, private_, direct };

// Which messages of a channel notify the person.
enum class NotifyLevelRecord : std::uint8_t { all = 1, mentions, nothing };

// A local notification to show; the engine passes it to the listener untouched.
struct NotificationRecord {
  NotificationKind kind = NotificationKind::direct;
  std::string channelId;
  std::string messageId;
  std::optional<std::string> threadParentId;
  std::string title;
  std::string body;
  std::optional<std::string> itemId;

  bool operator==(const NotificationRecord&) const = default;
};

// The app's side of every notification. Calls arrive on the thread that made the change (an
// app thread or a core worker) while the core holds the listener lock, so each method must
// return promptly and must not call back into an operation that notifies.
class ChangeListener {
 public:
  virtual ~ChangeListener() = default;
  virtual void onChange(const std::string& workspaceId) = 0;
  virtual void onStatus(const std::string& workspaceId, LiveStatus status) = 0;
  virtual void onNotify(const std::string& workspaceId, const NotificationRecord& notification) = 0;
};

// A file attached to a message.
struct AttachmentRecord {
  std::string id;
  std::string name;
  std::string mime;
  std::int64_t size = 0;
  bool isImage = false;

  bool operator==(const AttachmentRecord&) const = default;
};

}  // namespace vusk
