#pragma once
// The docs space's rules: which pages count as trashed, the order of siblings, the rows of a page
// list, which top-level page is a project's home, and the lookups the page writes share. Nothing
// is kept between calls: every read loads the pages and builds these again.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/docs.h"
#include "core/errors.h"
#include "protocol/entities.h"
#include "protocol/uuid.h"

namespace vusk {

class Inner;

namespace docs {

// A page's place among its siblings until the server's order arrives: after all of them.
inline constexpr std::int32_t kLastPlace = std::numeric_limits<std::int32_t>::max();
// How far up the trash rule and the header's walks look.
inline constexpr int kAncestorSteps = 64;

// The pages of one read by id, and which of them count as trashed: their own deleted_at, or
// that of one of their first 64 ancestors inside the index. Borrows the pages.
class Index {
 public:
  explicit Index(const std::vector<WikiPage>& pages);

  [[nodiscard]] const WikiPage* find(const Uuid& id) const;
  // Nothing at the top, or when the parent is not among the pages.
  [[nodiscard]] const WikiPage* parent_of(const WikiPage& page) const;
  [[nodiscard]] bool trashed(const Uuid& id) const { return trashed_.contains(id); }

 private:
  std::unordered_map<Uuid, const WikiPage*> by_id_;
  std::unordered_set<Uuid> trashed_;
};

// Pages without a parent that are not trashed, in list order.
std::vector<const WikiPage*> top_level_live(const std::vector<WikiPage>& pages, const Index& index);

// The stored title, untrimmed; "Untitled" when it is empty or only white space.
[[nodiscard]] std::string_view display_title(const WikiPage& page);

// Sibling order: folders first, then sort_order, then the lower-cased display titles byte by
// byte; ties keep the list's order.
void sort(std::vector<const WikiPage*>& pages);

// A page's row; no project colour.
DocNode node(const WikiPage& page, std::uint32_t depth, std::optional<std::string> parent,
             bool has_children);

// Each page's live children, by page id.
using Children = std::unordered_map<Uuid, std::vector<const WikiPage*>>;
// The project whose home a page is, by page id.
using Homes = std::unordered_map<Uuid, const Project*>;

namespace build_tree {
// Appends the rows of `pages` (one sorted group) and of their subtrees, depth first, each row
// followed by its whole subtree. `children` must hold every page in at most one list.
void walk(const std::vector<const WikiPage*>& pages, std::uint32_t depth,
          const std::optional<std::string>& parent, const Children& children, const Homes& homes,
          std::vector<DocNode>& out);
}  // namespace build_tree

// What the docs reads work on, from one hold of the cache lock. Pending copies included.
struct DocsData {
  std::vector<WikiPage> pages;
  std::vector<Project> projects;
  std::vector<PageFavorite> favorites;
};

// The workspace id is the cache key, not parsed.
Result<DocsData> docs_data(Inner& inner, std::string_view workspace_id);

// Each project's home among `top`: the earliest page (never a folder) carrying its id, else the
// earliest page without a project whose title has the project name's slug. Borrows the projects.
Homes project_homes(const std::vector<const WikiPage*>& top, const std::vector<Project>& projects);

// The four lists for `me` (nothing of anyone's own without a person).
DocsTree docs_tree(const DocsData& data, const std::optional<Uuid>& me);

// The head of `page`, one of data.pages.
DocPage header(const DocsData& data, const Index& index, const WikiPage& page,
               std::optional<std::string> owner_name, const std::optional<Uuid>& me);

// The cached page of that id text in the workspace of that id text; Invalid "that page isn't
// here" otherwise.
Result<WikiPage> local_page(Inner& inner, std::string_view workspace_id, std::string_view page_id);

// The project's home page, if it has one on this device.
Result<std::optional<Uuid>> project_home(Inner& inner, std::string_view workspace_id,
                                         const Uuid& project);

}  // namespace docs

}  // namespace vusk
