/*
 * Wraps child items into rows in two steps: flowRows groups measured items into rows, and
 * flowPlaces turns those rows into rectangles; neither keeps state between calls. FlowLayout
 * drives them through collect, breaksAt, measureAt and placeAt, whose indices point into the list
 * built by the latest collect, so collect has to run first. Changes to a child, the line height or
 * the width end in dirty, which requests a polish, and updatePolish then runs layout. Measuring
 * and placing resize the children, so laying_ is held meanwhile to keep their signals from
 * scheduling another pass.
 */
#include "app/richtext/FlowLayout.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>

namespace vusk::richtext {

// Fills rows greedily, asking for an item's own size first and measuring again within the limit
// only if that is too wide. With width 100, items of 60 and 40.4 share a row (100.4 is within
// 100.5), while 60 and 41 make two.
std::vector<FlowRow> flowRows(std::size_t count, const FlowBreak& lineBreak,
                              const FlowMeasure& measure, double width, double lineHeight) {
  // Starting with one row keeps rows.back() valid. With no items, that single empty row is what
  // comes back.
  std::vector<FlowRow> rows(1);
  for (std::size_t i = 0; i < count; ++i) {
    if (lineBreak(i)) {
      // A break on an empty row gives it a line's height, so two breaks in succession leave a
      // blank line that the trailing check below doesn't remove.
      rows.back().height = std::max(lineHeight, rows.back().height);
      rows.emplace_back();
      continue;
    }
    QSizeF size = measure(i, std::nullopt);
    if (width < size.width()) size = measure(i, width);
    // Half a point of overflow is rounding, not a reason for a new row; an item wider than the
    // whole width stands alone rather than leaving an empty row before it.
    if (width + 0.5 < rows.back().width + size.width() && !rows.back().items.empty())
      rows.emplace_back();
    FlowRow& row = rows.back();
    row.items.emplace_back(i, size);
    row.width += size.width();
    row.height = std::max({lineHeight, size.height(), row.height});
  }
  // A trailing line break adds no empty row.
  if (rows.size() >= 2 && rows.back().items.empty() && rows.back().height == 0) rows.pop_back();
  return rows;
}

// The cap hides the tolerated overflow: a row 100.4 wide in a width of 100 is reported as 100.
QSizeF flowSize(const std::vector<FlowRow>& rows, std::optional<double> width, double lineHeight) {
  double widest = 0;
  double height = 0;
  for (const FlowRow& row : rows) {
    widest = std::max(widest, row.width);
    height += std::max(lineHeight, row.height);
  }
  if (rows.empty()) height = lineHeight;
  if (width) widest = std::min(widest, *width);
  return {widest, height};
}

// Indices that are in no row keep nullopt, and every index in the rows must be below count.
std::vector<std::optional<QRectF>> flowPlaces(const std::vector<FlowRow>& rows, std::size_t count,
                                              QPointF origin, double lineHeight) {
  std::vector<std::optional<QRectF>> places(count);
  double y = origin.y();
  for (const FlowRow& row : rows) {
    const double h = std::max(lineHeight, row.height);
    double x = origin.x();
    for (const auto& [index, size] : row.items) {
      // Half the spare height goes above the item: one 12 high in a row of 20 starts 4 below the
      // row's top.
      places[index] = QRectF(QPointF(x, y + (h - size.height()) * 0.5), size);
      x += size.width();
    }
    y += h;
  }
  return places;
}

void FlowLayoutAttached::setLineBreak(bool on) {
  if (on == lineBreak_) return;
  lineBreak_ = on;
  emit lineBreakChanged();
}

FlowLayout::FlowLayout(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, false); }

// Children outlive the layout's own part of the destruction and still signal while they go.
FlowLayout::~FlowLayout() {
  for (QQuickItem* child : childItems()) {
    child->disconnect(this);
    // Passing false looks the attached object up without creating one.
    if (auto* attached = qmlAttachedPropertiesObject<FlowLayout>(child, false))
      attached->disconnect(this);
  }
}

FlowLayoutAttached* FlowLayout::qmlAttachedProperties(QObject* object) {
  return new FlowLayoutAttached(object);
}

void FlowLayout::setLineHeight(double height) {
  // NaN has to be refused here, since it never equals the stored value and would count as a change
  // each time.
  if (!std::isfinite(height) || height == lineHeight_) return;
  lineHeight_ = height;
  emit lineHeightChanged();
  dirty();
}

bool FlowLayout::breaks(QQuickItem* item) {
  const auto* attached =
      qobject_cast<FlowLayoutAttached*>(qmlAttachedPropertiesObject<FlowLayout>(item, false));
  return attached && attached->lineBreak();
}

std::size_t FlowLayout::collect() {
  members_.clear();
  for (QQuickItem* child : childItems()) {
    // A repeater stands among the items it makes but is none of them.
    if (child->inherits("QQuickRepeater")) continue;
    // A hidden child marked as a break is still kept, so it ends its row even though it is not
    // shown.
    if (child->isVisible() || breaks(child)) members_.push_back(child);
  }
  return members_.size();
}

bool FlowLayout::breaksAt(std::size_t index) const { return breaks(members_[index]); }

QSizeF FlowLayout::measureAt(std::size_t index, std::optional<double> width) {
  return measure(members_[index], width);
}

void FlowLayout::placeAt(std::size_t index, const QRectF& where) { place(members_[index], where); }

// An item with no implicit size returns its current size and ignores the width, so it can stay
// wider than the row limit.
QSizeF FlowLayout::measure(QQuickItem* item, std::optional<double> width) {
  const bool own = item->implicitWidth() > 0 || item->implicitHeight() > 0;
  if (!own) return item->size();
  if (width) {
    // The width is set before the implicit height is read, because a wrapping text's height
    // depends on it.
    item->setWidth(*width);
    return {*width, item->implicitHeight()};
  }
  // A text narrowed in an earlier pass reports its wrapped height until it is wide again.
  if (item->width() != item->implicitWidth()) item->setWidth(item->implicitWidth());
  return {item->implicitWidth(), item->implicitHeight()};
}

void FlowLayout::place(QQuickItem* item, const QRectF& where) {
  const bool own = item->implicitWidth() > 0 || item->implicitHeight() > 0;
  item->setPosition(where.topLeft());
  if (own) item->setSize(where.size());
}

// The callbacks go through the virtual methods, so a subclass's own breaks and sizes are used.
std::vector<FlowRow> FlowLayout::rowsIn(std::size_t count, double width) {
  return flowRows(
      count, [this](std::size_t i) { return breaksAt(i); },
      [this](std::size_t i, std::optional<double> w) { return measureAt(i, w); }, width,
      lineHeight_);
}

QSizeF FlowLayout::sizeThatFits(double width) {
  const std::optional<double> limit = width < 0 ? std::nullopt : std::optional<double>(width);
  laying_ = true;
  const auto rows = rowsIn(collect(), limit.value_or(kOpenWidth));
  // Must be cleared before dirty(), which does nothing while the flag is set.
  laying_ = false;
  dirty();  // measuring moved the children's widths; the next pass puts them back
  return flowSize(rows, limit, lineHeight_);
}

void FlowLayout::layoutNow() { layout(); }

void FlowLayout::componentComplete() {
  QQuickItem::componentComplete();
  // Children were already watched when added, but an attached object may have come later;
  // connecting again is harmless because the connections are unique.
  for (QQuickItem* child : childItems()) watch(child);
  layout();
}

void FlowLayout::updatePolish() { layout(); }

void FlowLayout::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemChildAddedChange) {
    watch(value.item);
    dirty();
  } else if (change == ItemChildRemovedChange) {
    value.item->disconnect(this);
    dirty();
  }
}

void FlowLayout::geometryChange(const QRectF& next, const QRectF& old) {
  QQuickItem::geometryChange(next, old);
  // Height has no part in how rows break, so only a new width asks for a pass.
  if (next.width() != old.width()) dirty();
}

void FlowLayout::watch(QQuickItem* child) {
  connect(child, &QQuickItem::implicitWidthChanged, this, &FlowLayout::dirty, Qt::UniqueConnection);
  connect(child, &QQuickItem::implicitHeightChanged, this, &FlowLayout::dirty,
          Qt::UniqueConnection);
  connect(child, &QQuickItem::widthChanged, this, &FlowLayout::dirty, Qt::UniqueConnection);
  connect(child, &QQuickItem::heightChanged, this, &FlowLayout::dirty, Qt::UniqueConnection);
  connect(child, &QQuickItem::visibleChanged, this, &FlowLayout::dirty, Qt::UniqueConnection);
  if (auto* attached =
          qobject_cast<FlowLayoutAttached*>(qmlAttachedPropertiesObject<FlowLayout>(child, false)))
    connect(attached, &FlowLayoutAttached::lineBreakChanged, this, &FlowLayout::dirty,
            Qt::UniqueConnection);
}

void FlowLayout::dirty() {
  if (laying_ || !isComponentComplete()) return;
  polish();
}

// Reports the unwrapped width as the implicit width but the wrapped rows' height as the implicit
// height. Widths 30, 40, a break and 50 give a natural width of 70, however narrow the layout is.
void FlowLayout::layout() {
  if (laying_) return;
  laying_ = true;
  const std::size_t count = collect();
  // The natural width is that of the rows with no limit; only the line breaks end them.
  double natural = 0;
  double run = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (breaksAt(i)) {
      run = 0;
      continue;
    }
    run += measureAt(i, std::nullopt).width();
    natural = std::max(natural, run);
  }
  // Without an explicit width, width() follows the implicit width set below, so using it as the
  // limit would feed the result back into itself.
  const auto rows = rowsIn(count, widthValid() ? width() : kOpenWidth);
  const auto places = flowPlaces(rows, count, QPointF(0, 0), lineHeight_);
  for (std::size_t i = 0; i < count; ++i)
    if (places[i]) placeAt(i, *places[i]);
  // Subclasses get the rows before the implicit size and rowCount_ are updated.
  placed(rows);
  setImplicitSize(natural, flowSize(rows, std::nullopt, lineHeight_).height());
  rowCount_ = static_cast<int>(rows.size());
  // Released before the signal, so a handler of laidOut can request another pass.
  laying_ = false;
  emit laidOut();
}

}  // namespace vusk::richtext
