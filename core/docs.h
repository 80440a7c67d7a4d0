#pragma once
// The docs space's records: the rows of the page tree, the tree's four lists, the header of one
// page with its breadcrumbs, and where the page editor connects. Ids are canonical lower-case
// UUID text; times are whole seconds since 1970 UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vusk {

// One row of a page list.
struct DocNode {
  std::string id{};
  std::string title{};  // "Untitled" for a blank title
  bool folder = false;
  std::uint32_t depth = 0;
  bool hasChildren = false;
  std::optional<std::string> parent{};     // the parent row's id; none at the top
  std::optional<std::string> color{};      // the project's, on a project's home page only
  std::optional<std::string> projectId{};  // likewise
  bool locked = false;

  bool operator==(const DocNode&) const = default;
};

// What the docs sidebar lists for the signed-in person.
struct DocsTree {
  std::vector<DocNode> favorites;  // flat
  std::vector<DocNode> personal;
  std::vector<DocNode> tree;
  std::vector<DocNode> trash;  // flat, most recently deleted first

  bool operator==(const DocsTree&) const = default;
};

struct DocCrumb {
  std::string id;
  std::string title;
  std::optional<std::string> color;  // on a project's home page only

  bool operator==(const DocCrumb&) const = default;
};

// The head of one page.
struct DocPage {
  std::string id;
  std::string title;  // "Untitled" for a blank title
  bool folder = false;
  std::optional<std::string> ownerName;
  std::optional<std::string> ownerId;
  std::optional<std::int64_t> updatedAt;  // the creation time when never updated
  std::optional<std::string> projectId;
  std::optional<std::string> projectName;
  std::optional<std::string> projectColor;
  std::vector<DocCrumb> crumbs;  // topmost ancestor first; the page itself is not one
  bool favorite = false;
  bool trashed = false;                  // itself or under a trashed ancestor
  std::optional<std::string> newParent;  // where a page made from this one goes
  bool restricted = false;
  std::vector<std::string> sharedWith;
  std::optional<std::string> privateParentId;  // the nearest restricted ancestor
  std::optional<std::string> privateParentTitle;
  std::vector<std::string> projectMemberIds;  // the members, then a lead who is not one

  bool operator==(const DocPage&) const = default;
};

// The page-editing server of a workspace and the token the editor shows it.
struct PageLive {
  std::string serverUrl;
  std::string token;

  bool operator==(const PageLive&) const = default;
};

}  // namespace vusk
