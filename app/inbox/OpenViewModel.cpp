/*
 * Lists the views of the open row as a model in which the last entry is the current one. follow()
 * runs when the inbox or its detail changes and either refreshes the last entry, appends a new one
 * or clears the list. After an append it asks steps_, whose callback, dropOutgoing(), removes the
 * entries in front.
 */
#include "app/inbox/OpenViewModel.h"

#include "app/inbox/InboxState.h"
#include "app/model/QmlValue.h"

namespace vusk::inbox {

OpenViewModel::OpenViewModel(QObject* parent)
    : QAbstractListModel(parent), steps_([this] { dropOutgoing(); }) {}

QObject* OpenViewModel::inboxObject() const { return inbox_; }

// An object of another type casts to null and counts as no inbox. The old connection goes first,
// so the former inbox no longer drives this model, and follow() runs at once to pick up a row that
// is already open.
void OpenViewModel::setInbox(QObject* object) {
  auto* inbox = qobject_cast<InboxState*>(object);
  if (inbox_ == inbox) return;
  disconnect(detailChanged_);
  inbox_ = inbox;
  if (inbox)
    detailChanged_ = connect(inbox, &InboxState::inboxDetailChanged, this, &OpenViewModel::follow);
  follow();
  Q_EMIT inboxChanged();
}

void OpenViewModel::setWindow(QQuickWindow* window) {
  if (steps_.setWindow(window)) Q_EMIT windowChanged();
}

void OpenViewModel::follow() {
  if (!inbox_ || !inbox_->inboxDetail()) {
    // Nothing open: the pane shows something else at once, so nothing stays behind.
    steps_.stop();
    // An empty list would give beginRemoveRows a last row of -1, which is not a valid range.
    if (views_.empty()) return;
    beginRemoveRows({}, 0, static_cast<int>(views_.size()) - 1);
    views_.clear();
    endRemoveRows();
    return;
  }
  const QString id = app::qs(inbox_->inboxDetail()->item.id);
  const QVariant detail = inbox_->qml_inboxDetail();
  const int last = static_cast<int>(views_.size()) - 1;
  // The same id means a reload, so the row stays and only its detail is announced; a removal and
  // insertion would rebuild the view.
  if (last >= 0 && views_.back().id == id) {
    views_.back().detail = detail;
    Q_EMIT dataChanged(index(last), index(last), {DetailRole});
    return;
  }
  // Another row: its view comes in over the one going out, which is hidden now and dropped
  // once the new one is on the screen.
  if (last >= 0) Q_EMIT dataChanged(index(last), index(last), {CurrentRole});
  beginInsertRows({}, last + 1, last + 1);
  views_.push_back({id, detail});
  endInsertRows();
  steps_.ask();
}

// Several rows may have been opened in the meantime: with three views, rows 0 to 1 go and the
// third stays.
void OpenViewModel::dropOutgoing() {
  if (views_.size() < 2) return;
  beginRemoveRows({}, 0, static_cast<int>(views_.size()) - 2);
  views_.erase(views_.begin(), views_.end() - 1);
  endRemoveRows();
}

// A flat list: entries have no children, so a valid parent has 0 rows.
int OpenViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(views_.size());
}

QVariant OpenViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case DetailRole:
      return views_[row].detail;
    case CurrentRole:
      return row + 1 == views_.size();
    default:
      return {};
  }
}

QHash<int, QByteArray> OpenViewModel::roleNames() const {
  return {{DetailRole, "detail"}, {CurrentRole, "current"}};
}

}  // namespace vusk::inbox
