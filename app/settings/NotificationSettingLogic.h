#pragma once
// The notification settings block's state as QML makes it: over the session core's notifier, with
// the block's texts.

#include <QtQml/qqmlregistration.h>

#include <QPointer>

#include "app/services/NotificationSetting.h"

namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::settings {

// The switches and actions of the services' block, known to QML's tools as the base of the view's
// object.
struct NotificationSettingBase {
  Q_GADGET
  QML_FOREIGN(vusk::app::NotificationSetting)
  QML_ANONYMOUS
};

class NotificationSettingLogic : public vusk::app::NotificationSetting {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString heading READ heading CONSTANT)
  Q_PROPERTY(QString showLabel READ showLabel CONSTANT)
  Q_PROPERTY(QString soundLabel READ soundLabel CONSTANT)
  Q_PROPERTY(QString explanation READ explanation CONSTANT)
  Q_PROPERTY(QString testLabel READ testLabel CONSTANT)
  // The session core whose notifier it works through, given once by its view (`app: SessionCore`).
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)

 public:
  // A notifier of its own until the model arrives.
  explicit NotificationSettingLogic(QObject* parent = nullptr);

  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString heading() const { return QString::fromUtf8(kHeading); }
  [[nodiscard]] QString showLabel() const { return QString::fromUtf8(kShowLabel); }
  [[nodiscard]] QString soundLabel() const { return QString::fromUtf8(kSoundLabel); }
  [[nodiscard]] QString explanation() const { return QString::fromUtf8(kExplanation); }
  [[nodiscard]] QString testLabel() const { return QString::fromUtf8(kTestLabel); }

 Q_SIGNALS:
  void appChanged();

 private:
  QPointer<app::SessionCore> model_;
};

}  // namespace vusk::settings
