#pragma once
// Mutations of calendar events and the answers to their invitations.
//
// One struct per operation; kType is the operation's name on the wire and the fields are written
// in the order they are declared. In the create operations `id` is the new object's id, made on
// the device (Uuid::new_v7); elsewhere it names an existing object. protocol/sync/mutation.h
// joins every operation into `Mutation`, whose order is the wire order of the case indices.

#include <string_view>

#include "protocol/entity_types.h"
#include "protocol/record.h"
#include "protocol/sync/op_fields.h"
#include "protocol/sync/patches.h"
#include "protocol/uuid.h"

namespace vusk::ops {

struct CreateEvent {
  static constexpr std::string_view kType = "create_event";
  Uuid id{};
  EventDraft draft{};
  bool operator==(const CreateEvent&) const = default;
};

struct UpdateEvent {
  static constexpr std::string_view kType = "update_event";
  Uuid id{};
  EventPatch patch{};
  bool operator==(const UpdateEvent&) const = default;
};

struct DeleteEvent {
  static constexpr std::string_view kType = "delete_event";
  Uuid id{};
  bool operator==(const DeleteEvent&) const = default;
};

struct RespondToEvent {
  static constexpr std::string_view kType = "respond_to_event";
  Uuid id{};
  Rsvp response = Rsvp::yes;
  bool operator==(const RespondToEvent&) const = default;
};

}  // namespace vusk::ops

namespace vusk {

// Each operation's keys, in the order they are written.
VUSK_OP_FIELDS(CreateEvent, VUSK_F(id), VUSK_F(draft))
VUSK_OP_FIELDS(UpdateEvent, VUSK_F(id), VUSK_F(patch))
VUSK_OP_FIELDS(DeleteEvent, VUSK_F(id))
VUSK_OP_FIELDS(RespondToEvent, VUSK_F(id), VUSK_F(response))

#undef VUSK_F
#undef VUSK_OP_FIELDS

}  // namespace vusk
