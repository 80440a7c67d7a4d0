#pragma once
// Administrative writes are sent without a pending copy and seen in the cache only through the
// catch-up that follows (core/engine/frame.h).

#include <string>

#include "core/admin.h"
#include "protocol/json.h"
