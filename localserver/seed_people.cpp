// The directory's people: twelve members over New York, Paris, Kolkata, Buenos Aires, UTC, an
// empty and an unknown zone; phones to search by; a status code, an emoji and a status that
// clears within the hour; a period away from next Monday beside Grace's running one; two people
// online; Ada focusing for 95 minutes, away from a week today, and her quiet hours at night.

#include <optional>
#include <string>
#include <vector>

#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk::local {

namespace {

struct Look {
  const char* email;
  const char* zone;
  const char* phone = "";
};

}  // namespace

void seed_people(Server& server, const Seed& s) {
  SeedWriter w(server, s, 0x8005);

  Uuid katherine, srinivasa, hedy;
  server.with_store([&](Store& st) {
    katherine = st.add_person("katherine@vusk.test", "Katherine Johnson", w.next_id());
    srinivasa = st.add_person("srinivasa@vusk.test", "Srinivasa Ramanujan", w.next_id());
    hedy = st.add_person("hedy@vusk.test", "Hedy Lamarr", w.next_id());
    st.add_member(s.workspace, katherine, "member", w.next_id());
    st.add_member(s.workspace, srinivasa, "member", w.next_id());
    st.add_member(s.workspace, hedy, "member", w.next_id());
  });

  const std::vector<Look> looks{
      {"grace@vusk.test", ""},
      {"charles@vusk.test", "Europe/Paris"},
      {"mary@vusk.test", "Europe/Paris", "+33 1 55 12 34 00"},
      {"henrietta@vusk.test", "Asia/Kolkata"},
      {"emmy@studio.test", "America/Argentina/Buenos_Aires"},
      {"sofia@studio.test", "UTC"},
      {"augustus@studio.test", "Mars/Olympus_Mons"},
      {"alan@vusk.test", "America/New_York", "+1 (555) 123-4567"},
      {"katherine@vusk.test", "America/New_York", "+1 (555) 987-2210"},
      {"srinivasa@vusk.test", "Asia/Kolkata", "+91 44 5551 2020"},
      {"hedy@vusk.test", "Europe/Vienna"},
  };
  const DateTime now = server.with_store([](Store& st) { return st.now(); });
  const std::int64_t today = local_day(now);
  // Days since 1970-01-01, a Thursday: Monday is 4 days after a multiple of 7.
  const std::int64_t monday = today + 7 - (today - 4) % 7;

  for (const Look& look : looks) {
    std::optional<Uuid> user;
    server.with_store([&](Store& st) {
      if (const Person* p = st.person_by_email(look.email)) user = p->id;
    });
    if (!user) continue;
    json::Value m = server.with_store([&](Store& st) {
      const json::Value* found = st.member(s.workspace, *user);
      return found ? *found : json::Value();
    });
    if (!m.is_object()) continue;
    // Grace keeps no zone, so she shows no local time to anyone.
    m["time_zone"] = look.zone;
    m["phone"] = look.phone;
    const std::string email = look.email;
    if (email == "mary@vusk.test") {
      m["status_emoji"] = "☕";
      m["status_text"] = "Back in ten";
    } else if (email == "henrietta@vusk.test") {
      m["status_emoji"] = ":lunch:";
      m["status_text"] = "Lunch";
      m["status_clear_at"] = w.ago(-45);
    } else if (email == "charles@vusk.test") {
      json::Value ooo;
      ooo["starts_on"] = Date::from_days(monday).str();
      ooo["ends_on"] = Date::from_days(monday + 4).str();
      ooo["note"] = "Walking in the Alps; no signal most days.";
      ooo["pause"] = false;
      ooo["block"] = false;
      ooo["decline"] = false;
      m["out_of_office"] = std::move(ooo);
    }
    server.upsert(s.workspace, "member", std::move(m), Push::no);
  }

  // Ada focuses for the next 95 minutes, so her status sheet opens on a segment of its own.
  json::Value ada = server.with_store([&](Store& st) {
    const json::Value* found = st.member(s.workspace, s.ada);
    return found ? *found : json::Value();
  });
  if (ada.is_object()) {
    ada["status_emoji"] = ":focus:";
    ada["status_text"] = "Focusing";
    ada["status_clear_at"] = w.ago(-95);
    // A phone and a period away from a week today, so her profile page has them to show.
    ada["phone"] = "+44 20 7946 0018";
    json::Value away;
    away["starts_on"] = Date::from_days(today + 7).str();
    away["ends_on"] = Date::from_days(today + 11).str();
    away["note"] = "At the Analytical Society.";
    away["pause"] = false;
    away["block"] = false;
    away["decline"] = false;
    ada["out_of_office"] = std::move(away);
    server.upsert(s.workspace, "member", std::move(ada), Push::no);
  }

  server.set_online(s.workspace, s.alan, true);
  server.set_online(s.workspace, katherine, true);

  json::Value me = server.with_store([&](Store& st) {
    const json::Value* found = st.member(s.workspace, s.ada);
    return found ? *found : json::Value();
  });
  if (me.is_object()) {
    json::Value prefs = blank_entity("notify_prefs");
    prefs["id"] = me["id"];
    prefs["workspace_id"] = s.workspace.str();
    prefs["user_id"] = s.ada.str();
    prefs["rows"] = json::Value::empty_array();
    prefs["quiet"] = true;
    prefs["quiet_schedule"] = "nights";
    prefs["digest"] = "";
    const Uuid id = *Uuid::parse(me["id"].as_string());
    std::vector<Change> own;
    own.push_back({0, "notify_prefs", id, Op::upsert, std::move(prefs), s.ada});
    server.append(s.workspace, std::move(own), Push::no);
  }
}

}  // namespace vusk::local
