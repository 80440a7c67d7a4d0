/*
 * Turns literal text into the ids, times and byte spans that the sync tests compare, and a read
 * result into its error message.
 */
#pragma once
// What the protocol.sync tests share: fixed ids, parsing helpers and the error text of a result.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "protocol/json.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk::sync_test {

inline Uuid id(std::string_view text) {
  auto r = Uuid::parse(text);
  EXPECT_TRUE(r.has_value()) << text;
  // The failed expectation above does not stop the test, so a default id is returned to let it run
  // on.
  return r.value_or(Uuid{});
}

inline DateTime at(std::string_view text) {
  auto r = DateTime::parse(text);
  EXPECT_TRUE(r.has_value()) << text;
  return r.value_or(DateTime{});
}

inline Date day(std::int32_t y, unsigned m, unsigned d) { return Date::from_ymd(y, m, d).value(); }

inline std::span<const std::uint8_t> bytes(std::string_view s) {
  // The span copies nothing, so the characters must outlive it. A temporary string lasts until the
  // end of its full expression.
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

template <class T>
std::string error_of(const json::Result<T>& r) {
  // A text that was wrongly accepted yields this phrase, which matches no expected error.
  return r ? std::string("(read without error)") : r.error().message;
}

inline const Uuid k1 = id("11111111-1111-1111-1111-111111111111");
inline const Uuid k2 = id("22222222-2222-2222-2222-222222222222");
inline const Uuid k3 = id("33333333-3333-3333-3333-333333333333");
inline const Uuid k4 = id("44444444-4444-4444-4444-444444444444");
inline const Uuid k5 = id("55555555-5555-5555-5555-555555555555");

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace vusk::sync_test
