#pragma once
// The notification settings block's state as QML makes it: over the app model's notifier, with
// the block's texts.

#include <QtQml/qqmlregistration.h>

#include <QPointer>

#include "app/services/NotificationSetting.h"

namespace vusk::app {
class AppModel;
}
Q_MOC_INCLUDE("app/model/AppModel.h")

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
  // The app model whose notifier it works through, given once by its view (`app: AppModel`).
  Q_PROPERTY(vusk::app::AppModel* app READ app WRITE setApp NOTIFY appChanged REQUIRED)

 public:
  // A notifier of its own until the model arrives.
  explicit NotificationSettingLogic(QObject* parent = nullptr);

  [[nodiscard]] app::AppModel* app() const;
  void setApp(app::AppModel* model);

  [[nodiscard]] QString heading() const { return QString::fromUtf8(kHeading); }
  [[nodiscard]] QString showLabel() const { return QString::fromUtf8(kShowLabel); }
  [[nodiscard]] QString soundLabel() const { return QString::fromUtf8(kSoundLabel); }
  [[nodiscard]] QString explanation() const { return QString::fromUtf8(kExplanation); }
  [[nodiscard]] QString testLabel() const { return QString::fromUtf8(kTestLabel); }

 Q_SIGNALS:
  void appChanged();

 private:
  QPointer<app::AppModel> model_;
};

}  // namespace vusk::settings
