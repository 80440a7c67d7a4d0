#pragma once

#include <QMetaObject>
#include <QObject>

namespace vusk::calendar {

// A grid's rebuild for a move of the shown range, run once the step that moved it is over. The
// step's reload hands the new range's items over first, and that rebuilds the grid at once; the
// grid is then built once for the new range, instead of emptied for the old items and remade.
class RangeRebuild {
 public:
  template <class F>
  void ask(QObject* owner, F rebuild) {
    if (asked_) return;
    asked_ = true;
    QMetaObject::invokeMethod(
        owner,
        [this, rebuild] {
          if (asked_) rebuild();
        },
        Qt::QueuedConnection);
  }
  // The grid is built: a rebuild still asked for is no longer needed.
  void done() { asked_ = false; }

 private:
  bool asked_ = false;
};

}  // namespace vusk::calendar
