#pragma once
// A task row's drawn face: the priority and status glyphs, the key, the title, the sub-task
// progress, up to three labels, the size, the due day and the assignee, under the hover tint
// and the focus ring. A list or a task's sub-tasks make many rows at once; one painted item is
// made far faster than the twenty-odd items and bindings the parts were, and draws them where
// those items stood: centred parts land on whole pixels the way anchors put them.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <vector>

#include "app/kit/Theme.h"
#include "core/issues.h"

namespace vusk::tasks {

// What the face is drawn from besides the task.
struct IssueRowLook {
  double layoutScale = 1;  // spacings, paddings, the avatar
  double textScale = 1;    // fonts and glyphs
  int fontWeight = 400;    // the title's and the key's
  kit::Theme theme;
  QColor ink;  // the title's colour
};

// Where each part of one row goes, in the row's coordinates.
struct IssueRowLayout {
  struct Text {
    QString text;  // as drawn: elided to its room
    QFont font;
    QColor color;
    QPointF at;  // the text's top-left corner
    double ascent = 0;
  };
  struct Symbol {
    QString name;
    int side = 0;
    QColor color;
    QPointF at;
  };
  struct Outline {  // a label chip's or the size badge's hairline capsule
    QRectF box;
    double radius = 0;
  };
  struct Dot {
    QRectF box;
    QColor color;
  };
  struct Bar {
    QRectF box;
    QColor color;
  };

  // A part a screen reader names, where it is drawn.
  struct Spoken {
    bool graphic = true;  // else static text
    QString name;
    QRectF box;
  };

  double implicitHeight = 0;  // the list row's height, or the parts' when they are taller
  std::vector<Text> texts;    // key, title, progress, labels, size, due, initials, in that order
  std::vector<Symbol> symbols;
  std::vector<Bar> bars;  // the priority bars
  double barRadius = 0;
  QRectF status;  // the status glyph's square
  int statusKind = 0;
  QColor statusColor;
  double statusProgress = 0;
  std::vector<Outline> outlines;
  QColor outlineColor;
  std::vector<Dot> dots;  // the labels' colours
  // Priority, status, progress, size, due day, assignee: those the task has, in that order.
  std::vector<Spoken> spoken;
  QRectF avatar;
  bool assigned = false;
  QColor avatarColor;  // the tile's, or the dashed ring's for nobody
  double avatarRadius = 0;
};

// Lays a row of `width` by `height` out; its implicit height does not depend on either.
[[nodiscard]] IssueRowLayout issueRowLayout(const IssueRecord& issue, const IssueRowLook& look,
                                            double width, double height);

class IssueRowItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant issue READ issue WRITE setIssue NOTIFY issueChanged)
  Q_PROPERTY(double layoutScale READ layoutScale WRITE setLayoutScale NOTIFY lookChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY lookChanged)
  Q_PROPERTY(int fontWeight READ fontWeight WRITE setFontWeight NOTIFY lookChanged)
  Q_PROPERTY(vusk::kit::Theme theme READ theme WRITE setTheme NOTIFY lookChanged)
  Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY lookChanged)
  // What the row stands on. An opaque one is drawn in, which lets the texts be blended the way
  // text items are blended straight onto the window.
  Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY lookChanged)
  // The ring of the row holding the focus.
  Q_PROPERTY(bool focusRing READ focusRing WRITE setFocusRing NOTIFY lookChanged)
  // The pointer is over the row, and over the avatar of someone assigned (for the name's tip).
  Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
  Q_PROPERTY(bool avatarHovered READ avatarHovered NOTIFY hoveredChanged)
  Q_PROPERTY(QRectF avatarBox READ avatarBox NOTIFY layoutChanged)
  Q_PROPERTY(QString assignee READ assignee NOTIFY issueChanged)

 public:
  explicit IssueRowItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QVariant issue() const;
  void setIssue(const QVariant& issue);
  void setIssue(const IssueRecord& issue);
  [[nodiscard]] double layoutScale() const { return look_.layoutScale; }
  void setLayoutScale(double s);
  [[nodiscard]] double textScale() const { return look_.textScale; }
  void setTextScale(double s);
  [[nodiscard]] int fontWeight() const { return look_.fontWeight; }
  void setFontWeight(int w);
  [[nodiscard]] kit::Theme theme() const { return look_.theme; }
  void setTheme(const kit::Theme& t);
  [[nodiscard]] QColor ink() const { return look_.ink; }
  void setInk(const QColor& c);
  [[nodiscard]] QColor background() const { return fillColor(); }
  void setBackground(const QColor& c);
  [[nodiscard]] bool focusRing() const { return focusRing_; }
  void setFocusRing(bool on);
  [[nodiscard]] bool hovered() const { return hovered_; }
  [[nodiscard]] bool avatarHovered() const { return avatarHovered_; }
  [[nodiscard]] QRectF avatarBox() const { return layout().avatar; }
  [[nodiscard]] QString assignee() const;
  [[nodiscard]] const IssueRowLayout& layout() const;

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void issueChanged();
  void lookChanged();
  void layoutChanged();
  void hoveredChanged();

 protected:
  void geometryChange(const QRectF& now, const QRectF& before) override;
  void updatePolish() override;
  void componentComplete() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;

 private:
  // Lays out again; while QML makes the face, once it is complete.
  void relayout();
  void setPointer(bool over, QPointF at);
  // Child items standing for the spoken parts: the row's screen-reader children, as the parts'
  // own items were.
  void speak();

  IssueRecord issue_;
  IssueRowLook look_;
  bool focusRing_ = false;
  bool hovered_ = false;
  bool avatarHovered_ = false;
  mutable IssueRowLayout layout_;
  mutable bool laidOut_ = false;
  std::vector<QQuickItem*> speakers_;
};

}  // namespace vusk::tasks
