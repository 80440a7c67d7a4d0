#pragma once
// One entry of the reference catalogue: everything a person can refer to in rich text, and the
// cached lookup of the catalogue by key that renderers read.

#include <QtQml/qqmlregistration.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

#include "core/issues.h"
#include "protocol/refs.h"

namespace vusk::richtext {

struct RefItem {
  Q_GADGET
  Q_PROPERTY(QString kind READ kindName CONSTANT)
  Q_PROPERTY(QString id MEMBER id CONSTANT)
  Q_PROPERTY(QString label MEMBER label CONSTANT)
  Q_PROPERTY(QString sub MEMBER sub CONSTANT)
  Q_PROPERTY(QString ident MEMBER ident CONSTANT)
  Q_PROPERTY(QVariant color READ colorValue CONSTANT)
  Q_PROPERTY(QVariant state READ stateValue CONSTANT)
  Q_PROPERTY(bool isPrivate MEMBER isPrivate CONSTANT)
  Q_PROPERTY(QString key READ key CONSTANT)

 public:
  refs::RefKind kind = refs::RefKind::page;
  QString id;
  QString label;
  QString sub;
  QString ident;
  std::optional<QString> color;
  std::optional<WorkflowStateRecord> state;
  bool isPrivate = false;

  bool operator==(const RefItem&) const = default;

  [[nodiscard]] QString kindName() const;
  [[nodiscard]] QVariant colorValue() const { return color ? QVariant(*color) : QVariant(); }
  [[nodiscard]] QVariant stateValue() const;
  // The kind's raw value, ":" and the id; references read from text meet their item through it.
  [[nodiscard]] QString key() const;
  // What picking the item inserts: a task's label leads with its identifier, so that its token
  // in the editor is the identifier.
  [[nodiscard]] refs::Ref ref() const;
};

// The key of a reference, made as RefItem::key.
[[nodiscard]] QString refKey(refs::RefKind kind, const QString& id);

using RefLookup = QHash<QString, RefItem>;

// The lookup as built for one reload and one number of members.
struct RefCache {
  std::int64_t stamp = 0;
  std::size_t members = 0;
  RefLookup items;

  bool operator==(const RefCache&) const = default;
};

}  // namespace vusk::richtext

Q_DECLARE_METATYPE(vusk::richtext::RefItem)
