#pragma once
// The pieces one row of a field table turns into: storage, getter, setter, the change signal and,
// for the fields the views observe, a Q_PROPERTY through the QML face (app/model/QmlFace.h); a
// list of records reaches QML as one model per field, kept in step by the setter
// (app/model/GadgetFace.h).
//
// A row is X(number, name, Name, Type, initial, kind, access, effect):
// - kind: observed (announced only when the value differs), always (announced on every
//   assignment: types without equality) or plain (never announced, no property);
// - access: pub or priv (private fields have no property and private accessors);
// - effect: a member `void effect(bool changed, const Type& old)` run after every assignment
//   through the setter, or noEffect.
// moc expands these macros, so the table is the one list of fields.
//
// A class whose header only names some of its fields' types keeps those rows in a table of
// their own: the header declares their accessors (VUSK_FIELD_DECLARE_PUBLIC and _PRIVATE), and
// the one source that sees the types holds their storage and defines the accessors over it
// (VUSK_FIELD_DEFINE).

#include <type_traits>
#include <utility>

#include "app/model/Field.h"

namespace vusk::app {

enum class FieldKind { observed, always, plain };

template <FieldKind K, class T>
[[nodiscard]] bool fieldDiffers(const T& a, const T& b) {
  if constexpr (K == FieldKind::always)
    return true;
  else if constexpr (K == FieldKind::plain)
    return false;  // nobody is told, so nothing is compared
  else
    return !(a == b);
}

}  // namespace vusk::app

#define VUSK_FIELD_STORAGE(n, name, Name, Type, init, kind, access, effect) \
  Type m_##name = init;                                                     \
  [[no_unique_address]] ::vusk::app::FieldFace<Type> face_##name;

#define VUSK_FIELD_PROP_observed(name) \
  Q_PROPERTY(QVariant name READ qml_##name NOTIFY name##Changed)
#define VUSK_FIELD_PROP_always(name) Q_PROPERTY(QVariant name READ qml_##name NOTIFY name##Changed)
#define VUSK_FIELD_PROP_plain(name)

#define VUSK_FIELD_ANNOUNCE_observed(name, changed) \
  if (changed) Q_EMIT name##Changed();
#define VUSK_FIELD_ANNOUNCE_always(name, changed) Q_EMIT name##Changed();
#define VUSK_FIELD_ANNOUNCE_plain(name, changed)

#define VUSK_FIELD_SIGNAL_observed(name) Q_SIGNAL void name##Changed();
#define VUSK_FIELD_SIGNAL_always(name) Q_SIGNAL void name##Changed();
#define VUSK_FIELD_SIGNAL_plain(name)

#define VUSK_FIELD_ACCESSORS(n, name, Name, Type, init, kind, access, effect)                      \
  [[nodiscard]] const Type& name() const { return m_##name; }                                      \
  void set##Name(Type value) {                                                                     \
    const bool changed = ::vusk::app::fieldDiffers<::vusk::app::FieldKind::kind>(m_##name, value); \
    Type old = std::exchange(m_##name, std::move(value));                                          \
    if (changed) face_##name.update(m_##name);                                                     \
    VUSK_FIELD_ANNOUNCE_##kind(name, changed) effect(changed, old);                                \
  }

#define VUSK_FIELD_PUBLIC_pub(n, name, Name, Type, init, kind, access, effect)                     \
  VUSK_FIELD_PROP_##kind(name) VUSK_FIELD_SIGNAL_##kind(name) VUSK_FIELD_ACCESSORS(                \
      n, name, Name, Type, init, kind, access, effect) [[nodiscard]] QVariant qml_##name() const { \
    return face_##name.qml(m_##name);                                                              \
  }
#define VUSK_FIELD_PUBLIC_priv(n, name, Name, Type, init, kind, access, effect)
#define VUSK_FIELD_PRIVATE_pub(n, name, Name, Type, init, kind, access, effect)
#define VUSK_FIELD_PRIVATE_priv(n, name, Name, Type, init, kind, access, effect) \
  VUSK_FIELD_SIGNAL_##kind(name)                                                 \
      VUSK_FIELD_ACCESSORS(n, name, Name, Type, init, kind, access, effect)

#define VUSK_FIELD_PUBLIC(n, name, Name, Type, init, kind, access, effect) \
  VUSK_FIELD_PUBLIC_##access(n, name, Name, Type, init, kind, access, effect)
#define VUSK_FIELD_PRIVATE(n, name, Name, Type, init, kind, access, effect) \
  VUSK_FIELD_PRIVATE_##access(n, name, Name, Type, init, kind, access, effect)

// Declared here, defined by VUSK_FIELD_DEFINE.
#define VUSK_FIELD_DECLARE_SIGNATURES(name, Name, Type) \
  [[nodiscard]] const Type& name() const;               \
  void set##Name(Type value);

#define VUSK_FIELD_DECLARE_PUBLIC_pub(n, name, Name, Type, init, kind, access, effect) \
  VUSK_FIELD_PROP_##kind(name) VUSK_FIELD_SIGNAL_##kind(name)                          \
      VUSK_FIELD_DECLARE_SIGNATURES(name, Name, Type) [[nodiscard]] QVariant qml_##name() const;
#define VUSK_FIELD_DECLARE_PUBLIC_priv(n, name, Name, Type, init, kind, access, effect)
#define VUSK_FIELD_DECLARE_PRIVATE_pub(n, name, Name, Type, init, kind, access, effect)
#define VUSK_FIELD_DECLARE_PRIVATE_priv(n, name, Name, Type, init, kind, access, effect) \
  VUSK_FIELD_SIGNAL_##kind(name) VUSK_FIELD_DECLARE_SIGNATURES(name, Name, Type)

#define VUSK_FIELD_DECLARE_PUBLIC(n, name, Name, Type, init, kind, access, effect) \
  VUSK_FIELD_DECLARE_PUBLIC_##access(n, name, Name, Type, init, kind, access, effect)
#define VUSK_FIELD_DECLARE_PRIVATE(n, name, Name, Type, init, kind, access, effect) \
  VUSK_FIELD_DECLARE_PRIVATE_##access(n, name, Name, Type, init, kind, access, effect)

// The accessors of Class over the storage that `store` reaches (for example `records_->`), where
// VUSK_FIELD_STORAGE laid out m_<name> and face_<name>.
#define VUSK_FIELD_DEFINE_QML_pub(Class, store, name, Type) \
  QVariant Class::qml_##name() const { return store face_##name.qml(store m_##name); }
#define VUSK_FIELD_DEFINE_QML_priv(Class, store, name, Type)

#define VUSK_FIELD_DEFINE(Class, store, n, name, Name, Type, init, kind, access, effect) \
  auto Class::name() const->const Type& { return store m_##name; }                       \
  void Class::set##Name(Type value) {                                                    \
    const bool changed =                                                                 \
        ::vusk::app::fieldDiffers<::vusk::app::FieldKind::kind>(store m_##name, value);  \
    Type old = std::exchange(store m_##name, std::move(value));                          \
    if (changed) store face_##name.update(store m_##name);                               \
    VUSK_FIELD_ANNOUNCE_##kind(name, changed) effect(changed, old);                      \
  }                                                                                      \
  VUSK_FIELD_DEFINE_QML_##access(Class, store, name, Type)
