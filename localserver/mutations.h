#pragma once
// The mutation endpoint's operations: each turns into upserts and deletes of entity objects,
// appended to the change logs of the workspaces it touches.

#include "localserver/store.h"
#include "protocol/json.h"
#include "protocol/uuid.h"

namespace vusk::local {

// Applies a MutationRequest for `user`: every operation of it takes effect, or none does.
// Refusals: 400 for a malformed request or an unknown operation, 403 for a person who may not,
// 404 for an object that is not there, 409 for a new id that is taken.
Outcome<MutationResult> mutate(Store& store, Uuid user, const json::Value& request);

}  // namespace vusk::local
