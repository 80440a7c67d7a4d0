// Ada's inbox beyond what the demo's conversations give her: a row she snoozed, one she marked
// done, and an invitation to a day away. The demo's own request for access and its design review
// are the others. And her setup of the workspace she made, finished with two steps left for
// later, so the inbox offers them.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk::local {

namespace {

// Ids of their own range, apart from the demo's, and the same on every start.
Uuid inbox_id(unsigned n) {
  return *Uuid::parse(fmt::format("0190f000-0000-7000-8001-{:012x}", n));
}

}  // namespace

void seed_inbox(Server& server, const Seed& s);

void seed_inbox(Server& server, const Seed& s) {
  const DateTime now = server.with_store([](Store& st) { return st.now(); });
  const auto ago = [&](std::int64_t minutes) {
    return DateTime{now.seconds - minutes * 60, 0}.str();
  };
  const auto blank = [&](std::string_view kind, Uuid id) {
    json::Value v = blank_entity(kind);
    v["id"] = id.str();
    v["workspace_id"] = s.workspace.str();
    return v;
  };
  const auto mention = [&](Uuid id, Uuid channel, Uuid author, std::string_view name,
                           std::string body, std::int64_t minutes) {
    json::Value m = blank("message", id);
    m["channel_id"] = channel.str();
    m["parent_id"] = json::Value();
    m["author_id"] = author.str();
    m["author_name"] = name;
    m["body"] = std::move(body);
    m["mentions"] = json::Value::empty_array();
    m["mentions"].push_back(s.ada.str());
    m["created_at"] = ago(minutes);
    server.upsert(s.workspace, "message", std::move(m), Push::no);
  };
  // Ada's own state of an item is hers alone.
  const auto state = [&](Uuid item, auto edit) {
    json::Value v = blank("inbox_state", item);
    v["user_id"] = s.ada.str();
    edit(v);
    Change c{0, "inbox_state", item, Op::upsert, std::move(v), s.ada};
    server.append(s.workspace, {std::move(c)}, Push::no);
  };

  const Uuid later = inbox_id(1);
  mention(later, s.random, s.alan, "Alan Turing",
          "@Ada Lovelace the chess engine wants a rematch next week", 300);
  state(later, [&](json::Value& v) {
    v["seen_at"] = ago(290);
    v["snoozed_at"] = ago(290);
    v["snoozed_until"] = DateTime{now.seconds + 3 * 86'400, 0}.str();
  });

  const Uuid handled = inbox_id(2);
  mention(handled, s.general, s.grace, "Grace Hopper",
          "@Ada Lovelace the brass order went out this morning", 420);
  state(handled, [&](json::Value& v) {
    v["seen_at"] = ago(400);
    v["done_at"] = ago(400);
  });

  json::Value offsite = blank("event", inbox_id(4));
  offsite["owner_id"] = s.alan.str();
  offsite["calendar"] = "workspace";
  offsite["title"] = "Engine offsite";
  const std::int64_t day = (local_day(now) + 4) * 86'400;
  offsite["starts_at"] = DateTime{day, 0}.str();
  offsite["ends_at"] = DateTime{day + 86'400, 0}.str();
  offsite["all_day"] = true;
  offsite["guests"] = json::Value::empty_array();
  for (Uuid guest : {s.alan, s.ada}) {
    json::Value g;
    g["user_id"] = guest.str();
    g["response"] = guest == s.alan ? json::Value("yes") : json::Value();
    g["invited_at"] = ago(20);
    offsite["guests"].push_back(std::move(g));
  }
  offsite["created_at"] = ago(20);
  server.upsert(s.workspace, "event", std::move(offsite), Push::no);

  server.with_store([&](Store& st) {
    Person* ada = st.person(s.ada);
    if (!ada) return;
    json::Value setup;
    setup["workspace_id"] = s.workspace.str();
    setup["flow"] = "create";
    setup["step"] = json::Value();
    setup["skipped"] = json::Value::empty_array();
    for (const char* step : {"theme", "phone"}) setup["skipped"].push_back(step);
    setup["dismissed"] = false;
    setup["landing"] = json::Value();
    std::erase_if(ada->setups,
                  [&](const json::Value& v) { return v["workspace_id"] == setup["workspace_id"]; });
    ada->setups.push_back(std::move(setup));
  });
}

}  // namespace vusk::local
