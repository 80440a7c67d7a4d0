#pragma once
// The wait the Qt Quick test drivers over a local server share.

#include <QElapsedTimer>
#include <QTest>

#include "app/model/SessionCore.h"

namespace vusk::test {

// True once no refresh has run for a moment: what the server pushed after a change has landed,
// and cannot redraw the views under the next check.
inline bool settled(const app::SessionCore& model) {
  auto seen = model.reloads();
  QElapsedTimer quiet;
  quiet.start();
  return QTest::qWaitFor(
      [&] {
        if (model.reloads() != seen) {
          seen = model.reloads();
          quiet.restart();
        }
        return quiet.elapsed() >= 300;
      },
      10000);
}

}  // namespace vusk::test
