#pragma once
// The command menu's rows and what it offers: the row values, the matching and ranking of typed
// text, the global actions and jumps, the actions of the open task, project or channel, the task
// property lists, the workspaces and themes, and the people of a group message. Everything here
// is built afresh from a read-only face of the model (`CommandHost`), which also carries out what
// a row does; the menu's own state (CommandMenuLogic) holds the stack, the query and the picks.

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/model/Routing.h"
#include "core/chat.h"
#include "core/docs.h"
#include "core/issues.h"
#include "core/projects.h"
#include "core/sidebar.h"
#include "protocol/sync/session_info.h"

namespace vusk::commands {

// The small picture in front of a row's title.
struct MarkSymbol {
  std::string name;
};
struct MarkColor {
  std::string hex;
};
struct MarkStatus {
  WorkflowStateRecord state;
};
struct MarkPriority {
  PriorityRecord priority = PriorityRecord::none;
};
struct MarkPerson {
  std::string name;
};
struct MarkLabel {
  std::string hex;
};
struct MarkSwatch {
  std::string first;
  std::string second;
};
using CommandMark = std::variant<MarkSymbol, MarkColor, MarkStatus, MarkPriority, MarkPerson,
                                 MarkLabel, MarkSwatch>;

struct CommandItem;
using CommandAction = std::function<void()>;

// A sub-list a row opens; its rows are asked for again at every showing.
struct CommandList {
  std::string title;
  std::string placeholder;
  bool multi = false;
  std::function<std::vector<CommandItem>()> items;
};
using ListPtr = std::shared_ptr<const CommandList>;

// What choosing a row does: close the menu and act, act and stay, or open a sub-list.
struct RunClose {
  CommandAction action;
};
struct RunStay {
  CommandAction action;
};
struct RunList {
  ListPtr list;
};
using CommandRun = std::variant<RunClose, RunStay, RunList>;

struct CommandItem {
  std::string id;
  std::string title;
  std::string meta;
  CommandMark mark;
  std::vector<std::string> keys;
  bool checked = false;
  std::string aliases;
  std::optional<std::string> personId;
  CommandRun run;
  // The lower-cased title, and title, meta and aliases joined by blanks: kept with the row, so
  // typing lowers only the query.
  std::string lowTitle;
  std::string haystack;
  std::string lowAliases;
};

struct CommandSection {
  std::string title;
  std::vector<CommandItem> items;
};

// Locale-independent full lower-casing (the root locale's).
[[nodiscard]] std::string lowered(std::string_view text);
// Fills a row's lower-cased texts from its title, meta and aliases.
CommandItem& prepared(CommandItem& item);
// The standard string order: canonical composition, then code point order.
[[nodiscard]] std::string orderKey(std::string_view text);

// The rows that hold every blank-separated term of the query, best ranked first (stable); the
// query as given (already trimmed); an empty query returns the rows as they are.
inline constexpr std::int64_t noLimit = std::numeric_limits<std::int64_t>::max();
[[nodiscard]] std::vector<CommandItem> filter(std::vector<CommandItem> rows, std::string_view query,
                                              std::int64_t limit = noLimit);
// The same over rows kept elsewhere: only the matches are copied.
[[nodiscard]] std::vector<CommandItem> filtered(const std::vector<CommandItem>& rows,
                                                std::string_view query,
                                                std::int64_t limit = noLimit);
// 0 when the title or the aliases begin with the lowered query, 1 when a word of the title does,
// else 2.
[[nodiscard]] int rank(const CommandItem& item, std::string_view loweredQuery);
// The query without blanks and tabs at either end.
[[nodiscard]] std::string trimmed(std::string_view query);

// A theme as the theme list shows it.
struct ThemeChoice {
  std::string code;
  std::string name;
  bool isDark = false;
  std::string sidebar;  // hex
  std::string accent;   // hex
};

// One property write to a task; the host sends it with the current workspace.
struct TaskEdit {
  enum class Field : std::uint8_t { assignee, priority, labels, due, milestone, project };
  Field field = Field::assignee;
  std::string issueId;
  std::optional<std::string> value;  // assignee, due day, milestone, project; none clears
  PriorityRecord priority = PriorityRecord::none;
  std::vector<std::string> labelIds;
};

// What the menu reads of the model and asks of it. The menu's own operations (close, picks)
// are here too, so a row's action reaches them.
class CommandHost {
 public:
  virtual ~CommandHost() = default;

  // Reads.
  [[nodiscard]] virtual const Sidebar* sidebar() const = 0;
  [[nodiscard]] virtual const std::vector<MemberRecord>& members() const = 0;
  [[nodiscard]] virtual const MemberRecord* member(const std::string& id) const;
  [[nodiscard]] virtual const std::vector<DocNode>& docPages() const = 0;
  [[nodiscard]] virtual const DocNode* page(const std::string& id) const = 0;
  [[nodiscard]] virtual std::optional<std::string> docProject(const std::string& pageId) const = 0;
  [[nodiscard]] virtual const std::vector<IssueRecord>& issues() const = 0;
  [[nodiscard]] virtual std::optional<IssueRecord> openIssue() const = 0;
  [[nodiscard]] virtual std::optional<app::Destination> selection() const = 0;
  [[nodiscard]] virtual std::vector<app::Destination> recent() const = 0;
  [[nodiscard]] virtual std::string title(const app::Destination& d) const = 0;
  // What "New" makes here: "task", "channel", "page", "event", or empty for nothing.
  [[nodiscard]] virtual std::string newThing() const = 0;
  [[nodiscard]] virtual bool canNewTask() const = 0;
  [[nodiscard]] virtual bool canGoBack() const = 0;
  [[nodiscard]] virtual const std::vector<WorkflowStateRecord>& workflowStates() const = 0;
  [[nodiscard]] virtual const std::vector<LabelRecord>& labelChoices() const = 0;
  [[nodiscard]] virtual const std::vector<ProjectChoice>& projectChoices() const = 0;
  [[nodiscard]] virtual const ProjectInfo* projectInfo() const = 0;
  [[nodiscard]] virtual std::vector<WorkspaceInfo> workspaces() const = 0;
  [[nodiscard]] virtual std::optional<std::string> workspaceId() const = 0;
  [[nodiscard]] virtual std::vector<ThemeChoice> themes() const = 0;
  [[nodiscard]] virtual std::string themeName() const = 0;
  [[nodiscard]] virtual std::string workspaceThemeName() const = 0;
  [[nodiscard]] virtual std::optional<std::string> personalThemeCode() const = 0;
  [[nodiscard]] virtual bool isFavorite(const std::string& projectId) const = 0;
  [[nodiscard]] virtual std::optional<NavItem> linkedChannel(
      const std::string& projectId) const = 0;
  [[nodiscard]] virtual std::optional<NavItem> linkedProject(
      const std::string& channelId) const = 0;
  // The main chat pane's channel header: none before it is loaded, else its muted flag.
  [[nodiscard]] virtual std::optional<bool> channelMuted() const = 0;
  [[nodiscard]] virtual QDate today() const = 0;
  // A day as the abbreviated month and the day number in the person's locale.
  [[nodiscard]] virtual QString monthDay(QDate day) const = 0;

  // The model's actions.
  virtual void select(const app::Destination& d) = 0;
  virtual void openSpace(app::AppSpace space) = 0;
  virtual void newTask() = 0;
  virtual void newTaskIn(const std::string& projectId) = 0;
  virtual void newProject() = 0;
  virtual void newChannel() = 0;
  virtual void newPage() = 0;
  virtual void setStatus() = 0;
  virtual void showShortcuts() = 0;
  virtual void goBack() = 0;
  virtual void copyText(const std::string& text) = 0;
  virtual void confirmDelete(const IssueRecord& task) = 0;
  virtual void toggleFavorite(const std::string& projectId) = 0;
  virtual void toggleMute(const std::string& channelId) = 0;
  virtual void moveIssue(const std::string& issueId, const std::string& stateId) = 0;
  virtual void editIssue(TaskEdit edit) = 0;
  virtual void selectWorkspace(const std::string& id) = 0;
  virtual void setPersonalThemeCode(std::optional<std::string> code) = 0;
  virtual void openDM(std::vector<std::string> memberIds) = 0;

  // The menu's own.
  virtual void close() = 0;
  [[nodiscard]] virtual const std::vector<std::string>& picked() const = 0;
  virtual void addPicked(const std::string& memberId) = 0;
  // The label set the menu sent last for a task, until the task is read again.
  [[nodiscard]] virtual std::optional<std::vector<std::string>> sentLabels(
      const std::string& issueId) const = 0;
  virtual void setSentLabels(const std::string& issueId, std::vector<std::string> labelIds) = 0;
};

// The lists and rows, each built from the host as it is now.
[[nodiscard]] ListPtr peopleList();
[[nodiscard]] std::vector<CommandItem> actions(CommandHost& host);
[[nodiscard]] std::vector<CommandItem> goTo(CommandHost& host);
[[nodiscard]] std::vector<CommandItem> taskActions(CommandHost& host, const IssueRecord& task);
[[nodiscard]] std::vector<CommandItem> projectActions(CommandHost& host, const NavItem& project);
[[nodiscard]] std::vector<CommandItem> channelActions(CommandHost& host, const NavItem& channel);
[[nodiscard]] std::optional<CommandItem> itemFor(CommandHost& host, const app::Destination& d);
[[nodiscard]] CommandItem taskItem(CommandHost& host, const IssueRecord& task);
// A "yyyy-MM-dd" day as month and day; any other text unchanged.
[[nodiscard]] std::string shortDay(const CommandHost& host, const std::string& day);

// The candidates of the typed search, by section; the menu keeps each until what it reads
// changes (the tasks for the whole opening).
[[nodiscard]] std::vector<CommandItem> projectHits(CommandHost& host);
[[nodiscard]] std::vector<CommandItem> taskHits(CommandHost& host);
[[nodiscard]] std::vector<CommandItem> channelHits(CommandHost& host);
[[nodiscard]] std::vector<CommandItem> docHits(CommandHost& host);
struct SearchPools {
  const std::vector<CommandItem>* projects = nullptr;
  const std::vector<CommandItem>* tasks = nullptr;
  const std::vector<CommandItem>* channels = nullptr;
  const std::vector<CommandItem>* docs = nullptr;
};
// The five sections for a trimmed, non-empty query; some may be empty.
[[nodiscard]] std::vector<CommandSection> search(CommandHost& host, std::string_view query,
                                                 const SearchPools& pools);
// The people sub-list's rows: the group message row once someone is picked, then the members.
[[nodiscard]] std::vector<CommandItem> peopleItems(CommandHost& host);

[[nodiscard]] ListPtr statusList(CommandHost& host, const IssueRecord& task);
[[nodiscard]] ListPtr assigneeList(CommandHost& host, const IssueRecord& task);
[[nodiscard]] ListPtr priorityList(CommandHost& host, const IssueRecord& task);
[[nodiscard]] ListPtr labelList(CommandHost& host, const IssueRecord& task);
[[nodiscard]] ListPtr dueList(CommandHost& host, const IssueRecord& task);
[[nodiscard]] ListPtr milestoneList(CommandHost& host, const IssueRecord& task);
[[nodiscard]] ListPtr projectList(CommandHost& host, const IssueRecord& task);
[[nodiscard]] std::vector<MilestoneRecord> milestones(const CommandHost& host,
                                                      const IssueRecord& task);
[[nodiscard]] ListPtr workspaceList(CommandHost& host);
[[nodiscard]] ListPtr themeList(CommandHost& host);

}  // namespace vusk::commands
