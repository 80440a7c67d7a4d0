// A software-rendered scroll of the chat space's list, frame by frame, over a workspace of 500
// channels (100 of them conversations), 300 projects (30 favourites) and 200 members. Each
// iteration moves the list by one step and waits for that frame to reach the screen; the counters
// give the median and the 90th percentile of the frame times in milliseconds, wall and thread CPU.
// Needs an X display (see bench/frame_scene.h).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model/SessionCore.h"
#include "bench/frame_scene.h"
#include "core/chat.h"
#include "core/sidebar.h"

namespace vusk {
namespace {

constexpr int kChannels = 500;
constexpr int kConversations = 100;  // of the channels
constexpr int kProjects = 300;
constexpr int kFavorites = 30;
constexpr int kMembers = 200;

NavItem nav(std::string id, std::string title) {
  NavItem n;
  n.id = std::move(id);
  n.title = std::move(title);
  return n;
}

// What the core's read gives for the bench's workspace: every tenth channel muted, every fifth
// private, half of them with unread messages and some with mentions.
Sidebar bench_sidebar() {
  Sidebar s;
  s.workspaceName = "Big";
  for (int i = 0; i < kChannels; ++i) {
    const bool direct = i >= kChannels - kConversations;
    NavItem n = nav(fmt::format("c{}", i), direct ? fmt::format("Person {}", 1 + i % (kMembers - 1))
                                                  : fmt::format("channel-{}", i));
    n.muted = i % 10 == 0;
    if (i % 2 == 0) n.unread = 10;
    if (i % 2 == 0 && i % 7 == 3) n.mentions = 2;
    if (direct) {
      n.online = i % 3 == 0;
      if (i % 7 == 0) n.statusEmoji = ":palm_tree:";
      s.direct.push_back(std::move(n));
    } else {
      n.private_ = i % 5 == 0;
      s.channels.push_back(std::move(n));
    }
  }
  for (int i = 0; i < kProjects; ++i) {
    NavItem p = nav(fmt::format("p{}", i), fmt::format("Project {}", i));
    p.color = "#5e6ad2";
    if (i % (kProjects / kFavorites) == 0) s.favorites.push_back(p);
    s.projects.push_back(std::move(p));
  }
  for (const NavItem& n : s.channels) s.badge += n.mentions;
  for (const NavItem& n : s.direct)
    if (!n.muted) s.badge += n.unread;
  return s;
}

std::vector<MemberRecord> bench_members() {
  std::vector<MemberRecord> out;
  for (int i = 0; i < kMembers; ++i) {
    MemberRecord m;
    m.userId = fmt::format("u{}", i);
    m.name = fmt::format("Person {}", i);
    m.isMe = i == 0;
    out.push_back(std::move(m));
  }
  return out;
}

const char kScene[] = R"(
import QtQuick
import QtQuick.Window
import Vusk.Kit
import Vusk.Sidebar
Window {
    width: 1000; height: 1000
    color: Env.theme.window
    Row {
        SpaceRail { width: TextSize.round(68 * Math.min(LayoutScale.value, 1.3)); height: 1000 }
        SidebarView { width: Kit.r(244); height: 1000 }
    }
}
)";

// One step of the given number of pixels per frame, down the whole list and back up.
void BM_ChatSpaceScroll(benchmark::State& state) {
  bench::FrameScene scene;
  app::SessionCore& model = scene.core();
  model.setMembers(bench_members());
  model.setSidebar(bench_sidebar());
  model.setSpace(app::AppSpace::chat);
  model.setLiveStatus(LiveStatus::live);
  scene.show(kScene);
  bench::scrollFrames(state, scene, scene.item(QStringLiteral("entries")));
}
BENCHMARK(BM_ChatSpaceScroll)
    ->Arg(12)
    ->Arg(40)
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vusk

int main(int argc, char** argv) { return vusk::bench::runWindowedBenchmarks(argc, argv); }
