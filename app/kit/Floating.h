#pragma once
// Where a floating card sits in its owner window's overlay and when it may open. Window
// coordinates, y growing downwards. The card hangs r(6) below its anchor, left edges aligned, and
// is kept inside the window on the left, right and bottom (the right edge wins when it cannot fit);
// the top is free. The top computed at opening stays, so a card that grows grows downwards; it
// moves only with its anchor, when what stands above the anchor pushes it along.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QQuickItem;

namespace vusk::kit {

struct Floating {
  // The card's top-left corner before clamping: under the anchor's left edge, gap below it.
  [[nodiscard]] static QPointF top(const QRectF& anchor, double scale);
  // The card's top-left corner for that top, clamped to the window.
  [[nodiscard]] static QPointF clamp(QPointF top, QSizeF card, QSizeF window);
};

class FloatingController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
  Q_PROPERTY(QPointF position READ position NOTIFY positionChanged)
  Q_PROPERTY(double scale READ scale NOTIFY openChanged)

 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // How long after closing itself a card refuses to open again: a press on the owner's toggle
  // first closes the card, and its release must not reopen it.
  static constexpr std::chrono::milliseconds kRefusal{300};

  explicit FloatingController(QObject* parent = nullptr);
  FloatingController(Clock clock, QObject* parent = nullptr);

  // Holds the moment every controller made without a clock reads, so view tests do not depend on
  // how fast a loaded machine delivers a press and its release; none lets time run again.
  static void holdMoment(std::optional<std::chrono::steady_clock::time_point> moment);
  [[nodiscard]] static std::chrono::steady_clock::time_point moment();

  [[nodiscard]] bool isOpen() const { return open_; }
  [[nodiscard]] QPointF position() const { return position_; }
  // The text scale as it was when the card opened; the card keeps it while open.
  [[nodiscard]] double scale() const { return scale_; }

  // The owner's flag turned true. False when refused (no window, or within the refusal after a
  // self-close): the owner then sets its flag back. An open card stays as it is.
  Q_INVOKABLE bool show(const QRectF& anchor, const QSizeF& card, const QSizeF& window,
                        double scale);
  Q_INVOKABLE void resize(const QSizeF& card);
  // While open, the card keeps hanging under `anchor` (in `overlay`'s coordinates) wherever the
  // anchor or any item it sits in moves.
  Q_INVOKABLE void follow(QQuickItem* anchor, QQuickItem* overlay);
  // Escape, a press outside the card, or the window losing activation.
  Q_INVOKABLE void selfClose();
  // closeFloating, the owner's flag turning false, or the owner going away.
  Q_INVOKABLE void hide();

 signals:
  void openChanged();
  void positionChanged();
  // The card closed itself: the owner's flag is to become false.
  void selfClosed();

 private:
  void place(QPointF position);
  void watch();
  void unwatch();
  void anchorMoved();

  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> closedAt_;
  bool open_ = false;
  QPointF top_;
  QPointF position_;
  QSizeF window_;
  QSizeF card_;
  double scale_ = 1.0;
  QPointer<QQuickItem> anchor_;
  QPointer<QQuickItem> overlay_;
  std::vector<QMetaObject::Connection> watching_;
};

}  // namespace vusk::kit
