#pragma once
// The rules of the space rail and the sidebar as plain values: which buttons and rows show, what
// they read and say, and their lengths. The views only bind to what these give.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/model/Routing.h"
#include "core/boundary.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/inbox.h"
#include "core/sidebar.h"

namespace vusk::sidebar {

using app::AppSpace;
using app::Destination;

// round(k x s), halves away from zero.
[[nodiscard]] int r(double k, double s);

// --- The rail

struct RailButton {
  AppSpace space = AppSpace::chat;
  std::string symbol;
  std::string title;
  std::uint32_t badge = 0;
  bool selected = false;
  std::string spoken;  // the accessibility label

  bool operator==(const RailButton&) const = default;
};

struct RailInputs {
  std::vector<AppSpace> spaces;
  AppSpace space = AppSpace::chat;
  bool settingsOpen = false;
  std::uint32_t inboxUnread = 0;
  std::optional<std::uint32_t> sidebarBadge;  // none without a sidebar
};

[[nodiscard]] std::string spaceSymbol(AppSpace space);
[[nodiscard]] std::string spaceTitle(AppSpace space);
[[nodiscard]] std::vector<RailButton> railButtons(const RailInputs& in);

// The workspace's name: the sidebar's, else the current workspace's, else empty.
[[nodiscard]] std::string railWorkspaceName(const std::optional<std::string>& sidebarName,
                                            const std::optional<std::string>& workspaceName);
// The first user-perceived character, upper-cased; empty for an empty name.
[[nodiscard]] std::string tileLetter(const std::string& name);
[[nodiscard]] std::string tileSpoken(const std::string& name);

[[nodiscard]] std::string liveLabel(LiveStatus status);
// "#RRGGBB" or "#AARRGGBB" as Qt reads colours.
[[nodiscard]] std::string liveDotColor(LiveStatus status);

struct PersonButton {
  std::string name;
  std::optional<std::string> avatarId;
  std::string tooltip;
  std::string spoken;
  std::vector<std::string> menu;  // entry texts; "-" is a divider
};
[[nodiscard]] PersonButton personButton(const std::optional<MemberRecord>& me, LiveStatus status);

struct SwitcherEntry {
  std::string id;  // empty for a divider or a fixed entry
  std::string title;
  bool checked = false;
  std::string action;  // "select", "divider", "join", "signOut"
};
[[nodiscard]] std::vector<SwitcherEntry> switcher(
    const std::vector<std::pair<std::string, std::string>>& workspaces,  // id, name
    const std::optional<std::string>& current);

// --- Rows

struct RowInputs {
  std::string title;
  std::optional<std::string> symbol;
  std::optional<std::string> glyph;
  std::optional<std::string> dot;
  Destination destination;
  int depth = 0;
  std::uint32_t unread = 0;
  std::uint32_t mentions = 0;
  bool privateChannel = false;
  std::optional<bool> presence;
  std::optional<std::string> trailingEmoji;
  bool muted = false;
  bool also = false;
  std::optional<std::uint32_t> count;

  bool operator==(const RowInputs&) const = default;
};

enum class GlyphKind : std::uint8_t { presence, symbol, dot, text };
[[nodiscard]] GlyphKind glyphKind(const RowInputs& in);
[[nodiscard]] bool isSelected(const RowInputs& in, const std::optional<Destination>& selection);
[[nodiscard]] bool isEmphasised(const RowInputs& in, bool selected);
// The plain count, the unread count and the mention badge, each shown only by its rule.
[[nodiscard]] std::optional<std::uint32_t> shownCount(const RowInputs& in);
[[nodiscard]] std::optional<std::uint32_t> shownUnread(const RowInputs& in);
[[nodiscard]] std::optional<std::uint32_t> shownBadge(const RowInputs& in);
[[nodiscard]] double rowOpacity(bool muted, bool selected);
[[nodiscard]] std::string spokenLabel(const RowInputs& in);

struct MenuItem {
  std::string action;  // "openWindow", "mute", "unmute", "leave", "favorite", "unfavorite"; "-"
  std::string text;
  bool operator==(const MenuItem&) const = default;
};
[[nodiscard]] std::vector<MenuItem> rowMenu(const Destination& destination, bool muted,
                                            bool privateChannel, bool favorite);

// "Huddle: " and the names joined with ", ".
[[nodiscard]] std::string huddleTooltip(const CallInfo& call);

// --- Lengths

struct Insets {
  int top = 0, leading = 0, bottom = 0, trailing = 0;
  bool operator==(const Insets&) const = default;
};
[[nodiscard]] Insets rowPadding(int depth, double s);
[[nodiscard]] int glyphWidth(double s);

// --- The lists of a space: headers, rows, empty lines and buttons in one keyed list

enum class EntryKind : std::uint8_t { header, row, note, button, label };

struct Entry {
  EntryKind kind = EntryKind::row;
  std::string group;
  std::string key;  // unique within the group
  RowInputs row;    // a row's inputs; title alone for the others
  bool selected = false;
  std::string addHelp;  // a header's add action ("" for none)
  std::string action;   // a header's or a button's: "messageSomeone", "invite", "inbox", ...
  std::optional<InboxBox> box;  // inbox rows
  std::optional<InboxKind> filter;
  std::optional<CallInfo> huddle;
  bool favorite = false;

  bool operator==(const Entry&) const = default;
};

struct ChatInputs {
  const Sidebar* sidebar = nullptr;
  std::optional<Destination> selection;
  bool isAdmin = false;
  // The channel's live call (the calls state's `huddle`).
  std::function<std::optional<CallInfo>(const std::string&)> huddle;
};
[[nodiscard]] std::vector<Entry> chatEntries(const ChatInputs& in);

struct ProjectsInputs {
  const Sidebar* sidebar = nullptr;
  std::optional<Destination> selection;
  std::optional<std::string> issueProject;  // the project of the loaded task detail
  std::function<std::optional<std::string>(const std::string&)> docProject;
};
// Whether the open task or page belongs to the project.
[[nodiscard]] bool issueOpen(const ProjectsInputs& in, const std::string& projectId);
[[nodiscard]] std::vector<Entry> projectEntries(const ProjectsInputs& in);

struct InboxInputs {
  InboxCounts counts;
  std::optional<Destination> selection;
  InboxBox box = InboxBox::inbox;
  std::optional<InboxKind> filter;
};
[[nodiscard]] std::vector<Entry> inboxEntries(const InboxInputs& in);

// --- The header of the sidebar

struct HeaderAction {
  std::string symbol;
  std::string help;
  std::string action;  // "newChannel", "newProject", "newPage", "newEvent"
};
[[nodiscard]] std::optional<HeaderAction> headerAction(AppSpace space,
                                                       const std::optional<bool>& isGuest);

// --- The new-channel sheet

// Something besides spaces and tabs at either end.
[[nodiscard]] bool channelNameReady(const std::string& name);
[[nodiscard]] std::string publicDetail(const std::optional<std::string>& workspaceName);

struct NewChannelRequest {
  std::string name;
  std::string description;
  bool isPrivate = false;
  std::vector<std::string> memberIds;
  std::optional<std::string> projectId;
  bool operator==(const NewChannelRequest&) const = default;
};
[[nodiscard]] NewChannelRequest newChannelRequest(const std::string& name,
                                                  const std::string& description, bool isPrivate,
                                                  const std::vector<std::string>& people,
                                                  const std::optional<std::string>& project);

}  // namespace vusk::sidebar
