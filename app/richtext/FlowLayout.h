#pragma once
// A wrapping layout: its children left to right at their own sizes, a new row when the next would
// pass the right edge by more than half a point, each centred in its row's height and every row
// at least one line high. A child marked FlowLayout.lineBreak ends its row and takes no place.
// Children that are not visible take no part.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace vusk::richtext {

// One row while rows are built: each item's index and the size it was measured at.
struct FlowRow {
  std::vector<std::pair<std::size_t, QSizeF>> items;
  double width = 0;
  double height = 0;
  bool operator==(const FlowRow&) const = default;
};

// How a child measures: with no width given (its own size), or in the width given.
using FlowMeasure = std::function<QSizeF(std::size_t index, std::optional<double> width)>;
using FlowBreak = std::function<bool(std::size_t index)>;

inline constexpr double kOpenWidth = std::numeric_limits<double>::infinity();

// The rows of `count` children in the width `width` (kOpenWidth: no limit).
[[nodiscard]] std::vector<FlowRow> flowRows(std::size_t count, const FlowBreak& lineBreak,
                                            const FlowMeasure& measure, double width,
                                            double lineHeight);
// The size the rows take: the widest row, capped at the width given; the rows' heights, each at
// least one line.
[[nodiscard]] QSizeF flowSize(const std::vector<FlowRow>& rows, std::optional<double> width,
                              double lineHeight);
// Where each child goes, by index, rows from `origin` down; line breaks get no place.
[[nodiscard]] std::vector<std::optional<QRectF>> flowPlaces(const std::vector<FlowRow>& rows,
                                                            std::size_t count, QPointF origin,
                                                            double lineHeight);

// A word of a laid-out flow as its runs take it.
struct RunWord {
  const QString* text = nullptr;
  double naturalWidth = 0;
  QRectF place;
};

// The runs the rows' words make: words side by side in one style make one run, which
// `show(text, first word's index, box, false)` shows; a word narrowed below its own width is a run
// of its own that wraps (`show(..., true)`). `wordAt(index)` gives the word at an index, none for a
// child that is no word (a chip, a break), which ends a run; `sameStyle(a, b)` compares two words.
template <class WordAt, class SameStyle, class Show>
void showRuns(const std::vector<FlowRow>& rows, WordAt&& wordAt, SameStyle&& sameStyle,
              Show&& show) {
  for (const FlowRow& row : rows) {
    QString text;
    QRectF area;
    // The open run's first word, kNoRun while none is open: an optional here made GCC 12 think
    // its value could be read unset.
    constexpr std::size_t kNoRun = std::numeric_limits<std::size_t>::max();
    std::size_t style = kNoRun;
    const auto flush = [&] {
      if (style != kNoRun) show(text, style, area, false);
      text.clear();
      style = kNoRun;
    };
    for (const auto& [index, size] : row.items) {
      const std::optional<RunWord> word = wordAt(index);
      if (!word) {
        flush();
        continue;
      }
      if (size.width() < word->naturalWidth) {
        flush();
        show(*word->text, index, word->place, true);
        continue;
      }
      if (style != kNoRun && !sameStyle(style, index)) flush();
      if (style == kNoRun) {
        style = index;
        area = word->place;
      } else {
        area = area.united(word->place);
      }
      text += *word->text;
    }
    flush();
  }
}

class FlowLayoutAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool lineBreak READ lineBreak WRITE setLineBreak NOTIFY lineBreakChanged)

 public:
  using QObject::QObject;
  [[nodiscard]] bool lineBreak() const { return lineBreak_; }
  void setLineBreak(bool on);

 signals:
  void lineBreakChanged();

 private:
  bool lineBreak_ = false;
};

class FlowLayout : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(vusk::richtext::FlowLayoutAttached)
  // One row's least height, in pixels (the caller scales it).
  Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
  // How many rows the last layout made.
  Q_PROPERTY(int rowCount READ rowCount NOTIFY laidOut)

 public:
  explicit FlowLayout(QQuickItem* parent = nullptr);
  ~FlowLayout() override;
  static FlowLayoutAttached* qmlAttachedProperties(QObject* object);

  [[nodiscard]] double lineHeight() const { return lineHeight_; }
  void setLineHeight(double height);
  [[nodiscard]] int rowCount() const { return rowCount_; }

  // The size the children would take in `width` (negative: no limit), measured now.
  Q_INVOKABLE [[nodiscard]] QSizeF sizeThatFits(double width);
  // Lays the children out now rather than before the next frame.
  Q_INVOKABLE void layoutNow();

 signals:
  void lineHeightChanged();
  void laidOut();

 protected:
  void componentComplete() override;
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& next, const QRectF& old) override;

  // What is laid out: by default the visible children, in their order. A subclass that lays out
  // something else gives its own count, breaks, sizes and places.
  virtual std::size_t collect();
  [[nodiscard]] virtual bool breaksAt(std::size_t index) const;
  virtual QSizeF measureAt(std::size_t index, std::optional<double> width);
  virtual void placeAt(std::size_t index, const QRectF& place);
  // After every item has its place.
  virtual void placed(const std::vector<FlowRow>& rows) { (void)rows; }

  // An item with a size of its own making (text) is measured and sized by the layout; one given
  // a fixed size keeps it.
  [[nodiscard]] static QSizeF measure(QQuickItem* item, std::optional<double> width);
  static void place(QQuickItem* item, const QRectF& place);
  // Asks for a layout before the next frame, unless one is under way.
  void dirty();

 private:
  [[nodiscard]] static bool breaks(QQuickItem* item);
  void watch(QQuickItem* child);
  void layout();
  std::vector<FlowRow> rowsIn(std::size_t count, double width);

  std::vector<QQuickItem*> members_;
  double lineHeight_ = 0;
  int rowCount_ = 0;
  bool laying_ = false;
};

}  // namespace vusk::richtext
