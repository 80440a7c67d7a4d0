/*
 * Keeps an item's picture as strips stacked downwards, each an image uploaded to a texture and
 * shown by a child node. fit() takes a layout and makes the tiles, so it comes before draw() or
 * take(), which otherwise find none to fill. draw() repaints part of the kept images, take() swaps
 * in an image finished elsewhere, and both end in show(), which makes the new texture. The nodes
 * do not own their textures, so where both go the node goes first.
 */
#include "app/kit/PictureTiles.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vusk::kit {

PictureTiles::PictureTiles() = default;

PictureTiles::~PictureTiles() {
  // The nodes go before the textures they show.
  for (Tile& t : tiles_) delete std::exchange(t.node, nullptr);
}

PictureTiles::Layout PictureTiles::layoutOf(QSizeF size, qreal ratio) {
  // Rounded up so a last pixel covered in part still has room: 100.5 points at ratio 1 make 101
  // pixels.
  return {QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
          ratio};
}

int PictureTiles::Layout::count() const {
  if (pixels.isEmpty()) return 0;
  if (ratio != std::round(ratio)) return 1;
  // Rounds up: 600 points at ratio 2 are 1200 pixels, (1200 + 511) / 512 = 3 tiles, the last one
  // 176 pixels high.
  return (pixels.height() + kTileHeight - 1) / kTileHeight;
}

QRect PictureTiles::Layout::pixelsOf(int k) const {
  if (count() == 1) return {QPoint(0, 0), pixels};
  const int top = k * kTileHeight;
  return {0, top, pixels.width(), std::min(kTileHeight, pixels.height() - top)};
}

QRectF PictureTiles::Layout::pointsOf(int k) const {
  const QRect p = pixelsOf(k);
  return {p.x() / ratio, p.y() / ratio, p.width() / ratio, p.height() / ratio};
}

QImage PictureTiles::Layout::blank(int k) const {
  QImage image(pixelsOf(k).size(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  return image;
}

namespace {

void paintInto(QPainter& p) {
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
}

}  // namespace

QImage PictureTiles::Layout::drawn(int k, const std::function<void(QPainter*)>& draw) const {
  QImage image = blank(k);
  QPainter p(&image);
  paintInto(p);
  // Lets `draw` paint in the item's coordinates whichever tile it fills: at ratio 2, tile 1 starts
  // at 256 points.
  p.translate(-pointsOf(k).topLeft());
  draw(&p);
  p.end();
  return image;
}

void PictureTiles::fit(const Layout& layout) {
  if (layout == layout_) return;
  for (Tile& t : tiles_) delete std::exchange(t.node, nullptr);
  tiles_.clear();
  layout_ = layout;
  tiles_.resize(std::size_t(layout_.count()));
}

void PictureTiles::hide(Tile& tile) {
  delete std::exchange(tile.node, nullptr);
  tile.texture.reset();
}

void PictureTiles::clear() {
  for (Tile& t : tiles_) {
    hide(t);
    if (!t.image.isNull()) t.image.fill(Qt::transparent);
  }
}

void PictureTiles::draw(QQuickWindow* window, const QRectF& area,
                        const std::function<void(QPainter*)>& draw) {
  for (int k = 0; k < int(tiles_.size()); ++k) {
    const QRectF at = layout_.pointsOf(k);
    const QRectF in = at.intersected(area);
    if (in.isEmpty()) continue;
    Tile& t = tiles_[std::size_t(k)];
    // Let go first: the texture shares the image, which drawing would copy otherwise.
    t.texture.reset();
    if (t.image.isNull()) t.image = layout_.blank(k);
    {
      QPainter p(&t.image);
      paintInto(p);
      p.translate(-at.topLeft());
      p.setClipRect(in);
      // Source mode replaces the old pixels; a transparent fill laid over them would change
      // nothing, and the old drawing would show through the new.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(in, Qt::transparent);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      draw(&p);
    }
    show(window, k);
  }
}

void PictureTiles::take(QQuickWindow* window, int k, QImage image) {
  // An index past the present tiles, as from a taller layout since replaced, drops its image.
  if (k < 0 || k >= int(tiles_.size())) return;
  Tile& t = tiles_[std::size_t(k)];
  t.texture.reset();
  t.image = std::move(image);
  show(window, k);
}

void PictureTiles::show(QQuickWindow* window, int k) {
  Tile& t = tiles_[std::size_t(k)];
  t.texture.reset(window->createTextureFromImage(t.image));
  const bool made = !t.node;
  if (made) {
    t.node = window->createImageNode();
    t.node->setOwnsTexture(false);
    // Shown pixel for pixel, as a painted item shows its picture.
    t.node->setFiltering(QSGTexture::Nearest);
    // Set once: a tile's place changes only with the layout, and fit() then deletes the node.
    t.node->setRect(layout_.pointsOf(k));
  }
  t.node->setTexture(t.texture.get());
  // In the image's pixels, while the node's rect is in points.
  t.node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(t.image.size())));
  // Added once it has its texture: the renderer reads it as the node comes.
  if (made) appendChildNode(t.node);
}

}  // namespace vusk::kit
