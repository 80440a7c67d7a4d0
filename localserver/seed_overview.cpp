// Forty projects for the projects overview: every status, leads among the members and one a
// guest, latest updates an hour, a week and a month old or none, milestones done, undated and
// dated, and targets yesterday, today and ahead (the demo's one favourite stays the only one).
// For the timeline and the weekly review: one of Ada's projects updated at this week's Monday
// 00:00 with a target two years out, and a planned project without dates or lead.

#include <fmt/format.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk::local {

void seed_overview(Server& server, const Seed& s, const std::vector<Uuid>& states) {
  SeedWriter w(server, s, 0x8004);

  std::vector<Uuid> leads{s.ada, s.grace, s.alan};
  std::optional<Uuid> guest;
  server.with_store([&](Store& st) {
    for (const char* email : {"charles@vusk.test", "mary@vusk.test"})
      if (const Person* p = st.person_by_email(email)) leads.push_back(p->id);
    if (const Person* p = st.person_by_email("emmy@studio.test")) guest = p->id;
  });

  static constexpr std::array statuses{"started", "started",   "paused",  "planned",
                                       "backlog", "completed", "canceled"};
  static constexpr std::array healths{"on_track", "at_risk", "off_track"};
  static constexpr std::array colors{"#2563EB", "#059669", "#D97706", "#DC2626", "#7C3AED",
                                     "#DB2777", "#0891B2", "#65A30D", "#9333EA", "#EA580C"};
  static constexpr std::array names{
      "Analytical Notes", "Bernoulli Tables",  "Carry Mechanism", "Difference Columns",
      "Engine House",     "Figure Wheels",     "Gear Catalogue",  "Hollerith Cards",
      "Index Register",   "Jacquard Loom",     "Kelvin Tides",    "Logarithm Press",
      "Mill and Store",   "Nautical Almanac",  "Orrery Repair",   "Punch Library",
      "Quadrant Survey",  "Reckoning Room",    "Slide Rules",     "Tabulator Shop",
      "Umbral Charts",    "Vernier Scales",    "Watt Governor",   "Xylograph Plates",
      "Yard Measures",    "Zodiac Dials",      "Abacus Rework",   "Brass Casting",
      "Cipher Wheels",    "Dial Faces",        "Escapement",      "Flywheel Balance",
      "Great Clock",      "Harmonic Analyser", "Ink Supply",      "Jewel Bearings",
      "Kew Observatory",  "Lathe Tooling",     "Mercury Gauges",  "Night Sky Atlas"};

  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string status = statuses[i % statuses.size()];
    const Uuid project = w.put("project", [&](json::Value& v) {
      v["name"] = names[i];
      v["key"] = fmt::format("O{}", i + 1);
      v["color"] = colors[i % colors.size()];
      v["status"] = status;
      if (i % 9 == 4 && guest) {
        v["lead_id"] = guest->str();
      } else if (i % 6 != 5) {
        v["lead_id"] = leads[i % leads.size()].str();
      }
      v["member_ids"] = json::Value::empty_array();
      v["start_date"] = w.day(-60 + std::int64_t(i));
      // Targets yesterday, today, ahead, long ago, and none.
      static constexpr std::array<std::optional<std::int64_t>, 5> targets{-1, 0, 30, -90, {}};
      if (const auto t = targets[i % targets.size()]) v["target_date"] = w.day(*t);
    });

    // Latest updates an hour, a week and a month old, or none.
    static constexpr std::array<std::optional<std::int64_t>, 4> ages{60, 7 * 1440, 30 * 1440, {}};
    if (const auto age = ages[(i / 2) % ages.size()]) {
      w.put("project_update", [&](json::Value& v) {
        v["project_id"] = project.str();
        v["author_id"] = leads[i % leads.size()].str();
        v["body"] = fmt::format(
            "Week {} on {}: the parts we waited for came in and the next step is booked. "
            "Two questions are still open with the workshop.\nMore next Friday.",
            i + 1, names[i]);
        v["health"] = healths[(i + 1) % healths.size()];
        v["created_at"] = w.ago(*age);
      });
    }

    // Milestones: one done (dated earliest), one undated without tasks, one dated ahead.
    if (i % 3 != 2) {
      const auto milestone = [&](std::string name, std::optional<std::int64_t> target,
                                 double order) {
        return w.put("milestone", [&](json::Value& v) {
          v["project_id"] = project.str();
          v["name"] = std::move(name);
          if (target) v["target_date"] = w.day(*target);
          v["sort_order"] = order;
        });
      };
      const Uuid done = milestone("Drawings", -20, 1);
      milestone("Sign-off", std::nullopt, 2);
      const Uuid ahead = milestone("First run", 25 + std::int64_t(i), 3);
      // Tasks so the progress shows: the done milestone's tasks are all done.
      for (int t = 0; t < 4; ++t) {
        w.put("issue", [&](json::Value& v) {
          v["number"] = t + 1;
          v["title"] = fmt::format("Step {}", t + 1);
          v["state_id"] = states[t < 2 ? 3 : std::size_t(t % 3)].str();
          v["priority"] = "medium";
          v["creator_id"] = s.ada.str();
          v["project_id"] = project.str();
          v["milestone_id"] = (t < 2 ? done : ahead).str();
          v["label_ids"] = json::Value::empty_array();
          v["sort_order"] = double(t + 1);
          v["created_at"] = w.ago(3 * 1440);
          v["updated_at"] = w.ago(60);
          if (t < 2) v["completed_at"] = w.ago(1440);
        });
      }
    }
  }

  const Uuid reform = w.put("project", [&](json::Value& v) {
    v["name"] = "Calendar Reform";
    v["key"] = "O41";
    v["color"] = "#0F766E";
    v["status"] = "started";
    v["lead_id"] = s.ada.str();
    v["member_ids"] = json::Value::empty_array();
    v["start_date"] = w.day(-14);
    v["target_date"] = w.day(730);
  });
  w.put("project_update", [&](json::Value& v) {
    v["project_id"] = reform.str();
    v["author_id"] = s.ada.str();
    v["body"] = "The leap-year tables are drafted; the month names are next.";
    v["health"] = "on_track";
    v["created_at"] = w.this_monday();
  });
  w.put("project", [&](json::Value& v) {
    v["name"] = "Star Catalogue";
    v["key"] = "O42";
    v["color"] = "#7C3AED";
    v["status"] = "planned";
    v["member_ids"] = json::Value::empty_array();
  });
}

}  // namespace vusk::local
