#pragma once
// The project page's rules, free of views: the about text's paragraphs and labels, the activity
// roll-up and its day sections, the milestones' marks and the progress texts, the task-key
// cleaning, the new project's setup plan and the small texts of the rail and the sheet.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/projects.h"

namespace vusk::kit {
class Days;
}

namespace vusk::projects {

// ---------------------------------------------------------------------------------------------
// About text

namespace about {

// The paragraphs: cut at every two line breaks in a row, each trimmed, empty ones dropped.
[[nodiscard]] QStringList paragraphs(const QString& text);
// Where the label separator ": " of a line starts: at most 24 characters (graphemes) before it,
// none of them a full stop, an exclamation or question mark or a line break.
[[nodiscard]] std::optional<qsizetype> label(const QString& line);

// One styled run of a paragraph.
struct Run {
  QString text;
  bool label = false;  // semibold, full text colour
  bool operator==(const Run&) const = default;
};
struct Paragraph {
  bool lead = false;  // the first paragraph without a label of its own
  std::vector<Run> runs;
  bool operator==(const Paragraph&) const = default;
};
// The read view's paragraphs as runs: lines trimmed of spaces and tabs, empty ones dropped, joined
// by a blank when every line has a label, else by a line break.
[[nodiscard]] std::vector<Paragraph> layout(const QString& text);
// One paragraph as rich text from escaped runs: labels in `labelColor` and semibold.
[[nodiscard]] QString html(const Paragraph& paragraph, const QString& labelColor);

}  // namespace about

// ---------------------------------------------------------------------------------------------
// Activity

namespace activity {

struct Group {
  std::vector<ActivityRecord> lines;  // newest first
  [[nodiscard]] std::string id() const { return lines.empty() ? std::string() : lines[0].id; }
};
struct Day {
  QString title;
  bool today = false;
  std::vector<Group> groups;
};

// One group per person, kind, local day and (for moves) target status or (for assignments)
// assignee, at the place of its newest line.
[[nodiscard]] std::vector<Group> rollUp(const std::vector<ActivityRecord>& lines,
                                        const kit::Days& days);
// "Today", "Yesterday", else the weekday, month and day in the locale's words.
[[nodiscard]] QString dayTitle(std::int64_t createdAt, const kit::Days& days);
[[nodiscard]] std::vector<Day> sections(const std::vector<Group>& groups, const kit::Days& days);

}  // namespace activity

// ---------------------------------------------------------------------------------------------
// Progress and milestones

// round(fraction x 100) with "%", or "No tasks" without tasks.
[[nodiscard]] QString percentText(const Progress& p);
// "3 of 5 tasks done", or "No tasks".
[[nodiscard]] QString milestoneTip(const Progress& p);
enum class Fill { none, half, full };
// Done milestones are full, the first not done is half, the rest are empty.
[[nodiscard]] std::vector<Fill> milestoneFills(const std::vector<MilestoneRecord>& milestones);
// The milestone icon's upper layer: none below or at 0 (and for NaN), half, full from 1 on.
[[nodiscard]] Fill milestoneIconFill(double fraction);

// ---------------------------------------------------------------------------------------------
// Texts of the rail, the updates and the sheet

[[nodiscard]] QString statusTitle(ProjectStatusRecord status);
[[nodiscard]] std::optional<ProjectStatusRecord> statusNamed(const QString& title);
[[nodiscard]] QString healthTitle(HealthRecord health);
[[nodiscard]] HealthRecord healthNamed(const QString& title);
// The label colour at the number of labels, modulo 8; the project colour at the number of
// projects, modulo 10.
[[nodiscard]] QString labelColor(std::size_t labels);
[[nodiscard]] QString projectColor(std::size_t projects);
extern const std::vector<QString> projectPalette;
// The dates row: "Mar 4 → Apr 1", "Mar 4 →", "→ Apr 1", or empty for no dates.
[[nodiscard]] QString datesText(const std::optional<QString>& startShort,
                                const std::optional<QString>& targetShort);
// Removes the first occurrence, else appends.
[[nodiscard]] std::vector<std::string> toggled(std::vector<std::string> ids, const std::string& id);
// The first word of a name split at spaces; the whole name when there is none.
[[nodiscard]] QString firstName(const QString& name);
[[nodiscard]] QString membersLabel(std::size_t members);
// The key the sheet shows: the typed key, else three cleaned characters of the name, else "KEY".
[[nodiscard]] QString shownKey(const QString& name, const QString& key);
// The about text up to its first blank line.
[[nodiscard]] QString channelDescription(const QString& trimmedAbout);
// One line of an older update: its plain text with line ends as blanks.
[[nodiscard]] QString preview(const std::string& body);
// The older updates that hold the comment (a root or a reply).
[[nodiscard]] std::vector<std::string> updatesHolding(
    const std::vector<ProjectUpdateRecord>& updates, const std::string& commentId);
// The newest update's time: the largest whole unit, named where the language names it.
[[nodiscard]] QString relativeTime(std::int64_t createdAt, const kit::Days& days);

// ---------------------------------------------------------------------------------------------
// The task key

struct KeyField {
  // Full upper-casing, then the graphemes that are one ASCII letter or digit, at most seven.
  [[nodiscard]] static QString clean(const QString& text);
};

// ---------------------------------------------------------------------------------------------
// The new project's setup

// What the sheet holds when "Create project" is pressed.
struct SheetValues {
  std::string name;
  std::optional<std::string> key;
  std::string color;
  std::string about;  // as typed
  ProjectStatusRecord status = ProjectStatusRecord::backlog;
  std::optional<std::string> lead;
  std::vector<std::string> members;
  std::optional<std::string> start;
  std::optional<std::string> target;
  std::vector<std::string> labels;
  std::optional<std::string> me;
  bool makeChannel = false;
};

// One call after the creation, each only where it differs from what a new project holds.
struct SetupStep {
  enum class Kind { about, status, lead, members, start, target, labels, channel };
  Kind kind;
  std::optional<std::string> text;  // about, lead, start, target, channel name
  ProjectStatusRecord status = ProjectStatusRecord::backlog;
  std::vector<std::string> ids;  // members, labels
  std::string description;       // the channel's
  bool operator==(const SetupStep&) const = default;
};
[[nodiscard]] std::vector<SetupStep> setupPlan(const SheetValues& values);

}  // namespace vusk::projects
