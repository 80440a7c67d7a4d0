#pragma once
// Precompiled for the protocol's sources: the standard library and fmt they all read, and the
// record templates every codec file instantiates.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/sync.h"
