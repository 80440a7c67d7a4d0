#pragma once
// A painted item that draws a list's rows itself, rather than through delegates, follows every
// change to the list: rows in, out or moved, changed, or the list made anew.

#include <QAbstractItemModel>
#include <QObject>
#include <vector>

namespace vusk::calendar {

template <class Changed>
[[nodiscard]] std::vector<QMetaObject::Connection> followRows(QAbstractItemModel* list,
                                                              QObject* receiver, Changed changed) {
  return {
      QObject::connect(list, &QAbstractItemModel::rowsInserted, receiver, changed),
      QObject::connect(list, &QAbstractItemModel::rowsRemoved, receiver, changed),
      QObject::connect(list, &QAbstractItemModel::rowsMoved, receiver, changed),
      QObject::connect(list, &QAbstractItemModel::dataChanged, receiver, changed),
      QObject::connect(list, &QAbstractItemModel::modelReset, receiver, changed),
      QObject::connect(list, &QAbstractItemModel::layoutChanged, receiver, changed),
  };
}

// Follows `list` (none: nothing) in place of what `follow` followed.
template <class Changed>
void refollowRows(std::vector<QMetaObject::Connection>& follow, QAbstractItemModel* list,
                  QObject* receiver, Changed changed) {
  for (const auto& c : follow) QObject::disconnect(c);
  follow.clear();
  if (list) follow = followRows(list, receiver, changed);
}

}  // namespace vusk::calendar
