#include <QMetaObject>
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "app/model/AppModel.h"
#include "app/model/OnMain.h"
#include "core/lib.h"

namespace vusk::app {

std::vector<DocNode> AppModel::docNodes() const {
  if (!m_docs) return {};
  std::vector<DocNode> out = m_docs->personal;
  out.insert(out.end(), m_docs->tree.begin(), m_docs->tree.end());
  return out;
}

std::vector<DocNode> AppModel::docPages() const {
  std::vector<DocNode> out;
  for (auto& n : docNodes())
    if (!n.folder) out.push_back(std::move(n));
  return out;
}

std::vector<DocNode> AppModel::workspaceTree() const {
  if (!m_docs) return {};
  std::vector<DocNode> out;
  bool skipping = false;
  for (const auto& n : m_docs->tree) {
    if (n.depth == 0) skipping = n.projectId.has_value();
    if (!skipping) out.push_back(n);
  }
  return out;
}

std::vector<DocNode> AppModel::projectDocs(const std::string& projectId) const {
  if (!m_docs) return {};
  const auto& tree = m_docs->tree;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (tree[i].depth != 0 || tree[i].projectId != projectId) continue;
    std::vector<DocNode> out{tree[i]};
    for (std::size_t j = i + 1; j < tree.size() && tree[j].depth != 0; ++j) out.push_back(tree[j]);
    return out;
  }
  return {};
}

AppModel::OptText AppModel::docProject(const std::string& pageId) const {
  if (!m_docs) return std::nullopt;
  const auto& tree = m_docs->tree;
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (tree[i].id != pageId) continue;
    std::size_t top = i;
    while (top > 0 && tree[top].depth != 0) --top;
    return tree[top].projectId;
  }
  return std::nullopt;
}

bool AppModel::isPersonal(const std::string& pageId) const {
  return m_docs &&
         std::ranges::any_of(m_docs->personal, [&](const DocNode& n) { return n.id == pageId; });
}

bool AppModel::isPageFavorite(const std::string& pageId) const {
  return m_docs &&
         std::ranges::any_of(m_docs->favorites, [&](const DocNode& n) { return n.id == pageId; });
}

namespace {

// The nodes by id, the first of each id winning as a scan would find it.
std::unordered_map<std::string, const DocNode*> byId(const std::vector<DocNode>& nodes) {
  std::unordered_map<std::string, const DocNode*> out;
  for (const auto& n : nodes) out.emplace(n.id, &n);
  return out;
}

}  // namespace

bool AppModel::visibleInTree(const DocNode& node) const {
  const auto nodes = docNodes();
  const auto index = byId(nodes);
  std::unordered_set<std::string> seen{node.id};
  auto parent = node.parent;
  // A parent chain that comes back to itself ends where it repeats.
  while (parent && seen.insert(*parent).second) {
    if (!m_openFolders.contains(*parent)) return false;
    const auto it = index.find(*parent);
    if (it == index.end()) return true;
    parent = it->second->parent;
  }
  return true;
}

void AppModel::loadOpenFolders() {
  const auto stored = env_.prefs->texts(prefKey("docs.open."));
  setOpenFolders(stored ? TextSet(stored->begin(), stored->end()) : TextSet{});
}

void AppModel::toggleFolder(const std::string& folderId) {
  auto folders = m_openFolders;
  if (!folders.erase(folderId)) folders.insert(folderId);
  setOpenFolders(std::move(folders));
  env_.prefs->setTexts(prefKey("docs.open."), {m_openFolders.begin(), m_openFolders.end()});
}

void AppModel::revealInTree(const std::string& pageId) {
  const auto nodes = docNodes();
  const auto index = byId(nodes);
  const auto self = index.find(pageId);
  if (self == index.end()) return;
  auto folders = m_openFolders;
  bool added = false;
  std::unordered_set<std::string> seen{pageId};
  auto parent = self->second->parent;
  while (parent && seen.insert(*parent).second) {
    added |= folders.insert(*parent).second;
    const auto it = index.find(*parent);
    if (it == index.end()) break;
    parent = it->second->parent;
  }
  if (!added) return;
  setOpenFolders(std::move(folders));
  env_.prefs->setTexts(prefKey("docs.open."), {m_openFolders.begin(), m_openFolders.end()});
}

namespace {

// One write, then a second when the first succeeded.
Op<void> thenWrite(Op<void> first, std::function<Op<void>()> second) {
  return Op<void>([first = std::make_shared<Op<void>>(std::move(first)),
                   second = std::move(second)](Callback<void> done) mutable {
    first->start([second, done = std::move(done)](Result<void> r) mutable {
      if (!r) {
        done(std::move(r));
        return;
      }
      second().start(std::move(done));
    });
  });
}

}  // namespace

void AppModel::openCreatedPage(const std::string& pageId) {
  setFocusTitleOf(pageId);
  setSelection(Destination::page(pageId));
}

void AppModel::newPage(OptText folderId) {
  const bool personal = m_openDoc && isPersonal(m_openDoc->id);
  OptText candidate = folderId;
  if (!candidate && m_openDoc) candidate = m_openDoc->newParent;
  if (!candidate && !personal) candidate = env_.prefs->text(prefKey("docs.lastFolder."));
  OptText parent;
  if (candidate) {
    const auto nodes = docNodes();
    if (std::ranges::any_of(nodes, [&](const DocNode& n) { return n.id == *candidate; }))
      parent = candidate;
  }
  const bool makePersonal = !parent && personal && !folderId;
  QMetaObject::invokeMethod(
      this, [this, parent, makePersonal] { (void)createAndOpen(parent, makePersonal); },
      Qt::QueuedConnection);
}

QCoro::Task<> AppModel::createAndOpen(OptText parent, bool personal) {
  QPointer<AppModel> self(this);
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return personal ? c.createPersonalPage(ws, "", false) : c.createPage(ws, parent, "", false);
  });
  auto made = co_await pending;
  if (!self || !made) co_return;
  if (parent) {
    env_.prefs->setText(prefKey("docs.lastFolder."), *parent);
    auto open = m_openFolders;
    open.insert(*parent);
    setOpenFolders(std::move(open));
  }
  openCreatedPage(*made);
}

QCoro::Task<AppModel::OptText> AppModel::newFolder(OptText parentId, std::string title) {
  QPointer<AppModel> self(this);
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.createPage(ws, parentId, title, true);
  });
  auto made = co_await pending;
  if (!self || !made) co_return std::nullopt;
  if (parentId) {
    auto open = m_openFolders;
    open.insert(*parentId);
    setOpenFolders(std::move(open));
  }
  co_return std::move(*made);
}

void AppModel::newPersonalPage() {
  QMetaObject::invokeMethod(
      this, [this] { (void)createAndOpen(std::nullopt, true); }, Qt::QueuedConnection);
}

void AppModel::newProjectDoc(std::string projectId) {
  QMetaObject::invokeMethod(
      this, [this, projectId] { (void)createProjectDocAndOpen(projectId); }, Qt::QueuedConnection);
}

QCoro::Task<> AppModel::createProjectDocAndOpen(std::string projectId) {
  QPointer<AppModel> self(this);
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.createProjectDoc(ws, projectId);
  });
  auto made = co_await pending;
  if (!self || !made) co_return;
  if (const auto docs = projectDocs(projectId); !docs.empty()) {
    auto open = m_openFolders;
    open.insert(docs.front().id);
    setOpenFolders(std::move(open));
  }
  setProjectTab(ProjectTab::docs);
  openCreatedPage(*made);
}

void AppModel::renamePage(std::string pageId, std::string title) {
  fireAndForget(
      [=](const VuskClient& c, const std::string& ws) { return c.renamePage(ws, pageId, title); });
}

void AppModel::movePage(std::string pageId, OptText parentId) {
  if (parentId == pageId) return;
  if (parentId) {
    auto open = m_openFolders;
    open.insert(*parentId);
    setOpenFolders(std::move(open));
  }
  // Decided from the tree of this moment: a top-level personal page leaving the personal pages
  // becomes an open workspace page.
  const bool opens =
      m_docs &&
      std::ranges::any_of(m_docs->personal,
                          [&](const DocNode& n) { return n.id == pageId && n.depth == 0; }) &&
      (!parentId || !isPersonal(*parentId));
  fireAndForget([=](const VuskClient& c, const std::string& ws) {
    Op<void> move = c.movePage(ws, pageId, parentId);
    if (!opens) return move;
    return thenWrite(std::move(move),
                     [&c, ws, pageId] { return c.setPageAccess(ws, pageId, false, {}); });
  });
}

void AppModel::makePersonal(std::string pageId) {
  fireAndForget([=](const VuskClient& c, const std::string& ws) {
    return thenWrite(c.movePage(ws, pageId, std::nullopt),
                     [&c, ws, pageId] { return c.setPageAccess(ws, pageId, true, {}); });
  });
}

void AppModel::trashPage(std::string pageId) {
  if (m_selection == Destination::page(pageId)) {
    std::optional<Destination> next;
    for (const auto& node : docPages())
      if (node.id != pageId) {
        next = Destination::page(node.id);
        break;
      }
    setSelection(std::move(next));
  }
  fireAndForget(
      [=](const VuskClient& c, const std::string& ws) { return c.trashPage(ws, pageId, true); });
}

void AppModel::restorePage(std::string pageId) {
  fireAndForget(
      [=](const VuskClient& c, const std::string& ws) { return c.trashPage(ws, pageId, false); });
}

void AppModel::deletePagesForGood(std::vector<std::string> ids) {
  fireAndForget(
      [=](const VuskClient& c, const std::string& ws) { return c.deletePagesForGood(ws, ids); });
}

void AppModel::togglePageFavorite(std::string pageId) {
  fireAndForget(
      [=](const VuskClient& c, const std::string& ws) { return c.togglePageFavorite(ws, pageId); });
}

}  // namespace vusk::app
