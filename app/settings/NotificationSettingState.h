#pragma once
// The notification settings block's state as QML makes it: over the app model's notifier, with
// the block's texts.

#include <QtQml/qqmlregistration.h>

#include "app/services/NotificationSetting.h"

namespace vusk::settings {

class NotificationSettingState : public app::NotificationSetting {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString heading READ heading CONSTANT)
  Q_PROPERTY(QString showLabel READ showLabel CONSTANT)
  Q_PROPERTY(QString soundLabel READ soundLabel CONSTANT)
  Q_PROPERTY(QString explanation READ explanation CONSTANT)
  Q_PROPERTY(QString testLabel READ testLabel CONSTANT)

 public:
  // The installed app model's notifier; a notifier of its own when there is no model.
  explicit NotificationSettingState(QObject* parent = nullptr);

  [[nodiscard]] QString heading() const { return QString::fromUtf8(kHeading); }
  [[nodiscard]] QString showLabel() const { return QString::fromUtf8(kShowLabel); }
  [[nodiscard]] QString soundLabel() const { return QString::fromUtf8(kSoundLabel); }
  [[nodiscard]] QString explanation() const { return QString::fromUtf8(kExplanation); }
  [[nodiscard]] QString testLabel() const { return QString::fromUtf8(kTestLabel); }
};

}  // namespace vusk::settings
