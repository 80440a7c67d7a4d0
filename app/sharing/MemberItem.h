#pragma once
// The drawn face of a members table row: the avatar's initials tile, the name (with "you"), the
// address line, the last activity, "Owner" or the role field, and the member menu's dots. A table
// of 2,000 rows makes a row per scroll step and per search keystroke; one painted item is made
// and drawn far faster than the dozen text, rectangle and image items it replaces, and a scroll
// only moves its cached image. The buttons over it stay items of their own (focus, clicks,
// tooltips, accessibility); the face tells them where they stand.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <vector>

#include "app/kit/PointerItem.h"

namespace vusk::kit {
class Env;
}

namespace vusk::sharing {

class MemberItem : public vusk::kit::PointerItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY faceChanged)
  Q_PROPERTY(QString detail READ detail WRITE setDetail NOTIFY faceChanged)
  Q_PROPERTY(QString lastActive READ lastActive WRITE setLastActive NOTIFY faceChanged)
  Q_PROPERTY(QString roleTitle READ roleTitle WRITE setRoleTitle NOTIFY faceChanged)
  // "you" after the name.
  Q_PROPERTY(bool isMe READ isMe WRITE setIsMe NOTIFY faceChanged)
  // "Owner" in place of the role field.
  Q_PROPERTY(bool owner READ owner WRITE setOwner NOTIFY faceChanged)
  // The member menu's dots.
  Q_PROPERTY(bool menus READ menus WRITE setMenus NOTIFY faceChanged)
  // A photo laid over the avatar: the tile is not drawn under it.
  Q_PROPERTY(bool photo READ photo WRITE setPhoto NOTIFY faceChanged)
  // The member menu's button is hovered or pressed: its faint fill.
  Q_PROPERTY(bool moreLit READ moreLit WRITE setMoreLit NOTIFY faceChanged)
  // A row of the settings table: its surface, its side borders and the rule above, the row's
  // content standing at the bottom of the face.
  Q_PROPERTY(bool framed READ framed WRITE setFramed NOTIFY faceChanged)
  Q_PROPERTY(QRectF avatarBox READ avatarBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF roleBox READ roleBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF moreBox READ moreBox NOTIFY boxesChanged)
  // The items standing over the face, kept at the avatar's place, on the role field and on the
  // member menu's dots (the photo at its place only, the buttons sized to their boxes).
  Q_PROPERTY(QQuickItem* photoItem READ photoItem WRITE setPhotoItem NOTIFY placesChanged)
  Q_PROPERTY(QQuickItem* roleButton READ roleButton WRITE setRoleButton NOTIFY placesChanged)
  Q_PROPERTY(QQuickItem* moreButton READ moreButton WRITE setMoreButton NOTIFY placesChanged)
  // What a screen reader reads for the row's texts.
  Q_PROPERTY(QString spoken READ spoken NOTIFY faceChanged)

 public:
  // One text as drawn: the shown (elided) text, its font and colour, its left and its top.
  struct Text {
    QString text;
    QFont font;
    QColor color;
    QPointF at;
    double width = 0;  // the room it had
  };

  explicit MemberItem(QQuickItem* parent = nullptr);
  ~MemberItem() override;

  [[nodiscard]] QString name() const { return name_; }
  void setName(const QString& v) { set(name_, v); }
  [[nodiscard]] QString detail() const { return detail_; }
  void setDetail(const QString& v) { set(detail_, v); }
  [[nodiscard]] QString lastActive() const { return lastActive_; }
  void setLastActive(const QString& v) { set(lastActive_, v); }
  [[nodiscard]] QString roleTitle() const { return roleTitle_; }
  void setRoleTitle(const QString& v) { set(roleTitle_, v); }
  [[nodiscard]] bool isMe() const { return isMe_; }
  void setIsMe(bool v) { set(isMe_, v); }
  [[nodiscard]] bool owner() const { return owner_; }
  void setOwner(bool v) { set(owner_, v); }
  [[nodiscard]] bool menus() const { return menus_; }
  void setMenus(bool v) { set(menus_, v); }
  [[nodiscard]] bool photo() const { return photo_; }
  void setPhoto(bool v) { set(photo_, v); }
  [[nodiscard]] bool moreLit() const { return moreLit_; }
  void setMoreLit(bool v) { set(moreLit_, v); }
  [[nodiscard]] bool framed() const { return framed_; }
  void setFramed(bool v);

  [[nodiscard]] QRectF avatarBox() const;
  [[nodiscard]] QRectF roleBox() const;
  [[nodiscard]] QRectF moreBox() const;
  [[nodiscard]] QString spoken() const;
  [[nodiscard]] QQuickItem* photoItem() const { return photoItem_; }
  void setPhotoItem(QQuickItem* item) { place(photoItem_, item); }
  [[nodiscard]] QQuickItem* roleButton() const { return roleButton_; }
  void setRoleButton(QQuickItem* item) { place(roleButton_, item); }
  [[nodiscard]] QQuickItem* moreButton() const { return moreButton_; }
  void setMoreButton(QQuickItem* item) { place(moreButton_, item); }

  // The texts as the face draws them now, in drawing order.
  [[nodiscard]] std::vector<Text> texts() const;

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void boxesChanged();
  void placesChanged();

 private:
  void place(QPointer<QQuickItem>& slot, QQuickItem* item);
  // Moves the items over the face to their boxes.
  void arrange();
  // round(n x the layout scale).
  [[nodiscard]] static double r(double n);
  // Where the row's content starts: the bottom of a framed face.
  [[nodiscard]] double top() const;
  [[nodiscard]] double columnWidth() const;

  QString name_, detail_, lastActive_, roleTitle_;
  bool isMe_ = false;
  bool owner_ = false;
  bool menus_ = false;
  bool photo_ = false;
  bool moreLit_ = false;
  bool framed_ = false;
  QPointer<kit::Env> env_;
  QPointer<QQuickItem> photoItem_, roleButton_, moreButton_;
};

}  // namespace vusk::sharing
