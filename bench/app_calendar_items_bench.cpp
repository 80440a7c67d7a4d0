// The calendar's small painted items beside the QML they replaced, the reference each has to
// beat: the month's bars and overflow lines, the small month's days and the sidebar's teammates.
// (The week's day headers, the month's weekday names and the hour labels went back to their QML,
// which on OpenGL was as fast and kept within a frame.) Each surface shows as many as its view
// does, over the same data both ways; it is timed made (from none to its first frame), updated
// (every one of them given new values, as a step to the next week or month does) and, for the
// teammates' list, scrolled 40 px a frame. Run it under Xvfb (see bench/frame_scene.h);
// QT_QUICK_BACKEND picks the renderer, which each case's label names.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <array>
#include <string>

#include "bench/frame_scene.h"

namespace vusk {
namespace {

// What each surface's items are drawn in, as the calendar's views set it.
constexpr const char* kLooks = R"(
    readonly property color mine: CalendarLook.mine
    MiniMonthLook {
        id: miniLook
        font: Qt.font({ family: "Inter", weight: Kit.medium,
                        pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
        todayFont: Qt.font({ family: "Inter", weight: Font.Bold,
                             pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
        ink: Env.theme.sidebarText
        outsideInk: Kit.alpha(Env.theme.sidebarText, 0.434)
        circle: Kit.r(24)
    }
    TeammateLook {
        id: mateLook
        font: Qt.font({ family: "Inter", weight: Kit.regular,
                        pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale)) })
        shownFont: Qt.font({ family: "Inter", weight: Kit.semibold,
                             pixelSize: Math.max(1, TextSize.fontSize(13, Env.textScale)) })
        noteFont: Qt.font({ family: "Inter", weight: Kit.regular,
                            pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
        ink: Env.theme.sidebarText
        muted: Env.theme.muted
        active: Env.theme.sidebarActive
        textScale: Env.textScale
        padding: Kit.r(4)
        sidePadding: Kit.r(8)
        corner: Kit.r(6)
        avatar: 20
        avatarSize: Kit.r(20)
        avatarCorner: Kit.r(20 * 0.26)
        gap: Kit.r(10)
        noteGap: Kit.r(4)
    }
    MonthLook {
        id: monthLook
        timeFont: Qt.font({ family: "Inter", weight: Kit.regular,
                            pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
        titleFont: Qt.font({ family: "Inter", weight: Kit.semibold,
                             pixelSize: Math.max(1, TextSize.fontSize(11.5, Env.textScale)) })
        numberFont: Qt.font({ family: "Inter", weight: Kit.semibold,
                              pixelSize: Math.max(1, TextSize.fontSize(12.5, Env.textScale)) })
        moreFont: Qt.font({ family: "Inter", weight: Kit.semibold,
                            pixelSize: Math.max(1, TextSize.fontSize(11, Env.textScale)) })
        morePadding: Kit.r(2)
        muted: Env.theme.muted
        foreground: Env.foreground
        fill: Env.theme.window
        number: Env.theme.text
        outsideFill: "#F6F7F9"
        outsideNumber: Kit.alpha(Env.theme.muted, 0.68)
        barHeight: Kit.r(18)
        corner: Kit.r(4)
        dotSize: Kit.r(6)
        gap: Kit.r(5)
        inset: Kit.r(6)
        labelHeight: Kit.r(22)
        labelPadding: Kit.r(2)
        barsTop: Kit.r(6) + Kit.r(22) + Kit.r(2) + Kit.r(3)
        barSpacing: Kit.r(3)
    }
)";

struct Surface {
  const char* name;
  // How many the view shows, painted and as QML (one painted item may stand for many).
  int painted, qml;
  // The delegate of the stage's repeater, painted and as QML; `stage.shift` is the step.
  const char* paintedDelegate;
  const char* qmlDelegate;
  // A list that scrolls (the delegates are its rows) rather than a plain repeater.
  bool list = false;
};

const std::array<Surface, 4> kSurfaces{{
    // Three bars in each of the month's 42 days, one in three all day.
    {"month bars", 126, 126,
     R"(BarItem {
        required property int index
        readonly property bool allDay: index % 3 === 0
        x: Math.floor(index / 3) % 7 * 200 + 6; width: 188; height: Kit.r(18)
        y: Math.floor(index / 21) * 140 + monthLook.barsTop + index % 3 * Kit.r(21)
        corner: Kit.r(4)
        fillColor: allDay ? "#E8E6FF" : "transparent"
        dotColor: scene.mine; dotSize: Kit.r(6); gap: Kit.r(5)
        timeText: allDay ? "" : (9 + (index + stage.shift) % 9) + ":30"
        timeFont: monthLook.timeFont; timeColor: monthLook.muted
        heading: "Planning review " + (index + stage.shift)
        headingFont: monthLook.titleFont
        headingColor: allDay ? "#3730A3" : monthLook.foreground
    })",
     R"(Rectangle {
        id: bar
        required property int index
        readonly property bool allDay: index % 3 === 0
        x: Math.floor(index / 3) % 7 * 200 + 6; width: 188; height: Kit.r(18)
        y: Math.floor(index / 21) * 140 + monthLook.barsTop + index % 3 * Kit.r(21)
        radius: Kit.r(4)
        color: allDay ? "#E8E6FF" : "transparent"
        Rectangle {
            id: dotMark
            x: Kit.r(5); y: (bar.height - height) / 2
            width: Kit.r(6); height: Kit.r(6); radius: width / 2
            color: scene.mine
        }
        Text {
            id: timeText
            textFormat: Text.PlainText; font: monthLook.timeFont
            visible: !bar.allDay
            x: dotMark.x + dotMark.width + Kit.r(5); anchors.verticalCenter: parent.verticalCenter
            text: (9 + (bar.index + stage.shift) % 9) + ":30"
            color: monthLook.muted
        }
        Text {
            textFormat: Text.PlainText; font: monthLook.titleFont
            x: bar.allDay ? timeText.x : timeText.x + timeText.implicitWidth + Kit.r(5)
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, bar.width - Kit.r(5) - x)
            elide: Text.ElideRight; maximumLineCount: 1
            text: "Planning review " + (bar.index + stage.shift)
            color: bar.allDay ? "#3730A3" : monthLook.foreground
        }
    })"},
    // Each of the 42 days' overflow line, two in three shown.
    {"month overflow lines", 42, 42,
     R"(Item {
        required property int index
        x: index % 7 * 200; y: Math.floor(index / 7) * 140; width: 200; height: 140
        MonthMoreItem { look: monthLook; count: (parent.index + stage.shift) % 3; row: 3 }
    })",
     R"(Item {
        id: cell
        required property int index
        readonly property int hidden: (index + stage.shift) % 3
        x: index % 7 * 200; y: Math.floor(index / 7) * 140; width: 200; height: 140
        VText {
            visible: cell.hidden > 0
            x: monthLook.inset
            y: monthLook.barsTop + 3 * (monthLook.barHeight + monthLook.barSpacing)
            leftPadding: Kit.r(2)
            text: cell.hidden > 0 ? cell.hidden + " more" : ""
            size: 11; weight: Kit.semibold; color: Env.theme.muted
            MouseArea { anchors.fill: parent }
        }
    })"},
    {"small month days", 42, 42,
     R"(MiniDayItem {
        required property int index
        x: index % 7 * 34; y: Math.floor(index / 7) * Kit.r(30); width: 34; height: Kit.r(28)
        look: miniLook
        number: 1 + (index + stage.shift) % 31
        today: (index + stage.shift) % 40 === 9
        inMonth: (index + stage.shift) % 35 > 3
    })",
     R"(C.AbstractButton {
        id: cell
        required property int index
        readonly property bool today: (index + stage.shift) % 40 === 9
        x: index % 7 * 34; y: Math.floor(index / 7) * Kit.r(30); width: 34; height: Kit.r(28)
        background: Item {}
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: Kit.r(24); height: Kit.r(24); radius: width / 2
                color: cell.today ? scene.mine : "transparent"
                VText {
                    anchors.centerIn: parent
                    text: 1 + (cell.index + stage.shift) % 31
                    size: 11.5
                    weight: cell.today ? Font.Bold : Kit.medium
                    color: cell.today ? "white" : (cell.index + stage.shift) % 35 > 3
                        ? Env.theme.sidebarText : Kit.alpha(Env.theme.sidebarText, 0.434)
                }
            }
        }
    })"},
    // The sidebar's 200 teammates, one in three shown, one in five with a note.
    {"teammates", 200, 200,
     R"(TeammateItem {
        required property int index
        width: 260; height: implicitHeight
        look: mateLook
        name: "Person " + (index + stage.shift)
        note: index % 5 === 0 ? "+" + (1 + (index + stage.shift) % 9) + "h" : ""
        shown: (index + stage.shift) % 3 === 0
    })",
     R"(C.AbstractButton {
        id: mate
        required property int index
        readonly property bool shown: (index + stage.shift) % 3 === 0
        width: 260
        padding: Kit.r(4); leftPadding: Kit.r(8); rightPadding: Kit.r(8)
        hoverEnabled: true
        background: Rectangle {
            radius: Kit.r(6)
            color: mate.shown ? Env.theme.sidebarActive : "transparent"
        }
        contentItem: Item {
            implicitHeight: Math.max(face.height, nameText.implicitHeight)
            Avatar {
                id: face
                anchors.verticalCenter: parent.verticalCenter
                name: "Person " + (mate.index + stage.shift)
                size: 20
            }
            VText {
                id: nameText
                x: face.width + Kit.r(10); anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - x - Kit.r(4) - noteText.implicitWidth)
                elide: Text.ElideRight; maximumLineCount: 1
                text: "Person " + (mate.index + stage.shift)
                weight: mate.shown ? Kit.semibold : Kit.regular
            }
            VText {
                id: noteText
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                text: mate.index % 5 === 0 ? "+" + (1 + (mate.index + stage.shift) % 9) + "h" : ""
                size: 11.5; color: Env.theme.muted
            }
        }
    })",
     true},
}};

bool windowed() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

// One surface's items, painted (qml 0) or as QML (1), in a 1400x900 window: a stage whose
// `shift` steps every item, holding a repeater, or a list for a surface that scrolls.
class SurfaceScene {
 public:
  SurfaceScene(const Surface& surface, bool qml) : surface_(surface), qml_(qml) {
    const char* delegate = qml ? surface.qmlDelegate : surface.paintedDelegate;
    const std::string holder =
        surface.list ? std::string(
                           "ListView { objectName: \"rows\"; width: 260; height: 900; "
                           "model: 0; reuseItems: true; delegate: ")
                     : std::string("Repeater { objectName: \"rows\"; model: 0; delegate: ");
    scene_.showInWindow("QtQuick.Controls.Basic as C\nimport Vusk.Calendar",
                        std::string("id: scene\n") + kLooks +
                            "Item {\n id: stage; objectName: \"stage\"; anchors.fill: parent\n"
                            " property int shift: 0\n" +
                            holder + delegate + "\n}\n}\n");
  }
  [[nodiscard]] int count() const { return qml_ ? surface_.qml : surface_.painted; }
  [[nodiscard]] bench::FrameScene& scene() { return scene_; }

 private:
  bench::FrameScene scene_;
  const Surface& surface_;
  bool qml_;
};

void label(benchmark::State& state, const Surface& surface, QQuickItem* item) {
  state.SetLabel(std::string(surface.name) + (state.range(1) ? ", qml, " : ", painted, ") +
                 bench::rendererName(item));
}

void BM_Made(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  const Surface& surface = kSurfaces[std::size_t(state.range(0))];
  SurfaceScene s(surface, state.range(1) != 0);
  QQuickItem* rows = s.scene().item(QStringLiteral("rows"));
  bench::rowsMadeFrames(state, s.scene(), rows, s.count());
  label(state, surface, rows);
}

void BM_Updated(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  const Surface& surface = kSurfaces[std::size_t(state.range(0))];
  SurfaceScene s(surface, state.range(1) != 0);
  QQuickItem* rows = s.scene().item(QStringLiteral("rows"));
  QQuickItem* stage = s.scene().item(QStringLiteral("stage"));
  rows->setProperty("model", s.count());
  s.scene().waitForFrame();
  s.scene().settle();
  bench::FrameTimes times;
  int shift = 0;
  for (auto _ : state) {
    const double spent = times.time([&] {
      stage->setProperty("shift", ++shift);
      return s.scene().waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  label(state, surface, rows);
}

// The teammates' list, 40 px a frame.
void BM_Scrolled(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  const Surface& surface = kSurfaces.back();
  SurfaceScene s(surface, state.range(1) != 0);
  QQuickItem* rows = s.scene().item(QStringLiteral("rows"));
  rows->setProperty("model", s.count());
  s.scene().waitForFrame();
  s.scene().settle();
  bench::scrollFrames(state, s.scene(), rows);
  label(state, surface, rows);
}

void surfaces(benchmark::internal::Benchmark* b) {
  b->ArgNames({"surface", "qml"});
  for (int i = 0; i < int(kSurfaces.size()); ++i)
    for (int qml : {0, 1}) b->Args({i, qml});
}
BENCHMARK(BM_Made)->Apply(surfaces)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Updated)
    ->Apply(surfaces)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scrolled)
    ->ArgNames({"px", "qml"})
    ->Args({40, 0})
    ->Args({40, 1})
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }
