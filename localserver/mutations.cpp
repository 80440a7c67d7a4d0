/*
 * Carries out a request's list of named operations on a workspace, storing either the whole list
 * or nothing. The entry point at the end finds each operation in a table by its type and runs it
 * on one shared context, so a later operation sees what an earlier one did. Operations read and
 * check their fields through the context, change copies of objects and hand these back to be
 * recorded as changes; effects outside the object log wait in a list of callbacks. A refusal is an
 * exception that unwinds to the entry point, and the context puts the objects back on the way. On
 * success the objects are put back too, then the changes are appended to the log, and last the
 * callbacks run.
 */
#include "localserver/mutations.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>

#include "localserver/records.h"

namespace vusk::local {

namespace {

using Names = std::span<const std::string_view>;

// The lists below hold the words a field may have. They are compared exactly, so "High" is no
// priority, and the order of the words has no effect.
constexpr auto kPriorities =
    std::to_array<std::string_view>({"none", "urgent", "high", "medium", "low"});
constexpr auto kSizes = std::to_array<std::string_view>({"s", "m", "l"});
// stamp_state, default_state and move_word compare a status's kind with these same words written
// out, so a word changed here has to change there too.
constexpr auto kStateKinds =
    std::to_array<std::string_view>({"backlog", "unstarted", "started", "completed", "canceled"});
// A channel's level may also be null, because op_set_channel_settings reads it with opt_choice.
constexpr auto kNotifyLevels = std::to_array<std::string_view>({"all", "mentions", "nothing"});
constexpr auto kPageKinds = std::to_array<std::string_view>({"page", "folder"});
constexpr auto kHealths = std::to_array<std::string_view>({"on_track", "at_risk", "off_track"});
constexpr auto kProjectStatuses = std::to_array<std::string_view>(
    {"backlog", "planned", "started", "paused", "completed", "canceled"});
constexpr auto kRsvps = std::to_array<std::string_view>({"yes", "maybe", "no"});
// A workspace has one owner, made only by a transfer: no invitation or role change gives it.
constexpr auto kGivenRoles = std::to_array<std::string_view>({"admin", "member", "guest"});
constexpr auto kCalendars = std::to_array<std::string_view>({"mine", "workspace"});
constexpr auto kRepeats =
    std::to_array<std::string_view>({"none", "daily", "weekdays", "weekly", "biweekly", "monthly"});
// What op_rename accepts in `entity` before it asks whether that kind has a name at all. "message"
// gets past this list and is refused as having no name to change; an unknown word is refused at
// once as no value.
constexpr auto kEntityKinds = std::to_array<std::string_view>(
    {"workspace",      "member",       "channel",        "project",
     "wiki_page",      "message",      "read_state",     "channel_settings",
     "workflow_state", "label",        "issue",          "milestone",
     "project_update", "favorite",     "activity",       "page_favorite",
     "event",          "call",         "page_comment",   "inbox_state",
     "issue_comment",  "notify_prefs", "update_comment", "access_request"});

// Can be called at whatever point an operation has reached, even after some changes were recorded:
// mutate catches the Refusal, and Ctx's destructor has put the objects back by then.
[[noreturn]] void refuse(unsigned status, std::string message) {
  throw Refusal{status, std::move(message)};
}

bool one_of(std::string_view s, Names names) {
  return std::find(names.begin(), names.end(), s) != names.end();
}

// How Ctx::merge takes a null for a key that is not clearable. A clearable key is cleared by null
// in both styles.
enum class Style {
  left_out,  // null clears a clearable key and is refused elsewhere
  always,    // null leaves the key as it is
};

// One key that a patch may change; merge passes over keys of the patch that have no entry. With
// {"description"} and {"project_id", true}, a null clears the project, while a null description is
// handled as the Style says.
struct PatchKey {
  std::string_view key;
  bool clearable = false;  // in the always-written style: a key left out when unset
};

// The state of one request: the operations read and change the workspaces' objects in place, so
// that a request costs what it touches, and the changes go into the logs once every operation has
// succeeded. Whatever the outcome, the objects are put back as they were first (the log applies
// the changes itself, and needs the objects as they stood before).
struct Ctx {
  Store& store;
  WorkspaceState& ws;
  Uuid user;
  // Read once per request, so that everything one request touches carries the same time.
  DateTime now;
  Objects& objects;
  // Changes to the request's own workspace in the order they were made. mutate checks the tail
  // that each operation adds and appends the whole list as one batch.
  std::vector<Change> changes;
  // Changes to further workspaces, appended as one batch for each. put_in keeps the request's own
  // workspace out of this map.
  std::map<Uuid, std::vector<Change>> other_changes;
  // Effects on things kept outside the object log, such as invitations and a person's record. They
  // run when the log has already been written, so a callback must not refuse; its checks belong in
  // the operation, before it is queued.
  std::vector<std::function<void()>> on_commit;
  // The operation being carried out. mutate sets it before each call, and the field readers below
  // use it without a null check.
  const json::Value* m = nullptr;
  std::string type;
  // What each object touched was before the request (nothing: it was not there), by workspace.
  std::map<std::pair<Uuid, ObjectKey>, std::optional<json::Value>> before;

  // Covers the way out through a refusal. After a success mutate has already called undo, which
  // left `before` empty, so this does nothing then.
  ~Ctx() { undo(); }
  // One step per object is enough, however often it was changed: `before` holds its state from
  // before the first change. An object changed twice goes straight back to its first state, and
  // one the request created is erased. The saved values are moved out, hence the clear at the end.
  void undo() {
    for (auto& [where, was] : before) {
      Objects& in = store.workspace(where.first)->objects;
      if (was) {
        in.insert_or_assign(where.second, std::move(*was));
      } else {
        in.erase(where.second);
      }
    }
    before.clear();
  }
  // Every change to the objects has to come through here, because undo knows only what is saved in
  // `before`. A value altered directly through a pointer from find would survive a refused
  // request.
  void apply(Uuid workspace, Objects& in, const Change& c) {
    ObjectKey key{c.entity, c.id, c.owner.value_or(Uuid{})};
    auto [entry, first] = before.try_emplace(std::pair{workspace, key});
    // Only the first touch saves a copy. If the object did not exist, the entry stays empty, which
    // tells undo to erase it.
    if (first) {
      if (auto it = in.find(key); it != in.end()) entry->second = it->second;
    }
    apply_change(in, c);
  }

  [[nodiscard]] std::string ws_text() const { return ws.id.str(); }
  [[nodiscard]] std::string now_text() const { return now.str(); }

  // ---- fields of the operation
  [[noreturn]] void bad(std::string_view key, std::string_view what) const {
    // Gives messages such as "create_issue: `title` is missing", always with status 400.
    refuse(400, fmt::format("{}: `{}` {}", type, key, what));
  }
  [[nodiscard]] const json::Value& field(std::string_view key) const {
    const json::Value* v = m->find(key);
    if (!v) bad(key, "is missing");
    return *v;
  }
  // A missing key reads as null.
  [[nodiscard]] const json::Value& nullable(std::string_view key) const {
    // Static, because the caller gets a reference that has to outlive this call.
    static const json::Value null;
    const json::Value* v = m->find(key);
    return v ? *v : null;
  }
  [[nodiscard]] Uuid id_in(const json::Value& v, std::string_view key) const {
    auto id = id_of(v);
    if (!id) bad(key, "must be an id");
    return *id;
  }
  [[nodiscard]] Uuid id(std::string_view key) const { return id_in(field(key), key); }
  [[nodiscard]] std::optional<Uuid> opt_id(std::string_view key) const {
    const auto& v = nullable(key);
    if (v.is_null()) return std::nullopt;
    return id_in(v, key);
  }
  // The id is parsed and written out again, so stored ids share the spelling of Uuid::str and can
  // be compared as text, as list_contains and top_of_column do.
  [[nodiscard]] json::Value opt_id_value(std::string_view key) const {
    auto id = opt_id(key);
    return id ? json::Value(id->str()) : json::Value();
  }
  [[nodiscard]] std::string text(std::string_view key) const {
    const auto& v = field(key);
    if (!v.is_string()) bad(key, "must be a string");
    return v.as_string();
  }
  [[nodiscard]] json::Value opt_text(std::string_view key) const {
    const auto& v = nullable(key);
    if (!v.is_null() && !v.is_string()) bad(key, "must be a string or null");
    return v;
  }
  [[nodiscard]] bool flag(std::string_view key) const {
    const auto& v = field(key);
    if (!v.is_bool()) bad(key, "must be true or false");
    return v.as_bool();
  }
  // One entry that is not an id refuses the operation. Repeated ids are kept, so a caller that
  // needs them unique has to see to it.
  [[nodiscard]] std::vector<Uuid> ids(std::string_view key) const {
    const auto& v = field(key);
    if (!v.is_array()) bad(key, "must be a list of ids");
    std::vector<Uuid> out;
    for (const auto& e : v.as_array()) out.push_back(id_in(e, key));
    return out;
  }
  [[nodiscard]] std::string choice(std::string_view key, Names names) const {
    auto s = text(key);
    if (!one_of(s, names)) bad(key, fmt::format("has no value \"{}\"", s));
    return s;
  }
  // A missing key counts as null here, whereas choice refuses it.
  [[nodiscard]] json::Value opt_choice(std::string_view key, Names names) const {
    const auto& v = nullable(key);
    if (v.is_null()) return v;
    return choice(key, names);
  }
  // Returns the parsed time written out again, not the text as sent. Some callers want only the
  // refusal and drop the result.
  [[nodiscard]] json::Value instant_value(const json::Value& v, std::string_view key) const {
    const std::string* s = v.get_string();
    if (!s) bad(key, "must be a date-time");
    auto t = DateTime::parse(*s);
    if (!t) bad(key, "must be a date-time");
    return t->str();
  }
  [[nodiscard]] json::Value opt_instant(std::string_view key) const {
    const auto& v = nullable(key);
    return v.is_null() ? v : instant_value(v, key);
  }
  [[nodiscard]] json::Value date_value(const json::Value& v, std::string_view key) const {
    const std::string* s = v.get_string();
    if (!s) bad(key, "must be a date");
    auto d = Date::parse(*s);
    if (!d) bad(key, "must be a date");
    return d->str();
  }
  [[nodiscard]] json::Value opt_date(std::string_view key) const {
    const auto& v = nullable(key);
    return v.is_null() ? v : date_value(v, key);
  }
  [[nodiscard]] const json::Value& object_field(std::string_view key) const {
    const auto& v = field(key);
    if (!v.is_object()) bad(key, "must be an object");
    return v;
  }

  // ---- objects of the request's workspace
  json::Value* find(std::string_view kind, Uuid id, Uuid owner = {}) {
    // Shared objects have a nil owner. A person's own object, such as a favorite or a read mark,
    // is found only when that person's id is given too. The result points at the stored value, so
    // a later put under the same key changes what it shows.
    auto it = objects.find(ObjectKey{std::string(kind), id, owner});
    return it == objects.end() ? nullptr : &it->second;
  }
  // An object the person may not see is not there for them either.
  json::Value& need(std::string_view kind, Uuid id) {
    // Looks among the shared objects only. Hidden and absent give the same 404 text, so the answer
    // does not tell them apart. The reference is to the stored object: operations copy it, change
    // the copy and pass that to put, so that undo learns of the change.
    json::Value* v = find(kind, id);
    if (!v || !may_see(objects, kind, *v, user))
      refuse(404, fmt::format("{}: no such {}", type, kind));
    return *v;
  }
  void must_be_new(std::string_view kind, Uuid id) {
    // New objects get their ids from the request, so a repeated creation ends here with 409. The
    // search ignores visibility: an id held by an object hidden from the person is taken as well.
    if (find(kind, id)) refuse(409, fmt::format("{}: that {} id is taken", type, kind));
  }
  [[nodiscard]] json::Value blank(std::string_view kind, Uuid id) const {
    // The kind's default fields come from blank_entity, so an operation sets just those that
    // differ. Code such as op_set_inbox_state also uses the blank to learn which keys the kind
    // has.
    json::Value v = blank_entity(kind);
    v["id"] = id.str();
    v["workspace_id"] = ws_text();
    return v;
  }
  void put(std::string_view kind, json::Value data, std::optional<Uuid> owner = {}) {
    // The parts of a braced list are evaluated from left to right, so the id is read from `data`
    // before `data` is moved away. Keep that order if the members of Change are ever rearranged.
    Change c{0,          std::string(kind), id_of(data["id"]).value_or(Uuid{}),
             Op::upsert, std::move(data),   owner};
    // Applied at once, so that the next operation of the request, and the rest of this one,
    // already find the new value.
    apply(ws.id, objects, c);
    changes.push_back(std::move(c));
  }
  void drop(std::string_view kind, Uuid id, std::optional<Uuid> owner = {}) {
    // Does not check that the object is there or that the person may remove it; the callers do
    // that first.
    Change c{0, std::string(kind), id, Op::remove, json::Value(), owner};
    apply(ws.id, objects, c);
    changes.push_back(std::move(c));
  }
  // Copies of the shared objects of one kind, for operations that change several.
  [[nodiscard]] std::vector<json::Value> all(std::string_view kind) const {
    // The objects are ordered by kind first, so the walk begins at the kind's lowest possible key
    // and stops at the next kind. Working on copies lets a caller put objects while it loops.
    // Visibility is not applied, so deleting a milestone or a label reaches tasks the person
    // cannot see.
    std::vector<json::Value> out;
    for (auto it = objects.lower_bound(ObjectKey{std::string(kind), Uuid{}, Uuid{}});
         it != objects.end() && it->first.kind == kind; ++it) {
      if (it->first.owner.is_nil()) out.push_back(it->second);
    }
    return out;
  }

  // ---- members
  json::Value* member_of(Uuid person) {
    // Member objects are stored under an id of their own, not the person's, so finding one means
    // walking through the members.
    auto user_text = json::Value(person.str());
    for (auto it = objects.lower_bound(ObjectKey{"member", Uuid{}, Uuid{}});
         it != objects.end() && it->first.kind == "member"; ++it) {
      if (it->second["user_id"] == user_text) return &it->second;
    }
    return nullptr;
  }
  json::Value& need_member(Uuid person) {
    json::Value* v = member_of(person);
    if (!v) refuse(404, fmt::format("{}: no such member", type));
    return *v;
  }
  [[nodiscard]] std::string my_name() {
    json::Value* me = member_of(user);
    return me && me->find("name") && (*me)["name"].is_string() ? (*me)["name"].as_string() : "";
  }
  [[nodiscard]] std::string my_role() {
    // Empty for someone without a member object, which matches no role. It reads the objects as
    // they stand now, so a role changed earlier in the same request already counts.
    json::Value* me = member_of(user);
    return me && (*me)["role"].is_string() ? (*me)["role"].as_string() : "";
  }
  [[nodiscard]] bool is_admin() {
    auto role = my_role();
    return role == "owner" || role == "admin";
  }
  void need_admin() {
    if (!is_admin()) refuse(403, fmt::format("{}: admins only", type));
  }
  // What the workspace's permissions keep for admins ("create_projects", "public_channels",
  // "labels", "public_docs") only they do.
  void need_allowed(std::string_view permission) {
    // For example, op_create_label asks for "labels": if the workspace keeps that for admins, a
    // member gets a 403, and otherwise the call simply returns.
    const json::Value* w = find("workspace", ws.id);
    if (w && admins_only((*w)["permissions"], permission)) need_admin();
  }
  [[nodiscard]] json::Value mentions(std::string_view body) const {
    // Built afresh from the members for each text, so a name changed earlier in the request is
    // matched in its new form. A member without a name in text form cannot be mentioned.
    std::vector<std::pair<std::string, Uuid>> names;
    for (const auto& m : all("member")) {
      auto id = id_of(m["user_id"]);
      if (id && m["name"].is_string()) names.emplace_back(m["name"].as_string(), *id);
    }
    json::Value out = json::Value::empty_array();
    for (Uuid id : mentions_in(body, names)) out.push_back(id.str());
    return out;
  }

  // ---- other workspaces (profile edits reach the person's member object in each)
  Objects& objects_in(Uuid workspace) { return store.workspace(workspace)->objects; }
  void put_in(Uuid workspace, std::string_view kind, json::Value data) {
    // The request's own workspace goes through put, so that its changes stay in one list and one
    // batch, in order.
    if (workspace == ws.id) return put(kind, std::move(data));
    Change c{0,          std::string(kind), id_of(data["id"]).value_or(Uuid{}),
             Op::upsert, std::move(data),   std::nullopt};
    apply(workspace, objects_in(workspace), c);
    other_changes[workspace].push_back(std::move(c));
  }

  // ---- patches
  void merge(json::Value& obj, const json::Value& patch, std::initializer_list<PatchKey> keys,
             Style style) const {
    // Goes through the allowed keys, not the patch's, so a client cannot reach fields such as
    // author_id by naming them. For op_update_issue, {"size": null, "title": "A"} clears the size
    // and sets the title, while {"title": null} is refused. Values are copied as sent; callers
    // check the merged object, and check_records looks at its form afterwards.
    if (!patch.is_object()) bad("patch", "must be an object");
    for (const auto& k : keys) {
      const json::Value* v = patch.find(k.key);
      if (!v) continue;
      if (v->is_null()) {
        if (k.clearable) {
          obj[k.key] = nullptr;
        } else if (style == Style::left_out) {
          bad(k.key, "cannot be cleared");
        }
        continue;
      }
      obj[k.key] = *v;
    }
  }
};

// The largest number under `key` among the objects, or `none` when there are none.
double max_of(const std::vector<json::Value>& objects, std::string_view key, double none,
              const std::function<bool(const json::Value&)>& which = {}) {
  // `seen` keeps `none` from competing with real numbers: -5 and -3 with a `none` of 0 give -3,
  // not 0. Objects without a number under the key are passed over.
  double best = none;
  bool seen = false;
  for (const auto& o : objects) {
    if (which && !which(o)) continue;
    auto n = o[key].get_f64();
    if (!n) continue;
    best = seen ? std::max(best, *n) : *n;
    seen = true;
  }
  return best;
}

// Starts from an empty array, so that no ids give [] and not null.
json::Value id_list(const std::vector<Uuid>& ids) {
  json::Value out = json::Value::empty_array();
  for (Uuid id : ids) out.push_back(id.str());
  return out;
}

// False as well when `list` is not an array, so callers need not check that first.
bool list_contains(const json::Value& list, std::string_view text) {
  const auto* a = list.get_array();
  return a && std::any_of(a->begin(), a->end(), [&](const json::Value& v) {
           return v.get_string() && *v.get_string() == text;
         });
}

// Takes out every entry equal to `text`, so a list that holds an id twice is rid of it in one
// call.
void list_remove(json::Value& list, std::string_view text) {
  if (auto* a = list.get_array()) {
    std::erase_if(*a,
                  [&](const json::Value& v) { return v.get_string() && *v.get_string() == text; });
  }
}

// ---------------------------------------------------------------------------------------------
// Channels and messages

void create_channel_like(Ctx& c, Uuid id, std::string name, std::string_view kind,
                         std::vector<Uuid> members, std::string description, json::Value project) {
  // Shared by named and direct channels. The creator is put first unless already listed, so nobody
  // makes a channel they are not in.
  c.must_be_new("channel", id);
  if (!project.is_null()) c.need("project", *id_of(project));
  if (std::find(members.begin(), members.end(), c.user) == members.end()) {
    members.insert(members.begin(), c.user);
  }
  // Drops repeats and keeps the first place of each: creator A with members B, C, B gives A, B, C.
  std::vector<Uuid> unique;
  for (Uuid m : members) {
    if (std::find(unique.begin(), unique.end(), m) == unique.end()) unique.push_back(m);
  }
  json::Value ch = c.blank("channel", id);
  ch["name"] = std::move(name);
  ch["kind"] = kind;
  ch["member_ids"] = id_list(unique);
  ch["description"] = std::move(description);
  ch["project_id"] = std::move(project);
  c.put("channel", std::move(ch));
}

void op_create_channel(Ctx& c) {
  const bool is_private = c.flag("is_private");
  // Asked only for a public channel; a private one can be made whatever the workspace's
  // permissions say.
  if (!is_private) c.need_allowed("public_channels");
  create_channel_like(c, c.id("id"), c.text("name"), is_private ? "private" : "public",
                      c.ids("member_ids"), c.text("description"), c.opt_id_value("project_id"));
}

void op_update_channel(Ctx& c) {
  json::Value ch = c.need("channel", c.id("id"));
  const auto& patch = c.object_field("patch");
  // A new name is not taken here; it goes through op_rename.
  c.merge(ch, patch, {{"description"}, {"project_id", true}}, Style::left_out);
  // Checks the channel as merged, so a project set earlier has to be visible too, not just one
  // named in this patch.
  if (auto p = id_of(ch["project_id"])) c.need("project", *p);
  c.put("channel", std::move(ch));
}

void op_create_direct(Ctx& c) {
  create_channel_like(c, c.id("id"), "", "direct", c.ids("member_ids"), "", json::Value());
}

void op_add_channel_members(Ctx& c) {
  json::Value ch = c.need("channel", c.id("channel_id"));
  for (Uuid u : c.ids("user_ids")) {
    // Each id is tested against the list as it has grown so far, so an id given twice in the
    // request is added once.
    if (!list_contains(ch["member_ids"], u.str())) ch["member_ids"].push_back(u.str());
  }
  c.put("channel", std::move(ch));
}

void op_leave_channel(Ctx& c) {
  json::Value ch = c.need("channel", c.id("channel_id"));
  list_remove(ch["member_ids"], c.user.str());
  c.put("channel", std::move(ch));
}

void op_remove_channel_member(Ctx& c) {
  json::Value ch = c.need("channel", c.id("channel_id"));
  list_remove(ch["member_ids"], c.id("user_id").str());
  c.put("channel", std::move(ch));
}

void op_send_message(Ctx& c) {
  // Records one change for a message of its own and two for a reply, since the thread's root is
  // updated as well. The files are checked before anything is recorded.
  Uuid id = c.id("id");
  c.must_be_new("message", id);
  Uuid channel = c.id("channel_id");
  c.need("channel", channel);
  auto parent = c.opt_id("parent_id");
  std::string body = c.text("body");
  json::Value attachments = json::Value::empty_array();
  for (Uuid file_id : c.ids("attachments")) {
    const StoredFile* f = c.store.file(file_id);
    // A file of another workspace is answered like one that does not exist.
    if (!f || f->workspace != c.ws.id) refuse(404, "send_message: no such file");
    // Where a file was first posted decides who may read it; nobody posts another's file.
    if (f->uploader != c.user) refuse(403, "send_message: not your file");
    attachments.push_back(attachment_of(*f));
  }
  if (parent) {
    json::Value root = c.need("message", *parent);
    // Threads are one level deep. Moving the reply to the root's thread instead would leave the
    // sender's local copy of the middle message (one more reply) waiting for ever.
    if (!root["parent_id"].is_null()) c.bad("parent_id", "is a reply itself");
    if (root["channel_id"] != json::Value(channel.str())) {
      c.bad("parent_id", "is a message of another channel");
    }
    // The root keeps its own count, which goes up by one with each reply; a root without a count
    // starts from 0.
    auto count = root["reply_count"].get_i64().value_or(0);
    root["reply_count"] = count + 1;
    root["last_reply_at"] = c.now_text();
    c.put("message", std::move(root));
  }
  json::Value msg = c.blank("message", id);
  msg["channel_id"] = channel.str();
  msg["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
  msg["author_id"] = c.user.str();
  msg["author_name"] = c.my_name();
  // Has to come before the body is moved into the message two lines below, or it would search an
  // empty text.
  msg["mentions"] = c.mentions(body);
  msg["body"] = std::move(body);
  msg["created_at"] = c.now_text();
  msg["attachments"] = std::move(attachments);
  c.put("message", std::move(msg));
}

json::Value& own_message(Ctx& c, Uuid id, bool admins_too) {
  // Returns the stored message, which callers copy before changing. Editing passes false for
  // `admins_too`, deleting passes true: an admin may take down another's message but not reword
  // it. A message already deleted can be neither edited nor deleted again.
  json::Value& msg = c.need("message", id);
  bool mine = msg["author_id"] == json::Value(c.user.str());
  auto role = c.my_role();
  if (!mine && !(admins_too && (role == "owner" || role == "admin"))) {
    refuse(403, fmt::format("{}: not your message", c.type));
  }
  if (msg["deleted"] == json::Value(true)) refuse(400, fmt::format("{}: message deleted", c.type));
  return msg;
}

void op_edit_message(Ctx& c) {
  json::Value msg = own_message(c, c.id("id"), false);
  std::string body = c.text("body");
  // Worked out again from the new text, so someone no longer named in it leaves the list.
  msg["mentions"] = c.mentions(body);
  msg["body"] = std::move(body);
  msg["edited_at"] = c.now_text();
  c.put("message", std::move(msg));
}

void op_delete_message(Ctx& c) {
  json::Value msg = own_message(c, c.id("id"), true);
  // The object stays, marked and emptied, so that replies naming it as their parent still have a
  // root.
  msg["deleted"] = true;
  msg["body"] = "";
  msg["reactions"] = json::Value::empty_array();
  msg["attachments"] = json::Value::empty_array();
  msg["pinned_by"] = nullptr;
  msg["pinned_at"] = nullptr;
  c.put("message", std::move(msg));
}

void op_toggle_reaction(Ctx& c) {
  // A message has one entry per emoji with the people who chose it. With A and B on the same
  // emoji, A's toggle leaves B in the list, and B's toggle then removes the entry, so that no
  // emoji is left with nobody behind it.
  json::Value msg = c.need("message", c.id("message_id"));
  std::string emoji = c.text("emoji");
  std::string me = c.user.str();
  auto& reactions = msg["reactions"];
  // as_array below needs an array, so a message whose field holds something else starts with an
  // empty one.
  if (!reactions.is_array()) reactions = json::Value::empty_array();
  auto& list = reactions.as_array();
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const json::Value& r) { return r["emoji"] == json::Value(emoji); });
  if (it == list.end()) {
    json::Value r;
    r["emoji"] = emoji;
    r["user_ids"] = json::Value::empty_array();
    r["user_ids"].push_back(me);
    list.push_back(std::move(r));
  } else if (list_contains((*it)["user_ids"], me)) {
    list_remove((*it)["user_ids"], me);
    if ((*it)["user_ids"].size() == 0) list.erase(it);
  } else {
    (*it)["user_ids"].push_back(me);
  }
  c.put("message", std::move(msg));
}

void op_toggle_pin(Ctx& c) {
  json::Value msg = c.need("message", c.id("message_id"));
  // Being pinned means that pinned_by is set. The state belongs to the message and not to the
  // person, so a toggle by someone else takes the pin off.
  if (msg["pinned_by"].is_null()) {
    msg["pinned_by"] = c.user.str();
    msg["pinned_at"] = c.now_text();
  } else {
    msg["pinned_by"] = nullptr;
    msg["pinned_at"] = nullptr;
  }
  c.put("message", std::move(msg));
}

void op_mark_read(Ctx& c) {
  Uuid channel = c.id("channel_id");
  c.need("channel", channel);
  const json::Value& msg = c.need("message", c.id("message_id"));
  // Stored under the channel's id with the person as owner, so each person has one mark per
  // channel and a new one replaces the last. What is kept is the time of the message read, not the
  // time of reading.
  json::Value mark = c.blank("read_state", channel);
  mark["user_id"] = c.user.str();
  mark["channel_id"] = channel.str();
  mark["last_read_at"] = msg["created_at"];
  c.put("read_state", std::move(mark), c.user);
}

void op_set_channel_settings(Ctx& c) {
  Uuid channel = c.id("channel_id");
  c.need("channel", channel);
  // Keyed like the read mark, one per person and channel. It is built from a blank each time, so
  // the request replaces the earlier settings as a whole, and a level left out becomes null.
  json::Value s = c.blank("channel_settings", channel);
  s["user_id"] = c.user.str();
  s["channel_id"] = channel.str();
  s["level"] = c.opt_choice("level", kNotifyLevels);
  s["muted"] = c.flag("muted");
  c.put("channel_settings", std::move(s), c.user);
}

// ---------------------------------------------------------------------------------------------
// Tasks

// The started, completed and canceled marks follow the kind of the task's status.
void stamp_state(Ctx& c, json::Value& issue, const json::Value& state) {
  // A task moved from a started to a completed status keeps started_at and gets completed_at.
  // Moved back, it loses completed_at and keeps its first started_at. A move between two completed
  // statuses leaves the time of completion alone, and one that goes straight from backlog to
  // completed has no started_at.
  auto kind = state["kind"].get_string() ? *state["kind"].get_string() : "";
  if (kind == "started" && issue["started_at"].is_null()) issue["started_at"] = c.now_text();
  issue["completed_at"] =
      kind == "completed"
          ? (issue["completed_at"].is_null() ? json::Value(c.now_text()) : issue["completed_at"])
          : json::Value();
  issue["canceled_at"] =
      kind == "canceled"
          ? (issue["canceled_at"].is_null() ? json::Value(c.now_text()) : issue["canceled_at"])
          : json::Value();
}

Uuid default_state(Ctx& c) {
  // Picks the first status of kind "unstarted" by position, or the very first if there is none of
  // that kind. The sort is stable, so statuses at equal positions stay in the order of their ids
  // and the choice does not vary.
  auto states = c.all("workflow_state");
  if (states.empty()) refuse(400, "create_issue: the workspace has no task status");
  std::stable_sort(states.begin(), states.end(), [](const json::Value& a, const json::Value& b) {
    return a["position"].get_f64().value_or(0) < b["position"].get_f64().value_or(0);
  });
  for (const auto& s : states) {
    if (s["kind"] == json::Value("unstarted")) return *id_of(s["id"]);
  }
  return *id_of(states.front()["id"]);
}

// Run on the whole task after its fields are set, so a create and an update obey the same rules.
// Links are looked up with need, so a task cannot be tied to something its editor may not see. The
// size may be null; the priority may not.
void check_issue_links(Ctx& c, const json::Value& issue) {
  if (auto p = id_of(issue["project_id"])) c.need("project", *p);
  if (auto s = id_of(issue["state_id"])) c.need("workflow_state", *s);
  if (auto m = id_of(issue["milestone_id"])) c.need("milestone", *m);
  if (auto p = id_of(issue["parent_id"])) {
    if (issue["parent_id"] == issue["id"]) c.bad("parent_id", "is the task itself");
    c.need("issue", *p);
  }
  if (!issue["priority"].get_string() || !one_of(*issue["priority"].get_string(), kPriorities)) {
    c.bad("priority", "is not a priority");
  }
  if (!issue["size"].is_null() &&
      (!issue["size"].get_string() || !one_of(*issue["size"].get_string(), kSizes))) {
    c.bad("size", "is not a size");
  }
  if (!issue["sort_order"].is_number()) c.bad("sort_order", "must be a number");
}

// One history entry about a task, as the task stands after the change.
void record_activity(Ctx& c, const json::Value& issue, std::string_view kind, json::Value state,
                     json::Value assignee) {
  // The entry copies the reference and title, so it still reads well after the task is renamed or
  // deleted. Number 12 in a project with key "APP" gives "APP-12". The project is sought with
  // find, so a missing one leaves the key empty instead of refusing.
  json::Value a = c.blank("activity", Uuid::new_v7());
  std::string key;
  if (auto project = id_of(issue["project_id"])) {
    if (const json::Value* p = c.find("project", *project); p && (*p)["key"].is_string()) {
      key = (*p)["key"].as_string();
    }
  }
  a["project_id"] = issue["project_id"];
  a["actor_id"] = c.user.str();
  a["kind"] = kind;
  a["issue_id"] = issue["id"];
  a["issue_ref"] = fmt::format("{}-{}", key, issue["number"].get_i64().value_or(0));
  a["issue_title"] = issue["title"];
  a["state_id"] = std::move(state);
  a["assignee_id"] = std::move(assignee);
  a["created_at"] = c.now_text();
  c.put("activity", std::move(a));
}

// The history word of a move into `state`.
std::string_view move_word(const json::Value& state) {
  // Any other kind gives "moved", including a move back out of a completed status.
  if (state["kind"] == json::Value("completed")) return "completed";
  if (state["kind"] == json::Value("canceled")) return "canceled";
  return "moved";
}

// Above every task of the column, as the device places it; 0 in an empty column.
double top_of_column(const std::vector<json::Value>& issues, const json::Value& project,
                     const json::Value& state) {
  // Smaller numbers stand higher: a column with 3 and -2 gives -3. A NaN is passed over, since
  // comparisons with it would hide the real lowest, and an infinite lowest counts as an empty
  // column, because taking 1 from it changes nothing.
  std::optional<double> lowest;
  for (const auto& i : issues) {
    if (i["project_id"] != project || i["state_id"] != state) continue;
    auto n = i["sort_order"].get_f64();
    if (!n || std::isnan(*n)) continue;
    if (!lowest || *n < *lowest) lowest = *n;
  }
  return lowest && std::isfinite(*lowest) ? *lowest - 1.0 : 0.0;
}

void op_create_issue(Ctx& c) {
  Uuid id = c.id("id");
  c.must_be_new("issue", id);
  Uuid project = c.id("project_id");
  c.need("project", project);
  // value_or's argument is worked out even when the request names a status, so a workspace without
  // statuses refuses here in either case.
  Uuid state = c.opt_id("state_id").value_or(default_state(c));
  // Read once and used twice, for the next number and for the place in the column.
  auto issues = c.all("issue");
  std::string project_text = project.str();
  std::string state_text = state.str();
  json::Value issue = c.blank("issue", id);
  // Numbers run per project: with 1, 2 and 7 in use the new task gets 8, and the first task of a
  // project gets 1.
  const auto most =
      static_cast<std::int64_t>(max_of(issues, "number", 0, [&](const json::Value& i) {
        return i["project_id"] == json::Value(project_text);
      }));
  // Task numbers are 32-bit on every device.
  if (most >= std::numeric_limits<std::int32_t>::max()) {
    refuse(409, "create_issue: the project has no task numbers left");
  }
  issue["number"] = most + 1;
  issue["title"] = c.text("title");
  issue["description"] = c.text("description");
  issue["state_id"] = state_text;
  issue["priority"] = c.choice("priority", kPriorities);
  issue["size"] = c.opt_choice("size", kSizes);
  issue["assignee_id"] = c.opt_id_value("assignee_id");
  issue["creator_id"] = c.user.str();
  issue["due_date"] = c.opt_date("due_date");
  issue["label_ids"] = id_list(c.ids("label_ids"));
  issue["project_id"] = project_text;
  issue["milestone_id"] = c.opt_id_value("milestone_id");
  issue["parent_id"] = c.opt_id_value("parent_id");
  issue["sort_order"] = top_of_column(issues, json::Value(project_text), json::Value(state_text));
  issue["created_at"] = c.now_text();
  issue["updated_at"] = c.now_text();
  // A task created directly in a started or completed status gets its time mark at once.
  stamp_state(c, issue, c.need("workflow_state", state));
  check_issue_links(c, issue);
  // Comes before the put, which moves the task away.
  record_activity(c, issue, "created", json::Value(state_text), json::Value());
  c.put("issue", std::move(issue));
}

void op_update_issue(Ctx& c) {
  json::Value issue = c.need("issue", c.id("id"));
  // Kept from before the merge: comparing with them afterwards shows a real change, so sending the
  // same status again writes no history.
  json::Value before_state = issue["state_id"];
  json::Value before_assignee = issue["assignee_id"];
  c.merge(issue, c.object_field("patch"),
          {{"title"},
           {"description"},
           {"state_id"},
           {"priority"},
           {"size", true},
           {"assignee_id", true},
           {"due_date", true},
           {"label_ids"},
           {"project_id"},
           {"milestone_id", true},
           {"parent_id", true},
           {"sort_order"}},
          Style::left_out);
  // Checked before the history is written, on the merged task, so links it already had are looked
  // up as well as new ones.
  check_issue_links(c, issue);
  if (issue["state_id"] != before_state) {
    const json::Value& state = c.need("workflow_state", *id_of(issue["state_id"]));
    stamp_state(c, issue, state);
    record_activity(c, issue, move_word(state), issue["state_id"], json::Value());
  }
  // Separate from the status check, so one update can write two entries, for example "completed"
  // and "assigned". Taking the assignee away also counts as "assigned", with a null person.
  if (issue["assignee_id"] != before_assignee) {
    record_activity(c, issue, "assigned", json::Value(), issue["assignee_id"]);
  }
  issue["updated_at"] = c.now_text();
  c.put("issue", std::move(issue));
}

void op_delete_issue(Ctx& c) {
  Uuid id = c.id("id");
  c.need("issue", id);
  c.drop("issue", id);
}

// Comments on tasks and on project updates share one shape.
void add_comment(Ctx& c, std::string_view kind, std::string_view owner_key,
                 std::string_view owner_kind) {
  // `owner_key` names both the field of the request and the field of the stored comment, such as
  // "issue_id" for a comment on a task. `owner_kind` is the kind that id must be found under, and
  // a parent has to be a comment of the same kind.
  Uuid id = c.id("id");
  c.must_be_new(kind, id);
  Uuid owner = c.id(owner_key);
  c.need(owner_kind, owner);
  auto parent = c.opt_id("parent_id");
  if (parent) c.need(kind, *parent);
  std::string body = c.text("body");
  json::Value comment = c.blank(kind, id);
  comment[owner_key] = owner.str();
  comment["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
  comment["author_id"] = c.user.str();
  comment["mentions"] = c.mentions(body);
  comment["body"] = std::move(body);
  comment["created_at"] = c.now_text();
  c.put(kind, std::move(comment));
}

void edit_comment(Ctx& c, std::string_view kind) {
  json::Value comment = c.need(kind, c.id("id"));
  // Only the author may reword a comment; unlike delete_comment, there is no exception for admins.
  if (comment["author_id"] != json::Value(c.user.str())) {
    refuse(403, fmt::format("{}: not your comment", c.type));
  }
  std::string body = c.text("body");
  // Comments on pages come through here too, and op_add_page_comment sets no mentions, so the
  // field is updated only where the object has one.
  if (comment.contains("mentions")) comment["mentions"] = c.mentions(body);
  comment["body"] = std::move(body);
  comment["edited_at"] = c.now_text();
  c.put(kind, std::move(comment));
}

void delete_object(Ctx& c, std::string_view kind) {
  Uuid id = c.id("id");
  c.need(kind, id);
  c.drop(kind, id);
}

// A comment goes with its author, or with an admin who takes it down.
void delete_comment(Ctx& c, std::string_view kind) {
  Uuid id = c.id("id");
  const json::Value& comment = c.need(kind, id);
  if (comment["author_id"] != json::Value(c.user.str()) && !c.is_admin()) {
    refuse(403, fmt::format("{}: not your comment", c.type));
  }
  c.drop(kind, id);
}

// ---------------------------------------------------------------------------------------------
// Projects, milestones, updates

// A key for a project made without one: up to three ASCII letters and digits of its name
// upper-cased ("P" without any), numbered from 2 until no project of the workspace has it.
std::string suggested_key(const Ctx& c, std::string_view name) {
  // "Übung 7" gives "BUN": the bytes of the Ü are passed over. If that is taken, BUN2 is tried
  // next, then BUN3. Projects are read through all, so a key held by a project hidden from the
  // person is avoided too. The search ends because there are finitely many projects.
  std::string base;
  for (char ch : name) {
    const bool digit = ch >= '0' && ch <= '9';
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (!digit && !letter) continue;
    base.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
    if (base.size() == 3) break;
  }
  if (base.empty()) base = "P";
  const auto projects = c.all("project");
  const auto taken = [&projects](const std::string& key) {
    return std::any_of(projects.begin(), projects.end(),
                       [&key](const json::Value& p) { return p["key"] == json::Value(key); });
  };
  std::string key = base;
  for (std::uint64_t n = 2; taken(key); ++n) key = base + std::to_string(n);
  return key;
}

void op_create_project(Ctx& c) {
  c.need_allowed("create_projects");
  Uuid id = c.id("id");
  c.must_be_new("project", id);
  json::Value p = c.blank("project", id);
  p["name"] = c.text("name");
  auto key = c.opt_text("key");
  // The name has to be set before this, since the suggestion is drawn from it.
  p["key"] = key.is_null() ? json::Value(suggested_key(c, p["name"].as_string())) : key;
  p["color"] = c.text("color");
  p["lead_id"] = c.user.str();
  p["member_ids"] = id_list({c.user});
  c.put("project", std::move(p));
}

// A person's mark on an object, kept under the object's id: on when absent, off when present.
void toggle_mark(Ctx& c, std::string_view kind, std::string_view target_key,
                 std::string_view target_kind) {
  // The mark sits under the target's id with the person as owner, so a person has at most one per
  // object and toggling never touches another's. toggle_favorite and toggle_page_favorite differ
  // only in the names they pass in.
  Uuid target = c.id(target_key);
  c.need(target_kind, target);
  if (c.find(kind, target, c.user)) {
    c.drop(kind, target, c.user);
    return;
  }
  json::Value mark = c.blank(kind, target);
  mark["user_id"] = c.user.str();
  mark[target_key] = target.str();
  mark["created_at"] = c.now_text();
  c.put(kind, std::move(mark), c.user);
}

void op_update_project(Ctx& c) {
  json::Value p = c.need("project", c.id("id"));
  c.merge(p, c.object_field("patch"),
          {{"name"},
           {"color"},
           {"key"},
           {"status"},
           {"lead_id", true},
           {"member_ids"},
           {"start_date", true},
           {"target_date", true},
           {"about"},
           {"label_ids"}},
          Style::left_out);
  // merge copies whatever was sent, so the status is checked on the result; a null has already
  // been refused there.
  if (!p["status"].get_string() || !one_of(*p["status"].get_string(), kProjectStatuses)) {
    c.bad("status", "is not a project status");
  }
  c.put("project", std::move(p));
}

void op_create_milestone(Ctx& c) {
  Uuid id = c.id("id");
  c.must_be_new("milestone", id);
  Uuid project = c.id("project_id");
  c.need("project", project);
  std::string project_text = project.str();
  json::Value ms = c.blank("milestone", id);
  ms["project_id"] = project_text;
  ms["name"] = c.text("name");
  ms["target_date"] = c.opt_date("target_date");
  // One above the highest in the same project, so a new milestone comes last; the first one gets
  // 1.
  ms["sort_order"] =
      max_of(c.all("milestone"), "sort_order", 0,
             [&](const json::Value& m) { return m["project_id"] == json::Value(project_text); }) +
      1.0;
  c.put("milestone", std::move(ms));
}

void op_update_milestone(Ctx& c) {
  json::Value ms = c.need("milestone", c.id("id"));
  c.merge(ms, c.object_field("patch"), {{"name"}, {"target_date", true}, {"sort_order"}},
          Style::left_out);
  c.put("milestone", std::move(ms));
}

void op_delete_milestone(Ctx& c) {
  Uuid id = c.id("id");
  c.need("milestone", id);
  json::Value id_text(id.str());
  // The tasks let go of the milestone before it is dropped, in the same request, so none is left
  // pointing at something gone.
  for (auto issue : c.all("issue")) {
    if (issue["milestone_id"] != id_text) continue;
    issue["milestone_id"] = nullptr;
    issue["updated_at"] = c.now_text();
    c.put("issue", std::move(issue));
  }
  c.drop("milestone", id);
}

void op_post_project_update(Ctx& c) {
  Uuid id = c.id("id");
  c.must_be_new("project_update", id);
  Uuid project = c.id("project_id");
  c.need("project", project);
  json::Value u = c.blank("project_update", id);
  u["project_id"] = project.str();
  u["author_id"] = c.user.str();
  u["body"] = c.text("body");
  u["health"] = c.choice("health", kHealths);
  u["created_at"] = c.now_text();
  c.put("project_update", std::move(u));
}

// ---------------------------------------------------------------------------------------------
// Docs

// Whether a restricted page, this one or one above it, is kept from the person: they are neither
// its owner nor among those it is shared with.
bool kept_from(Ctx& c, const json::Value& page) {
  // Walks from the page up to the top and stops at the first restriction that shuts the person
  // out. An open page under a restricted one is therefore kept from them as well, even if they own
  // the lower page. A missing parent or a page that is its own parent ends the walk, and the depth
  // limit ends it if the parents form a circle.
  const json::Value me(c.user.str());
  const json::Value* at = &page;
  for (int depth = 0; at && depth < 10000; ++depth) {
    if ((*at)["restricted"] == json::Value(true) && (*at)["owner_id"] != me &&
        !list_contains((*at)["shared_with"], me.as_string())) {
      return true;
    }
    auto parent = id_of((*at)["parent_id"]);
    at = parent && parent != id_of((*at)["id"]) ? c.find("wiki_page", *parent) : nullptr;
  }
  return false;
}

// A page the person may work on; one kept from them is not there for them.
json::Value& need_page(Ctx& c, Uuid id) {
  // Adds the check of the pages above to what need does, with the same 404 text, so that a kept
  // page looks like an absent one. Operations on pages should start here and not with need.
  json::Value& page = c.need("wiki_page", id);
  if (kept_from(c, page)) refuse(404, fmt::format("{}: no such wiki_page", c.type));
  return page;
}

// Who sees a restricted page, and deleting it for good, are for its owner to decide.
void need_page_owner(Ctx& c, const json::Value& page) {
  // Lets through open pages and restricted ones without an owner. The refusal can be a plain 403,
  // because callers have found the page with need_page first and the person already knows of it.
  const json::Value& owner = page["owner_id"];
  if (page["restricted"] == json::Value(true) && !owner.is_null() &&
      owner != json::Value(c.user.str())) {
    refuse(403, fmt::format("{}: only the page's owner can do that", c.type));
  }
}

// The page a page comment is on, as need_page finds it.
void need_comment_page(Ctx& c, const json::Value& comment) {
  if (auto page = id_of(comment["page_id"])) (void)need_page(c, *page);
}

std::int64_t next_page_order(Ctx& c, const json::Value& parent, const json::Value& project) {
  // Siblings share both the parent and the project, and null equals null, so pages at the top
  // level count together. Siblings at 1, 2 and 5 give 6; without any the result is 1.
  return static_cast<std::int64_t>(max_of(c.all("wiki_page"), "sort_order", 0,
                                          [&](const json::Value& p) {
                                            return p["parent_id"] == parent &&
                                                   p["project_id"] == project;
                                          })) +
         1;
}

void op_create_wiki_page(Ctx& c) {
  Uuid id = c.id("id");
  c.must_be_new("wiki_page", id);
  json::Value parent = c.opt_id_value("parent_id");
  if (!parent.is_null()) need_page(c, *id_of(parent));
  json::Value project = c.opt_id_value("project_id");
  if (!project.is_null()) c.need("project", *id_of(project));
  bool restricted = c.flag("private");
  // Asked only for an open page; a private one is outside what "public_docs" governs.
  if (!restricted) c.need_allowed("public_docs");
  json::Value page = c.blank("wiki_page", id);
  page["title"] = c.text("title");
  page["kind"] = c.choice("kind", kPageKinds);
  // Has to run before `parent` and `project` are moved into the page below.
  page["sort_order"] = next_page_order(c, parent, project);
  page["parent_id"] = std::move(parent);
  page["project_id"] = std::move(project);
  page["owner_id"] = c.user.str();
  page["created_at"] = c.now_text();
  page["updated_at"] = c.now_text();
  page["restricted"] = restricted;
  // A private page starts out shared with its maker alone; an open one needs no list.
  page["shared_with"] = restricted ? id_list({c.user}) : json::Value::empty_array();
  c.put("wiki_page", std::move(page));
}

void op_move_wiki_page(Ctx& c) {
  Uuid id = c.id("id");
  json::Value page = need_page(c, id);
  json::Value parent = c.opt_id_value("parent_id");
  if (!parent.is_null()) (void)need_page(c, *id_of(parent));
  // Walking up from the new parent must not meet the page itself.
  int depth = 0;
  for (json::Value at = parent; !at.is_null();) {
    // Moving A under C, where C lies in B and B in A, walks C, B, A and is refused, since the
    // three would otherwise form a circle cut off from the top. The count ends the walk if such a
    // circle already exists above the new parent.
    if (at == page["id"] || ++depth > 10000) c.bad("parent_id", "lies inside the page");
    at = c.need("wiki_page", *id_of(at))["parent_id"];
  }
  json::Value project = c.opt_id_value("project_id");
  if (!project.is_null()) c.need("project", *id_of(project));
  const json::Value& order = c.nullable("sort_order");
  if (!order.is_null() && !order.get_i64()) c.bad("sort_order", "must be an integer");
  // Without a position the page goes after its new siblings. This is worked out before `parent`
  // and `project` are moved away.
  page["sort_order"] = order.is_null() ? json::Value(next_page_order(c, parent, project)) : order;
  page["parent_id"] = std::move(parent);
  page["project_id"] = std::move(project);
  page["updated_at"] = c.now_text();
  c.put("wiki_page", std::move(page));
}

void op_trash_wiki_page(Ctx& c) {
  json::Value page = need_page(c, c.id("id"));
  // Trashing only sets a time, and restoring clears it; the page keeps its parent and its place,
  // so it returns to where it was. op_delete_wiki_pages is what removes it for good.
  page["deleted_at"] = c.flag("trashed") ? json::Value(c.now_text()) : json::Value();
  page["updated_at"] = c.now_text();
  c.put("wiki_page", std::move(page));
}

void op_delete_wiki_pages(Ctx& c) {
  std::vector<Uuid> gone = c.ids("ids");
  // Each page named in the request is checked before the first one is dropped.
  for (Uuid id : gone) need_page_owner(c, need_page(c, id));
  // The pages under a deleted one go with it: left behind, they would surface at the top.
  std::set<Uuid> dropped(gone.begin(), gone.end());
  const std::vector<json::Value> pages = c.all("wiki_page");
  // Repeats until a pass finds nothing new, because a page may be listed before its parent. With A
  // deleted, B in A and C in B, listed as C, B: the first pass adds B, the second C, and the third
  // ends the loop. insert reports false for a page already there, so a circle of parents cannot
  // keep it going.
  for (bool grew = true; grew;) {
    grew = false;
    for (const json::Value& page : pages) {
      const auto id = id_of(page["id"]);
      const auto parent = id_of(page["parent_id"]);
      if (id && parent && dropped.contains(*parent) && dropped.insert(*id).second) {
        gone.push_back(*id);
        grew = true;
      }
    }
  }
  for (Uuid id : gone) c.drop("wiki_page", id);
}

void op_set_page_access(Ctx& c) {
  json::Value page = need_page(c, c.id("page_id"));
  // A workspace guest sets who sees only the pages that are theirs.
  if (c.my_role() == "guest" && page["owner_id"] != json::Value(c.user.str()))
    refuse(403, "set_page_access: guests can't change who sees this page");
  need_page_owner(c, page);
  const bool restricted = c.flag("restricted");
  // Opening a page to the workspace needs the same permission as creating an open one; otherwise a
  // private page could be made first and opened afterwards.
  if (!restricted) c.need_allowed("public_docs");
  page["restricted"] = restricted;
  // The list replaces the old one as a whole. The owner need not be in it, as kept_from lets them
  // through by owner_id.
  page["shared_with"] = id_list(c.ids("user_ids"));
  page["updated_at"] = c.now_text();
  c.put("wiki_page", std::move(page));
}

void op_add_page_comment(Ctx& c) {
  Uuid id = c.id("id");
  c.must_be_new("page_comment", id);
  Uuid page = c.id("page_id");
  need_page(c, page);
  json::Value thread = c.opt_id_value("thread_id");
  // A reply names the comment its thread belongs to; a null thread_id means the comment stands by
  // itself.
  if (!thread.is_null()) c.need("page_comment", *id_of(thread));
  json::Value comment = c.blank("page_comment", id);
  comment["page_id"] = page.str();
  comment["thread_id"] = std::move(thread);
  comment["author_id"] = c.user.str();
  comment["body"] = c.text("body");
  comment["quote"] = c.text("quote");
  comment["created_at"] = c.now_text();
  c.put("page_comment", std::move(comment));
}

void op_resolve_page_comment(Ctx& c) {
  json::Value comment = c.need("page_comment", c.id("id"));
  need_comment_page(c, comment);
  bool resolved = c.flag("resolved");
  // The time and the person are set together and cleared together, so reopening leaves no trace of
  // who resolved it.
  comment["resolved_at"] = resolved ? json::Value(c.now_text()) : json::Value();
  comment["resolved_by"] = resolved ? json::Value(c.user.str()) : json::Value();
  c.put("page_comment", std::move(comment));
}

// ---------------------------------------------------------------------------------------------
// Calendar

// The guest list of `ids`, keeping the answers of guests who stay.
json::Value guests_for(Ctx& c, const json::Value& ids, const json::Value& before) {
  // The order is that of `ids`. With A's "yes" in `before` and A, B in `ids`, A's entry is copied
  // with its answer and first invitation time, and B is added with no answer and the present time.
  // Guests not in `ids` are dropped. A new event passes null for `before`, so everybody is newly
  // invited.
  if (!ids.is_array()) c.bad("guest_ids", "must be a list of ids");
  json::Value out = json::Value::empty_array();
  for (const auto& v : ids.as_array()) {
    std::string id = c.id_in(v, "guest_ids").str();
    const json::Value* kept = nullptr;
    if (const auto* list = before.get_array()) {
      for (const auto& g : *list) {
        if (g["user_id"] == json::Value(id)) kept = &g;
      }
    }
    if (kept) {
      out.push_back(*kept);
      continue;
    }
    json::Value g;
    g["user_id"] = id;
    g["response"] = nullptr;
    g["invited_at"] = c.now_text();
    out.push_back(std::move(g));
  }
  return out;
}

void check_event(Ctx& c, const json::Value& e) {
  // Reads the event as merged, so the same rules hold for a draft and a patch. The two instants
  // are parsed only for the refusal, and a linked channel or project must be visible to the
  // person.
  auto check = [&](std::string_view key, Names names) {
    const auto* s = e[key].get_string();
    if (!s || !one_of(*s, names)) c.bad(key, "has no such value");
  };
  check("calendar", kCalendars);
  check("repeat", kRepeats);
  (void)c.instant_value(e["starts_at"], "starts_at");
  (void)c.instant_value(e["ends_at"], "ends_at");
  if (auto ch = id_of(e["channel_id"])) c.need("channel", *ch);
  if (auto p = id_of(e["project_id"])) c.need("project", *p);
}

// Another's event on their own calendar is theirs alone to change; the workspace calendar's
// events are everyone's, as the apps offer them.
json::Value& need_event_to_edit(Ctx& c, Uuid id) {
  // Being able to see an event is not enough to change it, hence the 403 after need has found it.
  // Updating, deleting and renaming an event all pass through here.
  json::Value& e = c.need("event", id);
  if (e["owner_id"] != json::Value(c.user.str()) && e["calendar"] != json::Value("workspace")) {
    refuse(403, fmt::format("{}: not your event", c.type));
  }
  return e;
}

void op_create_event(Ctx& c) {
  Uuid id = c.id("id");
  c.must_be_new("event", id);
  const json::Value& draft = c.object_field("draft");
  json::Value e = c.blank("event", id);
  // Only these keys are taken from the draft, so it cannot set the owner or the times of creation
  // and change. A key it leaves out keeps the blank's value.
  for (std::string_view key :
       {"title", "calendar", "starts_at", "ends_at", "all_day", "busy", "channel_id", "project_id",
        "notes", "repeat", "repeat_until", "out_of_office"}) {
    if (const json::Value* v = draft.find(key)) e[key] = *v;
  }
  // Stored under another name and in another shape than it is sent, so it is not in the list
  // above. A draft without guest_ids is refused by guests_for.
  e["guests"] = guests_for(c, draft["guest_ids"], json::Value());
  // The one who makes the event is going to it.
  for (auto& g : e["guests"].as_array())
    if (g["user_id"] == json::Value(c.user.str())) g["response"] = "yes";
  e["owner_id"] = c.user.str();
  e["created_at"] = c.now_text();
  e["changed_at"] = c.now_text();
  e["changed_by"] = c.user.str();
  check_event(c, e);
  c.put("event", std::move(e));
}

void op_update_event(Ctx& c) {
  json::Value e = need_event_to_edit(c, c.id("id"));
  const json::Value& patch = c.object_field("patch");
  // Moving an event to its owner's own calendar would take it from everyone else.
  if (const json::Value* calendar = patch.find("calendar");
      calendar && !calendar->is_null() && *calendar != e["calendar"] &&
      e["owner_id"] != json::Value(c.user.str())) {
    refuse(403, "update_event: only its owner moves an event to another calendar");
  }
  // guest_ids is not listed because it is a list of ids while the event stores guests with their
  // answers; it is turned into these just below, and only when the patch has it.
  c.merge(e, patch,
          {{"title"},
           {"calendar"},
           {"starts_at"},
           {"ends_at"},
           {"all_day"},
           {"busy"},
           {"channel_id", true},
           {"project_id", true},
           {"notes"},
           {"repeat"},
           {"repeat_until", true},
           {"out_of_office"}},
          Style::left_out);
  if (const json::Value* ids = patch.find("guest_ids"))
    e["guests"] = guests_for(c, *ids, e["guests"]);
  e["changed_at"] = c.now_text();
  e["changed_by"] = c.user.str();
  // After the merge, so that a changed time or calendar word is checked before the event is
  // recorded.
  check_event(c, e);
  c.put("event", std::move(e));
}

void op_respond_to_event(Ctx& c) {
  // Answering does not need the right to edit, so this uses need and not need_event_to_edit, and
  // it leaves changed_at and changed_by alone.
  json::Value e = c.need("event", c.id("id"));
  std::string response = c.choice("response", kRsvps);
  std::string me = c.user.str();
  auto& guests = e["guests"];
  if (!guests.is_array()) guests = json::Value::empty_array();
  // Anyone may join an event of the workspace calendar; one of a person's own, only those invited.
  const bool invited =
      std::any_of(guests.as_array().begin(), guests.as_array().end(),
                  [&](const json::Value& g) { return g["user_id"] == json::Value(me); });
  if (!invited && e["owner_id"] != json::Value(me) && e["calendar"] != json::Value("workspace")) {
    refuse(403, "respond_to_event: not invited");
  }
  bool found = false;
  for (auto& g : guests.as_array()) {
    if (g["user_id"] == json::Value(me)) {
      g["response"] = response;
      found = true;
    }
  }
  if (!found) {
    json::Value g;
    g["user_id"] = me;
    g["response"] = response;
    // Null sets apart a person who joined on their own from one who was invited and has a time
    // here.
    g["invited_at"] = nullptr;
    guests.push_back(std::move(g));
  }
  c.put("event", std::move(e));
}

// ---------------------------------------------------------------------------------------------
// Inbox, people, profile

void op_set_inbox_state(Ctx& c) {
  const json::Value& state = c.object_field("state");
  Uuid id = c.id_in(state["id"], "state.id");
  auto owner = id_of(state["user_id"]);
  if (owner && *owner != c.user) refuse(403, "set_inbox_state: not your inbox");
  json::Value s = c.blank("inbox_state", id);
  // Only keys that the blank already has are taken over, so unknown ones are dropped without a
  // refusal.
  for (const auto& [key, value] : state.as_object()) {
    if (s.contains(key)) s[key] = value;
  }
  // Written after the loop, so that the id, workspace and person are those of the request and not
  // what `state` said.
  s["id"] = id.str();
  s["workspace_id"] = c.ws_text();
  s["user_id"] = c.user.str();
  c.put("inbox_state", std::move(s), c.user);
}

// A picture or an icon is an image its setter uploaded: showing one makes it readable to the
// workspace, so nobody shows another's.
void need_own_image(Ctx& c, const json::Value& patch, const json::Value& current,
                    std::string_view key) {
  const json::Value* v = patch.find(key);
  // Sending back the picture already in place is allowed whoever uploaded it; otherwise an admin
  // could not save a form that includes another admin's icon.
  if (!v || v->is_null() || *v == current[key]) return;
  auto id = id_of(*v);
  const StoredFile* f = id ? c.store.file(*id) : nullptr;
  // A file that belongs to a workspace is not a picture for this purpose and is answered like a
  // missing one.
  if (!f || f->workspace) refuse(404, fmt::format("{}: no such image", c.type));
  if (f->uploader != c.user) refuse(403, fmt::format("{}: not your image", c.type));
}

void op_update_profile(Ctx& c) {
  const json::Value& patch = c.object_field("patch");
  if (const json::Value* me = c.member_of(c.user)) need_own_image(c, patch, *me, "avatar_id");
  Person* person = c.store.person(c.user);
  if (!person) refuse(404, "update_profile: no such person");
  // Changes are made to a copy, so that a refusal further down leaves the stored person as it was.
  Person updated = *person;
  auto text_of = [&](std::string_view key) -> std::optional<std::string> {
    const json::Value& v = patch[key];
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) c.bad(key, "must be a string");
    return v.as_string();
  };
  if (auto v = text_of("full_name")) updated.full_name = *v;
  if (auto v = text_of("name")) updated.name = *v;
  if (auto v = text_of("time_zone")) updated.time_zone = *v;
  // The name lives in the person's record and again in their member object of each workspace, so
  // every workspace they belong to gets a change of its own in its own log.
  for (Uuid ws : c.store.workspace_ids()) {
    if (!c.store.member(ws, c.user)) continue;
    Objects& objects = c.objects_in(ws);
    for (auto it = objects.lower_bound(ObjectKey{"member", Uuid{}, Uuid{}});
         it != objects.end() && it->first.kind == "member"; ++it) {
      if (it->second["user_id"] != json::Value(c.user.str())) continue;
      json::Value m = it->second;
      // A null leaves the name or phone as it is, and only the avatar can be cleared. The phone
      // and avatar exist just in the member object, not in the copied record above.
      c.merge(m, patch, {{"full_name"}, {"name"}, {"time_zone"}, {"avatar_id", true}, {"phone"}},
              Style::always);
      c.put_in(ws, "member", std::move(m));
      // A person has one member object per workspace, so the search ends here; the put may also
      // have changed what `it` refers to.
      break;
    }
  }
  c.on_commit.push_back([store = &c.store, updated] {
    if (Person* p = store->person(updated.id)) *p = updated;
  });
}

void op_set_status(Ctx& c) {
  // The four parts of a status are replaced together: an emoji or text left out of the request is
  // cleared, but `pause` must be present.
  json::Value m = c.need_member(c.user);
  m["status_emoji"] = c.opt_text("emoji");
  m["status_text"] = c.opt_text("text");
  m["status_clear_at"] = c.opt_instant("clear_at");
  m["status_pause"] = c.flag("pause");
  c.put("member", std::move(m));
}

void op_set_out_of_office(Ctx& c) {
  json::Value m = c.need_member(c.user);
  const json::Value& ooo = c.nullable("ooo");
  // Null ends the absence. Otherwise the two dates are parsed only to refuse bad ones, and the
  // object is stored as sent.
  if (!ooo.is_null()) {
    if (!ooo.is_object()) c.bad("ooo", "must be an object or null");
    (void)c.date_value(ooo["starts_on"], "starts_on");
    (void)c.date_value(ooo["ends_on"], "ends_on");
  }
  m["out_of_office"] = ooo;
  c.put("member", std::move(m));
}

void op_set_notify_prefs(Ctx& c) {
  const json::Value& me = c.need_member(c.user);
  // Kept under the member object's id, with the person as owner, so that there is one set per
  // person and workspace. The request replaces the whole set.
  json::Value p = c.blank("notify_prefs", *id_of(me["id"]));
  p["user_id"] = c.user.str();
  const json::Value& rows = c.field("rows");
  if (!rows.is_array()) c.bad("rows", "must be a list");
  p["rows"] = rows;
  p["quiet"] = c.flag("quiet");
  p["quiet_schedule"] = c.text("quiet_schedule");
  p["digest"] = c.text("digest");
  c.put("notify_prefs", std::move(p), c.user);
}

// ---------------------------------------------------------------------------------------------
// Workspace, settings, members

void op_rename(Ctx& c) {
  std::string kind = c.choice("entity", kEntityKinds);
  Uuid id = c.id("id");
  std::string name = c.text("name");
  if (kind == "workspace") {
    if (id != c.ws.id) refuse(404, "rename: no such workspace");
    c.need_admin();
  }
  // Each kind is renamed by whoever may change it otherwise.
  if (kind == "workflow_state") c.need_admin();
  if (kind == "label") c.need_allowed("labels");
  if (kind == "wiki_page") (void)need_page(c, id);
  if (kind == "event") (void)need_event_to_edit(c, id);
  constexpr auto kNamed =
      std::to_array<std::string_view>({"workspace", "member", "channel", "project", "wiki_page",
                                       "workflow_state", "label", "issue", "milestone", "event"});
  // Comes before need, so that a kind without a name is refused for that reason and not as an
  // object that was not found. A kind added here may also need a rule of its own in the lines
  // above.
  if (!one_of(kind, kNamed)) c.bad("entity", fmt::format("has no name to change: {}", kind));
  json::Value obj = c.need(kind, id);
  if (kind == "member" && obj["user_id"] != json::Value(c.user.str())) {
    refuse(403, "rename: a member's name is theirs to change");
  }
  // Pages, tasks and events keep their name under "title", the other kinds under "name".
  bool titled = kind == "wiki_page" || kind == "issue" || kind == "event";
  obj[titled ? "title" : "name"] = std::move(name);
  if (kind == "wiki_page" || kind == "issue") obj["updated_at"] = c.now_text();
  c.put(kind, std::move(obj));
}

void op_set_workspace_theme(Ctx& c) {
  c.need_admin();
  json::Value w = c.need("workspace", c.ws.id);
  w["theme_code"] = c.opt_text("theme_code");
  c.put("workspace", std::move(w));
}

void op_update_workspace(Ctx& c) {
  c.need_admin();
  json::Value w = c.need("workspace", c.ws.id);
  // Compared with the workspace as it stands before the merge, while the old icon is still in it.
  need_own_image(c, c.object_field("patch"), w, "icon_id");
  // With this style a null for the name or another fixed key is passed over, and only the icon can
  // be cleared.
  c.merge(w, c.object_field("patch"),
          {{"name"},
           {"slug"},
           {"members_pick_theme"},
           {"permissions"},
           {"sign_in_apple"},
           {"sign_in_google"},
           {"icon_id", true},
           {"region"},
           {"domain_join"}},
          Style::always);
  c.put("workspace", std::move(w));
}

void op_set_setup(Ctx& c) {
  const json::Value& step = c.nullable("step");
  // get_u64 yields nothing for a negative or fractional number, so these are refused along with
  // 256 and above.
  if (!step.is_null() && (!step.get_u64() || *step.get_u64() > 255)) {
    c.bad("step", "must be 0 to 255 or null");
  }
  const json::Value& skipped = c.field("skipped");
  if (!skipped.is_array() || !std::all_of(skipped.as_array().begin(), skipped.as_array().end(),
                                          [](const json::Value& v) { return v.is_string(); })) {
    c.bad("skipped", "must be a list of texts");
  }
  bool dismissed = c.flag("dismissed");
  // Setup progress is kept with the person and not among the workspace's objects, so it makes no
  // change in the log. The values are captured as copies, and the person is looked up again when
  // the callback runs.
  c.on_commit.push_back(
      [store = &c.store, user = c.user, ws = c.ws_text(), step, skipped, dismissed] {
        Person* p = store->person(user);
        if (!p) return;
        auto it = std::find_if(p->setups.begin(), p->setups.end(), [&](const json::Value& s) {
          return s["workspace_id"] == json::Value(ws);
        });
        if (it == p->setups.end()) {
          json::Value s;
          s["workspace_id"] = ws;
          s["flow"] = "join";
          s["landing"] = nullptr;
          p->setups.push_back(std::move(s));
          // push_back may move the vector's elements, so the iterator is taken anew.
          it = std::prev(p->setups.end());
        }
        (*it)["step"] = step;
        (*it)["skipped"] = skipped;
        (*it)["dismissed"] = dismissed;
      });
}

void op_invite_member(Ctx& c) {
  c.need_admin();
  json::Value invite;
  invite["id"] = Uuid::new_v7().str();
  invite["email"] = c.text("email");
  invite["role"] = c.choice("role", kGivenRoles);
  invite["invited_by"] = c.my_name();
  invite["sent_at"] = c.now_text();
  // Seven days, or 604800 seconds, after the time of the request.
  invite["expires_at"] = DateTime{c.now.seconds + 7 * 24 * 3600, c.now.nanos}.str();
  // A guest's places by name, as the members page shows them; the others see the workspace.
  std::string access;
  // Adds one kind of place to the text, giving for example "#general, Website". An id without a
  // matching object is left out, but each of the three lists has to be present in the request,
  // even when the role is not guest.
  const auto add = [&](std::string_view kind, std::string_view field, std::string_view prefix) {
    for (Uuid id : c.ids(std::string(kind == "channel"   ? "channel_ids"
                                     : kind == "project" ? "project_ids"
                                                         : "page_ids"))) {
      const json::Value* o = c.find(kind, id);
      const std::string* name = o ? (*o)[field].get_string() : nullptr;
      if (!name) continue;
      if (!access.empty()) access += ", ";
      access += std::string(prefix) + *name;
    }
  };
  add("channel", "name", "#");
  add("project", "name", "");
  add("wiki_page", "title", "");
  invite["access"] = invite["role"] == json::Value("guest") ? json::Value(access) : json::Value("");
  (void)c.text("note");
  // Invitations are kept beside the objects, so they go in only once the log has been written.
  c.on_commit.push_back([ws = &c.ws, invite] { ws->invites.push_back(invite); });
}

std::vector<json::Value>::iterator need_invite(Ctx& c) {
  // Sees the invitations as they were before this request: one made by an earlier operation of the
  // same request is still waiting in on_commit.
  std::string id = c.id("invite_id").str();
  auto it = std::find_if(c.ws.invites.begin(), c.ws.invites.end(),
                         [&](const json::Value& i) { return i["id"] == json::Value(id); });
  if (it == c.ws.invites.end()) refuse(404, fmt::format("{}: no such invitation", c.type));
  return it;
}

void op_revoke_invite(Ctx& c) {
  c.need_admin();
  // The id is copied, not the iterator: callbacks that run earlier may add or remove invitations
  // and leave an iterator invalid.
  json::Value id = (*need_invite(c))["id"];
  c.on_commit.push_back([ws = &c.ws, id] {
    std::erase_if(ws->invites, [&](const json::Value& i) { return i["id"] == id; });
  });
}

void op_resend_invite(Ctx& c) {
  c.need_admin();
  json::Value id = (*need_invite(c))["id"];
  // The invitation keeps its id and gets seven new days from this request's time. If an earlier
  // callback has removed it, the loop finds nothing to do.
  c.on_commit.push_back([ws = &c.ws, id, now = c.now] {
    for (auto& i : ws->invites) {
      if (i["id"] != id) continue;
      i["sent_at"] = now.str();
      i["expires_at"] = DateTime{now.seconds + 7 * 24 * 3600, now.nanos}.str();
    }
  });
}

void op_set_join_link(Ctx& c) {
  c.need_admin();
  bool enabled = c.flag("enabled");
  if (c.flag("reset")) {
    // A new address: the old one's code no longer finds the workspace.
    c.on_commit.push_back([ws = &c.ws] { ws->join_code = new_join_code(); });
  }
  // Queued after the possible reset, and apart from it: the code can be renewed while the link is
  // off, and switching the link leaves the code as it is.
  c.on_commit.push_back([ws = &c.ws, enabled] { ws->join_link = enabled; });
}

void op_change_role(Ctx& c) {
  c.need_admin();
  json::Value m = c.need_member(c.id("user_id"));
  std::string role = c.choice("role", kGivenRoles);
  // The owner is protected from admins here, and kGivenRoles does not contain "owner", so this
  // operation can neither take that role away nor hand it out.
  if (m["role"] == json::Value("owner")) {
    refuse(403, "change_role: the owner's role changes only by a transfer");
  }
  m["role"] = role;
  c.put("member", std::move(m));
}

void op_remove_member(Ctx& c) {
  c.need_admin();
  const json::Value& m = c.need_member(c.id("user_id"));
  // Removing the owner would leave the workspace without one; they have to transfer it first.
  if (m["role"] == json::Value("owner")) refuse(403, "remove_member: the owner stays");
  // `m` refers to the stored object that this call erases, so the id is passed as a value and `m`
  // must not be used afterwards.
  c.drop("member", *id_of(m["id"]));
}

void op_transfer_ownership(Ctx& c) {
  if (c.my_role() != "owner") refuse(403, "transfer_ownership: only the owner can do that");
  Uuid to = c.id("user_id");
  json::Value target = c.need_member(to);
  json::Value me = c.need_member(c.user);
  if (to == c.user) c.bad("user_id", "is the owner already");
  // A guest cannot become owner directly; an admin has to give them a fuller role first.
  if (target["role"] != json::Value("admin") && target["role"] != json::Value("member")) {
    refuse(403, "transfer_ownership: the workspace goes only to a full member");
  }
  // Both members change in one request, so the log never holds a workspace with two owners or
  // none. The former owner stays on as an admin.
  target["role"] = "owner";
  me["role"] = "admin";
  c.put("member", std::move(target));
  c.put("member", std::move(me));
}

void op_delete_workspace(Ctx& c) {
  if (c.my_role() != "owner") refuse(403, "delete_workspace: only the owner can do that");
  // Only a mark is set, and no object is dropped. From then on mutate answers requests for this
  // workspace as if it did not exist.
  c.on_commit.push_back([ws = &c.ws] { ws->deleted = true; });
}

void op_ask_admin(Ctx& c) {
  Uuid id = c.id("id");
  c.must_be_new("access_request", id);
  std::string target_kind = c.text("target_kind");
  Uuid target = c.id("target_id");
  json::Value name;
  if (target_kind == "channel") {
    // Read as const because this is the stored object: operator[] on a value that is not const
    // creates a key it does not find, as the operations rely on when they build objects.
    name = std::as_const(c.need("channel", target))["name"];
  } else if (target_kind == "project") {
    name = std::as_const(c.need("project", target))["name"];
  } else if (target_kind == "page") {
    name = std::as_const(c.need("wiki_page", target))["title"];
  } else {
    c.bad("target_kind", "must be channel, project or page");
  }
  if (!name.is_string()) name = "";
  json::Value r = c.blank("access_request", id);
  r["requester_id"] = c.user.str();
  r["email"] = c.text("email");
  r["target_kind"] = target_kind;
  r["target_id"] = target.str();
  // A copy of the name at the time of asking; renaming the target later does not change the
  // request.
  r["target_name"] = name;
  r["created_at"] = c.now_text();
  c.put("access_request", std::move(r));
}

void op_resolve_access_request(Ctx& c) {
  c.need_admin();
  json::Value r = c.need("access_request", c.id("id"));
  // The request object is kept with its outcome and not dropped.
  r["resolved_at"] = c.now_text();
  r["outcome"] = c.text("outcome");
  c.put("access_request", std::move(r));
}

void op_create_label(Ctx& c) {
  c.need_allowed("labels");
  Uuid id = c.id("id");
  c.must_be_new("label", id);
  json::Value l = c.blank("label", id);
  l["name"] = c.text("name");
  l["color"] = c.text("color");
  l["description"] = c.text("description");
  c.put("label", std::move(l));
}

void op_update_label(Ctx& c) {
  c.need_allowed("labels");
  json::Value l = c.need("label", c.id("id"));
  c.merge(l, c.object_field("patch"), {{"name"}, {"color"}, {"description"}}, Style::always);
  c.put("label", std::move(l));
}

void op_delete_label(Ctx& c) {
  // Stricter than creating or changing a label, which follow the workspace's "labels" permission,
  // because this also changes the tasks and projects that carry it.
  c.need_admin();
  Uuid id = c.id("id");
  c.need("label", id);
  std::string text = id.str();
  // These are the kinds whose label_ids can be edited here. Another kind that takes labels has to
  // be added, or it would keep ids of deleted ones.
  for (std::string_view kind : {"issue", "project"}) {
    for (auto obj : c.all(kind)) {
      if (!list_contains(obj["label_ids"], text)) continue;
      list_remove(obj["label_ids"], text);
      c.put(kind, std::move(obj));
    }
  }
  c.drop("label", id);
}

void op_create_state(Ctx& c) {
  c.need_admin();
  Uuid id = c.id("id");
  c.must_be_new("workflow_state", id);
  json::Value s = c.blank("workflow_state", id);
  s["name"] = c.text("name");
  s["kind"] = c.choice("kind", kStateKinds);
  s["color"] = c.text("color");
  s["description"] = c.text("description");
  // One above the highest, so that a new status comes last; the first one gets 1.
  s["position"] = max_of(c.all("workflow_state"), "position", 0) + 1.0;
  c.put("workflow_state", std::move(s));
}

void op_update_state(Ctx& c) {
  c.need_admin();
  json::Value s = c.need("workflow_state", c.id("id"));
  c.merge(s, c.object_field("patch"),
          {{"name"}, {"color"}, {"description"}, {"kind"}, {"position"}}, Style::always);
  // Checked on the merged status, since merge copies whatever word was sent.
  if (!s["kind"].get_string() || !one_of(*s["kind"].get_string(), kStateKinds)) {
    c.bad("kind", "is not a status kind");
  }
  c.put("workflow_state", std::move(s));
}

void op_delete_state(Ctx& c) {
  c.need_admin();
  Uuid id = c.id("id");
  Uuid to = c.id("move_to");
  c.need("workflow_state", id);
  // The tasks would otherwise be moved to the very status that is dropped below.
  if (to == id) c.bad("move_to", "is the status being deleted");
  json::Value target = c.need("workflow_state", to);
  json::Value id_text(id.str());
  for (auto issue : c.all("issue")) {
    if (issue["state_id"] != id_text) continue;
    issue["state_id"] = to.str();
    issue["updated_at"] = c.now_text();
    // The marks follow the new status: tasks moved from a started status to a completed one get
    // the time of this request as completed_at.
    stamp_state(c, issue, target);
    c.put("issue", std::move(issue));
  }
  // Last, when no task refers to the status any more.
  c.drop("workflow_state", id);
}

using OpFn = void (*)(Ctx&);

// Every client reads every object it is sent as its kind's record, and one that does not read
// fails the reader's whole list: an object goes into the log only as its record.
void check_records(const Ctx& c, std::span<const Change> changes) {
  for (const Change& change : changes) {
    // A removal carries no object, so there is nothing to check.
    if (change.op != Op::upsert) continue;
    if (auto why = misfit(change.entity, change.data)) {
      refuse(400, fmt::format("{}: {}", c.type, *why));
    }
  }
}

// A sync page or a live frame carries an object four levels down (page, changes, change, the
// object), and a request carries an operation's values three down (request, mutations, the
// operation), so what a request stores sits at most one level deeper than it came; the clients'
// readers stop at json::Reader::kMaxDepth, and their caches and frames add levels of their own.
// Half of the readers' depth leaves all of that room and is far beyond any real request.
constexpr int kDeepestRequest = json::Reader::kMaxDepth / 2;

// The words a request may use as `type`; an operation missing here is unknown to mutate. The table
// is built on the first call and kept. Lambdas without captures convert to plain function
// pointers, and here they fill in the kind and key names for operations that share a function.
const std::unordered_map<std::string_view, OpFn>& operations() {
  static const std::unordered_map<std::string_view, OpFn> table{
      {"create_channel", op_create_channel},
      {"update_channel", op_update_channel},
      {"create_direct", op_create_direct},
      {"add_channel_members", op_add_channel_members},
      {"leave_channel", op_leave_channel},
      {"remove_channel_member", op_remove_channel_member},
      {"create_project", op_create_project},
      {"toggle_favorite", [](Ctx& c) { toggle_mark(c, "favorite", "project_id", "project"); }},
      {"create_wiki_page", op_create_wiki_page},
      {"move_wiki_page", op_move_wiki_page},
      {"trash_wiki_page", op_trash_wiki_page},
      {"delete_wiki_pages", op_delete_wiki_pages},
      {"toggle_page_favorite",
       [](Ctx& c) {
         (void)need_page(c, c.id("page_id"));
         // Runs after need_page, because toggle_mark looks the page up with need alone and does
         // not check the pages above it.
         toggle_mark(c, "page_favorite", "page_id", "wiki_page");
       }},
      {"set_inbox_state", op_set_inbox_state},
      {"add_issue_comment", [](Ctx& c) { add_comment(c, "issue_comment", "issue_id", "issue"); }},
      {"edit_issue_comment", [](Ctx& c) { edit_comment(c, "issue_comment"); }},
      {"delete_issue_comment", [](Ctx& c) { delete_comment(c, "issue_comment"); }},
      {"add_update_comment",
       [](Ctx& c) { add_comment(c, "update_comment", "update_id", "project_update"); }},
      {"edit_update_comment", [](Ctx& c) { edit_comment(c, "update_comment"); }},
      {"delete_update_comment", [](Ctx& c) { delete_comment(c, "update_comment"); }},
      {"set_page_access", op_set_page_access},
      {"add_page_comment", op_add_page_comment},
      {"resolve_page_comment", op_resolve_page_comment},
      {"edit_page_comment",
       [](Ctx& c) {
         // edit_comment looks only at the comment and its author, so the page is checked first: an
         // author who has since been shut out of the page can no longer edit there.
         need_comment_page(c, c.need("page_comment", c.id("id")));
         edit_comment(c, "page_comment");
       }},
      {"delete_page_comment",
       [](Ctx& c) {
         // The same check as for editing; it binds admins too, who could otherwise delete comments
         // on pages kept from them.
         need_comment_page(c, c.need("page_comment", c.id("id")));
         delete_comment(c, "page_comment");
       }},
      {"rename", op_rename},
      {"set_workspace_theme", op_set_workspace_theme},
      {"update_workspace", op_update_workspace},
      {"update_profile", op_update_profile},
      {"set_setup", op_set_setup},
      {"send_message", op_send_message},
      {"edit_message", op_edit_message},
      {"delete_message", op_delete_message},
      {"toggle_reaction", op_toggle_reaction},
      {"toggle_pin", op_toggle_pin},
      {"set_status", op_set_status},
      {"mark_read", op_mark_read},
      {"set_out_of_office", op_set_out_of_office},
      {"set_notify_prefs", op_set_notify_prefs},
      {"set_channel_settings", op_set_channel_settings},
      {"invite_member", op_invite_member},
      {"change_role", op_change_role},
      {"remove_member", op_remove_member},
      {"revoke_invite", op_revoke_invite},
      {"resend_invite", op_resend_invite},
      {"set_join_link", op_set_join_link},
      {"ask_admin", op_ask_admin},
      {"resolve_access_request", op_resolve_access_request},
      {"create_issue", op_create_issue},
      {"update_issue", op_update_issue},
      {"delete_issue", op_delete_issue},
      {"create_label", op_create_label},
      {"update_label", op_update_label},
      {"delete_label", [](Ctx& c) { op_delete_label(c); }},
      {"create_state", op_create_state},
      {"update_state", op_update_state},
      {"delete_state", op_delete_state},
      {"transfer_ownership", op_transfer_ownership},
      {"delete_workspace", op_delete_workspace},
      {"update_project", op_update_project},
      {"create_milestone", op_create_milestone},
      {"update_milestone", op_update_milestone},
      {"delete_milestone", op_delete_milestone},
      {"post_project_update", op_post_project_update},
      {"delete_project_update", [](Ctx& c) { delete_object(c, "project_update"); }},
      {"create_event", op_create_event},
      {"update_event", op_update_event},
      {"delete_event",
       [](Ctx& c) {
         const Uuid id = c.id("id");
         (void)need_event_to_edit(c, id);
         // Reached only by those who may edit the event, so being invited to it is not enough.
         c.drop("event", id);
       }},
      {"respond_to_event", op_respond_to_event},
  };
  return table;
}

}  // namespace

// Refusals come back as the error value, not as an exception. The request, the workspace and the
// membership are checked before the first operation, and the log is written only after the last
// one.
Outcome<MutationResult> mutate(Store& store, Uuid user, const json::Value& request) {
  try {
    const json::Value* ws_value = request.find("workspace_id");
    const json::Value* list = request.find("mutations");
    // The request may also come as an array of two, the workspace id and then the list, instead of
    // an object with named fields.
    if (request.is_array() && request.size() == 2) {
      ws_value = &request[0];
      list = &request[1];
    }
    if (!ws_value || !list || !list->is_array()) {
      refuse(400, "a mutation request needs workspace_id and mutations");
    }
    auto ws_id = id_of(*ws_value);
    if (!ws_id) refuse(400, "workspace_id is not an id");
    WorkspaceState* ws = store.workspace(*ws_id);
    // A workspace marked as deleted gets the same answer as one that never existed.
    if (!ws || ws->deleted) refuse(404, "no such workspace");
    if (!store.member(*ws_id, user)) refuse(403, "not a member of this workspace");
    if (nesting(request) > kDeepestRequest) {
      refuse(400, fmt::format("a mutation request nests deeper than {} levels", kDeepestRequest));
    }

    // Everything the operations share. It is declared inside the try so that it is destroyed, and
    // the objects put back, before the catch block runs.
    Ctx c{store, *ws, user, store.now(), ws->objects, {}, {}, {}, nullptr, {}, {}};
    for (const auto& m : list->as_array()) {
      if (!m["type"].is_string()) refuse(400, "a mutation needs a type");
      c.m = &m;
      c.type = m["type"].as_string();
      auto op = operations().find(c.type);
      if (op == operations().end()) refuse(400, fmt::format("unknown operation `{}`", c.type));
      // Marks where this operation's changes begin: with 3 recorded so far and 2 added, only the
      // last 2 are checked. Checking after each operation also lets the message name the right
      // one.
      const std::size_t first = c.changes.size();
      std::map<Uuid, std::size_t> others;
      for (const auto& [other, changes] : c.other_changes) others[other] = changes.size();
      op->second(c);
      check_records(c, std::span(c.changes).subspan(first));
      for (const auto& [other, changes] : c.other_changes) {
        // A workspace that this operation was the first to touch is not yet in `others`; the map
        // then supplies 0, and its changes are checked from the start.
        check_records(c, std::span(changes).subspan(others[other]));
      }
    }

    // Must come before the first append, which applies the changes itself and would otherwise find
    // them already made.
    c.undo();
    MutationResult result;
    Batch main = store.append(*ws_id, std::move(c.changes));
    // Operations that only queue callbacks, such as an invitation, leave no changes, and then no
    // batch is made for this workspace.
    if (!main.changes.empty()) result.batches.push_back(std::move(main));
    for (auto& [other, changes] : c.other_changes) {
      if (!changes.empty()) result.batches.push_back(store.append(other, std::move(changes)));
    }
    // In the order they were queued, so for one setting the last operation of the request wins.
    for (auto& f : c.on_commit) f();
    // Read after the append, so it includes this request's changes; without any it is simply the
    // current head.
    result.last_seq = store.workspace(*ws_id)->head;
    return result;
  } catch (const Refusal& r) {
    return std::unexpected(r);
  }
}

}  // namespace vusk::local
