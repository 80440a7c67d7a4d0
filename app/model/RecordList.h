#pragma once
// A list field as QML sees it: one model object per field, never replaced. A new value is
// diffed against the rows by id (removes, moves, inserts, changes), so the delegates of rows that
// stayed keep their state.

#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <vector>

#include "app/model/QmlFace.h"

namespace vusk::app {

class RecordList : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { RecordRole = Qt::UserRole + 1, IdRole };

  explicit RecordList(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
  [[nodiscard]] int count() const { return static_cast<int>(rows_.size()); }
  // The record at `row`; undefined outside the list.
  Q_INVOKABLE [[nodiscard]] QVariant get(int row) const;

  template <class T>
  void assign(const std::vector<T>& records) {
    std::vector<QString> ids;
    std::vector<QVariant> rows;
    ids.reserve(records.size());
    rows.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      ids.push_back(recordId(records[i], i));
      rows.push_back(toQml(records[i]));
    }
    replace(std::move(ids), std::move(rows));
  }

  // Ids may repeat; a repeat is a row of its own.
  void replace(std::vector<QString> ids, std::vector<QVariant> rows);

 Q_SIGNALS:
  void countChanged();

 private:
  template <class T>
  static QString recordId(const T& r, std::size_t index) {
    if constexpr (requires { r.id; })
      return toQml(r.id).toString();
    else if constexpr (requires { r.userId; })
      return toQml(r.userId).toString();
    else
      return QString::number(index);  // no id: rows are matched by position
  }

  std::vector<QString> ids_;
  std::vector<QVariant> rows_;
};

}  // namespace vusk::app
