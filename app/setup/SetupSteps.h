#pragma once
// The profile and theme steps' state: what their fields hold, the rules between them, and their
// saves. Each step view makes one, gives it the session core and the workspace, and calls `done`
// when it says so.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>

#include "app/kit/Theme.h"
#include "app/model/Routing.h"

Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::app {
class SessionCore;
}

namespace vusk::setup {

// The first piece between spaces (tabs are part of a word); empty when there is none.
[[nodiscard]] QString firstSpacedWord(const QString& text);
// The account picture a photo may be taken from: https anywhere, plain http on loopback only,
// with the 96-pixel size marker asked at 256; none for anything else.
[[nodiscard]] std::optional<QUrl> accountPictureUrl(const QString& text);
// A download of the account picture may hold at most this.
inline constexpr qint64 kPictureBytes = 10 * 1024 * 1024;
// The picked file (a local one only) squared off the main thread, handed to `take` while
// `owner` is still there; nothing for a file that is no picture.
QCoro::Task<> squarePicked(QPointer<QObject> owner, QUrl file,
                           std::function<QCoro::Task<>(QImage, QByteArray)> take);

class ProfileStepLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY changed REQUIRED)
  Q_PROPERTY(QString workspaceId MEMBER workspaceId_ NOTIFY changed)
  Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY changed)
  // Typing here sets `nameEdited`; writes from the follow rule do not.
  Q_PROPERTY(QString name READ name WRITE editName NOTIFY changed)
  Q_PROPERTY(bool nameEdited READ nameEdited NOTIFY changed)
  Q_PROPERTY(QString timeZone READ timeZone WRITE setTimeZone NOTIFY changed)
  Q_PROPERTY(QString timeZoneTitle READ timeZoneTitle NOTIFY changed)
  Q_PROPERTY(QString avatarId READ avatarId NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(QString tileName READ tileName NOTIFY changed)
  Q_PROPERTY(bool offersAccountPicture READ offersAccountPicture NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  explicit ProfileStepLogic(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString fullName() const { return fullName_; }
  void setFullName(const QString& text);
  [[nodiscard]] QString name() const { return name_; }
  void editName(const QString& text);
  [[nodiscard]] bool nameEdited() const { return nameEdited_; }
  [[nodiscard]] QString timeZone() const { return timeZone_; }
  void setTimeZone(const QString& id);
  [[nodiscard]] QString timeZoneTitle() const;
  [[nodiscard]] QString avatarId() const { return avatarId_.value_or(QString()); }
  [[nodiscard]] QString avatarUrl() const { return avatarUrl_; }
  [[nodiscard]] QString tileName() const;
  [[nodiscard]] bool offersAccountPicture() const;
  [[nodiscard]] bool canContinue() const;
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] QString error() const { return error_.value_or(QString()); }

  // The region menu: [{region, zones: [{id, title}]}].
  Q_INVOKABLE [[nodiscard]] QVariantList zoneMenu() const;
  // The session's values, each time the step shows.
  Q_INVOKABLE void prefill();
  Q_INVOKABLE void next();
  // A picked file, squared off the main thread, then uploaded.
  Q_INVOKABLE void upload(const QUrl& file);
  Q_INVOKABLE void useAccountPicture();

  // The tasks behind the invokables, for tests to await.
  QCoro::Task<bool> save();
  QCoro::Task<> takeAccountPicture();
  // The squared picture as the preview and its upload.
  QCoro::Task<> setPicture(QImage image, QByteArray png);

 Q_SIGNALS:
  void changed();
  void done();

 private:
  void follow();
  QPointer<app::SessionCore> model_;
  QString workspaceId_;
  QString fullName_;
  QString name_;
  bool nameEdited_ = false;
  QString timeZone_;
  std::optional<QString> avatarId_;
  QString avatarUrl_;
  bool busy_ = false;
  std::optional<QString> error_;
};

class ThemeStepLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY changed REQUIRED)
  Q_PROPERTY(QString workspaceId MEMBER workspaceId_ NOTIFY changed)
  Q_PROPERTY(bool creating MEMBER creating_ NOTIFY changed)
  Q_PROPERTY(bool modal MEMBER modal_ NOTIFY changed)
  Q_PROPERTY(QList<vusk::kit::Theme> choices READ choices NOTIFY changed)
  Q_PROPERTY(QString picked MEMBER picked_ NOTIFY changed)
  // "light", "dark" or "system".
  Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  explicit ThemeStepLogic(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);

  // The six presets the step offers, in their order, those the core has.
  [[nodiscard]] static QList<kit::Theme> choices();
  [[nodiscard]] QString appearance() const;
  void setAppearance(const QString& text);
  [[nodiscard]] QString subtitle() const;
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] QString picked() const { return picked_; }

  Q_INVOKABLE void preselect();
  Q_INVOKABLE void next();
  // The task behind next(); false when nothing of that name is offered.
  QCoro::Task<bool> save();

 Q_SIGNALS:
  void changed();
  void done();

 private:
  [[nodiscard]] QString workspaceName() const;
  QPointer<app::SessionCore> model_;
  QString workspaceId_;
  bool creating_ = true;
  bool modal_ = false;
  QString picked_ = QStringLiteral("Harbor");
  app::Appearance appearance_ = app::Appearance::system;
  bool busy_ = false;
};

}  // namespace vusk::setup
