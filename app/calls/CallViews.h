#pragma once
// The rules the call views draw by, and the two windows a call is shown in: the call window and
// the floating mini player. Each window is kept by its owner in one slot; closing the call
// window during a call puts the mini player in its place.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <string>
#include <vector>

class QQmlEngine;
class QQuickWindow;

namespace vusk::calls {

class CallSession;
class CallsState;
struct CallTile;

namespace CallStage {
// The largest 16:9 tile with which `count` tiles fit the area, trying every column count; none
// fits an area smaller than its gaps (0 by 0).
[[nodiscard]] QSizeF tileSize(int count, QSizeF area, double gap);
enum class Choice { share, speaker, grid };
[[nodiscard]] Choice choice(const CallSession& session);
}  // namespace CallStage

namespace FlowGrid {
// The top-left corner of each of `count` tiles: rows of as many as `width` holds, each row
// centred on its own and the block centred vertically in `bounds`.
[[nodiscard]] std::vector<QPointF> place(QRectF bounds, double width, QSizeF tile, double gap,
                                         int count);
}  // namespace FlowGrid

namespace CallText {
// "m:ss" under an hour, else "h:mm:ss"; a negative interval reads 0:00.
[[nodiscard]] QString elapsed(double seconds);
}  // namespace CallText

// One or two letters: the first character of the first two words split at spaces, upper-cased.
[[nodiscard]] QString callInitials(const QString& name);
// What a tile is read as: its name, then "muted", "talking" and "hand raised" as they hold.
[[nodiscard]] QString tileAccessibility(const QString& name, bool micOn, bool speaking,
                                        bool handRaised);

// These rules as the views call them.
class CallRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] QSizeF tileSize(int count, double width, double height,
                                            double gap) const {
    return CallStage::tileSize(count, {width, height}, gap);
  }
  Q_INVOKABLE [[nodiscard]] QVariantList place(double boundsWidth, double boundsHeight,
                                               double width, double tileWidth, double tileHeight,
                                               double gap, int count) const;
  // "share", "speaker" or "grid".
  Q_INVOKABLE [[nodiscard]] QString stage(QObject* session) const;
  Q_INVOKABLE [[nodiscard]] QString elapsed(qint64 sinceMs, qint64 nowMs) const {
    return CallText::elapsed(double(nowMs - sinceMs) / 1000.0);
  }
  Q_INVOKABLE [[nodiscard]] QString initials(const QString& name) const {
    return callInitials(name);
  }
  Q_INVOKABLE [[nodiscard]] QString accessibility(const QString& name, bool micOn, bool speaking,
                                                  bool handRaised) const {
    return tileAccessibility(name, micOn, speaking, handRaised);
  }
  // The initials badge's side on a tile `height` tall: 63 scaled, or less on a small tile.
  Q_INVOKABLE [[nodiscard]] double badgeSide(double height, double scale) const;
  // A reaction's font size: 0.3 of the tile's height, at most 56.
  Q_INVOKABLE [[nodiscard]] double reactionSize(double height) const;
  // The mini player's count beyond its first four people: "+1", or "" for four or fewer.
  Q_INVOKABLE [[nodiscard]] QString overflow(int count) const;
  // The speaker tile of the session as a map of its fields, or an empty map.
  Q_INVOKABLE [[nodiscard]] QVariantMap speaker(QObject* session) const;
  Q_INVOKABLE [[nodiscard]] QVariantMap sharer(QObject* session) const;
  // Swaps the call window for the mini player.
  Q_INVOKABLE void shrink() const;
};

// Closes a window now and lets it go a second later.
void retire(QQuickWindow* window);

// The call window: made on the first show, brought forward after that.
class CallWindow {
 public:
  static void show(CallsState& calls);
  // Swaps the call window for the mini player.
  static void shrink();
  // Retires the window without it opening the mini player.
  static void retireQuietly();
  [[nodiscard]] static QQuickWindow* window();

  // Where the windows' QML is made, and how their frames are kept; the shell sets both.
  static void setEngine(QQmlEngine* engine);
  [[nodiscard]] static QQmlEngine* engine();
  using FrameKeeper = std::function<void(QQuickWindow&, const std::string& key, bool centre)>;
  static void setFrameKeeper(FrameKeeper keeper);
  [[nodiscard]] static const FrameKeeper& frameKeeper();
  // "window.frame.VuskCall", and "-" and the profile when one is set.
  [[nodiscard]] static std::string frameKey(const std::string& base, const std::string& profile);
};

class MiniPlayerWindow {
 public:
  static void show(CallsState& calls);
  static void retire();
  [[nodiscard]] static QQuickWindow* window();
};

// Wires the windows into the calls' window slots.
void installCallWindows();

}  // namespace vusk::calls
