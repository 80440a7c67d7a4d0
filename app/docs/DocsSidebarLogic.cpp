#include "app/docs/DocsSidebarLogic.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/docs/DocsState.h"
#include "app/kit/TextTrim.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"

namespace vusk::docs {
using app::qs;
using app::str;

struct TrashRow {
  std::string id;
  QString title;
  bool folder = false;
  bool operator==(const TrashRow&) const = default;
};

}  // namespace vusk::docs

namespace vusk::app {

template <>
struct RowTraits<docs::DocsEntry> {
  using R = docs::DocsEntry;
  static QString key(const R& r, std::size_t) {
    switch (r.kind) {
      case R::Kind::row:
        return QString::number(int(r.section)) + u':' + qs(r.id);
      case R::Kind::header:
        return QStringLiteral("header:") + QString::number(int(r.section));
      case R::Kind::emptyPersonal:
        return QStringLiteral("emptyPersonal");
      case R::Kind::noPages:
        return QStringLiteral("noPages");
      case R::Kind::trash:
        break;
    }
    return QStringLiteral("trash");
  }
  static std::span<const RowRole<R>> roles() {
    static const RowRole<R> list[] = {
        {"kind", [](const R& r) { return QVariant(int(r.kind)); }},
        {"section", [](const R& r) { return QVariant(int(r.section)); }},
        {"nodeId", [](const R& r) { return QVariant(qs(r.id)); }},
        {"title", [](const R& r) { return QVariant(r.title); }},
        {"folder", [](const R& r) { return QVariant(r.folder); }},
        {"depth", [](const R& r) { return QVariant(int(r.depth)); }},
        {"chevron", [](const R& r) { return QVariant(r.chevron); }},
        {"selected", [](const R& r) { return QVariant(r.selected); }},
        {"locked", [](const R& r) { return QVariant(r.locked); }},
        {"color", [](const R& r) { return QVariant(r.color); }},
        {"tree", [](const R& r) { return QVariant(r.tree); }},
        {"addHelp", [](const R& r) { return QVariant(r.addHelp); }},
        {"count", [](const R& r) { return QVariant(r.count); }},
    };
    return list;
  }
};

template <>
struct RowTraits<docs::TrashRow> {
  using R = docs::TrashRow;
  static QString key(const R& r, std::size_t) { return qs(r.id); }
  static std::span<const RowRole<R>> roles() {
    static const RowRole<R> list[] = {
        {"nodeId", [](const R& r) { return QVariant(qs(r.id)); }},
        {"title", [](const R& r) { return QVariant(r.title); }},
        {"folder", [](const R& r) { return QVariant(r.folder); }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::docs {

using app::Destination;

namespace {

using Index = std::unordered_map<std::string_view, const DocNode*>;

// The first node of each id, the personal pages before the workspace's, as a scan would find it.
Index indexOf(const DocsTree& docs) {
  Index out;
  out.reserve(docs.personal.size() + docs.tree.size());
  for (const auto& n : docs.personal) out.try_emplace(n.id, &n);
  for (const auto& n : docs.tree) out.try_emplace(n.id, &n);
  return out;
}

// Whether every folder above a node is open, each chain walked once: a folder's answer is kept
// for the nodes under it. A chain that comes back to itself ends where it repeats.
class Visibility {
 public:
  Visibility(const Index& index, const std::set<std::string>& open) : index_(index) {
    open_.reserve(open.size());
    for (const auto& id : open) open_.insert(id);
  }

  bool operator()(const DocNode& node) {
    if (!node.parent) return true;
    return chainOpen(*node.parent, node.id);
  }

 private:
  bool chainOpen(std::string_view first, std::string_view self) {
    walked_.clear();
    std::optional<std::string_view> at = first;
    bool answer = true;
    // A chain can be no longer than the tree; a longer one loops, and so does one that comes
    // back to the node itself.
    for (std::size_t steps = 0; at && *at != self && steps <= index_.size(); ++steps) {
      if (const auto known = known_.find(*at); known != known_.end()) {
        answer = known->second;
        break;
      }
      walked_.push_back(*at);
      if (!open_.contains(*at)) {
        answer = false;
        break;
      }
      const auto it = index_.find(*at);
      if (it == index_.end() || !it->second->parent) break;
      at = *it->second->parent;
    }
    // Every folder walked shares the answer from where the walk stopped: a closed folder closes
    // the chain for the folders below it, and an open chain is open for each of them.
    for (auto id : walked_) known_.emplace(id, answer);
    return answer;
  }

  const Index& index_;
  std::unordered_set<std::string_view> open_;
  std::unordered_map<std::string_view, bool> known_;
  std::vector<std::string_view> walked_;
};

DocsEntry rowOf(const DocNode& n, DocsSection section, bool tree, bool selected,
                const std::set<std::string>& open) {
  DocsEntry e;
  e.kind = DocsEntry::Kind::row;
  e.section = section;
  e.id = n.id;
  e.title = qs(n.title);
  e.folder = n.folder;
  e.depth = tree ? n.depth : 0;
  e.tree = tree;
  if (tree && (n.folder || n.hasChildren)) e.chevron = open.contains(n.id) ? 2 : 1;
  e.selected = selected && !n.folder;
  e.locked = n.locked;
  if (n.color) e.color = qs(*n.color);
  return e;
}

}  // namespace

DocsSections docsSections(const std::optional<DocsTree>& docs,
                          const std::set<std::string>& openFolders,
                          const std::optional<Destination>& selection) {
  DocsSections out;
  if (!docs) return out;
  const std::string* open =
      selection && selection->is(Destination::Kind::page) ? &selection->id : nullptr;
  auto isOpen = [&](const DocNode& n) { return open && *open == n.id; };
  bool openIsFavorite = false;
  out.favorites.reserve(docs->favorites.size());
  for (const auto& n : docs->favorites) {
    openIsFavorite |= isOpen(n);
    out.favorites.push_back(rowOf(n, DocsSection::favorites, false, isOpen(n), openFolders));
  }
  const Index index = indexOf(*docs);
  Visibility visible(index, openFolders);
  // A favourite shows as open only in Favorites.
  auto treeSelected = [&](const DocNode& n) { return isOpen(n) && !openIsFavorite; };
  for (const auto& n : docs->personal)
    if (visible(n))
      out.personal.push_back(rowOf(n, DocsSection::personal, true, treeSelected(n), openFolders));
  bool skipping = false;
  for (const auto& n : docs->tree) {
    if (n.depth == 0) skipping = n.projectId.has_value();
    if (skipping) continue;
    out.workspaceEmpty = false;
    if (!visible(n)) continue;
    out.workspace.push_back(rowOf(n, DocsSection::workspace, true, treeSelected(n), openFolders));
  }
  return out;
}

std::vector<DocsEntry> docsEntries(const std::optional<DocsTree>& docs,
                                   const DocsSections& sections,
                                   const std::optional<Destination>& selection) {
  std::vector<DocsEntry> out;
  out.reserve(sections.favorites.size() + sections.personal.size() + sections.workspace.size() + 6);
  auto header = [&](DocsSection section, const char* title, const char* addHelp) {
    DocsEntry e;
    e.kind = DocsEntry::Kind::header;
    e.section = section;
    e.title = QString::fromUtf8(title);
    e.addHelp = QString::fromUtf8(addHelp);
    out.push_back(std::move(e));
  };
  auto line = [&](DocsEntry::Kind kind, DocsSection section) {
    DocsEntry e;
    e.kind = kind;
    e.section = section;
    out.push_back(std::move(e));
  };
  if (docs && !docs->favorites.empty()) {
    header(DocsSection::favorites, "Favorites", "");
    out.insert(out.end(), sections.favorites.begin(), sections.favorites.end());
  }
  header(DocsSection::personal, "Personal", "New page only you see");
  out.insert(out.end(), sections.personal.begin(), sections.personal.end());
  if (!docs || docs->personal.empty()) line(DocsEntry::Kind::emptyPersonal, DocsSection::personal);
  header(DocsSection::workspace, "Workspace", "");
  out.insert(out.end(), sections.workspace.begin(), sections.workspace.end());
  if (sections.workspaceEmpty) line(DocsEntry::Kind::noPages, DocsSection::workspace);
  DocsEntry trash;
  trash.kind = DocsEntry::Kind::trash;
  trash.section = DocsSection::workspace;
  trash.title = QStringLiteral("Trash");
  trash.count = docs ? int(docs->trash.size()) : 0;
  trash.selected = selection && selection->is(Destination::Kind::trash);
  out.push_back(std::move(trash));
  return out;
}

std::vector<MenuItem> rowMenu(const DocNode& node, bool favorite, bool personal) {
  std::vector<MenuItem> out{{"New page here", "newPageHere"}};
  if (node.folder)
    out.push_back({"New folder inside", "newFolderInside"});
  else
    out.push_back({"New page inside", "newPageInside"});
  if (!node.folder)
    out.push_back(favorite ? MenuItem{"Remove from Favorites", "favorite"}
                           : MenuItem{"Add to Favorites", "favorite"});
  if (node.projectId) out.push_back({"Open project", "openProject"});
  if (personal && node.depth == 0) out.push_back({"Move to Workspace", "moveToWorkspace"});
  if (!personal && !node.projectId) out.push_back({"Move to Personal", "moveToPersonal"});
  if (node.folder) out.push_back({"Rename", "rename"});
  out.push_back({"", "-"});
  out.push_back({"Move to Trash", "trash"});
  return out;
}

std::vector<MenuItem> headerMenu(DocsSection section) {
  switch (section) {
    case DocsSection::favorites:
      return {};
    case DocsSection::personal:
      return {{"New page", "newPersonalPage"}};
    case DocsSection::workspace:
      break;
  }
  return {{"New page", "newPage"}, {"New folder", "newFolder"}};
}

std::optional<std::string> renamedTo(const QString& draft, const std::string& title) {
  std::string name = str(kit::trimSpacesAndTabs(draft));
  if (name.empty() || name == title) return std::nullopt;
  return name;
}

bool takesDrop(const std::string& dragged, const std::string& target,
               const std::vector<DocNode>& nodes) {
  if (dragged.empty() || dragged == target) return false;
  Index index;
  index.reserve(nodes.size());
  for (const auto& n : nodes) index.try_emplace(n.id, &n);
  std::unordered_set<std::string_view> seen;
  std::optional<std::string_view> at = target;
  while (at && seen.insert(*at).second) {
    if (*at == dragged) return false;
    const auto it = index.find(*at);
    if (it == index.end() || !it->second->parent) break;
    at = *it->second->parent;
  }
  return true;
}

std::string droppedId(const QString& sourceId, const QString& text) {
  return str(sourceId.isEmpty() ? text : sourceId);
}

QString emptyTrashMessage(std::size_t count) {
  const QString a =
      count == 1 ? QStringLiteral("The page")
                 : QStringLiteral("All ") + QString::number(count) + QStringLiteral(" pages");
  const QString b = count == 1 ? QStringLiteral("it") : QStringLiteral("them");
  return a + QStringLiteral(" in Trash, and every page under ") + b +
         QStringLiteral(", are deleted for everyone. This can't be undone.");
}

QString deleteForGoodTitle(const std::string& title) {
  return QStringLiteral("Delete \u201C") + qs(title) + QStringLiteral("\u201D for good?");
}

int docsRowIndent(std::uint32_t depth, double scale) {
  return int(std::round((double(depth) * 14 + 8) * scale));
}

// ---------------------------------------------------------------------------------------------

namespace {

QVariantList itemsOf(const std::vector<MenuItem>& items) {
  QVariantList out;
  for (const auto& i : items)
    out.push_back(QVariantMap{{"text", i.text}, {"action", i.action}, {"enabled", i.enabled}});
  return out;
}

}  // namespace

DocsSidebarLogic::DocsSidebarLogic(QObject* parent)
    : DocsFollower(Follows::treeFoldersAndSelection, parent),
      rows_(app::KeyedList::of<DocsEntry>()) {}
DocsSidebarLogic::~DocsSidebarLogic() = default;

QAbstractItemModel* DocsSidebarLogic::rows() const { return rows_.get(); }

void DocsSidebarLogic::reload() {
  auto* m = core();
  auto* d = docs();
  static const std::optional<DocsTree> none;
  static const std::set<std::string> noFolders;
  const auto& tree = d ? d->docs() : none;
  const std::optional<Destination> selection = m ? m->selection() : std::nullopt;
  const auto sections = docsSections(tree, d ? d->openFolders() : noFolders, selection);
  rows_->assign(docsEntries(tree, sections, selection));
  trashCount_ = tree ? int(tree->trash.size()) : 0;
  emit rowsChanged();
}

std::optional<DocNode> DocsSidebarLogic::node(const std::string& id) const {
  auto* d = docs();
  if (!d || !d->docs()) return std::nullopt;
  for (const auto* list : {&d->docs()->personal, &d->docs()->tree, &d->docs()->favorites})
    for (const auto& n : *list)
      if (n.id == id) return n;
  return std::nullopt;
}

void DocsSidebarLogic::activate(const QString& id) {
  const auto n = node(str(id));
  if (!n) return;
  if (n->folder)
    toggle(id);
  else if (auto* m = core())
    m->setSelection(Destination::page(n->id));
}

void DocsSidebarLogic::toggle(const QString& id) {
  if (auto* d = docs()) d->toggleFolder(str(id));
}

void DocsSidebarLogic::openTrash() {
  if (auto* m = core()) m->setSelection(Destination::trash());
}

void DocsSidebarLogic::newPageIn(const QString& id) {
  if (auto* d = docs()) d->newPage(app::optStr(id));
}

void DocsSidebarLogic::newPersonalPage() {
  if (auto* d = docs()) d->newPersonalPage();
}

QVariantList DocsSidebarLogic::rowMenu(const QString& id) const {
  auto* d = docs();
  const auto n = node(str(id));
  if (!d || !n) return {};
  return itemsOf(docs::rowMenu(*n, d->isPageFavorite(n->id), d->isPersonal(n->id)));
}

QVariantList DocsSidebarLogic::headerMenu(int section) const {
  return itemsOf(docs::headerMenu(DocsSection(std::clamp(section, 0, 2))));
}

QVariantList DocsSidebarLogic::trashMenu() const {
  return itemsOf({{QStringLiteral("Empty Trash\u2026"), "emptyTrash", trashCount_ > 0}});
}

void DocsSidebarLogic::rowAction(const QString& id, const QString& action) {
  auto* d = docs();
  const auto n = node(str(id));
  if (!d || !n) return;
  if (action == u"newPageHere")
    d->newPage(n->folder ? std::optional(n->id) : n->parent);
  else if (action == u"newFolderInside")
    newFolder(id);
  else if (action == u"newPageInside")
    d->newPage(n->id);
  else if (action == u"favorite")
    d->togglePageFavorite(n->id);
  else if (action == u"openProject" && n->projectId && core())
    core()->setSelection(Destination::project(*n->projectId));
  else if (action == u"moveToWorkspace")
    d->movePage(n->id, std::nullopt);
  else if (action == u"moveToPersonal")
    d->makePersonal(n->id);
  else if (action == u"rename")
    emit renameStarted(id, qs(n->title));
  else if (action == u"trash")
    d->trashPage(n->id);
}

void DocsSidebarLogic::headerAction(int section, const QString& action) {
  auto* d = docs();
  if (!d) return;
  if (section == int(DocsSection::personal) && action == u"newPersonalPage")
    d->newPersonalPage();
  else if (section == int(DocsSection::workspace) && action == u"newPage")
    d->newPage(std::nullopt);
  else if (section == int(DocsSection::workspace) && action == u"newFolder")
    newFolder({});
}

bool DocsSidebarLogic::commitRename(const QString& id, const QString& draft) {
  auto* d = docs();
  const auto n = node(str(id));
  if (!d || !n) return false;
  const auto name = renamedTo(draft, n->title);
  if (!name) return false;
  d->renamePage(n->id, *name);
  return true;
}

bool DocsSidebarLogic::drop(const QString& targetId, const QString& sourceId, const QString& text) {
  auto* d = docs();
  if (!d) return false;
  const std::string dragged = droppedId(sourceId, text);
  const std::string target = str(targetId);
  if (!takesDrop(dragged, target, d->docNodes())) return false;
  d->movePage(dragged, target);
  return true;
}

bool DocsSidebarLogic::dropOnHeader(int section, const QString& sourceId, const QString& text) {
  auto* d = docs();
  const std::string dragged = droppedId(sourceId, text);
  if (!d || dragged.empty()) return false;
  if (section == int(DocsSection::personal)) {
    d->makePersonal(dragged);
    return true;
  }
  if (section == int(DocsSection::workspace)) {
    d->movePage(dragged, std::nullopt);
    return true;
  }
  return false;
}

void DocsSidebarLogic::newFolder(const QString& parentId) {
  (void)makeFolder(app::optStr(parentId));
}

QCoro::Task<> DocsSidebarLogic::makeFolder(std::optional<std::string> parent) {
  QPointer<DocsSidebarLogic> self(this);
  auto* d = docs();
  if (!d) co_return;
  static const QString name = QStringLiteral("New folder");
  const auto made = co_await d->newFolder(std::move(parent), str(name));
  if (!self || !made) co_return;
  emit renameStarted(qs(*made), name);
}

void DocsSidebarLogic::askEmptyTrash() {
  if (auto* d = docs()) d->setConfirmEmptyTrash(true);
}

void DocsSidebarLogic::closeEmptyTrash() {
  if (auto* d = docs()) d->setConfirmEmptyTrash(false);
}

void DocsSidebarLogic::emptyTrash() {
  if (auto* d = docs()) d->deletePagesForGood({});
}

// ---------------------------------------------------------------------------------------------

DocsTrashLogic::DocsTrashLogic(QObject* parent)
    : DocsFollower(Follows::tree, parent), rows_(app::KeyedList::of<TrashRow>()) {}
DocsTrashLogic::~DocsTrashLogic() = default;

QAbstractItemModel* DocsTrashLogic::rows() const { return rows_.get(); }

void DocsTrashLogic::reload() {
  auto* d = docs();
  std::vector<TrashRow> rows;
  if (d && d->docs()) {
    rows.reserve(d->docs()->trash.size());
    for (const auto& n : d->docs()->trash) rows.push_back({n.id, qs(n.title), n.folder});
  }
  rows_->assign(rows);
  emit rowsChanged();
}

void DocsTrashLogic::putBack(const QString& id) {
  if (auto* d = docs()) d->restorePage(str(id));
}

void DocsTrashLogic::deleteForGood(const QString& id) {
  if (auto* d = docs()) d->deletePagesForGood({str(id)});
}

void DocsTrashLogic::askEmptyTrash() {
  if (auto* d = docs()) d->setConfirmEmptyTrash(true);
}

}  // namespace vusk::docs
