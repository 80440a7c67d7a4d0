#include "app/model/HandOut.h"

#include <algorithm>
#include <utility>

namespace vusk::app {

FrameSteps::FrameSteps(std::function<void()> step, QObject* parent)
    : QObject(parent), step_(std::move(step)) {
  timer_.setInterval(kStepMs);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { step_(); });
}

bool FrameSteps::setWindow(QQuickWindow* window) {
  if (window_ == window) return false;
  disconnect(frames_);
  window_ = window;
  if (window)
    frames_ = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
          if (std::exchange(wanted_, false)) step_();
        },
        Qt::QueuedConnection);
  // A step already waiting on the clock waits for the window's next frame instead.
  if (window && timer_.isActive()) {
    timer_.stop();
    wanted_ = true;
    window->update();
  }
  return true;
}

void FrameSteps::ask() {
  if (window_) {
    wanted_ = true;
    window_->update();
  } else if (!timer_.isActive()) {
    timer_.start();
  }
}

void FrameSteps::stop() {
  timer_.stop();
  wanted_ = false;
}

HandOut::HandOut(int first, int perStep, QObject* parent)
    : QSortFilterProxyModel(parent),
      first_(first),
      perStep_(perStep),
      limit_(first),
      steps_([this] { widen(limit_ + perStep_); }) {}

void HandOut::setSource(QAbstractItemModel* source) {
  setSourceModel(source);
  if (!source) return;
  connect(source, &QAbstractItemModel::rowsInserted, this, &HandOut::check);
  connect(source, &QAbstractItemModel::rowsRemoved, this, &HandOut::check);
  connect(source, &QAbstractItemModel::modelReset, this, &HandOut::check);
  check();
}

bool HandOut::filterAcceptsRow(int row, const QModelIndex&) const {
  return settled_ || row < limit_;
}

void HandOut::setFirst(int rows) {
  first_ = std::max(first_, rows);
  if (!settled_ && rows > limit_) widen(rows);
}

void HandOut::restart() {
  steps_.stop();
  settled_ = false;
  limit_ = first_;
  invalidateRowsFilter();
  check();
}

void HandOut::widen(int limit) {
  limit_ = limit;
  invalidateRowsFilter();
  check();
}

void HandOut::check() {
  const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
  if (rows == 0) {
    settled_ = false;
    limit_ = first_;
    steps_.stop();
    return;
  }
  if (settled_) return;
  if (rows > limit_) {
    steps_.ask();
    return;
  }
  steps_.stop();
  settled_ = true;
}

}  // namespace vusk::app
