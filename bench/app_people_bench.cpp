// The people directory over 2,000 members in 40 zones (200 away, 300 with a status, 60 guests)
// with 10 live calls of 8: the list and the four filter counts, one search keystroke with the
// rows it shows, the zone choices with their clocks, and every row of the list made afresh.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "app/kit/Days.h"
#include "app/people/PeopleFaces.h"
#include "app/people/PeopleRules.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/people.h"

namespace vusk {
namespace {

using people::Now;
using people::PeopleFilter;

constexpr int kMembers = 2'000;

const char* const kZones[] = {
    "America/New_York",    "America/Chicago",     "America/Denver",      "America/Los_Angeles",
    "America/Toronto",     "America/Mexico_City", "America/Sao_Paulo",   "America/Bogota",
    "America/Lima",        "America/Argentina/Buenos_Aires", "Europe/London", "Europe/Paris",
    "Europe/Berlin",       "Europe/Madrid",       "Europe/Rome",         "Europe/Vienna",
    "Europe/Warsaw",       "Europe/Stockholm",    "Europe/Athens",       "Europe/Istanbul",
    "Europe/Kyiv",         "Africa/Cairo",        "Africa/Lagos",        "Africa/Nairobi",
    "Africa/Johannesburg", "Asia/Dubai",          "Asia/Karachi",        "Asia/Kolkata",
    "Asia/Dhaka",          "Asia/Bangkok",        "Asia/Ho_Chi_Minh",    "Asia/Singapore",
    "Asia/Shanghai",       "Asia/Tokyo",          "Asia/Seoul",          "Australia/Sydney",
    "Australia/Perth",     "Pacific/Auckland",    "Pacific/Honolulu",    "UTC"};
static_assert(std::size(kZones) == 40);

struct Workspace {
  std::vector<MemberRecord> members;
  std::vector<CallInfo> calls;
  std::optional<NotifyPrefsRecord> prefs;
  kit::Days days{QTimeZone("Europe/Berlin"),
                 [] { return QDateTime(QDate(2026, 3, 10), QTime(14, 0), QTimeZone("Europe/Berlin")); },
                 QLocale(QLocale::English, QLocale::UnitedStates)};

  Workspace() {
    for (int i = 0; i < kMembers; ++i) {
      MemberRecord m;
      m.userId = fmt::format("u{:05}", i);
      m.name = fmt::format("Person {}", i);
      m.fullName = i % 3 == 0 ? std::string() : fmt::format("Given{} Family{}", i % 97, i);
      m.isMe = i == 0;
      m.online = i % 4 == 0;
      m.isGuest = i % 33 == 1 && i < 60 * 33;
      m.timeZone = kZones[i % 40];
      m.phone = fmt::format("+1 (555) {:03}-{:04}", i % 1000, i);
      if (i % 10 == 5) {
        OutOfOfficeRecord o;
        o.startsOn = "2026-03-09";
        o.endsOn = "2026-03-13";
        o.active = i % 20 == 5;
        m.outOfOffice = o;
      }
      if (i % 20 == 3 || i % 20 == 7 || i % 20 == 11) {
        m.statusEmoji = ":focus:";
        m.statusText = "Heads down";
        m.statusClearAt = 1773151200 + i;
      }
      members.push_back(std::move(m));
    }
    for (int c = 0; c < 10; ++c) {
      CallInfo call;
      call.live = true;
      for (int p = 0; p < 8; ++p)
        call.people.push_back({fmt::format("u{:05}", 100 + c * 8 + p), "", false, 0});
      calls.push_back(std::move(call));
    }
  }
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

void BM_ListAndCounts(benchmark::State& state) {
  auto& w = workspace();
  for (auto _ : state) {
    const Now now(w.days, w.calls, w.prefs);
    auto list = people::people(w.members, PeopleFilter::everyone, {}, {}, now);
    auto counts = people::filterCounts(w.members, now);
    benchmark::DoNotOptimize(list);
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_ListAndCounts)->Unit(benchmark::kMillisecond);

// A keystroke: the list for the new query and the rows a screen shows.
void BM_SearchKeystroke(benchmark::State& state) {
  auto& w = workspace();
  const QString queries[] = {"g", "gi", "giv", "give", "given", "given1"};
  int q = 0;
  for (auto _ : state) {
    const Now now(w.days, w.calls, w.prefs);
    auto list = people::people(w.members, PeopleFilter::everyone, queries[q++ % 6], {}, now);
    std::vector<people::PersonRowData> rows;
    for (std::size_t i = 0; i < std::min<std::size_t>(list.size(), 20); ++i)
      rows.push_back(people::rowOf(*list[i], now, std::nullopt));
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_ZoneChoices(benchmark::State& state) {
  auto& w = workspace();
  for (auto _ : state) {
    const Now now(w.days, w.calls, w.prefs);
    std::vector<QString> titles;
    for (const QTimeZone& z : people::zoneChoices(w.members, now)) {
      const auto c = people::clock(z, w.days, now.at);
      titles.push_back(c.city + QStringLiteral(" · ") + c.time);
    }
    benchmark::DoNotOptimize(titles);
  }
}
BENCHMARK(BM_ZoneChoices)->Unit(benchmark::kMillisecond);

// Every row of the list, as a change of the members makes them.
void BM_AllRows(benchmark::State& state) {
  auto& w = workspace();
  for (auto _ : state) {
    const Now now(w.days, w.calls, w.prefs);
    auto list = people::people(w.members, PeopleFilter::everyone, {}, {}, now);
    std::vector<people::PersonRowData> rows;
    rows.reserve(list.size());
    for (const auto* m : list) rows.push_back(people::rowOf(*m, now, std::nullopt));
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_AllRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
