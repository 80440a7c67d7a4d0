#pragma once
// The Qt Quick fixture of the views that need no server: the folder and the offline model, which
// `start` installs where the fixture's order wants it.

#include <QQmlEngine>
#include <QTemporaryDir>
#include <memory>

#include "app/model/SessionCore.h"
#include "tests/qml/offline_model.h"
#include "tests/qml/quick_fixture.h"

namespace vusk::test {

struct OfflineFixture : QuickFixture {
  QTemporaryDir dir;
  std::unique_ptr<app::SessionCore> model;

  void start(QQmlEngine& engine) { model = app::installOfflineModel(engine, dir); }
};

}  // namespace vusk::test
