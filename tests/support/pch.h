#pragma once
// Precompiled once for every GoogleTest program (they reuse the test support library's copy):
// GoogleTest, the core's public headers and the shared fixtures.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/engine/frame.h"
#include "core/lib.h"
#include "protocol/sync.h"
#include "tests/support/sync_fixture.h"
#include "tests/support/test_support.h"
