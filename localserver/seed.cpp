/*
 * Fills a server with a demo workspace: people, channels, messages, projects, tasks, pages, calls
 * and personal marks, all dated relative to the server's clock. seed_demo() drives it: people and
 * workspace go straight into the store, then a Builder makes blank entities, fills them and
 * upserts them without a push, parents before whatever names their ids. The ids it needs later are
 * kept in the Seed, which is handed on to the other seeding functions. SeedWriter offers ids and
 * dates from a separate id range, and the time helpers work in the machine's local zone.
 */
#include "localserver/seed.h"

#include <fmt/format.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vusk::local {

// The day number on the local calendar, not the UTC one: at 23:30 UTC a machine two hours ahead
// already gets the next day. The plain division by 86,400, a UTC day, is only the fallback for
// when no valid date can be formed.
std::int64_t local_day(DateTime now) {
  const std::time_t at = now.seconds;
  std::tm t{};
  localtime_r(&at, &t);
  // std::tm counts years from 1900 and months from 0, hence the two corrections.
  const auto day = Date::from_ymd(t.tm_year + 1900, unsigned(t.tm_mon + 1), unsigned(t.tm_mday));
  return day ? day->days_since_epoch() : now.seconds / 86'400;
}

// Goes the other way from local_day(): a day number and a local wall-clock time become a moment.
DateTime local_wall(std::int64_t day, int hour, int minute) {
  const Date d = Date::from_days(day);
  std::tm t{};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // -1 lets mktime work out whether daylight saving applies on that day; a fixed 0 or 1 could
  // shift the result by an hour for part of the year.
  t.tm_isdst = -1;
  return DateTime{std::int64_t(std::mktime(&t)), 0};
}

// Ada's snoozed and done rows and an all-day invitation (seed_inbox.cpp).
void seed_inbox(Server& server, const Seed& seed);

// Adds one reply to a thread's root message. The root must already be stored, since the lookup is
// dereferenced unchecked, and each call adds one, so call it once per reply.
void count_reply(Server& server, Uuid workspace, Uuid root, DateTime at) {
  json::Value m = *server.object(workspace, "message", root);
  // A count that is missing or not an integer starts from 0.
  m["reply_count"] = m["reply_count"].get_i64().value_or(0) + 1;
  std::optional<DateTime> was;
  if (const auto* last = m["last_reply_at"].get_string()) {
    if (auto t = DateTime::parse(*last)) was = *t;
  }
  // The time only moves forward, so replies can be seeded in any order: after one from 35 minutes
  // ago, one from 160 minutes ago raises the count but leaves the time alone. A time that is
  // absent or does not parse is replaced.
  if (!was || *was < at) m["last_reply_at"] = at.str();
  server.upsert(workspace, "message", std::move(m), Push::no);
}

namespace {

// Carries what every seeded entity needs: the workspace, one fixed "now" and the id counter. It
// must stay a single object passed by reference, because a copy would count on its own and hand
// out the same ids twice.
struct Builder {
  Server& server;
  // Set only once the workspace exists; blank() and put() both use it, so neither may be called
  // before that.
  Uuid ws;
  DateTime now;
  std::uint64_t made = 0;

  // The seed's ids are the same on every start, so a reset keeps what the app remembers valid.
  Uuid fresh() { return *Uuid::parse(fmt::format("0190f000-0000-7000-8000-{:012x}", ++made)); }

  [[nodiscard]] std::string ago(std::int64_t minutes) const {
    return DateTime{now.seconds - minutes * 60, 0}.str();
  }
  // Starts from the kind's blank entity, so callers set only the fields that matter to them. The
  // id is passed in because some entities are keyed by another entity's id.
  json::Value blank(std::string_view kind, Uuid id) const {
    json::Value v = blank_entity(kind);
    v["id"] = id.str();
    v["workspace_id"] = ws.str();
    return v;
  }
  Uuid put(std::string_view kind, json::Value v) {
    // The id is read before `v` is moved into the upsert. An entity without a readable id is a
    // precondition failure here, as both lookups are dereferenced.
    Uuid id = *Uuid::parse(*v["id"].get_string());
    server.upsert(ws, kind, std::move(v), Push::no);
    return id;
  }
  Uuid channel(std::string name, std::string_view kind, std::vector<Uuid> members,
               std::string description) {
    json::Value c = blank("channel", fresh());
    c["name"] = std::move(name);
    c["kind"] = kind;
    c["member_ids"] = json::Value::empty_array();
    // Members go in as id strings, in the order given.
    for (Uuid m : members) c["member_ids"].push_back(m.str());
    c["description"] = std::move(description);
    return put("channel", std::move(c));
  }
  // Stores a message and, when it has a parent, updates the parent's reply count too. The parent
  // must therefore have been stored first. Changing a message afterwards goes through put(), which
  // does not count it again.
  Uuid message(Uuid channel, Uuid author, std::string_view author_name, std::string body,
               std::int64_t minutes_ago, std::optional<Uuid> parent = {}) {
    json::Value m = blank("message", fresh());
    m["channel_id"] = channel.str();
    m["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
    m["author_id"] = author.str();
    m["author_name"] = author_name;
    m["body"] = std::move(body);
    // Kept as a DateTime as well as text, because count_reply() compares it with the last reply's
    // time.
    const DateTime at{now.seconds - minutes_ago * 60, 0};
    m["created_at"] = at.str();
    const Uuid id = put("message", std::move(m));
    if (parent) count_reply(server, ws, *parent, at);
    return id;
  }
};

// A second project with its tasks and a docs folder of its own, and a workspace folder holding a
// folder, so every space of the app has something to show.
void seed_loom(Builder& b, const Seed& s, const std::vector<Uuid>& states) {
  json::Value project = b.blank("project", b.fresh());
  project["name"] = "Jacquard Loom";
  project["key"] = "JL";
  project["color"] = "#26b5ce";
  project["status"] = "planned";
  project["lead_id"] = s.grace.str();
  project["member_ids"] = json::Value::empty_array();
  for (Uuid m : {s.grace, s.ada}) project["member_ids"].push_back(m.str());
  const Uuid loom = b.put("project", std::move(project));

  struct TaskSeed {
    const char* title;
    std::size_t state;
    const char* priority;
    Uuid assignee;
  };
  std::int64_t number = 1;
  // The numbers run 1, 2, 3 in the order of this list and also serve as the sort order.
  for (const auto& [title, state, priority, assignee] :
       {TaskSeed{"Punch the first pattern cards", 1, "high", s.grace},
        TaskSeed{"Measure the hooks", 2, "medium", s.ada},
        TaskSeed{"Choose the card stock", 0, "none", s.grace}}) {
    json::Value task = b.blank("issue", b.fresh());
    task["number"] = number;
    task["title"] = title;
    task["state_id"] = states[state].str();
    task["priority"] = priority;
    task["assignee_id"] = assignee.str();
    task["creator_id"] = s.grace.str();
    task["project_id"] = loom.str();
    task["sort_order"] = static_cast<double>(number);
    // Higher numbers are newer: task 1 was created 840 minutes ago and task 3 720 minutes ago,
    // each updated 100 minutes after its creation.
    task["created_at"] = b.ago(900 - number * 60);
    task["updated_at"] = b.ago(800 - number * 60);
    // Task 2 is the one in this state. Its start, 700 minutes ago, falls between its creation at
    // 780 and its update at 680.
    if (state == 2) task["started_at"] = b.ago(700);
    ++number;
    b.put("issue", std::move(task));
  }

  // A missing parent or project is written as an explicit null. The id comes back so that a folder
  // can be named as parent by the pages made after it.
  const auto page = [&](std::string title, std::string_view kind, std::optional<Uuid> parent,
                        std::optional<Uuid> project_id, std::int64_t order,
                        std::int64_t minutes_ago) {
    json::Value p = b.blank("wiki_page", b.fresh());
    p["title"] = std::move(title);
    p["kind"] = kind;
    p["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
    p["project_id"] = project_id ? json::Value(project_id->str()) : json::Value();
    p["sort_order"] = order;
    p["owner_id"] = s.grace.str();
    p["created_at"] = b.ago(minutes_ago);
    p["updated_at"] = b.ago(minutes_ago);
    return b.put("wiki_page", std::move(p));
  };
  // Only the top folder names the project; the pages and the folder below it are tied to it
  // through their parents alone.
  const Uuid docs = page("Jacquard Loom", "folder", std::nullopt, loom, 4, 650);
  page("Card format", "page", docs, std::nullopt, 1, 640);
  const Uuid drafts = page("Drafts", "folder", docs, std::nullopt, 2, 630);
  page("Pattern ideas", "page", drafts, std::nullopt, 1, 620);
  const Uuid meetings = page("Meetings", "folder", std::nullopt, std::nullopt, 5, 610);
  const Uuid weekly = page("Weekly", "folder", meetings, std::nullopt, 1, 600);
  page("Monday sync", "page", weekly, std::nullopt, 1, 590);
}

}  // namespace

// Reads the clock once, so that everything one writer dates is relative to the same moment.
SeedWriter::SeedWriter(Server& server, const Seed& seed, std::uint16_t range)
    : server_(server),
      seed_(seed),
      range_(range),
      now_(server.with_store([](Store& st) { return st.now(); })) {}

// The range fills the fourth group of the id, which keeps writers apart: range 0x8200 would begin
// at 0190f000-0000-7000-8200-000000000001. Two writers with the same range would repeat each
// other's ids, and 8000 and 8100 are already used in this file, by Builder and by the later page
// edits.
Uuid SeedWriter::next_id() {
  return *Uuid::parse(fmt::format("0190f000-0000-7000-{:04x}-{:012x}", range_, ++made_));
}

std::string SeedWriter::ago(std::int64_t minutes) const {
  return DateTime{now_.seconds - minutes * 60, 0}.str();
}

// Counts from the local calendar day, so 0 is today as the machine's user sees it and a negative
// number lies in the past.
std::string SeedWriter::day(std::int64_t days) const {
  return Date::from_days(local_day(now_) + days).str();
}

std::string SeedWriter::this_monday() const {
  const std::time_t now = now_.seconds;
  std::tm t{};
  localtime_r(&now, &t);
  // tm_wday is 0 on Sunday, so this steps back 6 days on a Sunday, 0 on a Monday and 2 on a
  // Wednesday. The day of the month may drop to 0 or below, which mktime turns into a date in the
  // previous month.
  t.tm_mday -= (t.tm_wday + 6) % 7;
  t.tm_hour = t.tm_min = t.tm_sec = 0;
  // Worked out afresh, since the clocks may have changed between Monday and now.
  t.tm_isdst = -1;
  return DateTime{std::int64_t(std::mktime(&t)), 0}.str();
}

namespace {

// Three pending invitations: a member's sent by Grace, one that has expired, and a guest's.
void seed_invites(Server& server, const Seed& s) {
  server.with_store([&](Store& st) {
    const DateTime now = st.now();
    const auto invite = [&](std::string email, std::string role, std::string by,
                            std::int64_t sentHoursAgo, std::int64_t expiresInHours,
                            std::string access) {
      json::Value i;
      // A new id on every start, unlike the entities made through Builder::fresh().
      i["id"] = Uuid::new_v7().str();
      i["email"] = std::move(email);
      i["role"] = std::move(role);
      i["invited_by"] = std::move(by);
      i["sent_at"] = DateTime{now.seconds - sentHoursAgo * 3600, 0}.str();
      // Negative hours put the expiry in the past: the second invitation was sent 216 hours ago
      // and ran out 48 hours ago.
      i["expires_at"] = DateTime{now.seconds + expiresInHours * 3600, 0}.str();
      i["access"] = std::move(access);
      // The workspace must exist by now; invitations are added to its own list in the store, not
      // upserted as entities.
      st.workspace(s.workspace)->invites.push_back(std::move(i));
    };
    invite("lise@vusk.test", "member", "Grace Hopper", 3, 6 * 24 - 3, "");
    invite("emilie@vusk.test", "member", "Ada Lovelace", 9 * 24, -2 * 24, "");
    invite("rosalind@studio.test", "guest", "Ada Lovelace", 26, 5 * 24, "#design");
  });
}

}  // namespace

// Builds everything in order of dependence and returns the ids that callers need. Ids are handed
// out in call order, so a fresh() inserted in the middle shifts the ids of whatever follows it in
// this function.
Seed seed_demo(Server& server) {
  Seed s;
  Builder b{server, Uuid{}, server.with_store([](Store& st) { return st.now(); })};
  // Done in the store directly, as Builder cannot put anything before there is a workspace. Ada
  // gets id 1, Grace 2, Alan 3, the workspace 4 and the memberships 5 to 7.
  server.with_store([&](Store& st) {
    s.ada = st.add_person("ada@vusk.test", "Ada Lovelace", b.fresh());
    s.grace = st.add_person("grace@vusk.test", "Grace Hopper", b.fresh());
    s.alan = st.add_person("alan@vusk.test", "Alan Turing", b.fresh());
    s.workspace = st.add_workspace("Analytical Engines", b.fresh()).workspace;
    st.add_member(s.workspace, s.ada, "owner", b.fresh());
    st.add_member(s.workspace, s.grace, "admin", b.fresh());
    st.add_member(s.workspace, s.alan, "member", b.fresh());
  });
  // From here on blank() and put() have a workspace to write to.
  b.ws = s.workspace;
  {
    // Everyone here has an address at the domain; joining by it stays off until an admin allows it.
    json::Value w = *server.object(s.workspace, "workspace", s.workspace);
    w["email_domain"] = "vusk.test";
    w["domain_join"] = false;
    b.put("workspace", std::move(w));
  }
  std::vector<Uuid> everyone{s.ada, s.grace, s.alan};
  s.general = b.channel("general", "public", everyone, "Company-wide news and questions");
  s.random = b.channel("random", "public", everyone, "Anything goes");
  s.design = b.channel("design", "private", {s.ada, s.grace}, "Sketches before they are real");
  // The direct conversation has no name and no description; its two members are what sets it
  // apart.
  s.direct = b.channel("", "direct", {s.ada, s.grace}, "");

  // Root of the thread that two replies join here and a third one further down.
  Uuid hello = b.message(s.general, s.ada, "Ada Lovelace", "Welcome to the workspace!", 180);
  b.message(s.general, s.grace, "Grace Hopper", "Glad to be here.", 170, hello);
  b.message(s.general, s.alan, "Alan Turing", "Same here.", 160, hello);
  Uuid announcement =
      b.message(s.general, s.grace, "Grace Hopper", "The release notes are up in Docs.", 90);
  {
    // Pinned, with reactions.
    json::Value pinned = *server.object(s.workspace, "message", announcement);
    pinned["pinned_by"] = s.ada.str();
    pinned["pinned_at"] = b.ago(85);
    json::Value party;
    party["emoji"] = "🎉";
    party["user_ids"] = json::Value::empty_array();
    party["user_ids"].push_back(s.ada.str());
    party["user_ids"].push_back(s.alan.str());
    json::Value thumbs;
    thumbs["emoji"] = "👍";
    thumbs["user_ids"] = json::Value::empty_array();
    thumbs["user_ids"].push_back(s.grace.str());
    pinned["reactions"] = json::Value::empty_array();
    pinned["reactions"].push_back(std::move(party));
    pinned["reactions"].push_back(std::move(thumbs));
    b.put("message", std::move(pinned));
  }
  b.message(s.random, s.alan, "Alan Turing", "Anyone up for a game of chess?", 60);
  b.message(s.random, s.ada, "Ada Lovelace", "Only if the engine may play too.", 55);
  Uuid sketches =
      b.message(s.design, s.grace, "Grace Hopper", "First sketches of the punch-card view.", 30);
  {
    // A thread that mentions Ada.
    Uuid ask = b.message(s.design, s.grace, "Grace Hopper",
                         "@Ada Lovelace could you check the card layout?", 25, sketches);
    // Mentions are added to the stored reply and saved with put(); sending it through message()
    // again would make a second reply and raise the thread's count.
    json::Value reply = *server.object(s.workspace, "message", ask);
    reply["mentions"] = json::Value::empty_array();
    reply["mentions"].push_back(s.ada.str());
    b.put("message", std::move(reply));
  }
  {
    // A huddle that has ended, with its announcement.
    Uuid started = b.message(s.random, s.alan, "Alan Turing", "started a huddle", 50);
    json::Value call = b.blank("call", b.fresh());
    call["channel_id"] = s.random.str();
    call["started_by"] = s.alan.str();
    call["started_at"] = b.ago(50);
    call["ended_at"] = b.ago(40);
    call["message_id"] = started.str();
    call["joined_ids"] = json::Value::empty_array();
    call["joined_ids"].push_back(s.alan.str());
    call["joined_ids"].push_back(s.ada.str());
    b.put("call", std::move(call));
  }
  b.message(s.direct, s.ada, "Ada Lovelace", "Do you have a minute later today?", 10);

  // Keeps the status ids in the order of kDefaultStatuses. The tasks below and several later
  // seeding functions depend on that order, so reordering the defaults changes which status each
  // task gets.
  std::vector<Uuid> states;
  double position = 1;
  for (auto [name, kind, color] : kDefaultStatuses) {
    json::Value st = b.blank("workflow_state", b.fresh());
    st["name"] = name;
    st["kind"] = kind;
    st["color"] = color;
    st["position"] = position++;
    states.push_back(b.put("workflow_state", std::move(st)));
  }
  json::Value bug = b.blank("label", b.fresh());
  bug["name"] = "Bug";
  bug["color"] = "#eb5757";
  // Only this label's id is kept, for the third task below.
  Uuid bug_id = b.put("label", std::move(bug));
  json::Value feature = b.blank("label", b.fresh());
  feature["name"] = "Feature";
  feature["color"] = "#bb87fc";
  b.put("label", std::move(feature));

  json::Value project = b.blank("project", b.fresh());
  project["name"] = "Difference Engine";
  project["key"] = "DE";
  project["color"] = "#5e6ad2";
  project["status"] = "started";
  project["lead_id"] = s.ada.str();
  project["member_ids"] = json::Value::empty_array();
  for (Uuid m : everyone) project["member_ids"].push_back(m.str());
  s.project = b.put("project", std::move(project));

  struct IssueSeed {
    const char* title;
    std::size_t state;
    const char* priority;
    Uuid assignee;
  };
  json::Value milestone = b.blank("milestone", b.fresh());
  milestone["project_id"] = s.project.str();
  milestone["name"] = "First working model";
  // Thirty days ahead on the local calendar, so the date does not slip by one near midnight.
  milestone["target_date"] = Date::from_days(local_day(b.now) + 30).str();
  milestone["sort_order"] = 1.0;
  Uuid milestone_id = b.put("milestone", std::move(milestone));

  std::int64_t number = 1;
  // Filled in number order, so issues[0] is task 1 and issues[3] is task 4; the code further down
  // relies on this.
  std::vector<Uuid> issues;
  for (const auto& [title, state, priority, assignee] :
       {IssueSeed{"Draw the gear train", 3, "high", s.ada},
        IssueSeed{"Order brass for the columns", 2, "medium", s.grace},
        IssueSeed{"Fix the carry mechanism", 1, "urgent", s.alan},
        IssueSeed{"Write the operating notes", 0, "low", s.ada}}) {
    json::Value issue = b.blank("issue", b.fresh());
    issue["number"] = number;
    issue["title"] = title;
    issue["state_id"] = states[state].str();
    issue["priority"] = priority;
    issue["assignee_id"] = assignee.str();
    issue["creator_id"] = s.ada.str();
    issue["project_id"] = s.project.str();
    issue["sort_order"] = static_cast<double>(number);
    // Creation runs from 540 minutes ago for task 1 to 360 for task 4, so higher numbers are
    // newer.
    issue["created_at"] = b.ago(600 - number * 60);
    issue["updated_at"] = b.ago(300 - number * 30);
    // The states are indexes into `states`; the task in state 2 gets a start time and the one in
    // state 3 a completion time.
    if (state == 2) issue["started_at"] = b.ago(200);
    if (state == 3) issue["completed_at"] = b.ago(100);
    if (number == 3) {
      issue["label_ids"] = json::Value::empty_array();
      issue["label_ids"].push_back(bug_id.str());
    }
    if (number == 1) issue["milestone_id"] = milestone_id.str();
    // Due on the calendar the day after tomorrow.
    if (number == 4) issue["due_date"] = Date::from_days(local_day(b.now) + 2).str();
    ++number;
    issues.push_back(b.put("issue", std::move(issue)));
  }

  json::Value sub = b.blank("issue", b.fresh());
  // `number` was left at 5 by the loop, so the subtask continues the project's numbering. Its
  // parent is task 1.
  sub["number"] = number;
  sub["title"] = "Cut the teeth of the first wheel";
  sub["state_id"] = states[1].str();
  sub["priority"] = "medium";
  sub["assignee_id"] = s.grace.str();
  sub["creator_id"] = s.ada.str();
  sub["project_id"] = s.project.str();
  sub["parent_id"] = issues[0].str();
  sub["sort_order"] = static_cast<double>(number);
  sub["created_at"] = b.ago(240);
  sub["updated_at"] = b.ago(240);
  b.put("issue", std::move(sub));

  // Every comment made through this goes on task 1; an empty parent starts a thread, and a
  // comment's id makes a reply to it.
  const auto issue_comment = [&](Uuid author, std::string body, std::int64_t minutes_ago,
                                 std::optional<Uuid> parent) {
    json::Value c = b.blank("issue_comment", b.fresh());
    c["issue_id"] = issues[0].str();
    c["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
    c["author_id"] = author.str();
    c["body"] = std::move(body);
    c["mentions"] = json::Value::empty_array();
    c["created_at"] = b.ago(minutes_ago);
    return b.put("issue_comment", std::move(c));
  };
  Uuid question = issue_comment(s.grace, "Which module do we use for the small wheels?", 120, {});
  issue_comment(s.ada, "The same as the columns, so the parts interchange.", 110, question);

  json::Value page = b.blank("wiki_page", b.fresh());
  page["title"] = "Release notes";
  page["sort_order"] = 1;
  page["owner_id"] = s.grace.str();
  // Created just before the message of 90 minutes ago that announces the release notes.
  page["created_at"] = b.ago(95);
  page["updated_at"] = b.ago(90);
  // The page that carries the comments and the edit history below.
  const Uuid notes = b.put("wiki_page", std::move(page));

  const auto wiki_page = [&](std::string title, std::string_view kind, std::optional<Uuid> parent,
                             std::optional<Uuid> project, std::int64_t order,
                             std::int64_t minutes_ago) {
    json::Value p = b.blank("wiki_page", b.fresh());
    p["title"] = std::move(title);
    p["kind"] = kind;
    p["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
    p["project_id"] = project ? json::Value(project->str()) : json::Value();
    p["sort_order"] = order;
    p["owner_id"] = s.ada.str();
    p["created_at"] = b.ago(minutes_ago);
    p["updated_at"] = b.ago(minutes_ago);
    return b.put("wiki_page", std::move(p));
  };
  // Folders and parent pages come first, because their children need the id that put() returns.
  const Uuid handbook = wiki_page("Handbook", "folder", std::nullopt, std::nullopt, 2, 400);
  wiki_page("Onboarding", "page", handbook, std::nullopt, 1, 390);
  wiki_page("Style guide", "page", handbook, std::nullopt, 2, 380);
  const Uuid home = wiki_page("Difference Engine", "page", std::nullopt, s.project, 3, 500);
  wiki_page("Gear train notes", "page", home, std::nullopt, 1, 240);

  // Makes a comment on the release notes. The first of a thread has no thread id and carries the
  // quoted text; replies name the first comment and leave the quote empty.
  const auto page_comment = [&](Uuid author, std::string body, std::string quote,
                                std::optional<Uuid> thread, std::int64_t minutes_ago,
                                std::optional<Uuid> resolved_by = std::nullopt) {
    json::Value c = b.blank("page_comment", b.fresh());
    if (resolved_by) {
      // Resolved five minutes after it was written: a comment from 70 minutes ago is settled 65
      // minutes ago. With less than five minutes the time would fall in the future.
      c["resolved_at"] = b.ago(minutes_ago - 5);
      c["resolved_by"] = resolved_by->str();
    }
    c["page_id"] = notes.str();
    c["thread_id"] = thread ? json::Value(thread->str()) : json::Value();
    c["author_id"] = author.str();
    c["body"] = std::move(body);
    c["quote"] = std::move(quote);
    c["created_at"] = b.ago(minutes_ago);
    return b.put("page_comment", std::move(c));
  };
  const Uuid thread = page_comment(s.ada, "Should this mention the new carry lever?",
                                   "Release notes", std::nullopt, 80);
  page_comment(s.grace, "Yes, I'll add a line about it.", "", thread, 75);
  // A settled question, and one that Alan answered twice.
  const Uuid settled =
      page_comment(s.grace, "Is the date right?", "Released in 1843", std::nullopt, 70, s.ada);
  const Uuid quoted = page_comment(s.ada, "Whose words are these?", "The \"engine\" weaves algebra",
                                   std::nullopt, 60);
  page_comment(s.alan, "Ada's, from the notes.", "", quoted, 55);
  page_comment(s.alan, "Note G, to be exact.", "", quoted, 50);

  // The page's body as the editor wrote it, in four runs of edits that make its four versions:
  // today's, yesterday's, one of this year and one of last year, by two, one, five (two of them
  // not members) and one author. The edits carry placeholders for the ids of the threads and
  // people they name, of the same length, so the bytes stay valid when they are put in.
  struct SeededEdit {
    std::int64_t minutes_ago;
    // An index into `authors` below, so the order of that list must not change.
    int author;
    std::string_view bytes;
  };
  static constexpr SeededEdit kEdits[] = {
#include "localserver/seed_page_body.inc"
  };
  // These two ids are given to no person or member here, so their edits belong to people outside
  // the workspace.
  const Uuid gone_a = b.fresh(), gone_b = b.fresh();
  const Uuid authors[] = {s.ada, s.grace, s.alan, gone_a, gone_b};
  // Each pair has an id written into the edits and the real id that takes its place: three comment
  // threads, then Grace.
  const std::pair<std::string, std::string> placeholders[] = {
      {"00000000-0000-4000-8000-000000000001", thread.str()},
      {"00000000-0000-4000-8000-000000000002", settled.str()},
      {"00000000-0000-4000-8000-000000000003", quoted.str()},
      {"00000000-0000-4000-8000-000000000004", s.grace.str()}};
  std::int64_t previous_ago = -1;
  std::uint64_t later_edit = 0;
  for (const SeededEdit& e : kEdits) {
    // A copy, because the table is constant and the ids are replaced in place.
    std::string bytes(e.bytes);
    for (const auto& [from, to] : placeholders) {
      // The search resumes at the spot just replaced. That ends because the new id differs from
      // the placeholder, so the same spot cannot match twice.
      for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
        bytes.replace(at, from.size(), to);
      }
    }
    // A run's first edit names its version: those come from the seed's range.
    const bool opens_run = previous_ago < 0 || previous_ago - e.minutes_ago >= 10;
    previous_ago = e.minutes_ago;
    const Uuid id =
        opens_run ? b.fresh()
                  : *Uuid::parse(fmt::format("0190f000-0000-7000-8100-{:012x}", ++later_edit));
    server.with_store([&](Store& st) {
      // Edits go to the store's list of page updates, not through an upsert; that list is what a
      // page's versions are made from.
      st.add_page_update(
          s.workspace, notes,
          PageUpdate{id, authors[e.author], DateTime{b.now.seconds - e.minutes_ago * 60, 0},
                     std::move(bytes)});
    });
  }
  // Something recent of every kind that reaches Ada's inbox.
  json::Value assigned = b.blank("activity", b.fresh());
  assigned["project_id"] = s.project.str();
  assigned["actor_id"] = s.grace.str();
  assigned["kind"] = "assigned";
  assigned["issue_id"] = issues[3].str();
  // The reference and title are written out by hand and must agree with task 4 and the project's
  // key "DE".
  assigned["issue_ref"] = "DE-4";
  assigned["issue_title"] = "Write the operating notes";
  assigned["assignee_id"] = s.ada.str();
  assigned["created_at"] = b.ago(45);
  b.put("activity", std::move(assigned));

  json::Value task_comment = b.blank("issue_comment", b.fresh());
  task_comment["issue_id"] = issues[0].str();
  task_comment["author_id"] = s.alan.str();
  task_comment["body"] = "The second gear needs two more teeth.";
  task_comment["created_at"] = b.ago(40);
  b.put("issue_comment", std::move(task_comment));

  // The third reply to the welcome message. It moves the thread's last reply from 160 minutes ago
  // to 35.
  b.message(s.general, s.grace, "Grace Hopper", "Counting you in for Friday.", 35, hello);

  json::Value update = b.blank("project_update", b.fresh());
  update["project_id"] = s.project.str();
  update["author_id"] = s.ada.str();
  update["body"] = "The gear train is drawn; brass is on order.";
  update["health"] = "on_track";
  update["created_at"] = b.ago(120);
  // Kept for the two comments that follow; the second of them also names the first as its parent.
  const Uuid update_id = b.put("project_update", std::move(update));
  json::Value update_comment = b.blank("update_comment", b.fresh());
  update_comment["update_id"] = update_id.str();
  update_comment["author_id"] = s.grace.str();
  update_comment["body"] = "Great progress.";
  update_comment["created_at"] = b.ago(20);
  const Uuid praise = b.put("update_comment", std::move(update_comment));
  json::Value thanks = b.blank("update_comment", b.fresh());
  thanks["update_id"] = update_id.str();
  thanks["parent_id"] = praise.str();
  thanks["author_id"] = s.ada.str();
  thanks["body"] = "Thanks! The columns come next.";
  thanks["created_at"] = b.ago(18);
  b.put("update_comment", std::move(thanks));

  // The project's own channel.
  json::Value engine_channel = b.blank("channel", b.fresh());
  engine_channel["name"] = "difference-engine";
  engine_channel["kind"] = "public";
  engine_channel["member_ids"] = json::Value::empty_array();
  for (Uuid m : everyone) engine_channel["member_ids"].push_back(m.str());
  engine_channel["description"] = "Work on the Difference Engine";
  engine_channel["project_id"] = s.project.str();
  s.project_channel = b.put("channel", std::move(engine_channel));

  json::Value review = b.blank("event", b.fresh());
  review["owner_id"] = s.grace.str();
  review["calendar"] = "workspace";
  review["title"] = "Design review";
  // Starts two hours from now and lasts one hour, so it lies ahead whenever the seed is run.
  review["starts_at"] = DateTime{b.now.seconds + 2 * 3600, 0}.str();
  review["ends_at"] = DateTime{b.now.seconds + 3 * 3600, 0}.str();
  review["guests"] = json::Value::empty_array();
  for (Uuid guest : {s.grace, s.ada}) {
    json::Value g;
    g["user_id"] = guest.str();
    // Grace, who owns the event, has accepted; Ada's response stays null, so her invitation is
    // still unanswered.
    g["response"] = guest == s.grace ? json::Value("yes") : json::Value();
    g["invited_at"] = b.ago(15);
    review["guests"].push_back(std::move(g));
  }
  review["created_at"] = b.ago(15);
  b.put("event", std::move(review));

  json::Value huddle = b.blank("call", b.fresh());
  huddle["channel_id"] = s.design.str();
  huddle["started_by"] = s.grace.str();
  huddle["started_at"] = b.ago(12);
  huddle["ended_at"] = b.ago(8);
  huddle["joined_ids"] = json::Value::empty_array();
  // Grace alone joined, so this call came and went without Ada.
  huddle["joined_ids"].push_back(s.grace.str());
  b.put("call", std::move(huddle));

  json::Value request = b.blank("access_request", b.fresh());
  request["requester_id"] = s.alan.str();
  request["email"] = "charles@vusk.test";
  request["target_kind"] = "project";
  request["target_id"] = s.project.str();
  request["target_name"] = "Difference Engine";
  request["created_at"] = b.ago(5);
  b.put("access_request", std::move(request));

  // Ada's own marks, seen by her alone and keyed by what they mark, as the server keys them: the
  // project as a favourite, #random muted; and a mention in #general.
  json::Value favorite = b.blank("favorite", s.project);
  favorite["user_id"] = s.ada.str();
  favorite["project_id"] = s.project.str();
  favorite["created_at"] = b.ago(40);
  json::Value quiet = b.blank("channel_settings", s.random);
  quiet["user_id"] = s.ada.str();
  quiet["channel_id"] = s.random.str();
  quiet["muted"] = true;
  std::vector<Change> own;
  // These go through append() instead of put() because each change names the person it belongs to,
  // which put() has no argument for.
  own.push_back({0, "favorite", s.project, Op::upsert, std::move(favorite), s.ada});
  own.push_back({0, "channel_settings", s.random, Op::upsert, std::move(quiet), s.ada});
  server.append(s.workspace, std::move(own), Push::no);

  Uuid ping = b.message(s.general, s.alan, "Alan Turing",
                        "@Ada Lovelace the engine notes are ready for a look.", 3);
  // Read back and saved with put(), as with the earlier mention.
  json::Value mention = *server.object(s.workspace, "message", ping);
  mention["mentions"] = json::Value::empty_array();
  mention["mentions"].push_back(s.ada.str());
  b.put("message", std::move(mention));

  // The order matters: each call gets the Seed as filled so far, so board, overview and login are
  // set only for the calls that come after them.
  seed_loom(b, s, states);
  s.board = seed_tasks(server, s, states);
  seed_chat(server, s);
  seed_inbox(server, s);
  s.overview = seed_projects(server, s, states);
  seed_overview(server, s, states);
  seed_calendar(server, s);
  seed_docs(server, s);
  seed_people(server, s);
  s.login = seed_login_task(server, s, states);
  seed_invites(server, s);
  return s;
}

// Gives Ada a second workspace where she is only a guest, while she owns the demo one. It needs
// the Seed from seed_demo(), as Grace and Ada must already exist.
void seed_guest_workspace(Server& server, const Seed& s) {
  const Uuid other = server.add_workspace("Babbage & Co");
  server.add_member(other, s.grace, "owner");
  server.add_member(other, s.ada, "guest");
}

}  // namespace vusk::local
