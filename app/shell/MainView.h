#pragma once
// What the main window shows, as values: the root screen, the detail pane's screen, the layout
// numbers and the menu commands. The views bind to ShellLogic, which reads the session core.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/model/Command.h"
#include "app/model/KeyedList.h"
#include "app/model/QmlValue.h"
#include "app/model/Routing.h"
#include "app/model/ScreenKeys.h"
#include "core/calls.h"
#include "core/issues.h"
#include "protocol/sync/session_info.h"

class QJSEngine;
class QQmlEngine;

namespace vusk::app {
class SessionCore;
}

namespace vusk::shell {

struct RootInputs {
  bool signedIn = false;
  std::optional<std::string> pendingJoinCode;
  std::optional<app::OnboardingRoute> route;
  std::optional<SetupRecord> setup;  // the current workspace's
  std::optional<std::string> workspaceId;
};

struct RootScreen {
  RootRow row = RootRow::signIn;
  std::string key;  // a new screen is built whenever row or key changes
  bool operator==(const RootScreen&) const = default;
};

[[nodiscard]] RootScreen rootScreen(const RootInputs& in);
[[nodiscard]] std::string_view rowName(RootRow row);

struct DetailScreen {
  DetailRow row = DetailRow::emptyChat;
  std::string id;   // the id the screen is given
  std::string key;  // the screen's identity: only a task screen is its id's own
  bool operator==(const DetailScreen&) const = default;
};

using DocProject = std::function<std::optional<std::string>(const std::string& pageId)>;
[[nodiscard]] DetailScreen detailScreen(const std::optional<app::Destination>& selection,
                                        app::AppSpace space, const DocProject& docProject);
[[nodiscard]] std::string_view rowName(DetailRow row);

// Lengths at text scale s and layout scale l, rounded to whole points, halves away from zero.
[[nodiscard]] int railWidth(double s);
[[nodiscard]] int sidebarWidth(double s);
[[nodiscard]] int dividerWidth(double l);
[[nodiscard]] int huddleGap(double l);
[[nodiscard]] int bannerPadding(double l);
[[nodiscard]] double dividerOpacity(bool dark);
// 900 x 560 in a set-up workspace, else 720 x 600.
[[nodiscard]] QSize minimumSize(const std::optional<std::string>& workspaceId,
                                const std::optional<SetupRecord>& setup);

// One command as the menus and the shortcuts show it now. Every command has its row, shown or
// not, so a shortcut is made once and only its values change.
struct CommandRow {
  QString commandId;
  QString menu;
  QString title;
  QString shortcut;
  bool enabled = false;
  bool shown = false;
  bool separator = false;
  bool keyOn = false;  // the shortcut takes its key now
  bool operator==(const CommandRow&) const = default;
};

// The commands of the menus, in menu order: the application's, then the features'. Offering
// updates is a flag of the application.
[[nodiscard]] const std::vector<Command>& commands();
// The menus in the order they stand in the menu bar.
[[nodiscard]] const std::vector<std::string>& menuTitles();
// The distinct menu titles of commands in the bar's order.
[[nodiscard]] std::vector<std::string> barOrder(const std::vector<std::string>& menus);
void setUpdatesOffered(bool offered);
// Asks the application to check for updates / quit / change the text size; set by the app.
struct CommandHooks {
  std::function<void()> checkForUpdates;
  std::function<void()> quit;
  std::function<void(int step)> textSize;  // 0 resets, +1 larger, -1 smaller
};
CommandHooks& commandHooks();

// The case of a request: newTask, event, profilePhoto, newProject, newChannel, setStatus,
// outOfOffice.
[[nodiscard]] std::string_view requestCase(const app::AppRequest& request);
// What a request's sheet is given as its `item`: the case, the request's id and its payload.
[[nodiscard]] QVariantMap requestItem(const app::AppRequest& request);

// The delete confirmation's texts for a task.
struct DeleteConfirmation {
  QString title;
  QString message;
  QString action;
};
[[nodiscard]] DeleteConfirmation deleteConfirmation(const IssueRecord& task);

// The huddle the banner offers; the calls feature sets how it is found. None without one.
using HuddleInvite = std::function<std::optional<CallInfo>(const app::SessionCore&)>;
HuddleInvite& huddleInviteSource();
// What the banner is given as its `call`.
[[nodiscard]] QVariantMap huddleItem(const CallInfo& call);

// The main window's one modal slot. The presenters store their modal here and the window's
// modal host draws it.
class ModalSlot : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant modal READ modal WRITE setModal NOTIFY modalChanged)

 public:
  using QObject::QObject;
  [[nodiscard]] QVariant modal() const { return modal_; }
  // Every assignment is announced: a modal has no value equality.
  void setModal(const QVariant& modal) {
    modal_ = modal;
    Q_EMIT modalChanged();
  }

 Q_SIGNALS:
  void modalChanged();

 private:
  QVariant modal_;
};

// The views' window on all of the above, over the installed session core.
class ShellLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString rootRow READ rootRowName NOTIFY rootChanged)
  Q_PROPERTY(QString rootKey READ rootKey NOTIFY rootChanged)
  // The root row's file; "" while its view is waiting.
  Q_PROPERTY(QString rootSource READ rootSource NOTIFY rootChanged)
  Q_PROPERTY(QString setupWorkspaceId READ setupWorkspaceId NOTIFY inputsChanged)
  Q_PROPERTY(bool setupCreating READ setupCreating NOTIFY inputsChanged)
  Q_PROPERTY(int setupStep READ setupStep NOTIFY inputsChanged)
  Q_PROPERTY(QString joinCode READ joinCode NOTIFY inputsChanged)
  Q_PROPERTY(QString detailRow READ detailRowName NOTIFY detailChanged)
  Q_PROPERTY(QString detailId READ detailId NOTIFY detailChanged)
  Q_PROPERTY(QString detailKey READ detailKey NOTIFY detailChanged)
  // The detail row's file; "" while its view is waiting.
  Q_PROPERTY(QString detailSource READ detailSource NOTIFY detailChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
  Q_PROPERTY(bool settingsOpen READ settingsOpen NOTIFY settingsChanged)
  Q_PROPERTY(QSize minimumSize READ minimumSizeValue NOTIFY inputsChanged)
  Q_PROPERTY(QVariantList commands READ commandList NOTIFY commandsChanged)
  Q_PROPERTY(QStringList menus READ menus CONSTANT)
  // Every command's CommandRow, in menu order.
  Q_PROPERTY(QObject* commandRows READ commandRows CONSTANT)
  // The five modals of the main view. Each modal's source and texts are announced before its
  // presented value, so a presenter builds the content from the current ones.
  Q_PROPERTY(bool commandMenuOpen READ commandMenuOpen NOTIFY commandMenuChanged)
  Q_PROPERTY(bool shortcutsOpen READ shortcutsOpen NOTIFY shortcutsChanged)
  Q_PROPERTY(QString requestSource READ requestSource NOTIFY requestSourceChanged)
  Q_PROPERTY(QVariant request READ request NOTIFY requestChanged)
  Q_PROPERTY(QVariant profileUserId READ profileUserId NOTIFY profileChanged)
  Q_PROPERTY(QVariantMap deleteTexts READ deleteTexts NOTIFY deleteTextsChanged)
  Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY confirmingDeleteChanged)
  // The banner's `call`: the offered huddle, kept while the banner leaves; and the offered
  // huddle's id ("" for none), which keys the banner's coming and going.
  Q_PROPERTY(QVariant huddle READ huddle NOTIFY huddleChanged)
  Q_PROPERTY(QString huddleKey READ huddleKey NOTIFY huddleChanged)
  Q_PROPERTY(QObject* modalSlot READ modalSlot CONSTANT)

 public:
  explicit ShellLogic(app::SessionCore* model, QObject* parent = nullptr);
  static ShellLogic* create(QQmlEngine*, QJSEngine*);

  [[nodiscard]] const RootScreen& root() const { return root_; }
  [[nodiscard]] const DetailScreen& detail() const { return detail_; }
  QString rootRowName() const;
  QString rootKey() const { return app::qs(root_.key); }
  QString rootSource() const;
  QString setupWorkspaceId() const;
  bool setupCreating() const;
  int setupStep() const;
  QString joinCode() const;
  QString detailRowName() const;
  QString detailId() const { return app::qs(detail_.id); }
  QString detailKey() const { return app::qs(detail_.key); }
  QString detailSource() const;
  bool hasError() const;
  QString errorText() const;
  bool settingsOpen() const;
  QSize minimumSizeValue() const;
  // Entries {id, menu, title, shortcut, enabled, separator, fieldKey} of the shown commands.
  QVariantList commandList() const;
  QStringList menus() const;
  QObject* commandRows() const { return commandRows_.get(); }

  bool commandMenuOpen() const;
  bool shortcutsOpen() const;
  QString requestSource() const { return requestSource_; }
  QVariant request() const;
  QVariant profileUserId() const;
  QVariantMap deleteTexts() const { return deleteTexts_; }
  bool confirmingDelete() const;
  QVariant huddle() const {
    return shownHuddle_ ? QVariant(huddleItem(*shownHuddle_)) : QVariant();
  }
  QString huddleKey() const { return huddle_ ? app::qs(huddle_->id) : QString(); }
  QObject* modalSlot() { return &slot_; }

  // A presenter's modal closed: the field goes back to false or none.
  Q_INVOKABLE void modalClosed(const QString& which);
  // The confirmation's action: deletes the task it was built for.
  Q_INVOKABLE void confirmDelete();

  Q_INVOKABLE void clearError();
  Q_INVOKABLE void run(const QString& commandId);
  Q_INVOKABLE int railWidth(double s) const { return shell::railWidth(s); }
  Q_INVOKABLE int sidebarWidth(double s) const { return shell::sidebarWidth(s); }
  Q_INVOKABLE int dividerWidth(double l) const { return shell::dividerWidth(l); }
  Q_INVOKABLE int huddleGap(double l) const { return shell::huddleGap(l); }
  Q_INVOKABLE int bannerPadding(double l) const { return shell::bannerPadding(l); }
  Q_INVOKABLE double dividerOpacity(bool dark) const { return shell::dividerOpacity(dark); }

 Q_SIGNALS:
  void rootChanged();
  // The inputs of the routing changed; the row may be the same.
  void inputsChanged();
  void detailChanged();
  void errorChanged();
  void settingsChanged();
  void commandsChanged();
  void commandMenuChanged();
  void shortcutsChanged();
  void requestSourceChanged();
  void requestChanged();
  void profileChanged();
  void deleteTextsChanged();
  void confirmingDeleteChanged();
  void huddleChanged();

 private:
  void refresh();
  void requestSet();
  void confirmingDeleteSet();
  void refreshHuddle();
  void refreshCommandRows();
  QPointer<app::SessionCore> model_;
  std::unique_ptr<app::KeyedList> commandRows_;
  RootScreen root_;
  DetailScreen detail_;
  ModalSlot slot_;
  QString requestSource_;
  QVariantMap deleteTexts_;
  std::optional<std::string> deleteTarget_;  // the task the shown confirmation was built for
  bool deleting_ = false;
  std::optional<CallInfo> huddle_;
  std::optional<CallInfo> shownHuddle_;
};

}  // namespace vusk::shell

template <>
struct vusk::app::RowTraits<vusk::shell::CommandRow> {
  static QString key(const vusk::shell::CommandRow& r, std::size_t) { return r.commandId; }
  static std::span<const RowRole<vusk::shell::CommandRow>> roles();
};
