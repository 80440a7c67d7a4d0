// The date pickers' per-frame work: the six weeks of a month, a month step of the grid model with
// every role of its 42 cells read back, as the view does after the step, and software-rendered
// frames of each picker opening, a month step in an open picker and a one-screen scroll of a long
// list of property chips.

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimeZone>
#include <memory>

#include "app/kit/DatePickers.h"
#include "app/kit/Days.h"
#include "app/kit/MonthGridModel.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"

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

// One window of QML, rendered in software on every grab.
class Scene {
 public:
  explicit Scene(const QByteArray& qml) {
    vusk::app::addModuleImportPath(engine_);
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
    root_.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!root_) qFatal("%s", qPrintable(component.errorString()));
    root_->show();
    frame();
  }
  QQuickWindow& window() { return *root_; }
  void frame() { benchmark::DoNotOptimize(root_->grabWindow()); }

 private:
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> root_;
};

// An owner under which the card opens, as a chip or property button holds one.
QByteArray pickerScene(const char* card) {
  return QByteArray(R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
Window {
    width: 1200; height: 800
    property alias owner: owner
    color: Env.theme.window
    Item {
        id: owner
        property bool open: false
        property alias popover: popover
        x: 40; y: 40; width: 120; height: 28
        FloatingPopover {
            id: popover
            presented: owner.open
            onDismissed: owner.open = false
            card: )") +
         card + R"(
        }
    }
}
)";
}

const char* const kCards[] = {
    R"(SingleDatePicker { label: "Due date"; current: "2026-01-20"; canClear: true
         quick: ["Today", "Tomorrow", "End of this week", "Next week", "In 2 weeks"] })",
    R"(RangeDatePicker { start: "2026-01-19"; target: "2026-02-04"; editing: 1 })",
    R"(DateTimePicker { day: "2026-01-20"; start: 570; end: 630 })",
};
const char* const kCardNames[] = {"single", "range", "date and time"};

void BM_PickerOpening(benchmark::State& state) {
  Scene scene(pickerScene(kCards[state.range(0)]));
  QObject* owner = scene.window().property("owner").value<QObject*>();
  for (auto _ : state) {
    owner->setProperty("open", true);
    scene.frame();
    state.PauseTiming();
    owner->setProperty("open", false);
    QCoreApplication::processEvents();
    scene.frame();
    state.ResumeTiming();
  }
  state.SetLabel(kCardNames[state.range(0)]);
}
BENCHMARK(BM_PickerOpening)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_MonthStepInAnOpenPicker(benchmark::State& state) {
  Scene scene(pickerScene(kCards[1]));
  QObject* owner = scene.window().property("owner").value<QObject*>();
  owner->setProperty("open", true);
  scene.frame();
  auto* popover = owner->property("popover").value<QObject*>();
  auto* card = popover->property("cardItem").value<QObject*>();
  auto* logic = card->property("logic").value<RangeDatePickerLogic*>();
  for (auto _ : state) {
    logic->move(1);
    scene.frame();
  }
}
BENCHMARK(BM_MonthStepInAnOpenPicker)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const char kChipList[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
Window {
    width: 1000; height: 800
    property alias list: list
    color: Env.theme.window
    ListView {
        id: list
        anchors.fill: parent
        model: 1000
        delegate: Row {
            required property int index
            height: 40
            spacing: 8
            ModalChip { help: "Status"; label: "Row " + index; icon: ChipGlyph { symbol: "chevron.right" } }
            ModalChip { help: "Lead"; label: "Lead"; placeholder: true; icon: ChipGlyph { symbol: "xmark" } }
            ModalChip { help: "Target date"; label: "Jan 20"; floating: true; icon: ChipGlyph { symbol: "xmark" } }
        }
    }
}
)";

void BM_ScrollOneScreenOfChips(benchmark::State& state) {
  Scene scene(kChipList);
  QObject* list = scene.window().property("list").value<QObject*>();
  const double screen = scene.window().height();
  double y = 0;
  for (auto _ : state) {
    y += screen;
    const double end = list->property("contentHeight").toDouble() - screen;
    if (y > end) y = 0;
    list->setProperty("contentY", y);
    scene.frame();
  }
}
BENCHMARK(BM_ScrollOneScreenOfChips)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace vusk::kit

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  vusk::kit::PickerClock::pinToday(QStringLiteral("2026-01-14"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
