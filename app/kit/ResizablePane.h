#pragma once
// The width logic of a side pane with a draggable divider: the width is kept per pane name under
// "pane.<name>" (points at scale 1.0, 0 = unset), shown scaled by the text scale up to 1.4 times.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <optional>

namespace vusk::kit {

class ResizablePaneLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString key READ key WRITE setKey NOTIFY inputsChanged)
  Q_PROPERTY(bool leading READ leading WRITE setLeading NOTIFY inputsChanged)
  Q_PROPERTY(double ideal READ ideal WRITE setIdeal NOTIFY inputsChanged)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY inputsChanged)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum NOTIFY inputsChanged)
  Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY inputsChanged)
  Q_PROPERTY(double stored READ stored NOTIFY storedChanged)
  Q_PROPERTY(double shownWidth READ shownWidth NOTIFY shownWidthChanged)
  Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

 public:
  explicit ResizablePaneLogic(QObject* parent = nullptr);

  [[nodiscard]] const QString& key() const { return key_; }
  void setKey(const QString& key);
  [[nodiscard]] bool leading() const { return leading_; }
  void setLeading(bool leading);
  [[nodiscard]] double ideal() const { return ideal_; }
  void setIdeal(double ideal);
  [[nodiscard]] double minimum() const { return min_; }
  void setMinimum(double minimum);
  [[nodiscard]] double maximum() const { return max_; }
  void setMaximum(double maximum);
  [[nodiscard]] double scale() const { return scale_; }
  void setScale(double scale);

  [[nodiscard]] double stored() const { return stored_; }
  [[nodiscard]] double shownWidth() const;
  [[nodiscard]] bool dragging() const { return dragStart_.has_value(); }

  // A drag's horizontal translation so far, in window points; every movement is stored.
  Q_INVOKABLE void dragTo(double translation);
  Q_INVOKABLE void dragEnded();
  // The double click: back to the ideal width.
  Q_INVOKABLE void reset();
  // The accessibility steps: 20 points either way, not rounded.
  Q_INVOKABLE void adjust(double points);

  // The settings key of a pane name.
  [[nodiscard]] static QString settingsKey(const QString& name);

 signals:
  void inputsChanged();
  void storedChanged();
  void shownWidthChanged();
  void draggingChanged();

 private:
  [[nodiscard]] double factor() const;
  [[nodiscard]] double clamp(double width) const;
  void load();
  void write(double width);
  void changed();

  QString key_;
  bool leading_ = false;
  double ideal_ = 0;
  double min_ = 0;
  double max_ = 0;
  double scale_ = 1.0;
  double stored_ = 0;
  double lastShown_ = -1;
  std::optional<double> dragStart_;
};

}  // namespace vusk::kit
