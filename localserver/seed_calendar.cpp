// A calendar to look at and work with: a weekday standup, a busy tomorrow, a two-day offsite, a
// planning meeting with a channel, a project, notes and answered invitations, a teammate away next
// week, a teammate's own meetings to lay over Ada's, one crowded day, and three more channels.
// Times are wall times of the machine's days counted from today (an all-day event's days are
// stored as UTC midnights). The owner of a personal event is its first
// guest, as the app makes them.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk::local {

namespace {

struct Guest {
  Uuid user;
  std::optional<const char*> response;
};

}  // namespace

void seed_calendar(Server& server, const Seed& s) {
  SeedWriter w(server, s, 0x8004);
  const DateTime now = server.with_store([](Store& st) { return st.now(); });
  const std::int64_t today = local_day(now);
  // 1970-01-01 was a Thursday.
  const std::int64_t monday = today - (today + 3) % 7;
  const auto wall = [](std::int64_t day, int hour, int minute = 0) {
    return local_wall(day, hour, minute).str();
  };
  const auto whole = [](std::int64_t day) { return DateTime{day * 86'400, 0}.str(); };
  const auto event = [&](Uuid owner, const char* calendar, const char* title, std::string from,
                         std::string to, std::initializer_list<Guest> guests, auto&& more) {
    return w.put("event", [&](json::Value& v) {
      v["owner_id"] = owner.str();
      v["calendar"] = calendar;
      v["title"] = title;
      v["starts_at"] = std::move(from);
      v["ends_at"] = std::move(to);
      v["guests"] = json::Value::empty_array();
      for (const Guest& g : guests) {
        json::Value guest;
        guest["user_id"] = g.user.str();
        guest["response"] = g.response ? json::Value(*g.response) : json::Value();
        guest["invited_at"] = w.ago(60 * 24);
        v["guests"].push_back(std::move(guest));
      }
      v["created_at"] = w.ago(60 * 24);
      more(v);
    });
  };
  const auto nothing = [](json::Value&) {};

  event(s.ada, "workspace", "Standup", wall(monday, 9), wall(monday, 9, 15), {},
        [](json::Value& v) { v["repeat"] = "weekdays"; });

  for (const auto& [title, from, to] :
       {std::tuple{"Gear train review", 600, 660}, std::tuple{"Call with the foundry", 630, 690},
        std::tuple{"Brass order", 645, 720}})
    event(s.ada, "mine", title, wall(today + 1, from / 60, from % 60),
          wall(today + 1, to / 60, to % 60), {{s.ada, "yes"}}, nothing);

  // An all-day event stores its first and its last day.
  event(s.ada, "workspace", "Offsite", whole(today + 8), whole(today + 9), {},
        [](json::Value& v) { v["all_day"] = true; });

  event(s.grace, "workspace", "Planning", wall(today + 2, 14), wall(today + 2, 15),
        {{s.grace, "yes"}, {s.alan, "no"}, {s.ada, std::nullopt}}, [&](json::Value& v) {
          v["channel_id"] = s.project_channel.str();
          v["project_id"] = s.project.str();
          v["notes"] =
              "Agree the order of work for the next two weeks.\n\n"
              "Bring the gear train drawings and the brass quote.";
        });

  // Tuesday to Thursday, so that on a Sunday she is not away on the busy tomorrow.
  const std::int64_t next_monday = monday + 7;
  event(s.grace, "mine", "Away", whole(next_monday + 1), whole(next_monday + 3), {},
        [](json::Value& v) {
          v["all_day"] = true;
          v["out_of_office"] = true;
        });

  event(s.alan, "mine", "Chess match", wall(today + 1, 15), wall(today + 1, 16), {{s.alan, "yes"}},
        nothing);
  event(s.alan, "mine", "Codebreaking", wall(today + 3, 11), wall(today + 3, 12, 30),
        {{s.alan, "yes"}, {s.grace, "maybe"}}, nothing);

  for (const auto& [title, hour] :
       {std::pair{"Letters", 8}, std::pair{"Wheel drawings", 9}, std::pair{"Columns", 10},
        std::pair{"Lunch with Mary", 12}, std::pair{"Tables of Bernoulli numbers", 14},
        std::pair{"Notes for Menabrea", 16}})
    event(s.ada, "mine", title, wall(today + 5, hour), wall(today + 5, hour, 45), {{s.ada, "yes"}},
          nothing);

  // Seven channels in the sidebar, so that the event sheet's channel list offers its search.
  for (const char* name : {"offsite", "reading-group", "standup-notes"}) {
    w.put("channel", [&](json::Value& v) {
      v["name"] = name;
      v["kind"] = "public";
      v["member_ids"] = json::Value::empty_array();
      for (Uuid m : {s.ada, s.grace, s.alan}) v["member_ids"].push_back(m.str());
      v["description"] = "";
    });
  }
}

}  // namespace vusk::local
