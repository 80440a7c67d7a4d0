// The sharing screens at a workspace's size, under an X display (Xvfb): the members table over
// 2,000 members and 500 invitations (a record to its first frame with the heap it takes, a
// search keystroke's filter and its frame, the scroll, a role change's redraw), the invite
// sheet's chips (500 pasted addresses to their frame, a keystroke beside 200 chips, the split of
// 1 MB), and the share sheet: its lists for a keystroke, a project of 300 people listed to the
// first frame, that list's scroll, and the rows an add redraws.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/model/KeyedList.h"
#include "app/model/SessionCore.h"
#include "app/plugins.h"
#include "app/sharing/Emails.h"
#include "app/sharing/InviteForm.h"
#include "app/sharing/MembersPage.h"
#include "app/sharing/ShareSheetLogic.h"
#include "bench/frame_scene.h"
#include "core/chat.h"

namespace vusk {
namespace {

// Both sizes feed record(), and kMembers also sets how many people the share sheet benchmarks
// hold. ShareFacts picks members[i * 5] for i up to 299, which reaches index 1,495, so kMembers
// must stay above that.
constexpr int kMembers = 2'000;
constexpr int kInvites = 500;

// Reads what malloc has handed out and not got back, rather than the process's resident pages, so
// memory that was freed but is still held by the allocator does not count. Only the difference
// between two readings is used.
double heapMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

MembersAdminRecord record() {
  MembersAdminRecord r;
  r.joinUrl = "https://join.vusk.test/big";
  r.joinLabel = "join.vusk.test/big";
  r.joinLink = true;
  // The data depends on the index alone, so every run sees the same table. Given names repeat
  // after 97 while the family number stays unique: member 102 is "Given5 Family102", since 102 %
  // 97 is 5.
  for (int i = 0; i < kMembers; ++i) {
    MemberAdminRecord m;
    m.userId = fmt::format("u{}", i);
    m.name = fmt::format("Given{} Family{}", i % 97, i);
    m.email = fmt::format("person{}@vusk.test", i);
    // Every tenth member is a guest, 200 of the 2,000, and only guests get an access text.
    m.role = i % 10 == 0 ? InviteRole::guest : InviteRole::member;
    m.access = m.role == InviteRole::guest ? "#design" : "";
    m.lastActive = "2 hr ago";
    m.owner = i == 0;
    m.isMe = i == 0;
    r.members.push_back(std::move(m));
  }
  for (int i = 0; i < kInvites; ++i) {
    PendingInviteRecord p;
    p.id = fmt::format("i{}", i);
    p.email = fmt::format("invited{}@example.org", i);
    p.detail = "Member \u00B7 Invited by Ada \u00B7 3 days ago";
    p.expires = "Expires in 4 days";
    r.invites.push_back(std::move(p));
  }
  return r;
}

// True when DISPLAY is unset and also when it is set but empty. The benchmarks that show a window
// ask this before building their scene and skip themselves with an error.
bool windowless() { return qEnvironmentVariableIsEmpty("DISPLAY"); }

// The members table as the settings list draws it: the page's rows in a list of member rows.
struct MembersScene {
  bench::FrameScene scene;
  // A borrowed pointer: the page is handed to the scene through keep(), and the scene is a member
  // of this struct, so the two are used together.
  sharing::MembersPage* page = nullptr;
  MembersScene() {
    page = &scene.keep(std::make_unique<sharing::MembersPage>());
    // The name has to be in the root context before showInWindow loads the QML, whose bindings
    // look it up. In "members.members" the first is this page and the second is its list of rows.
    scene.engine().rootContext()->setContextProperty(QStringLiteral("members"), page);
    scene.showInWindow(
        "Vusk.Sharing",
        "ListView { objectName: \"table\"; anchors.fill: parent; model: members.members\n"
        "  delegate: MemberRow { width: 900; page: members; removeEntry: \"Remove\" } }");
  }
};

void BM_RecordToFirstFrame(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  MembersScene s;
  const auto r = record();
  bench::FrameTimes times;
  double added = 0;
  for (auto _ : state) {
    // Empties the table and lets that frame pass first, so that neither the removal of the old
    // rows nor its drawing falls into the timed part or the heap difference.
    s.page->apply(MembersAdminRecord{});
    s.scene.waitForFrame();
    const double before = heapMb();
    const double spent = times.time([&] {
      s.page->apply(r);
      return s.scene.waitForFrame();
    });
    // Taken after the frame, so it covers the rows' data and whatever was built to draw them. It
    // is overwritten on each pass, so added_mb reports the last one.
    added = heapMb() - before;
    // The spent time is in milliseconds and SetIterationTime takes seconds, hence the division: 8
    // ms is passed on as 0.008.
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["added_mb"] = added;
}
BENCHMARK(BM_RecordToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The filter alone, one keystroke at a time.
void BM_SearchKeystrokeFilter(benchmark::State& state) {
  sharing::MembersPage page;
  page.apply(record());
  // Neighbouring queries differ, also where the cycle wraps from the empty one back to "f", so no
  // call repeats the query before it.
  const QString queries[] = {"f", "fa", "fam", "fami", "family1", "family12", "x", ""};
  std::size_t i = 0;
  for (auto _ : state) page.setQuery(queries[i++ % std::size(queries)]);
}
BENCHMARK(BM_SearchKeystrokeFilter)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokeToFrame(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  MembersScene s;
  s.page->apply(record());
  s.scene.waitForFrame();
  // Digits occur in the generated names and addresses. No two neighbours are equal, even from "34"
  // round to "1", so each timed frame follows a changed query.
  const QString queries[] = {"1", "12", "123", "2", "23", "234", "3", "34"};
  bench::FrameTimes times;
  std::size_t i = 0;
  for (auto _ : state) {
    const double spent = times.time([&] {
      s.page->setQuery(queries[i++ % std::size(queries)]);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_SearchKeystrokeToFrame)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

void BM_MembersScroll(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  MembersScene s;
  s.page->apply(record());
  s.scene.waitForFrame();
  bench::scrollFrames(state, s.scene, s.scene.item(QStringLiteral("table")));
}
// The function above does not read the 400 itself; it travels inside state to scrollFrames.
BENCHMARK(BM_MembersScroll)
    ->Arg(400)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// A reload in which one member's role changed: the rows told to redraw, and the frame.
void BM_RoleChangeRedraw(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  MembersScene s;
  auto r = record();
  s.page->apply(r);
  s.scene.waitForFrame();
  // The counter is connected after the first fill, so the initial 2,000 members are not in it.
  // Model ranges include both ends, hence the + 1 below: a change from row 3 to row 3 counts as
  // one row.
  int changedRows = 0;
  QObject::connect(
      s.page->members(), &QAbstractItemModel::dataChanged,
      [&](const QModelIndex& a, const QModelIndex& b) { changedRows += b.row() - a.row() + 1; });
  // A picture of the table for comparing its looks across changes.
  if (const QString shot = qEnvironmentVariable("VUSK_SHARING_BENCH_SHOT"); !shot.isEmpty())
    s.scene.item(QStringLiteral("table"))->window()->grabWindow().save(shot);
  bench::FrameTimes times;
  bool admin = false;
  for (auto _ : state) {
    // Member 3 starts as a plain member, because 3 % 10 is not 0, so the first pass makes them an
    // admin and later passes alternate. Every reload therefore carries one real difference.
    admin = !admin;
    r.members[3].role = admin ? InviteRole::admin : InviteRole::member;
    // Cleared per pass, so rows_redrawn tells the rows of the last reload and not a sum over all
    // 30.
    changedRows = 0;
    const double spent = times.time([&] {
      s.page->apply(r);
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  state.counters["rows_redrawn"] = changedRows;
}
BENCHMARK(BM_RoleChangeRedraw)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// n addresses, the first numbered `from`.
QString pasted(int n, int from = 0) {
  QString text;
  for (int i = from; i < from + n; ++i) text += QStringLiteral("person%1@example.org, ").arg(i);
  return text;
}

// 500 pasted addresses to the frame of their chips, each paste of addresses not seen before.
void BM_PasteToChipsFrame(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  bench::FrameScene scene;
  // The scene keeps the form, and the context property is set before the QML that binds to
  // form.chips is loaded.
  auto& form = scene.keep(std::make_unique<sharing::InviteForm>());
  scene.engine().rootContext()->setContextProperty(QStringLiteral("form"), &form);
  scene.showInWindow("Vusk.Sharing",
                     "Flickable { anchors.fill: parent; contentHeight: chips.height\n"
                     "  InviteChips { id: chips; width: 560; height: implicitHeight\n"
                     "    model: form.chips; tailWidth: 140; tailHeight: 30 } }");
  int pastes = 0;
  bench::FrameTimes times;
  for (auto _ : state) {
    // Takes the form back to empty through its own backspace, which must return false once nothing
    // is left or this loop would not end. The frame after it keeps the removal out of the timing.
    while (form.backspace()) {
    }
    scene.waitForFrame();
    // The start moves on by 500 per pass: 0 to 499, then 500 to 999, so no address comes twice.
    const QString text = pasted(500, 500 * pastes++);
    const double spent = times.time([&] {
      form.setTyping(text);
      return scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_PasteToChipsFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_KeystrokeBeside200Chips(benchmark::State& state) {
  sharing::InviteForm form;
  form.setTyping(pasted(200));
  // Unlike the text from pasted(), none of these ends in a comma or a space: they are one address
  // growing letter by letter, then starting over at "n".
  const QString typed[] = {"n", "ne", "new", "new@", "new@x", "new@x.", "new@x.io"};
  std::size_t i = 0;
  for (auto _ : state) form.setTyping(typed[i++ % std::size(typed)]);
}
BENCHMARK(BM_KeystrokeBeside200Chips)->Unit(benchmark::kMicrosecond);

void BM_SplitOneMegabyte(benchmark::State& state) {
  // The size is counted in UTF-16 units, not bytes. A line has 35 of them, so the loop stops after
  // 29,960 lines, at 1,048,600 units.
  QString text;
  while (text.size() < (1 << 20)) text += QStringLiteral("Some Name <some.name@example.org>;\n");
  for (auto _ : state) benchmark::DoNotOptimize(sharing::emails::split(text));
}
BENCHMARK(BM_SplitOneMegabyte)->Unit(benchmark::kMillisecond);

// A share sheet's lists for one keystroke: a project's candidates (2,000) searched.
void BM_ShareKeystroke(benchmark::State& state) {
  // Used only for its core; no window is shown and no frame awaited, which is why there is no
  // display check here.
  bench::FrameScene scene;
  auto members = bench::numberedMembers(kMembers);
  for (std::size_t i = 0; i < members.size(); ++i) {
    members[i].fullName = fmt::format("Given{} Family{}", i % 97, i);
    members[i].email = fmt::format("person{}@vusk.test", i);
  }
  scene.core().setMembers(members);
  // Declared after the scene and so destroyed before it, which keeps the core that setApp receives
  // alive for the sheet's whole life.
  sharing::ShareSheetLogic sheet;
  sheet.setApp(&scene.core());
  sheet.setKind(0);
  sheet.setSubjectId(QStringLiteral("p1"));
  const QString queries[] = {"g", "gi", "giv", "given1", "family19", "person1@", "x", ""};
  std::size_t i = 0;
  for (auto _ : state) sheet.setQuery(queries[i++ % std::size(queries)]);
}
BENCHMARK(BM_ShareKeystroke)->Unit(benchmark::kMillisecond);

// A project of 300 people among 2,000 members, Ada its lead, as the sheet lists them.
struct ShareFacts {
  std::vector<MemberRecord> members = bench::numberedMembers(kMembers);
  sharing::SheetFacts facts;
  ShareFacts() {
    for (std::size_t i = 0; i < members.size(); ++i)
      members[i].fullName = fmt::format("Given{} Family{}", i % 97, i);
    ProjectInfo p;
    p.id = "p1";
    p.name = "Difference Engine";
    p.leadId = members[0].userId;
    // Takes every fifth member: 0, 5, 10 and on to 1,495. The lead, member 0, is among them, and
    // member 1 is not, which BM_ShareAddRedraw relies on when it adds that person.
    for (int i = 0; i < 300; ++i) p.memberIds.push_back(members[i * 5].userId);
    facts.subject = {sharing::ShareSubject::Kind::project, "p1"};
    facts.project = std::move(p);
    // Set after the loop that writes the full names, so the facts show the finished ones.
    facts.members = members;
    facts.isAdmin = true;
  }
  std::vector<sharing::SharePerson> rows() const {
    std::vector<sharing::SharePerson> out;
    // The rows are worked out anew from the facts on every call, so a change to the project's
    // memberIds shows in the next result. personRow is found through the namespace of its
    // arguments.
    for (const auto* m : sharing::listedPeople(facts)) out.push_back(personRow(facts, *m, false));
    return out;
  }
};

// The sheet's people list as the sheet draws it.
struct PeopleScene {
  bench::FrameScene scene;
  app::KeyedList* people = nullptr;
  PeopleScene() {
    // The list starts empty and is kept by the scene; the benchmarks fill it through this pointer
    // with assign().
    people = &scene.keep(app::KeyedList::of<sharing::SharePerson>());
    scene.engine().rootContext()->setContextProperty(QStringLiteral("people"), people);
    scene.showInWindow("Vusk.Sharing",
                       "ListView { objectName: \"people\"; width: 480; height: 420; clip: true\n"
                       "  model: people; delegate: SharePersonRow {} }");
  }
};

void BM_ShareListToFirstFrame(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  const ShareFacts f;
  bench::FrameTimes times;
  for (auto _ : state) {
    s.people->assign(std::vector<sharing::SharePerson>{});
    s.scene.waitForFrame();
    const double spent = times.time([&] {
      // rows() runs inside the timed part, so the result includes picking the people and building
      // their rows as well as the list's update and the frame.
      s.people->assign(f.rows());
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
}
BENCHMARK(BM_ShareListToFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SharePeopleScroll(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  const ShareFacts f;
  // Filled and drawn once before scrolling starts, so the first layout is not part of the scroll's
  // frames.
  s.people->assign(f.rows());
  s.scene.waitForFrame();
  bench::scrollFrames(state, s.scene, s.scene.item(QStringLiteral("people")));
}
BENCHMARK(BM_SharePeopleScroll)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// One person added to the project: the rows inserted or told to redraw, and the frame.
void BM_ShareAddRedraw(benchmark::State& state) {
  if (windowless()) return state.SkipWithError("needs an X display");
  PeopleScene s;
  ShareFacts f;
  s.people->assign(f.rows());
  s.scene.waitForFrame();
  // Sums changed, inserted and removed rows. Connecting after the first assign leaves the initial
  // 300 people out.
  int touched = 0;
  QObject::connect(
      s.people, &QAbstractItemModel::dataChanged,
      [&](const QModelIndex& a, const QModelIndex& b) { touched += b.row() - a.row() + 1; });
  QObject::connect(s.people, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int a, int b) { touched += b - a + 1; });
  QObject::connect(s.people, &QAbstractItemModel::rowsRemoved,
                   [&](const QModelIndex&, int a, int b) { touched += b - a + 1; });
  bench::FrameTimes times;
  bool added = false;
  for (auto _ : state) {
    added = !added;
    // Passes alternate: member 1 goes in at index 1, right behind the lead, and the next pass
    // erases that same index. The project thus swings between 300 and 301 people and never
    // collects duplicates.
    auto& ids = f.facts.project->memberIds;
    if (added)
      ids.insert(ids.begin() + 1, f.members[1].userId);
    else
      ids.erase(ids.begin() + 1);
    touched = 0;
    const double spent = times.time([&] {
      s.people->assign(f.rows());
      return s.scene.waitForFrame();
    });
    state.SetIterationTime(spent / 1e3);
  }
  times.report(state);
  // Holds the last pass only, since touched is cleared before each timing. With 30 iterations that
  // pass is an even one, in which the person is taken out again.
  state.counters["rows_touched"] = touched;
}
BENCHMARK(BM_ShareAddRedraw)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runBenchmarks(argc, argv, {}); }
