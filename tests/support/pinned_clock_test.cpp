// The pinned clock every test program carries: each way of reading the wall clock, in this
// program and in the shared libraries, shows the instant VUSK_TEST_NOW names, and the clock runs
// on from it. The expected instant comes from VUSK_EXPECT_UTC (seconds since 1970), set with each
// case's VUSK_TEST_NOW and TZ in tests/CMakeLists.txt.

#include <gtest/gtest.h>
#include <sys/time.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "protocol/time.h"

namespace {

long long expected() {
  const char* text = std::getenv("VUSK_EXPECT_UTC");
  return text ? std::stoll(text) : 0;
}

// Every reading is taken within a few seconds of the program's start.
constexpr long long kSlack = 30;

TEST(PinnedClock, EveryReaderShowsThePinnedInstant) {
  ASSERT_NE(expected(), 0) << "VUSK_EXPECT_UTC is not set";
  timespec ts{};
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &ts), 0);
  timeval tv{};
  ASSERT_EQ(::gettimeofday(&tv, nullptr), 0);
  const long long chrono = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const long long readings[] = {static_cast<long long>(::time(nullptr)), ts.tv_sec, tv.tv_sec,
                                chrono, vusk::DateTime::system_now().seconds};
  for (const long long reading : readings) {
    EXPECT_GE(reading, expected());
    EXPECT_LT(reading, expected() + kSlack);
  }
}

TEST(PinnedClock, RunsOnAtTheRealPace) {
  const auto before = std::chrono::system_clock::now();
  const auto steady = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto wall = std::chrono::system_clock::now() - before;
  EXPECT_GE(wall, std::chrono::milliseconds(50));
  EXPECT_LE(wall, std::chrono::steady_clock::now() - steady + std::chrono::milliseconds(1));
}

TEST(PinnedClock, TheZoneIsTZOrUTC) {
  const char* tz = std::getenv("TZ");
  ASSERT_NE(tz, nullptr);
  const char* want = std::getenv("VUSK_EXPECT_TZ");
  EXPECT_STREQ(tz, want ? want : "UTC");
}

}  // namespace
