// The inbox's, the kit's and the sharing page's painted items beside the QML they replaced, the
// reference each has to beat: the open row's history lines and a member row of the members table.
// Those that were not half again as fast on the GPU went back to their QML, which is timed here
// still: a message's head in the history, as QML only, and a task's status glyph, the kit's icon
// of Qt Quick's shapes beside the painted glyph it had (the painted rows still draw the glyph so).
// Each surface shows as many as its view does, over the same data both ways; it is timed made
// (from none to its first frame), updated (every one of them given new values) and, where its
// view scrolls, scrolled 40 px a frame. Run it under Xvfb (see bench/frame_scene.h);
// QT_QUICK_BACKEND picks the renderer ("rhi" for the GPU's), which each case's label names.

#include <QtQml/qqml.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QDateTime>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QTimeZone>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/inbox/InboxState.h"
#include "app/kit/Days.h"
#include "app/kit/StatusGlyph.h"
#include "app/richtext/RichTextState.h"
#include "app/tasks/TasksState.h"
#include "bench/frame_scene.h"

namespace vusk {
namespace {

// The status glyph as one painted item under the kit's mark, as StatusIcon showed it before.
class PaintedStatusGlyph : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(int kind MEMBER kind_ NOTIFY changed)
  Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
  Q_PROPERTY(double progress MEMBER progress_ NOTIFY changed)
  Q_PROPERTY(double side MEMBER side_ NOTIFY changed)

 public:
  // Takes the place of the icon's shapes with a single painted surface, which the delegate feeds
  // through four properties.
  explicit PaintedStatusGlyph(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The four properties share one signal, which a MEMBER property sends only when its value
    // really changes. Several changes before the next frame end in one repaint, as update() only
    // marks the item.
    connect(this, &PaintedStatusGlyph::changed, this, [this] { update(); });
  }
  void paint(QPainter* painter) override {
    // The glyph starts one pixel in, which leaves a free pixel on every side for its smoothed
    // edges. The delegate makes up for it by placing the item at -1, -1 and making it side + 2
    // wide: with side 14 the item is 16 wide and the glyph covers 1 to 15, so it lands exactly on
    // the icon's own square.
    kit::StatusGlyph::draw(painter, QRectF(1, 1, side_, side_), kind_, color_, progress_);
  }

 Q_SIGNALS:
  void changed();

 private:
  int kind_ = 1;
  QColor color_ = Qt::black;
  double progress_ = 0;
  double side_ = 12;
};

// The run's one "now", in Unix seconds. StatesScene pins the shared calendar to it and thread()
// dates its events back from it, so the ages shown, and the text laid out for them, are the same
// in every run.
constexpr std::int64_t kNow = 1'741'822'200;

// One case of the benchmarks as data. The delegates are QML source that showSurface() puts into
// its holder's text, so a mistake in one shows up only when the scene is loaded, not when this is
// compiled.
struct Surface {
  const char* name;
  // How many the view holds; a list makes only those it shows.
  int count;
  // The delegate of the stage's repeater or list, painted (none where only the QML is left) and
  // as QML; `stage.shift` is the step.
  const char* paintedDelegate;
  // Set for every surface, unlike the painted one. Where the painted one is null, surfaces() and
  // lists() leave that case out, so showSurface() does not meet a null delegate.
  const char* qmlDelegate;
  // The holder: a list that scrolls (its width, and the gap a row leaves below itself) rather
  // than a plain repeater.
  bool list = false;
  // Read only when `list` is true; a repeater's items place or size themselves.
  int listWidth = 0;
  // A QML expression kept as text, not a number: it is evaluated in the list, so it can use the
  // kit's scaling.
  const char* listSpacing = "0";
};

// A surface's place here is its `surface` argument in the benchmarks, so a new order changes what
// the case names mean. The delegates build their changing values from index + stage.shift, so one
// write to shift reaches every live item: message head 8 goes from "Person 1", 9 minutes, to
// "Person 2", 10 minutes, when shift goes from 0 to 1. Values such as a member's userId hang on
// the index alone and stay.
const std::array<Surface, 3> kSurfaces{{
    // The open row's messages, a dozen on its first screen: the head only, the body's two lines
    // left as the gap below it. The painted head it had measured less than half again as fast on
    // the GPU: the heads are the QML again, and only it is timed.
    {"message heads", 120, nullptr,
     R"(MessageHead {
        required property int index
        width: 720
        name: "Person " + (index + stage.shift) % 7
        age: (1 + (index + stage.shift) % 59) + " minutes ago"
    })",
     true, 720, "Kit.r(2) + 40 + Kit.r(8) + Kit.r(16)"},
    // A screen of task rows' glyphs, every kind, a started one with its progress: the painted
    // glyph under its mark as the kit's icon drew it, and the kit's icon itself.
    {"status glyphs", 40,
     R"(Item {
        id: icon
        required property int index
        x: index % 4 * 40; y: Math.floor(index / 4) * 22
        readonly property var status: ({ name: "Status", kind: 1 + (index + stage.shift) % 5,
                                         color: "#5e6ad2",
                                         progress: ((index + stage.shift) % 4 + 1) / 5 })
        readonly property real size: 14
        readonly property int side: TextSize.fontSize(size, Env.textScale)
        readonly property int kind: status ? status.kind : 0
        width: side; height: side
        Accessible.role: Accessible.Graphic
        Accessible.name: status ? status.name : ""
        PaintedStatusGlyph {
            x: -1; y: -1
            width: icon.side + 2; height: icon.side + 2
            side: icon.side
            kind: icon.kind
            color: Theme.color(icon.status ? icon.status.color : "")
            progress: icon.status ? icon.status.progress : 0
        }
        SymbolIcon {
            anchors.centerIn: parent
            visible: icon.kind === 4 || icon.kind === 5
            name: icon.kind === 5 ? "xmark" : icon.kind === 4 ? "checkmark" : ""
            size: icon.size * 0.5
            color: Env.theme.window
        }
    })",
     R"(StatusIcon {
        required property int index
        x: index % 4 * 40; y: Math.floor(index / 4) * 22
        size: 14
        status: ({ name: "Status", kind: 1 + (index + stage.shift) % 5, color: "#5e6ad2",
                   progress: ((index + stage.shift) % 4 + 1) / 5 })
    })"},
    // The members table of 2,000, no photos (as most members have none).
    {"member rows", 2000,
     R"(MemberRow {
        required property int index
        width: 900
        removeEntry: "Remove"
        userId: "u" + index
        name: "Person " + (index + stage.shift)
        avatarId: ""
        role: 1 + (index + stage.shift) % 3
        roleTitle: ["Member", "Admin", "Guest"][(index + stage.shift) % 3]
        owner: index === 0
        isMe: index === 1
        email: "person" + index + "@example.com"
        detail: "person" + (index + stage.shift) + "@example.com"
        lastActive: (1 + (index + stage.shift) % 30) + " days ago"
        menus: index > 1
        roleTip: "Change the role"
        moreTip: "More"
    })",
     R"(Item {
        id: row
        required property int index
        readonly property string name: "Person " + (index + stage.shift)
        readonly property bool owner: index === 0
        width: 900
        height: Kit.r(52)
        Row {
            x: Kit.r(16)
            width: parent.width - Kit.r(16) - Kit.r(12)
            height: parent.height
            spacing: Kit.r(12)
            Avatar {
                anchors.verticalCenter: parent.verticalCenter
                name: row.name
                photo: ""
                size: 28
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28 - Kit.r(90) - Kit.r(110) - Kit.r(28) - 4 * Kit.r(12)
                spacing: Kit.r(1)
                Row {
                    width: parent.width
                    spacing: Kit.r(4)
                    VText {
                        width: Math.min(implicitWidth, parent.width - (you.visible ? you.width + Kit.r(4) : 0))
                        text: row.name
                        textFormat: Text.PlainText
                        weight: Kit.medium
                        elide: Text.ElideRight
                    }
                    VText {
                        id: you
                        visible: row.index === 1
                        text: "you"
                        textFormat: Text.PlainText
                        color: Kit.alpha(Env.theme.muted, 0.68)
                    }
                }
                VText {
                    width: parent.width
                    text: "person" + (row.index + stage.shift) + "@example.com"
                    textFormat: Text.PlainText
                    size: 12
                    color: Env.theme.muted
                    elide: Text.ElideRight
                }
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                width: Kit.r(90)
                text: (1 + (row.index + stage.shift) % 30) + " days ago"
                textFormat: Text.PlainText
                size: 12
                color: Env.theme.muted
                elide: Text.ElideRight
            }
            Item {
                width: Kit.r(110)
                height: parent.height
                VText {
                    visible: row.owner
                    x: Kit.r(10)
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Owner"
                    textFormat: Text.PlainText
                    size: 12.5
                    color: Env.theme.muted
                }
                HoverButton {
                    visible: !row.owner
                    anchors.verticalCenter: parent.verticalCenter
                    background: null
                    C.ToolTip.text: "Change the role"
                    C.ToolTip.visible: hovered
                    C.ToolTip.delay: 600
                    Accessible.name: "Change the role"
                    contentItem: Rectangle {
                        implicitWidth: Kit.r(110)
                        implicitHeight: Kit.r(28)
                        radius: Kit.r(7)
                        color: Env.theme.modalSurface
                        border.width: 1
                        border.color: Kit.alpha(Env.theme.text, Env.theme.isDark ? 0.14 : 0.09)
                        VText {
                            x: Kit.r(10)
                            anchors.verticalCenter: parent.verticalCenter
                            text: ["Member", "Admin", "Guest"][(row.index + stage.shift) % 3]
                            textFormat: Text.PlainText
                            size: 12.5
                            color: Env.theme.text
                        }
                        SymbolIcon {
                            anchors.right: parent.right
                            anchors.rightMargin: Kit.r(8)
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.down"
                            size: 9
                            color: Kit.alpha(Env.theme.muted, 0.68)
                        }
                    }
                }
            }
            Item {
                width: Kit.r(28)
                height: parent.height
                HoverButton {
                    visible: row.index > 1
                    anchors.centerIn: parent
                    width: Kit.r(28)
                    height: Kit.r(28)
                    C.ToolTip.text: "More"
                    C.ToolTip.visible: hovered
                    C.ToolTip.delay: 600
                    Accessible.name: "More"
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "ellipsis"
                            size: 13
                            color: Env.theme.muted
                        }
                    }
                }
            }
        }
    })",
     true, 900},
}};

// Import lines joined by line breaks, for the scene's QML source. The alias C is what the
// delegates' C.ToolTip refers to, and VuskBench is the module that main() registers the painted
// glyph in, so both names have to match.
constexpr const char* kImports =
    "QtQuick.Controls.Basic as C\nimport VuskBench\nimport Vusk.Inbox\nimport Vusk.RichText\n"
    "import Vusk.Sharing";

// An unset and an empty DISPLAY both count as no display. Every benchmark asks this before it
// makes a scene, so that a run without one ends in a skipped case with a message.
bool windowed() { return !qEnvironmentVariableIsEmpty("DISPLAY"); }

// Reads the second argument as the QML flag, so it fits only benchmarks that keep it there:
// surfaces() passes {surface, qml} and lists() {px, qml, surface}. A label reads like "status
// glyphs, painted, " and then the renderer's name. It needs the item still in its window, hence
// the call before the scene goes.
void label(benchmark::State& state, const char* name, QQuickItem* item) {
  state.SetLabel(std::string(name) + (state.range(1) ? ", qml, " : ", painted, ") +
                 bench::rendererName(item));
}

// The states the painted items and the history's lines read, pinned to one clock, kept until the
// window is gone.
struct StatesScene {
  // Has to stay the first member: members are made in the order they are declared, and the three
  // states below are made from its core and handed to it to keep. They are references for that
  // reason; the scene owns the objects.
  bench::FrameScene scene;
  tasks::TasksState& tasks = scene.keep(std::make_unique<tasks::TasksState>(scene.core()));
  richtext::RichTextState& richText =
      scene.keep(std::make_unique<richtext::RichTextState>(scene.core()));
  inbox::InboxState& inbox = scene.keep(std::make_unique<inbox::InboxState>(scene.core()));

  // Runs after the states are made but before any QML is shown, so the delegates already find the
  // pinned time and the statuses on their first evaluation.
  StatesScene() {
    kit::Days::pinShared(QDateTime::fromSecsSinceEpoch(kNow, QTimeZone::utc()));
    std::vector<WorkflowStateRecord> statuses;
    // One status of each of four kinds, with ids "s0" to "s3". thread() names its moves by the
    // same ids, taking k % 4, so the two have to change together.
    const StateKindRecord kinds[] = {StateKindRecord::backlog, StateKindRecord::unstarted,
                                     StateKindRecord::started, StateKindRecord::completed};
    for (int i = 0; i < 4; ++i)
      statuses.push_back({fmt::format("s{}", i), fmt::format("Status {}", i), kinds[i], "#5e6ad2"});
    tasks.setWorkflowStates(statuses);
  }
  // The pin belongs to the whole process, so it is lifted here, or it would outlive the scene.
  // This body runs before the members are destroyed, so the window still exists at that point.
  ~StatesScene() { kit::Days::pinShared(std::nullopt); }
  // A copy's references would still point at the first scene's states, and its end would lift the
  // pin while the first was in use.
  StatesScene(const StatesScene&) = delete;
  StatesScene& operator=(const StatesScene&) = delete;

  // `body` in the window, with a stage that holds what the delegates read.
  void show(const std::string& body) {
    // The body sits inside the stage item, so its delegates can use the id `stage`. The object
    // name is for the C++ side, which finds items by it and not by id.
    scene.showInWindow(kImports,
                       "Item {\n id: stage; objectName: \"stage\"; anchors.fill: parent\n"
                       " property int shift: 0\n property bool shown: true\n"
                       " property QtObject inbox\n property QtObject richText\n" +
                           body + "\n}\n");
    QQuickItem* stage = scene.item(QStringLiteral("stage"));
    // The window is already shown here, so bindings have run once with a null inbox. That is why
    // the history forms test `stage.inbox` before they read its detail; this write makes them
    // evaluate again.
    stage->setProperty("inbox", QVariant::fromValue<QObject*>(&inbox));
    stage->setProperty("richText", QVariant::fromValue<QObject*>(&richText));
  }
};

// Builds the holder empty, with a model of 0, so that no delegate exists until a benchmark sets
// the count. The list and the repeater share the object name "rows", which lets the callers treat
// them alike. Doubled braces are fmt's escape; those within a delegate need none, since fmt does
// not parse its arguments. The list reuses rows that scroll out of view, so scrolling mostly gives
// old items new values.
void showSurface(StatesScene& s, const Surface& surface, bool qml) {
  const char* delegate = qml ? surface.qmlDelegate : surface.paintedDelegate;
  s.show(surface.list ? fmt::format("ListView {{ objectName: \"rows\"; width: {}; height: 900; "
                                    "spacing: {}; model: 0; reuseItems: true; delegate: {}\n}}",
                                    surface.listWidth, surface.listSpacing, delegate)
                      : fmt::format("Repeater {{ objectName: \"rows\"; model: 0; delegate: {}\n}}",
                                    delegate));
}

// Needs the holder as showSurface() leaves it, still empty, since the step from none to the full
// count is what is measured. The rows and the count go to the helper, which runs the loop.
void BM_Made(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  const Surface& surface = kSurfaces[std::size_t(state.range(0))];
  StatesScene s;
  showSurface(s, surface, state.range(1) != 0);
  QQuickItem* rows = s.scene.item(QStringLiteral("rows"));
  bench::rowsMadeFrames(state, s.scene, rows, surface.count);
  label(state, surface.name, rows);
}

void BM_Updated(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  const Surface& surface = kSurfaces[std::size_t(state.range(0))];
  StatesScene s;
  showSurface(s, surface, state.range(1) != 0);
  QQuickItem* rows = s.scene.item(QStringLiteral("rows"));
  QQuickItem* stage = s.scene.item(QStringLiteral("stage"));
  // The items are made and drawn, and the scene left to settle, ahead of the loop; otherwise the
  // first samples would include the making of the rows.
  rows->setProperty("model", surface.count);
  s.scene.waitForFrame();
  s.scene.settle();
  int shift = 0;
  // Counts up before writing, so the first write is 1 and not the 0 the stage starts with. Writing
  // an equal value would send no change signal, and the frame would have nothing to update.
  bench::updatedFrames(state, s.scene, [&] { stage->setProperty("shift", ++shift); });
  label(state, surface.name, rows);
}

// The lists, 40 px a frame.
void BM_Scrolled(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  // The surface comes third here, because the step in pixels takes the first place and label()
  // expects the QML flag in the second.
  const Surface& surface = kSurfaces[std::size_t(state.range(2))];
  StatesScene s;
  showSurface(s, surface, state.range(1) != 0);
  QQuickItem* rows = s.scene.item(QStringLiteral("rows"));
  // Filled before the loop, so the view has content to move over and its first screen is not part
  // of the scroll figures.
  rows->setProperty("model", surface.count);
  s.scene.waitForFrame();
  s.scene.settle();
  bench::scrollFrames(
      state, [&s] { return s.scene.waitForFrame(); }, rows);
  label(state, surface.name, rows);
}

// Makes a case for each surface and form, leaving out painted forms that do not exist. With the
// table above that gives {0, 1}, {1, 0}, {1, 1}, {2, 0} and {2, 1}: the message heads come as QML
// only.
void surfaces(benchmark::internal::Benchmark* b) {
  b->ArgNames({"surface", "qml"});
  for (int i = 0; i < int(kSurfaces.size()); ++i)
    for (int qml : {0, 1})
      if (qml || kSurfaces[std::size_t(i)].paintedDelegate) b->Args({i, qml});
}
// As surfaces(), but only for those in a list, since a repeater has no view to scroll. The glyphs
// drop out, which leaves {40, 1, 0}, {40, 0, 2} and {40, 1, 2}.
void lists(benchmark::internal::Benchmark* b) {
  b->ArgNames({"px", "qml", "surface"});
  for (int i = 0; i < int(kSurfaces.size()); ++i)
    if (kSurfaces[std::size_t(i)].list)
      for (int qml : {0, 1})
        if (qml || kSurfaces[std::size_t(i)].paintedDelegate) b->Args({40, qml, i});
}
// Manual time counts only what an iteration reports, so clearing and settling between samples stay
// out of the figure. The fixed number of iterations makes the painted and the QML case rest on
// equally many samples.
BENCHMARK(BM_Made)->Apply(surfaces)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Updated)
    ->Apply(surfaces)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
// At 40 px a frame, 150 frames add up to 6,000 px of travel.
BENCHMARK(BM_Scrolled)
    ->Apply(lists)
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

// The open row's history: the painted lines (0), and the repeater of QML lines they replaced (1),
// each a loader of a message's head and body or a history line. A thread's events, one in four a
// move between statuses, the rest messages; the dozen a first screen shows are made and updated,
// forty are scrolled.
const char* const kHistory[2] = {
    R"(EventLinesItem {
        id: history
        objectName: "history"
        width: 720
        detail: stage.shown && stage.inbox ? stage.inbox.detail : undefined
        inbox: stage.inbox
        richText: stage.richText
        fill: 900
        spacing: Kit.r(16)
    })",
    R"(Column {
        id: history
        objectName: "history"
        width: 720
        spacing: Kit.r(16)
        // What a line reads of the item, made once for all lines.
        readonly property var detail: stage.shown && stage.inbox ? stage.inbox.detail : undefined
        readonly property var lineItem: detail ? ({ kind: detail.item.kind, channelId: detail.item.channelId,
                                                    startsAt: detail.item.startsAt, allDay: detail.item.allDay }) : ({})
        Repeater {
            model: history.detail ? history.detail.events : []
            Item {
                id: line
                required property var modelData
                readonly property var event: modelData
                readonly property bool message: InboxTexts.readsAsMessage(event.kind ?? 0)
                readonly property var face: !message ? stage.inbox.eventLine(event, history.lineItem) : ({})
                width: 720
                implicitHeight: form.implicitHeight
                height: implicitHeight
                Loader {
                    id: form
                    width: line.width
                    sourceComponent: line.message ? messageForm : historyForm
                }
                Component {
                    id: messageForm
                    Item {
                        implicitHeight: Math.max(head.avatarBox.bottom, body.y + body.implicitHeight) + Kit.r(8)
                        MessageHead {
                            id: head
                            width: parent.width
                            name: line.event.actorName ?? ""
                            age: InboxTime.ago(line.event.at ?? 0)
                        }
                        RichTextItem {
                            id: body
                            x: head.rowBox.x
                            y: head.rowBox.bottom + Kit.r(2)
                            width: head.rowBox.width
                            height: implicitHeight
                            text: line.event.body ?? ""
                            source: stage.richText
                            size: 13
                            lineHeight: 20
                            Accessible.role: Accessible.StaticText
                            Accessible.name: spoken
                            Loader {
                                active: body.help.length > 0
                                x: body.helpBox.x
                                y: body.helpBox.y
                                width: body.helpBox.width
                                height: body.helpBox.height
                                sourceComponent: Component {
                                    Item {
                                        C.ToolTip.delay: 600
                                        C.ToolTip.text: body.help
                                        C.ToolTip.visible: true
                                    }
                                }
                            }
                        }
                    }
                }
                Component {
                    id: historyForm
                    HistoryLineItem {
                        height: implicitHeight
                        name: line.event.actorName ?? ""
                        eventLine: line.face
                        age: InboxTime.ago(line.event.at ?? 0)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: spoken
                        Loader {
                            active: parent.timeHovered
                            x: parent.timeBox.x
                            y: parent.timeBox.y
                            width: parent.timeBox.width
                            height: parent.timeBox.height
                            sourceComponent: Component {
                                Item {
                                    C.ToolTip.delay: 600
                                    C.ToolTip.text: TaskTime.full(line.event.at ?? 0)
                                    C.ToolTip.visible: true
                                }
                            }
                        }
                    }
                }
            }
        }
    })"};

// A thread's detail of `count` events; `round` changes every line's author, age and body.
InboxDetail thread(int count, int round) {
  InboxDetail d;
  d.item.id = "thread-1";
  d.item.kind = InboxKind::thread;
  d.item.title = "Gear train";
  d.item.replyToName = "Person 1";
  for (int e = 0; e < count; ++e) {
    InboxEvent ev;
    const int k = e + round;
    // Goes by e and not by k, so a line keeps its kind in every round. An update then gives the
    // same forms new values; with k, messages and moves would change places and the QML lines
    // would be loaded anew.
    ev.kind = e % 4 == 3 ? InboxEventKind::moved : InboxEventKind::message;
    ev.actorName = fmt::format("Person {}", 1 + k % 7);
    // One minute apart, from an hour back. The times stay in the past as long as k is below 60;
    // the longest thread here, 40 lines in round 0, ends 21 minutes before kNow.
    ev.at = kNow - 3600 + k * 60;
    ev.stateId = fmt::format("s{}", k % 4);
    // The next id round the circle of four, so the two statuses of a move differ: k = 3 gives "s3"
    // from "s0".
    ev.fromStateId = fmt::format("s{}", (k + 1) % 4);
    ev.body = fmt::format("Message {} about @Person 2 and the gear train's second stage", k);
    d.events.push_back(std::move(ev));
  }
  return d;
}

// For the made and updated cases, where every line is meant to be on show.
constexpr int kFirstScreen = 12;
// For the scrolled case, which needs more content than the pane's 900 px to have somewhere to go.
constexpr int kScrolledLines = 40;

// Puts either form of the history into the same pane, so the two are compared under equal
// conditions. This works because both texts carry the id and the object name "history": the pane's
// contentHeight is bound to the id, and the lookup uses the name.
struct HistoryScene : StatesScene {
  explicit HistoryScene(bool qml, int lines) {
    // Set before show(), so the lines are there as soon as the stage is given the inbox. The base
    // class is complete by now, so its states and the pinned clock can be used.
    inbox.setInboxDetail(thread(lines, 0));
    show(std::string("Flickable {\n objectName: \"pane\"; width: 720; height: 900\n"
                     " contentHeight: history.height\n") +
         kHistory[qml ? 1 : 0] + "\n}\n");
    history = scene.item(QStringLiteral("history"));
    stage = scene.item(QStringLiteral("stage"));
  }
  // Found by name after show(). The items belong to the window, so these pointers hold only while
  // the scene lives.
  QQuickItem* history = nullptr;
  QQuickItem* stage = nullptr;
};

// Takes the flag as a parameter because its place differs: the first argument when made or
// updated, the second when scrolled. label() reads a fixed place and would not fit.
void historyLabel(benchmark::State& state, bool qml, QQuickItem* item) {
  state.SetLabel(std::string("history lines") + (qml ? ", qml, " : ", painted, ") +
                 bench::rendererName(item));
}

// Uses the stage's `shown` switch instead of a model count. Turning it off makes the history's
// detail undefined, which takes the lines away while the window and the inbox state stay, so a
// round measures the lines alone.
void BM_HistoryMade(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  HistoryScene s(state.range(0) != 0, kFirstScreen);
  bench::FrameTimes times;
  for (auto _ : state) {
    // Needed in the first round as well, since the scene starts with its lines made. The wait and
    // the settling let the emptied pane be drawn before the clock starts.
    s.stage->setProperty("shown", false);
    s.scene.waitForFrame();
    s.scene.settle();
    // The timed part runs from the switch to the end of the wait for the next frame, whose result
    // the lambda passes on.
    const double spent = times.time([&] {
      s.stage->setProperty("shown", true);
      return s.scene.waitForFrame();
    });
    // The library wants seconds here and the time is in milliseconds: 8 ms becomes 0.008.
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  historyLabel(state, state.range(0) != 0, s.history);
}

void BM_HistoryUpdated(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  HistoryScene s(state.range(0) != 0, kFirstScreen);
  // Built ahead of the loop, so that formatting the texts is not timed. The scene starts with
  // round 0, so rounds 1 and 2 make the very first update a change too.
  const std::array<InboxDetail, 2> details{thread(kFirstScreen, 1), thread(kFirstScreen, 2)};
  s.scene.settle();
  std::size_t k = 0;
  // Takes the two in turn, round 1 first. Consecutive rounds differ in each line's author, time,
  // statuses and body, so no line can keep its old content.
  bench::updatedFrames(state, s.scene, [&] { s.inbox.setInboxDetail(details[k++ % 2]); });
  historyLabel(state, state.range(0) != 0, s.history);
}

void BM_HistoryScrolled(benchmark::State& state) {
  if (!windowed()) return state.SkipWithError("needs an X display");
  HistoryScene s(state.range(1) != 0, kScrolledLines);
  s.scene.settle();
  bench::scrollFrames(
      state, [&s] { return s.scene.waitForFrame(); }, s.scene.item(QStringLiteral("pane")));
  historyLabel(state, state.range(1) != 0, s.history);
}

BENCHMARK(BM_HistoryMade)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryUpdated)
    ->ArgName("qml")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
// The arguments are the step in pixels and then the form, which is why BM_HistoryScrolled reads
// the flag from range(1).
BENCHMARK(BM_HistoryScrolled)
    ->ArgNames({"px", "qml"})
    ->Args({40, 0})
    ->Args({40, 1})
    ->UseManualTime()
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  // Has to come before any scene is loaded, since kImports names this module and the import fails
  // while nothing is registered under it.
  qmlRegisterType<vusk::PaintedStatusGlyph>("VuskBench", 1, 0, "PaintedStatusGlyph");
  return vusk::bench::runWindowedBenchmarks(argc, argv);
}

#include "app_painted_items_bench.moc"
