#pragma once
// One opening of the command menu: its query, its stack of sub-lists, the selection, the tasks
// read when it opened and the people picked for a group message; the sections it shows for
// them, its keys, and what running, picking and messaging do. The view makes one per opening.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>
#include <unordered_map>

#include "app/commands/CommandCatalog.h"
#include "app/kit/Days.h"
#include "app/model/KeyedList.h"
#include "app/model/SessionCore.h"

namespace vusk::commands {

// One drawn row: its section ("index:title") and what the row shows.
struct ShownRow {
  QString section;
  QString id;
  QString title;
  QString meta;
  QString markKind;  // symbol, color, status, priority, person, label, swatch
  QString markText;  // the symbol, colour or name
  QString markSecond;
  QVariantMap markStatus;
  int markPriority = 0;
  bool checked = false;
  QStringList keys;
  bool person = false;
  int index = 0;  // in the flat list
  bool operator==(const ShownRow&) const = default;
};

class CommandMenuLogic : public QObject, public CommandHost {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
  Q_PROPERTY(QString placeholder READ placeholder NOTIFY shownChanged)
  Q_PROPERTY(vusk::app::KeyedList* rows READ rows CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY shownChanged)
  Q_PROPERTY(QVariantList chips READ chips NOTIFY shownChanged)
  Q_PROPERTY(QVariantList hints READ hints NOTIFY hintsChanged)
  Q_PROPERTY(QString nothingText READ nothingText NOTIFY queryChanged)

 public:
  explicit CommandMenuLogic(QObject* parent = nullptr);
  explicit CommandMenuLogic(app::SessionCore* model, QObject* parent = nullptr);
  ~CommandMenuLogic() override;

  // What the menu shows, recomputed from the model and the menu's state.
  [[nodiscard]] std::vector<CommandSection> sections();
  [[nodiscard]] const std::vector<CommandItem>& flat() const { return flat_; }
  [[nodiscard]] QString placeholder() const;
  [[nodiscard]] const std::vector<ListPtr>& stack() const { return stack_; }

  [[nodiscard]] QString query() const { return query_; }
  void setQuery(const QString& query);
  [[nodiscard]] int selected() const { return selected_; }
  void setSelected(int selected);
  [[nodiscard]] app::KeyedList* rows() const { return rows_.get(); }
  [[nodiscard]] int count() const { return int(flat_.size()); }
  // The chips beside the search field: [{title, color}] (color empty for none).
  [[nodiscard]] QVariantList chips() const;
  // The footer's hints for the selected row: [{keys, label}].
  [[nodiscard]] QVariantList hints() const;
  [[nodiscard]] QString nothingText() const;

  // Moves the selection with wrap-around.
  void move(int step);
  void run(const CommandItem& item);
  void pick(const std::string& memberId);
  void message();
  // A key of the search field: true when the menu took it (Qt key and modifier codes). Only the
  // arrows act on a key's repeats.
  Q_INVOKABLE bool key(int key, int modifiers, bool repeated = false);
  Q_INVOKABLE void hover(int index);
  // The pointer over a row, in window coordinates: the row is selected once the pointer has
  // moved, so a row that comes under a pointer at rest (the card opening, or the list scrolled
  // by the keys) is not entered by it.
  Q_INVOKABLE void pointerOver(QPointF at, int index);
  Q_INVOKABLE void click(int index);
  Q_INVOKABLE void dismiss() { close(); }
  // Makes the search's rows ahead of the first key; the view asks once its first frame is up.
  Q_INVOKABLE void prepare();

  // The host's face of the model.
  [[nodiscard]] const Sidebar* sidebar() const override;
  [[nodiscard]] const std::vector<MemberRecord>& members() const override;
  [[nodiscard]] const std::vector<DocNode>& docPages() const override;
  [[nodiscard]] const DocNode* page(const std::string& id) const override;
  [[nodiscard]] std::optional<std::string> docProject(const std::string& pageId) const override;
  [[nodiscard]] const std::vector<IssueRecord>& issues() const override { return issues_; }
  [[nodiscard]] std::optional<IssueRecord> openIssue() const override;
  [[nodiscard]] std::optional<app::Destination> selection() const override;
  [[nodiscard]] std::vector<app::Destination> recent() const override;
  [[nodiscard]] std::string title(const app::Destination& d) const override;
  [[nodiscard]] std::string newThing() const override;
  [[nodiscard]] bool canNewTask() const override;
  [[nodiscard]] bool canGoBack() const override;
  [[nodiscard]] const std::vector<WorkflowStateRecord>& workflowStates() const override;
  [[nodiscard]] const std::vector<LabelRecord>& labelChoices() const override;
  [[nodiscard]] const std::vector<ProjectChoice>& projectChoices() const override;
  [[nodiscard]] const ProjectInfo* projectInfo() const override;
  [[nodiscard]] std::vector<WorkspaceInfo> workspaces() const override;
  [[nodiscard]] std::optional<std::string> workspaceId() const override;
  [[nodiscard]] std::vector<ThemeChoice> themes() const override;
  [[nodiscard]] std::string themeName() const override;
  [[nodiscard]] std::string workspaceThemeName() const override;
  [[nodiscard]] std::optional<std::string> personalThemeCode() const override;
  [[nodiscard]] bool isFavorite(const std::string& projectId) const override;
  [[nodiscard]] std::optional<NavItem> linkedChannel(const std::string& projectId) const override;
  [[nodiscard]] std::optional<NavItem> linkedProject(const std::string& channelId) const override;
  [[nodiscard]] std::optional<bool> channelMuted() const override;
  [[nodiscard]] QDate today() const override;
  [[nodiscard]] QString monthDay(QDate day) const override;
  void select(const app::Destination& d) override;
  void openSpace(app::AppSpace space) override;
  void newTask() override;
  void newTaskIn(const std::string& projectId) override;
  void newProject() override;
  void newChannel() override;
  void newPage() override;
  void setStatus() override;
  void showShortcuts() override;
  void goBack() override;
  void copyText(const std::string& text) override;
  void confirmDelete(const IssueRecord& task) override;
  void toggleFavorite(const std::string& projectId) override;
  void toggleMute(const std::string& channelId) override;
  void moveIssue(const std::string& issueId, const std::string& stateId) override;
  void editIssue(TaskEdit edit) override;
  void selectWorkspace(const std::string& id) override;
  void setPersonalThemeCode(std::optional<std::string> code) override;
  void openDM(std::vector<std::string> memberIds) override;
  void close() override;
  [[nodiscard]] const std::vector<std::string>& picked() const override { return picked_; }
  void addPicked(const std::string& memberId) override;
  [[nodiscard]] std::optional<std::vector<std::string>> sentLabels(
      const std::string& issueId) const override;
  void setSentLabels(const std::string& issueId, std::vector<std::string> labelIds) override;

 Q_SIGNALS:
  void queryChanged();
  void selectedChanged();
  void shownChanged();
  void hintsChanged();

 private:
  void follow();
  // Recomputes the sections and the rows; `reset` puts the selection back on the first row.
  void show();
  void indexDocs() const;
  void makePools();
  [[nodiscard]] bool inMulti() const { return !stack_.empty() && stack_.back()->multi; }
  void push(const ListPtr& list);

  QPointer<app::SessionCore> model_;
  QString query_;
  std::vector<ListPtr> stack_;
  int selected_ = 0;
  std::vector<IssueRecord> issues_;
  std::vector<std::string> picked_;
  std::vector<CommandItem> flat_;
  std::unique_ptr<app::KeyedList> rows_;
  bool showing_ = false;
  std::optional<QPointF> pointer_;

  // Search candidates, made again only when what they read changes (the tasks never).
  std::vector<CommandItem> taskPool_, projectPool_, channelPool_, docPool_;
  bool tasksMade_ = false, projectsStale_ = true, channelsStale_ = true, docsStale_ = true;
  // The doc pages, each page by id and the project of each page, made again on the first read
  // after the docs change.
  mutable bool docsIndexed_ = false;
  mutable std::vector<DocNode> pages_;
  mutable std::unordered_map<std::string, DocNode> pageById_;
  mutable std::unordered_map<std::string, std::optional<std::string>> projectOfPage_;
  std::map<std::string, std::vector<std::string>> sentLabels_;
  kit::Days days_;
};

}  // namespace vusk::commands

template <>
struct vusk::app::RowTraits<vusk::commands::ShownRow> {
  static QString key(const vusk::commands::ShownRow& r, std::size_t) {
    return r.section + u'/' + r.id;
  }
  static std::span<const RowRole<vusk::commands::ShownRow>> roles();
};
