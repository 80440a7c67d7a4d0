#pragma once
// The navigation model of one workspace's sidebar, read from the cache in one go: channels,
// favourite and all projects, the page tree, direct conversations with their counts, the badge
// of the chat space and whether the person is a guest there.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

// One row of any list of the sidebar.
struct NavItem {
  std::string id{};
  std::string title{};
  std::optional<std::string> color{};  // projects only
  std::uint32_t depth = 0;             // pages only
  std::uint32_t unread = 0;
  std::uint32_t mentions = 0;
  bool private_ = false;
  std::optional<bool> online{};  // the other person of a two-person conversation
  std::optional<std::string> statusEmoji{};
  bool muted = false;
  std::optional<std::string> projectId{};

  bool operator==(const NavItem&) const = default;
};

struct Sidebar {
  std::string workspaceName;
  std::vector<NavItem> channels;
  std::vector<NavItem> favorites;
  std::vector<NavItem> projects;
  std::vector<NavItem> pages;
  std::vector<NavItem> direct;
  // Mentions in channels plus unread messages in conversations that are not muted.
  std::uint32_t badge = 0;
  bool isGuest = false;

  bool operator==(const Sidebar&) const = default;
};

}  // namespace vusk
