#pragma once
// A main for benchmarks measured against a raw loop: prints, after the usual table, how many
// times the raw loop's wall-clock time each measured one took. Repetitions run interleaved in a
// random order, so the machine's changing load falls on both alike, and the ratio is of their
// medians.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vusk::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[name] = run.GetAdjustedRealTime();
        medians_.insert(name);
      } else if (run.run_type == Run::RT_Iteration && !medians_.contains(name)) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  [[nodiscard]] const std::map<std::string, double>& times() const { return times_; }
  [[nodiscard]] bool is_median(const std::string& name) const { return medians_.contains(name); }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

// pairs: {measured, raw} benchmark function names.
inline int run_with_ratios(int argc, char** argv,
                           const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Flags given on the command line come later and win.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [measured, raw] : pairs) {
    const auto m = reporter.times().find(measured);
    const auto r = reporter.times().find(raw);
    if (m == reporter.times().end() || r == reporter.times().end() || r->second <= 0) continue;
    fmt::print("{} / {}: {:.3f}x wall-clock{}\n", measured, raw, m->second / r->second,
               reporter.is_median(measured) && reporter.is_median(raw) ? " (medians)" : "");
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace vusk::bench
