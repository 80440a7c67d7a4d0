#pragma once
// The rules behind the small marks of people and pickers: a person's initials and colour, the
// status codes, and which options a picker's query shows.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <span>
#include <string>

class QJSEngine;
class QQmlEngine;

namespace vusk::kit {

// The first grapheme of the first word, or of the first two at `size` 28 and more, upper-cased;
// "?" when there is none. Only U+0020 separates words.
[[nodiscard]] QString initials(const QString& name, double size);
// The palette colour of the sum of the name's scalar values.
[[nodiscard]] QString personColor(const QString& name);
// The initials' font size before the text scale.
[[nodiscard]] int initialsFontSize(double size, const QString& initials);

struct StatusRow {
  const char* code;
  const char* name;
  const char* symbol;
  const char* tint;  // empty: the theme's neutral colours
};
// The row whose code is exactly `value`.
[[nodiscard]] const StatusRow* findStatus(const QString& value);
// The ten codes in the table's order, the order of the status sheet's icon grid.
[[nodiscard]] std::span<const StatusRow> statusRows();

// The options' indexes a query shows: all for an empty query, else those whose title contains
// it, letter case ignored, accents kept.
[[nodiscard]] QList<int> shownOptions(const QStringList& titles, const QString& query);
// Whether the create row shows: a query no title equals, case ignored.
[[nodiscard]] bool showsCreate(const QStringList& titles, const QString& query, bool canCreate);

class Marks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] QString initialsOf(const QString& name, double size) const {
    return initials(name, size);
  }
  Q_INVOKABLE [[nodiscard]] QString colorOf(const QString& name) const { return personColor(name); }
  Q_INVOKABLE [[nodiscard]] int initialsSize(double size, const QString& text) const {
    return initialsFontSize(size, text);
  }
  // {code, name, symbol, tint}, or undefined for a value that is no code.
  Q_INVOKABLE [[nodiscard]] QVariant status(const QString& value) const;
  Q_INVOKABLE [[nodiscard]] QStringList statusCodes() const;
  // A plain list for QML: the compiled bindings of this Qt turn a QList<int> stored in a `var`
  // property into the number 0, which left every picker without rows.
  Q_INVOKABLE [[nodiscard]] QVariantList shown(const QStringList& titles,
                                               const QString& query) const {
    QVariantList out;
    for (const int i : shownOptions(titles, query)) out.push_back(i);
    return out;
  }
  Q_INVOKABLE [[nodiscard]] bool createShown(const QStringList& titles, const QString& query,
                                             bool canCreate) const {
    return showsCreate(titles, query, canCreate);
  }
};

}  // namespace vusk::kit
