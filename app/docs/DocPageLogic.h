#pragma once
// One doc page screen's passing state and its orders to the editor page: the comments pane, the
// active thread, the draft on a selection, the threads' order, resolved threads shown, the
// version history browsed, and the next script. One per screen.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

#include "app/docs/DocHistory.h"
#include "app/docs/DocPageRecords.h"
#include "core/comments.h"
#include "core/docs.h"

namespace vusk::app {
class SessionCore;
}

namespace vusk::docs {

// One breadcrumb of the page's header: an id for the crumbs that lead somewhere.
struct PageCrumb {
  std::optional<std::string> id;
  std::string title;
  std::optional<std::string> color;
  bool operator==(const PageCrumb&) const = default;
};

// The header's breadcrumbs for the screen of `pageId`, given the open page: its ancestors (the
// project left out inside a project), then the page itself; "Docs" alone while it is missing.
[[nodiscard]] std::vector<PageCrumb> pageCrumbs(const std::optional<DocPage>& open,
                                                const std::string& pageId, bool inProject);
// Threads not resolved.
[[nodiscard]] int openThreadCount(const std::vector<CommentThread>& threads);

// Who can see a page, in one line starting lower case; the share button's help text is it
// with a capital; the button is locked for a page not open to the whole workspace.
[[nodiscard]] QString docAccess(const DocPage& page);
[[nodiscard]] QString docAccessHelp(const DocPage& page);
[[nodiscard]] bool shareLocked(const DocPage& page);

// The people the editor page reports: maps with a text "id" and "name" ("color" a text, else
// the default blue); other entries are dropped.
[[nodiscard]] std::vector<EditorPerson> editorPeople(const QVariant& people);
// The header's presence: the first four avatars, "5 editing", and every name for accessibility.
inline constexpr std::size_t kPresenceAvatars = 4;
[[nodiscard]] QString presenceCount(const std::vector<EditorPerson>& people);
[[nodiscard]] QString presenceLabel(const std::vector<EditorPerson>& people);

// A text as a script's string literal: JSON's escapes, quotes included; "null" on failure.
[[nodiscard]] std::string js(const std::string& text);
[[nodiscard]] std::string setActiveScript(const std::string& threadId);
inline constexpr const char* kSetActiveNone = "window.vuskEditor.setActive(null)";
[[nodiscard]] std::string cancelDraftScript(const std::string& threadId);
[[nodiscard]] std::string forgetScript(const std::string& threadId);

class DocPageLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made with its page")
  Q_PROPERTY(bool commentsOpen READ commentsOpen NOTIFY commentsOpenChanged)
  Q_PROPERTY(QString activeThread READ activeText NOTIFY activeThreadChanged)
  Q_PROPERTY(QString draftId READ draftId NOTIFY draftChanged)
  Q_PROPERTY(QString draftQuote READ draftQuote NOTIFY draftChanged)
  Q_PROPERTY(QStringList threadOrder READ orderList NOTIFY threadOrderChanged)
  Q_PROPERTY(bool showResolved READ showResolved WRITE setShowResolved NOTIFY showResolvedChanged)
  Q_PROPERTY(vusk::docs::DocHistory* history READ history NOTIFY historyChanged)
  Q_PROPERTY(QString commandId READ commandId NOTIFY commandChanged)
  Q_PROPERTY(QString commandScript READ commandScript NOTIFY commandChanged)
  Q_PROPERTY(QVariantList editors READ editorList NOTIFY editorsChanged)
  // The header's presence: the first avatars (initial, colour, name), "N editing", and the label.
  Q_PROPERTY(QVariantList presenceAvatars READ presenceAvatars NOTIFY editorsChanged)
  Q_PROPERTY(QString presenceCount READ presenceCountText NOTIFY editorsChanged)
  Q_PROPERTY(QString presenceLabel READ presenceLabelText NOTIFY editorsChanged)

 public:
  using OptText = std::optional<std::string>;
  // How a history reads its versions; the session core's by default.
  using Sources = std::function<VersionSource(const std::string& pageId)>;

  DocPageLogic(app::SessionCore& model, std::string pageId, QObject* parent = nullptr);
  void setSources(Sources sources) { sources_ = std::move(sources); }

  [[nodiscard]] const std::string& pageId() const { return pageId_; }
  [[nodiscard]] bool commentsOpen() const { return commentsOpen_; }
  [[nodiscard]] const OptText& activeThread() const { return active_; }
  [[nodiscard]] const std::optional<DocDraft>& draft() const { return draft_; }
  [[nodiscard]] const std::vector<std::string>& threadOrder() const { return order_; }
  [[nodiscard]] bool showResolved() const { return showResolved_; }
  [[nodiscard]] DocHistory* history() const { return history_; }
  [[nodiscard]] const std::optional<EditorCommand>& command() const { return command_; }
  // Who the editor page says is in the page with the person.
  [[nodiscard]] const std::vector<EditorPerson>& editors() const { return editors_; }
  [[nodiscard]] QVariantList presenceAvatars() const;
  [[nodiscard]] QString presenceCountText() const { return presenceCount(editors_); }
  [[nodiscard]] QString presenceLabelText() const { return presenceLabel(editors_); }
  void setEditors(std::vector<EditorPerson> people);

  void setShowResolved(bool on);
  // Another page in the same screen: history, active thread and draft go (no script).
  Q_INVOKABLE void setPageId(const QString& pageId);

  // A crumb's click: a folder opens in the tree with its ancestors, the selection staying;
  // a page, or an id the tree lacks, is opened.
  Q_INVOKABLE void crumbTapped(const QString& id);

  // Queues a script behind the waiting one, joined by "; ".
  void run(const std::string& script);
  // The editor host ran a command: it goes when it is still the one waiting.
  Q_INVOKABLE void clearCommand(const QString& id, const QString& script);

  // The editor's comment events.
  Q_INVOKABLE void threadsOrdered(const QStringList& ids);
  Q_INVOKABLE void newComment(const QString& threadId, const QString& quote);
  Q_INVOKABLE void openThread(const QString& threadId);

  // The comments panel's actions and the comments button.
  Q_INVOKABLE void pick(const QString& threadId);
  Q_INVOKABLE void cancel(const QString& threadId);
  Q_INVOKABLE void forget(const QString& threadId);
  Q_INVOKABLE void close();
  Q_INVOKABLE void toggleComments();
  // A draft sent as a new thread: it goes only while it is still that draft.
  Q_INVOKABLE void draftSent(const QString& threadId);
  // A thread deleted on the server: the editor forgets it and it is no longer active.
  Q_INVOKABLE void threadDeleted(const QString& threadId);
  // A thread was just resolved (only the active one offers it): with resolved threads hidden it
  // leaves the list, and no thread stays active.
  void threadResolved();

  // A deep link's thread for this page, once the selection shows the page.
  Q_INVOKABLE void openPendingThread();

  // Version history: open, preview the selection, leave, restore the selection.
  Q_INVOKABLE void openHistory();
  Q_INVOKABLE void show();
  Q_INVOKABLE void back();
  Q_INVOKABLE void restore();
  // Picking a row of the list.
  Q_INVOKABLE void pickVersion(const QString& versionId);

 signals:
  void commentsOpenChanged();
  void activeThreadChanged();
  void draftChanged();
  void threadOrderChanged();
  void showResolvedChanged();
  void historyChanged();
  void commandChanged();
  void editorsChanged();

 private:
  void setActive(OptText id);
  void setDraft(std::optional<DocDraft> draft);
  void setCommentsOpen(bool open);
  void setHistory(DocHistory* history);
  void replaceCommand(std::string script);
  QCoro::Task<> loadHistory(QPointer<DocHistory> history);
  QCoro::Task<> showFor(QPointer<DocHistory> history, OptText selected, bool changes);
  QCoro::Task<> restoreFor(QPointer<DocHistory> history, std::string selected);

  [[nodiscard]] QString activeText() const;
  [[nodiscard]] QString draftId() const;
  [[nodiscard]] QString draftQuote() const;
  [[nodiscard]] QStringList orderList() const;
  [[nodiscard]] QString commandId() const;
  [[nodiscard]] QString commandScript() const;
  [[nodiscard]] QVariantList editorList() const;

  QPointer<app::SessionCore> model_;
  std::string pageId_;
  Sources sources_;
  bool commentsOpen_ = false;
  OptText active_;
  std::optional<DocDraft> draft_;
  std::vector<std::string> order_;
  bool showResolved_ = false;
  QPointer<DocHistory> history_;
  std::optional<EditorCommand> command_;
  std::vector<EditorPerson> editors_;
};

}  // namespace vusk::docs
