#pragma once
// One list model for every list the views show. Each row is a record of one type whose
// `RowTraits` name its key and its roles, each role read from the record by its own getter. A new
// value is diffed by key into removals, moves, inserts and, for a kept row, one dataChanged naming
// exactly the roles whose value changed: delegates of kept rows keep their state and a changed
// field redraws only what reads it.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <any>
#include <concepts>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace vusk::app {

template <class T>
struct RowRole {
  const char* name;
  QVariant (*read)(const T&);
};

// Specialised per row type with `static QString key(const T&, std::size_t index)` and
// `static std::span<const RowRole<T>> roles()`. Keys may repeat; a repeat is a row of its own.
template <class T>
struct RowTraits;

template <class T>
concept KeyedRow = std::equality_comparable<T> && requires(const T& r) {
  { RowTraits<T>::key(r, std::size_t{}) } -> std::convertible_to<QString>;
  { RowTraits<T>::roles() } -> std::convertible_to<std::span<const RowRole<T>>>;
};

// The role names of T's rows, in order.
template <KeyedRow T>
[[nodiscard]] std::vector<QByteArray> roleNamesOf() {
  std::vector<QByteArray> names;
  for (const RowRole<T>& r : RowTraits<T>::roles()) names.emplace_back(r.name);
  return names;
}

class KeyedList : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  static constexpr int FirstRole = Qt::UserRole + 1;

  struct Row {
    QString key;  // unique in the list
    std::any record;
    // One per role, read when a view first asks for one of them: rows nobody shows cost no role
    // reads, and a long list's first fill reads only the rows on screen.
    mutable std::vector<QVariant> values;
    // The record equals the one shown under this key, so its values are those shown; a record
    // given with it replaces the one shown, silently.
    bool same = false;
  };

  // Role `FirstRole + i` is named `roles[i]`.
  explicit KeyedList(std::vector<QByteArray> roles, QObject* parent = nullptr);

  template <KeyedRow T>
  [[nodiscard]] static std::unique_ptr<KeyedList> of(QObject* parent = nullptr) {
    return std::make_unique<KeyedList>(roleNamesOf<T>(), parent);
  }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
  [[nodiscard]] int count() const { return static_cast<int>(rows_.size()); }
  // The first role of the row at `row` (a record list's `record`); undefined outside the list.
  Q_INVOKABLE [[nodiscard]] QVariant get(int row) const;

  // The record shown at `row`, which must be in the list and of type T.
  template <class T>
  [[nodiscard]] const T& record(int row) const {
    return *std::any_cast<T>(&rows_[static_cast<std::size_t>(row)].record);
  }

  // Roles are read only for records that are new or changed, and only once asked for.
  template <KeyedRow T>
  void assign(const std::vector<T>& records) {
    assignFrom<T>(
        records, [](const T& r, std::size_t i) { return RowTraits<T>::key(r, i); },
        [](const T& shown, const T& r) { return shown == r; }, [](const T& r) { return r; });
  }

  // The rows made from `sources` in order, each under `key(source, index)`: where `same(shown,
  // source)` says the record shown under that key stands for the source as it is, the row is
  // kept without making a record (nothing is copied or read); otherwise `make(source)` makes it,
  // and if it differs from the one shown its roles are read again, when it was read at all.
  template <KeyedRow T, class Source, class Key, class Same, class Make>
  void assignFrom(const std::vector<Source>& sources, Key&& key, Same&& same, Make&& make) {
    readRoles_ = &rolesOf<T>;
    const Keys shown = keyIndex();
    Keys wanted;
    wanted.reserve(static_cast<qsizetype>(sources.size()));
    QHash<QString, int> repeats;
    std::vector<Row> next;
    next.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Source& source = sources[i];
      Row row{key(source, i), {}, {}, false};
      if (wanted.contains(row.key)) row.key = repeatKey(row.key, repeats);
      wanted.insert(row.key, i);
      const T* was = nullptr;
      if (const auto it = shown.constFind(row.key); it != shown.cend())
        was = std::any_cast<T>(&rows_[*it].record);
      if (was && same(*was, source)) {
        row.same = true;
        next.push_back(std::move(row));
        continue;
      }
      T r = make(source);
      if (was && *was == r) {
        // Shows the same; the new record is kept (a caller's `same` may read what it alone
        // holds, such as how long the record stands), but no role is read or announced.
        row.same = true;
        row.record = std::move(r);
        next.push_back(std::move(row));
        continue;
      }
      row.record = std::move(r);
      next.push_back(std::move(row));
    }
    place(std::move(next), wanted, shown);
  }

  // Rows whose keys are unique.
  void replace(std::vector<Row> next);

 Q_SIGNALS:
  void countChanged();

 private:
  template <KeyedRow T>
  static std::vector<QVariant> rolesOf(const std::any& record) {
    const T& r = *std::any_cast<T>(&record);
    const auto roles = RowTraits<T>::roles();
    std::vector<QVariant> values;
    values.reserve(roles.size());
    for (const RowRole<T>& role : roles) values.push_back(role.read(r));
    return values;
  }

  // The values of a row's roles, read on the first ask.
  [[nodiscard]] const std::vector<QVariant>& valuesAt(std::size_t row) const;

  using Keys = QHash<QString, std::size_t>;  // a key's position
  [[nodiscard]] Keys keyIndex() const;
  // The key of a row whose key came before in the same list: the n-th repeat is suffixed n.
  static QString repeatKey(const QString& key, QHash<QString, int>& repeats);
  // `next` shown in place of the rows: `wanted` holds next's keys, `shown` the rows' keys. The
  // caller has both already; on a long list each of them is a good part of a reload's cost.
  void place(std::vector<Row> next, const Keys& wanted, const Keys& shown);
  void move(int from, int to);
  void update(std::size_t at, Row& next);

  QHash<int, QByteArray> roleNames_;
  std::vector<Row> rows_;
  // Reads every role of a record of the rows' type (set by the first assignment).
  std::vector<QVariant> (*readRoles_)(const std::any&) = nullptr;
};

}  // namespace vusk::app
