#pragma once
// The keyboard shortcuts sheet's two columns of titled groups, and its search.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/model/KeyedList.h"

namespace vusk::commands {

struct ShortcutRow {
  QString label;     // unique in its group
  QStringList keys;  // one text per key cap, left to right
  bool operator==(const ShortcutRow&) const = default;
};

struct ShortcutGroup {
  QString title;  // unique in its column
  std::vector<ShortcutRow> items;
  bool operator==(const ShortcutGroup&) const = default;
};

// The sheet's columns: fixed, the same whatever the app shows.
[[nodiscard]] const std::vector<ShortcutGroup>& leftShortcuts();
[[nodiscard]] const std::vector<ShortcutGroup>& rightShortcuts();

// The query as it is matched: blanks (space separators and tabs, not line breaks) trimmed from
// both ends, then lower-cased with the full mapping.
[[nodiscard]] QString shortcutQuery(const QString& query);
// The groups whose title holds the query, whole; else their rows whose label holds it. Key caps
// are never searched; an empty query keeps everything.
[[nodiscard]] std::vector<ShortcutGroup> filtered(const std::vector<ShortcutGroup>& groups,
                                                  const QString& query);

// A group of a column as the sheet draws it: every row is made once, and the query only says which
// of them show.
struct ShownGroup {
  const ShortcutGroup* group = nullptr;
  bool shown = false;
  QStringList shownLabels;
  bool operator==(const ShownGroup&) const = default;
};

// One sheet's view of the tables: the two columns' groups with what the typed query keeps.
class ShortcutsSheetLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QObject* left READ left CONSTANT)
  Q_PROPERTY(QObject* right READ right CONSTANT)
  // Neither column keeps a group: the sheet says so in their place.
  Q_PROPERTY(bool nothing READ nothing NOTIFY queryChanged)
  Q_PROPERTY(QString nothingText READ nothingText NOTIFY queryChanged)

 public:
  explicit ShortcutsSheetLogic(QObject* parent = nullptr);
  [[nodiscard]] const QString& query() const { return query_; }
  void setQuery(const QString& query);
  [[nodiscard]] QObject* left() const { return left_.get(); }
  [[nodiscard]] QObject* right() const { return right_.get(); }
  [[nodiscard]] bool nothing() const { return nothing_; }
  [[nodiscard]] QString nothingText() const;

 Q_SIGNALS:
  void queryChanged();

 private:
  void show();
  QString query_;
  bool nothing_ = false;
  std::unique_ptr<app::KeyedList> left_;
  std::unique_ptr<app::KeyedList> right_;
};

}  // namespace vusk::commands

template <>
struct vusk::app::RowTraits<vusk::commands::ShownGroup> {
  static QString key(const vusk::commands::ShownGroup& g, std::size_t) { return g.group->title; }
  static std::span<const RowRole<vusk::commands::ShownGroup>> roles();
};
