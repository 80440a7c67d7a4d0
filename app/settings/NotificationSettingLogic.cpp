/*
 * Starts with a notifier of its own and switches to the session core's when a model with one is
 * set.
 */
#include "app/settings/NotificationSettingLogic.h"

#include "app/model/SessionCore.h"
#include "app/services/Notifier.h"

namespace vusk::settings {

NotificationSettingLogic::NotificationSettingLogic(QObject* parent)
    : NotificationSetting(std::make_shared<app::Notifier>(), parent) {}

app::SessionCore* NotificationSettingLogic::app() const { return model_; }

void NotificationSettingLogic::setApp(app::SessionCore* model) {
  // The first model stays; null or a later one is ignored.
  if (model_ || !model) return;
  model_ = model;
  if (auto notifier = model->notifier()) useNotifier(std::move(notifier));
  Q_EMIT appChanged();
}

}  // namespace vusk::settings
