/*
 * Gives catalogue entries and references one shared string key, so that either finds the other by
 * hash, and turns an entry back into a reference.
 */
#include "app/richtext/RefItem.h"

#include "app/model/TaskGadgets.h"
#include "app/richtext/Text16.h"

namespace vusk::richtext {

QString RefItem::kindName() const { return qs16(refs::raw(kind)); }

QVariant RefItem::stateValue() const { return state ? app::toQml(*state) : QVariant(); }

QString refKey(refs::RefKind kind, const QString& id) {
  return qs16(refs::raw(kind)) + QLatin1Char(':') + id;
}

QString RefItem::key() const { return refKey(kind, id); }

refs::Ref RefItem::ref() const {
  refs::Ref r;
  r.kind = kind;
  r.id = std::u16string(u16(id));
  // Ident "AB-1" with label "Fix" gives "AB-1 Fix".
  r.label =
      std::u16string(u16(kind == refs::RefKind::task ? ident + QLatin1Char(' ') + label : label));
  return r;
}

}  // namespace vusk::richtext
