#pragma once
// Precompiled for the local server's sources: the standard library, fmt and the protocol's
// records they all parse.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/sync.h"
