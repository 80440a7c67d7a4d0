/*
 * Builds the docs tree and the header of one page from a workspace's cached pages, projects and
 * favourites, and turns page edits into local changes paired with mutations for the server. The
 * reads take a DocsData snapshot under the store lock and link its pages by pointer, so the
 * snapshot must outlive the index, the sibling groups and the project homes made from it. Trash
 * and project homes are derived from the pages, and the finished tree is memoised per workspace.
 * The move, rename, trash and access writes load one cached page, change that copy and hand it
 * over with its mutation.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/calendar_p.h"
#include "core/docs_p.h"
#include "core/engine/frame.h"
#include "core/engine/optimistic.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/issues_p.h"

namespace vusk {

namespace docs {

namespace {

constexpr std::string_view kUntitled = "Untitled";
// A crumb more than the walks' steps: a cycle of parents shows as this many.
constexpr std::size_t kMostCrumbs = kAncestorSteps + 1;

// Null when the page is no project's home. The pointer leads into the projects the homes were made
// from.
const Project* home_project(const Homes& homes, const Uuid& page) {
  const auto it = homes.find(page);
  return it == homes.end() ? nullptr : it->second;
}

// A page counts as personal only at the top level, restricted, outside any project and shared with
// this person alone; a second name in shared_with moves it to the shared tree. With nobody signed
// in no page is personal. The size is tested before the first element is read.
bool personal(const WikiPage& page, const std::optional<Uuid>& me) {
  return me && !page.parent_id && page.restricted && !page.project_id &&
         page.shared_with.size() == 1 && page.shared_with[0] == *me;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The index and the order of siblings

Index::Index(const std::vector<WikiPage>& pages) {
  by_id_.reserve(pages.size());
  // Keeps the address of each element, so the vector must neither grow nor go away while the index
  // is in use. If an id came twice, the later page would win.
  for (const WikiPage& page : pages) by_id_.insert_or_assign(page.id, &page);
  // A second pass, because a child may stand before its parent in the list and parent_of needs the
  // full map. A page is trashed when it or an ancestor within kAncestorSteps has a deletion time:
  // with A deleted and A > B > C, all three ids go in, though only A carries the time.
  for (const WikiPage& page : pages) {
    if (page.deleted_at) {
      trashed_.insert(page.id);
      continue;
    }
    // Bounded, so a cycle of parents ends.
    const WikiPage* at = &page;
    for (int step = 0; step < kAncestorSteps; ++step) {
      const WikiPage* parent = parent_of(*at);
      if (!parent) break;
      if (parent->deleted_at) {
        // The page that started the walk is marked, not the ancestor, which gets its own turn in
        // the outer loop.
        trashed_.insert(page.id);
        break;
      }
      at = parent;
    }
  }
}

// Finds trashed pages too; callers that want live ones ask trashed() as well.
const WikiPage* Index::find(const Uuid& id) const {
  const auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

// Null both for a top-level page and for one whose parent is not among the pages, so the climbs in
// this code end the same way in either case.
const WikiPage* Index::parent_of(const WikiPage& page) const {
  return page.parent_id ? find(*page.parent_id) : nullptr;
}

// Goes by the parent id alone: a page that names a parent not among the pages is left out here,
// while docs_tree puts it among its roots. The input order is kept.
std::vector<const WikiPage*> top_level_live(const std::vector<WikiPage>& pages,
                                            const Index& index) {
  std::vector<const WikiPage*> out;
  for (const WikiPage& page : pages) {
    if (!page.parent_id && !index.trashed(page.id)) out.push_back(&page);
  }
  return out;
}

// A title of nothing but white space shows as "Untitled"; any other is shown untrimmed. The view
// may point into the page, so it must not outlive it.
std::string_view display_title(const WikiPage& page) {
  return trim_white_space(page.title).empty() ? kUntitled : std::string_view(page.title);
}

// Orders siblings by folders first, then sort_order, then title without regard to case. A folder
// "Zed" thus comes before a page "alpha" whatever their sort_order, and a blank title sorts as
// "untitled". Complete ties keep the order they came in.
void sort(std::vector<const WikiPage*>& pages) {
  if (pages.size() < 2) return;
  struct Keyed {
    const WikiPage* page;
    std::string title;
  };
  // Each title is lower-cased once, not once per comparison.
  std::vector<Keyed> keyed;
  keyed.reserve(pages.size());
  for (const WikiPage* page : pages) keyed.push_back({page, lowercased(display_title(*page))});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.page->kind != b.page->kind) return a.page->kind == PageKind::folder;
    if (a.page->sort_order != b.page->sort_order) return a.page->sort_order < b.page->sort_order;
    return a.title < b.title;
  });
  // Only the pointers are written back; the pages themselves never move, so pointers held
  // elsewhere stay good.
  for (std::size_t i = 0; i < keyed.size(); ++i) pages[i] = keyed[i].page;
}

// Fills what the page alone can tell. Whether it has children comes from the caller, and the
// project colour and id stay unset for the walk to add.
DocNode node(const WikiPage& page, std::uint32_t depth, std::optional<std::string> parent,
             bool has_children) {
  DocNode row;
  row.id = page.id.str();
  row.title = std::string(display_title(page));
  row.folder = page.kind == PageKind::folder;
  row.depth = depth;
  row.hasChildren = has_children;
  row.parent = std::move(parent);
  row.locked = page.restricted;
  return row;
}

// Appends the rows in display order, each page followed at once by its whole subtree: roots A and
// C with B under A give A at depth 0, B at 1, C at 0. A page sits in one group, that of its single
// parent, so the walk needs no record of pages already seen.
void build_tree::walk(const std::vector<const WikiPage*>& pages, std::uint32_t depth,
                      const std::optional<std::string>& parent, const Children& children,
                      const Homes& homes, std::vector<DocNode>& out) {
  // An explicit stack, so a long chain of pages cannot exhaust the thread's.
  struct Frame {
    // Points at a group owned by the caller or by `children`, so neither may change during the
    // walk.
    const std::vector<const WikiPage*>* group;
    std::size_t next;
    std::uint32_t depth;
    const WikiPage* parent;  // none: the group handed in, under `parent`
  };
  std::vector<Frame> stack{{&pages, 0, depth, nullptr}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    // This group is done; the frame below goes on with the sibling after the page that opened it.
    if (top.next == top.group->size()) {
      stack.pop_back();
      continue;
    }
    // The position moves on before any child frame is pushed, so coming back to this frame
    // continues with the next sibling and does not repeat the page.
    const WikiPage* page = (*top.group)[top.next++];
    const std::uint32_t level = top.depth;
    const auto below = children.find(page->id);
    const bool has_children = below != children.end() && !below->second.empty();
    DocNode row =
        node(*page, level, top.parent ? std::optional(top.parent->id.str()) : parent, has_children);
    if (const Project* project = home_project(homes, page->id)) {
      row.color = project->color;
      row.projectId = project->id.str();
    }
    out.push_back(std::move(row));
    // The push may move the frames in memory, so `top` must not be used after it.
    if (has_children) stack.push_back({&below->second, 0, level + 1, page});
  }
}

// ---------------------------------------------------------------------------------------------
// The snapshot and the project homes

namespace {

// The caller holds the lock across all three reads, so pages, projects and favourites belong to
// the same moment. The first read that fails ends the call with its error.
Result<DocsData> read_docs_data(Store& store, std::string_view workspace_id) {
  DocsData data;
  VUSK_TRY(data.pages, store.all<WikiPage>(workspace_id));
  VUSK_TRY(data.projects, store.all<Project>(workspace_id));
  VUSK_TRY(data.favorites, store.all<PageFavorite>(workspace_id));
  return data;
}

// The last tree of each workspace and what it was made from: it holds while no page, project
// or page favourite has changed and the person is the same.
struct TreeMemo {
  struct Entry {
    // In the order pages, projects, favourites, as tree_of fills them.
    std::array<std::uint64_t, 3> marks{};
    // Part of the match because the split into shared and personal pages and the list of
    // favourites both depend on the person.
    std::optional<Uuid> me;
    std::shared_ptr<const DocsTree> tree;
  };
  std::unordered_map<std::string, Entry> by_workspace;
};

}  // namespace

// The lock lasts only for the read. The result is a copy that callers work on without it, so a
// caller that needs the store afterwards takes the lock anew.
Result<DocsData> docs_data(Inner& inner, std::string_view workspace_id) {
  const CacheLock store = inner.lock_store();
  return read_docs_data(*store, workspace_id);
}

namespace {

Result<DocsTree> tree_of(Inner& inner, std::string_view workspace_id) {
  // Gives the memoised tree when the marks and the person match, and otherwise builds and stores a
  // new one. Either way the caller gets its own copy.
  const std::optional<Uuid> me = inner.user_id();
  const CacheLock store = inner.lock_store();
  // The marks are read under the same lock as the data, so they describe exactly the data the tree
  // is made from. They cover the three kinds docs_tree reads; if it came to use another kind, that
  // kind would need a mark here, or old trees would be served.
  const std::array<std::uint64_t, 3> marks{store->kind_mark(EntityKind::wiki_page),
                                           store->kind_mark(EntityKind::project),
                                           store->kind_mark(EntityKind::page_favorite)};
  // Makes an empty entry for a workspace seen for the first time; its null tree fails the test
  // below. The reference is used only while the lock is held.
  TreeMemo::Entry& entry = store->memo<TreeMemo>().by_workspace[std::string(workspace_id)];
  if (entry.tree && entry.marks == marks && entry.me == me) return *entry.tree;
  // Dropped before the read, so a failure leaves an empty entry and the next call builds again.
  entry.tree.reset();
  VUSK_TRY(const DocsData data, read_docs_data(*store, workspace_id));
  auto tree = std::make_shared<const DocsTree>(docs_tree(data, me));
  entry = {marks, me, tree};
  return *tree;
}

}  // namespace

// Gives each project at most one home and each page at most one project. A page that names the
// project comes first; failing that, a page without a project whose title has the same slug as the
// project's name. The result points into `projects`, which must outlive it, but holds nothing of
// `top`.
Homes project_homes(const std::vector<const WikiPage*>& top, const std::vector<Project>& projects) {
  std::vector<const WikiPage*> candidates;
  for (const WikiPage* page : top) {
    // Folders can't be homes, even when their name or project matches.
    if (page->kind == PageKind::page) candidates.push_back(page);
  }
  // Without a creation time first, then the earliest; the id settles equal times.
  std::stable_sort(candidates.begin(), candidates.end(), [](const WikiPage* a, const WikiPage* b) {
    if (a->created_at != b->created_at) return a->created_at < b->created_at;
    return a->id < b->id;
  });

  // Filled in candidate order, so each group stays sorted from the earliest page on.
  std::unordered_map<Uuid, std::vector<const WikiPage*>> by_project;
  for (const WikiPage* page : candidates) {
    if (page->project_id) by_project[*page->project_id].push_back(page);
  }
  // Slugs of the pages without a project, made when the first project needs them.
  std::optional<std::unordered_map<std::string, std::vector<const WikiPage*>>> by_slug;

  Homes homes;
  // The first page of a group that no earlier project has taken. If two projects share a slug and
  // two pages match it, the first project gets the earlier page and the second the later; with one
  // page, the second project gets none. The order of `projects` therefore matters.
  const auto first_free = [&homes](const std::vector<const WikiPage*>& pages) -> const WikiPage* {
    for (const WikiPage* page : pages) {
      if (!homes.contains(page->id)) return page;
    }
    return nullptr;
  };
  for (const Project& project : projects) {
    const WikiPage* home = nullptr;
    if (const auto it = by_project.find(project.id); it != by_project.end()) {
      home = first_free(it->second);
    }
    // Also reached when the project has pages of its own but all of them are taken.
    if (!home) {
      const std::string key = slug(project.name);
      // A name that gives an empty slug matches nothing; without this test it would pair with
      // pages whose titles give an empty slug too.
      if (!key.empty()) {
        if (!by_slug) {
          by_slug.emplace();
          for (const WikiPage* page : candidates) {
            // A page that names a project is never matched by title, so it can't become the home
            // of a different project.
            if (!page->project_id) (*by_slug)[slug(page->title)].push_back(page);
          }
        }
        if (const auto it = by_slug->find(key); it != by_slug->end()) home = first_free(it->second);
      }
    }
    if (home) homes.emplace(home->id, &project);
  }
  return homes;
}

// ---------------------------------------------------------------------------------------------
// The tree and the header

DocsTree docs_tree(const DocsData& data, const std::optional<Uuid>& me) {
  // Sorts the live pages into sibling groups and roots, splits the roots into shared and personal,
  // and flattens each part into rows; favourites and trash are flat lists beside them.
  const Index index(data.pages);
  Children children;
  std::vector<const WikiPage*> roots;
  for (const WikiPage& page : data.pages) {
    if (index.trashed(page.id)) continue;
    const WikiPage* parent = index.parent_of(page);
    // A live page can have a trashed parent only past the walk's limit: with the deleted page
    // kAncestorSteps + 1 levels up, the parent is within reach of it and the page is not. Such a
    // page becomes a root, as does one whose parent is not among the pages, so it still shows.
    if (parent && !index.trashed(parent->id)) {
      children[parent->id].push_back(&page);
    } else {
      roots.push_back(&page);
    }
  }
  for (auto& [parent, group] : children) sort(group);
  sort(roots);
  // Worked out over shared and personal roots together, before the split, so the two walks use the
  // same homes.
  const Homes homes = project_homes(roots, data.projects);

  std::vector<const WikiPage*> own, shared;
  // Keeps the sorted order within both halves.
  for (const WikiPage* page : roots) (personal(*page, me) ? own : shared).push_back(page);

  DocsTree out;
  build_tree::walk(shared, 0, std::nullopt, children, homes, out.tree);
  build_tree::walk(own, 0, std::nullopt, children, homes, out.personal);
  // The person's own pages are private by nature, so their tops show no lock.
  for (DocNode& row : out.personal) {
    if (row.depth == 0) row.locked = false;
  }

  // Favourites belong to one person and are listed in the order they were marked. With nobody
  // signed in the list stays empty.
  if (me) {
    std::vector<const PageFavorite*> marks;
    for (const PageFavorite& f : data.favorites) {
      if (f.user_id == *me) marks.push_back(&f);
    }
    std::stable_sort(marks.begin(), marks.end(), [](const PageFavorite* a, const PageFavorite* b) {
      return a->created_at < b->created_at;
    });
    for (const PageFavorite* f : marks) {
      const WikiPage* page = index.find(f->page_id);
      // A mark can outlast its page, or point to one in the trash; neither gets a row.
      if (!page || index.trashed(page->id)) continue;
      out.favorites.push_back(node(*page, 0, std::nullopt, false));
    }
  }

  std::vector<const WikiPage*> deleted;
  // Only pages with a deletion time of their own are listed. A page that is in the trash through
  // its parent comes and goes with that parent and has no row here.
  for (const WikiPage& page : data.pages) {
    if (page.deleted_at) deleted.push_back(&page);
  }
  std::stable_sort(deleted.begin(), deleted.end(), [](const WikiPage* a, const WikiPage* b) {
    // Latest deletion first. Both times are present because the list holds only pages that have
    // one.
    return *a->deleted_at > *b->deleted_at;
  });
  out.trash.reserve(deleted.size());
  for (const WikiPage* page : deleted) out.trash.push_back(node(*page, 0, std::nullopt, false));
  return out;
}

DocPage header(const DocsData& data, const Index& index, const WikiPage& page,
               std::optional<std::string> owner_name, const std::optional<Uuid>& me) {
  // Climbs to the top of the page's tree, since only top-level pages can be project homes and a
  // page deep inside gets its project from there. In a cycle of parents the climb stops after
  // kAncestorSteps at whichever page it has reached.
  const WikiPage* root = &page;
  for (int step = 0; step < kAncestorSteps; ++step) {
    const WikiPage* up = index.parent_of(*root);
    if (!up) break;
    root = up;
  }
  // Only live top-level pages are considered, so a page whose root is in the trash shows no
  // project.
  const Homes homes = project_homes(top_level_live(data.pages, index), data.projects);

  DocPage out;
  out.id = page.id.str();
  out.title = std::string(display_title(page));
  out.folder = page.kind == PageKind::folder;
  out.ownerName = std::move(owner_name);
  if (page.owner_id) out.ownerId = page.owner_id->str();
  // Falls back to the creation time when the page has no update time; with neither, the field
  // stays unset.
  if (const auto& at = page.updated_at ? page.updated_at : page.created_at) {
    out.updatedAt = at->seconds;
  }
  if (const Project* project = home_project(homes, root->id)) {
    out.projectId = project->id.str();
    out.projectName = project->name;
    out.projectColor = project->color;
    for (const Uuid& m : project->member_ids) out.projectMemberIds.push_back(m.str());
    // The lead is added only when not already among the members, so nobody is listed twice on that
    // account.
    if (project->lead_id && std::find(project->member_ids.begin(), project->member_ids.end(),
                                      *project->lead_id) == project->member_ids.end()) {
      out.projectMemberIds.push_back(project->lead_id->str());
    }
  }

  // Collects from the parent outwards and turns the list round afterwards: for A > B > page it
  // gathers B, A and ends as A, B. The page itself is not a crumb. Homes have no parent id, so
  // only the outermost crumb can get a colour.
  for (const WikiPage* up = index.parent_of(page); up && out.crumbs.size() < kMostCrumbs;
       up = index.parent_of(*up)) {
    DocCrumb crumb{up->id.str(), std::string(display_title(*up)), std::nullopt};
    if (const Project* project = home_project(homes, up->id)) crumb.color = project->color;
    out.crumbs.push_back(std::move(crumb));
  }
  std::reverse(out.crumbs.begin(), out.crumbs.end());

  out.favorite =
      me && std::any_of(data.favorites.begin(), data.favorites.end(), [&](const PageFavorite& f) {
        return f.user_id == *me && f.page_id == page.id;
      });
  out.trashed = index.trashed(page.id);
  // Where a page created from this one would go: inside it if it is a folder, beside it if it is a
  // page. At the top level a page leaves this unset.
  if (page.kind == PageKind::folder) {
    out.newParent = out.id;
  } else if (page.parent_id) {
    out.newParent = page.parent_id->str();
  }
  out.restricted = page.restricted;
  for (const Uuid& user : page.shared_with) out.sharedWith.push_back(user.str());

  // Finds the nearest restricted ancestor. The page's own restriction is reported separately above
  // and does not count here.
  const WikiPage* up = index.parent_of(page);
  for (int looked = 0; up && looked < kAncestorSteps; ++looked, up = index.parent_of(*up)) {
    if (up->restricted) {
      out.privateParentId = up->id.str();
      out.privateParentTitle = std::string(display_title(*up));
      break;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Lookups of the writes

Result<WikiPage> local_page(Inner& inner, std::string_view workspace_id, std::string_view page_id) {
  // Returns a copy, with the lock released before it does, so callers may lock the store again.
  // Pages in the trash are found too.
  std::optional<WikiPage> page;
  {
    const CacheLock store = inner.lock_store();
    VUSK_TRY(page, store->get<WikiPage>(EntityKind::wiki_page, page_id));
  }
  // The lookup goes by page id alone, so the workspace is compared here. It is compared as text,
  // so `workspace_id` must be in the form str() gives. A page of another workspace gets the same
  // answer as a missing one.
  if (!page || page->workspace_id.str() != workspace_id) {
    return std::unexpected(invalid("that page isn't here"));
  }
  return std::move(*page);
}

Result<std::optional<Uuid>> project_home(Inner& inner, std::string_view workspace_id,
                                         const Uuid& project) {
  VUSK_TRY(const DocsData data, docs_data(inner, workspace_id));
  const Index index(data.pages);
  // The homes are keyed by page, so finding a project's page means going through them; a project
  // occurs at most once. No home is an empty value, not an error.
  for (const auto& [page, p] : project_homes(top_level_live(data.pages, index), data.projects)) {
    if (p->id == project) return std::optional<Uuid>(page);
  }
  return std::optional<Uuid>{};
}

}  // namespace docs

// ---------------------------------------------------------------------------------------------
// The page writes

namespace {

using session::signed_in;

// What the create calls ask for. The id, the owner and the times are added by new_page.
struct NewPage {
  std::string title{};
  std::optional<Uuid> parent{};
  bool folder = false;
  std::optional<Uuid> project{};
  bool private_ = false;
};

// Stored under the text of the page's own id, the same key local_page looks up.
Result<ObjectWrite> page_write(const WikiPage& page) {
  VUSK_TRY(json::Value value, ser(page));
  return ObjectWrite{EntityKind::wiki_page, page.id.str(), std::move(value)};
}

// The pending page `me` makes at `now` and the mutation that creates it.
Result<frame::Write> new_page(const Uuid& id, const Uuid& workspace, const Uuid& me,
                              const DateTime& now, const NewPage& n) {
  WikiPage page;
  page.id = id;
  page.workspace_id = workspace;
  page.parent_id = n.parent;
  page.title = n.title;
  // Puts the pending page after its siblings of the same kind until the server's version arrives;
  // the mutation carries no position.
  page.sort_order = docs::kLastPlace;
  page.kind = n.folder ? PageKind::folder : PageKind::page;
  page.project_id = n.project;
  page.owner_id = me;
  page.created_at = now;
  page.updated_at = now;
  page.restricted = n.private_;
  // Being shared with its owner alone is what personal() looks for, so a private page with no
  // parent and no project shows in the personal list straight away.
  if (n.private_) page.shared_with = {me};
  VUSK_TRY(ObjectWrite write, page_write(page));
  // The local page and the request carry the same id, which lets the id be handed out before the
  // server has answered.
  return frame::Write{.objects = {std::move(write)},
                      .mutations = {ops::CreateWikiPage{.id = id,
                                                        .parent_id = n.parent,
                                                        .title = n.title,
                                                        .kind = page.kind,
                                                        .project_id = n.project,
                                                        .private_ = n.private_}}};
}

// The local part of a create: the pending page now, the request on the runtime; the new id.
Step<std::string> add_page_as(const VuskClient& self, const Uuid& workspace, const NewPage& n) {
  // The sign-in comes first because the page needs an owner; a failure here leaves nothing in the
  // cache.
  VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
  const Uuid id = Uuid::new_v7();
  VUSK_TRY(frame::Write write, new_page(id, workspace, me, inner_of(self)->now(), n));
  VUSK_TRY(PendingWrite pending,
           optimistic_local(*inner_of(self), workspace, std::move(write.objects)));
  return run(self, optimistic_then<std::string>, workspace, std::move(write.mutations),
             std::move(pending), id.str());
}

// The project's home page first, a write of its own; then the untitled doc under it. A failed
// doc leaves the home in place.
Task<Result<std::string>> project_doc_task(std::shared_ptr<Inner> inner, Uuid workspace,
                                           std::vector<Mutation> home_mutations, PendingWrite home,
                                           Uuid me, Uuid home_id) {
  // Read before `home` is moved away on the next line.
  const std::uint64_t generation = home.generation;
  // The home is sent and awaited first, because the doc names it as its parent. If this fails the
  // task ends here and no doc is made.
  VUSK_CO_AWAIT_VOID(optimistic_send(inner, workspace, std::move(home_mutations), std::move(home)));
  // Signed out meanwhile: the doc would land in the next person's cache.
  if (inner->generation() != generation) co_return std::unexpected(CoreError::NotSignedIn{});
  const Uuid id = Uuid::new_v7();
  VUSK_CO_TRY(frame::Write doc,
              new_page(id, workspace, me, inner->now(), NewPage{.parent = home_id}));
  // The doc enters the cache only now, so until the home has gone through only the home shows as
  // pending.
  VUSK_CO_TRY(PendingWrite pending, optimistic_local(*inner, workspace, std::move(doc.objects)));
  VUSK_CO_AWAIT_VOID(
      optimistic_send(std::move(inner), workspace, std::move(doc.mutations), std::move(pending)));
  co_return id.str();
}

// Refuses a parent at or below the page: walking up from the parent through the cached pages
// must not meet it. A parent not on this device is the server's to judge.
Result<void> refuse_inside_itself(Inner& inner, const Uuid& page, const Uuid& parent) {
  // For a page A with C under B under A, moving A into C visits C, B and then A, and is refused.
  // Moving a page into itself is refused at the first step.
  std::unordered_set<Uuid> seen;
  // Held for the whole climb, so the chain of parents can't change between two steps. The caller
  // must not hold it already.
  const CacheLock store = inner.lock_store();
  for (std::optional<Uuid> at = parent; at;) {
    if (*at == page) return std::unexpected(invalid("that page can't go inside itself"));
    // A cycle above that does not hold the page ends the walk.
    if (!seen.insert(*at).second) break;
    VUSK_TRY(auto up, store->get<WikiPage>(EntityKind::wiki_page, at->str()));
    if (!up) break;
    at = up->parent_id;
  }
  return {};
}

// A changed page and its one mutation.
template <class M>
Result<frame::Write> page_change(const WikiPage& page, M mutation) {
  // Takes the page as it should look after the change; the mutation must describe that same
  // change.
  VUSK_TRY(ObjectWrite write, page_write(page));
  return frame::Write{.objects = {std::move(write)}, .mutations = {std::move(mutation)}};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// VuskClient: reads

Result<DocsTree> VuskClient::docsTree(std::string_view workspaceId) const {
  return docs::tree_of(*inner_, workspaceId);
}

Result<std::optional<DocPage>> VuskClient::docPage(std::string_view workspaceId,
                                                   std::string_view pageId) const {
  VUSK_TRY(const docs::DocsData data, docs::docs_data(*inner_, workspaceId));
  // Matched as the canonical text it is stored under; any other spelling finds nothing.
  const auto id = Uuid::parse(pageId);
  if (data.pages.empty() || !id || id->str() != pageId) return std::optional<DocPage>{};
  const docs::Index index(data.pages);
  const WikiPage* page = index.find(*id);
  if (!page) return std::optional<DocPage>{};

  std::optional<std::string> owner;
  if (page->owner_id) {
    // A second lock, since docs_data released its own; the members may thus be slightly newer than
    // the pages.
    const CacheLock store = inner_->lock_store();
    // A failed read only leaves the name out.
    if (auto members = store->all<Member>(workspaceId)) {
      const auto m = std::find_if(members->begin(), members->end(),
                                  [&](const Member& x) { return x.user_id == *page->owner_id; });
      if (m != members->end()) owner = m->name;
    }
  }
  const std::optional<Uuid> me = inner_->user_id();
  return std::optional<DocPage>(docs::header(data, index, *page, std::move(owner), me));
}

Result<std::string> VuskClient::pageTitle(std::string_view workspaceId,
                                          std::string_view pageId) const {
  // The title as stored: a blank one comes back blank, not as "Untitled".
  VUSK_TRY(WikiPage page, docs::local_page(*inner_, workspaceId, pageId));
  return std::move(page.title);
}

Result<std::optional<std::string>> VuskClient::projectDocsPage(std::string_view workspaceId,
                                                               std::string_view projectId) const {
  VUSK_TRY(const Uuid project, parse_id(projectId));
  VUSK_TRY(const auto home, docs::project_home(*inner_, workspaceId, project));
  if (!home) return std::optional<std::string>{};
  return std::optional<std::string>(home->str());
}

Result<PageLive> VuskClient::pageLive(std::string_view workspaceId) const {
  VUSK_TRY(const Uuid workspace, parse_id(workspaceId));
  // The token would travel in the clear to another computer.
  VUSK_TRY_VOID(inner_->api().check_address());
  VUSK_TRY(std::string token, inner_->token());
  return PageLive{inner_->api().page_live_base(workspace), std::move(token)};
}

// ---------------------------------------------------------------------------------------------
// VuskClient: writes

Op<std::string> VuskClient::createPage(std::string workspaceId, std::optional<std::string> parent,
                                       std::string title, bool folder) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId), parent = std::move(parent), title = std::move(title),
       folder](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid workspace, parse_id(workspaceId));
        NewPage n{.title = std::string(trim_white_space(title)), .folder = folder};
        // A page may start without a title and shows as "Untitled"; a folder must have a name.
        // Trimming comes first, so "   " counts as no name.
        if (n.title.empty() && folder) return std::unexpected(invalid("give the folder a name"));
        if (parent) {
          VUSK_TRY(n.parent, parse_id(*parent));
        }
        return add_page_as(self, workspace, n);
      });
}

Op<std::string> VuskClient::createPersonalPage(std::string workspaceId, std::string title,
                                               bool folder) const {
  return op<std::string>(*this,
                         [workspaceId = std::move(workspaceId), title = std::move(title),
                          folder](const VuskClient& self) -> Step<std::string> {
                           VUSK_TRY(const Uuid workspace, parse_id(workspaceId));
                           // No parent and no project are set: together with the private flag that
                           // is what makes the page personal.
                           return add_page_as(self, workspace,
                                              NewPage{.title = std::string(trim_white_space(title)),
                                                      .folder = folder,
                                                      .private_ = true});
                         });
}

Op<std::string> VuskClient::createProjectDoc(std::string workspaceId, std::string projectId) const {
  return op<std::string>(
      *this,
      [workspaceId = std::move(workspaceId),
       projectId = std::move(projectId)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const Uuid workspace, parse_id(workspaceId));
        VUSK_TRY(const Uuid project, parse_id(projectId));
        VUSK_TRY(const auto home, docs::project_home(*inner_of(self), workspace.str(), project));
        // With a home in place this is a plain create of one untitled page under it.
        if (home) return add_page_as(self, workspace, NewPage{.parent = *home});

        // The home takes the project's name as its title and carries its id, so the next
        // project_homes finds it by the id even if either is renamed.
        VUSK_TRY(const Project p,
                 stored<Project>(*inner_of(self), EntityKind::project, project.str(), "project"));
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        // Made here and passed on, so the task can place the doc under the home without looking it
        // up.
        const Uuid home_id = Uuid::new_v7();
        VUSK_TRY(frame::Write write, new_page(home_id, workspace, me, inner_of(self)->now(),
                                              NewPage{.title = p.name, .project = project}));
        VUSK_TRY(PendingWrite pending,
                 optimistic_local(*inner_of(self), workspace, std::move(write.objects)));
        return run(self, project_doc_task, workspace, std::move(write.mutations),
                   std::move(pending), me, home_id);
      });
}

Op<void> VuskClient::movePage(std::string workspaceId, std::string pageId,
                              std::optional<std::string> parent) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [pageId = std::move(pageId), parent = std::move(parent)](
          const VuskClient& self, const auto& id) -> Result<frame::Write> {
        VUSK_TRY(WikiPage page, docs::local_page(*inner_of(self), id[0].str(), pageId));
        if (parent) {
          VUSK_TRY(const Uuid under, parse_id(*parent));
          // Checked against the cached pages before anything changes; a refusal leaves the page
          // where it was.
          VUSK_TRY_VOID(refuse_inside_itself(*inner_of(self), page.id, under));
          page.parent_id = under;
          // Under a parent the page gets its project from the top of that tree, so its own link is
          // dropped. A move to the top level keeps whatever link it has.
          page.project_id.reset();
        } else {
          page.parent_id.reset();
        }
        // Shows last among its new siblings of the same kind. The request names no position.
        page.sort_order = docs::kLastPlace;
        return page_change(page, ops::MoveWikiPage{.id = page.id,
                                                   .parent_id = page.parent_id,
                                                   .project_id = page.project_id,
                                                   .sort_order = std::nullopt});
      });
}

Op<void> VuskClient::renamePage(std::string workspaceId, std::string pageId,
                                std::string title) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [pageId = std::move(pageId), title = std::move(title)](
          const VuskClient& self, const auto& id) -> Result<frame::Write> {
        VUSK_TRY(WikiPage page, docs::local_page(*inner_of(self), id[0].str(), pageId));
        std::string name(trim_white_space(title));
        // An empty write: no local change and no mutation. Renaming "Plan" to " Plan " ends here,
        // since the trimmed name is compared with the stored title.
        if (name == page.title) return frame::Write{};
        page.title = name;
        page.updated_at = inner_of(self)->now();
        return page_change(
            page, ops::Rename{.entity = EntityKind::wiki_page, .id = page.id, .name = name});
      });
}

Op<void> VuskClient::trashPage(std::string workspaceId, std::string pageId, bool trashed) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [pageId = std::move(pageId), trashed](const VuskClient& self,
                                            const auto& id) -> Result<frame::Write> {
        VUSK_TRY(WikiPage page, docs::local_page(*inner_of(self), id[0].str(), pageId));
        // Only this page gets or loses the time; Index derives the state of everything below it.
        // After a restore, pages beneath that were deleted on their own stay in the trash, and so
        // does this page if an ancestor is still deleted.
        page.deleted_at = trashed ? std::optional(inner_of(self)->now()) : std::nullopt;
        return page_change(page, ops::TrashWikiPage{.id = page.id, .trashed = trashed});
      });
}

Op<void> VuskClient::setPageAccess(std::string workspaceId, std::string pageId, bool restricted,
                                   std::vector<std::string> userIds) const {
  // Copied before pageId is moved into the array of ids below: the lambda needs the text for
  // local_page and the parsed id for the mutation.
  std::string page_text = pageId;
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(pageId)},
      [page_text = std::move(page_text), restricted, userIds = std::move(userIds)](
          const VuskClient& self, const auto& id) -> Result<frame::Write> {
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        VUSK_TRY(const std::vector<Uuid> users, parse_ids(userIds));
        VUSK_TRY(WikiPage page, docs::local_page(*inner_of(self), id[0].str(), page_text));
        std::vector<Uuid> shared;
        if (restricted) {
          // Whoever restricts a page keeps seeing it.
          shared = users;
          // Restricting with an empty list therefore leaves the page shared with this person
          // alone, and a top-level page without a project then shows among the personal ones.
          if (std::find(shared.begin(), shared.end(), me) == shared.end()) shared.push_back(me);
          std::sort(shared.begin(), shared.end());
        }
        // Lifting the restriction clears the local list, while the request still carries the users
        // it was given.
        page.restricted = restricted;
        page.shared_with = shared;
        return page_change(page, ops::SetPageAccess{.page_id = id[1],
                                                    .restricted = restricted,
                                                    .user_ids = restricted ? shared : users});
      });
}

Op<void> VuskClient::togglePageFavorite(std::string workspaceId, std::string pageId) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId), std::move(pageId)},
      [](const VuskClient& self, const auto& id) -> Result<frame::Write> {
        const Uuid workspace = id[0], page = id[1];
        VUSK_TRY(const Uuid me, signed_in(*inner_of(self)));
        // Matched by person and page, as the header shows it: the server's favourite may be
        // stored under an id of its own.
        std::vector<PageFavorite> favorites;
        {
          const CacheLock store = inner_of(self)->lock_store();
          VUSK_TRY(favorites, store->all<PageFavorite>(workspace.str()));
        }
        // Decides only what shows here. The mutation is the same toggle in both cases.
        const bool marked = std::any_of(
            favorites.begin(), favorites.end(),
            [&](const PageFavorite& f) { return f.user_id == me && f.page_id == page; });
        frame::Write write{.objects = {}, .mutations = {ops::TogglePageFavorite{.page_id = page}}};
        // The removal shows with the catch-up that brings the server's deletion.
        if (!marked) {
          // Takes the page's id as its own, so marking the same page again writes the same
          // favourite and not a second one.
          const PageFavorite mark{.id = page,
                                  .workspace_id = workspace,
                                  .user_id = me,
                                  .page_id = page,
                                  .created_at = inner_of(self)->now()};
          VUSK_TRY(json::Value value, ser(mark));
          write.objects.push_back({EntityKind::page_favorite, page.str(), std::move(value)});
        }
        return write;
      });
}

Op<void> VuskClient::deletePagesForGood(std::string workspaceId,
                                        std::vector<std::string> ids) const {
  return frame::optimistic_write(
      *this, std::array{std::move(workspaceId)},
      [ids = std::move(ids)](const VuskClient& self, const auto& id) -> Result<frame::Write> {
        std::vector<Uuid> pages;
        // An empty list means the whole trash, not nothing: a caller whose selection may be empty
        // must check that before calling.
        if (!ids.empty()) {
          VUSK_TRY(pages, parse_ids(ids));
        } else {
          // The whole trash: the pages put there themselves; their subtrees are the server's.
          VUSK_TRY(const docs::DocsData data, docs::docs_data(*inner_of(self), id[0].str()));
          for (const WikiPage& page : data.pages) {
            if (page.deleted_at) pages.push_back(page.id);
          }
        }
        // Reached with no pages only when the trash is empty; nothing is sent then.
        if (pages.empty()) return frame::Write{};
        // Nothing changes here until the catch-up brings the deletions.
        return frame::Write{.objects = {}, .mutations = {ops::DeleteWikiPages{.ids = pages}}};
      });
}

}  // namespace vusk
