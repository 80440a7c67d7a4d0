#pragma once
// Long lists handed to their views a part at a time: a delegate can take milliseconds to make,
// and made all at once a long list's rows held the screen's first frame. Each step waits for a
// frame drawn since the last, so the rows never hold a frame back.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <functional>

namespace vusk::app {

// Calls `step` once after the window's next drawn frame each time it is asked; without a window,
// a frame's time later.
class FrameSteps : public QObject {
  Q_OBJECT

 public:
  static constexpr int kStepMs = 16;

  explicit FrameSteps(std::function<void()> step, QObject* parent = nullptr);
  [[nodiscard]] QQuickWindow* window() const { return window_; }
  // False when it was the window already.
  bool setWindow(QQuickWindow* window);
  void ask();
  void stop();

 private:
  std::function<void()> step_;
  QTimer timer_;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection frames_;
  bool wanted_ = false;
};

// The rows of a source list, the first `first` at once and `perStep` more each step; once every
// row is out, later changes go out whole. An emptied source starts over.
class HandOut : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  HandOut(int first, int perStep, QObject* parent = nullptr);
  void setSource(QAbstractItemModel* source);
  bool setWindow(QQuickWindow* window) { return steps_.setWindow(window); }
  [[nodiscard]] QQuickWindow* window() const { return steps_.window(); }
  // At least this many rows out now (a screenful, once known).
  void setFirst(int rows);
  // A few rows first again, as for another record's list.
  void restart();
  [[nodiscard]] bool settled() const { return settled_; }

 protected:
  [[nodiscard]] bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  void check();
  void widen(int limit);

  int first_;
  int perStep_;
  int limit_;
  bool settled_ = false;
  FrameSteps steps_;
};

}  // namespace vusk::app
