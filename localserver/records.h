#pragma once
// What the server stores must read on every client: each object as the record of its kind, and
// no value nested deeper than the clients' readers go.

#include <optional>
#include <string>
#include <string_view>

#include "protocol/json.h"

namespace vusk::local {

// Why an object of a kind would not read as that kind's record: the first field that does not
// fit, named ("`title` invalid type: ..."), or a required field that is missing; nothing when it
// reads. An unknown kind never reads.
[[nodiscard]] std::optional<std::string> misfit(std::string_view kind, const json::Value& object);

// How many containers deep a value goes: 0 for a scalar, 1 for a flat list or object.
[[nodiscard]] int nesting(const json::Value& value);

// Whether a workspace's "permissions" value, as stored, keeps one of them ("create_projects",
// "public_channels", "labels", "public_docs") for admins: absent is for members, unreadable for
// admins.
[[nodiscard]] bool admins_only(const json::Value& permissions, std::string_view which);

}  // namespace vusk::local
