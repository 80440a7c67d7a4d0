/*
 * Works through a private notifier until an app model is set, then through the model's if it has
 * one.
 */
#include "app/settings/NotificationSettingState.h"

#include "app/model/AppModel.h"
#include "app/services/Notifier.h"

namespace vusk::settings {

NotificationSettingState::NotificationSettingState(QObject* parent)
    : NotificationSetting(std::make_shared<app::Notifier>(), parent) {}

app::AppModel* NotificationSettingState::app() const { return model_; }

void NotificationSettingState::setApp(app::AppModel* model) {
  // Null or a second model returns early, without a signal.
  if (model_ || !model) return;
  model_ = model;
  if (auto notifier = model->notifier()) useNotifier(std::move(notifier));
  Q_EMIT appChanged();
}

}  // namespace vusk::settings
