// The board's project: tasks in all five kinds of status, one with five labels, each size, an
// overdue and a later due day, and a guest who is on the project. Its first task is the full
// task screen: a parent, five sub-tasks (two done), a milestone, a reference in its description,
// nine history entries and two comment threads.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk::local {

Uuid seed_tasks(Server& server, const Seed& s, const std::vector<Uuid>& states) {
  // Ids of their own range, apart from the other seeds', and the same on every start.
  SeedWriter w(server, s, 0x8002);

  // The board's guest has an address of his own: the chat's seed adds Charles Babbage as a member.
  const Uuid guest = server.with_store([&](Store& st) {
    const Uuid p = st.add_person("augustus@studio.test", "Augustus De Morgan", w.next_id());
    // The batch that the store returns is dropped, so open sockets hear nothing of this
    // membership; Server::add_member would deliver it.
    st.add_member(s.workspace, p, "guest", w.next_id());
    return p;
  });

  // The order matters, since a task takes its labels from the front: a count of 2 gives Gears and
  // Brass.
  std::vector<Uuid> labels;
  for (const auto& [name, color] : {std::pair{"Gears", "#0F766E"}, std::pair{"Brass", "#B45309"},
                                    std::pair{"Drawings", "#4338CA"}, std::pair{"Tests", "#2563EB"},
                                    std::pair{"Funding", "#BE185D"}})
    labels.push_back(w.put("label", [&](json::Value& v) {
      v["name"] = name;
      v["color"] = color;
    }));

  const Uuid project = w.put("project", [&](json::Value& v) {
    v["name"] = "Analytical Engine";
    v["key"] = "AE";
    v["color"] = "#c2410c";
    v["status"] = "started";
    v["lead_id"] = s.ada.str();
    v["member_ids"] = json::Value::empty_array();
    for (Uuid m : {s.ada, s.grace, s.alan, guest}) v["member_ids"].push_back(m.str());
  });

  // One row per task. `state` indexes `states` and `labels` counts into the five labels above,
  // both unchecked, so they must stay within 0 to 4 and 0 to 5.
  struct TaskSeed {
    const char* title;
    std::size_t state;  // Backlog, Todo, In Progress, Done, Canceled
    const char* priority;
    const char* size;    // empty: none
    // Since 0 stands for none, a task due today cannot be written in this table; -3 is three days
    // overdue and 40 lies well ahead.
    std::int64_t due;    // days from today; 0: none
    std::size_t labels;  // the first n of the five
    std::optional<Uuid> assignee;
  };
  // A row's place gives its task's number and sort order. The first row is the one that gets the
  // parent, milestone, sub-tasks, history and comments, so a new row belongs at the end.
  const TaskSeed seeds[] = {
      {"Design the store's columns", 2, "urgent", "l", -3, 5, s.ada},
      {"Cast the mill's gears", 2, "high", "m", 9, 2, s.grace},
      {"Write the card reader's notes", 1, "medium", "s", 0, 1, guest},
      {"Count the teeth per wheel", 1, "low", "", 40, 0, std::nullopt},
      {"Ask the Treasury for funding", 0, "none", "", 0, 1, s.alan},
      {"Sketch the printing apparatus", 0, "low", "m", 0, 0, std::nullopt},
      {"Assemble the trial piece", 3, "high", "l", 0, 2, s.grace},
      {"Use a steam drive", 4, "none", "", 0, 0, std::nullopt},
  };
  const Uuid milestone = w.put("milestone", [&](json::Value& v) {
    v["project_id"] = project.str();
    v["name"] = "The store";
    v["target_date"] = w.day(20);
    v["sort_order"] = 1.0;
  });
  // Made before the tasks because the first of them stores this id as its parent. With eight rows
  // the number is 8 + 6 = 14, which the first task's description spells out as AE-14; another row
  // would make it 15 and that text would have to follow.
  const Uuid engine = w.put("issue", [&](json::Value& v) {
    // After the eight tasks and the five sub-tasks of the first.
    v["number"] = static_cast<std::int64_t>(std::size(seeds)) + 6;
    v["title"] = "Build the Analytical Engine";
    v["state_id"] = states[0].str();
    v["priority"] = "none";
    v["creator_id"] = s.ada.str();
    v["project_id"] = project.str();
    v["label_ids"] = json::Value::empty_array();
    // Far behind the tasks, which sort at 1 to 8, and the sub-tasks, which end at 14.
    v["sort_order"] = 100.0;
    v["created_at"] = w.ago(2100);
    v["updated_at"] = w.ago(2100);
  });
  std::vector<Uuid> tasks;
  std::int64_t number = 1;
  for (const auto& t : seeds) {
    tasks.push_back(w.put("issue", [&](json::Value& v) {
      v["number"] = number;
      v["title"] = t.title;
      v["state_id"] = states[t.state].str();
      v["priority"] = t.priority;
      // Tests the first character, so an empty string leaves the size unset.
      v["size"] = *t.size ? json::Value(t.size) : json::Value();
      v["assignee_id"] = t.assignee ? json::Value(t.assignee->str()) : json::Value();
      v["creator_id"] = s.ada.str();
      v["project_id"] = project.str();
      v["due_date"] = t.due ? json::Value(w.day(t.due)) : json::Value();
      v["label_ids"] = json::Value::empty_array();
      for (std::size_t i = 0; i < t.labels; ++i) v["label_ids"].push_back(labels[i].str());
      v["sort_order"] = static_cast<double>(number);
      // Times are in minutes before now, and later rows are newer: task 1 was created 1940 minutes
      // ago and updated 970 ago, task 8 1520 and 760. Both stay in the past up to row 33, where
      // the update is 10 minutes old.
      v["created_at"] = w.ago(2000 - number * 60);
      v["updated_at"] = w.ago(1000 - number * 30);
      if (t.state == 2) v["started_at"] = w.ago(500);
      if (t.state == 3) v["completed_at"] = w.ago(300);
      if (t.state == 4) v["canceled_at"] = w.ago(200);
      // Both ids exist by now, as the milestone and the parent were written before this loop.
      if (number == 1) {
        v["parent_id"] = engine.str();
        v["milestone_id"] = milestone.str();
        v["description"] = fmt::format(
            "Columns of fifty wheels each hold the numbers, a part of "
            "[AE-14 Build the Analytical Engine](vusk://task/{}).\n\n"
            "A thousand numbers of fifty digits.",
            engine.str());
      }
    }));
    // After the eight rows this stands at 9, the number the first sub-task takes.
    ++number;
  }
  // Sub-tasks of the first, two of them done; the later ones stand at the ends of their columns.
  for (const auto& [title, state] : {std::pair{"Draw the carriage", std::size_t{3}},
                                     std::pair{"Draw the anticipating carriage", std::size_t{1}},
                                     std::pair{"Draw the store's racks", std::size_t{3}},
                                     std::pair{"Count the store's columns", std::size_t{0}},
                                     std::pair{"Price the store's brass", std::size_t{0}}}) {
    w.put("issue", [&](json::Value& v) {
      // Raised inside the callback, so the numbers run without gaps as long as put calls it once
      // per object. The sort order below reads the raised value: sub-task 9 sorts at 10 and
      // sub-task 13 at 14, still after the tasks.
      v["number"] = number++;
      v["title"] = title;
      v["state_id"] = states[state].str();
      v["priority"] = "none";
      v["creator_id"] = s.ada.str();
      v["project_id"] = project.str();
      v["parent_id"] = tasks[0].str();
      v["label_ids"] = json::Value::empty_array();
      v["sort_order"] = static_cast<double>(number);
      v["created_at"] = w.ago(900);
      v["updated_at"] = w.ago(900);
      if (state == 3) v["completed_at"] = w.ago(100);
    });
  }

  // The first task's history, and its threads: eight entries, a thread, one more, a thread.
  const auto entry = [&](std::string_view kind, Uuid actor, std::optional<std::size_t> state,
                         std::optional<Uuid> assignee, std::int64_t minutes_ago) {
    // Each entry belongs to the first task and carries its reference and title as text, so "AE-1"
    // has to agree with the project's key and the task's number. A state or assignee that is not
    // given is left unset.
    w.put("activity", [&](json::Value& v) {
      v["project_id"] = project.str();
      v["actor_id"] = actor.str();
      v["kind"] = kind;
      v["issue_id"] = tasks[0].str();
      v["issue_ref"] = "AE-1";
      v["issue_title"] = seeds[0].title;
      v["state_id"] = state ? json::Value(states[*state].str()) : json::Value();
      v["assignee_id"] = assignee ? json::Value(assignee->str()) : json::Value();
      v["created_at"] = w.ago(minutes_ago);
    });
  };
  // The ages fall from call to call, so the history is written oldest first. Taken together the
  // entries must end where the first row stands: the last move goes to state 2, In Progress, and
  // the last assignment names Ada.
  entry("created", s.ada, 0, std::nullopt, 1900);
  entry("assigned", s.ada, std::nullopt, s.grace, 1880);
  entry("moved", s.grace, 1, std::nullopt, 1860);
  entry("moved", s.grace, 2, std::nullopt, 1700);
  entry("moved", s.alan, 1, std::nullopt, 1600);
  // An assignment without an assignee records that the task was taken from Grace and given to
  // nobody.
  entry("assigned", s.alan, std::nullopt, std::nullopt, 1590);
  entry("assigned", s.ada, std::nullopt, s.ada, 1500);
  entry("moved", s.ada, 0, std::nullopt, 1400);
  // Returns the new comment's id so that replies can name it; without a parent the comment opens a
  // thread.
  const auto comment = [&](Uuid author, std::string body, std::int64_t minutes_ago,
                           std::optional<Uuid> parent) {
    return w.put("issue_comment", [&](json::Value& v) {
      v["issue_id"] = tasks[0].str();
      v["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
      v["author_id"] = author.str();
      v["body"] = std::move(body);
      v["mentions"] = json::Value::empty_array();
      v["created_at"] = w.ago(minutes_ago);
    });
  };
  // At 1300 and 1250 minutes ago this thread falls between the move at 1400 and the one at 1200,
  // which keeps that last move apart from the eight entries before it.
  const Uuid racks = comment(s.grace, "How many racks does the store need?", 1300, std::nullopt);
  comment(s.ada, "Ten, one for each hundred numbers.", 1250, racks);
  entry("moved", s.grace, 2, std::nullopt, 1200);
  const Uuid brass = comment(s.alan, "The brass for the columns is ordered.", 600, std::nullopt);
  // Both replies name the thread's first comment as parent, not each other, so threads stay one
  // level deep.
  comment(s.grace, "Then the racks can wait for it.", 550, brass);
  comment(s.ada, "Good, thank you both.", 500, brass);

  return project;
}

}  // namespace vusk::local

namespace vusk::local {

// Adds a second project to the same workspace, with its own person and labels. Both tasks use
// states[1], so `states` needs at least two ids. Unlike seed_tasks it returns a task's id, not the
// project's.
Uuid seed_login_task(Server& server, const Seed& s, const std::vector<Uuid>& states) {
  SeedWriter w(server, s, 0x8058);
  const Uuid bob = server.with_store([&](Store& st) {
    const Uuid p = st.add_person("bob@studio.test", "bob", w.next_id());
    st.add_member(s.workspace, p, "member", w.next_id());
    return p;
  });
  std::vector<Uuid> labels;
  for (const auto& [name, color] : {std::pair{"Design", "#DB2777"}, std::pair{"Web", "#0891B2"}})
    labels.push_back(w.put("label", [&](json::Value& v) {
      v["name"] = name;
      v["color"] = color;
    }));
  const Uuid project = w.put("project", [&](json::Value& v) {
    v["name"] = "Engineering";
    v["key"] = "ENG";
    v["color"] = "#7C3AED";
    v["status"] = "started";
    v["lead_id"] = s.ada.str();
    v["member_ids"] = json::Value::empty_array();
    for (Uuid m : {s.ada, s.grace, bob}) v["member_ids"].push_back(m.str());
  });
  // The id is not kept, because neither task below belongs to this milestone.
  w.put("milestone", [&](json::Value& v) {
    v["project_id"] = project.str();
    v["name"] = "Sign-in rework";
    v["target_date"] = w.day(30);
    v["sort_order"] = 1.0;
  });
  const auto task = [&](std::int64_t number, const char* title, std::optional<Uuid> parent,
                        bool labelled) {
    return w.put("issue", [&](json::Value& v) {
      v["number"] = number;
      v["title"] = title;
      v["state_id"] = states[1].str();
      v["priority"] = "none";
      v["creator_id"] = s.ada.str();
      v["project_id"] = project.str();
      v["parent_id"] = parent ? json::Value(parent->str()) : json::Value();
      v["label_ids"] = json::Value::empty_array();
      // Labels and due day go together: the login task has both, its sub-task neither.
      if (labelled) {
        for (Uuid l : labels) v["label_ids"].push_back(l.str());
        // A fixed day, not one counted from today as w.day gives, so the date reads the same
        // whenever the server is seeded.
        v["due_date"] = "2025-03-05";
      }
      v["sort_order"] = static_cast<double>(number);
      v["created_at"] = w.ago(700);
      v["updated_at"] = w.ago(700);
    });
  };
  // The numbers are given by hand and not counted from 1. This task comes first because the next
  // one needs its id as parent.
  const Uuid login = task(42, "Fix login flow", std::nullopt, true);
  task(43, "Keep the session after a restart", login, false);
  return login;
}

}  // namespace vusk::local
