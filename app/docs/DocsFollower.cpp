#include "app/docs/DocsFollower.h"

#include "app/docs/DocsState.h"
#include "app/model/SessionCore.h"

namespace vusk::docs {

namespace {
app::SessionCore* modelOf(QObject* o) { return qobject_cast<app::SessionCore*>(o); }
DocsState* docsOf(QObject* o) {
  auto* m = modelOf(o);
  return m ? static_cast<DocsState*>(m->stateAt(app::StateKey::docs)) : nullptr;
}
}  // namespace

DocsFollower::DocsFollower(Follows follows, QObject* parent) : QObject(parent), follows_(follows) {}

QObject* DocsFollower::app() const { return app_.data(); }
app::SessionCore* DocsFollower::core() const { return modelOf(app_); }
DocsState* DocsFollower::docs() const { return docsOf(app_); }

void DocsFollower::setApp(QObject* app) {
  if (app_ == app) return;
  if (app_) disconnect(app_, nullptr, this, nullptr);
  if (auto* d = docsOf(app_)) disconnect(d, nullptr, this, nullptr);
  app_ = app;
  const bool all = follows_ == Follows::treeFoldersAndSelection;
  if (auto* m = modelOf(app); m && all)
    connect(m, &app::SessionCore::selectionChanged, this, [this] { reload(); });
  if (auto* d = docsOf(app)) {
    connect(d, &DocsState::docsChanged, this, [this] { reload(); });
    if (all) connect(d, &DocsState::openFoldersChanged, this, [this] { reload(); });
  }
  emit appChanged();
  reload();
}

}  // namespace vusk::docs
