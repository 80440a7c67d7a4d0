#include "app/kit/PaintedEntries.h"

#include <QtQml/qqml.h>

#include <QMetaType>
#include <QVariant>

namespace vusk::kit {

namespace {

// The Accessible attached object of an item made in C++, as `Accessible.name` makes it in QML.
QObject* accessibleOf(QQuickItem* item) {
  // Known once QtQuick's types are registered, which any QML that makes a painted item has done.
  static const QMetaObject* type = nullptr;
  if (type == nullptr) {
    const QMetaType t = QMetaType::fromName("QQuickAccessibleAttached*");
    if (!t.isValid()) return nullptr;
    type = t.metaObject();
  }
  return qmlAttachedPropertiesObject(item, qmlAttachedPropertiesFunction(item, type), true);
}

}  // namespace

void setAccessible(QQuickItem* item, QAccessible::Role role, const QString& name) {
  QObject* spoken = accessibleOf(item);
  if (!spoken) return;
  spoken->setProperty("role", QVariant::fromValue(role));
  spoken->setProperty("name", name);
}

}  // namespace vusk::kit
