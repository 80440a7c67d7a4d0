#pragma once
// The drawn faces of the grids' items: an event block's rounded fill, busy border and texts, and
// a month bar's fill, dot, time and title. A crowded week or month shows hundreds of them; each
// face is one painted item, made and redrawn far faster than a rectangle and its text items, and
// moved or scrolled as a cached image.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/kit/PointerItem.h"

namespace vusk::calendar {

class BlockItem : public vusk::kit::PointerItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor fillColor READ fill WRITE setFill NOTIFY faceChanged)
  Q_PROPERTY(QColor inkColor READ ink WRITE setInk NOTIFY faceChanged)
  // A border of one point in this colour, when it is not transparent.
  Q_PROPERTY(QColor borderColor READ border WRITE setBorder NOTIFY faceChanged)
  Q_PROPERTY(double corner READ radius WRITE setRadius NOTIFY faceChanged)
  // The heading wraps onto a second line and the detail follows it; otherwise one elided line.
  Q_PROPERTY(bool wrapped READ twoLine WRITE setTwoLine NOTIFY faceChanged)
  Q_PROPERTY(QString heading READ title WRITE setTitle NOTIFY faceChanged)
  Q_PROPERTY(QString detail READ times WRITE setTimes NOTIFY faceChanged)
  Q_PROPERTY(QFont headingFont READ titleFont WRITE setTitleFont NOTIFY faceChanged)
  Q_PROPERTY(QFont detailFont READ timeFont WRITE setTimeFont NOTIFY faceChanged)
  // The texts' left and right inset, the heading's top, and the gap above the detail.
  Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY faceChanged)
  Q_PROPERTY(double textTop READ top WRITE setTop NOTIFY faceChanged)
  Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY faceChanged)

 public:
  explicit BlockItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QColor fill() const { return fill_; }
  void setFill(const QColor& c) { set(fill_, c); }
  [[nodiscard]] QColor ink() const { return ink_; }
  void setInk(const QColor& c) { set(ink_, c); }
  [[nodiscard]] QColor border() const { return border_; }
  void setBorder(const QColor& c) { set(border_, c); }
  [[nodiscard]] double radius() const { return radius_; }
  void setRadius(double r) { set(radius_, r); }
  [[nodiscard]] bool twoLine() const { return twoLine_; }
  void setTwoLine(bool t) { set(twoLine_, t); }
  [[nodiscard]] QString title() const { return title_; }
  void setTitle(const QString& t) { set(title_, t); }
  [[nodiscard]] QString times() const { return times_; }
  void setTimes(const QString& t) { set(times_, t); }
  [[nodiscard]] QFont titleFont() const { return titleFont_; }
  void setTitleFont(const QFont& f) { set(titleFont_, f); }
  [[nodiscard]] QFont timeFont() const { return timeFont_; }
  void setTimeFont(const QFont& f) { set(timeFont_, f); }
  [[nodiscard]] double inset() const { return inset_; }
  void setInset(double v) { set(inset_, v); }
  [[nodiscard]] double top() const { return top_; }
  void setTop(double v) { set(top_, v); }
  [[nodiscard]] double gap() const { return gap_; }
  void setGap(double v) { set(gap_, v); }

  void paint(QPainter* painter) override;

 private:
  QColor fill_;
  QColor ink_;
  QColor border_ = Qt::transparent;
  double radius_ = 0;
  bool twoLine_ = false;
  QString title_;
  QString times_;
  QFont titleFont_;
  QFont timeFont_;
  double inset_ = 0;
  double top_ = 0;
  double gap_ = 0;
};

class BarItem : public vusk::kit::PointerItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor fillColor READ fill WRITE setFill NOTIFY faceChanged)
  Q_PROPERTY(double corner READ radius WRITE setRadius NOTIFY faceChanged)
  Q_PROPERTY(QColor dotColor READ dot WRITE setDot NOTIFY faceChanged)
  Q_PROPERTY(double dotSize READ dotSize WRITE setDotSize NOTIFY faceChanged)
  // The gap left of the dot, and between the dot, the time and the title.
  Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY faceChanged)
  // The start time before the title; none for an all-day item.
  Q_PROPERTY(QString timeText READ time WRITE setTime NOTIFY faceChanged)
  Q_PROPERTY(QFont timeFont READ timeFont WRITE setTimeFont NOTIFY faceChanged)
  Q_PROPERTY(QColor timeColor READ timeColor WRITE setTimeColor NOTIFY faceChanged)
  Q_PROPERTY(QString heading READ heading WRITE setHeading NOTIFY faceChanged)
  Q_PROPERTY(QFont headingFont READ headingFont WRITE setHeadingFont NOTIFY faceChanged)
  Q_PROPERTY(QColor headingColor READ headingColor WRITE setHeadingColor NOTIFY faceChanged)

 public:
  explicit BarItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QColor fill() const { return fill_; }
  void setFill(const QColor& c) { set(fill_, c); }
  [[nodiscard]] double radius() const { return radius_; }
  void setRadius(double r) { set(radius_, r); }
  [[nodiscard]] QColor dot() const { return dot_; }
  void setDot(const QColor& c) { set(dot_, c); }
  [[nodiscard]] double dotSize() const { return dotSize_; }
  void setDotSize(double v) { set(dotSize_, v); }
  [[nodiscard]] double gap() const { return gap_; }
  void setGap(double v) { set(gap_, v); }
  [[nodiscard]] QString time() const { return time_; }
  void setTime(const QString& t) { set(time_, t); }
  [[nodiscard]] QFont timeFont() const { return timeFont_; }
  void setTimeFont(const QFont& f) { set(timeFont_, f); }
  [[nodiscard]] QColor timeColor() const { return timeColor_; }
  void setTimeColor(const QColor& c) { set(timeColor_, c); }
  [[nodiscard]] QString heading() const { return heading_; }
  void setHeading(const QString& t) { set(heading_, t); }
  [[nodiscard]] QFont headingFont() const { return headingFont_; }
  void setHeadingFont(const QFont& f) { set(headingFont_, f); }
  [[nodiscard]] QColor headingColor() const { return headingColor_; }
  void setHeadingColor(const QColor& c) { set(headingColor_, c); }

  void paint(QPainter* painter) override;

 private:
  QColor fill_ = Qt::transparent;
  double radius_ = 0;
  QColor dot_;
  double dotSize_ = 6;
  double gap_ = 5;
  QString time_;
  QFont timeFont_;
  QColor timeColor_;
  QString heading_;
  QFont headingFont_;
  QColor headingColor_;
};

// An all-day bar as it is drawn: its fill, its marker by kind ("event", "task", "milestone") in
// the marker's ink, and its text; and the font and lengths it is drawn with.
struct LanePicture {
  QColor background, ink, markInk;
  QString mark, text;
};
struct LaneMetrics {
  QFont font;
  double corner = 4, inset = 6, markSize = 9, diamondSize = 7, markCorner = 2;
};
// Draws a bar into `box`, which stands on whole pixels of the window: its text is drawn `shift`
// from there, where a text item centred in the bar would stand.
void drawLaneBar(QPainter* painter, const QRectF& box, const LanePicture& bar,
                 const LaneMetrics& metrics, QPointF shift);

// The small month's fonts, colours and circle, set once from QML for its 42 days.
class MiniMonthLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QFont font MEMBER font NOTIFY changed)
  Q_PROPERTY(QFont todayFont MEMBER todayFont NOTIFY changed)
  Q_PROPERTY(QColor ink MEMBER ink NOTIFY changed)
  Q_PROPERTY(QColor outsideInk MEMBER outsideInk NOTIFY changed)
  Q_PROPERTY(double circle MEMBER circle NOTIFY changed)

 public:
  using QObject::QObject;

  QFont font, todayFont;
  QColor ink, outsideInk;
  double circle = 24;

 Q_SIGNALS:
  void changed();
};

// A day of the small month: its number, in a circle when it is today.
class MiniDayItem : public vusk::kit::ButtonItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int number READ number WRITE setNumber NOTIFY faceChanged REQUIRED)
  Q_PROPERTY(bool today READ today WRITE setToday NOTIFY faceChanged REQUIRED)
  Q_PROPERTY(bool inMonth READ inMonth WRITE setInMonth NOTIFY faceChanged REQUIRED)
  Q_PROPERTY(vusk::calendar::MiniMonthLook* look READ look WRITE setLook NOTIFY lookChanged)

 public:
  explicit MiniDayItem(QQuickItem* parent = nullptr);

  [[nodiscard]] int number() const { return number_; }
  void setNumber(int n) { set(number_, n); }
  [[nodiscard]] bool today() const { return today_; }
  void setToday(bool t) { set(today_, t); }
  [[nodiscard]] bool inMonth() const { return inMonth_; }
  void setInMonth(bool m) { set(inMonth_, m); }
  [[nodiscard]] MiniMonthLook* look() const { return look_; }
  void setLook(MiniMonthLook* look);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void lookChanged();

 private:
  int number_ = 0;
  bool today_ = false;
  bool inMonth_ = false;
  QPointer<MiniMonthLook> look_;
  QMetaObject::Connection lookChange_;
};

// The teammates' rows' fonts, colours and lengths, set once from QML for every row.
class TeammateLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QFont font MEMBER font NOTIFY changed)
  Q_PROPERTY(QFont shownFont MEMBER shownFont NOTIFY changed)
  Q_PROPERTY(QFont noteFont MEMBER noteFont NOTIFY changed)
  Q_PROPERTY(QColor ink MEMBER ink NOTIFY changed)
  Q_PROPERTY(QColor muted MEMBER muted NOTIFY changed)
  Q_PROPERTY(QColor active MEMBER active NOTIFY changed)
  Q_PROPERTY(double textScale MEMBER textScale NOTIFY changed)
  Q_PROPERTY(double padding MEMBER padding NOTIFY changed)
  Q_PROPERTY(double sidePadding MEMBER sidePadding NOTIFY changed)
  Q_PROPERTY(double corner MEMBER corner NOTIFY changed)
  // The avatar's size before and after the layout scale, and its corner.
  Q_PROPERTY(double avatar MEMBER avatar NOTIFY changed)
  Q_PROPERTY(double avatarSize MEMBER avatarSize NOTIFY changed)
  Q_PROPERTY(double avatarCorner MEMBER avatarCorner NOTIFY changed)
  // The space after the avatar, and the least space between the name and the note.
  Q_PROPERTY(double gap MEMBER gap NOTIFY changed)
  Q_PROPERTY(double noteGap MEMBER noteGap NOTIFY changed)

 public:
  using QObject::QObject;

  QFont font, shownFont, noteFont;
  QColor ink, muted, active;
  double textScale = 1, padding = 4, sidePadding = 8, corner = 6;
  double avatar = 20, avatarSize = 20, avatarCorner = 5, gap = 10, noteGap = 4;

 Q_SIGNALS:
  void changed();
};

// A teammate's row: a rounded fill while their time is shown, their initials on their colour,
// their name (semibold while shown) and their note at the right.
class TeammateItem : public vusk::kit::ButtonItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY faceChanged REQUIRED)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY faceChanged REQUIRED)
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY faceChanged REQUIRED)
  Q_PROPERTY(vusk::calendar::TeammateLook* look READ look WRITE setLook NOTIFY lookChanged)

 public:
  explicit TeammateItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QString name() const { return name_; }
  void setName(const QString& n) { set(name_, n); }
  [[nodiscard]] QString note() const { return note_; }
  void setNote(const QString& n) { set(note_, n); }
  [[nodiscard]] bool shown() const { return shown_; }
  void setShown(bool s) { set(shown_, s); }
  [[nodiscard]] TeammateLook* look() const { return look_; }
  void setLook(TeammateLook* look);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void lookChanged();

 private:
  void fit();

  QString name_;
  QString note_;
  bool shown_ = false;
  QPointer<TeammateLook> look_;
  QMetaObject::Connection lookChange_;
};

}  // namespace vusk::calendar
