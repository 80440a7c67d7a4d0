#pragma once
// One list model for every list the views show. Each row is a record of one type whose
// `RowTraits` name its key and its roles, each role read from the record by its own getter. A new
// value is diffed by key into removals, moves, inserts and, for a kept row, one dataChanged naming
// exactly the roles whose value changed: delegates of kept rows keep their state and a changed
// field redraws only what reads it.

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <any>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vusk::app {

template <class T>
struct RowRole {
  const char* name;
  QVariant (*read)(const T&);
};

// A key given without making a string for it: `prefix` (ASCII) then `text` (UTF-8), both read
// while the list takes its new value, such as an id where the record holds it. A reload keeps most
// rows, and a string made per row only to find the row shown under it was a good part of its cost.
struct KeyRef {
  std::string_view prefix;
  std::string_view text;
};

// A row's key as a caller gives it: a string or a `KeyRef`.
template <class K>
concept RowKey = std::convertible_to<K, QString> || std::same_as<std::remove_cvref_t<K>, KeyRef>;

// Specialised per row type with `static QString key(const T&, std::size_t index)` (or a `KeyRef`)
// and `static std::span<const RowRole<T>> roles()`. Keys may repeat; a repeat is a row of its own.
template <class T>
struct RowTraits;

template <class T>
concept KeyedRow = std::equality_comparable<T> && requires(const T& r) {
  { RowTraits<T>::key(r, std::size_t{}) } -> RowKey;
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
  // Known to QML's tools as the type of the views' list models; made only in C++.
  QML_ANONYMOUS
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
    // The list's own: the key's hash, and during a placement the row's new position.
    std::size_t hash = 0;
    std::size_t target = 0;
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
    std::vector<Row> next(sources.size());
    Matcher match(*this, next);
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Source& source = sources[i];
      const auto k = key(source, i);
      std::ptrdiff_t at = -1;
      if constexpr (std::same_as<std::remove_cvref_t<decltype(k)>, KeyRef>) {
        at = match(i, KeyArg(k));
      } else {
        const QString text(k);
        at = match(i, KeyArg(text));
      }
      const T* was = at >= 0 ? std::any_cast<T>(&rows_[std::size_t(at)].record) : nullptr;
      if (was && same(*was, source)) {
        next[i].same = true;
        continue;
      }
      T r = make(source);
      // Shows the same; the new record is kept (a caller's `same` may read what it alone holds,
      // such as how long the record stands), but no role is read or announced.
      if (was && *was == r) next[i].same = true;
      next[i].record = std::move(r);
    }
    place(std::move(next), match.from());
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

  // A key as given, read without making a string unless it is new to the list.
  class KeyArg {
   public:
    explicit KeyArg(const QString& s) : string_(&s) {}
    explicit KeyArg(const KeyRef& k) : ref_(k) {}
    [[nodiscard]] bool equals(const QString& key) const;
    [[nodiscard]] std::size_t hash() const;
    [[nodiscard]] QString text() const;

   private:
    const QString* string_ = nullptr;
    KeyRef ref_;
  };
  [[nodiscard]] static std::size_t hashOf(QStringView key);

  // Finds, for each key of the new value in order, the row shown under it: first where the rows
  // before it were found (a reload mostly keeps the order), else by a table of the shown keys
  // made at the first miss. A key the value had before is a repeat, suffixed.
  class Matcher {
   public:
    Matcher(const KeyedList& list, std::vector<Row>& next);
    // The position of the row shown under the i-th key, or -1 for a new row, whose key (with
    // its hash) goes into the i-th row of `next`. Keys are given in order, each once.
    std::ptrdiff_t operator()(std::size_t i, const KeyArg& key);
    [[nodiscard]] const std::vector<std::ptrdiff_t>& from() const { return from_; }

   private:
    [[nodiscard]] std::ptrdiff_t shown(const KeyArg& key, std::size_t hash);
    [[nodiscard]] std::ptrdiff_t shown(const QString& key, std::size_t hash);
    [[nodiscard]] bool fresh(const QString& key, std::size_t hash) const;
    [[nodiscard]] bool fresh(const KeyArg& key, std::size_t hash) const;
    void addFresh(std::size_t i);
    std::ptrdiff_t take(std::size_t i, std::ptrdiff_t at);

    const KeyedList& list_;
    std::vector<Row>& next_;
    std::vector<std::ptrdiff_t> from_;       // per new row: its row shown, or -1
    std::vector<bool> taken_;                // per row shown: a key of the new value found it
    std::ptrdiff_t offset_ = 0;              // where the last found row was against its new place
    std::vector<std::uint32_t> table_;       // shown rows by hash, 1-based; made at the first miss
    std::vector<std::uint32_t> freshTable_;  // the new rows' keys, 1-based
    std::size_t freshCount_ = 0;
    QHash<QString, int> repeats_;
  };

  // The key of a row whose key came before in the same list: the n-th repeat is suffixed n.
  static QString repeatKey(const QString& key, QHash<QString, int>& repeats);
  // `next` shown in place of the rows: `from` holds each one's row shown, or -1 for a new one.
  void place(std::vector<Row> next, const std::vector<std::ptrdiff_t>& from);
  void move(int from, int to);
  void update(std::size_t at, Row& next);

  QHash<int, QByteArray> roleNames_;
  std::vector<Row> rows_;
  // Reads every role of a record of the rows' type (set by the first assignment).
  std::vector<QVariant> (*readRoles_)(const std::any&) = nullptr;
};

}  // namespace vusk::app
