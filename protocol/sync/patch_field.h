#pragma once
// PatchField, Patch and Clearable: a field of a patch object that can be left out of the object
// (unset), sent as a value, or (Clearable) sent as null to clear it; and its codec.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "protocol/json.h"
#include "protocol/record.h"

namespace vusk {

// One field of a patch object whose key is left out while the field is unset. A Clearable field
// can also be cleared, which writes the key with null.
//
// Note that `.label_ids = {}` value-initialises the field (unset); an empty list needs
// `.label_ids = std::vector<Uuid>{}`.
template <class T, bool kClearable>
class PatchField {
 public:
  PatchField() = default;
  // Implicit, so that a designated initializer sets (`.title = "x"`) or clears
  // (`.assignee_id = std::nullopt`).
  PatchField(T value) : value_(std::move(value)) {}
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, T> &&
           !std::is_same_v<std::remove_cvref_t<U>, PatchField> &&
           !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> && std::is_constructible_v<T, U>)
      PatchField(U&& value)
      : value_(T(std::forward<U>(value))) {}
  PatchField(std::nullopt_t) requires kClearable : value_(std::optional<T>{}) {}

  [[nodiscard]] bool is_unset() const { return !value_.has_value(); }
  [[nodiscard]] bool is_cleared() const { return value_.has_value() && !value_->has_value(); }
  [[nodiscard]] bool has_value() const { return value_.has_value() && value_->has_value(); }
  // Only when has_value().
  [[nodiscard]] const T& value() const { return **value_; }

  void reset() { value_.reset(); }
  void clear() requires kClearable { value_.emplace(); }

  bool operator==(const PatchField&) const = default;

 private:
  // Outer empty: unset; inner empty: cleared.
  std::optional<std::optional<T>> value_{};
};

// Unset or a value.
template <class T>
using Patch = PatchField<T, false>;
// Unset, cleared or a value.
template <class T>
using Clearable = PatchField<T, true>;

template <class T, bool kClearable>
struct json::Codec<PatchField<T, kClearable>> {
  using P = PatchField<T, kClearable>;

  static bool omit(const P& v) { return v.is_unset(); }

  static bool read(Reader& in, P& out) {
    if constexpr (kClearable) {
      if (in.peek() == 'n') {
        out.clear();
        return in.read_null();
      }
    }
    T value{};
    if (!Codec<T>::read(in, value)) return false;
    out = P(std::move(value));
    return true;
  }
  static bool read(const Value& in, P& out, std::string& error) {
    if constexpr (kClearable) {
      if (in.is_null()) {
        out.clear();
        return true;
      }
    }
    T value{};
    if (!Codec<T>::read(in, value, error)) return false;
    out = P(std::move(value));
    return true;
  }
  static void write(const P& v, std::string& out) {
    if (v.has_value()) {
      Codec<T>::write(v.value(), out);
    } else {
      out.append("null", 4);
    }
  }
  static Value to_value(const P& v) {
    return v.has_value() ? Codec<T>::to_value(v.value()) : Value();
  }
  // A non-finite double goes out as null, which would clear the field or fail to read.
  static bool has_non_finite(const P& v) {
    return v.has_value() && json::has_non_finite(v.value());
  }
};

}  // namespace vusk
