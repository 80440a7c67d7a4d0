#pragma once
// The open row's views, one row each: the one open now, and until the window has drawn it, the
// ones it replaces. A view taken down at once was torn down before the new one's first frame,
// and its objects took a good part of that frame's time; kept for that frame, hidden and with the
// detail it showed, it is torn down in the time after it. A reload of the open row changes its
// row's detail, so its view keeps what it holds (the fold, a reply being typed).

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <vector>

#include "app/model/HandOut.h"

namespace vusk::inbox {

class InboxState;

class OpenViewModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  // The session core's inbox state.
  Q_PROPERTY(QObject* inbox READ inboxObject WRITE setInbox NOTIFY inboxChanged)
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

 public:
  enum Roles { DetailRole = Qt::UserRole + 1, CurrentRole };

  explicit OpenViewModel(QObject* parent = nullptr);

  [[nodiscard]] InboxState* inbox() const { return inbox_; }
  [[nodiscard]] QObject* inboxObject() const;
  void setInbox(QObject* inbox);
  [[nodiscard]] QQuickWindow* window() const { return steps_.window(); }
  void setWindow(QQuickWindow* window);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void inboxChanged();
  void windowChanged();

 private:
  struct View {
    QString id;
    QVariant detail;
  };
  void follow();
  // Every view but the one open now goes.
  void dropOutgoing();

  QPointer<InboxState> inbox_;
  QMetaObject::Connection detailChanged_;
  std::vector<View> views_;  // the one open now last
  app::FrameSteps steps_;
};

}  // namespace vusk::inbox
