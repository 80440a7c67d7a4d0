#pragma once
// The small workspace the development server starts with.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "localserver/server.h"
#include "localserver/store.h"
#include "protocol/uuid.h"

namespace vusk::local {

struct Seed {
  Uuid workspace;
  Uuid ada, grace, alan;  // owner, admin, member
  Uuid general, random, design, direct;
  Uuid project;
  Uuid project_channel;  // linked to the project
  Uuid board;            // the board's project (localserver/seed_tasks.cpp)
  Uuid overview;         // the project page's full project (localserver/seed_projects.cpp)
  Uuid login;            // ENG-42 (localserver/seed_tasks.cpp)
};

// The task statuses a workspace starts with, in their order.
struct StatusSeed {
  const char* name;
  const char* kind;
  const char* color;
};
inline constexpr std::array<StatusSeed, 5> kDefaultStatuses{{
    {"Backlog", "backlog", "#95a2b3"},
    {"Todo", "unstarted", "#e2e2e2"},
    {"In Progress", "started", "#f2c94c"},
    {"Done", "completed", "#5e6ad2"},
    {"Canceled", "canceled", "#95a2b3"},
}};

// Three people, three channels and a direct conversation with messages, threads (one mentions
// Ada), a pinned message with reactions and an ended huddle, task statuses, labels, a project
// with tasks, a milestone, an update with a comment and a reply, and a channel of its own, and
// pages. Appended without pushing.
Seed seed_demo(Server& server);
// For trying the menus as a guest: a second workspace, "Babbage & Co", where Ada is a guest and
// Grace the owner. The server's start adds it to a new store after the demonstration workspace.
void seed_guest_workspace(Server& server, const Seed& s);
// The board's project with tasks in every kind of status and a guest on it
// (localserver/seed_tasks.cpp); `states` are the workspace's statuses in their order.
Uuid seed_tasks(Server& server, const Seed& s, const std::vector<Uuid>& states);
// A project keyed ENG whose 42nd task, "Fix login flow", has two labels, a due day and a
// sub-task, with a milestone and a member named bob (localserver/seed_tasks.cpp).
Uuid seed_login_task(Server& server, const Seed& s, const std::vector<Uuid>& states);
// A project with an about text, weekly updates with comments, activity over three days, three
// milestones and seven members (localserver/seed_projects.cpp); after the chat's people.
Uuid seed_projects(Server& server, const Seed& s, const std::vector<Uuid>& states);
// Forty projects of every status for the projects overview (localserver/seed_overview.cpp).
void seed_overview(Server& server, const Seed& s, const std::vector<Uuid>& states);
// The demo's days are the days the machine's clocks show (the zone TZ names, else the system's):
// the server runs beside the app, so "tomorrow" and "next week" are the person's own.
// The day the clocks show at `now`, as days since 1970-01-01.
[[nodiscard]] std::int64_t local_day(DateTime now);
// The instant the clocks show `hour`:`minute` on `day`; across a change of the clocks, the C
// library's choice.
[[nodiscard]] DateTime local_wall(std::int64_t day, int hour, int minute = 0);

// Writes one seed's records into the demo workspace: ids from the seed's own range (the same on
// every start, apart from the other seeds'), times counted from the server's clock.
class SeedWriter {
 public:
  SeedWriter(Server& server, const Seed& seed, std::uint16_t range);
  // The next id of the range.
  [[nodiscard]] Uuid next_id();
  // `minutes` before now, as records store times.
  [[nodiscard]] std::string ago(std::int64_t minutes) const;
  // The day `days` from today on the machine's clock, as records store days.
  [[nodiscard]] std::string day(std::int64_t days) const;
  // This week's Monday 00:00 on the machine's clock, as records store times.
  [[nodiscard]] std::string this_monday() const;
  // A record of `kind` under the next id in the workspace, as `fill` completes it, written
  // without a push.
  template <class Fill>
  Uuid put(std::string_view kind, Fill&& fill) {
    json::Value v = blank_entity(kind);
    const Uuid id = next_id();
    v["id"] = id.str();
    v["workspace_id"] = seed_.workspace.str();
    fill(v);
    server_.upsert(seed_.workspace, kind, std::move(v), Push::no);
    return id;
  }

 private:
  Server& server_;
  const Seed& seed_;
  std::uint16_t range_;
  DateTime now_;
  unsigned made_ = 0;
};

// Ada's calendar: repeating, overlapping, several-day, linked and crowded events, a teammate
// away and a teammate's own meetings (localserver/seed_calendar.cpp).
void seed_calendar(Server& server, const Seed& s);
// The directory's zones, phones, statuses, periods away, people online and Ada's quiet hours,
// after the chat's and the tasks' people (localserver/seed_people.cpp).
void seed_people(Server& server, const Seed& s);
// The long "#design" conversation and the out-of-office teammate (localserver/seed_chat.cpp).
void seed_chat(Server& server, const Seed& s);
// Ada's personal pages, a favourite deep in a folder, a restricted page and a trash
// (localserver/seed_docs.cpp).
void seed_docs(Server& server, const Seed& s);
// One more reply under the message `root`, written at `at`: its count and its last reply's time
// follow the replies the seed writes, so a thread never says more or fewer than it holds.
void count_reply(Server& server, Uuid workspace, Uuid root, DateTime at);
// A checkerboard sketch as a PNG of w x h pixels (localserver/seed_chat.cpp).
std::string sketch_png(std::uint32_t w, std::uint32_t h);
// "joiner@vusk.test", a member of Ada's workspace at the first step of joining, whose account
// picture is served by serve_account_pictures (localserver/seed_setup.cpp).
Uuid seed_joiner(Server& server, const Seed& s);
// For the workspace administration pages: a second backlog status with a description, a second
// completed one, an unused label and one stored in lower case, and Mary Somerville an admin.
void seed_workspace_admin(Server& server, const Seed& s);
// The account pictures' routes: 96 x 72 and, asked at 256, 512 x 384.
void serve_account_pictures(Server& server);

}  // namespace vusk::local
