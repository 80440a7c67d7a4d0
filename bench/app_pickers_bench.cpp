// The date pickers' per-frame work: the six weeks of a month, and a month step of the grid model
// with every role of its 42 cells read back, as the view does after the step.

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTimeZone>

#include "app/kit/Days.h"
#include "app/kit/MonthGridModel.h"

namespace vusk::kit {
namespace {

const Days& pinnedDays() {
  static const Days days(
      QTimeZone("Europe/Berlin"),
      [] { return QDateTime(QDate(2026, 1, 6), QTime(12, 0), QTimeZone::utc()); },
      QLocale(QLocale::English, QLocale::UnitedStates));
  return days;
}

void BM_DaysGrid(benchmark::State& state) {
  QDate month(2026, 1, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Days::grid(month));
    month = month.addMonths(1);
  }
}
BENCHMARK(BM_DaysGrid);

void BM_MonthGridStep(benchmark::State& state) {
  MonthGridModel model(&pinnedDays());
  const auto roles = model.roleNames().keys();
  QDate month(2026, 1, 1);
  for (auto _ : state) {
    month = month.addMonths(1);
    model.setMonth(month);
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex index = model.index(row);
      for (int role : roles) benchmark::DoNotOptimize(model.data(index, role));
    }
    benchmark::DoNotOptimize(model.title());
  }
}
BENCHMARK(BM_MonthGridStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vusk::kit

BENCHMARK_MAIN();
