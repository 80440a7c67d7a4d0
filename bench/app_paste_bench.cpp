// A long text pasted into the chat composer: a 1 MB and a 20 MB paste (Ctrl+V in an empty
// composer) to the frame that first shows it and to the draft holding all of it, then one letter
// typed at the end of that draft to its frame. Each case reports those times, the mean time of
// the frames while the paste went in, and the resident memory the paste added against the
// text's own size.
//
// Needs an X display: run it under Xvfb, for example
//   xvfb-run -s '-screen 0 1600x1000x24' build/dev/bench/app_paste_bench

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlContext>
#include <memory>

#include "app/chat/ChatPane.h"
#include "app/richtext/ChipEditor.h"
#include "bench/frame_scene.h"

namespace vusk {
namespace {

const char kScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk
import Vusk.Kit
import Vusk.Chat
Window {
    width: 1000; height: 700
    color: Env.theme.window
    Env.foreground: Env.theme.text
    Composer {
        objectName: "composer"
        anchors.bottom: parent.bottom
        width: parent.width
        pane: thePane
        channelId: "design"
        placeholder: "Message #design"
    }
}
)";

// About `bytes` of prose in lines of 60 to 140 characters, a mention and a blank line now and
// then, as a pasted log or document reads.
QString prose(qsizetype bytes) {
  static const char* const kWords[] = {"the",     "release", "notes", "need",   "another", "pass",
                                       "before",  "Friday",  "and",   "we",     "should",  "check",
                                       "numbers", "again",   "with",  "design", "team",    "today"};
  QString out;
  out.reserve(bytes + 200);
  int line = 0;
  while (out.size() < bytes) {
    const qsizetype width = 60 + (line * 37) % 80;
    const qsizetype start = out.size();
    if (line % 50 == 7) out += QStringLiteral("@Person 3 ");
    for (int w = 0; out.size() - start < width; ++w) {
      out += QLatin1String(kWords[(line * 7 + w * 3) % 18]);
      out += u' ';
    }
    out += u'\n';
    if (line % 20 == 19) out += u'\n';
    ++line;
  }
  out.truncate(bytes);
  return out;
}

void press(QQuickWindow* window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(window, &down);
  QCoreApplication::sendEvent(window, &up);
}

// One paste of `bytes` into an empty composer: Ctrl+V to the first frame that shows it, to the
// draft holding all of it, then one key to its frame.
void BM_Paste(benchmark::State& state, qsizetype bytes) {
  const QString text = prose(bytes);
  double shownMs = 0, filledMs = 0, keyMs = 0, addedMb = 0, frames = 0;
  bool complete = true;
  for (auto _ : state) {
    bench::FrameScene scene;
    scene.core().setMembers(bench::numberedMembers(200));
    auto& pane = scene.keep(std::make_unique<chat::ChatPane>("design"));
    scene.engine().rootContext()->setContextProperty(QStringLiteral("thePane"), &pane);
    scene.show(kScene);
    QQuickItem* composer = scene.item(QStringLiteral("composer"));
    auto* editor = composer->property("editor").value<richtext::ChipEditor*>();
    QGuiApplication::clipboard()->setText(text);
    scene.settle();
    const double before = bench::residentMb();
    QQuickWindow* window = composer->window();

    QElapsedTimer timer;
    timer.start();
    press(window, Qt::Key_V, Qt::ControlModifier, QString());
    complete = scene.waitForFrame();
    shownMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // Frames keep coming while the rest goes in.
    frames = 1;
    while (editor->display().size() != text.size() && timer.elapsed() < 120'000) {
      scene.waitForFrame();
      ++frames;
    }
    filledMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    complete = complete && editor->display() == text;
    addedMb = bench::residentMb() - before;
    scene.settle();

    timer.restart();
    press(window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    complete = scene.waitForFrame() && complete && editor->display().size() == text.size() + 1;
    keyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(shownMs / 1e3);
  }
  const double textMb = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["shown_ms"] = shownMs;
  state.counters["filled_ms"] = filledMs;
  state.counters["fill_frame_ms"] = filledMs / frames;
  state.counters["key_ms"] = keyMs;
  state.counters["added_mb"] = addedMb;
  state.counters["added_per_text_mb"] = addedMb / textMb;
  state.counters["complete"] = complete ? 1 : 0;
}
benchmark::internal::Benchmark* registerPaste(const char* name, qsizetype bytes) {
  return benchmark::RegisterBenchmark(name, BM_Paste, bytes)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}
[[maybe_unused]] benchmark::internal::Benchmark* const kPastes[] = {
    registerPaste("paste/1MB", qsizetype{1} << 20),
    registerPaste("paste/20MB", qsizetype{20} << 20)};

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }
