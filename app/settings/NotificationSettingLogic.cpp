#include "app/settings/NotificationSettingLogic.h"

#include "app/model/AppModel.h"
#include "app/services/Notifier.h"

namespace vusk::settings {

NotificationSettingLogic::NotificationSettingLogic(QObject* parent)
    : NotificationSetting(std::make_shared<app::Notifier>(), parent) {}

app::AppModel* NotificationSettingLogic::app() const { return model_; }

void NotificationSettingLogic::setApp(app::AppModel* model) {
  if (model_ || !model) return;
  model_ = model;
  if (auto notifier = model->notifier()) useNotifier(std::move(notifier));
  Q_EMIT appChanged();
}

}  // namespace vusk::settings
