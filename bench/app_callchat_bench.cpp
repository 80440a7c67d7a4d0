// The call window's chat under an X display (Xvfb, software): "#random"'s huddle of sixteen whose
// thread holds 2,000 replies. The chat tab's opening to its first frame, the list scrolled, a new
// reply from the change to the frame with it at the bottom, and a key typed to its frame.

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <string>
#include <vector>

#include "bench/frame_scene.h"
#include "bench/live_call.h"
#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk {
namespace {

constexpr int kReplies = 2'000;

void addReplies(LiveCall& l) {
  local::SeedWriter w(l.server(), l.seed(), 0x8f02);
  const Uuid people[] = {l.seed().ada, l.seed().grace, l.seed().alan};
  const char* names[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing"};
  for (int i = 0; i < kReplies; ++i)
    w.put("message", [&](json::Value& m) {
      m["channel_id"] = l.seed().random.str();
      m["parent_id"] = l.callMessage().str();
      m["author_id"] = people[i % 3].str();
      m["author_name"] = names[i % 3];
      m["body"] = "A reply in the call, number " + std::to_string(i) +
                  (i % 7 == 0 ? ", with a second sentence that runs onto another line." : ".");
      m["created_at"] = w.ago(kReplies - i);
    });
}

std::unique_ptr<LiveCall>& chatSlot() {
  static std::unique_ptr<LiveCall> live;
  return live;
}

// Joined, the chat tab showing every reply.
LiveCall& chatCall() {
  auto& slot = chatSlot();
  if (slot) return *slot;
  slot = std::make_unique<LiveCall>(addReplies);
  LiveCall& l = *slot;
  l.join();
  if (!settleOn([&] {
        return l.fullyIn() && calls::CallWindow::window() &&
               l.calls().chat().size() >= std::size_t(kReplies);
      }))
    qFatal("the call's chat never filled: %zu", l.calls().chat().size());
  l.calls().session()->setPanelText(QStringLiteral("chat"));
  settleOn([] { return false; }, 300);
  return l;
}

// Runs events until the call window's next frame; false when none came within a second.
bool nextFrame() {
  QQuickWindow* window = calls::CallWindow::window();
  bool swapped = false;
  auto c = QObject::connect(window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
  window->requestUpdate();
  const bool came = settleOn([&] { return swapped; }, 1000);
  QObject::disconnect(c);
  return came;
}

QQuickItem* windowItem(const QString& name) {
  QQuickItem* found = bench::findItem(calls::CallWindow::window()->contentItem(), name);
  if (!found) qFatal("no %s in the call window", qPrintable(name));
  return found;
}

// From People to Chat: the tab's list made and drawn.
void BM_ChatTabOpen(benchmark::State& state) {
  LiveCall& l = chatCall();
  calls::CallSession& s = *l.calls().session();
  bench::FrameTimes times;
  for (auto _ : state) {
    state.PauseTiming();
    s.setPanelText(QStringLiteral("people"));
    nextFrame();
    state.ResumeTiming();
    state.SetIterationTime(times.time([&] {
      s.setPanelText(QStringLiteral("chat"));
      return nextFrame();
    }) / 1e3);
  }
  times.report(state);
  state.counters["rows"] = windowItem(QStringLiteral("chatList"))->property("count").toDouble();
}
BENCHMARK(BM_ChatTabOpen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ChatScroll(benchmark::State& state) {
  chatCall();
  bench::scrollFrames(state, nextFrame, windowItem(QStringLiteral("chatList")));
}
BENCHMARK(BM_ChatScroll)->Arg(60)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// A reply arrives from the server; timed from the calls' chat changing to the first frame with
// the list at its end, and to the change's first frame.
void BM_NewReply(benchmark::State& state) {
  LiveCall& l = chatCall();
  QQuickItem* list = windowItem(QStringLiteral("chatList"));
  local::SeedWriter w(l.server(), l.seed(), 0x8f03);
  bench::FrameTimes times;
  std::vector<double> firsts;
  int sent = 0;
  // The last row at the bottom edge, its margin shown or not.
  const auto atEnd = [list] {
    const double end = list->property("originY").toDouble() +
                       list->property("contentHeight").toDouble() - list->height();
    return list->property("contentY").toDouble() >= end - 1.0;
  };
  for (auto _ : state) {
    state.PauseTiming();
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    nextFrame();
    const bool startedAtEnd = atEnd();
    state.ResumeTiming();
    if (!startedAtEnd) {
      state.SkipWithError("the list is not at its end before the reply");
      break;
    }
    const std::size_t before = l.calls().chat().size();
    json::Value m = local::blank_entity("message");
    m["id"] = w.next_id().str();
    m["workspace_id"] = l.seed().workspace.str();
    m["channel_id"] = l.seed().random.str();
    m["parent_id"] = l.callMessage().str();
    m["author_id"] = l.seed().grace.str();
    m["author_name"] = "Grace Hopper";
    m["body"] = "A new reply, " + std::to_string(++sent);
    m["created_at"] = w.ago(0);
    l.server().upsert(l.seed().workspace, "message", std::move(m));
    // The wait for the change itself is the server's and the sync's, not the view's.
    if (!settleOn([&] { return l.calls().chat().size() > before; }, 5000)) {
      state.SkipWithError("the reply never arrived");
      break;
    }
    QElapsedTimer since;
    since.start();
    state.SetIterationTime(times.time([&] {
      // At most two seconds of frames: a list that never gets there counts as missed.
      for (int frame = 0; frame < 120; ++frame) {
        const bool came = nextFrame();
        if (frame == 0) firsts.push_back(double(since.nsecsElapsed()) / 1e6);
        if (!came || atEnd()) return atEnd();
      }
      return false;
    }) / 1e3);
  }
  times.report(state);
  // The change's own frame, before the list's 0.25 s move to the end.
  state.counters["first_frame_median_ms"] = bench::percentile(firsts, 0.5);
  state.counters["first_frame_max_ms"] = bench::percentile(firsts, 1.0);
  state.counters["end_gap_px"] = list->property("originY").toDouble() +
                                 list->property("contentHeight").toDouble() - list->height() -
                                 list->property("contentY").toDouble();
  // A picture of the window after the last reply, for a look by eye.
  if (const QString shot = qEnvironmentVariable("VUSK_CALLCHAT_SHOT"); !shot.isEmpty())
    calls::CallWindow::window()->grabWindow().save(shot);
}
BENCHMARK(BM_NewReply)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A letter typed into the chat's field, to the frame that shows it.
void BM_TypingKey(benchmark::State& state) {
  chatCall();
  QQuickItem* field = windowItem(QStringLiteral("chatField"));
  QQuickWindow* window = calls::CallWindow::window();
  window->requestActivate();
  field->forceActiveFocus();
  nextFrame();
  bench::FrameTimes times;
  for (auto _ : state) {
    state.SetIterationTime(times.time([&] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      QCoreApplication::sendEvent(window, &press);
      QCoreApplication::sendEvent(window, &release);
      return nextFrame();
    }) / 1e3);
  }
  times.report(state);
  state.counters["typed"] = double(field->property("text").toString().size());
}
BENCHMARK(BM_TypingKey)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) {
  return vusk::bench::runBenchmarks(argc, argv, {}, [] { vusk::chatSlot().reset(); });
}
