#include "app/docs/ProjectDocsLogic.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/docs/DocsState.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"

namespace vusk::app {

template <>
struct RowTraits<docs::ProjectDocRow> {
  using R = docs::ProjectDocRow;
  static QString key(const R& r, std::size_t) { return qs(r.id); }
  static std::span<const RowRole<R>> roles() {
    static const RowRole<R> list[] = {
        {"nodeId", [](const R& r) { return QVariant(qs(r.id)); }},
        {"title", [](const R& r) { return QVariant(r.title); }},
        {"folder", [](const R& r) { return QVariant(r.folder); }},
        {"depth", [](const R& r) { return QVariant(int(r.depth)); }},
        {"chevron", [](const R& r) { return QVariant(r.chevron); }},
        {"home", [](const R& r) { return QVariant(r.home); }},
        {"open", [](const R& r) { return QVariant(r.open); }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::docs {
using app::qs;
using app::str;

std::vector<ProjectDocRow> projectDocRows(const std::vector<DocNode>& nodes,
                                          const std::set<std::string>& openFolders,
                                          const std::optional<std::string>& openId) {
  std::vector<ProjectDocRow> out;
  if (nodes.empty()) return out;
  // First node of each id, as a look-up by position would find it.
  std::unordered_map<std::string_view, const DocNode*> byId;
  byId.reserve(nodes.size());
  for (const auto& n : nodes) byId.try_emplace(n.id, &n);
  const std::string& home = nodes.front().id;
  auto visible = [&](const DocNode& node) {
    std::optional<std::string> parent = node.parent;
    // A parent chain can be no longer than the list; a longer one loops and shows the row.
    for (std::size_t steps = 0; steps <= nodes.size(); ++steps) {
      if (!parent || *parent == home) return true;
      if (!openFolders.contains(*parent)) return false;
      const auto it = byId.find(*parent);
      if (it == byId.end()) return true;
      parent = it->second->parent;
    }
    return true;
  };
  for (const auto& n : nodes) {
    if (!visible(n)) continue;
    ProjectDocRow r;
    r.id = n.id;
    r.title = n.title.empty() ? QStringLiteral("Untitled") : qs(n.title);
    r.folder = n.folder;
    r.depth = n.depth;
    r.home = n.id == home;
    r.open = openId && *openId == n.id;
    if (n.hasChildren && !r.home) r.chevron = openFolders.contains(n.id) ? 2 : 1;
    out.push_back(std::move(r));
  }
  return out;
}

std::optional<std::string> firstPage(const std::vector<DocNode>& nodes) {
  for (const auto& n : nodes)
    if (!n.folder) return n.id;
  return std::nullopt;
}

int docRowIndent(std::uint32_t depth, double scale) {
  const double steps = depth > 1 ? double(depth - 1) : 0.0;
  return int(std::round(6 * scale)) + int(std::round(steps * 14 * scale));
}

// ---------------------------------------------------------------------------------------------

ProjectDocsLogic::ProjectDocsLogic(QObject* parent)
    : DocsFollower(Follows::treeFoldersAndSelection, parent),
      rows_(app::KeyedList::of<ProjectDocRow>()) {}
ProjectDocsLogic::~ProjectDocsLogic() = default;

QAbstractItemModel* ProjectDocsLogic::rows() const { return rows_.get(); }

void ProjectDocsLogic::setProjectId(const QString& id) {
  if (projectId_ == id) return;
  projectId_ = id;
  read_ = false;
  emit projectIdChanged();
  reload();
}

QString ProjectDocsLogic::openId() const { return openId_ ? qs(*openId_) : QString(); }

void ProjectDocsLogic::reload() {
  auto* m = core();
  auto* d = docs();
  const std::string project = str(projectId_);
  nodes_ = d ? d->projectDocs(project) : std::vector<DocNode>{};
  openId_.reset();
  if (m && d) {
    const auto& s = m->selection();
    if (s && s->is(app::Destination::Kind::page) && d->docProject(s->id) == project)
      openId_ = s->id;
  }
  rows_->assign(projectDocRows(nodes_, d ? d->openFolders() : std::set<std::string>{}, openId_));
  std::vector<std::string> ids;
  ids.reserve(nodes_.size());
  for (const auto& n : nodes_) ids.push_back(n.id);
  const bool moved = read_ && ids != ids_;
  ids_ = std::move(ids);
  read_ = true;
  emit rowsChanged();
  if (moved) emit idsMoved();
}

void ProjectDocsLogic::openFirst() {
  auto* m = core();
  if (!m || openId_ || nodes_.empty()) return;
  if (const auto page = firstPage(nodes_)) m->setSelection(app::Destination::page(*page));
}

void ProjectDocsLogic::activate(const QString& id) {
  const std::string key = str(id);
  for (const auto& n : nodes_) {
    if (n.id != key) continue;
    if (n.folder) {
      toggle(id);
    } else if (auto* m = core()) {
      m->setSelection(app::Destination::page(key));
    }
    return;
  }
}

void ProjectDocsLogic::toggle(const QString& id) {
  if (auto* d = docs()) d->toggleFolder(str(id));
}

void ProjectDocsLogic::newPageIn(const QString& id) {
  if (auto* d = docs()) d->newPage(std::optional<std::string>(str(id)));
}

void ProjectDocsLogic::newDoc() {
  if (auto* d = docs()) d->newProjectDoc(str(projectId_));
}

}  // namespace vusk::docs
