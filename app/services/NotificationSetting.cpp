/*
 * Mirrors the notifier's two switches for a settings view and signals only real changes. Setters
 * write through to the notifier, while showing the block reads the switches back, since they may
 * have changed elsewhere. The permission line is read on showing, and again after a test through a
 * one-second timer.
 */
#include "app/services/NotificationSetting.h"

#include "app/services/Notifications.h"

namespace vusk::app {

NotificationSetting::NotificationSetting(std::shared_ptr<Notifier> notifier, QObject* parent)
    : QObject(parent), notifier_(std::move(notifier)) {
  again_.setSingleShot(true);
  again_.setInterval(1000);
  connect(&again_, &QTimer::timeout, this, &NotificationSetting::readSummary);
}

void NotificationSetting::useNotifier(std::shared_ptr<Notifier> notifier) {
  notifier_ = std::move(notifier);
}

void NotificationSetting::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  notifier_->setEnabled(on);
  Q_EMIT enabledChanged();
}

void NotificationSetting::setSound(bool on) {
  if (on == sound_) return;
  sound_ = on;
  notifier_->setSound(on);
  Q_EMIT soundChanged();
}

void NotificationSetting::shown() {
  if (const bool e = notifier_->enabled(); e != enabled_) {
    enabled_ = e;
    Q_EMIT enabledChanged();
  }
  if (const bool s = notifier_->sound(); s != sound_) {
    sound_ = s;
    Q_EMIT soundChanged();
  }
  readSummary();
}

// Stopping the timer and reading at once keeps the awaited summary without a later read for a
// hidden block.
void NotificationSetting::hidden() {
  if (!again_.isActive()) return;
  again_.stop();
  readSummary();
}

// Starting a running timer restarts it, so quick repeated tests lead to one read, a second after
// the last.
void NotificationSetting::sendTest() {
  notifier_->sendTest();
  again_.start();
}

void NotificationSetting::readSummary() {
  const QString s = QString::fromStdString(notifier_->permissionSummary());
  if (s == summary_) return;
  summary_ = s;
  Q_EMIT summaryChanged();
}

}  // namespace vusk::app
