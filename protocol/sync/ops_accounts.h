#pragma once
// Mutations of the person's own account: profile, workspace setup progress, status, out-of-office,
// notification preferences and inbox state.
//
// One struct per operation; kType is the operation's name on the wire and the fields are written
// in the order they are declared. In the create operations `id` is the new object's id, made on
// the device (Uuid::new_v7); elsewhere it names an existing object. protocol/sync/mutation.h
// joins every operation into `Mutation`, whose order is the wire order of the case indices.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/entities.h"
#include "protocol/record.h"
#include "protocol/sync/op_fields.h"
#include "protocol/sync/patches.h"
#include "protocol/time.h"

namespace vusk::ops {

struct SetInboxState {
  static constexpr std::string_view kType = "set_inbox_state";
  InboxState state{};
  bool operator==(const SetInboxState&) const = default;
};

struct UpdateProfile {
  static constexpr std::string_view kType = "update_profile";
  ProfilePatch patch{};
  bool operator==(const UpdateProfile&) const = default;
};

struct SetSetup {
  static constexpr std::string_view kType = "set_setup";
  std::optional<std::uint8_t> step{};
  std::vector<std::string> skipped{};
  bool dismissed = false;
  bool operator==(const SetSetup&) const = default;
};

struct SetStatus {
  static constexpr std::string_view kType = "set_status";
  std::optional<std::string> emoji{};
  std::optional<std::string> text{};
  std::optional<DateTime> clear_at{};
  bool pause = false;
  bool operator==(const SetStatus&) const = default;
};

// No period ends the person's out-of-office.
struct SetOutOfOffice {
  static constexpr std::string_view kType = "set_out_of_office";
  std::optional<OutOfOffice> ooo{};
  bool operator==(const SetOutOfOffice&) const = default;
};

struct SetNotifyPrefs {
  static constexpr std::string_view kType = "set_notify_prefs";
  std::vector<NotifyRow> rows{};
  bool quiet = false;
  std::string quiet_schedule{};
  std::string digest{};
  bool operator==(const SetNotifyPrefs&) const = default;
};

}  // namespace vusk::ops

namespace vusk {

// Each operation's keys, in the order they are written.
VUSK_OP_FIELDS(SetInboxState, VUSK_F(state))
VUSK_OP_FIELDS(UpdateProfile, VUSK_F(patch))
VUSK_OP_FIELDS(SetSetup, VUSK_F(step), VUSK_F(skipped), VUSK_F(dismissed))
VUSK_OP_FIELDS(SetStatus, VUSK_F(emoji), VUSK_F(text), VUSK_F(clear_at), VUSK_F(pause))
VUSK_OP_FIELDS(SetOutOfOffice, VUSK_F(ooo))
VUSK_OP_FIELDS(SetNotifyPrefs, VUSK_F(rows), VUSK_F(quiet), VUSK_F(quiet_schedule), VUSK_F(digest))

#undef VUSK_F
#undef VUSK_OP_FIELDS

}  // namespace vusk
