// Linked into every test and benchmark program: the wall clock of the whole process (the local
// server's store, the core, the app, Qt, SQLite, OpenSSL) starts at one pinned instant and runs on
// at the real pace from there, so "today" is the same day on every machine and every day of the
// year, and durations measured on the wall clock stay true. The monotonic clocks are untouched.
//
// VUSK_TEST_NOW moves the instant: an ISO date-time with "Z" or an offset ("2028-12-31T22:30:00Z",
// "2028-12-31T23:30+01:00"), or without one, read as the wall time in TZ ("2028-12-31T23:30").
// The zone is TZ's; unset, it is UTC, so the machine's own zone never reaches a test. The
// default instant is a Wednesday at mid-morning, away from every edge of a day, week or year.
// VUSK_TEST_NOW=system leaves the real clock in place.

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kDefaultInstant = "2026-03-04T09:41:00Z";

using ClockGettime = int (*)(clockid_t, timespec*);

ClockGettime realClockGettime() {
  static const auto real = reinterpret_cast<ClockGettime>(::dlsym(RTLD_NEXT, "clock_gettime"));
  return real;
}

[[noreturn]] void refuse(const char* text) {
  char line[256];
  const int n = std::snprintf(line, sizeof line,
                              "pinned clock: VUSK_TEST_NOW=\"%s\" is not an ISO date-time\n", text);
  if (n > 0) (void)!::write(2, line, static_cast<std::size_t>(n));
  std::abort();
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool digits(const char*& p, int count, int& out) {
  out = 0;
  for (int i = 0; i < count; ++i, ++p) {
    if (*p < '0' || *p > '9') return false;
    out = out * 10 + (*p - '0');
  }
  return true;
}

// Seconds since 1970 UTC of `text`; see the top of the file for the forms.
time_t parseInstant(const char* text) {
  const char* p = text;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!digits(p, 4, year) || *p++ != '-' || !digits(p, 2, month) || *p++ != '-' ||
      !digits(p, 2, day) || (*p != 'T' && *p != ' ') || !digits(++p, 2, hour) || *p++ != ':' ||
      !digits(p, 2, minute))
    refuse(text);
  if (*p == ':' && !digits(++p, 2, second)) refuse(text);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    refuse(text);
  if (*p == '\0') {
    // A wall time in TZ, as the C library reads it.
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const time_t at = ::mktime(&local);
    if (at == time_t(-1)) refuse(text);
    return at;
  }
  long long offset = 0;
  if (*p == 'Z') {
    ++p;
  } else if (*p == '+' || *p == '-') {
    const int sign = *p++ == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!digits(p, 2, oh)) refuse(text);
    if (*p == ':') ++p;
    if (!digits(p, 2, om)) refuse(text);
    offset = sign * (oh * 3600LL + om * 60LL);
  } else {
    refuse(text);
  }
  if (*p != '\0') refuse(text);
  return static_cast<time_t>(daysFromCivil(year, unsigned(month), unsigned(day)) * 86400LL +
                             hour * 3600LL + minute * 60LL + second - offset);
}

struct Pin {
  bool on = false;
  timespec instant{};  // the wall time at `base`
  timespec base{};     // the monotonic time the pin was taken
};

Pin& pin() {
  static Pin p;
  return p;
}

// Runs before any test code, and before the libraries' own constructors read the zone.
__attribute__((constructor(101))) void takePin() {
  ::setenv("TZ", "UTC", 0);
  ::tzset();
  const char* text = std::getenv("VUSK_TEST_NOW");
  if (text && std::strcmp(text, "system") == 0) return;
  Pin& p = pin();
  p.instant.tv_sec = parseInstant(text && *text ? text : kDefaultInstant);
  realClockGettime()(CLOCK_MONOTONIC, &p.base);
  p.on = true;
}

bool wall(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE || clock == CLOCK_TAI;
}

int pinnedTime(timespec* out) {
  const Pin& p = pin();
  timespec mono{};
  const int status = realClockGettime()(CLOCK_MONOTONIC, &mono);
  if (status != 0) return status;
  long long sec = p.instant.tv_sec + (mono.tv_sec - p.base.tv_sec);
  long long nsec = p.instant.tv_nsec + (mono.tv_nsec - p.base.tv_nsec);
  if (nsec < 0) {
    nsec += 1'000'000'000;
    --sec;
  } else if (nsec >= 1'000'000'000) {
    nsec -= 1'000'000'000;
    ++sec;
  }
  out->tv_sec = static_cast<time_t>(sec);
  out->tv_nsec = static_cast<long>(nsec);
  return 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int clock_gettime(clockid_t clock, timespec* out) noexcept {
  if (pin().on && wall(clock)) return pinnedTime(out);
  return realClockGettime()(clock, out);
}

__attribute__((visibility("default"))) int gettimeofday(timeval* out, void* zone) noexcept {
  if (!pin().on) {
    using Real = int (*)(timeval*, void*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "gettimeofday"));
    return real(out, zone);
  }
  timespec now{};
  pinnedTime(&now);
  out->tv_sec = now.tv_sec;
  out->tv_usec = now.tv_nsec / 1000;
  return 0;
}

__attribute__((visibility("default"))) time_t time(time_t* out) noexcept {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (out) *out = now.tv_sec;
  return now.tv_sec;
}

}  // extern "C"
