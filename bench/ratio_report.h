#pragma once
// A main for benchmarks measured against a raw loop: prints, after the usual table, how many
// times the raw loop's wall-clock time each measured one took.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vusk::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  [[nodiscard]] const std::map<std::string, double>& times() const { return times_; }

 private:
  std::map<std::string, double> times_;
};

// pairs: {measured, raw} benchmark function names.
inline int run_with_ratios(int argc, char** argv,
                           const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [measured, raw] : pairs) {
    const auto m = reporter.times().find(measured);
    const auto r = reporter.times().find(raw);
    if (m == reporter.times().end() || r == reporter.times().end() || r->second <= 0) continue;
    fmt::print("{} / {}: {:.3f}x wall-clock\n", measured, raw, m->second / r->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace vusk::bench
