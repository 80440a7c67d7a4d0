/*
 * Builds the rows of the command palette and ranks them against a typed query. `row` fills an item
 * and `done` adds its lowered search text, which `rank` and the filters work on. What a row does
 * is a closure that calls the host: run and close, run and stay, or go into a nested list whose
 * rows are built when its function is called. Those closures hold the host by reference, so it
 * must outlive the items and lists, while tasks and ids are copied into them. `search` joins the
 * caller's prepared pools with freshly built actions.
 */
#include "app/commands/CommandCatalog.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <ranges>

#include "app/kit/Days.h"
#include "app/kit/TaskMarks.h"
#include "app/model/QmlValue.h"

namespace vusk::commands {

namespace {

// The caps as the keys work here: Ctrl for the command key.
const std::string capCtrl = "Ctrl";
// Shown as the arrow glyph, while Ctrl is spelled out; these are labels on the row and bind no
// key.
const std::string capShift = "\u21E7";
// Stands in for a project that has no colour of its own.
const std::string noColor = "#8B93A1";

// The cast matters: where char is signed, a byte such as 0xC3 is negative and would pass the test
// as a small number.
bool ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Leaves the search text, aliases, check mark and person id unset. Callers fill in what they need
// and pass the item through `done` last.
CommandItem row(std::string id, std::string title, CommandMark mark, CommandRun run,
                std::string meta = {}, std::vector<std::string> keys = {}) {
  CommandItem item;
  item.id = std::move(id);
  item.title = std::move(title);
  item.meta = std::move(meta);
  item.mark = std::move(mark);
  item.keys = std::move(keys);
  item.run = std::move(run);
  return item;
}

// Two overloads on purpose: this one prepares an item in place, for loops over a finished list.
// The one for temporaries returns by value, so the result does not refer to an object that is
// already gone.
CommandItem& done(CommandItem& item) { return prepared(item); }
CommandItem done(CommandItem&& item) { return std::move(prepared(item)); }

// The destination is moved into the closure, so the row can outlive the caller's copy; the host is
// held by reference.
RunClose openRun(CommandHost& host, app::Destination d) {
  return {[&host, d = std::move(d)] { host.select(d); }};
}

// Stores the function without calling it, so making a list is cheap and its rows reflect the host
// at the time they are asked for, not at the time the parent row was made.
ListPtr makeList(std::string title, std::string placeholder,
                 std::function<std::vector<CommandItem>()> items, bool multi = false) {
  return std::make_shared<const CommandList>(
      CommandList{std::move(title), std::move(placeholder), multi, std::move(items)});
}

// Without a sidebar the answer is false, so the rows are those of a full member.
bool guestOf(const CommandHost& host) {
  const auto* bar = host.sidebar();
  return bar && bar->isGuest;
}

// Gives the first match, or null. The pointer goes into the list passed in and is good only while
// that list is unchanged, so it must not be kept in a closure.
const NavItem* findNav(const std::vector<NavItem>& list, const std::string& id) {
  const auto at = std::ranges::find(list, id, &NavItem::id);
  return at == list.end() ? nullptr : &*at;
}

const NavItem* sidebarProject(const CommandHost& host, const std::string& id) {
  const auto* bar = host.sidebar();
  return bar ? findNav(bar->projects, id) : nullptr;
}

// Names the project only when the page has one and that project is in the sidebar; otherwise the
// text is plain "Doc".
std::string docMeta(const CommandHost& host, const std::string& pageId) {
  if (const auto project = host.docProject(pageId))
    if (const auto* entry = sidebarProject(host, *project)) return "Doc in " + entry->title;
  return "Doc";
}

// "Urgent" ... "Low", and none for no priority.
std::string priorityName(PriorityRecord p) {
  // No priority gives an empty text so that the task's row shows nothing beside "Set priority…".
  // The priority list itself uses the full title, since there the choice needs a name.
  return p == PriorityRecord::none ? std::string() : app::str(kit::priorityTitle(p));
}

// Fixed words for row ids such as "pr:urgent", kept apart from the displayed titles so that a
// change of wording does not change the ids.
std::string priorityCase(PriorityRecord p) {
  switch (p) {
    case PriorityRecord::urgent:
      return "urgent";
    case PriorityRecord::high:
      return "high";
    case PriorityRecord::medium:
      return "medium";
    case PriorityRecord::low:
      return "low";
    case PriorityRecord::none:
      break;
  }
  return "none";
}

// The separator goes in only once something has been written: "Bug" and "UI" give "Bug, UI", a
// single part stands alone and no parts give an empty text.
std::string joined(const std::vector<std::string>& parts, std::string_view with) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += with;
    out += p;
  }
  return out;
}

// Members sorted by the standard order of their names, stable.
template <class Less>
std::vector<const MemberRecord*> sortedMembers(const std::vector<MemberRecord>& members,
                                               bool (*keep)(const MemberRecord&), Less less) {
  // The key is computed once per member and kept beside it, because `orderKey` may normalize the
  // name and a sort would otherwise repeat that for each comparison.
  struct Keyed {
    const MemberRecord* member;
    std::string key;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(members.size());
  for (const auto& m : members)
    if (keep(m)) keyed.push_back({&m, orderKey(m.name)});
  // Stable, so members whose names give equal keys keep the order they have in the host's list.
  std::ranges::stable_sort(keyed, [&](const Keyed& a, const Keyed& b) {
    return less(*a.member, *b.member, a.key, b.key);
  });
  // The result points into the members passed in, so it must be used up before that vector
  // changes.
  std::vector<const MemberRecord*> out;
  out.reserve(keyed.size());
  for (const auto& k : keyed) out.push_back(k.member);
  return out;
}

// Only the field and the task are set. The rows that clear a property, such as "No assignee", send
// the edit just like this; the others add a value first.
TaskEdit edit(TaskEdit::Field field, const IssueRecord& task) {
  TaskEdit e;
  e.field = field;
  e.issueId = task.id;
  return e;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// Text

std::string lowered(std::string_view text) {
  // Plain ASCII is lowered byte by byte, which spares the conversion to UTF-16 and back for most
  // short texts.
  if (ascii(text)) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  auto s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale makes the result independent of the user's language; under Turkish rules, for
  // one, "I" would not become "i". Rows and queries both pass through here, so they stay
  // comparable.
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Must run after title, meta and aliases are final, since later changes do not reach the search
// text. The two joining spaces mean a prepared haystack is not empty even when all three texts
// are, which is why an empty one can stand for "not prepared yet".
CommandItem& prepared(CommandItem& item) {
  item.lowTitle = lowered(item.title);
  item.lowAliases = lowered(item.aliases);
  item.haystack = item.lowTitle + ' ' + lowered(item.meta) + ' ' + item.lowAliases;
  return item;
}

// Composes the text first, so an accented letter stored as one code point and the same letter
// stored as a base plus a mark sort alike. The order is by code point and case counts: "Z" comes
// before "a".
std::string orderKey(std::string_view text) {
  // ASCII text is already in normalized form, so it is its own key.
  if (ascii(text)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const auto* nfc = icu::Normalizer2::getNFCInstance(status);
  // If normalization is unavailable or fails, the raw text is the key: the order may then be less
  // exact, but no member is lost.
  if (U_FAILURE(status)) return std::string(text);
  const auto s = nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                    text.data(), static_cast<int32_t>(text.size()))),
                                status);
  if (U_FAILURE(status)) return std::string(text);
  // UTF-8's byte order is the order of the code points.
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Strips spaces and tabs at both ends and leaves those inside; other white space such as a line
// break stays. A query of blanks alone becomes empty.
std::string trimmed(std::string_view query) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!query.empty() && blank(query.front())) query.remove_prefix(1);
  while (!query.empty() && blank(query.back())) query.remove_suffix(1);
  return std::string(query);
}

// Lower is better. For "New task", the query "new" gives 0 because the title starts with it,
// "task" gives 1 because a later word does, and "ask" gives 2. The query has to be lowered
// already, as it is compared with lowered text.
int rank(const CommandItem& item, std::string_view q) {
  CommandItem own;
  const CommandItem* r = &item;
  // An item that was not prepared is copied and prepared here, so the caller's item stays
  // unchanged at the cost of repeating the work on each call.
  if (item.haystack.empty()) {
    own = item;
    r = &prepared(own);
  }
  if (r->lowTitle.starts_with(q) || r->lowAliases.starts_with(q)) return 0;
  // Words are split at spaces, so a query that itself holds a space can match the start of the
  // title or aliases but not a single word; it ranks 0 or 2.
  for (const auto word : std::views::split(std::string_view(r->lowTitle), ' ')) {
    const std::string_view w(word.begin(), word.end());
    if (!w.empty() && w.starts_with(q)) return 1;
  }
  return 2;
}

namespace {

// The positions of the rows that match, best ranked first, at most `limit`.
std::vector<std::size_t> matching(std::vector<CommandItem>& rows,
                                  const std::vector<CommandItem>* kept, std::string_view query,
                                  std::int64_t limit) {
  // Reads `kept` when it is given and `rows` otherwise, so one routine serves both the moving and
  // the copying filter. Positions are returned, not items, and the caller decides how to take
  // them.
  const std::string q = lowered(query);
  // The query is cut into terms and empty pieces are dropped, so repeated spaces do not matter. A
  // query of spaces alone leaves no terms and matches each row, still cut to the limit.
  std::vector<std::string_view> terms;
  for (const auto piece : std::views::split(std::string_view(q), ' '))
    if (!piece.empty()) terms.emplace_back(piece.begin(), piece.end());
  struct Hit {
    int rank;
    std::size_t at;
  };
  std::vector<Hit> hits;
  const std::size_t n = kept ? kept->size() : rows.size();
  for (std::size_t i = 0; i < n; ++i) {
    CommandItem own;
    const CommandItem* r = kept ? &(*kept)[i] : &rows[i];
    if (r->haystack.empty()) {
      // Kept rows are const and get prepared in a local copy; rows owned by the caller are
      // prepared in place, so the work stays with them.
      if (kept) {
        own = *r;
        r = &prepared(own);
      } else {
        r = &prepared(rows[i]);
      }
    }
    // Each term must occur somewhere in title, meta or aliases, in any order: "task new" finds
    // "New task". Ranking then uses the whole query, so that match gets 2 where "new task" gets 0.
    const bool all = std::ranges::all_of(
        terms, [&](std::string_view t) { return r->haystack.find(t) != std::string::npos; });
    if (all) hits.push_back({rank(*r, q), i});
  }
  // Stable, so rows of equal rank stay in the order the caller gave them.
  std::ranges::stable_sort(hits, {}, &Hit::rank);
  // Compared as signed numbers and then turned into a size, so the limit must not be negative.
  // With fewer hits than the limit, all of them are returned.
  const auto count =
      static_cast<std::size_t>(std::min<std::int64_t>(limit, std::int64_t(hits.size())));
  std::vector<std::size_t> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = hits[i].at;
  return out;
}

}  // namespace

std::vector<CommandItem> filter(std::vector<CommandItem> rows, std::string_view query,
                                std::int64_t limit) {
  // An empty query returns the rows as they are, and the limit does not apply to it.
  if (query.empty()) return rows;
  std::vector<CommandItem> out;
  // Moving out of `rows` works because each position occurs once in the result.
  for (const auto at : matching(rows, nullptr, query, limit)) out.push_back(std::move(rows[at]));
  return out;
}

std::vector<CommandItem> filtered(const std::vector<CommandItem>& rows, std::string_view query,
                                  std::int64_t limit) {
  // Copies the whole pool, whatever its size, since the limit is for real queries only. The
  // caller's rows stay as they were, so a pool can be reused for the next query.
  if (query.empty()) return rows;
  std::vector<CommandItem> none;
  std::vector<CommandItem> out;
  for (const auto at : matching(none, &rows, query, limit)) out.push_back(rows[at]);
  return out;
}

// The pointer goes into the host's member list, and an unknown id gives null, so callers have to
// test it.
const MemberRecord* CommandHost::member(const std::string& id) const {
  const auto& all = members();
  const auto at = std::ranges::find(all, id, &MemberRecord::userId);
  return at == all.end() ? nullptr : &*at;
}

// ------------------------------------------------------------------------------------------------
// Actions and places

ListPtr peopleList() {
  // One shared list for the whole program, which is possible because it captures no host. Its own
  // function gives no rows; `peopleItems` builds them, as they depend on the host and its picks.
  // It is the one list here marked as taking several choices.
  static const ListPtr list = makeList(
      "Message people", "Add people\u2026", [] { return std::vector<CommandItem>{}; }, true);
  return list;
}

// The rows come in a fixed order, which also breaks ties between equal ranks in `search`. Guests
// get none of the rows that create something, but keep messaging, status, theme and shortcuts.
std::vector<CommandItem> actions(CommandHost& host) {
  const bool guest = guestOf(host);
  const std::string thing = host.newThing();
  // Ctrl+N creates whatever suits the current space, so its caps go on the one row that matches:
  // with "channel" as the new thing, "New channel" shows them and "New task" does not.
  const auto newKeys = [&](std::string_view of) {
    return thing == of ? std::vector<std::string>{capCtrl, "N"} : std::vector<std::string>{};
  };
  std::vector<CommandItem> out;
  if (host.canNewTask() && !guest)
    out.push_back(row("new-task", "New task", MarkSymbol{"plus"},
                      RunClose{[&host] { host.newTask(); }}, {}, newKeys("task")));
  if (!guest) {
    out.push_back(row("new-project", "New project", MarkSymbol{"plus"},
                      RunClose{[&host] { host.newProject(); }}, {}, {capCtrl, capShift, "N"}));
    out.push_back(row("new-channel", "New channel", MarkSymbol{"number"},
                      RunClose{[&host] { host.newChannel(); }}, {}, newKeys("channel")));
    out.push_back(row("new-page", "New page", MarkSymbol{"doc.badge.plus"},
                      RunClose{[&host] { host.newPage(); }}, {}, newKeys("page")));
  }
  out.push_back(
      row("message-people", "Message people\u2026", MarkSymbol{"person.2"}, RunList{peopleList()}));
  out.push_back(row("status", "Set my status", MarkSymbol{"face.smiling"},
                    RunClose{[&host] { host.setStatus(); }}));
  const auto spaces = host.workspaces();
  // With a single workspace there is nothing to switch to, so the row is left out. The name beside
  // it stays blank when the current id is unset or not in the list.
  if (spaces.size() >= 2) {
    std::string current;
    if (const auto id = host.workspaceId())
      if (const auto at = std::ranges::find(spaces, *id, &WorkspaceInfo::id); at != spaces.end())
        current = at->name;
    out.push_back(row("workspace", "Switch workspace", MarkSymbol{"arrow.left.arrow.right"},
                      RunList{workspaceList(host)}, current));
  }
  out.push_back(row("theme", "Change theme", MarkSymbol{"circle.lefthalf.filled"},
                    RunList{themeList(host)}, host.themeName()));
  out.push_back(row("shortcuts", "Keyboard shortcuts", MarkSymbol{"keyboard"},
                    RunClose{[&host] { host.showShortcuts(); }}, {}, {capCtrl, "/"}));
  // Preparation comes last, when titles and metas are final, so that later filtering does not have
  // to do it again for each keystroke.
  for (auto& item : out) done(item);
  return out;
}

std::vector<CommandItem> goTo(CommandHost& host) {
  struct Space {
    app::AppSpace space;
    const char* word;
    const char* symbol;
  };
  // The position sets the shortcut's digit, so this order has to agree with the Go menu's, which
  // counts the same way from the enum's values.
  static constexpr std::array<Space, 6> spaces{{
      {app::AppSpace::inbox, "Inbox", "tray"},
      {app::AppSpace::chat, "Chat", "bubble.left.and.bubble.right"},
      {app::AppSpace::projects, "Projects", "checkmark.circle"},
      {app::AppSpace::docs, "Docs", "doc.text"},
      {app::AppSpace::calendar, "Calendar", "calendar"},
      {app::AppSpace::people, "People", "person.2"},
  }};
  const bool guest = guestOf(host);
  std::vector<CommandItem> out;
  for (std::size_t i = 0; i < spaces.size(); ++i) {
    const auto& s = spaces[i];
    // Skipping a space leaves the index running, so the digits do not shift for guests: Calendar
    // keeps 5 although Projects and Docs are missing before it.
    if (guest && (s.space == app::AppSpace::projects || s.space == app::AppSpace::docs)) continue;
    out.push_back(row("go-" + lowered(s.word), std::string("Go to ") + s.word, MarkSymbol{s.symbol},
                      RunClose{[&host, space = s.space] { host.openSpace(space); }}, {},
                      {capCtrl, std::to_string(i + 1)}));
  }
  if (!guest)
    out.push_back(row("go-all", "All projects", MarkSymbol{"square.grid.2x2"},
                      openRun(host, app::Destination::projects())));
  if (host.canGoBack())
    out.push_back(row("go-back", "Go back", MarkSymbol{"chevron.left"},
                      RunClose{[&host] { host.goBack(); }}, {}, {capCtrl, "["}));
  for (auto& item : out) done(item);
  return out;
}

// Each property row shows the current value beside its title and leads into a list for changing
// it. The task is copied into those lists and into the delete closure, so they do not depend on
// the caller's record staying alive.
std::vector<CommandItem> taskActions(CommandHost& host, const IssueRecord& task) {
  std::vector<std::string> labelNames;
  for (const auto& l : task.labels) labelNames.push_back(l.name);
  std::vector<CommandItem> out;
  out.push_back(row("t-status", "Change status\u2026", MarkStatus{task.state},
                    RunList{statusList(host, task)}, task.state.name));
  out.push_back(row("t-assign", "Assign to\u2026", MarkSymbol{"person"},
                    RunList{assigneeList(host, task)}, task.assigneeName.value_or("")));
  out.push_back(row("t-priority", "Set priority\u2026", MarkSymbol{"chart.bar"},
                    RunList{priorityList(host, task)}, priorityName(task.priority)));
  out.push_back(row("t-labels", "Add labels\u2026", MarkSymbol{"tag"},
                    RunList{labelList(host, task)}, joined(labelNames, ", ")));
  out.push_back(row("t-due", "Set due date\u2026", MarkSymbol{"calendar"},
                    RunList{dueList(host, task)},
                    task.dueDate ? shortDay(host, *task.dueDate) : std::string()));
  // Left out when `milestones` is empty, which is also the case when the host's project info is
  // for another project than the task's.
  if (!milestones(host, task).empty())
    out.push_back(row("t-milestone", "Move to milestone\u2026", MarkSymbol{"diamond"},
                      RunList{milestoneList(host, task)}, task.milestoneName.value_or("")));
  // A task with a parent gets no row for changing its project.
  if (!task.parentId)
    out.push_back(row("t-project", "Move to another project\u2026", MarkSymbol{"arrow.right"},
                      RunList{projectList(host, task)}));
  // Copies the short identifier that people read, not the record's internal id that the edits use.
  out.push_back(row("t-copy", "Copy ID", MarkSymbol{"doc.on.doc"},
                    RunClose{[&host, key = task.identifier] { host.copyText(key); }}, {},
                    {capCtrl, capShift, "C"}));
  out.push_back(row("t-delete", "Delete task\u2026", MarkSymbol{"trash"},
                    RunClose{[&host, task] { host.confirmDelete(task); }}, {},
                    {capCtrl, "\u232B"}));
  for (auto& item : out) done(item);
  return out;
}

std::vector<CommandItem> projectActions(CommandHost& host, const NavItem& project) {
  std::vector<CommandItem> out;
  out.push_back(row("p-task", "New task in " + project.title, MarkSymbol{"plus"},
                    RunClose{[&host, id = project.id] { host.newTaskIn(id); }}, {},
                    {capCtrl, "N"}));
  // The wording is fixed when the row is built, while the action toggles, so the rows have to be
  // built again after a run for the two to agree.
  const bool favorite = host.isFavorite(project.id);
  out.push_back(row("p-fav", favorite ? "Remove from favorites" : "Add to favorites",
                    MarkSymbol{favorite ? "star.slash" : "star"},
                    RunClose{[&host, id = project.id] { host.toggleFavorite(id); }}));
  // Present only when the project has a linked channel; the destination is made from that
  // channel's id, not from the project's.
  if (const auto channel = host.linkedChannel(project.id))
    out.push_back(row("p-channel", "Open #" + channel->title, MarkSymbol{"number"},
                      openRun(host, app::Destination::channel(channel->id))));
  for (auto& item : out) done(item);
  return out;
}

std::vector<CommandItem> channelActions(CommandHost& host, const NavItem& channel) {
  std::vector<CommandItem> out;
  // An unknown mute state counts as not muted, so the row then offers "Mute".
  const bool muted = host.channelMuted().value_or(false);
  out.push_back(row("c-mute", muted ? "Unmute" : "Mute", MarkSymbol{muted ? "bell" : "bell.slash"},
                    RunClose{[&host, id = channel.id] { host.toggleMute(id); }}));
  if (const auto project = host.linkedProject(channel.id))
    out.push_back(row("c-project", "Open " + project->title,
                      MarkColor{project->color.value_or(noColor)},
                      openRun(host, app::Destination::project(project->id))));
  for (auto& item : out) done(item);
  return out;
}

// The title begins with the identifier, so typing it ranks the task 0, while a word from the
// task's own title ranks 1.
CommandItem taskItem(CommandHost& host, const IssueRecord& task) {
  auto item = row("issue:" + task.id, task.identifier + " " + task.title, MarkStatus{task.state},
                  openRun(host, app::Destination::issue(task.id)), task.project.name);
  // Has to be set before `done`, which builds the lowered aliases and the haystack from it.
  item.aliases = task.identifier;
  return done(std::move(item));
}

// Gives nothing for a place that has gone from the host's data, so callers can drop stale entries
// instead of showing rows that lead nowhere.
std::optional<CommandItem> itemFor(CommandHost& host, const app::Destination& d) {
  using K = app::Destination::Kind;
  const auto* bar = host.sidebar();
  switch (d.kind) {
    case K::channel: {
      if (!bar) return std::nullopt;
      // Channels and direct messages share one kind of destination, so both lists are searched. A
      // match among the direct ones decides the look, even if the id is also among the channels.
      const NavItem* entry = findNav(bar->channels, d.id);
      const NavItem* direct = findNav(bar->direct, d.id);
      if (!entry) entry = direct;
      if (!entry) return std::nullopt;
      auto item = row("channel:" + d.id, entry->title, MarkSymbol{}, openRun(host, d));
      if (direct) {
        item.meta = "Direct message";
        item.mark = MarkPerson{entry->title};
        // The sidebar entry carries no user id, so the person is found by comparing the title with
        // member names, leaving out the user. The first match wins, and the id is set for online
        // entries only.
        if (entry->online)
          for (const auto& m : host.members())
            if (!m.isMe && m.name == entry->title) {
              item.personId = m.userId;
              break;
            }
      } else {
        item.meta = "Channel";
        item.mark = MarkSymbol{entry->private_ ? "lock" : "number"};
      }
      return done(std::move(item));
    }
    case K::project: {
      const auto* entry = sidebarProject(host, d.id);
      if (!entry) return std::nullopt;
      return done(row("project:" + d.id, entry->title, MarkColor{entry->color.value_or(noColor)},
                      openRun(host, d), "Project"));
    }
    case K::page: {
      const auto* node = host.page(d.id);
      if (!node) return std::nullopt;
      return done(row("page:" + d.id, node->title, MarkSymbol{"doc.text"}, openRun(host, d),
                      docMeta(host, d.id)));
    }
    case K::issue: {
      const auto& all = host.issues();
      // Looks only among the issues the host holds now; a task that is not there gives no row.
      const auto at = std::ranges::find(all, d.id, &IssueRecord::id);
      if (at == all.end()) return std::nullopt;
      return taskItem(host, *at);
    }
    // The other kinds of place have no row of their own here; the spaces, for example, are covered
    // by `goTo`.
    default:
      return std::nullopt;
  }
}

std::string shortDay(const CommandHost& host, const std::string& day) {
  const auto parsed = kit::DueDate::parse(app::qs(day));
  // A text that does not parse as a date is shown unchanged, so the user still sees what is
  // stored.
  if (!parsed) return day;
  return app::str(host.monthDay(*parsed));
}

// ------------------------------------------------------------------------------------------------
// Search

std::vector<CommandItem> projectHits(CommandHost& host) {
  std::vector<CommandItem> out;
  if (const auto* bar = host.sidebar())
    for (const auto& entry : bar->projects)
      // The first sidebar entry of the id stands for it.
      if (const auto* first = sidebarProject(host, entry.id))
        out.push_back(done(row("project:" + first->id, first->title,
                               MarkColor{first->color.value_or(noColor)},
                               openRun(host, app::Destination::project(first->id)), "Project")));
  return out;
}

std::vector<CommandItem> taskHits(CommandHost& host) {
  std::vector<CommandItem> out;
  out.reserve(host.issues().size());
  for (const auto& task : host.issues()) out.push_back(taskItem(host, task));
  return out;
}

std::vector<CommandItem> channelHits(CommandHost& host) {
  std::vector<CommandItem> out;
  const auto* bar = host.sidebar();
  // Views into the sidebar's titles, which spares copying them; the sidebar must not change while
  // they are in use.
  std::vector<std::string_view> directTitles;
  if (bar) {
    for (const auto* list : {&bar->channels, &bar->direct})
      for (const auto& entry : *list)
        if (auto item = itemFor(host, app::Destination::channel(entry.id)))
          out.push_back(std::move(*item));
    for (const auto& d : bar->direct) directTitles.push_back(d.title);
    // The binary search below needs this order. Sorting once keeps the check cheap for each of the
    // members that follow.
    std::ranges::sort(directTitles);
  }
  for (const auto& m : host.members()) {
    // Someone whose name is the title of a direct message is already listed above, so a second row
    // is left out. The comparison is by exact name, not by id.
    if (m.isMe || std::ranges::binary_search(directTitles, std::string_view(m.name))) continue;
    // For people without a direct message in the sidebar. The row goes through `openDM` with the
    // one id, since there is no channel id to open.
    auto item = row("person:" + m.userId, m.name, MarkPerson{m.name},
                    RunClose{[&host, id = m.userId] { host.openDM({id}); }}, "Person");
    item.personId = m.userId;
    out.push_back(done(std::move(item)));
  }
  return out;
}

std::vector<CommandItem> docHits(CommandHost& host) {
  std::vector<CommandItem> out;
  for (const auto& node : host.docPages())
    if (const auto* found = host.page(node.id))
      out.push_back(
          done(row("page:" + node.id, found->title, MarkSymbol{"doc.text"},
                   openRun(host, app::Destination::page(node.id)), docMeta(host, node.id))));
  return out;
}

// Gives the five sections in a fixed order, empty ones included. The pools are prepared by the
// caller and only read here, while actions are rebuilt on each call because they follow the
// current place.
std::vector<CommandSection> search(CommandHost& host, std::string_view query,
                                   const SearchPools& pools) {
  // Static because the lambda returns a reference: a missing pool becomes this empty list, which
  // is still there after the lambda returns.
  static const std::vector<CommandItem> none;
  const auto pool = [](const std::vector<CommandItem>* rows) -> const std::vector<CommandItem>& {
    return rows ? *rows : none;
  };
  auto acts = actions(host);
  // Places go after the actions, so of two equal ranks the action comes first.
  for (auto& g : goTo(host)) acts.push_back(std::move(g));
  std::vector<CommandSection> out;
  // A query that is not empty gives at most 4, 6, 5, 4 and 5 rows, 24 in all. With an empty query
  // these limits do not apply and each section holds its full pool.
  out.push_back({"Projects", filtered(pool(pools.projects), query, 4)});
  out.push_back({"Tasks", filtered(pool(pools.tasks), query, 6)});
  out.push_back({"Channels and people", filtered(pool(pools.channels), query, 5)});
  out.push_back({"Docs", filtered(pool(pools.docs), query, 4)});
  out.push_back({"Actions", filter(std::move(acts), query, 5)});
  return out;
}

std::vector<CommandItem> peopleItems(CommandHost& host) {
  std::vector<CommandItem> out;
  const auto& picked = host.picked();
  if (!picked.empty()) {
    std::vector<std::string> names;
    for (const auto& id : picked)
      if (const auto* m = host.member(id)) names.push_back(m->name);
    // One name is written into the title. With three the title is "Message 3 people" and the names
    // go beside it, joined by commas.
    std::string title = names.size() == 1 ? "Message " + names.front()
                                          : "Message " + std::to_string(names.size()) + " people";
    auto item = row("dm-open", std::move(title), MarkSymbol{"bubble.left.and.bubble.right"},
                    RunClose{[] {}}, names.size() == 1 ? std::string() : joined(names, ", "));
    // The title has no "start", so this word in the haystack is what lets a search for it find the
    // row.
    item.aliases = "message start";
    out.push_back(done(std::move(item)));
  }
  // Everyone but the user, guests included, ordered by name alone.
  const auto people = sortedMembers(
      host.members(), [](const MemberRecord& m) { return !m.isMe; },
      [](const MemberRecord&, const MemberRecord&, const std::string& a, const std::string& b) {
        return a < b;
      });
  out.reserve(out.size() + people.size());
  for (const auto* m : people) {
    // Read when the row is built and captured by its closure, so the rows need building again
    // after the picks change.
    const bool was = std::ranges::find(picked, m->userId) != picked.end();
    auto item =
        row("dm:" + m->userId, m->name, MarkPerson{m->name}, RunStay{[&host, id = m->userId, was] {
              // Adds the person if not yet picked and while at most seven are, so this row does
              // not take the picks past eight.
              if (!was && host.picked().size() <= 7) host.addPicked(id);
              // A copy taken before the palette closes, so the conversation opens with these
              // people whatever closing does to the host's picks.
              const auto ids = host.picked();
              host.close();
              host.openDM(ids);
            }},
            m->isGuest ? "Guest" : "");
    item.checked = was;
    item.personId = m->userId;
    out.push_back(done(std::move(item)));
  }
  return out;
}

// ------------------------------------------------------------------------------------------------
// Task property lists

ListPtr statusList(CommandHost& host, const IssueRecord& task) {
  // The check mark compares with the task as copied when the list was made, while the states are
  // read from the host each time the rows are built.
  return makeList("Change status", "Pick a status\u2026", [&host, task] {
    std::vector<CommandItem> out;
    for (const auto& s : host.workflowStates()) {
      auto item =
          row("s:" + s.id, s.name, MarkStatus{s},
              RunClose{[&host, issue = task.id, state = s.id] { host.moveIssue(issue, state); }});
      item.checked = s.id == task.state.id;
      out.push_back(done(std::move(item)));
    }
    return out;
  });
}

ListPtr assigneeList(CommandHost& host, const IssueRecord& task) {
  return makeList("Assign to", "Pick a person\u2026", [&host, task] {
    std::vector<CommandItem> out;
    // The way to clear the assignee: it sends an assignee edit with no value, and is checked when
    // the task has none.
    auto none =
        row("a:none", "No assignee", MarkSymbol{"person.crop.circle.badge.xmark"},
            RunClose{[&host, task] { host.editIssue(edit(TaskEdit::Field::assignee, task)); }});
    none.checked = !task.assigneeId;
    out.push_back(done(std::move(none)));
    // Guests are not offered as assignees. The user comes first and everyone else follows by name.
    const auto people = sortedMembers(
        host.members(), [](const MemberRecord& m) { return !m.isGuest; },
        [](const MemberRecord& a, const MemberRecord& b, const std::string& ka,
           const std::string& kb) {
          if (a.isMe != b.isMe) return a.isMe;
          return ka < kb;
        });
    for (const auto* m : people) {
      auto item = row("a:" + m->userId, m->isMe ? m->name + " (you)" : m->name, MarkPerson{m->name},
                      RunClose{[&host, issue = task.id, id = m->userId] {
                        TaskEdit e;  // an assignee's
                        e.issueId = issue;
                        e.value = id;
                        host.editIssue(std::move(e));
                      }});
      item.checked = task.assigneeId && *task.assigneeId == m->userId;
      out.push_back(done(std::move(item)));
    }
    return out;
  });
}

ListPtr priorityList(CommandHost& host, const IssueRecord& task) {
  return makeList("Set priority", "Pick a priority\u2026", [&host, task] {
    using P = PriorityRecord;
    std::vector<CommandItem> out;
    // From most to least pressing, with no priority last, written out here so that the order does
    // not depend on the enum's values.
    for (const P p : {P::urgent, P::high, P::medium, P::low, P::none}) {
      auto item = row("pr:" + priorityCase(p), app::str(kit::priorityTitle(p)), MarkPriority{p},
                      RunClose{[&host, task, p] {
                        auto e = edit(TaskEdit::Field::priority, task);
                        e.priority = p;
                        host.editIssue(std::move(e));
                      }});
      item.checked = p == task.priority;
      out.push_back(done(std::move(item)));
    }
    return out;
  });
}

ListPtr labelList(CommandHost& host, const IssueRecord& task) {
  return makeList("Add labels", "Pick labels\u2026", [&host, task] {
    // The set sent last wins until the task is read again; else the open task's, else the copy's.
    std::vector<std::string> set;
    if (auto sent = host.sentLabels(task.id)) {
      set = std::move(*sent);
    } else {
      const auto open = host.openIssue();
      for (const auto& l : (open ? open->labels : task.labels)) set.push_back(l.id);
    }
    std::vector<CommandItem> out;
    for (const auto& label : host.labelChoices()) {
      auto item = row("l:" + label.id, label.name, MarkLabel{label.color},
                      RunStay{[&host, issue = task.id, set, id = label.id] {
                        // Picking toggles: with a and b set, picking b sends just a, and picking c
                        // sends a, b and c. The full set is sent, not the difference.
                        auto next = set;
                        if (const auto at = std::ranges::find(next, id); at != next.end())
                          next.erase(at);
                        else
                          next.push_back(id);
                        // Has to come before the move into the edit below, which empties `next`.
                        // Recording the set lets the rows built next start from it, so a second
                        // quick pick adds to the first instead of undoing it.
                        host.setSentLabels(issue, next);
                        TaskEdit e;
                        e.field = TaskEdit::Field::labels;
                        e.issueId = issue;
                        e.labelIds = std::move(next);
                        host.editIssue(std::move(e));
                      }});
      item.checked = std::ranges::find(set, label.id) != set.end();
      out.push_back(done(std::move(item)));
    }
    return out;
  });
}

ListPtr dueList(CommandHost& host, const IssueRecord& task) {
  return makeList("Set due date", "Pick a date\u2026", [&host, task] {
    const QDate today = host.today();
    // The first day strictly after today on a weekday (1 Monday ... 7 Sunday).
    const auto next = [&](int weekday) {
      // On a Wednesday (3), Friday is (5 - 3 + 7) % 7 = 2 days ahead and Monday (1 - 3 + 7) % 7 =
      // 5. Adding 7 keeps the remainder from going negative. On a Friday the result is 0, which
      // becomes a full week.
      const int ahead = (weekday - today.dayOfWeek() + 7) % 7;
      return today.addDays(ahead == 0 ? 7 : ahead);
    };
    // Two choices can fall on one day: on a Thursday both "Tomorrow" and "Friday" are one day
    // ahead, and both are then checked if that day is set.
    const std::array<std::pair<const char*, QDate>, 5> choices{{
        {"Today", today},
        {"Tomorrow", today.addDays(1)},
        {"Friday", next(5)},
        {"Next Monday", next(1)},
        {"In 2 weeks", today.addDays(14)},
    }};
    std::vector<CommandItem> out;
    for (const auto& [title, day] : choices) {
      // An invalid today makes all the sums invalid too, and then no date is offered.
      if (!day.isValid()) continue;
      // The same text is sent as the value and compared with the stored due date, so both must use
      // one format for the check mark to work.
      const std::string text = app::str(kit::DueDate::text(day));
      auto item = row(std::string("d:") + title, title, MarkSymbol{"calendar"},
                      RunClose{[&host, task, text] {
                        auto e = edit(TaskEdit::Field::due, task);
                        e.value = text;
                        host.editIssue(std::move(e));
                      }},
                      shortDay(host, text));
      item.checked = task.dueDate && *task.dueDate == text;
      out.push_back(done(std::move(item)));
    }
    // Clearing is offered only when there is a date to clear; it sends a due edit with no value.
    if (task.dueDate)
      out.push_back(done(row("d:none", "No due date", MarkSymbol{"xmark"}, RunClose{[&host, task] {
                               host.editIssue(edit(TaskEdit::Field::due, task));
                             }})));
    return out;
  });
}

std::vector<MilestoneRecord> milestones(const CommandHost& host, const IssueRecord& task) {
  const auto* info = host.projectInfo();
  // The host holds the milestones of one project at a time. If that is not the task's project the
  // answer is empty, so milestones of another project are not offered.
  if (!info || info->id != task.project.id) return {};
  return info->milestones;
}

ListPtr milestoneList(CommandHost& host, const IssueRecord& task) {
  return makeList("Move to milestone", "Pick a milestone\u2026", [&host, task] {
    std::vector<CommandItem> out;
    auto none =
        row("m:none", "No milestone", MarkSymbol{"xmark"},
            RunClose{[&host, task] { host.editIssue(edit(TaskEdit::Field::milestone, task)); }});
    none.checked = !task.milestoneId;
    out.push_back(done(std::move(none)));
    // Read again when the rows are built. If the host has moved to another project by then, only
    // "No milestone" is left.
    for (const auto& m : milestones(host, task)) {
      auto item =
          row("m:" + m.id, m.name, MarkSymbol{"diamond"}, RunClose{[&host, task, id = m.id] {
                auto e = edit(TaskEdit::Field::milestone, task);
                e.value = id;
                host.editIssue(std::move(e));
              }});
      item.checked = task.milestoneId && *task.milestoneId == m.id;
      out.push_back(done(std::move(item)));
    }
    return out;
  });
}

ListPtr projectList(CommandHost& host, const IssueRecord& task) {
  return makeList("Move to project", "Pick a project\u2026", [&host, task] {
    std::vector<CommandItem> out;
    for (const auto& p : host.projectChoices()) {
      // The task's present project is left out, so this list needs no check mark.
      if (p.id == task.project.id) continue;
      out.push_back(
          done(row("mp:" + p.id, p.name, MarkColor{p.color}, RunClose{[&host, task, id = p.id] {
                     auto e = edit(TaskEdit::Field::project, task);
                     e.value = id;
                     host.editIssue(std::move(e));
                   }})));
    }
    return out;
  });
}

// ------------------------------------------------------------------------------------------------
// Workspaces and themes

ListPtr workspaceList(CommandHost& host) {
  return makeList("Switch workspace", "Pick a workspace\u2026", [&host] {
    std::vector<CommandItem> out;
    // May be unset, in which case no workspace is checked.
    const auto current = host.workspaceId();
    for (const auto& w : host.workspaces()) {
      auto item = row("ws:" + w.id, w.name, MarkSymbol{"building.2"},
                      RunClose{[&host, id = w.id] { host.selectWorkspace(id); }});
      item.checked = current && *current == w.id;
      out.push_back(done(std::move(item)));
    }
    return out;
  });
}

ListPtr themeList(CommandHost& host) {
  return makeList("Change theme", "Pick a theme\u2026", [&host] {
    std::vector<CommandItem> out;
    // The theme in force is known by name here, so the check mark compares names, while the choice
    // itself is sent as the theme's code.
    const std::string inForce = host.themeName();
    for (const auto& t : host.themes()) {
      auto item = row("theme:" + t.code, t.name, MarkSwatch{t.sidebar, t.accent},
                      RunClose{[&host, code = t.code] { host.setPersonalThemeCode(code); }},
                      t.isDark ? "Dark" : "");
      item.checked = t.name == inForce;
      out.push_back(done(std::move(item)));
    }
    // Shown only while a personal theme is set. Sending no code drops it, and the workspace
    // theme's name beside the row tells what the user returns to.
    if (host.personalThemeCode())
      out.push_back(
          done(row("theme:workspace", "Use the workspace theme", MarkSymbol{"arrow.uturn.backward"},
                   RunClose{[&host] { host.setPersonalThemeCode(std::nullopt); }},
                   host.workspaceThemeName())));
    return out;
  });
}

}  // namespace vusk::commands
