#pragma once
// The docs sidebar and the trash screen: the sidebar's three sections as rows (what each row
// shows and whether it is the open one), the menus of rows and section headers as item lists,
// the rename's name, which drops are taken, and the confirmation texts; and the two models the
// views read them from.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/docs/DocsFollower.h"
#include "app/model/KeyedList.h"
#include "app/model/QmlValue.h"
#include "app/model/Routing.h"
#include "core/docs.h"

namespace vusk::docs {

class DocsState;

enum class DocsSection : std::uint8_t { favorites, personal, workspace };

// One entry of the sidebar's list: a section's header, a node's row, the two lines an empty
// section shows in place of rows, or the trash row at the end.
struct DocsEntry {
  enum class Kind : std::uint8_t { header, row, emptyPersonal, noPages, trash };
  Kind kind = Kind::row;
  DocsSection section = DocsSection::workspace;
  std::string id;  // a row's node
  QString title;   // a row's node, a header's section
  bool folder = false;
  std::uint32_t depth = 0;
  int chevron = 0;  // 0 none, 1 closed, 2 open
  bool selected = false;
  bool locked = false;
  QString color;      // a project home's; empty for none
  bool tree = false;  // Personal and Workspace rows; Favorites rows are flat
  QString addHelp;    // a header's plus button; empty for none
  int count = 0;      // the trash row's nodes
  bool operator==(const DocsEntry&) const = default;
};

// The shown rows of each section; whether the workspace's tree without the projects is empty.
struct DocsSections {
  std::vector<DocsEntry> favorites, personal, workspace;
  bool workspaceEmpty = true;
};
[[nodiscard]] DocsSections docsSections(const std::optional<DocsTree>& docs,
                                        const std::set<std::string>& openFolders,
                                        const std::optional<app::Destination>& selection);
// The whole list in order: the sections with their headers and empty lines, then the trash row.
[[nodiscard]] std::vector<DocsEntry> docsEntries(const std::optional<DocsTree>& docs,
                                                 const DocsSections& sections,
                                                 const std::optional<app::Destination>& selection);

struct MenuItem {
  QString text;
  QString action;  // "-" for a divider
  bool enabled = true;
  bool operator==(const MenuItem&) const = default;
};
[[nodiscard]] std::vector<MenuItem> rowMenu(const DocNode& node, bool favorite, bool personal);
[[nodiscard]] std::vector<MenuItem> headerMenu(DocsSection section);

// The name a rename sends: the draft without spaces and tabs at its ends; none when that is
// empty or the title it had.
[[nodiscard]] std::optional<std::string> renamedTo(const QString& draft, const std::string& title);
// Whether `dragged` may go under `target`: never onto itself nor anywhere inside its own
// subtree, which would leave the two without a way to the top. `nodes` are the tree's, whose
// parents are followed.
[[nodiscard]] bool takesDrop(const std::string& dragged, const std::string& target,
                             const std::vector<DocNode>& nodes);
// What a drop carries: the dragged row's id, else the text another program dropped.
[[nodiscard]] std::string droppedId(const QString& sourceId, const QString& text);

[[nodiscard]] QString emptyTrashMessage(std::size_t count);
[[nodiscard]] QString deleteForGoodTitle(const std::string& title);
// The row's leading inset: (depth x 14 + 8) points scaled, rounded once.
[[nodiscard]] int docsRowIndent(std::uint32_t depth, double scale);

// The docs space's sidebar list, following the tree, the open folders and the selection; its
// gestures end in the docs state's actions.
class DocsSidebarLogic : public vusk::docs::DocsFollower {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(int trashCount READ trashCount NOTIFY rowsChanged)
  Q_PROPERTY(QString emptyTrashMessage READ trashMessage NOTIFY rowsChanged)

 public:
  explicit DocsSidebarLogic(QObject* parent = nullptr);
  ~DocsSidebarLogic() override;

  [[nodiscard]] QAbstractItemModel* rows() const;
  [[nodiscard]] app::KeyedList& list() const { return *rows_; }
  [[nodiscard]] int trashCount() const { return trashCount_; }
  [[nodiscard]] QString trashMessage() const { return emptyTrashMessage(std::size_t(trashCount_)); }

  // A row's click: a folder opens or closes, a page opens.
  Q_INVOKABLE void activate(const QString& id);
  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void openTrash();
  Q_INVOKABLE void newPageIn(const QString& id);
  Q_INVOKABLE void newPersonalPage();
  Q_INVOKABLE [[nodiscard]] QVariantList rowMenu(const QString& id) const;
  Q_INVOKABLE [[nodiscard]] QVariantList headerMenu(int section) const;
  Q_INVOKABLE [[nodiscard]] QVariantList trashMenu() const;
  Q_INVOKABLE void rowAction(const QString& id, const QString& action);
  Q_INVOKABLE void headerAction(int section, const QString& action);
  // Ends a rename by Return; true when a new name was sent.
  Q_INVOKABLE bool commitRename(const QString& id, const QString& draft);
  // True when the drop was taken.
  Q_INVOKABLE bool drop(const QString& targetId, const QString& sourceId, const QString& text);
  Q_INVOKABLE bool dropOnHeader(int section, const QString& sourceId, const QString& text);
  // Makes a folder under the parent (empty for the top) and starts its rename.
  Q_INVOKABLE void newFolder(const QString& parentId);
  Q_INVOKABLE void askEmptyTrash();
  Q_INVOKABLE void closeEmptyTrash();
  Q_INVOKABLE void emptyTrash();
  Q_INVOKABLE [[nodiscard]] int indent(int depth, double scale) const {
    return docsRowIndent(std::uint32_t(std::max(depth, 0)), scale);
  }

 Q_SIGNALS:
  void rowsChanged();
  // A row goes into rename with this text in its field.
  void renameStarted(const QString& id, const QString& draft);

 private:
  void reload() override;
  [[nodiscard]] std::optional<DocNode> node(const std::string& id) const;
  QCoro::Task<> makeFolder(std::optional<std::string> parent);

  int trashCount_ = 0;
  std::unique_ptr<app::KeyedList> rows_;
};

// The trash screen's rows and actions.
class DocsTrashLogic : public vusk::docs::DocsFollower {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)

 public:
  explicit DocsTrashLogic(QObject* parent = nullptr);
  ~DocsTrashLogic() override;

  [[nodiscard]] QAbstractItemModel* rows() const;
  [[nodiscard]] bool empty() const { return rows_->count() == 0; }

  Q_INVOKABLE void putBack(const QString& id);
  Q_INVOKABLE void deleteForGood(const QString& id);
  Q_INVOKABLE void askEmptyTrash();
  Q_INVOKABLE [[nodiscard]] QString deleteTitle(const QString& title) const {
    return deleteForGoodTitle(app::str(title));
  }

 Q_SIGNALS:
  void rowsChanged();

 private:
  void reload() override;

  std::unique_ptr<app::KeyedList> rows_;
};

}  // namespace vusk::docs
