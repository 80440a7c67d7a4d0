// The design system's speed: the path reader on the icon paths, a symbol drawn in the sizes and
// colours one view shows it in, the first date a fresh calendar writes, and software-rendered
// frames of a sheet opening, a theme switch and a one-screen scroll of a long list of property
// rows.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "app/kit/Days.h"
#include "app/kit/Icons.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/Modal.h"
#include "app/kit/SvgPath.h"
#include "app/kit/Theme.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"

namespace {

const char* const kPaths[] = {
    "M5 12h14 M13 6l6 6-6 6", "M9 10l3-3 3 3", "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18",
    "M3 5h18v14H3z",          "M4 4L8 8",      "M0 0A5 5 0 1110 10",
    "M2 2v-1.5e1V3H-1e-0",
};

void BM_ReadIconPath(benchmark::State& state) {
  const QString path = QString::fromLatin1(kPaths[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(vusk::kit::readSvgPath(path));
  state.SetLabel(kPaths[state.range(0)]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadIconPath)->DenseRange(0, std::size(kPaths) - 1);

// The start draws the same symbol at a few sides and in a few colours (the rail's bell, the
// sidebar's, a hovered one): one picture per side and colour, as the image cache asks for them.
void BM_DrawSymbolInSizesAndColours(benchmark::State& state) {
  const QString name = QStringLiteral("bell");
  const int sides[] = {12, 13, 16};
  const QColor colours[] = {QColor(0xffffffff), QColor(0xff5b5f73)};
  const QImage first = vusk::kit::drawSymbol(name, sides[0], colours[0]);
  bool inked = false;
  for (int y = 0; y < first.height(); ++y) {
    for (int x = 0; x < first.width(); ++x) inked = inked || qAlpha(first.pixel(x, y)) > 0;
  }
  if (!inked) {
    state.SkipWithError("the symbol table is missing: the bell drew nothing");
    return;
  }
  for (auto _ : state) {
    for (int side : sides) {
      for (const QColor& colour : colours) {
        benchmark::DoNotOptimize(vusk::kit::drawSymbol(name, side, colour));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_DrawSymbolInSizesAndColours);

// The start writes its first dates with a calendar of its own (the inbox's "March 4"): what
// that first text costs, the locale's formats made with it.
void BM_FirstDateOfAFreshCalendar(benchmark::State& state) {
  const QDateTime noon(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());
  for (auto _ : state) {
    const vusk::kit::Days days(
        QTimeZone::utc(), [noon] { return noon; }, QLocale(QLocale::English));
    benchmark::DoNotOptimize(days.format("MMMMd", noon));
  }
}
BENCHMARK(BM_FirstDateOfAFreshCalendar)->Unit(benchmark::kMicrosecond);

// One window of QML, rendered in software on every grab.
class Scene {
 public:
  explicit Scene(const char* qml) {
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

const char kSheetScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
Window {
    width: 1200; height: 800
    property alias presenter: presenter
    QtObject { id: slot; property var modal }
    Component.onCompleted: ModalSlots.main = slot
    Item {
        anchors.fill: parent
        ModalPresenter { id: presenter; source: "qrc:/bench/Sheet.qml" }
        ModalHost {}
    }
}
)";

void BM_SheetWithSixFieldsOpening(benchmark::State& state) {
  Scene scene(kSheetScene);
  QObject* presenter = scene.window().property("presenter").value<QObject*>();
  for (auto _ : state) {
    presenter->setProperty("presented", true);
    scene.frame();
    state.PauseTiming();
    presenter->setProperty("presented", false);
    QCoreApplication::processEvents();
    scene.frame();
    state.ResumeTiming();
  }
  vusk::kit::ModalSlots::shared().setMain(nullptr);
}
BENCHMARK(BM_SheetWithSixFieldsOpening)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const char kListScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
Window {
    width: 1000; height: 800
    property int preset: 0
    property alias list: list
    Env.theme: Theme.presets[preset]
    color: Env.theme.window
    ListView {
        id: list
        anchors.fill: parent
        model: 1000
        delegate: PropertyRow {
            required property int index
            width: ListView.view.width
            label: "Row " + index
            QuietButton { text: "Pick" }
            SymbolIcon { name: "chevron.right"; anchors.verticalCenter: parent.verticalCenter }
        }
    }
}
)";

void BM_ThemeSwitch(benchmark::State& state) {
  Scene scene(kListScene);
  int preset = 0;
  for (auto _ : state) {
    preset = preset == 0 ? 5 : 0;  // Harbor and Night
    scene.window().setProperty("preset", preset);
    scene.frame();
  }
}
BENCHMARK(BM_ThemeSwitch)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ScrollOneScreenOfPropertyRows(benchmark::State& state) {
  Scene scene(kListScene);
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
BENCHMARK(BM_ScrollOneScreenOfPropertyRows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
