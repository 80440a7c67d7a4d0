#pragma once
// Administrative writes are sent without a pending copy and seen in the cache only through the
// catch-up that follows (core/engine/frame.h); what the settings operations share beside them.

#include <string>

#include "core/admin.h"
#include "protocol/json.h"

namespace vusk {

// Indented JSON: two blanks a level, one member or element a line, keys in byte order.
std::string indented_text(const json::Value& value);

}  // namespace vusk
