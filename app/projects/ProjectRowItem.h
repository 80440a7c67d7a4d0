#pragma once
// The drawn face of a project row of the overview list: the colour square, the name and its
// star, the health chip, the lead's initials, the target, the progress pie, the next milestone
// and the rule under the row, over the window's colour. A scrolled list of a thousand projects
// moves every row each frame; one painted item per row costs the renderer far less than the
// dozen items the cells would make. The parts that take the pointer or speak stand over the
// face as bare items placed on its boxes.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

namespace vusk::kit {
class Env;
}

namespace vusk::projects {

class ProjectRowItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  // The project's colour as "#RRGGBB": its square and its milestone's diamond.
  Q_PROPERTY(
      QString projectColor READ projectColor WRITE setProjectColor NOTIFY projectColorChanged)
  Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY favoriteChanged)
  // 0 for none: the no-update chip when `stale`, else a dash.
  Q_PROPERTY(int health READ health WRITE setHealth NOTIFY healthChanged)
  Q_PROPERTY(bool stale READ stale WRITE setStale NOTIFY staleChanged)
  Q_PROPERTY(QString leadName READ leadName WRITE setLeadName NOTIFY leadNameChanged)
  Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool late READ late WRITE setLate NOTIFY lateChanged)
  Q_PROPERTY(bool hasProgress READ hasProgress WRITE setHasProgress NOTIFY hasProgressChanged)
  Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY fractionChanged)
  Q_PROPERTY(QString percent READ percent WRITE setPercent NOTIFY percentChanged)
  Q_PROPERTY(QString milestone READ milestone WRITE setMilestone NOTIFY milestoneChanged)
  // The fixed columns' widths at scale 1.0 (health, lead, target, progress, next milestone) and
  // how many of the two rightmost are left out.
  Q_PROPERTY(QVariantList widths READ widthList WRITE setWidthList NOTIFY widthsChanged)
  Q_PROPERTY(int dropped READ dropped WRITE setDropped NOTIFY droppedChanged)
  // The pointer rests on the row: its faint fill.
  Q_PROPERTY(bool lit READ lit WRITE setLit NOTIFY litChanged)
  // Where the parts that take the pointer stand; empty where the part is not drawn.
  Q_PROPERTY(QRectF starBox READ starBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF healthBox READ healthBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF leadBox READ leadBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF targetBox READ targetBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF percentBox READ percentBox NOTIFY boxesChanged)
  Q_PROPERTY(QRectF milestoneBox READ milestoneBox NOTIFY boxesChanged)
  // What the health cell says: the chip's words, "No update" or the dash.
  Q_PROPERTY(QString healthText READ healthText NOTIFY boxesChanged)

 public:
  // One text as drawn: the shown (elided) text, its font and colour, its top left and its width.
  struct Text {
    QString text;
    QFont font;
    QColor color;
    QPointF at;
    double width = 0;
  };

  explicit ProjectRowItem(QQuickItem* parent = nullptr);
  ~ProjectRowItem() override;

  [[nodiscard]] QString name() const { return name_; }
  void setName(const QString& v) {
    if (set(name_, v)) Q_EMIT nameChanged();
  }
  [[nodiscard]] QString projectColor() const { return projectColor_; }
  void setProjectColor(const QString& v) {
    if (set(projectColor_, v)) Q_EMIT projectColorChanged();
  }
  [[nodiscard]] bool favorite() const { return favorite_; }
  void setFavorite(bool v) {
    if (set(favorite_, v)) Q_EMIT favoriteChanged();
  }
  [[nodiscard]] int health() const { return health_; }
  void setHealth(int v) {
    if (set(health_, v)) Q_EMIT healthChanged();
  }
  [[nodiscard]] bool stale() const { return stale_; }
  void setStale(bool v) {
    if (set(stale_, v)) Q_EMIT staleChanged();
  }
  [[nodiscard]] QString leadName() const { return leadName_; }
  void setLeadName(const QString& v) {
    if (set(leadName_, v)) Q_EMIT leadNameChanged();
  }
  [[nodiscard]] QString target() const { return target_; }
  void setTarget(const QString& v) {
    if (set(target_, v)) Q_EMIT targetChanged();
  }
  [[nodiscard]] bool late() const { return late_; }
  void setLate(bool v) {
    if (set(late_, v)) Q_EMIT lateChanged();
  }
  [[nodiscard]] bool hasProgress() const { return hasProgress_; }
  void setHasProgress(bool v) {
    if (set(hasProgress_, v)) Q_EMIT hasProgressChanged();
  }
  [[nodiscard]] double fraction() const { return fraction_; }
  void setFraction(double v) {
    if (set(fraction_, v)) Q_EMIT fractionChanged();
  }
  [[nodiscard]] QString percent() const { return percent_; }
  void setPercent(const QString& v) {
    if (set(percent_, v)) Q_EMIT percentChanged();
  }
  [[nodiscard]] QString milestone() const { return milestone_; }
  void setMilestone(const QString& v) {
    if (set(milestone_, v)) Q_EMIT milestoneChanged();
  }
  [[nodiscard]] QList<qreal> widths() const { return widths_; }
  void setWidths(const QList<qreal>& v) {
    if (set(widths_, v)) Q_EMIT widthsChanged();
  }
  [[nodiscard]] QVariantList widthList() const;
  void setWidthList(const QVariantList& v);
  [[nodiscard]] int dropped() const { return dropped_; }
  void setDropped(int v) {
    if (set(dropped_, v)) Q_EMIT droppedChanged();
  }
  [[nodiscard]] bool lit() const { return lit_; }
  void setLit(bool v) {
    if (lit_ == v) return;
    lit_ = v;
    update();
    Q_EMIT litChanged();
  }

  [[nodiscard]] QRectF starBox() const;
  [[nodiscard]] QRectF healthBox() const;
  [[nodiscard]] QRectF leadBox() const;
  [[nodiscard]] QRectF targetBox() const;
  [[nodiscard]] QRectF percentBox() const;
  [[nodiscard]] QRectF milestoneBox() const;
  [[nodiscard]] QString healthText() const;

  // The texts as the face draws them now, in drawing order.
  [[nodiscard]] std::vector<Text> texts() const;
  // A cell's left edge and width (0 the name ... 5 the next milestone); zero wide when left out.
  [[nodiscard]] QRectF cell(int index) const;

  void paint(QPainter* painter) override;

 protected:
  void updatePolish() override;

 Q_SIGNALS:
  void nameChanged();
  void projectColorChanged();
  void favoriteChanged();
  void healthChanged();
  void staleChanged();
  void leadNameChanged();
  void targetChanged();
  void lateChanged();
  void hasProgressChanged();
  void fractionChanged();
  void percentChanged();
  void milestoneChanged();
  void widthsChanged();
  void droppedChanged();
  void litChanged();
  // Where the parts stand or what the health cell says has changed; sent once before a frame.
  void boxesChanged();

 private:
  template <class T>
  bool set(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    reshape();
    return true;
  }
  // Drops the worked-out places and has the boxes told again: at once without a window, else
  // once before the next frame, however many of the row's fields a reused row takes.
  void reshape();
  // Where each part lands, worked out from the row's size, the scales and the fonts; kept until
  // one of them changes.
  struct Layout;
  [[nodiscard]] const Layout& layout() const;
  [[nodiscard]] Layout arrange() const;
  void tellBoxes();

  QString name_, projectColor_, leadName_, target_, percent_, milestone_;
  bool favorite_ = false;
  int health_ = 0;
  bool stale_ = false;
  bool late_ = false;
  bool hasProgress_ = false;
  double fraction_ = 0;
  QList<qreal> widths_;
  int dropped_ = 0;
  bool lit_ = false;
  QPointer<kit::Env> env_;
  mutable std::unique_ptr<Layout> layout_;
  // The boxes and health words last told, so that a change that moves nothing tells nothing.
  std::vector<QRectF> toldBoxes_;
  QString toldHealth_;
};

}  // namespace vusk::projects
