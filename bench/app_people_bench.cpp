// The people directory over 2,000 members in 40 zones (200 away, 300 with a status, 60 guests)
// with 10 live calls of 8: the list and the four filter counts, one search keystroke with the
// rows it shows, the zone choices with their clocks, and every row of the list made afresh; under
// an X display (Xvfb) also the space's first frame, a keystroke's frame, the scroll with the
// memory it keeps, the zone popover and the profile modal's content. Then the person's own
// sheets: the status sheet's first frame and keystroke, the away sheet's working days up to the
// last day a picker takes, a big photo's drag step, drag frame and save, and the member picker's
// keystroke and scroll.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImageWriter>
#include <QPainter>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimer>
#include <span>
#include <string>
#include <vector>

#include "app/kit/Days.h"
#include "app/people/PeopleLogic.h"
#include "app/people/PeopleRules.h"
#include "app/people/PeopleState.h"
#include "app/people/StatusSheetLogic.h"
#include "app/plugins.h"
#include "bench/frame_scene.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/people.h"

namespace vusk {
namespace {

using people::Now;
using people::PeopleFilter;

constexpr int kMembers = 2'000;

// Member i takes zone i % 40, so the 2,000 members spread evenly, 50 to a zone, and member 47
// shares Bogota with member 7.
const char* const kZones[] = {"America/New_York",    "America/Chicago",
                              "America/Denver",      "America/Los_Angeles",
                              "America/Toronto",     "America/Mexico_City",
                              "America/Sao_Paulo",   "America/Bogota",
                              "America/Lima",        "America/Argentina/Buenos_Aires",
                              "Europe/London",       "Europe/Paris",
                              "Europe/Berlin",       "Europe/Madrid",
                              "Europe/Rome",         "Europe/Vienna",
                              "Europe/Warsaw",       "Europe/Stockholm",
                              "Europe/Athens",       "Europe/Istanbul",
                              "Europe/Kyiv",         "Africa/Cairo",
                              "Africa/Lagos",        "Africa/Nairobi",
                              "Africa/Johannesburg", "Asia/Dubai",
                              "Asia/Karachi",        "Asia/Kolkata",
                              "Asia/Dhaka",          "Asia/Bangkok",
                              "Asia/Ho_Chi_Minh",    "Asia/Singapore",
                              "Asia/Shanghai",       "Asia/Tokyo",
                              "Asia/Seoul",          "Australia/Sydney",
                              "Australia/Perth",     "Pacific/Auckland",
                              "Pacific/Honolulu",    "UTC"};
// The constructor below picks zones with a literal 40. A shorter table would be read past its end
// and a longer one would leave zones without members, so change both together.
static_assert(std::size(kZones) == 40);

// The data behind the benchmarks, built by arithmetic on the member's index so every run sees the
// same people. Its clock is fixed as well: it stands at 14:00 in Berlin on Tuesday 10 March 2026,
// inside the 9 to 13 March absences given out below, so neither the day nor the hour of a run
// changes the lists, clocks or rows.
struct Workspace {
  std::vector<MemberRecord> members;
  std::vector<CallInfo> calls;
  std::optional<NotifyPrefsRecord> prefs;
  kit::Days days{
      QTimeZone("Europe/Berlin"),
      [] { return QDateTime(QDate(2026, 3, 10), QTime(14, 0), QTimeZone("Europe/Berlin")); },
      QLocale(QLocale::English, QLocale::UnitedStates)};

  // The remainders keep the groups apart. Online members have an index divisible by 4, while
  // absences (remainder 5 by 10) and statuses (remainders 3, 7 and 11 by 20) fall on odd ones, so
  // nobody is in two of these groups. Changing one remainder can make them overlap and shift the
  // counts in the file's header.
  Workspace() {
    for (int i = 0; i < kMembers; ++i) {
      MemberRecord m;
      m.userId = fmt::format("u{:05}", i);
      m.name = fmt::format("Person {}", i);
      // Every third member has no full name, only the name: member 3 is just "Person 3", while
      // member 100 is "Given3 Family100", as 100 % 97 is 3.
      m.fullName = i % 3 == 0 ? std::string() : fmt::format("Given{} Family{}", i % 97, i);
      m.isMe = i == 0;
      m.online = i % 4 == 0;
      // The bound stops the guests at exactly 60, from member 1 to member 1948. Without it member
      // 1981, which also leaves 1 when divided by 33, would be the 61st.
      m.isGuest = i % 33 == 1 && i < 60 * 33;
      m.timeZone = kZones[i % 40];
      m.phone = fmt::format("+1 (555) {:03}-{:04}", i % 1000, i);
      if (i % 10 == 5) {
        OutOfOfficeRecord o;
        o.startsOn = "2026-03-09";
        o.endsOn = "2026-03-13";
        // Half of the 200 absences are marked active: member 5 is, member 15 is not, though both
        // carry the same dates around the pinned day.
        o.active = i % 20 == 5;
        m.outOfOffice = o;
      }
      if (i % 20 == 3 || i % 20 == 7 || i % 20 == 11) {
        m.statusEmoji = ":focus:";
        m.statusText = "Heads down";
        // Adding the index gives each status a clear time of its own.
        m.statusClearAt = 1773151200 + i;
      }
      members.push_back(std::move(m));
    }
    // Call c takes the eight members from 100 + 8c on: call 0 has u00100 to u00107 and call 9 has
    // u00172 to u00179. Nobody is in two calls.
    for (int c = 0; c < 10; ++c) {
      CallInfo call;
      call.live = true;
      for (int p = 0; p < 8; ++p)
        call.people.push_back({fmt::format("u{:05}", 100 + c * 8 + p), "", false, 0});
      calls.push_back(std::move(call));
    }
  }
};

// Built on the first call and shared by the benchmarks that follow. It is handed out by plain
// reference, so a benchmark that changed it would change the input of the later ones; they only
// read it.
Workspace& workspace() {
  static Workspace w;
  return w;
}

void BM_ListAndCounts(benchmark::State& state) {
  auto& w = workspace();
  for (auto _ : state) {
    // Made inside the loop, so whatever this object works out once and keeps is paid for in every
    // pass instead of only the first.
    const Now now(w.days, w.calls, w.prefs);
    auto list = people::people(w.members, PeopleFilter::everyone, {}, {}, now);
    auto counts = people::filterCounts(w.members, now);
    benchmark::DoNotOptimize(list);
    benchmark::DoNotOptimize(counts);
  }
  // One pass counts as 2,000 items, so the reported rate reads as members per second.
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
    // The queries go round by pass: passes 0 to 5 grow from "g" to "given1" and pass 6 starts
    // again at "g". The reported time is therefore a mean over short and long queries.
    auto list = people::people(w.members, PeopleFilter::everyone, queries[q++ % 6], {}, now);
    std::vector<people::PersonRowData> rows;
    // At most 20 rows are built, or fewer when the query leaves fewer people, so a short result is
    // not read past its end.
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
      const auto& c = now.clockIn(z);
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
    // Room is taken up front, so the time goes to making rows and not to moving them as the vector
    // grows.
    rows.reserve(list.size());
    for (const auto* m : list) rows.push_back(people::rowOf(*m, now, std::nullopt));
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_AllRows)->Unit(benchmark::kMillisecond);

// A window scene with the workspace's members and a people state. The scene is declared first
// because the state is made from its core; the scene also keeps the state, and the reference here
// is valid only as long as the scene.
struct PeopleScene {
  bench::FrameScene scene;
  people::PeopleState& people = scene.keep(std::make_unique<people::PeopleState>(scene.core()));

  PeopleScene() {
    // The shared clock is pinned to the workspace's time before the members go in, so what the
    // views show agrees with the fixed absences.
    kit::Days::pinShared(workspace().days.now());
    scene.core().setMembers(workspace().members);
    // Member 7 has a status, a full name and no absence, so the selected person has a status to
    // show.
    people.setSelectedPerson(workspace().members[7].userId);
  }
  // The pin is shared and would outlast this scene, so it is cleared here for whatever runs next.
  ~PeopleScene() { kit::Days::pinShared(std::nullopt); }
  void show(const char* body) { scene.showInWindow("Vusk.People", body); }
};

// An unset and an empty DISPLAY both count as no display. The windowed benchmarks ask this before
// they make a PeopleScene and skip themselves with an error.
bool windowless() { return qEnvironmentVariableIsEmpty("DISPLAY"); }

void BM_SpaceOpen(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  s.show(R"(Loader { objectName: "slot"; anchors.fill: parent; active: false
              sourceComponent: Component { PeopleView {} } })");
  auto* slot = s.scene.item(QStringLiteral("slot"));
  bench::FrameTimes times;
  for (auto _ : state) {
    // Switching the loader off destroys the last view, and the frame after it is drawn off the
    // clock. Without this step the second pass would set a value that is already set, and there
    // would be no opening to time.
    slot->setProperty("active", false);
    s.scene.waitForFrame();
    const double spent = times.time([&] {
      // The loader is not asynchronous, so the view is built within this call and the time covers
      // building it as well as drawing its first frame.
      slot->setProperty("active", true);
      return s.scene.waitForFrame();
    });
    // The time is measured in milliseconds and the library takes seconds: 12 ms goes in as 0.012.
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
// The count is fixed because under manual time the library would choose it from the timed part
// alone, blind to the closing and waiting between passes.
BENCHMARK(BM_SpaceOpen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SearchFrame(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  s.show(R"(PeopleView { anchors.fill: parent })");
  auto* list = s.scene.item(QStringLiteral("peopleView"))->property("list").value<QObject*>();
  // Neighbours differ, also where the last query wraps round to the first ("giv" to "g"), so each
  // pass really changes the list. Keep that when editing them: setting the same query twice could
  // leave no new frame to wait for.
  const char* const queries[] = {"g", "gi", "giv", "give", "given", "given1", "given", "giv"};
  int q = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    const double spent = times.time([&] {
      list->setProperty("query", QString::fromLatin1(queries[q++ % 8]));
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_SearchFrame)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// Twenty passes down the list and back; the memory is read after them.
void BM_Scroll(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  s.show(R"(PeopleView { anchors.fill: parent })");
  auto* rows = s.scene.item(QStringLiteral("rows"));
  // Read once the list is on screen, so the counter holds what scrolling adds and not what
  // building the scene took.
  const double before = bench::residentMb();
  bench::scrollFrames(state, s.scene, rows);
  state.counters["grown_mb"] = bench::residentMb() - before;
}
BENCHMARK(BM_Scroll)->Arg(400)->UseManualTime()->Iterations(520)->Unit(benchmark::kMillisecond);

void BM_ZonePopover(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  s.show(R"(PeopleView { objectName: "view"; anchors.fill: parent })");
  auto* view = s.scene.item(QStringLiteral("view"));
  bench::FrameTimes times;
  for (auto _ : state) {
    view->setProperty("pickingZone", false);
    s.scene.waitForFrame();
    {
      // A show just after a close is refused.
      QEventLoop wait;
      // An event loop waits here, not a sleep, so the window goes on handling its events while the
      // popover closes. The wait is off the clock but adds over 5 seconds to the run (15 passes of
      // 350 ms).
      QTimer::singleShot(350, &wait, &QEventLoop::quit);
      wait.exec();
    }
    const double spent = times.time([&] {
      view->setProperty("pickingZone", true);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_ZonePopover)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_ProfileModal(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  // The id is pasted between quotes in the QML text, giving item: "u00008". That works unescaped
  // because the ids are a letter and digits.
  const std::string body = R"(Loader { objectName: "slot"; anchors.centerIn: parent; active: false
      sourceComponent: Component { ProfileModal { item: ")" +
                           workspace().members[8].userId + R"(" } } })";
  s.show(body.c_str());
  auto* slot = s.scene.item(QStringLiteral("slot"));
  bench::FrameTimes times;
  for (auto _ : state) {
    slot->setProperty("active", false);
    s.scene.waitForFrame();
    const double spent = times.time([&] {
      slot->setProperty("active", true);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_ProfileModal)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A sheet made afresh in a slot, to its first frame.
void openFrames(benchmark::State& state, const char* component) {
  // The caller checks for a display first, as the scene is made at once. The component is QML text
  // set inside the loader, such as "StatusSheet {}", and must be complete in itself.
  PeopleScene s;
  const std::string body = std::string(R"(Loader { objectName: "slot"; anchors.centerIn: parent;
      active: false; sourceComponent: Component { )") +
                           component + " } }";
  s.show(body.c_str());
  auto* slot = s.scene.item(QStringLiteral("slot"));
  bench::FrameTimes times;
  for (auto _ : state) {
    slot->setProperty("active", false);
    s.scene.waitForFrame();
    const double spent = times.time([&] {
      slot->setProperty("active", true);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

// Each text in turn written to `property` of the shown item's face, to its frame.
void typingFrames(benchmark::State& state, const char* body, const char* face, const char* property,
                  std::span<const char* const> texts) {
  PeopleScene s;
  s.show(body);
  // The body must name its item "shown", and that item must expose the object under the `face`
  // property.
  auto* target = s.scene.item(QStringLiteral("shown"))->property(face).value<QObject*>();
  std::size_t k = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    const double spent = times.time([&] {
      // The property is set by name. A name the object lacks raises no error in Qt, it just makes
      // a dynamic property that nothing draws, so renaming one in the class means renaming it in
      // the callers here. The texts must not be empty, as their number is the divisor.
      target->setProperty(property, QString::fromUtf8(texts[k++ % texts.size()]));
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}

void BM_StatusSheetOpen(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  openFrames(state, "StatusSheet {}");
}
BENCHMARK(BM_StatusSheetOpen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_StatusKeystroke(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  const char* const texts[] = {"F", "Fo", "Foc", "Focu", "Focus", "Focusi", "Focusin", "Focusing"};
  typingFrames(state, R"(StatusSheet { objectName: "shown"; anchors.centerIn: parent })",
               "statusLogic", "text", texts);
}
BENCHMARK(BM_StatusKeystroke)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_WorkingDaysFar(benchmark::State& state) {
  // The span runs for almost 8,000 years, about 2.9 million days, so a count that walked day by
  // day would stand out in this time.
  const people::AwayDraft draft{"2026-03-10", "9999-12-31"};
  for (auto _ : state) benchmark::DoNotOptimize(draft.workingDays(workspace().days));
}
BENCHMARK(BM_WorkingDaysFar)->Unit(benchmark::kMicrosecond);

// A 4000 × 3000 JPEG, read as the sheet reads a picked file.
QImage bigPhoto() {
  // Drawn, saved and read back once, on the first call; later calls return the same image, whose
  // pixels Qt shares between copies. If the read fails, the photo benchmarks get a null image.
  static const QImage image = [] {
    QImage drawn(4000, 3000, QImage::Format_RGB32);
    drawn.fill(QColor("#2F6FDB"));
    QPainter p(&drawn);
    p.fillRect(0, 0, 2000, 3000, QColor("#E07B53"));
    p.setBrush(QColor("#FFD9B0"));
    p.drawEllipse(QPoint(2000, 1400), 700, 900);
    // Painting ends before the writer reads the image.
    p.end();
    QTemporaryDir dir;
    const QString file = dir.filePath("photo.jpg");
    // The writer is a temporary, so the file is closed by the end of this line and complete when
    // it is read back. The folder goes when the lambda returns.
    QImageWriter(file, "jpeg").write(drawn);
    return people::PhotoSheetLogic::read(QUrl::fromLocalFile(file)).value_or(QImage());
  }();
  return image;
}

void BM_PhotoDragStep(benchmark::State& state) {
  people::PhotoSheetLogic face;
  face.setImage(bigPhoto());
  face.setZoom(2);
  double dx = 0;
  for (auto _ : state) {
    face.drag(dx, dx / 2);
    // The offset climbs by 7 to 301, jumps back to -300 and climbs again, so successive steps pass
    // different values and stay in a bounded range.
    dx = dx > 300 ? -300 : dx + 7;
    benchmark::DoNotOptimize(face.preview());
  }
}
BENCHMARK(BM_PhotoDragStep)->Unit(benchmark::kMillisecond);

void BM_PhotoDragFrame(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  s.show(R"(ProfilePhotoSheet { objectName: "sheet"; anchors.centerIn: parent })");
  auto* face = s.scene.item(QStringLiteral("sheet"))->property("photoLogic").value<QObject*>();
  // Called by name, so `setImage` and `drag` must stay invokable with exactly these argument
  // types; otherwise Qt only returns false and the sheet stays as it was.
  QMetaObject::invokeMethod(face, "setImage", Q_ARG(QImage, bigPhoto()));
  face->setProperty("zoom", 2.0);
  // The frame for the new photo and zoom is drawn here, so the first timed drag doesn't pay for
  // it.
  s.scene.waitForFrame();
  double dx = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    const double spent = times.time([&] {
      QMetaObject::invokeMethod(face, "drag", Q_ARG(double, dx), Q_ARG(double, dx / 2));
      dx = dx > 300 ? -300 : dx + 7;
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_PhotoDragFrame)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_PhotoSave(benchmark::State& state) {
  people::PhotoSheetLogic face;
  face.setImage(bigPhoto());
  face.setZoom(1.7);
  face.drag(40, 30);
  // Taken after the photo is loaded, zoomed and moved, so the counter shows only what saving adds.
  const double before = bench::residentMb();
  for (auto _ : state) benchmark::DoNotOptimize(face.png());
  state.counters["grown_mb"] = bench::residentMb() - before;
}
BENCHMARK(BM_PhotoSave)->Unit(benchmark::kMillisecond);

void BM_PickerKeystroke(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  // Each query shows other rows than the one before, so every keystroke draws a frame.
  const char* const queries[] = {"1", "12", "123", "2", "23", "234", "3", "34"};
  typingFrames(state, R"(MemberPicker { objectName: "shown"; width: 440 })", "face", "query",
               queries);
}
BENCHMARK(BM_PickerKeystroke)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_PickerScroll(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  s.show(R"(MemberPicker { width: 440; listHeight: 600 })");
  bench::scrollFrames(state, s.scene, s.scene.item(QStringLiteral("pickerList")));
}
BENCHMARK(BM_PickerScroll)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }
