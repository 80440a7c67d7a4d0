/*
 * Holds the local server's people, tokens, workspaces, files and page history in memory, and
 * decides which person gets to see which object. Changes enter through append(), which applies
 * them to the workspace's object map, works out whose sight they alter, and puts everything under
 * rising sequence numbers in the log. From there they go out either as a live frame
 * (changes_frame) or as a catch-up page (sync_page), both filtered by visible_to() and sees() for
 * one reader. A LogReader is a snapshot of one person's access, so it has to be built again after
 * a change that may move that access. Nothing here takes a lock; the server guards its store with
 * store_mu.
 */
#include "localserver/store.h"

#include <fmt/format.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "protocol/random.h"

namespace vusk::local {

namespace {

// The zone of the machine the server runs on: TZ when it names a zone, else the zone the system
// link names, else UTC. The server runs beside its app, so a new person starts in the zone
// their device is in.
std::string machine_zone() {
  // ":Europe/Paris" and "Europe/Paris" both give "Europe/Paris". An absolute path or a value
  // holding ".." is no zone name, so it falls through to the system link.
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string_view name(tz);
    if (name.front() == ':') name.remove_prefix(1);
    if (!name.empty() && name.front() != '/' && !name.contains("..")) return std::string(name);
  }
  std::error_code error;
  // With the error code, read_symlink gives an empty path instead of throwing when the link is
  // missing or is a plain file.
  const std::string target = std::filesystem::read_symlink("/etc/localtime", error).string();
  // "zoneinfo/" is nine characters long, hence the 9 below: "/usr/share/zoneinfo/Europe/Paris"
  // leaves "Europe/Paris".
  if (const auto at = target.find("zoneinfo/"); !error && at != std::string::npos)
    return target.substr(at + 9);
  return "UTC";
}

// Objects of these kinds belong to one person: they are stored under that person's id as the key's
// owner, and sees() shows them to nobody else. The other kinds are stored under the nil owner.
constexpr std::array<std::string_view, 6> kPersonalKinds{
    "read_state", "channel_settings", "inbox_state", "favorite", "page_favorite", "notify_prefs"};

// Every key of every kind; null marks a key the creating operation must fill.
const std::map<std::string, json::Value, std::less<>>& blanks() {
  // Parsed once, on first use, and shared from then on; blank_entity() hands out copies. The map's
  // std::less<> lets it be searched with a string_view without building a string.
  static const auto table = [] {
    constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
        {"workspace",
         R"({"id":null,"name":"","slug":"","theme_code":null,"created_at":null,"icon_id":null,)"
         R"("region":"us","email_domain":null,"domain_join":false,"members_pick_theme":true,)"
         R"("permissions":{"create_projects":"members","public_channels":"members",)"
         R"("labels":"members","public_docs":"members"},"sign_in_apple":true,)"
         R"("sign_in_google":true})"},
        {"member",
         R"({"id":null,"workspace_id":null,"user_id":null,"name":"","role":"member",)"
         R"("status_emoji":null,"status_text":null,"status_clear_at":null,"status_pause":false,)"
         R"("avatar_id":null,"full_name":"","email":"","phone":"","time_zone":"",)"
         R"("out_of_office":null})"},
        {"channel", R"({"id":null,"workspace_id":null,"name":"","kind":"public","member_ids":[],)"
                    R"("description":"","project_id":null})"},
        {"project",
         R"({"id":null,"workspace_id":null,"name":"","key":"","color":"","status":"backlog",)"
         R"("lead_id":null,"member_ids":[],"start_date":null,"target_date":null,"about":"",)"
         R"("label_ids":[]})"},
        {"wiki_page",
         R"({"id":null,"workspace_id":null,"parent_id":null,"title":"","sort_order":0,)"
         R"("kind":"page","project_id":null,"owner_id":null,"created_at":null,)"
         R"("updated_at":null,"deleted_at":null,"restricted":false,"shared_with":[]})"},
        {"message", R"({"id":null,"workspace_id":null,"channel_id":null,"parent_id":null,)"
                    R"("author_id":null,"author_name":"","body":"","mentions":[],"reactions":[],)"
                    R"("reply_count":0,"last_reply_at":null,"created_at":null,"edited_at":null,)"
                    R"("deleted":false,"attachments":[],"pinned_by":null,"pinned_at":null})"},
        {"read_state", R"({"id":null,"workspace_id":null,"user_id":null,"channel_id":null,)"
                       R"("last_read_at":null})"},
        {"channel_settings",
         R"({"id":null,"workspace_id":null,"user_id":null,"channel_id":null,"level":null,)"
         R"("muted":false})"},
        {"workflow_state",
         R"({"id":null,"workspace_id":null,"name":"","kind":"unstarted","color":"",)"
         R"("position":0.0,"description":""})"},
        {"label", R"({"id":null,"workspace_id":null,"name":"","color":"","description":""})"},
        {"issue", R"({"id":null,"workspace_id":null,"number":0,"title":"","description":"",)"
                  R"("state_id":null,"priority":"none","size":null,"assignee_id":null,)"
                  R"("creator_id":null,"due_date":null,"label_ids":[],"project_id":null,)"
                  R"("milestone_id":null,"parent_id":null,"sort_order":0.0,"created_at":null,)"
                  R"("updated_at":null,"started_at":null,"completed_at":null,"canceled_at":null})"},
        {"milestone",
         R"({"id":null,"workspace_id":null,"project_id":null,"name":"","target_date":null,)"
         R"("sort_order":0.0})"},
        {"project_update",
         R"({"id":null,"workspace_id":null,"project_id":null,"author_id":null,"body":"",)"
         R"("health":"on_track","created_at":null})"},
        {"favorite", R"({"id":null,"workspace_id":null,"user_id":null,"project_id":null,)"
                     R"("created_at":null})"},
        {"activity", R"({"id":null,"workspace_id":null,"project_id":null,"actor_id":null,)"
                     R"("kind":"created","issue_id":null,"issue_ref":"","issue_title":"",)"
                     R"("state_id":null,"assignee_id":null,"created_at":null})"},
        {"page_favorite",
         R"({"id":null,"workspace_id":null,"user_id":null,"page_id":null,"created_at":null})"},
        {"event",
         R"({"id":null,"workspace_id":null,"owner_id":null,"calendar":"mine","title":"",)"
         R"("starts_at":null,"ends_at":null,"all_day":false,"busy":true,"guests":[],)"
         R"("channel_id":null,"project_id":null,"notes":"","repeat":"none",)"
         R"("repeat_until":null,"out_of_office":false,"created_at":null,"changed_at":null,)"
         R"("changed_by":null,"cancelled_at":null,"cancelled_by":null})"},
        {"call", R"({"id":null,"workspace_id":null,"channel_id":null,"event_id":null,)"
                 R"("event_starts_at":null,"started_by":null,"started_at":null,"ended_at":null,)"
                 R"("message_id":null,"participants":[],"joined_ids":[]})"},
        {"page_comment",
         R"({"id":null,"workspace_id":null,"page_id":null,"thread_id":null,)"
         R"("author_id":null,"body":"","quote":"","created_at":null,"resolved_at":null,)"
         R"("resolved_by":null,"edited_at":null})"},
        {"inbox_state",
         R"({"id":null,"workspace_id":null,"user_id":null,"seen_at":null,"unread":false,)"
         R"("done_at":null,"snoozed_at":null,"snoozed_until":null,"unfollowed":false,)"
         R"("followed":false})"},
        {"issue_comment",
         R"({"id":null,"workspace_id":null,"issue_id":null,"parent_id":null,)"
         R"("author_id":null,"body":"","mentions":[],"created_at":null,"edited_at":null})"},
        {"notify_prefs", R"({"id":null,"workspace_id":null,"user_id":null,"rows":[],"quiet":false,)"
                         R"("quiet_schedule":"","digest":""})"},
        {"update_comment",
         R"({"id":null,"workspace_id":null,"update_id":null,"parent_id":null,)"
         R"("author_id":null,"body":"","mentions":[],"created_at":null,"edited_at":null})"},
        {"access_request",
         R"({"id":null,"workspace_id":null,"requester_id":null,"email":"",)"
         R"("target_kind":"","target_id":null,"target_name":"","created_at":null,)"
         R"("resolved_at":null,"outcome":null})"},
    };
    std::map<std::string, json::Value, std::less<>> out;
    for (const auto& [kind, text] : kTexts) out.emplace(kind, json::parse(text).value());
    return out;
  }();
  return table;
}

// Only ASCII letters are lowered; the bytes of other UTF-8 characters pass through untouched,
// whatever the locale.
std::string lower_trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  std::string out(s);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Bytes from 0x80 up are parts of UTF-8 characters and count as word bytes, so an accented letter
// next to a name does not pass for a word boundary in mentions_in().
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (static_cast<unsigned char>(c) >= 0x80);
}

// Each run of other characters becomes one dash, with none at either end: " Ada & Co. " gives
// "ada-co". A name without an ASCII letter or digit would leave nothing, so it gets the fallback
// "workspace".
std::string slug_of(std::string_view name) {
  std::string slug;
  for (char c : lower_trimmed(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      slug.push_back(c);
    } else if (!slug.empty() && slug.back() != '-') {
      slug.push_back('-');
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.empty() ? "workspace" : slug;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void apply_change(std::map<ObjectKey, json::Value>& objects, const Change& c) {
  // Shared objects sit under the nil owner. The owner must already be settled when this runs, or a
  // personal object would land under the shared key; append() fills it in first.
  ObjectKey key{c.entity, c.id, c.owner.value_or(Uuid{})};
  if (c.op == Op::upsert) {
    objects[key] = c.data;
  } else {
    objects.erase(key);
  }
}

bool is_personal_kind(std::string_view entity) {
  return std::find(kPersonalKinds.begin(), kPersonalKinds.end(), entity) != kPersonalKinds.end();
}

// The owner, the audience and the restating mark stay on the server: they decide who is sent the
// change but are not part of what is sent. A deletion carries null data.
json::Value to_json(const Change& change) {
  json::Value v;
  v["seq"] = change.seq;
  v["entity"] = change.entity;
  v["id"] = change.id.str();
  v["op"] = change.op == Op::upsert ? "upsert" : "delete";
  v["data"] = change.op == Op::upsert ? change.data : json::Value();
  return v;
}

namespace {

bool holds(const std::vector<Uuid>& ids, Uuid id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Whatever is not exactly "public" is treated as private, so an unfamiliar kind narrows the
// audience instead of widening it.
bool is_public(const json::Value& channel) { return channel["kind"] == json::Value("public"); }

// Entries that are not ids are skipped, and a missing list counts as empty.
std::vector<Uuid> listed_members(const json::Value& channel) {
  std::vector<Uuid> members;
  if (const auto* list = channel["member_ids"].get_array()) {
    for (const auto& v : *list) {
      if (auto id = id_of(v)) members.push_back(*id);
    }
  }
  return members;
}

// The members of a channel that is not public; nothing for a public one.
std::optional<std::vector<Uuid>> private_members(const json::Value& channel) {
  // The two empty answers differ: nullopt means the channel itself restricts nobody, while an
  // empty list means nobody is in it.
  if (is_public(channel)) return std::nullopt;
  return listed_members(channel);
}

// Member objects are keyed by their own id, not the person's, so this walks all of them, starting
// at the nil id, the lowest key of the kind. Somebody with no member object comes out as "not a
// guest", so membership has to be checked separately.
bool is_guest(const Objects& objects, Uuid person) {
  const json::Value user(person.str());
  for (auto it = objects.lower_bound(ObjectKey{"member", Uuid{}, Uuid{}});
       it != objects.end() && it->first.kind == "member"; ++it) {
    if (it->second["user_id"] == user) return it->second["role"] == json::Value("guest");
  }
  return false;
}

std::vector<Uuid> guests_among(const Objects& objects, const std::vector<Uuid>& people) {
  std::vector<Uuid> out;
  for (Uuid p : people) {
    if (is_guest(objects, p)) out.push_back(p);
  }
  return out;
}

// Kinds whose objects belong to the channel named by their "channel_id".
bool said_in_channel(std::string_view kind) { return kind == "message" || kind == "call"; }

// Keeps the order of the first list: {A, B, C} without {B} is {A, C}.
std::vector<Uuid> without(const std::vector<Uuid>& from, const std::vector<Uuid>& taken) {
  std::vector<Uuid> out;
  for (Uuid id : from) {
    if (std::find(taken.begin(), taken.end(), id) == taken.end()) out.push_back(id);
  }
  return out;
}

}  // namespace

std::optional<std::vector<Uuid>> audience_of(const Objects& objects, std::string_view kind,
                                             const json::Value& object) {
  // A nullopt from here means only that no private channel narrows the audience. It is not yet a
  // yes: sees() goes on to the rules for pages and guests.
  if (kind == "channel") return private_members(object);
  if (!said_in_channel(kind)) return std::nullopt;
  auto channel_id = id_of(object["channel_id"]);
  if (!channel_id) return std::nullopt;
  // Only a channel known to be private narrows who sees what is said in it.
  auto it = objects.find(ObjectKey{"channel", *channel_id, Uuid{}});
  if (it == objects.end()) return std::nullopt;
  return private_members(it->second);
}

namespace {

// Gives nullptr both for an id that cannot be read and for an object that is not there. The
// pointer leads into the object map, so it lasts only as long as the entry does.
const json::Value* shared_object(const Objects& objects, std::string_view kind,
                                 const json::Value& id) {
  auto parsed = id_of(id);
  if (!parsed) return nullptr;
  auto it = objects.find(ObjectKey{std::string(kind), *parsed, Uuid{}});
  return it == objects.end() ? nullptr : &it->second;
}

// An empty optional never equals an id, so a null or malformed value names nobody, not even the
// nil id.
bool names(const json::Value& v, Uuid id) { return id_of(v) == id; }

bool lists(const json::Value& list, Uuid id) {
  const auto* a = list.get_array();
  return a && std::any_of(a->begin(), a->end(), [&](const json::Value& v) { return names(v, id); });
}

// reader_in() fills r.projects for guests alone; for a full member this is false, and callers must
// not read that as a refusal.
bool in_project(const LogReader& r, const json::Value& object) {
  auto project = id_of(object["project_id"]);
  return project && r.projects.contains(*project);
}

// What hangs off another object is seen by those who see that one; an object whose parent is
// gone is for full members only.
bool parent_seen(const LogReader& r, std::string_view kind, const json::Value& id) {
  // Recurses through sees(), so a chain is followed to its end: a comment on an update asks about
  // the update, which in turn asks about its project.
  const json::Value* parent = shared_object(*r.objects, kind, id);
  return parent ? sees(r, kind, *parent) : !r.guest;
}

// A restricted page is for the people it is shared with (its owner among them), and so is every
// page under it; a guest sees a page once added to it, to a page above it or to its project.
bool page_seen(const LogReader& r, const json::Value& page) {
  // Walks from the page up through its parents. A full member starts out granted and can only lose
  // that to a restriction; a guest starts without and needs a grant from some level. The depth
  // limit ends the walk if parent_id values form a loop.
  bool granted = !r.guest;
  const json::Value* p = &page;
  for (int depth = 0; p && depth < 64; ++depth) {
    const bool listed = lists((*p)["shared_with"], r.id) || names((*p)["owner_id"], r.id);
    // A restriction at any level ends the matter, whatever was granted lower down. Being on the
    // page's project does not lift it: a guest on the project still fails here unless listed or
    // the owner. Being listed on the parent does not open a restricted child either.
    if ((*p)["restricted"] == json::Value(true) && !listed) return false;
    granted = granted || listed || in_project(r, *p);
    p = shared_object(*r.objects, "wiki_page", (*p)["parent_id"]);
  }
  return granted;
}

bool invited(const json::Value& event, Uuid person) {
  const auto* guests = event["guests"].get_array();
  return guests && std::any_of(guests->begin(), guests->end(),
                               [&](const json::Value& g) { return names(g["user_id"], person); });
}

}  // namespace

LogReader reader_in(const Objects& objects, Uuid viewer) {
  // The two sets stay empty for full members, because sees() answers for them before it looks at
  // either. The reader keeps a pointer to the object map, so it must not outlive it.
  LogReader reader{viewer, &objects, is_guest(objects, viewer), {}, {}};
  if (!reader.guest) return reader;
  for (auto it = objects.lower_bound(ObjectKey{"channel", Uuid{}, Uuid{}});
       it != objects.end() && it->first.kind == "channel"; ++it) {
    if (!holds(listed_members(it->second), viewer)) continue;
    reader.channels.insert(it->first.id);
    // A channel brings its linked project along, so a guest added to the channel also sees that
    // project's issues, milestones and updates.
    if (auto project = id_of(it->second["project_id"])) reader.projects.insert(*project);
  }
  for (auto it = objects.lower_bound(ObjectKey{"project", Uuid{}, Uuid{}});
       it != objects.end() && it->first.kind == "project"; ++it) {
    // Being the lead is enough; the lead need not appear in member_ids.
    if (lists(it->second["member_ids"], viewer) || names(it->second["lead_id"], viewer)) {
      reader.projects.insert(it->first.id);
    }
  }
  return reader;
}

bool sees(const LogReader& r, std::string_view kind, const json::Value& o) {
  // The order of these tests matters. Personal kinds go by user_id alone, private channels and
  // restricted pages bind full members as well, and only after those may the full member's general
  // yes come.
  if (is_personal_kind(kind)) return names(o["user_id"], r.id);
  if (auto audience = audience_of(*r.objects, kind, o); audience && !holds(*audience, r.id)) {
    return false;
  }
  if (kind == "wiki_page") return page_seen(r, o);
  // The comment's page decides, restrictions included, which is why this stands before the line
  // that lets full members through.
  if (kind == "page_comment") return parent_seen(r, "wiki_page", o["page_id"]);
  if (!r.guest) return true;
  // A guest sees the channels they are in, the projects they are on or their channels link, and
  // what belongs to those; of the rest only what names them.
  if (kind == "channel") return id_of(o["id"]) && r.channels.contains(*id_of(o["id"]));
  // A call held in a channel follows the channel; one without a channel follows its event. A
  // message without a readable channel_id is hidden from guests.
  if (said_in_channel(kind)) {
    if (auto channel = id_of(o["channel_id"])) return r.channels.contains(*channel);
    return kind == "call" && parent_seen(r, "event", o["event_id"]);
  }
  if (kind == "project") return id_of(o["id"]) && r.projects.contains(*id_of(o["id"]));
  if (kind == "issue") {
    return in_project(r, o) || names(o["assignee_id"], r.id) || names(o["creator_id"], r.id);
  }
  if (kind == "milestone" || kind == "project_update" || kind == "activity") {
    return in_project(r, o);
  }
  if (kind == "issue_comment") return parent_seen(r, "issue", o["issue_id"]);
  if (kind == "update_comment") return parent_seen(r, "project_update", o["update_id"]);
  // An event's guests are the people invited to it, which has nothing to do with the guest role; a
  // person with that role sees an event they own or are invited to.
  if (kind == "event") return names(o["owner_id"], r.id) || invited(o, r.id);
  if (kind == "access_request") return names(o["requester_id"], r.id);
  return true;  // the workspace, its members, statuses and labels
}

bool visible_to(const Change& change, const LogReader& reader) {
  // Owner and audience were fixed when the change was logged and are tested first. A deletion
  // stops there, since the object may be gone and can no longer be asked; one without an audience
  // goes to everybody.
  if (change.owner && *change.owner != reader.id) return false;
  if (change.audience && !holds(*change.audience, reader.id)) return false;
  if (change.owner || change.op == Op::remove) return true;
  // The object as it stands decides, so that a catch-up after a change of access brings what the
  // reader may see today and nothing they no longer may.
  auto it = reader.objects->find(ObjectKey{change.entity, change.id, Uuid{}});
  // When the object has been deleted since, the data in the log entry stands in for it.
  return sees(reader, change.entity, it == reader.objects->end() ? change.data : it->second);
}

json::Value to_json(const Change& change, const LogReader& reader) {
  json::Value v = to_json(change);
  // Guests get other people's member objects without e-mail and phone, but their own in full. The
  // blanking is done on the outgoing copy only; the log and the object map keep the real values.
  if (reader.guest && change.entity == "member" && change.op == Op::upsert &&
      !names(change.data["user_id"], reader.id)) {
    v["data"]["email"] = "";
    v["data"]["phone"] = "";
  }
  return v;
}

bool may_see(const Objects& objects, std::string_view kind, const json::Value& object,
             Uuid viewer) {
  // Builds a whole reader for one question. To ask about many objects for the same person, build
  // it once with reader_in() and call sees() on each.
  return sees(reader_in(objects, viewer), kind, object);
}

json::Value changes_frame(const Batch& batch, const LogReader& reader) {
  json::Value v;
  v["type"] = "changes";
  // The sequence range is always that of the whole batch, also when some changes are held back: a
  // reader who may see none of 7 to 9 gets first_seq 7, last_seq 9 and an empty list.
  v["workspace_id"] = batch.workspace.str();
  v["first_seq"] = batch.first_seq;
  v["last_seq"] = batch.last_seq;
  v["changes"] = json::Value::empty_array();
  for (const auto& c : batch.changes) {
    if (visible_to(c, reader)) v["changes"].push_back(to_json(c, reader));
  }
  return v;
}

json::Value blank_entity(std::string_view kind) {
  // An unknown kind gives an empty object, not an error. The result is a copy, so callers may fill
  // it in freely.
  const auto& table = blanks();
  auto it = table.find(kind);
  return it == table.end() ? json::Value::empty_object() : it->second;
}

std::vector<Uuid> mentions_in(std::string_view body,
                              const std::vector<std::pair<std::string, Uuid>>& names) {
  // Finds person links and "@name" in one pass and returns each person once, in the order of first
  // mention.
  std::vector<Uuid> out;
  auto add = [&](Uuid id) {
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  };
  // Longest names first, so "Ada Lovelace" wins over "Ada".
  std::vector<std::pair<std::string, Uuid>> sorted = names;
  // The stable sort keeps names of equal length in the order given, so when two people share a
  // name the one listed first is taken.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  constexpr std::string_view kLink = "vusk://person/";
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body.compare(i, kLink.size(), kLink) == 0) {
      auto start = i + kLink.size();
      // In a Markdown link the id ends at the closing bracket, or earlier at a query or fragment.
      // With none of these the rest of the body is tried as an id, and text that is no id adds
      // nobody.
      auto end = body.find_first_of(")?#", start);
      auto text = body.substr(start, end == std::string_view::npos ? body.npos : end - start);
      if (auto id = Uuid::parse(text)) add(*id);
      // The loop's own increment moves on to the first character after the link prefix.
      i = start - 1;
    } else if (body[i] == '@' && (i == 0 || !is_word_byte(body[i - 1]))) {
      auto rest = body.substr(i + 1);
      for (const auto& [name, id] : sorted) {
        if (name.empty() || !rest.starts_with(name)) continue;
        // The name must end where a word ends: "@Adam" does not mention "Ada". The search then
        // goes on to shorter names, so "@Ada Lovelacer" fails for "Ada Lovelace" but still
        // mentions "Ada".
        if (rest.size() > name.size() && is_word_byte(rest[name.size()])) continue;
        add(id);
        break;
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Store

Store::Store(Clock clock) : clock_(std::move(clock)) {}

void Store::copy_contents(const Store& from) {
  if (&from == this) return;
  // The clock and the files folder belong to this store, not to the contents. They are set aside
  // before the assignment overwrites them and put back after it. Pointers handed out earlier by
  // object(), member() or person() must not be used afterwards.
  Clock clock = std::move(clock_);
  std::filesystem::path files = std::move(files_dir_);
  *this = from;
  clock_ = std::move(clock);
  files_dir_ = std::move(files);
}

DateTime Store::now() const {
  // A clock handed to the constructor replaces the system's, so every time the store stamps comes
  // from it.
  if (clock_) return clock_();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return DateTime::from_unix_millis(ms);
}

Uuid Store::add_person(std::string email, std::string name, std::optional<Uuid> id) {
  Person p;
  // An id that is already taken overwrites that person, and the e-mail address is not compared
  // with those already held.
  p.id = id.value_or(Uuid::new_v7());
  p.email = std::move(email);
  // Copied before the next line moves the name away; in the other order full_name would be taken
  // from a moved-from string.
  p.full_name = name;
  p.name = std::move(name);
  p.time_zone = machine_zone();
  Uuid key = p.id;
  people_[key] = std::move(p);
  return key;
}

const Person* Store::person(Uuid id) const {
  auto it = people_.find(id);
  return it == people_.end() ? nullptr : &it->second;
}

Person* Store::person(Uuid id) {
  auto it = people_.find(id);
  return it == people_.end() ? nullptr : &it->second;
}

const Person* Store::person_by_email(std::string_view email) const {
  // Both sides are trimmed and lowered for the comparison, while the stored address keeps its
  // spelling. This is a walk over all people; if two share an address, the first in the map's
  // order is returned.
  auto wanted = lower_trimmed(email);
  for (const auto& [id, p] : people_) {
    if (lower_trimmed(p.email) == wanted) return &p;
  }
  return nullptr;
}

std::string Store::new_token(Uuid person) {
  // The token is 68 characters: "tok-" and 64 hex digits. The table is keyed by its hash, so the
  // plain token exists only in the return value and cannot be read back out of the store.
  std::string token = "tok-" + random_hex(32);
  tokens_[token_key(token)] = person;
  return token;
}

void Store::revoke_token(std::string_view token) {
  if (auto it = tokens_.find(token_key(token)); it != tokens_.end()) tokens_.erase(it);
}

std::optional<Uuid> Store::user_for_token(std::string_view token) const {
  // A token whose person is no longer in people_ counts as unknown, so callers can rely on
  // person() finding the id they get.
  auto it = tokens_.find(token_key(token));
  if (it == tokens_.end() || !person(it->second)) return std::nullopt;
  return it->second;
}

json::Value Store::session(Uuid user, std::string_view token) const {
  // The token is echoed as given, not checked, and an unknown user yields empty texts instead of a
  // failure. Callers settle who is signed in beforehand.
  const Person* p = person(user);
  json::Value s;
  s["token"] = token;
  s["user"]["id"] = user.str();
  s["user"]["email"] = p ? p->email : "";
  s["user"]["name"] = p ? p->name : "";
  s["workspaces"] = json::Value::empty_array();
  for (Uuid id : workspace_order_) {
    // at() throws for an id without a state; add_workspace() enters the id in both places, which
    // keeps the two in step.
    const WorkspaceState& ws = workspaces_.at(id);
    if (ws.deleted || !member(id, user)) continue;
    if (const json::Value* w = object(id, "workspace", id)) s["workspaces"].push_back(*w);
  }
  s["profile"]["full_name"] = p ? p->full_name : "";
  s["profile"]["time_zone"] = p ? p->time_zone : "";
  s["profile"]["picture_url"] = p && p->picture_url ? json::Value(*p->picture_url) : json::Value();
  s["setups"] = json::Value::empty_array();
  if (p) {
    for (const auto& setup : p->setups) s["setups"].push_back(setup);
  }
  return s;
}

Batch Store::add_workspace(std::string name, std::optional<Uuid> id) {
  Uuid ws_id = id.value_or(Uuid::new_v7());
  // The state must exist before append() is called, as that looks the workspace up with at(). A
  // given id has to be new, because workspace_order_ gains an entry on every call.
  WorkspaceState& ws = workspaces_[ws_id];
  ws.id = ws_id;
  ws.join_code = new_join_code();
  workspace_order_.push_back(ws_id);
  json::Value w = blank_entity("workspace");
  w["id"] = ws_id.str();
  // Taken before the name is moved on the next line.
  w["slug"] = slug_of(name);
  w["name"] = std::move(name);
  w["created_at"] = now().str();
  // The workspace object bears the workspace's own id, which is how session() finds it again.
  return append(ws_id, {Change{0, "workspace", ws_id, Op::upsert, std::move(w), std::nullopt}});
}

WorkspaceState* Store::workspace(Uuid id) {
  auto it = workspaces_.find(id);
  return it == workspaces_.end() ? nullptr : &it->second;
}

const WorkspaceState* Store::workspace(Uuid id) const {
  auto it = workspaces_.find(id);
  return it == workspaces_.end() ? nullptr : &it->second;
}

std::vector<Uuid> Store::workspace_ids() const { return workspace_order_; }

// Finds the member object by its user_id; the object's own id is a different one. The pointer
// leads into the object map, so copy the value before an append() that may replace it.
const json::Value* Store::member(Uuid workspace_id, Uuid person_id) const {
  const WorkspaceState* ws = workspace(workspace_id);
  if (!ws) return nullptr;
  auto user = person_id.str();
  for (auto it = ws->objects.lower_bound(ObjectKey{"member", Uuid{}, Uuid{}});
       it != ws->objects.end() && it->first.kind == "member"; ++it) {
    if (it->second["user_id"] == json::Value(user)) return &it->second;
  }
  return nullptr;
}

std::optional<std::string> Store::role(Uuid workspace_id, Uuid person_id) const {
  const json::Value* m = member(workspace_id, person_id);
  // A person who is no member and a member whose role is not text both give nullopt.
  if (!m || !m->find("role") || !(*m)["role"].is_string()) return std::nullopt;
  return (*m)["role"].as_string();
}

Batch Store::add_member(Uuid workspace_id, Uuid person_id, std::string_view role_name,
                        std::optional<Uuid> member_id) {
  // Someone who is already a member keeps everything but the role, and member_id is ignored. This
  // makes the call usable for both joining and changing a role, and append() sees to what a role
  // change opens or closes.
  if (const json::Value* existing = member(workspace_id, person_id)) {
    // A copy, because the pointer leads into the map that append() is about to write.
    json::Value m = *existing;
    m["role"] = role_name;
    auto id = id_of(m["id"]).value_or(Uuid{});
    return append(workspace_id, {Change{0, "member", id, Op::upsert, std::move(m), std::nullopt}});
  }
  const Person* p = person(person_id);
  json::Value m = blank_entity("member");
  Uuid id = member_id.value_or(Uuid::new_v7());
  m["id"] = id.str();
  m["workspace_id"] = workspace_id.str();
  m["user_id"] = person_id.str();
  // The person's details are copied as they stand now. Without a Person under this id the member
  // is still made, with empty texts.
  m["name"] = p ? p->name : "";
  m["full_name"] = p ? p->full_name : "";
  m["email"] = p ? p->email : "";
  m["time_zone"] = p ? p->time_zone : "";
  m["role"] = role_name;
  return append(workspace_id, {Change{0, "member", id, Op::upsert, std::move(m), std::nullopt}});
}

Outcome<Batch> Store::set_role(Uuid workspace_id, Uuid person_id, std::string_view role_name) {
  // Without this check add_member() would let the person in instead of changing a role.
  if (!member(workspace_id, person_id)) return std::unexpected(Refusal{404, "no such member"});
  return add_member(workspace_id, person_id, role_name);
}

Batch Store::append(Uuid workspace_id, std::vector<Change> changes) {
  // Throws for an unknown workspace. Each change is compared with the state left by the ones
  // before it, so their order in the list matters. Numbers are given out only at the end, once the
  // follow-up changes are known.
  WorkspaceState& ws = workspaces_.at(workspace_id);
  // Starts as an empty range, with last one below first, and stays so if no changes are given.
  // With head at 10, one change and two follow-ups give first 11 and last 13.
  Batch batch{workspace_id, ws.head + 1, ws.head, {}};
  std::vector<Change> appended;
  appended.reserve(changes.size());
  for (auto& c : changes) {
    // The log entry of a deletion keeps none of the object's content.
    if (c.op == Op::remove) c.data = json::Value();
    // Changes handed in by tests may leave the owner of a personal object unsaid.
    if (!c.owner && is_personal_kind(c.entity)) {
      // The owner is part of the key, so it is needed before the lookup below. An upsert names it
      // in user_id; a deletion has no data left, so the first stored object with this kind and id
      // supplies it.
      if (c.op == Op::upsert) {
        c.owner = id_of(c.data["user_id"]);
      } else {
        auto it = ws.objects.lower_bound(ObjectKey{c.entity, c.id, Uuid{}});
        if (it != ws.objects.end() && it->first.kind == c.entity && it->first.id == c.id) {
          c.owner = it->first.owner;
        }
      }
    }
    const ObjectKey key{c.entity, c.id, c.owner.value_or(Uuid{})};
    std::optional<json::Value> before;
    // A copy, since applying the change overwrites or erases the entry while the steps below still
    // compare old with new.
    if (auto it = ws.objects.find(key); it != ws.objects.end()) before = it->second;
    // Once gone, an object cannot say who saw it: its deletion goes to those who could.
    if (!c.audience && !c.restates && !c.owner && c.op == Op::remove && before) {
      // Has to happen before the change is applied, while the object and its parents are still in
      // the map. For a message in a private channel this gives the channel's members, less any who
      // may not see it.
      c.audience = seers(ws.objects, c.entity, *before);
    }
    std::vector<Change> follow_up;
    if (!c.restates) {
      // The change reaches the object map only through this callback. A restating change skips it:
      // it tells certain people again about an object, or that it is gone for them, and must not
      // alter the object itself.
      follow_up = access_changes(ws, c, before, [&] { apply_change(ws.objects, c); });
    }
    std::vector<Change> more;
    if (c.entity == "channel" && !c.restates && c.op == Op::upsert && before) {
      // Runs after the change was applied, so the old state has to come from the copy.
      more = membership_changes(ws, c.id, *before, c.data);
    } else if (c.entity == "member" && !c.restates && c.op == Op::upsert && before) {
      more = role_changes(ws, *before, c.data);
    }
    // The change is moved out only now, as the steps above read it. It goes first in the log, then
    // channel and message restatements, then the rest, so a joiner receives the channel before
    // what was said in it.
    appended.push_back(std::move(c));
    for (auto* list : {&more, &follow_up}) {
      for (auto& f : *list) appended.push_back(std::move(f));
    }
  }
  for (auto& c : appended) {
    // Numbers rise by one without gaps across the change and its follow-ups, which keeps the log
    // sorted; the binary search in sync_page() depends on that.
    c.seq = ++ws.head;
    ws.log.push_back(c);
  }
  batch.last_seq = ws.head;
  batch.changes = std::move(appended);
  return batch;
}

namespace {

// These are the people's ids from user_id, not the ids of the member objects.
std::vector<Uuid> member_ids(const Objects& objects) {
  std::vector<Uuid> out;
  for (auto it = objects.lower_bound(ObjectKey{"member", Uuid{}, Uuid{}});
       it != objects.end() && it->first.kind == "member"; ++it) {
    if (auto id = id_of(it->second["user_id"])) out.push_back(*id);
  }
  return out;
}

// The kinds whose objects hang off another's, by the key that names it: who may see them
// follows who may see that one.
struct Link {
  // Read as: an object of `kind` names in `key` an object of kind `parent`. One kind may have
  // several links; a wiki page hangs off both its parent page and its project.
  std::string_view kind, key, parent;
};
constexpr std::array<Link, 10> kLinks{{{"wiki_page", "parent_id", "wiki_page"},
                                       {"wiki_page", "project_id", "project"},
                                       {"page_comment", "page_id", "wiki_page"},
                                       {"issue", "project_id", "project"},
                                       {"milestone", "project_id", "project"},
                                       {"project_update", "project_id", "project"},
                                       {"activity", "project_id", "project"},
                                       {"issue_comment", "issue_id", "issue"},
                                       {"update_comment", "update_id", "project_update"},
                                       {"call", "event_id", "event"}}};

// The keys of an object that decide who sees it or what hangs off it.
std::vector<std::string_view> access_keys(std::string_view kind) {
  // access_changes() compares just these keys, so an edit that touches none of them, such as a new
  // title, skips the costly look at everybody before and after. Keep the list in step with the
  // keys that sees() and reader_in() read for these kinds.
  if (kind == "wiki_page")
    return {"restricted", "shared_with", "parent_id", "project_id", "owner_id"};
  if (kind == "project") return {"member_ids", "lead_id"};
  if (kind == "issue") return {"project_id", "assignee_id", "creator_id"};
  if (kind == "event") return {"owner_id", "guests"};
  // A channel's project_id and member_ids count because a guest reaches a project through the
  // channels they are in.
  if (kind == "channel") return {"member_ids", "kind", "project_id"};  // the projects it links
  if (kind == "milestone" || kind == "project_update" || kind == "activity") return {"project_id"};
  return {};
}

bool is_governed(std::string_view kind) {
  // The kinds looked at again when somebody becomes a guest or stops being one. Channels and
  // messages are left out, since role_changes() deals with those.
  return kind == "project" || kind == "event" || kind == "access_request" ||
         std::any_of(kLinks.begin(), kLinks.end(), [&](const Link& l) { return l.kind == kind; });
}

// Everything that hangs off the given objects, at any depth.
std::vector<ObjectKey> hanging_off(const Objects& objects, std::vector<ObjectKey> roots) {
  // Indexes all linked objects by their parent first, so each step of the walk is a lookup and not
  // another pass over the map. The string_views in the keys point at the literals in kLinks and
  // stay valid.
  std::multimap<std::pair<std::string_view, Uuid>, ObjectKey> children;
  for (const Link& link : kLinks) {
    for (auto it = objects.lower_bound(ObjectKey{std::string(link.kind), Uuid{}, Uuid{}});
         it != objects.end() && it->first.kind == link.kind; ++it) {
      if (auto parent = id_of(it->second[link.key])) {
        children.emplace(std::pair{link.parent, *parent}, it->first);
      }
    }
  }
  // The roots count as seen from the start: they are not returned, and pages that name each other
  // as parents cannot keep the walk going.
  std::set<ObjectKey> seen(roots.begin(), roots.end());
  std::vector<ObjectKey> out;
  // `roots` doubles as the work list and grows while it is walked, so it is read by index; an
  // iterator would be invalidated by push_back. For a project with a page that has a comment, the
  // page comes out first and then the comment.
  for (std::size_t i = 0; i < roots.size(); ++i) {
    auto [from, to] = children.equal_range(std::pair{std::string_view(roots[i].kind), roots[i].id});
    for (auto it = from; it != to; ++it) {
      if (!seen.insert(it->second).second) continue;
      roots.push_back(it->second);
      out.push_back(it->second);
    }
  }
  return out;
}

}  // namespace

std::optional<std::vector<Uuid>> Store::seers(const Objects& objects, std::string_view kind,
                                              const json::Value& object) {
  // Returns nullopt when every member sees the object, so that the change needs no audience at
  // all; a list names exactly those who do. It builds a reader for each member, so the cost grows
  // with the workspace.
  const std::vector<Uuid> people = member_ids(objects);
  std::vector<Uuid> out;
  for (Uuid p : people) {
    if (sees(reader_in(objects, p), kind, object)) out.push_back(p);
  }
  if (out.size() == people.size()) return std::nullopt;
  return out;
}

std::vector<Change> Store::access_changes(WorkspaceState& ws, const Change& c,
                                          const std::optional<json::Value>& before,
                                          const std::function<void()>& apply) const {
  // Compares who sees what before and after the change, and returns the restatements that make up
  // the difference. Every path must call apply() exactly once, because append() relies on it to
  // carry out the change.
  std::vector<Change> out;
  const json::Value& after = c.data;
  // Creations and deletions have nothing to compare here and end up at the plain apply() below.
  // The `moved` check reads the old object, so it may be used only where this is true.
  const bool upsert = c.op == Op::upsert && before;
  const auto moved = [&](std::string_view key) { return (*before)[key] != after[key]; };
  std::vector<Uuid> people;
  std::vector<ObjectKey> keys;  // the objects whose sight may change, this one first
  bool role_turned = false;
  if (upsert && c.entity == "member") {
    // Only crossing the guest line counts: going from "member" to another full role changes
    // nobody's sight. When it is crossed, one person is compared against every governed shared
    // object.
    role_turned =
        ((*before)["role"] == json::Value("guest")) != (after["role"] == json::Value("guest"));
    if (role_turned) {
      if (auto person = id_of(after["user_id"])) people.push_back(*person);
      for (const auto& [key, object] : ws.objects) {
        if (key.owner.is_nil() && is_governed(key.kind)) keys.push_back(key);
      }
    }
  } else if (upsert) {
    const auto fields = access_keys(c.entity);
    if (std::any_of(fields.begin(), fields.end(), moved)) {
      people = member_ids(ws.objects);
      std::vector<ObjectKey> roots{ObjectKey{c.entity, c.id, Uuid{}}};
      // The channel's own comings and goings are left to membership_changes(); here it matters
      // only for the projects it links. Both the old and the new link are taken: moving it from P
      // to Q can cost its guests P and bring them Q.
      if (c.entity == "channel") {
        roots.clear();
        for (const json::Value* linked : {&(*before)["project_id"], &after["project_id"]}) {
          if (auto project = id_of(*linked))
            roots.push_back(ObjectKey{"project", *project, Uuid{}});
        }
      }
      // Parents come before what hangs off them, and the restatements below keep that order.
      keys = roots;
      for (ObjectKey& k : hanging_off(ws.objects, roots)) keys.push_back(std::move(k));
    }
  }
  // A channel may link a project that is not there; what is said in a channel comes and goes
  // with the channel's own restatements.
  std::erase_if(keys, [&](const ObjectKey& k) {
    // Dropping the keys with no object also allows the at() calls below: only upserts get that
    // far, and they erase nothing, so the keys are still there after apply().
    auto it = ws.objects.find(k);
    return it == ws.objects.end() || (k.kind == "call" && id_of(it->second["channel_id"]));
  });
  if (people.empty() || keys.empty()) {
    apply();
    return out;
  }
  const ObjectKey self{c.entity, c.id, Uuid{}};
  const auto seen_by = [&](const ObjectKey& key, const std::vector<LogReader>& readers) {
    std::vector<bool> seen;
    const json::Value& object = ws.objects.at(key);
    for (const LogReader& r : readers) seen.push_back(sees(r, key.kind, object));
    return seen;
  };
  // Called once before and once after apply(), because a reader's channels and projects are worked
  // out when it is built and would otherwise still show the old access.
  const auto readers = [&] {
    std::vector<LogReader> out;
    for (Uuid p : people) out.push_back(reader_in(ws.objects, p));
    return out;
  };
  // was[i][p] says whether people[p] saw keys[i] before the change. If it held {yes, no} and is
  // now {no, yes}, the first person has lost the object and the second has gained it.
  std::vector<std::vector<bool>> was;
  {
    const auto r = readers();
    for (const ObjectKey& key : keys) was.push_back(seen_by(key, r));
  }
  apply();
  const auto r = readers();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto now = seen_by(keys[i], r);
    std::vector<Uuid> gained, lost;
    for (std::size_t p = 0; p < people.size(); ++p) {
      if (now[p] && !was[i][p]) gained.push_back(people[p]);
      if (!now[p] && was[i][p]) lost.push_back(people[p]);
    }
    // The change itself brings the object to those who now see it.
    if (!gained.empty() && keys[i] != self) {
      out.push_back(Change{0, keys[i].kind, keys[i].id, Op::upsert, ws.objects.at(keys[i]),
                           std::nullopt, gained, true});
    }
    // This applies to the changed object too: those who lose it are told that it is gone, although
    // it stays in the map for the others.
    if (!lost.empty()) {
      out.push_back(
          Change{0, keys[i].kind, keys[i].id, Op::remove, json::Value(), std::nullopt, lost, true});
    }
  }
  // A guest keeps no one's contact details, a full member gets them back.
  if (role_turned) {
    // The person whose role turned gets every other member object again. The contact details are
    // logged in full and blanked by to_json() at sending if the reader is a guest by then.
    for (auto it = ws.objects.lower_bound(ObjectKey{"member", Uuid{}, Uuid{}});
         it != ws.objects.end() && it->first.kind == "member"; ++it) {
      // The person's own member object is the change itself and is already on its way.
      if (it->first == self) continue;
      out.push_back(
          Change{0, "member", it->first.id, Op::upsert, it->second, std::nullopt, people, true});
    }
  }
  return out;
}

std::vector<Change> Store::membership_changes(const WorkspaceState& ws, Uuid channel,
                                              const json::Value& before,
                                              const json::Value& after) const {
  auto was = private_members(before);
  auto now = private_members(after);
  std::vector<Change> out;
  std::vector<Uuid> joined, left;
  // Private before and after: with {A, B} then {B, C}, C has joined and A has left.
  if (was && now) {
    joined = without(*now, *was);
    left = without(*was, *now);
  } else if (!was && !now) {
    // Full members see a public channel whether they were added or not; guests come and go.
    const std::vector<Uuid> listed_before = listed_members(before);
    const std::vector<Uuid> listed_after = listed_members(after);
    // The channel change is already applied at this point, but it touches no member object, so the
    // roles read here are the same as before it.
    joined = guests_among(ws.objects, without(listed_after, listed_before));
    left = guests_among(ws.objects, without(listed_before, listed_after));
  } else {
    return out;
  }
  // Whoever joins gets what was said before they came; whoever leaves loses the channel.
  if (!joined.empty()) {
    const json::Value channel_text(channel.str());
    // Messages and calls are restated from their present state and not from old log entries, so
    // the joiner gets them as edited since.
    for (const auto& [key, object] : ws.objects) {
      if (!said_in_channel(key.kind) || object["channel_id"] != channel_text) continue;
      out.push_back(Change{0, key.kind, key.id, Op::upsert, object, std::nullopt, joined, true});
    }
  }
  // One removal of the channel is all that is sent; what was said in it is not removed piece by
  // piece.
  if (!left.empty()) {
    out.push_back(
        Change{0, "channel", channel, Op::remove, json::Value(), std::nullopt, left, true});
  }
  return out;
}

std::vector<Change> Store::role_changes(const WorkspaceState& ws, const json::Value& before,
                                        const json::Value& after) const {
  const json::Value guest("guest");
  const bool was_guest = before["role"] == guest;
  const bool now_guest = after["role"] == guest;
  auto person = id_of(after["user_id"]);
  std::vector<Change> out;
  // Other role changes do not touch which channels a person sees.
  if (was_guest == now_guest || !person) return out;
  const std::vector<Uuid> to{*person};
  std::vector<std::string> unlisted;
  for (auto it = ws.objects.lower_bound(ObjectKey{"channel", Uuid{}, Uuid{}});
       it != ws.objects.end() && it->first.kind == "channel"; ++it) {
    // Private channels go by their member list for everyone, and a listed guest sees a public one
    // too. So only the public channels that do not list this person appear or vanish with the
    // role.
    if (!is_public(it->second) || holds(listed_members(it->second), *person)) continue;
    unlisted.push_back(it->first.id.str());
    out.push_back(
        now_guest
            ? Change{0, "channel", it->first.id, Op::remove, json::Value(), std::nullopt, to, true}
            : Change{0, "channel", it->first.id, Op::upsert, it->second, std::nullopt, to, true});
  }
  if (now_guest) return out;
  // Back to full sight: after the channels themselves, the messages and calls of those same
  // channels follow, and no others, since the rest were visible all along.
  for (const auto& [key, object] : ws.objects) {
    if (!said_in_channel(key.kind) || !object["channel_id"].is_string()) continue;
    const std::string& channel = object["channel_id"].as_string();
    if (std::find(unlisted.begin(), unlisted.end(), channel) == unlisted.end()) continue;
    out.push_back(Change{0, key.kind, key.id, Op::upsert, object, std::nullopt, to, true});
  }
  return out;
}

json::Value Store::sync_page(Uuid workspace_id, Uuid viewer, std::int64_t after,
                             std::size_t page_size) const {
  const WorkspaceState& ws = workspaces_.at(workspace_id);
  // Built once from today's objects and used for the whole page, so old entries are judged by the
  // access the viewer has now.
  const LogReader reader = reader_in(ws.objects, viewer);
  json::Value page;
  page["workspace_id"] = workspace_id.str();
  page["changes"] = json::Value::empty_array();
  // Finds the first entry numbered above `after`: with 4, 5 and 7 in the log and `after` 5, it
  // starts at 7. This needs the log sorted by seq.
  auto it = std::upper_bound(ws.log.begin(), ws.log.end(), after,
                             [](std::int64_t seq, const Change& c) { return seq < c.seq; });
  std::size_t taken = 0;
  std::int64_t last = after;
  bool more = false;
  for (; it != ws.log.end(); ++it) {
    if (!visible_to(*it, reader)) continue;
    // Tested only when another visible change turns up, so a page that is exactly full with
    // nothing visible behind it does not claim to have more. Hidden changes take up no room.
    if (taken == page_size) {
      more = true;
      break;
    }
    page["changes"].push_back(to_json(*it, reader));
    last = it->seq;
    ++taken;
  }
  // The last page reports the head, which also covers hidden changes at the end. With a page size
  // of 2, `after` 5, visible changes 6, 9 and 12 and head 14, the first page ends at 9 and the
  // next one at 14.
  page["last_seq"] = more ? last : ws.head;
  page["has_more"] = more;
  return page;
}

Batch Store::logged(Uuid workspace_id, std::int64_t first, std::int64_t last) const {
  const WorkspaceState& ws = workspaces_.at(workspace_id);
  // Both ends are included. The batch is not filtered for any reader, so it has to pass through
  // changes_frame() or visible_to() before it goes to a person.
  Batch batch{workspace_id, first, last, {}};
  for (const auto& c : ws.log) {
    if (c.seq >= first && c.seq <= last) batch.changes.push_back(c);
  }
  return batch;
}

const json::Value* Store::object(Uuid workspace_id, std::string_view kind, Uuid id,
                                 Uuid owner) const {
  // A personal object is found only with its person's id as owner; shared ones are under the nil
  // id. The pointer lasts until the object is replaced or removed.
  const WorkspaceState* ws = workspace(workspace_id);
  if (!ws) return nullptr;
  auto it = ws->objects.find(ObjectKey{std::string(kind), id, owner});
  return it == ws->objects.end() ? nullptr : &it->second;
}

json::Value attachment_of(const StoredFile& file) {
  // Only these four go into the attachment; the uploader, the workspace and the page stay on the
  // server.
  json::Value a;
  a["id"] = file.id.str();
  a["name"] = file.name;
  a["mime"] = file.mime;
  a["size"] = file.size;
  return a;
}

void Store::set_files_dir(std::filesystem::path folder) { files_dir_ = std::move(folder); }

json::Value Store::take_upload(StoredFile file, const std::filesystem::path& upload) {
  const std::filesystem::path kept = file_path(file);
  std::error_code ec;
  // A rename replaces copying, so the upload must lie on the same file system as the files folder.
  // If it fails, the store has not been touched yet.
  std::filesystem::rename(upload, kept, ec);
  if (ec) throw std::runtime_error("cannot keep the upload: " + ec.message());
  // The size on disk replaces whatever the caller put in, and has to be set before the attachment
  // is made from it.
  file.size = static_cast<std::int64_t>(std::filesystem::file_size(kept));
  json::Value a = attachment_of(file);
  Uuid id = file.id;
  files_[id] = std::move(file);
  return a;
}

json::Value Store::add_file(StoredFile file, std::string_view bytes) {
  // The bytes go to a ".part" name first, and the rename in take_upload() gives them their final
  // one, so a write that fails here never leaves a file under the kept name. Empty content is
  // fine.
  const std::filesystem::path upload = files_dir_ / (file.id.str() + ".part");
  std::FILE* f = std::fopen(upload.c_str(), "wb");
  const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) std::fclose(f);
  if (!written) throw std::runtime_error("cannot write " + upload.string());
  return take_upload(std::move(file), upload);
}

std::filesystem::path Store::file_path(const StoredFile& file) const {
  // The name on disk is the id alone, so the name the uploader gave has no say in the path.
  return files_dir_ / file.id.str();
}

bool Store::empty() const { return people_.empty() && workspaces_.empty(); }

void Store::set_versions(Uuid workspace_id, Uuid page, std::vector<SavedVersion> versions) {
  // Replaces the whole list for the page, whereas add_page_update() adds to the end of its own.
  versions_[{workspace_id, page}] = std::move(versions);
}

std::vector<SavedVersion> Store::versions(Uuid workspace_id, Uuid page) const {
  auto it = versions_.find({workspace_id, page});
  return it == versions_.end() ? std::vector<SavedVersion>{} : it->second;
}

void Store::add_page_update(Uuid workspace_id, Uuid page, PageUpdate update) {
  page_updates_[{workspace_id, page}].push_back(std::move(update));
}

const std::vector<PageUpdate>* Store::page_updates(Uuid workspace_id, Uuid page) const {
  // Returns nullptr when the page has no updates. Unlike versions(), this gives no copy, so the
  // pointer should not be kept across an add_page_update().
  auto it = page_updates_.find({workspace_id, page});
  return it == page_updates_.end() ? nullptr : &it->second;
}

const StoredFile* Store::file(Uuid id) const {
  auto it = files_.find(id);
  return it == files_.end() ? nullptr : &it->second;
}

bool Store::may_read(const StoredFile& file, Uuid viewer) const {
  const json::Value id_text(file.id.str());
  if (!file.workspace) {
    // A file without a workspace is open to its uploader, and to anyone who shares a live
    // workspace with it where it serves as the icon or as somebody's avatar.
    if (file.uploader == viewer) return true;
    for (Uuid ws_id : workspace_order_) {
      const WorkspaceState& ws = workspaces_.at(ws_id);
      if (ws.deleted || !member(ws_id, viewer)) continue;
      for (const auto& [key, object] : ws.objects) {
        if ((key.kind == "workspace" && object["icon_id"] == id_text) ||
            (key.kind == "member" && object["avatar_id"] == id_text)) {
          return true;
        }
      }
    }
    return false;
  }
  const WorkspaceState* ws = workspace(*file.workspace);
  // Membership comes before the uploader's own right: someone who has left the workspace can no
  // longer read even what they uploaded there.
  if (!ws || ws->deleted || !member(*file.workspace, viewer)) return false;
  if (file.uploader == viewer) return true;
  if (file.page) {
    const json::Value* page = object(*file.workspace, "wiki_page", *file.page);
    // A page's file follows the page, restrictions included; once the page object is gone, only
    // the uploader gets it.
    return page && may_see(ws->objects, "wiki_page", *page, viewer);
  }
  // The message it was first posted with decides, wherever it was attached later.
  const json::Value* first = nullptr;
  const auto key = [](const json::Value& m) {
    const auto text = [](const json::Value& v) {
      const std::string* s = v.get_string();
      return s ? std::string_view(*s) : std::string_view();
    };
    // Compares the creation time as text and then the id, so equal times still give one fixed
    // answer. A message without a creation time sorts first.
    return std::pair{text(m["created_at"]), text(m["id"])};
  };
  for (auto it = ws->objects.lower_bound(ObjectKey{"message", Uuid{}, Uuid{}});
       it != ws->objects.end() && it->first.kind == "message"; ++it) {
    const auto* attachments = it->second["attachments"].get_array();
    if (!attachments) continue;
    const bool carries = std::any_of(attachments->begin(), attachments->end(),
                                     [&](const json::Value& a) { return a["id"] == id_text; });
    if (carries && (!first || key(it->second) < key(*first))) first = &it->second;
  }
  // A file that no message carries is for its uploader only, who was let through above.
  return first && may_see(ws->objects, "message", *first, viewer);
}

std::string random_hex(std::size_t bytes) {
  // The result has two digits for each byte: random_hex(16) is 32 characters long.
  std::vector<unsigned char> raw(bytes);
  fill_random(raw.data(), raw.size());
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char b : raw) out += fmt::format("{:02x}", b);
  return out;
}

std::string random_digits(std::size_t count) {
  std::string out;
  while (out.size() < count) {
    unsigned char b = 0;
    fill_random(&b, 1);
    // 250 and above would make the low digits likelier.
    if (b < 250) out.push_back(static_cast<char>('0' + b % 10));
  }
  return out;
}

std::string token_key(std::string_view token) {
  // The same token must always give the same key, since tokens are looked up by it; for that
  // reason nothing random is mixed in. The key is the prefix followed by 64 hex digits.
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
  std::string out(kTokenKeyPrefix);
  for (unsigned char b : digest) out += fmt::format("{:02x}", b);
  return out;
}

std::string new_join_code() { return random_hex(16); }

std::optional<Uuid> id_of(const json::Value& v) {
  // Null, a number and malformed text all give nullopt, so throughout this code an unreadable id
  // behaves like a missing one.
  const std::string* s = v.get_string();
  if (!s) return std::nullopt;
  auto id = Uuid::parse(*s);
  if (!id) return std::nullopt;
  return *id;
}

}  // namespace vusk::local
