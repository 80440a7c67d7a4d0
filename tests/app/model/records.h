#pragma once
// Small records of the sidebar, the page tree and the members, for the tests that set them
// without a server.

#include <cstdint>
#include <optional>
#include <string>

#include "core/chat.h"
#include "core/docs.h"
#include "core/sidebar.h"

namespace vusk::test {

inline NavItem nav(std::string id, std::string title, std::optional<std::string> projectId = {}) {
  NavItem n;
  n.id = std::move(id);
  n.title = std::move(title);
  n.projectId = std::move(projectId);
  return n;
}

inline MemberRecord member(std::string id, std::string name, bool me = false, bool guest = false) {
  MemberRecord m;
  m.userId = std::move(id);
  m.name = std::move(name);
  m.isMe = me;
  m.isGuest = guest;
  return m;
}

// A page or folder of the tree, titled by its id.
inline DocNode node(std::string id, std::uint32_t depth, std::optional<std::string> parent,
                    bool folder = false, std::optional<std::string> projectId = {}) {
  DocNode n;
  n.id = std::move(id);
  n.title = n.id;
  n.depth = depth;
  n.parent = std::move(parent);
  n.folder = folder;
  n.projectId = std::move(projectId);
  return n;
}

}  // namespace vusk::test
