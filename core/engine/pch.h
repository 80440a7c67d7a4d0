#pragma once
// Precompiled for the core's sources: what nearly every one of them parses before its own code
// (the standard library, fmt, the protocol's records and the engine's frame).

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "core/engine/frame.h"
#include "core/lib.h"
#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/sync.h"
