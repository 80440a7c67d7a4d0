#include "app/model/RecordList.h"

#include <QSet>
#include <algorithm>

namespace vusk::app {

int RecordList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant RecordList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (role == RecordRole) return rows_[row];
  if (role == IdRole || role == Qt::DisplayRole) return ids_[row];
  return {};
}

QHash<int, QByteArray> RecordList::roleNames() const {
  return {{RecordRole, QByteArrayLiteral("record")}, {IdRole, QByteArrayLiteral("recordId")}};
}

QVariant RecordList::get(int row) const {
  if (row < 0 || row >= count()) return {};
  return rows_[static_cast<std::size_t>(row)];
}

void RecordList::replace(std::vector<QString> ids, std::vector<QVariant> rows) {
  const int before = count();
  const QSet<QString> kept(ids.begin(), ids.end());
  for (int i = before - 1; i >= 0; --i) {
    if (kept.contains(ids_[static_cast<std::size_t>(i)])) continue;
    beginRemoveRows({}, i, i);
    ids_.erase(ids_.begin() + i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int at = static_cast<int>(i);
    if (i < ids_.size() && ids_[i] == ids[i]) {
      if (!(rows_[i] == rows[i])) {
        rows_[i] = std::move(rows[i]);
        Q_EMIT dataChanged(index(at), index(at));
      }
      continue;
    }
    const auto found = std::find(
        ids_.begin() + static_cast<std::ptrdiff_t>(std::min(i, ids_.size())), ids_.end(), ids[i]);
    if (found != ids_.end()) {
      const auto from = static_cast<std::size_t>(found - ids_.begin());
      beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, at);
      auto id = std::move(ids_[from]);
      auto row = std::move(rows_[from]);
      ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(from));
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
      ids_.insert(ids_.begin() + at, std::move(id));
      rows_.insert(rows_.begin() + at, std::move(row));
      endMoveRows();
      if (!(rows_[i] == rows[i])) {
        rows_[i] = std::move(rows[i]);
        Q_EMIT dataChanged(index(at), index(at));
      }
      continue;
    }
    beginInsertRows({}, at, at);
    ids_.insert(ids_.begin() + at, std::move(ids[i]));
    rows_.insert(rows_.begin() + at, std::move(rows[i]));
    endInsertRows();
  }
  // Repeats of a kept id beyond the new length.
  if (ids_.size() > ids.size()) {
    beginRemoveRows({}, static_cast<int>(ids.size()), count() - 1);
    ids_.resize(ids.size());
    rows_.resize(ids.size());
    endRemoveRows();
  }
  if (count() != before) Q_EMIT countChanged();
}

}  // namespace vusk::app
