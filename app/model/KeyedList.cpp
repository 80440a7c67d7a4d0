#include "app/model/KeyedList.h"

#include <QList>
#include <algorithm>
#include <iterator>

namespace vusk::app {

KeyedList::KeyedList(std::vector<QByteArray> roles, QObject* parent) : QAbstractListModel(parent) {
  for (std::size_t i = 0; i < roles.size(); ++i)
    roleNames_.insert(FirstRole + static_cast<int>(i), std::move(roles[i]));
}

int KeyedList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

const std::vector<QVariant>& KeyedList::valuesAt(std::size_t row) const {
  const Row& r = rows_[row];
  if (r.values.empty() && readRoles_ && r.record.has_value()) r.values = readRoles_(r.record);
  return r.values;
}

QVariant KeyedList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const auto& values = valuesAt(static_cast<std::size_t>(index.row()));
  const int at = role - FirstRole;
  if (at < 0 || at >= static_cast<int>(values.size())) return {};
  return values[static_cast<std::size_t>(at)];
}

QHash<int, QByteArray> KeyedList::roleNames() const { return roleNames_; }

QVariant KeyedList::get(int row) const { return data(index(row), FirstRole); }

KeyedList::Keys KeyedList::keyIndex() const {
  Keys out;
  out.reserve(static_cast<qsizetype>(rows_.size()));
  for (std::size_t i = 0; i < rows_.size(); ++i) out.insert(rows_[i].key, i);
  return out;
}

QString KeyedList::repeatKey(const QString& key, QHash<QString, int>& repeats) {
  return key + QChar(0x1e) + QString::number(++repeats[key]);
}

void KeyedList::move(int from, int to) {
  // `to` counts positions before the move, as the model's signal does.
  beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  Row moved = std::move(rows_[static_cast<std::size_t>(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(moved));
  endMoveRows();
}

void KeyedList::update(std::size_t at, Row& next) {
  if (next.same) {
    if (next.record.has_value()) rows_[at].record = std::move(next.record);
    return;
  }
  Row& row = rows_[at];
  row.record = std::move(next.record);
  // A row no view has read has nothing on screen to redraw; its roles are read when asked for.
  if (row.values.empty()) {
    row.values = std::move(next.values);
    return;
  }
  if (next.values.empty() && readRoles_) next.values = readRoles_(row.record);
  QList<int> changed;
  for (std::size_t r = 0; r < next.values.size(); ++r) {
    if (r >= row.values.size() || !(row.values[r] == next.values[r]))
      changed.push_back(FirstRole + static_cast<int>(r));
  }
  row.values = std::move(next.values);
  if (!changed.isEmpty()) {
    const QModelIndex i = index(static_cast<int>(at));
    Q_EMIT dataChanged(i, i, changed);
  }
}

void KeyedList::replace(std::vector<Row> next) {
  Keys wanted;
  wanted.reserve(static_cast<qsizetype>(next.size()));
  for (std::size_t i = 0; i < next.size(); ++i) wanted.insert(next[i].key, i);
  place(std::move(next), wanted, keyIndex());
}

void KeyedList::place(std::vector<Row> next, const Keys& wanted, const Keys& shown) {
  const int before = count();
  // Rows that went, from the end so the positions of the others hold.
  for (int i = count() - 1; i >= 0; --i) {
    if (!wanted.contains(rows_[static_cast<std::size_t>(i)].key)) {
      beginRemoveRows({}, i, i);
      rows_.erase(rows_.begin() + i);
      endRemoveRows();
    }
  }
  // The rows that stay in place are the longest run already in the new order; the others move.
  std::vector<std::size_t> order;  // each kept row's new position
  order.reserve(rows_.size());
  for (const Row& r : rows_) order.push_back(wanted.value(r.key));
  std::vector<bool> stays(next.size(), false);
  {
    std::vector<std::size_t> tails;  // positions in `order` ending the best run of each length
    std::vector<std::ptrdiff_t> back(order.size(), -1);
    for (std::size_t k = 0; k < order.size(); ++k) {
      const auto it = std::lower_bound(tails.begin(), tails.end(), order[k],
                                       [&](std::size_t t, std::size_t v) { return order[t] < v; });
      const auto length = static_cast<std::size_t>(it - tails.begin());
      back[k] = length > 0 ? static_cast<std::ptrdiff_t>(tails[length - 1]) : -1;
      if (it == tails.end()) {
        tails.push_back(k);
      } else {
        *it = k;
      }
    }
    for (std::ptrdiff_t k = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); k >= 0;
         k = back[static_cast<std::size_t>(k)]) {
      stays[order[static_cast<std::size_t>(k)]] = true;
    }
  }
  // Each row that does not stay moves once, to just after the row before it in the new order;
  // the rows that stay are never touched, so they end in order around the others. New rows side
  // by side go in as one insertion, found by key rather than by a scan of the list (a scan per
  // row made filling a long list quadratic). A wanted key that was shown is still in the list.
  const auto isNew = [&](std::size_t i) { return !stays[i] && !shown.contains(next[i].key); };
  int last = -1;  // where the row before the i-th now is
  for (std::size_t i = 0; i < next.size();) {
    const QString& key = next[i].key;
    const auto is = [&](const Row& r) { return r.key == key; };
    if (stays[i]) {
      last =
          static_cast<int>(std::find_if(rows_.begin() + last + 1, rows_.end(), is) - rows_.begin());
      ++i;
      continue;
    }
    if (isNew(i)) {
      std::size_t end = i + 1;
      while (end < next.size() && isNew(end)) ++end;
      const int at = last + 1;
      const int n = static_cast<int>(end - i);
      beginInsertRows({}, at, at + n - 1);
      rows_.insert(rows_.begin() + at, std::make_move_iterator(next.begin() + std::ptrdiff_t(i)),
                   std::make_move_iterator(next.begin() + std::ptrdiff_t(end)));
      endInsertRows();
      for (std::size_t k = i; k < end; ++k) {  // nothing left to apply
        next[k].same = true;
        next[k].record.reset();
      }
      last = at + n - 1;
      i = end;
      continue;
    }
    const auto found = std::find_if(rows_.begin(), rows_.end(), is);
    const int from = static_cast<int>(found - rows_.begin());
    const int to = from > last ? last + 1 : last;
    if (from != to) move(from, to);
    last = to;
    ++i;
  }
  for (std::size_t i = 0; i < next.size(); ++i) update(i, next[i]);
  if (count() != before) Q_EMIT countChanged();
}

}  // namespace vusk::app
