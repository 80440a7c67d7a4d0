#pragma once
// Mutations of channels, direct conversations, messages, reactions, pins, read marks and channel
// settings.
//
// One struct per operation; kType is the operation's name on the wire and the fields are written
// in the order they are declared. In the create operations `id` is the new object's id, made on
// the device (Uuid::new_v7); elsewhere it names an existing object. protocol/sync/mutation.h
// joins every operation into `Mutation`, whose order is the wire order of the case indices.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/entity_types.h"
#include "protocol/record.h"
#include "protocol/sync/op_fields.h"
#include "protocol/sync/patches.h"
#include "protocol/uuid.h"

namespace vusk::ops {

struct CreateChannel {
  static constexpr std::string_view kType = "create_channel";
  Uuid id{};
  std::string name{};
  bool is_private = false;
  std::vector<Uuid> member_ids{};
  std::string description{};
  std::optional<Uuid> project_id{};
  bool operator==(const CreateChannel&) const = default;
};

struct UpdateChannel {
  static constexpr std::string_view kType = "update_channel";
  Uuid id{};
  ChannelPatch patch{};
  bool operator==(const UpdateChannel&) const = default;
};

struct CreateDirect {
  static constexpr std::string_view kType = "create_direct";
  Uuid id{};
  std::vector<Uuid> member_ids{};
  bool operator==(const CreateDirect&) const = default;
};

struct AddChannelMembers {
  static constexpr std::string_view kType = "add_channel_members";
  Uuid channel_id{};
  std::vector<Uuid> user_ids{};
  bool operator==(const AddChannelMembers&) const = default;
};

struct LeaveChannel {
  static constexpr std::string_view kType = "leave_channel";
  Uuid channel_id{};
  bool operator==(const LeaveChannel&) const = default;
};

struct RemoveChannelMember {
  static constexpr std::string_view kType = "remove_channel_member";
  Uuid channel_id{};
  Uuid user_id{};
  bool operator==(const RemoveChannelMember&) const = default;
};

struct SendMessage {
  static constexpr std::string_view kType = "send_message";
  Uuid id{};
  Uuid channel_id{};
  std::optional<Uuid> parent_id{};  // the thread's first message; none in the channel itself
  std::string body{};
  std::vector<Uuid> attachments{};  // file ids
  bool operator==(const SendMessage&) const = default;
};

struct EditMessage {
  static constexpr std::string_view kType = "edit_message";
  Uuid id{};
  std::string body{};
  bool operator==(const EditMessage&) const = default;
};

struct DeleteMessage {
  static constexpr std::string_view kType = "delete_message";
  Uuid id{};
  bool operator==(const DeleteMessage&) const = default;
};

struct ToggleReaction {
  static constexpr std::string_view kType = "toggle_reaction";
  Uuid message_id{};
  std::string emoji{};
  bool operator==(const ToggleReaction&) const = default;
};

struct TogglePin {
  static constexpr std::string_view kType = "toggle_pin";
  Uuid message_id{};
  bool operator==(const TogglePin&) const = default;
};

struct MarkRead {
  static constexpr std::string_view kType = "mark_read";
  Uuid channel_id{};
  Uuid message_id{};
  bool operator==(const MarkRead&) const = default;
};

struct SetChannelSettings {
  static constexpr std::string_view kType = "set_channel_settings";
  Uuid channel_id{};
  std::optional<NotifyLevel> level{};
  bool muted = false;
  bool operator==(const SetChannelSettings&) const = default;
};

}  // namespace vusk::ops

namespace vusk {

// Each operation's keys, in the order they are written.
VUSK_OP_FIELDS(CreateChannel, VUSK_F(id), VUSK_F(name), VUSK_F(is_private), VUSK_F(member_ids),
               VUSK_F(description), VUSK_F(project_id))
VUSK_OP_FIELDS(UpdateChannel, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(CreateDirect, VUSK_F(id), VUSK_F(member_ids))
VUSK_OP_FIELDS(AddChannelMembers, VUSK_F(channel_id), VUSK_F(user_ids))
VUSK_OP_FIELDS(LeaveChannel, VUSK_F(channel_id))
VUSK_OP_FIELDS(RemoveChannelMember, VUSK_F(channel_id), VUSK_F(user_id))
VUSK_OP_FIELDS(SendMessage, VUSK_F(id), VUSK_F(channel_id), VUSK_F(parent_id), VUSK_F(body),
               VUSK_F(attachments))
VUSK_OP_FIELDS(EditMessage, VUSK_F(id), VUSK_F(body))
VUSK_OP_FIELDS(DeleteMessage, VUSK_F(id))
VUSK_OP_FIELDS(ToggleReaction, VUSK_F(message_id), VUSK_F(emoji))
VUSK_OP_FIELDS(TogglePin, VUSK_F(message_id))
VUSK_OP_FIELDS(MarkRead, VUSK_F(channel_id), VUSK_F(message_id))
VUSK_OP_FIELDS(SetChannelSettings, VUSK_F(channel_id), VUSK_F(level), VUSK_F(muted))

#undef VUSK_F
#undef VUSK_OP_FIELDS

}  // namespace vusk
