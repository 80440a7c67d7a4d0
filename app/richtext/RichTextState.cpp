/*
 * Gathers what rich text can refer to, namely people, pages, tasks, projects and channels, and
 * finds entries in it by key and members by name. Two caches are filled on first use: the lookup
 * is checked against the reload and member counts each time it is asked for, and the names are
 * dropped when the members change. Changes pass through moved(), which tells listeners to look
 * things up again. Clicks on chips are handed on to the session core.
 */
#include "app/richtext/RichTextState.h"

#include <algorithm>
#include <unordered_map>

#include "app/kit/Onboarding.h"
#include "app/model/QmlValue.h"
#include "app/richtext/RefChips.h"
#include "app/richtext/Text16.h"
#include "core/chat.h"
#include "core/lib.h"
#include "core/sidebar.h"

namespace vusk::richtext {

// The entries come out by kind, in the order of the blocks below. Issues or projects that failed
// to load, or a missing sidebar, leave out their own block and no other. Duplicates are kept here;
// refLookup() settles them.
std::vector<RefItem> buildCatalog(const std::vector<MemberRecord>& members,
                                  const std::vector<DocNode>& nodes,
                                  const std::vector<DocNode>& pages,
                                  const Result<std::vector<IssueRecord>>& issues,
                                  const Result<std::vector<ProjectChoice>>& projects,
                                  const std::optional<Sidebar>& sidebar) {
  using refs::RefKind;
  std::vector<RefItem> out;
  for (const MemberRecord& m : members) {
    // Guests are left out, except the user when they are a guest themselves.
    if (m.isGuest && !m.isMe) continue;
    RefItem item;
    item.kind = RefKind::person;
    item.id = app::qs(m.userId);
    item.label = app::qs(m.name);
    if (m.isMe) item.sub = QStringLiteral("You");
    item.color = kit::personHex(item.label);
    out.push_back(std::move(item));
  }
  // The map points at titles inside `nodes`, which must stay unchanged while it is used. It is
  // built from the nodes and not the pages because a parent may be a folder, which refCatalog()
  // keeps out of the pages. A parent that isn't found leaves `sub` empty.
  std::unordered_map<std::string, const std::string*> titles;
  for (const DocNode& n : nodes) titles.try_emplace(n.id, &n.title);
  for (const DocNode& p : pages) {
    RefItem item;
    item.kind = RefKind::page;
    item.id = app::qs(p.id);
    item.label = app::qs(p.title);
    if (p.parent)
      if (auto it = titles.find(*p.parent); it != titles.end()) item.sub = app::qs(*it->second);
    out.push_back(std::move(item));
  }
  if (issues) {
    for (const IssueRecord& i : *issues) {
      RefItem item;
      item.kind = RefKind::task;
      item.id = app::qs(i.id);
      item.label = app::qs(i.title);
      item.sub = app::qs(i.project.name);
      item.ident = app::qs(i.identifier);
      item.state = i.state;
      out.push_back(std::move(item));
    }
  }
  if (projects) {
    for (const ProjectChoice& p : *projects) {
      RefItem item;
      item.kind = RefKind::project;
      item.id = app::qs(p.id);
      item.label = app::qs(p.name);
      // The chip draws its grey square for a project without a colour.
      if (!p.color.empty()) item.color = app::qs(p.color);
      out.push_back(std::move(item));
    }
  }
  if (sidebar) {
    for (const NavItem& c : sidebar->channels) {
      RefItem item;
      item.kind = RefKind::channel;
      item.id = app::qs(c.id);
      item.label = app::qs(c.title);
      item.isPrivate = c.private_;
      out.push_back(std::move(item));
    }
  }
  return out;
}

RichTextState::RichTextState(app::SessionCore& model)
    : FeatureState(model, app::StateKey::richtext) {
  connect(&model, &app::SessionCore::reloadsChanged, this, &RichTextState::moved);
  connect(&model, &app::SessionCore::membersChanged, this, &RichTextState::membersMoved);
  join();
}

void RichTextState::membersMoved() {
  // Clears the built flag as well, and before the signal, so a listener that asks for names gets
  // them from the new members. The old indexes into members() would no longer fit.
  names_ = {};
  moved();
}

void RichTextState::setCatalogSource(std::function<std::vector<RefItem>()> source) {
  catalogSource_ = std::move(source);
  // A new source changes neither the reload count nor the member count, so the cache would pass as
  // current if it weren't dropped here.
  m_refCache.reset();
  moved();
}

const refs::MentionNames& RichTextState::mentionNames() {
  if (names_.built) return names_.names;
  const std::vector<MemberRecord>& members = core().members();
  struct Named {
    std::u16string name;
    std::size_t length;
  };
  std::vector<Named> named;
  for (std::size_t i = 0; i < members.size(); ++i) {
    std::u16string name = refs::utf16(members[i].name);
    if (name.empty()) continue;
    const refs::Clusters c(name);
    const std::size_t length = c.count(0, c.size());
    named.push_back({std::move(name), length});
    // The index is the member's place in members(), not in `named`, which falls behind once an
    // empty name is skipped. The name has been moved away by now, so it is read back from `named`.
    names_.byLower.emplace_back(refs::lowercased(named.back().name), i);
  }
  // Longest first puts a name before a shorter one it begins with: "Ann Lee" with 7 comes before
  // "Ann" with 3. Equal lengths keep the members' order.
  std::stable_sort(named.begin(), named.end(),
                   [](const Named& a, const Named& b) { return a.length > b.length; });
  std::vector<std::u16string> ordered;
  ordered.reserve(named.size());
  for (Named& n : named) ordered.push_back(std::move(n.name));
  names_.names = refs::MentionNames(ordered);
  // Sorted for the binary search in memberNamed(). Being stable, it leaves members whose names
  // differ only in case in their own order.
  std::stable_sort(names_.byLower.begin(), names_.byLower.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  names_.built = true;
  return names_.names;
}

// Ignores case, and gives the first of several matches: with "Ann" at 1 and "ann" at 4, both are
// filed as "ann" and member 1 is returned. The pointer leads into core().members(), so it must not
// be kept past a change of that list.
const MemberRecord* RichTextState::memberNamed(std::u16string_view name) {
  (void)mentionNames();
  const std::u16string lower = refs::lowercased(name);
  const auto it = std::lower_bound(
      names_.byLower.begin(), names_.byLower.end(), lower,
      [](const auto& entry, const std::u16string& key) { return entry.first < key; });
  if (it == names_.byLower.end() || it->first != lower) return nullptr;
  return &core().members()[it->second];
}

void RichTextState::openChip(const QVariantMap& ref) {
  const ChipClick click = chipClick(refFromMap(ref));
  if (click.link) {
    core().handle(app::str(*click.link));
    return;
  }
  core().openRef(app::str(click.kind), app::str(click.id));
}

void RichTextState::moved() {
  // Raised before the signal, so listeners already see the new number.
  ++revision_;
  Q_EMIT lookupChanged();
}

std::vector<RefItem> RichTextState::refCatalog() const {
  if (catalogSource_) return catalogSource_();
  const app::SessionCore& m = core();
  if (!m.client() || !m.workspaceId()) return {};
  const VuskClient& client = *m.client();
  const std::string& ws = *m.workspaceId();
  // The tree is read afresh rather than through the docs' state: the catalogue is built once per
  // mention, and rich text sits below the features that show it.
  std::vector<DocNode> nodes;
  if (auto tree = client.docsTree(ws)) {
    nodes = std::move(tree->personal);
    nodes.insert(nodes.end(), tree->tree.begin(), tree->tree.end());
  }
  // Folders are no pages to refer to, but they stay in `nodes` to give their title to the pages
  // inside them.
  std::vector<DocNode> pages;
  for (const DocNode& n : nodes)
    if (!n.folder) pages.push_back(n);
  return buildCatalog(m.members(), nodes, pages, client.allIssues(ws), client.projectChoices(ws),
                      m.sidebar());
}

const RefLookup& RichTextState::refLookup() {
  // Both counts are read before the catalogue is gathered. If either moves meanwhile, the cache
  // carries the old one and is built again at the next call.
  const std::int64_t stamp = core().reloads();
  const std::size_t members = core().members().size();
  if (m_refCache && m_refCache->stamp == stamp && m_refCache->members == members)
    return m_refCache->items;
  RefCache fresh{stamp, members, {}};
  for (RefItem& item : refCatalog()) {
    const QString key = item.key();
    // The first entry with a key wins. The key is taken out beforehand because the item is moved
    // into the map.
    if (!fresh.items.contains(key)) fresh.items.insert(key, std::move(item));
  }
  setRefCache(std::move(fresh));
  return m_refCache->items;
}

// Gathers the catalogue afresh at each call, past the cache, and so keeps its order and any
// duplicates.
QVariantList RichTextState::catalogItems() const {
  QVariantList out;
  for (const RefItem& item : refCatalog()) out.push_back(QVariant::fromValue(item));
  return out;
}

QVariant RichTextState::lookup(const QString& key) {
  const RefLookup& items = refLookup();
  const auto it = items.find(key);
  // An unknown key gives an invalid QVariant, which QML sees as undefined.
  return it == items.end() ? QVariant() : QVariant::fromValue(*it);
}

}  // namespace vusk::richtext
