/*
 * Passes workspace events on to the session core through the Qt event loop. Each listener method
 * wraps its work in a small effect and hands it to one helper, which runs it against the model
 * later, or drops it when the model is gone or another workspace is open.
 */
#include "app/model/LiveBridge.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/model/SessionCore.h"
#include "app/services/Notifier.h"

namespace vusk::app {

namespace {

// Queued even on the main thread: the call that caused it finishes first.
template <class F>
void onMainLater(const QPointer<SessionCore>& model, std::string workspaceId, F effect) {
  QObject* app = QCoreApplication::instance();
  if (app == nullptr) return;
  QMetaObject::invokeMethod(
      app,
      [model, workspaceId = std::move(workspaceId), effect = std::move(effect)]() mutable {
        // Checked when the queued call runs, not when it is posted, since the model can go or
        // change workspace in between.
        if (model.isNull()) return;
        if (!model->workspaceId() || *model->workspaceId() != workspaceId) return;
        effect(*model);
      },
      Qt::QueuedConnection);
}

}  // namespace

LiveBridge::LiveBridge(SessionCore* model) : model_(model) {}

void LiveBridge::onChangeOf(const std::string& workspaceId, const ChangedKinds& kinds) {
  onMainLater(model_, workspaceId, [kinds](SessionCore& m) { m.refresh(kinds); });
}

void LiveBridge::onStatus(const std::string& workspaceId, LiveStatus status) {
  onMainLater(model_, workspaceId, [status](SessionCore& m) {
    m.setLiveStatus(status);
    // Comes after the new status is set, so the model already holds offline when the session is
    // confirmed.
    if (status == LiveStatus::offline) (void)m.confirmSession();
  });
}

void LiveBridge::onNotify(const std::string& workspaceId, const NotificationRecord& notification) {
  onMainLater(model_, workspaceId,
              [n = notification](SessionCore& m) { m.notifier()->deliver(n, m); });
}

}  // namespace vusk::app
