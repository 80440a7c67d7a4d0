#pragma once
// How the sidebar's model is read from the cache: unread counts, the page tree and the lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/errors.h"
#include "core/sidebar.h"
#include "protocol/entities.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

class Store;

namespace sidebar {

struct Counts {
  std::uint32_t unread = 0;
  std::uint32_t mentions = 0;

  bool operator==(const Counts&) const = default;
};

// Messages of others after the read mark: top-level ones as unread, those naming `person` (thread
// replies too) as mentions. Without a known person nothing is anyone's own and nothing mentions.
Result<Counts> unread(Store& store, const Channel& channel, const std::optional<Uuid>& person);

// The pages in pre-order, each followed by its whole subtree. A page whose parent is not among
// them is at the top; pages in a cycle of parents are never reached.
std::vector<NavItem> page_tree(const std::vector<WikiPage>& pages);

using PageChildren = std::unordered_map<Uuid, std::vector<const WikiPage*>>;
// Appends `pages` (one sorted group) and the subtrees below them, from `depth` on.
void walk(const std::vector<const WikiPage*>& pages, std::uint32_t depth,
          const PageChildren& children, std::vector<NavItem>& out);

// The whole model, under the cache lock the caller holds.
Result<Sidebar> build(Store& store, std::string_view workspace_id, const std::optional<Uuid>& me,
                      const std::unordered_set<Uuid>& online, const DateTime& now);

}  // namespace sidebar

}  // namespace vusk
