#pragma once
// The rows of a project's docs tab: the project's home and what is under it, shown where every
// node between a row and the home is open, with the open page and the home marked; and the model
// the tab reads them from.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/docs/DocsFollower.h"
#include "app/model/KeyedList.h"
#include "core/docs.h"

namespace vusk::docs {

struct ProjectDocRow {
  std::string id;
  QString title;  // "Untitled" for an empty one
  bool folder = false;
  std::uint32_t depth = 0;
  int chevron = 0;  // 0 none, 1 closed, 2 open
  bool home = false;
  bool open = false;
  bool operator==(const ProjectDocRow&) const = default;
};

// The shown rows of `nodes` (the home first), in order. A node whose parent is not in the list
// counts as shown; a parent chain is followed at most as many steps as the list is long.
[[nodiscard]] std::vector<ProjectDocRow> projectDocRows(const std::vector<DocNode>& nodes,
                                                        const std::set<std::string>& openFolders,
                                                        const std::optional<std::string>& openId);
// The first page of the list, the home itself when it is a page.
[[nodiscard]] std::optional<std::string> firstPage(const std::vector<DocNode>& nodes);
// The leading inset: scaled 6 plus max(depth - 1, 0) x 14 points, each rounded on its own.
[[nodiscard]] int docRowIndent(std::uint32_t depth, double scale);

// The docs tab's rows for one project, following the docs tree, the open folders and the
// selection.
class ProjectDocsLogic : public vusk::docs::DocsFollower {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  Q_PROPERTY(QString openId READ openId NOTIFY rowsChanged)

 public:
  explicit ProjectDocsLogic(QObject* parent = nullptr);
  ~ProjectDocsLogic() override;

  [[nodiscard]] QString projectId() const { return projectId_; }
  void setProjectId(const QString& id);
  [[nodiscard]] QAbstractItemModel* rows() const;
  [[nodiscard]] bool empty() const { return nodes_.empty(); }
  [[nodiscard]] QString openId() const;

  // Opens the first page unless a page of this project is open.
  Q_INVOKABLE void openFirst();
  // A row's click: a folder opens or closes, a page opens.
  Q_INVOKABLE void activate(const QString& id);
  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void newPageIn(const QString& id);
  Q_INVOKABLE void newDoc();
  Q_INVOKABLE [[nodiscard]] int indent(int depth, double scale) const {
    return docRowIndent(std::uint32_t(std::max(depth, 0)), scale);
  }

 Q_SIGNALS:
  void projectIdChanged();
  void rowsChanged();
  // The ordered ids of the project's nodes changed (not on the first read).
  void idsMoved();

 private:
  void reload() override;

  QString projectId_;
  std::vector<DocNode> nodes_;
  std::optional<std::string> openId_;
  std::vector<std::string> ids_;
  bool read_ = false;
  std::unique_ptr<app::KeyedList> rows_;
};

}  // namespace vusk::docs
