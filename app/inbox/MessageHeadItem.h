#pragma once
// The drawn top of a message in the open row's history: the author's avatar (initials on the
// name's colour), the author's name and how long ago it was written. A stored thread opens with a
// dozen such messages on its first screen; one painted item is made far faster than the avatar,
// rows and texts it stands for. The body stays an item of its own (chips, links, selection),
// placed under the face's row.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <vector>

#include "app/kit/DrawnItem.h"
#include "app/kit/DrawnText.h"

namespace vusk::kit {
class Env;
}

namespace vusk::inbox {

class MessageHeadItem : public vusk::kit::DrawnItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY faceChanged)
  Q_PROPERTY(QString age READ age WRITE setAge NOTIFY faceChanged)
  // Where the author's row stands and how high it is; the body starts below it.
  Q_PROPERTY(QRectF rowBox READ rowBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF avatarBox READ avatarBox NOTIFY boxesChanged)
  // What a screen reader reads for the head.
  Q_PROPERTY(QString spoken READ spoken NOTIFY faceChanged)

 public:
  using Text = kit::DrawnText;

  explicit MessageHeadItem(QQuickItem* parent = nullptr);

  [[nodiscard]] QString name() const { return name_; }
  void setName(const QString& v);
  [[nodiscard]] QString age() const { return age_; }
  void setAge(const QString& v);
  [[nodiscard]] QRectF rowBox() const;
  [[nodiscard]] QRectF avatarBox() const;
  [[nodiscard]] QString spoken() const;

  // The texts as the face draws them now: the name, then the age.
  [[nodiscard]] std::vector<Text> texts() const;

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void faceChanged();
  void boxesChanged();

 private:
  void reshape();

  QString name_, age_;
  QPointer<kit::Env> env_;
};

}  // namespace vusk::inbox
