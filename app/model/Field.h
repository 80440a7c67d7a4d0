#pragma once
// The stored fields of the model and the feature states: each is a member `m_<name>` with a
// getter, a setter that announces a real change through `<name>Changed`, and, for the fields the
// views observe, a QVariant property through the QML face (app/model/QmlValue.h); a list of
// records reaches QML as one model per field, kept in step by the setter
// (app/model/RecordGadget.h).

#include <optional>
#include <utility>
#include <vector>

#include "app/model/QmlValue.h"
#include "app/model/RecordGadget.h"
#include "app/model/SharedRecords.h"
#include "core/errors.h"

namespace vusk::app {

// Reads of the cache: a failed read stands for the empty value and is never reported.
template <class T>
[[nodiscard]] T orEmpty(Result<T> r) {
  return r ? std::move(*r) : T{};
}
template <class T>
[[nodiscard]] std::optional<T> orNone(Result<std::optional<T>> r) {
  return r ? std::move(*r) : std::nullopt;
}
template <class T>
[[nodiscard]] std::optional<T> orNone(Result<T> r) {
  return r ? std::optional<T>(std::move(*r)) : std::nullopt;
}

// A setter's step: stores `value` in `field` and tells whether it differs from the value it
// replaced, which `old` takes when given; QML's face of the field follows a change.
template <class T>
bool assign(T& field, T value, QmlValue<T>& face, T* old = nullptr) {
  const bool changed = !(field == value);
  // Moved straight into `old`, not through a temporary: GCC 12 warns that a moved-from optional
  // temporary may be read uninitialised.
  if (old) *old = std::move(field);
  field = std::move(value);
  if (changed) face.update(field);
  return changed;
}

// The same step for a field of records handed over shared (app/model/SharedRecords.h), held as
// `shown`: only the records handed over anew are compared.
template <class T>
bool assign(std::vector<T>& field, std::vector<SharedOf<T>>& shown, std::vector<SharedOf<T>> next,
            QmlValue<std::vector<T>>& face) {
  if (!takeShared(field, shown, std::move(next))) return false;
  face.update(field);
  return true;
}

}  // namespace vusk::app
