#pragma once
// The state of the steps that only a workspace's creator goes through: its name and icon, the
// invitations, the starter content and the phone. Each step view makes one, gives it the
// session core and the workspace, and moves on when it says `done`.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"

Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk {
struct WorkspaceInfo;
}

namespace vusk::app {
class SessionCore;
}

namespace vusk::setup {

// The session's entry of the workspace, or none.
[[nodiscard]] std::optional<WorkspaceInfo> sessionWorkspace(const app::SessionCore* model,
                                                            const QString& workspaceId);
// The workspace's name, or `fallback` when the session does not list it.
[[nodiscard]] QString sessionWorkspaceName(const app::SessionCore* model,
                                           const QString& workspaceId, const QString& fallback);

// ------------------------------------------------------------------------------------------------

class WorkspaceStepLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY changed REQUIRED)
  // Empty while the workspace is still to be created.
  Q_PROPERTY(QString workspaceId MEMBER workspaceId_ NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString iconId READ iconId NOTIFY changed)
  // The picked picture, as a data URL, until the tile can load the stored one.
  Q_PROPERTY(QString iconUrl READ iconUrl NOTIFY changed)
  Q_PROPERTY(QString tileName READ tileName NOTIFY changed)
  Q_PROPERTY(QColor tileColor READ tileColor NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  explicit WorkspaceStepLogic(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  [[nodiscard]] QString name() const { return name_; }
  void setName(const QString& text);
  [[nodiscard]] QString iconId() const { return iconId_.value_or(QString()); }
  [[nodiscard]] QString iconUrl() const { return iconUrl_; }
  // The name as typed, "?" while it is empty.
  [[nodiscard]] QString tileName() const;
  // Harbor's sidebar colour, else the accent of the theme in force.
  [[nodiscard]] QColor tileColor() const;
  [[nodiscard]] bool canContinue() const;
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] QString error() const { return error_.value_or(QString()); }

  // The stored name and icon of an existing workspace, each time the step shows.
  Q_INVOKABLE void prefill();
  Q_INVOKABLE void next();
  Q_INVOKABLE void upload(const QUrl& file);

  // The tasks behind the invokables, for tests to await.
  QCoro::Task<bool> save();
  // The squared picture as the preview and its upload.
  QCoro::Task<> setIcon(QImage image, QByteArray png);

 Q_SIGNALS:
  void changed();
  void done(const QString& workspaceId);

 private:
  QPointer<app::SessionCore> model_;
  QString workspaceId_;
  // A workspace this step created whose icon could not be set yet: a retry only updates it.
  std::optional<QString> created_;
  QString name_;
  std::optional<QString> iconId_;
  QString iconUrl_;
  bool busy_ = false;
  std::optional<QString> error_;
};

// ------------------------------------------------------------------------------------------------

// One address chip.
struct AddressChip {
  QString address;
  bool valid = false;
  bool operator==(const AddressChip&) const = default;
};

// True when the text holds what ends an address as it is typed: a comma, a semicolon, a space or
// a line break (a tab does not).
[[nodiscard]] bool endsAddress(const QString& text);
// "Continue", or "Send 1 invite", "Send 2 invites", ...
[[nodiscard]] QString invitePrimary(qsizetype count);
// The link as shown: without "https://" and "http://" anywhere in it.
[[nodiscard]] QString shownLink(const QString& link);

class InviteStepLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY changed REQUIRED)
  Q_PROPERTY(QString workspaceId MEMBER workspaceId_ NOTIFY changed)
  Q_PROPERTY(bool modal MEMBER modal_ NOTIFY changed)
  Q_PROPERTY(QStringList emails READ emails NOTIFY changed)
  Q_PROPERTY(vusk::app::KeyedList* chips READ chips CONSTANT)
  // Setting it commits at once when the text holds a separator.
  Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
  Q_PROPERTY(bool admin MEMBER admin_ NOTIFY changed)
  Q_PROPERTY(QString link READ link NOTIFY changed)
  Q_PROPERTY(QString shownLink READ shownLinkText NOTIFY changed)
  Q_PROPERTY(bool copied READ copied NOTIFY changed)
  Q_PROPERTY(bool domainJoin READ domainJoin WRITE setDomainJoin NOTIFY changed)
  Q_PROPERTY(bool hasDomain READ hasDomain NOTIFY changed)
  Q_PROPERTY(QString domainTitle READ domainTitle NOTIFY changed)
  Q_PROPERTY(QString domainDetail READ domainDetail NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
  Q_PROPERTY(QString primary READ primary NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  explicit InviteStepLogic(QObject* parent = nullptr);
  ~InviteStepLogic() override;
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  [[nodiscard]] QStringList emails() const { return emails_; }
  [[nodiscard]] app::KeyedList* chips() const { return chips_.get(); }
  [[nodiscard]] QString draft() const { return draft_; }
  void setDraft(const QString& text);
  [[nodiscard]] QString link() const { return link_.value_or(QString()); }
  [[nodiscard]] QString shownLinkText() const;
  [[nodiscard]] bool copied() const { return copied_; }
  [[nodiscard]] bool domainJoin() const { return domainJoin_; }
  // The switch moved: its writes go out one after another, in the order it moved.
  void setDomainJoin(bool on);
  [[nodiscard]] bool hasDomain() const;
  [[nodiscard]] QString domainTitle() const;
  [[nodiscard]] QString domainDetail() const;
  [[nodiscard]] QString subtitle() const;
  [[nodiscard]] QString prompt() const;
  // The chips and the draft's pieces.
  [[nodiscard]] qsizetype count() const;
  [[nodiscard]] QString primary() const { return invitePrimary(count()); }
  [[nodiscard]] bool canContinue() const { return !modal_ || count() > 0; }
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] QString error() const { return error_.value_or(QString()); }

  // The switch from the workspace and the link, each time the step shows; `leave` when it goes.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void leave();
  Q_INVOKABLE void commit();
  Q_INVOKABLE void remove(const QString& address);
  Q_INVOKABLE void copyLink();
  Q_INVOKABLE void next();

  // The tasks behind the invokables, for tests to await.
  QCoro::Task<> loadLink();
  QCoro::Task<bool> send();

 Q_SIGNALS:
  void changed();
  void done();

 private:
  void setEmails(QStringList emails);
  QPointer<app::SessionCore> model_;
  QString workspaceId_;
  bool modal_ = false;
  QStringList emails_;
  std::unique_ptr<app::KeyedList> chips_;
  QString draft_;
  bool admin_ = false;
  std::optional<QString> link_;
  // Counts the link loads: one that a later load or a leave overtook drops its answer.
  std::uint64_t linkLoad_ = 0;
  bool copied_ = false;
  bool domainJoin_ = false;
  bool busy_ = false;
  std::optional<QString> error_;
};

// ------------------------------------------------------------------------------------------------

class StarterStepLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY changed REQUIRED)
  Q_PROPERTY(QString workspaceId MEMBER workspaceId_ NOTIFY changed)
  Q_PROPERTY(bool modal MEMBER modal_ NOTIFY changed)
  Q_PROPERTY(bool channels MEMBER channels_ NOTIFY changed)
  Q_PROPERTY(bool project MEMBER project_ NOTIFY changed)
  Q_PROPERTY(bool doc MEMBER doc_ NOTIFY changed)
  Q_PROPERTY(bool hasChannels READ hasChannels NOTIFY changed)
  Q_PROPERTY(bool hasProject READ hasProject NOTIFY changed)
  Q_PROPERTY(bool hasDoc READ hasDoc NOTIFY changed)
  Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
  Q_PROPERTY(QString primary READ primary NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  explicit StarterStepLogic(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  // Whether the sidebar already shows the piece, by its exact title.
  [[nodiscard]] bool hasChannels() const;
  [[nodiscard]] bool hasProject() const;
  [[nodiscard]] bool hasDoc() const;
  [[nodiscard]] QString workspaceName() const;
  [[nodiscard]] QString primary() const;
  [[nodiscard]] bool canContinue() const;
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] QString error() const { return error_.value_or(QString()); }

  Q_INVOKABLE void next();
  QCoro::Task<bool> save();

 Q_SIGNALS:
  void changed();
  void done();

 private:
  QPointer<app::SessionCore> model_;
  QString workspaceId_;
  bool modal_ = false;
  bool channels_ = true;
  bool project_ = true;
  bool doc_ = true;
  bool busy_ = false;
  std::optional<QString> error_;
};

// ------------------------------------------------------------------------------------------------

class PhoneStepLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY changed REQUIRED)
  Q_PROPERTY(QString workspaceId MEMBER workspaceId_ NOTIFY changed)
  Q_PROPERTY(bool modal MEMBER modal_ NOTIFY changed)
  Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
  Q_PROPERTY(QString primary READ primary NOTIFY changed)
  // The code as a data URL; empty while none was made.
  Q_PROPERTY(QString qr READ qr NOTIFY changed)
  // Notifications may be shown; false also while not yet read.
  Q_PROPERTY(bool notificationsOn READ notificationsOn NOTIFY changed)

 public:
  explicit PhoneStepLogic(QObject* parent = nullptr);
  ~PhoneStepLogic() override;
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  [[nodiscard]] QString workspaceName() const;
  [[nodiscard]] QString primary() const;
  [[nodiscard]] QString qr() const { return qrUrl_; }
  [[nodiscard]] const std::optional<QImage>& qrImage() const { return qr_; }
  [[nodiscard]] std::optional<bool> notifications() const { return notifications_; }
  [[nodiscard]] bool notificationsOn() const { return notifications_.value_or(false); }
  // The wait between two device links; a seam for tests.
  void setRenewInterval(std::chrono::milliseconds wait);
  [[nodiscard]] bool renewing() const { return renew_.isActive(); }
  // How many device links were asked for while the step showed.
  [[nodiscard]] int requests() const { return requests_; }

  // Reads the notification permission and starts the device links; `leave` stops them.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void leave();
  Q_INVOKABLE void turnOnNotifications();

 Q_SIGNALS:
  void changed();
  void done();
  // A device link was answered (or skipped without a client) and the next one is due later.
  void renewed();

 private:
  QCoro::Task<> request(std::uint64_t showing);
  QPointer<app::SessionCore> model_;
  QString workspaceId_;
  bool modal_ = false;
  std::optional<QImage> qr_;
  QString qrUrl_;
  std::optional<bool> notifications_;
  QTimer renew_;
  // Counts the times the step came on screen; a request of an earlier showing arms nothing.
  std::uint64_t showing_ = 0;
  bool shown_ = false;
  int requests_ = 0;
};

}  // namespace vusk::setup

template <>
struct vusk::app::RowTraits<vusk::setup::AddressChip> {
  static QString key(const setup::AddressChip& c, std::size_t) { return c.address; }
  static std::span<const RowRole<setup::AddressChip>> roles();
};
