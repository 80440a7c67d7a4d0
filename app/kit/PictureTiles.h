#pragma once
// The picture of an item that draws many faces in one, kept as tiles of its height: each tile an
// image shown through a texture of its own. A painted item copies its whole picture each time it
// is drawn into and fills it anew at each size; the tiles are drawn into in place, only where
// something is drawn, and a tile drawn on another thread is shown as it comes.

#include <QImage>
#include <QQuickWindow>
#include <QRect>
#include <QRectF>
#include <QSGNode>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QSGImageNode;
class QSGTexture;

namespace vusk::kit {

// A transform node, though it moves nothing: the software renderer places a tile added later by
// what it has kept of the node it is added to, and it keeps that only of transforms, clips and
// opacities.
class PictureTiles final : public QSGTransformNode {
 public:
  // A tile's height in the window's pixels.
  static constexpr int kTileHeight = 512;

  PictureTiles();
  ~PictureTiles() override;
  PictureTiles(const PictureTiles&) = delete;
  PictureTiles& operator=(const PictureTiles&) = delete;

  // The tiles of a picture `size` (the item's) at `ratio` pixels a point, from the item's origin:
  // at a fractional ratio one tile, as tiles of whole points would not meet on whole pixels.
  struct Layout {
    QSize pixels;
    qreal ratio = 1;
    [[nodiscard]] int count() const;
    // Tile `k` in the picture's pixels and in the item's points.
    [[nodiscard]] QRect pixelsOf(int k) const;
    [[nodiscard]] QRectF pointsOf(int k) const;
    // An empty tile as it is drawn into.
    [[nodiscard]] QImage blank(int k) const;
    // Tile `k` drawn anew by `draw`, handed a painter at the item's origin, as the item draws
    // where it is shown; on any thread.
    [[nodiscard]] QImage drawn(int k, const std::function<void(QPainter*)>& draw) const;
    bool operator==(const Layout&) const = default;
  };
  [[nodiscard]] static Layout layoutOf(QSizeF size, qreal ratio);

  // Calls `drawAway` on the window's syncing thread as each sync begins, with the items' state
  // settled: where a face hands its drawing to other threads.
  template <class F>
  [[nodiscard]] static QMetaObject::Connection atSync(QQuickWindow* window, QObject* receiver,
                                                      F drawAway);

  // Fits the tiles to `layout`, all of them empty if it is a new one.
  void fit(const Layout& layout);
  [[nodiscard]] const Layout& layout() const { return layout_; }
  // Empties every tile, keeping its image to draw into again.
  void clear();
  // Clears `area` (in the item's points) and draws it: `draw` is handed a painter for each tile
  // it touches, at the item's origin and clipped to `area`.
  void draw(QQuickWindow* window, const QRectF& area, const std::function<void(QPainter*)>& draw);
  // Shows `image`, made by `Layout::blank(k)` and drawn into, as the whole of tile `k`.
  void take(QQuickWindow* window, int k, QImage image);

 private:
  struct Tile {
    QImage image;
    std::unique_ptr<QSGTexture> texture;
    QSGImageNode* node = nullptr;  // a child while the tile shows anything
  };
  // Shows the tile's image anew; its texture is already let go.
  void show(QQuickWindow* window, int k);
  void hide(Tile& tile);

  Layout layout_;
  std::vector<Tile> tiles_;
};

template <class F>
QMetaObject::Connection PictureTiles::atSync(QQuickWindow* window, QObject* receiver, F drawAway) {
  if (!window) return {};
  return QObject::connect(window, &QQuickWindow::beforeSynchronizing, receiver, drawAway,
                          Qt::DirectConnection);
}

}  // namespace vusk::kit
