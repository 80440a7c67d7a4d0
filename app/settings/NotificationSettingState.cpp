#include "app/settings/NotificationSettingState.h"

#include "app/model/AppModel.h"
#include "app/services/Notifier.h"

namespace vusk::settings {

namespace {

std::shared_ptr<app::Notifier> installedNotifier() {
  if (app::AppModel* model = app::AppModel::create(nullptr, nullptr)) return model->notifier();
  return std::make_shared<app::Notifier>();
}

}  // namespace

NotificationSettingState::NotificationSettingState(QObject* parent)
    : NotificationSetting(installedNotifier(), parent) {}

}  // namespace vusk::settings
