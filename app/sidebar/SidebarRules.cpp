/*
 * Turns workspace data into the texts, keys, flags and lengths of the space rail and sidebar. The
 * functions work from their arguments alone, so a change of selection, counts or scale shows only
 * after calling them again. The list builders fill a RowInputs per item, settle its key and
 * selection, and append the entries in display order under group names. The small row functions
 * then read the same RowInputs to decide which glyph, numbers, opacity and spoken text apply.
 * Actions leave here as strings such as "invite" or "newPage", so renaming one affects whoever
 * matches on it.
 */
#include "app/sidebar/SidebarRules.h"

#include <fmt/format.h>

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <unordered_set>

#include "app/kit/TextSize.h"
#include "app/model/QmlValue.h"

namespace vusk::sidebar {

// Multiplies before rounding, so the result is rounded once. A row at depth 1 with s = 1.25 gets a
// leading inset of (16 + 8) x 1.25 = 30.
int r(double k, double s) { return static_cast<int>(kit::TextSize::round(k * s)); }

// --- The rail

std::string spaceSymbol(AppSpace space) {
  switch (space) {
    case AppSpace::inbox:
      return "tray";
    case AppSpace::chat:
      return "bubble.left.and.bubble.right";
    case AppSpace::projects:
      return "checkmark.circle";
    case AppSpace::docs:
      return "doc.text";
    case AppSpace::calendar:
      return "calendar";
    case AppSpace::people:
      return "person.2";
  }
  // Reached only by a value outside the enumerators, because each case returns.
  return {};
}

std::string spaceTitle(AppSpace space) {
  switch (space) {
    case AppSpace::inbox:
      return "Inbox";
    case AppSpace::chat:
      return "Chat";
    case AppSpace::projects:
      return "Projects";
    case AppSpace::docs:
      return "Docs";
    case AppSpace::calendar:
      return "Calendar";
    case AppSpace::people:
      return "People";
  }
  return {};
}

// Keeps the order of `in.spaces`. Only inbox and chat take a badge; the other spaces keep the
// default 0, so their spoken text is the bare title.
std::vector<RailButton> railButtons(const RailInputs& in) {
  std::vector<RailButton> out;
  out.reserve(in.spaces.size());
  for (AppSpace space : in.spaces) {
    RailButton b;
    b.space = space;
    b.symbol = spaceSymbol(space);
    b.title = spaceTitle(space);
    if (space == AppSpace::inbox) b.badge = in.inboxUnread;
    if (space == AppSpace::chat) b.badge = in.sidebarBadge.value_or(0);
    // Open settings deselect the whole rail, even the button of the current space.
    b.selected = !in.settingsOpen && in.space == space;
    // With 3 unread the inbox reads "Inbox, 3 unread"; at zero it reads just "Inbox".
    b.spoken = b.badge > 0 ? fmt::format("{}, {} unread", b.title, b.badge) : b.title;
    out.push_back(std::move(b));
  }
  return out;
}

std::string railWorkspaceName(const std::optional<std::string>& sidebarName,
                              const std::optional<std::string>& workspaceName) {
  // Presence decides, not content: a sidebar name that is set but empty still wins over the
  // workspace name.
  if (sidebarName) return *sidebarName;
  return workspaceName.value_or(std::string());
}

// Cuts at a grapheme boundary rather than after one QChar, so a surrogate pair or a letter with
// combining marks stays whole. Upper-casing can lengthen the result: "ß" becomes "SS".
std::string tileLetter(const std::string& name) {
  const QString text = app::qs(name);
  if (text.isEmpty()) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  const qsizetype end = finder.toNextBoundary();
  // The finder returns -1 when it has no further boundary; the whole text is used then, as -1 is
  // no usable length.
  return app::str(text.left(end < 0 ? text.size() : end).toUpper());
}

std::string tileSpoken(const std::string& name) {
  return "Workspace: " + name + ". Switch workspace";
}

std::string liveLabel(LiveStatus status) {
  switch (status) {
    case LiveStatus::connecting:
      return "Connecting…";
    case LiveStatus::live:
      return "Live";
    // Leaves the switch to share the final return, which also serves a value outside the
    // enumerators.
    case LiveStatus::offline:
      break;
  }
  return "Offline, showing saved data";
}

std::string liveDotColor(LiveStatus status) {
  switch (status) {
    case LiveStatus::connecting:
      // The alpha byte comes first: 0x94 is 148, and 148 / 255 is about 0.58.
      return "#94ffffff";  // white at 0.58
    case LiveStatus::live:
      return "#0F766E";
    case LiveStatus::offline:
      break;
  }
  return "#8A3A12";
}

PersonButton personButton(const std::optional<MemberRecord>& me, LiveStatus status) {
  PersonButton out;
  if (me) {
    out.name = me->name;
    out.avatarId = me->avatarId;
  }
  const std::string label = liveLabel(status);
  out.tooltip = out.name + " · " + label;
  out.spoken = out.name + ", " + label + ". Status, profile and settings";
  // `me` is tested before it is dereferenced, so without a member record the entry reads "Set out
  // of office…".
  out.menu = {"Set a status…", me && me->outOfOffice ? "Out of office…" : "Set out of office…",
              "-"};
  // Depends on the member record, so the position of "Settings…" shifts by one; match entries by
  // text rather than by index.
  if (me) out.menu.emplace_back("View profile");
  out.menu.emplace_back("Settings…");
  return out;
}

std::vector<SwitcherEntry> switcher(
    const std::vector<std::pair<std::string, std::string>>& workspaces,
    const std::optional<std::string>& current) {
  std::vector<SwitcherEntry> out;
  for (const auto& [id, name] : workspaces) {
    // An empty `current` compares unequal to every id, so no workspace is checked then.
    out.push_back({id, name, current == id, "select"});
  }
  out.push_back({{}, {}, false, "divider"});
  out.push_back({{}, "Join or create a workspace…", false, "join"});
  out.push_back({{}, {}, false, "divider"});
  out.push_back({{}, "Sign out", false, "signOut"});
  return out;
}

// --- Rows

GlyphKind glyphKind(const RowInputs& in) {
  // The order of these tests is the precedence. Presence counts once it has a value, even false,
  // so an away person still gets the presence glyph. A private channel has both a symbol and "#"
  // as its glyph, and the symbol wins.
  if (in.presence) return GlyphKind::presence;
  if (in.symbol) return GlyphKind::symbol;
  if (in.dot) return GlyphKind::dot;
  return GlyphKind::text;
}

// `also` selects a row whose own destination is not the open one, as for a project whose task is
// open.
bool isSelected(const RowInputs& in, const std::optional<Destination>& selection) {
  return in.also || selection == in.destination;
}

bool isEmphasised(const RowInputs& in, bool selected) {
  return selected || (in.unread > 0 && !in.muted);
}

// A count of zero is treated like no count, so callers may store 0 freely.
std::optional<std::uint32_t> shownCount(const RowInputs& in) {
  if (in.count && *in.count >= 1) return in.count;
  return std::nullopt;
}

// Never shows together with the mention badge. Unread 5 with mentions 2 gives only the badge 2;
// unread 5 with no mentions gives 5, or nothing when muted. Muting does not hide the badge.
std::optional<std::uint32_t> shownUnread(const RowInputs& in) {
  if (in.mentions == 0 && in.unread > 0 && !in.muted) return in.unread;
  return std::nullopt;
}

std::optional<std::uint32_t> shownBadge(const RowInputs& in) {
  if (in.mentions > 0) return in.mentions;
  return std::nullopt;
}

double rowOpacity(bool muted, bool selected) { return muted && !selected ? 0.55 : 1.0; }

// Parts follow in a fixed order after the title, for example "design, private, 5 unread, 1
// mention". Unread and mentions are spoken from the raw values, so a muted row still announces its
// unread count.
std::string spokenLabel(const RowInputs& in) {
  std::string out = in.title;
  const auto add = [&out](std::string_view part) {
    out += ", ";
    out += part;
  };
  if (in.privateChannel) add("private");
  if (in.muted) add("muted");
  if (in.presence) add(*in.presence ? "online" : "away");
  if (in.unread > 0) add(fmt::format("{} unread", in.unread));
  if (in.mentions == 1) add("1 mention");
  if (in.mentions > 1) add(fmt::format("{} mentions", in.mentions));
  return out;
}

// Destinations other than channels and projects get an empty menu. Direct conversations also use
// channel destinations, so they take the channel branch.
std::vector<MenuItem> rowMenu(const Destination& destination, bool muted, bool privateChannel,
                              bool favorite) {
  if (destination.is(Destination::Kind::channel)) {
    std::vector<MenuItem> out{{"openWindow", "Open in New Window"},
                              {"-", ""},
                              muted ? MenuItem{"unmute", "Unmute"} : MenuItem{"mute", "Mute"}};
    if (privateChannel) {
      out.push_back({"-", ""});
      out.push_back({"leave", "Leave channel…"});
    }
    return out;
  }
  if (destination.is(Destination::Kind::project)) {
    if (favorite) return {{"unfavorite", "Remove from Favorites"}};
    return {{"favorite", "Add to Favorites"}};
  }
  return {};
}

std::string huddleTooltip(const CallInfo& call) {
  std::string out = "Huddle: ";
  for (std::size_t i = 0; i < call.people.size(); ++i) {
    if (i > 0) out += ", ";
    out += call.people[i].name;
  }
  return out;
}

// --- Lengths

Insets rowPadding(int depth, double s) { return {5, r(16.0 * depth + 8, s), 5, r(8, s)}; }

// At s = 1.25 this is 17.5, which rounds to 18.
int glyphWidth(double s) { return r(14, s); }

// --- The lists

namespace {

// The key is fixed, so a group can hold only one header if keys are to stay unique within it.
Entry header(std::string group, std::string title, std::string addHelp = {},
             std::string action = {}) {
  Entry e;
  e.kind = EntryKind::header;
  e.group = std::move(group);
  e.key = "header";
  e.row.title = std::move(title);
  e.addHelp = std::move(addHelp);
  e.action = std::move(action);
  return e;
}

Entry plain(EntryKind kind, std::string group, std::string key, std::string title,
            std::string action = {}) {
  Entry e;
  e.kind = kind;
  e.group = std::move(group);
  e.key = std::move(key);
  e.row.title = std::move(title);
  e.action = std::move(action);
  return e;
}

// The key and the selection are read from `in` before it is moved into the entry; moving first
// would leave them reading a moved-from value.
Entry row(std::string group, RowInputs in, const std::optional<Destination>& selection) {
  Entry e;
  e.kind = EntryKind::row;
  e.group = std::move(group);
  e.key = in.destination.id;
  e.selected = isSelected(in, selection);
  e.row = std::move(in);
  return e;
}

Entry projectRow(const NavItem& item, const ProjectsInputs& in, const std::string& group,
                 const std::unordered_set<std::string>& favorites) {
  RowInputs r;
  r.title = item.title;
  r.dot = item.color;
  r.destination = Destination::project(item.id);
  // Must be set before the call to row(), which works out the selection from it.
  r.also = issueOpen(in, item.id);
  Entry e = row(group, std::move(r), in.selection);
  e.favorite = favorites.contains(item.id);
  return e;
}

}  // namespace

std::vector<Entry> chatEntries(const ChatInputs& in) {
  // Stands in for both lists when there is no sidebar, so the loops run zero times while the
  // headers still appear.
  static const std::vector<NavItem> none;
  const auto& channels = in.sidebar ? in.sidebar->channels : none;
  const auto& direct = in.sidebar ? in.sidebar->direct : none;
  std::vector<Entry> out;
  // The 4 covers two headers and at most two buttons, "Message someone" and "Invite people".
  out.reserve(channels.size() + direct.size() + 4);
  out.push_back(header("channels", "Channels"));
  for (const NavItem& c : channels) {
    RowInputs r;
    r.title = c.title;
    if (c.private_) r.symbol = "lock";
    r.glyph = "#";
    r.destination = Destination::channel(c.id);
    r.unread = c.unread;
    r.mentions = c.mentions;
    r.privateChannel = c.private_;
    r.muted = c.muted;
    Entry e = row("channels", std::move(r), in.selection);
    // Calling an empty std::function throws, so the callback is tested first.
    if (in.huddle) e.huddle = in.huddle(c.id);
    out.push_back(std::move(e));
  }
  out.push_back(header("direct", "Direct messages", "Message someone, or a group of up to eight",
                       "messageSomeone"));
  for (const NavItem& d : direct) {
    RowInputs r;
    r.title = d.title;
    if (!d.online) r.symbol = "person.2";
    r.destination = Destination::channel(d.id);
    r.unread = d.unread;
    r.mentions = d.unread;  // a conversation's unread count shows as the badge
    r.presence = d.online;
    r.trailingEmoji = d.statusEmoji;
    r.muted = d.muted;
    Entry e = row("direct", std::move(r), in.selection);
    if (in.huddle) e.huddle = in.huddle(d.id);
    out.push_back(std::move(e));
  }
  if (direct.empty()) {
    out.push_back(plain(EntryKind::button, "direct", "empty", "Message someone", "messageSomeone"));
  }
  if (in.isAdmin) {
    out.push_back(plain(EntryKind::button, "direct", "invite", "Invite people", "invite"));
    out.back().row.symbol = "person.badge.plus";
  }
  return out;
}

// Lets a project row stay selected while one of its tasks or pages is open. A task is matched
// through `issueProject`, a page through the `docProject` lookup; an empty result from either
// matches no project.
bool issueOpen(const ProjectsInputs& in, const std::string& projectId) {
  if (!in.selection) return false;
  if (in.selection->is(Destination::Kind::issue)) return in.issueProject == projectId;
  if (in.selection->is(Destination::Kind::page) && in.docProject) {
    return in.docProject(in.selection->id) == projectId;
  }
  return false;
}

std::vector<Entry> projectEntries(const ProjectsInputs& in) {
  static const std::vector<NavItem> none;
  const auto& favorites = in.sidebar ? in.sidebar->favorites : none;
  const auto& projects = in.sidebar ? in.sidebar->projects : none;
  // Used both to mark the rows and to keep a favorite from appearing again under "Projects".
  std::unordered_set<std::string> favoriteIds;
  for (const NavItem& f : favorites) favoriteIds.insert(f.id);

  std::vector<Entry> out;
  out.reserve(favorites.size() + projects.size() + 4);
  RowInputs all;
  all.title = "All projects";
  all.symbol = "square.grid.2x2";
  all.destination = Destination::projects();
  // Counts the full project list, favorites included: with 5 projects of which 2 are favorites,
  // this shows 5 while the "Projects" group lists 3.
  all.count = static_cast<std::uint32_t>(projects.size());
  out.push_back(row("overview", std::move(all), in.selection));
  out.back().key = "all";
  if (!favorites.empty()) {
    out.push_back(header("favorites", "Favorites"));
    for (const NavItem& f : favorites) out.push_back(projectRow(f, in, "favorites", favoriteIds));
  }
  out.push_back(header("projects", "Projects"));
  bool any = false;
  for (const NavItem& p : projects) {
    if (favoriteIds.contains(p.id)) continue;
    out.push_back(projectRow(p, in, "projects", favoriteIds));
    any = true;
  }
  // The note needs both lists to yield nothing. When every project is a favorite, the "Projects"
  // header stands without a note.
  if (!any && favorites.empty()) {
    out.push_back(plain(EntryKind::note, "projects", "empty", "No projects yet"));
  }
  return out;
}

std::vector<Entry> inboxEntries(const InboxInputs& in) {
  struct Spec {
    const char* title;
    const char* symbol;
    InboxBox box;
    std::optional<InboxKind> filter;
    std::uint32_t count;
  };
  const InboxCounts& c = in.counts;
  const Spec specs[] = {
      {"Inbox", "tray", InboxBox::inbox, std::nullopt, c.inbox},
      {"Snoozed", "clock", InboxBox::snoozed, std::nullopt, c.snoozed},
      {"Done", "checkmark", InboxBox::done, std::nullopt, 0},
      {"Mentions and replies", "at", InboxBox::inbox, InboxKind::thread, c.mentions},
      {"Tasks", "checkmark.circle", InboxBox::inbox, InboxKind::task, c.tasks},
      {"Docs", "doc.text", InboxBox::inbox, InboxKind::doc, c.docs},
      {"Calendar", "calendar", InboxBox::inbox, InboxKind::event, c.calendar},
      {"Missed calls", "phone", InboxBox::inbox, InboxKind::call, c.calls},
  };
  const bool inboxOpen = in.selection == Destination::inbox();
  std::vector<Entry> out;
  int index = 0;
  for (const Spec& s : specs) {
    // Placed before the fourth spec, where the filtered rows begin. Reordering the specs means
    // adjusting this 3, and it also changes the keys, which are the positions "0" to "7".
    if (index == 3) out.push_back(plain(EntryKind::label, "inbox", "showOnly", "Show only"));
    // Built by hand rather than through row(): these rows share one destination, so row() would
    // give them the same key and select them all together.
    Entry e;
    e.kind = EntryKind::row;
    e.group = "inbox";
    e.key = std::to_string(index++);
    e.row.title = s.title;
    e.row.symbol = s.symbol;
    e.row.destination = Destination::inbox();
    if (s.count > 0) e.row.count = s.count;
    e.box = s.box;
    e.filter = s.filter;
    // Box and filter must both match. With the inbox box filtered to tasks, "Tasks" is selected
    // and "Inbox" is not, since its filter is empty.
    e.selected = inboxOpen && in.box == s.box && in.filter == s.filter;
    e.action = "inbox";
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<HeaderAction> headerAction(AppSpace space, const std::optional<bool>& isGuest) {
  // An unknown guest status counts as not a guest, so the action shows until the status is known
  // to be true.
  if (isGuest.value_or(false)) return std::nullopt;
  switch (space) {
    case AppSpace::chat:
      return HeaderAction{"plus", "New channel", "newChannel"};
    case AppSpace::projects:
      return HeaderAction{"plus", "New project", "newProject"};
    case AppSpace::docs:
      return HeaderAction{"plus", "New page (Ctrl+N)", "newPage"};
    case AppSpace::calendar:
      return HeaderAction{"plus", "New event (Ctrl+N)", "newEvent"};
    case AppSpace::inbox:
    case AppSpace::people:
      break;
  }
  return std::nullopt;
}

// --- The new-channel sheet

bool channelNameReady(const std::string& name) {
  return name.find_first_not_of(" \t") != std::string::npos;
}

std::string publicDetail(const std::optional<std::string>& workspaceName) {
  return "Anyone in " + workspaceName.value_or("the workspace") + " can find and join";
}

NewChannelRequest newChannelRequest(const std::string& name, const std::string& description,
                                    bool isPrivate, const std::vector<std::string>& people,
                                    const std::optional<std::string>& project) {
  // People picked for a private channel are dropped when the channel is public. The name is passed
  // on as typed, without trimming.
  return {name, description, isPrivate, isPrivate ? people : std::vector<std::string>{}, project};
}

}  // namespace vusk::sidebar
