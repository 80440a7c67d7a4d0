// A project whose page has something in every section: an about text with labelled lines, three
// weekly updates with comments and replies, task activity over three days, three milestones (one
// done, one under way, one ahead) and seven members, a guest among them.

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk::local {

// Builds the project from the top down, because each record stores the ids of those written before
// it: the project first, then its milestones, the tasks under them, the activity about those
// tasks, and last the updates with their comments. The states list is read by position, up to
// index 3 here, so it needs at least four entries in the order noted at TaskSeed. The project's id
// is handed back to the caller.
Uuid seed_projects(Server& server, const Seed& s, const std::vector<Uuid>& states) {
  // Ids of their own range, apart from the other seeds', and the same on every start.
  SeedWriter w(server, s, 0x8003);

  // The teammates the chat's seed made, found by their addresses.
  std::vector<Uuid> members{s.ada, s.grace, s.alan};
  // These people must exist before this runs. An address that isn't found is skipped and the later
  // ones move up a place, while the task list below picks assignees by position. With all four
  // found, members[3] is charles, members[4] mary and members[5] henrietta.
  server.with_store([&](Store& st) {
    for (const char* email :
         {"charles@vusk.test", "mary@vusk.test", "henrietta@vusk.test", "emmy@studio.test"})
      if (const Person* p = st.person_by_email(email)) members.push_back(p->id);
  });

  const Uuid project = w.put("project", [&](json::Value& v) {
    v["name"] = "Calculating Engine";
    v["key"] = "CE";
    v["color"] = "#7C3AED";
    v["status"] = "started";
    v["lead_id"] = s.grace.str();
    v["member_ids"] = json::Value::empty_array();
    for (Uuid m : members) v["member_ids"].push_back(m.str());
    v["start_date"] = w.day(-30);
    v["target_date"] = w.day(45);
    v["about"] =
        "A machine that tabulates polynomials by the method of differences, printed without a "
        "slip of the pen.\n\n"
        "Why now: the nautical tables are full of errors and ships are lost to them.\n"
        "Done when: the engine prints a table of squares to seven places.\n\n"
        "Out of scope: the general-purpose design; it gets its own project.";
  });

  // Targets are in days from today, negative for the past. Drawings at -10 is already behind, and
  // the last one at 40 still falls before the project's own target at 45.
  const auto milestone = [&](std::string name, std::int64_t target, double order) {
    return w.put("milestone", [&](json::Value& v) {
      v["project_id"] = project.str();
      v["name"] = std::move(name);
      v["target_date"] = w.day(target);
      v["sort_order"] = order;
    });
  };
  const Uuid drawings = milestone("Drawings signed off", -10, 1);
  const Uuid parts = milestone("Parts cast", 12, 2);
  const Uuid trial = milestone("Trial run", 40, 3);

  struct TaskSeed {
    const char* title;
    // A position in the states list passed in, not an id.
    std::size_t state;  // Backlog, Todo, In Progress, Done, Canceled
    Uuid milestone;
    Uuid assignee;
  };
  // The states give each milestone its progress: both drawing tasks are done, the parts have one
  // done, one in progress and one to do, and the trial's only task is in the backlog.
  const TaskSeed seeds[] = {
      {"Draw the figure wheels", 3, drawings, s.grace},
      {"Draw the carry levers", 3, drawings, s.alan},
      {"Cast the figure wheels", 3, parts, members[3]},
      {"Cast the carry levers", 2, parts, s.ada},
      {"Polish the axles", 1, parts, members[4]},
      {"Print the first table", 0, trial, members[5]},
  };
  // Kept in step with seeds, so one index finds both a task's id and its title.
  std::vector<Uuid> tasks;
  std::int64_t number = 1;
  for (const auto& t : seeds) {
    tasks.push_back(w.put("issue", [&](json::Value& v) {
      v["number"] = number;
      v["title"] = t.title;
      v["state_id"] = states[t.state].str();
      v["priority"] = "medium";
      v["assignee_id"] = t.assignee.str();
      v["creator_id"] = s.grace.str();
      v["project_id"] = project.str();
      v["milestone_id"] = t.milestone.str();
      v["label_ids"] = json::Value::empty_array();
      v["sort_order"] = static_cast<double>(number);
      // Each task is an hour newer than the one before: the first is 7200 - 60 = 7140 minutes old,
      // the sixth 6840.
      v["created_at"] = w.ago(5 * 1440 - number * 60);
      v["updated_at"] = w.ago(60);
      if (t.state == 2) v["started_at"] = w.ago(600);
      if (t.state == 3) v["completed_at"] = w.ago(1440);
    }));
    ++number;
  }

  // Activity over three days: today, yesterday and the day before, some of it rolled up.
  const auto activity = [&](Uuid actor, const char* kind, std::size_t task,
                            std::optional<std::size_t> state, std::optional<Uuid> assignee,
                            std::int64_t minutes_ago) {
    // The task argument counts from 0 but task numbers from 1, so index 3 is shown as CE-4. The
    // prefix is written out here and has to match the project's key. A state or assignee that
    // isn't given is stored as null.
    w.put("activity", [&](json::Value& v) {
      v["project_id"] = project.str();
      v["actor_id"] = actor.str();
      v["kind"] = kind;
      v["issue_id"] = tasks[task].str();
      v["issue_ref"] = fmt::format("CE-{}", task + 1);
      v["issue_title"] = seeds[task].title;
      v["state_id"] = state ? json::Value(states[*state].str()) : json::Value();
      v["assignee_id"] = assignee ? json::Value(assignee->str()) : json::Value();
      v["created_at"] = w.ago(minutes_ago);
    });
  };
  activity(s.ada, "moved", 3, 2, std::nullopt, 30);
  activity(s.grace, "completed", 2, 3, std::nullopt, 90);
  activity(s.grace, "assigned", 4, std::nullopt, members[4], 120);
  activity(s.grace, "created", 5, std::nullopt, std::nullopt, 1440 + 60);
  activity(s.grace, "created", 4, std::nullopt, std::nullopt, 1440 + 70);
  activity(s.grace, "created", 3, std::nullopt, std::nullopt, 1440 + 80);
  activity(s.alan, "completed", 1, 3, std::nullopt, 2 * 1440 + 30);
  activity(s.grace, "completed", 0, 3, std::nullopt, 2 * 1440 + 60);
  activity(s.ada, "assigned", 1, std::nullopt, std::nullopt, 2 * 1440 + 90);

  // Three weekly updates, the newest first, each with a thread.
  struct UpdateSeed {
    Uuid author;
    const char* body;
    const char* health;
    std::int64_t days_ago;
  };
  const UpdateSeed updates[] = {
      {s.grace,
       "The figure wheels are cast and true. The carry levers are on the lathe; polishing the "
       "axles starts Monday.",
       "on_track", 1},
      {s.grace,
       "Casting slipped a week: the foundry's second furnace is down.\nWe are sharing time on "
       "the first one.",
       "at_risk", 8},
      {s.grace, "All drawings are signed off. Casting starts next week.", "on_track", 15},
  };
  for (const auto& u : updates) {
    const Uuid update = w.put("project_update", [&](json::Value& v) {
      v["project_id"] = project.str();
      v["author_id"] = u.author.str();
      v["body"] = u.body;
      v["health"] = u.health;
      v["created_at"] = w.ago(u.days_ago * 1440);
    });
    const auto comment = [&](Uuid author, const char* body, std::optional<Uuid> parent,
                             std::int64_t minutes_after) {
      return w.put("update_comment", [&](json::Value& v) {
        v["update_id"] = update.str();
        v["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
        v["author_id"] = author.str();
        v["body"] = body;
        // Counts forward from the update's own time: for the update a day old, a comment 30
        // minutes after it is 1440 - 30 = 1410 minutes old. Keeping minutes_after under 1440 keeps
        // that thread in the past.
        v["created_at"] = w.ago(u.days_ago * 1440 - minutes_after);
      });
    };
    // The id is kept so the next comment can be a reply to it; the third has no parent and starts
    // a line of its own.
    const Uuid question = comment(s.ada, "Do we still make the trial run in time?", {}, 30);
    comment(s.grace, "Yes, if the axles are done by Friday.", question, 45);
    comment(s.alan, "I can help with the polishing.", {}, 90);
  }
  return project;
}

}  // namespace vusk::local
