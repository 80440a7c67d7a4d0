#pragma once
// The views' window on the rail and sidebar rules: one keyed list per space (headers, rows, notes
// and buttons), the rail's buttons and menus, the lengths, and the new-channel form.

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"
#include "app/model/QmlValue.h"
#include "app/sidebar/SidebarRules.h"

class QJSEngine;
class QQmlEngine;

Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::app {
class SessionCore;
}

namespace vusk::sidebar {

// The entries of one space as a keyed list: one role per entry field the rows read.
class SidebarRowModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString space READ space WRITE setSpace NOTIFY spaceChanged)

 public:
  enum Role {
    KindRole = FirstRole,
    GroupRole,
    KeyRole,
    TitleRole,
    SymbolRole,
    GlyphRole,
    DotRole,
    GlyphKindRole,
    PresenceRole,
    EmojiRole,
    SelectedRole,
    EmphasisedRole,
    OpacityRole,
    CountRole,
    UnreadRole,
    BadgeRole,
    SpokenRole,
    MenuRole,
    HuddleRole,
    HuddleTipRole,
    AddHelpRole,
    ActionRole,
    MutedRole,
    DepthRole,
  };

  // Reads the installed session core unless given one.
  explicit SidebarRowModel(QObject* parent = nullptr);
  SidebarRowModel(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString space() const { return space_; }
  void setSpace(const QString& space);
  // The entry shown at `row`, which must be in the list.
  [[nodiscard]] const Entry& entry(int row) const { return record<Entry>(row); }
  // Rebuilds and diffs against the rows shown.
  void refresh();

  // A click on the entry at `row`.
  Q_INVOKABLE void activate(int row);
  // A menu item of the entry at `row`, by its action.
  Q_INVOKABLE void menuAction(int row, const QString& action);

 Q_SIGNALS:
  void appChanged();
  void spaceChanged();
  void inviteRequested();
  void leaveRequested(const QString& channelId, const QString& title);
  void windowRequested(const QString& channelId);

 private:
  [[nodiscard]] std::vector<Entry> build() const;

  QPointer<app::SessionCore> model_;
  QString space_;
};

// The rail's values over the session core.
class RailLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
  Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
  Q_PROPERTY(QString tileLetter READ tileLetter NOTIFY changed)
  Q_PROPERTY(QString tileSpoken READ tileSpoken NOTIFY changed)
  Q_PROPERTY(QString iconId READ iconId NOTIFY changed)
  // The menus' entries, in the shape the sidebar's menu takes: {text, action, checked}.
  Q_PROPERTY(QVariantList switcher READ switcherEntries NOTIFY changed)
  Q_PROPERTY(QString personName READ personName NOTIFY changed)
  Q_PROPERTY(QString avatarId READ avatarId NOTIFY changed)
  Q_PROPERTY(QString personTooltip READ personTooltip NOTIFY changed)
  Q_PROPERTY(QString personSpoken READ personSpoken NOTIFY changed)
  Q_PROPERTY(QVariantList personMenu READ personMenu NOTIFY changed)
  Q_PROPERTY(QString liveLabel READ liveLabelText NOTIFY changed)
  Q_PROPERTY(QString dotColor READ dotColor NOTIFY changed)

 public:
  explicit RailLogic(QObject* parent = nullptr);
  RailLogic(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QVariantList buttons() const;
  [[nodiscard]] QString workspaceName() const;
  [[nodiscard]] QString tileLetter() const;
  [[nodiscard]] QString tileSpoken() const;
  [[nodiscard]] QString iconId() const;
  [[nodiscard]] QVariantList switcherEntries() const;
  [[nodiscard]] QString personName() const;
  [[nodiscard]] QString avatarId() const;
  [[nodiscard]] QString personTooltip() const;
  [[nodiscard]] QString personSpoken() const;
  [[nodiscard]] QVariantList personMenu() const;
  [[nodiscard]] QString liveLabelText() const;
  [[nodiscard]] QString dotColor() const;

  [[nodiscard]] std::vector<RailButton> railButtons() const;
  [[nodiscard]] PersonButton person() const;

  Q_INVOKABLE void openSpace(int space);
  // A switcher entry by its index.
  Q_INVOKABLE void choose(int index);
  // A person-menu entry by its text; "Set a status…" is the rail's own sheet.
  Q_INVOKABLE void personAction(const QString& text);

 Q_SIGNALS:
  void appChanged();
  void changed();
  void statusRequested();

 private:
  QPointer<app::SessionCore> model_;
};

// The lengths and fixed texts of the sidebar's views, and the one action they share.
class SidebarKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit SidebarKit(app::SessionCore* model);
  // One per engine, over that engine's session core.
  static SidebarKit* create(QQmlEngine* engine, QJSEngine* js);
  // {top, leading, bottom, trailing}.
  Q_INVOKABLE [[nodiscard]] QVariantMap rowPadding(int depth, double s) const;
  Q_INVOKABLE [[nodiscard]] int glyphWidth(double s) const { return sidebar::glyphWidth(s); }
  // {symbol, help, action}, or undefined.
  Q_INVOKABLE [[nodiscard]] QVariant headerAction(const QString& space,
                                                  const QVariant& isGuest) const;
  Q_INVOKABLE [[nodiscard]] QString spaceTitle(const QString& space) const;
  Q_INVOKABLE [[nodiscard]] QString liveLabel(int status) const;
  Q_INVOKABLE [[nodiscard]] QString liveDot(int status) const;
  // The text of an `AppSpace` value.
  Q_INVOKABLE [[nodiscard]] QString spaceName(int space) const;
  Q_INVOKABLE void openNotificationSettings() const;

 private:
  QPointer<app::SessionCore> model_;
};

// The new-channel sheet's values and its Create.
class NewChannelLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString name MEMBER name_ NOTIFY changed)
  Q_PROPERTY(QString description MEMBER description_ NOTIFY changed)
  Q_PROPERTY(bool isPrivate MEMBER isPrivate_ NOTIFY changed)
  Q_PROPERTY(QStringList people MEMBER people_ NOTIFY changed)
  Q_PROPERTY(QString project MEMBER project_ NOTIFY changed)  // empty: none
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(QString publicDetail READ publicDetailText NOTIFY workspaceChanged)

 public:
  explicit NewChannelLogic(QObject* parent = nullptr);
  NewChannelLogic(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] bool ready() const { return channelNameReady(app::str(name_)); }
  [[nodiscard]] QString publicDetailText() const;
  [[nodiscard]] NewChannelRequest request() const;
  // Adds an id not yet picked, else removes every occurrence.
  Q_INVOKABLE void togglePerson(const QString& id);
  Q_INVOKABLE void removePerson(const QString& id);
  // Takes the values now and starts the creation; the caller closes the sheet. False when the
  // name is blank.
  Q_INVOKABLE bool create();

 Q_SIGNALS:
  void appChanged();
  void changed();
  void workspaceChanged();

 private:
  QPointer<app::SessionCore> model_;
  QString name_;
  QString description_;
  bool isPrivate_ = false;
  QStringList people_;
  QString project_;
};

// Makes the channel and opens it while the workspace is still the one it was made in; a failure
// goes to the banner.
void createChannel(app::SessionCore& model, NewChannelRequest request);

}  // namespace vusk::sidebar
