#pragma once
// Records and value lists described once, read and written by every JSON entry point.
//
// A record is described by a Describe<T> specialisation listing its fields in declaration order:
//
//   template <> struct json::Describe<Label> {
//     static constexpr std::string_view name = "Label";
//     static constexpr auto fields = FieldList{
//         Field{"id", &Label::id}, Field{"workspace_id", &Label::workspace_id},
//         Field{"name", &Label::name}, Field{"color", &Label::color},
//         Field{"description", &Label::description, Missing::Default}};
//   };
//
// (A std::tuple of the fields is accepted too, but FieldList costs a fraction of its compile time
// in every file that includes the table.) A value list (enum class, enumerators in the same order
// as the names) is described by its names:
//
//   template <> struct json::Describe<StateKind> {
//     static constexpr std::array<std::string_view, 5> names{
//         "backlog", "unstarted", "started", "completed", "canceled"};
//   };
//
// Readers start from a default-constructed record, so Missing::Default keeps the member's default
// initializer.

#include <array>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "protocol/json.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk::json {

// How a key that is absent from the object form is settled.
enum class Missing {
  Auto,      // std::optional<T> -> absent (null); any other type -> required
  Required,  // "missing field `{}`"
  Default,   // keep the value the default-constructed record holds (its default member initializer)
};

// In the array form a field that takes null (std::optional) normally must be present (as null or
// a value); Tail::MayEnd marks one where the array may end before it. Fields with
// Missing::Default may always be left off the end.
enum class Tail { No, MayEnd };

template <class Record, class T>
struct Field {
  using record_type = Record;
  using type = T;

  std::string_view key;
  T Record::*member;
  Missing missing = Missing::Auto;
  Tail tail = Tail::No;
};

template <class R, class T>
Field(std::string_view, T R::*, Missing = Missing::Auto, Tail = Tail::No) -> Field<R, T>;

namespace detail {
template <std::size_t I, class F>
struct FieldSlot {
  F field;
};
template <class Indices, class... F>
struct FieldSlots;
template <std::size_t... I, class... F>
struct FieldSlots<std::index_sequence<I...>, F...> : FieldSlot<I, F>... {};
}  // namespace detail

// A Describe table's fields, in order: FieldList{Field{...}, Field{...}}. A flat list with one
// constructor, where std::tuple's constrained constructors cost each table seconds of compile time.
template <class... F>
struct FieldList : detail::FieldSlots<std::index_sequence_for<F...>, F...> {
  constexpr FieldList(F... fields)
      : detail::FieldSlots<std::index_sequence_for<F...>, F...>{{fields}...} {}
};

namespace detail {
// A table is a FieldList or a std::tuple of Fields.
template <class Table>
struct FieldCount;
template <class... F>
struct FieldCount<FieldList<F...>> : std::integral_constant<std::size_t, sizeof...(F)> {};
template <class... F>
struct FieldCount<std::tuple<F...>> : std::integral_constant<std::size_t, sizeof...(F)> {};
template <class Table>
inline constexpr std::size_t field_count = FieldCount<Table>::value;

template <std::size_t I, class F>
constexpr const F& slot(const FieldSlot<I, F>& s) {
  return s.field;
}
template <std::size_t I, class... F>
constexpr const auto& field_at(const FieldList<F...>& table) {
  return slot<I>(table);
}
template <std::size_t I, class... F>
constexpr const auto& field_at(const std::tuple<F...>& table) {
  return std::get<I>(table);
}
}  // namespace detail

// fn(field...) over a Describe table's fields, in order.
template <class Table, class Fn>
constexpr decltype(auto) apply_fields(const Table& table, Fn&& fn) {
  return [&]<std::size_t... I>(std::index_sequence<I...>)->decltype(auto) {
    return std::forward<Fn>(fn)(detail::field_at<I>(table)...);
  }
  (std::make_index_sequence<detail::field_count<Table>>{});
}

template <class T>
struct Describe;

template <class T>
concept DescribedRecord = requires {
  Describe<T>::name;
  Describe<T>::fields;
};

template <class T>
concept DescribedEnum = std::is_enum_v<T> && requires {
  Describe<T>::names;
};

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;
template <class T>
inline constexpr bool is_vector_v = false;
template <class T>
inline constexpr bool is_vector_v<std::vector<T>> = true;

// ---------------------------------------------------------------------------------------------
// Codecs
//
// Codec<T> is how every entry point reads and writes a T. Built in: described records and value
// lists, Uuid, DateTime, Date, std::string, bool, integers of every width, double,
// std::optional<X>, std::vector<X> and Value. A type with a JSON form of its own (a tagged event,
// a patch whose fields can be left out, set to null or set) gets one by specialising Codec:
//
//   template <> struct json::Codec<MyType> {
//     // From text or bytes. On failure report through in.fail(), in.fail_after() or
//     // in.invalid_type() (or let a nested read report) and return false.
//     static bool read(Reader& in, MyType& out);
//     // From a value tree. On failure set `error` to the message alone and return false.
//     static bool read(const Value& in, MyType& out, std::string& error);
//     static void write(const MyType& v, std::string& out);  // compact text
//     static Value to_value(const MyType& v);
//     // Optional: a record writer leaves the field out (key and all) while this is true.
//     static bool omit(const MyType& v);
//     // Optional: whether v holds a non-finite number where reading it back would refuse null.
//     static bool has_non_finite(const MyType& v);
//   };
//
// Such a type can then be a field of a described record, sit in optionals and lists, and go
// through from_text, from_bytes, from_value, to_value, to_text and append_text. Nested values
// are read and written with json::read / json::write below.
template <class T>
struct Codec;

template <class T>
bool read(Reader& in, T& out) {
  return Codec<T>::read(in, out);
}
template <class T>
bool read(const Value& in, T& out, std::string& error) {
  return Codec<T>::read(in, out, error);
}
template <class T>
void write(const T& v, std::string& out) {
  Codec<T>::write(v, out);
}

// Whether a record holds a non-finite double where its reader refuses null (a non-optional
// double, directly or in nested records and lists). Writers turn such a number into null, so
// callers check this first and refuse the record rather than write text that cannot be read.
template <class T>
bool has_non_finite(const T& v) {
  if constexpr (std::is_same_v<T, double>) {
    return !std::isfinite(v);
  } else if constexpr (requires { Codec<T>::has_non_finite(v); }) {
    return Codec<T>::has_non_finite(v);
  } else {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Entry points

template <class T>
Result<T> from_text(std::string_view text) {
  Reader in(text);
  T out{};
  if (!Codec<T>::read(in, out) || !in.finish()) return std::unexpected(in.take_error());
  return out;
}

// Same rules as text; an HTTP body.
template <class T>
Result<T> from_bytes(std::span<const std::uint8_t> bytes) {
  return from_text<T>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

template <class T>
Result<T> from_value(const Value& v) {
  T out{};
  std::string error;
  if (!Codec<T>::read(v, out, error)) return std::unexpected(Error{std::move(error)});
  return out;
}

// Objects with keys in sorted byte order; what the cache stores (through json::dump).
template <class T>
Value to_value(const T& v) {
  return Codec<T>::to_value(v);
}

// Compact text, record keys in declaration order.
template <class T>
void append_text(const T& v, std::string& out) {
  Codec<T>::write(v, out);
}

template <class T>
std::string to_text(const T& v) {
  std::string out;
  out.reserve(128);
  Codec<T>::write(v, out);
  return out;
}

// Value lists.
template <DescribedEnum E>
std::string_view enum_name(E e) {
  return Describe<E>::names[static_cast<std::size_t>(e)];
}

template <DescribedEnum E>
std::optional<E> enum_from_name(std::string_view s) {
  const auto& names = Describe<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == s) return static_cast<E>(i);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Built-in codecs

namespace detail {

// Shared, non-template halves of the built-in codecs (json.cpp).
bool read_variant(Reader& in, std::span<const std::string_view> names, std::size_t& index);
bool read_variant(const Value& in, std::span<const std::string_view> names, std::size_t& index,
                  std::string& error);
// Range-checks a number for an integer of the given width; the error is the message alone.
bool to_integer(const Number& n, bool is_signed, int bits, std::string_view name, std::int64_t& si,
                std::uint64_t& ui, std::string& error);
bool to_integer(const Value& v, bool is_signed, int bits, std::string_view name, std::int64_t& si,
                std::uint64_t& ui, std::string& error);
bool read_string_like(Reader& in, std::string_view expected, std::string_view& out);

template <class T>
inline constexpr bool is_char_v =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

template <class T>
constexpr std::string_view integer_name() {
  constexpr bool s = std::is_signed_v<T>;
  switch (sizeof(T)) {
    case 1:
      return s ? "i8" : "u8";
    case 2:
      return s ? "i16" : "u16";
    case 4:
      return s ? "i32" : "u32";
    default:
      return s ? "i64" : "u64";
  }
}

constexpr bool plain_key(std::string_view k) {
  if (k.empty()) return false;
  for (char c : k) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80 || c == '"' ||
        c == '\\')
      return false;
  }
  return true;
}

// Strings whose parse has its own error texts (Uuid, DateTime, Date).
template <class T, class Self>
struct ParsedStringCodec {
  static bool read(Reader& in, T& out) {
    std::string_view s;
    if (!read_string_like(in, Self::expected, s)) return false;
    auto r = T::parse(s);
    if (!r) return in.fail_after(r.error());
    out = *r;
    return true;
  }
  static bool read(const Value& in, T& out, std::string& error) {
    const std::string* s = in.get_string();
    if (s == nullptr) {
      error = invalid_type(found_text(in), Self::expected);
      return false;
    }
    auto r = T::parse(*s);
    if (!r) {
      error = std::move(r.error());
      return false;
    }
    out = *r;
    return true;
  }
  static void write(const T& v, std::string& out) {
    out.push_back('"');
    v.append_to(out);
    out.push_back('"');
  }
  static Value to_value(const T& v) { return Value(v.str()); }
};

}  // namespace detail

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
         !detail::is_char_v<T>) struct Codec<T> {
  static constexpr std::string_view expected = detail::integer_name<T>();

  static bool read(Reader& in, T& out) {
    int c = in.peek();
    if (c != '-' && (c < '0' || c > '9')) return in.invalid_type(expected);
    Number n;
    if (!in.read_number(n)) return false;
    // The common case needs no range check beyond this.
    if (n.kind == Number::Kind::u64 &&
        n.u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
      out = static_cast<T>(n.u);
      return true;
    }
    std::int64_t si = 0;
    std::uint64_t ui = 0;
    std::string error;
    if (!detail::to_integer(n, std::is_signed_v<T>, sizeof(T) * 8, expected, si, ui, error))
      return in.fail_after(error);
    out = std::is_signed_v<T> ? static_cast<T>(si) : static_cast<T>(ui);
    return true;
  }
  static bool read(const Value& in, T& out, std::string& error) {
    std::int64_t si = 0;
    std::uint64_t ui = 0;
    if (!detail::to_integer(in, std::is_signed_v<T>, sizeof(T) * 8, expected, si, ui, error))
      return false;
    out = std::is_signed_v<T> ? static_cast<T>(si) : static_cast<T>(ui);
    return true;
  }
  static void write(T v, std::string& out) {
    if constexpr (std::is_signed_v<T>) {
      write_integer(static_cast<std::int64_t>(v), out);
    } else {
      write_integer(static_cast<std::uint64_t>(v), out);
    }
  }
  static Value to_value(T v) { return Value(v); }
};

template <>
struct Codec<bool> {
  static bool read(Reader& in, bool& out) {
    int c = in.peek();
    if (c != 't' && c != 'f') return in.invalid_type("a boolean");
    return in.read_bool(out);
  }
  static bool read(const Value& in, bool& out, std::string& error) {
    if (!in.is_bool()) {
      error = invalid_type(found_text(in), "a boolean");
      return false;
    }
    out = in.as_bool();
    return true;
  }
  static void write(bool v, std::string& out) {
    if (v) {
      out.append("true", 4);
    } else {
      out.append("false", 5);
    }
  }
  static Value to_value(bool v) { return Value(v); }
};

template <>
struct Codec<double> {
  static bool read(Reader& in, double& out) {
    int c = in.peek();
    if (c != '-' && (c < '0' || c > '9')) return in.invalid_type("f64");
    Number n;
    if (!in.read_number(n)) return false;
    out = n.as_double();
    return true;
  }
  static bool read(const Value& in, double& out, std::string& error) {
    auto d = in.get_f64();
    if (!d) {
      error = invalid_type(found_text(in), "f64");
      return false;
    }
    out = *d;
    return true;
  }
  static void write(double v, std::string& out) { write_double(v, out); }
  static Value to_value(double v) { return std::isfinite(v) ? Value(v) : Value(); }
};

template <>
struct Codec<std::string> {
  static bool read(Reader& in, std::string& out) {
    if (in.peek() != '"') return in.invalid_type("a string");
    return in.read_string(out);
  }
  static bool read(const Value& in, std::string& out, std::string& error) {
    const std::string* s = in.get_string();
    if (s == nullptr) {
      error = invalid_type(found_text(in), "a string");
      return false;
    }
    out = *s;
    return true;
  }
  static void write(const std::string& v, std::string& out) { write_string(v, out); }
  static Value to_value(const std::string& v) { return Value(v); }
};

template <>
struct Codec<Uuid> : detail::ParsedStringCodec<Uuid, Codec<Uuid>> {
  static constexpr std::string_view expected = "a formatted UUID string";
};

template <>
struct Codec<DateTime> : detail::ParsedStringCodec<DateTime, Codec<DateTime>> {
  static constexpr std::string_view expected = "an RFC 3339 formatted date and time string";
};

template <>
struct Codec<Date> : detail::ParsedStringCodec<Date, Codec<Date>> {
  static constexpr std::string_view expected = "a formatted date string";
};

// Any JSON, taken whole.
template <>
struct Codec<Value> {
  static bool read(Reader& in, Value& out) { return in.read_value(out); }
  static bool read(const Value& in, Value& out, std::string&) {
    out = in;
    return true;
  }
  static void write(const Value& v, std::string& out) { json::append_text(v, out); }
  static Value to_value(const Value& v) { return v; }
};

// null reads as absent; anything else is read as X (and fails with X's expectation).
template <class X>
struct Codec<std::optional<X>> {
  static bool read(Reader& in, std::optional<X>& out) {
    if (in.peek() == 'n') {
      out.reset();
      return in.read_null();
    }
    out.emplace();
    return Codec<X>::read(in, *out);
  }
  static bool read(const Value& in, std::optional<X>& out, std::string& error) {
    if (in.is_null()) {
      out.reset();
      return true;
    }
    out.emplace();
    return Codec<X>::read(in, *out, error);
  }
  static void write(const std::optional<X>& v, std::string& out) {
    if (v) {
      Codec<X>::write(*v, out);
    } else {
      out.append("null", 4);
    }
  }
  static Value to_value(const std::optional<X>& v) { return v ? Codec<X>::to_value(*v) : Value(); }
  // A non-finite double here is written as null and reads back as absent, which X? allows.
  static bool has_non_finite(const std::optional<X>& v) {
    if constexpr (std::is_same_v<X, double>) {
      return false;
    } else {
      return v && json::has_non_finite(*v);
    }
  }
};

template <class X>
struct Codec<std::vector<X>> {
  static bool read(Reader& in, std::vector<X>& out) {
    if (in.peek() != '[') return in.invalid_type("a sequence");
    if (!in.begin_array()) return false;
    out.clear();
    bool first = true;
    for (;;) {
      switch (in.next_element(first)) {
        case Reader::Next::fail:
          return false;
        case Reader::Next::end:
          return true;
        case Reader::Next::item:
          break;
      }
      if constexpr (std::is_same_v<X, bool>) {
        bool b = false;
        if (!Codec<bool>::read(in, b)) return false;
        out.push_back(b);
      } else {
        if (!Codec<X>::read(in, out.emplace_back())) return false;
      }
    }
  }
  static bool read(const Value& in, std::vector<X>& out, std::string& error) {
    const Value::Array* a = in.get_array();
    if (a == nullptr) {
      error = invalid_type(found_text(in), "a sequence");
      return false;
    }
    out.clear();
    out.reserve(a->size());
    for (const Value& e : *a) {
      if constexpr (std::is_same_v<X, bool>) {
        bool b = false;
        if (!Codec<bool>::read(e, b, error)) return false;
        out.push_back(b);
      } else {
        if (!Codec<X>::read(e, out.emplace_back(), error)) return false;
      }
    }
    return true;
  }
  static void write(const std::vector<X>& v, std::string& out) {
    out.push_back('[');
    bool first = true;
    for (const auto& e : v) {
      if (!first) out.push_back(',');
      first = false;
      Codec<X>::write(e, out);
    }
    out.push_back(']');
  }
  static Value to_value(const std::vector<X>& v) {
    Value::Array a;
    a.reserve(v.size());
    for (const auto& e : v) a.push_back(Codec<X>::to_value(e));
    return Value(std::move(a));
  }
  static bool has_non_finite(const std::vector<X>& v) {
    for (const auto& e : v) {
      if (json::has_non_finite(e)) return true;
    }
    return false;
  }
};

template <DescribedEnum E>
struct Codec<E> {
  static constexpr const auto& names = Describe<E>::names;

  static bool read(Reader& in, E& out) {
    std::size_t i = 0;
    if (!detail::read_variant(in, names, i)) return false;
    out = static_cast<E>(i);
    return true;
  }
  static bool read(const Value& in, E& out, std::string& error) {
    std::size_t i = 0;
    if (!detail::read_variant(in, names, i, error)) return false;
    out = static_cast<E>(i);
    return true;
  }
  static void write(E v, std::string& out) { write_string(enum_name(v), out); }
  static Value to_value(E v) { return Value(enum_name(v)); }
};

template <DescribedRecord R>
struct Codec<R> {
  using D = Describe<R>;
  using Table = std::remove_cvref_t<decltype(D::fields)>;
  static constexpr std::size_t N = detail::field_count<Table>;

  template <std::size_t I>
  static constexpr auto F = detail::field_at<I>(D::fields);
  template <std::size_t I>
  using M = typename std::remove_cvref_t<decltype(detail::field_at<I>(D::fields))>::type;

  static constexpr std::array<std::string_view, N> keys =
      []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<std::string_view, N>{F<I>.key...};
  }
  (std::make_index_sequence<N>{});

  // Where key matching looks first after matching field i (entry N: before any key): the next
  // field in declaration order, or the next key in sorted order, as the two writers emit them.
  static constexpr std::array<std::size_t, N + 1> sorted_next = [] {
    std::array<std::size_t, N> order{};
    for (std::size_t i = 0; i < N; ++i) order[i] = i;
    for (std::size_t i = 1; i < N; ++i) {
      for (std::size_t j = i; j > 0 && keys[order[j]] < keys[order[j - 1]]; --j) {
        std::swap(order[j], order[j - 1]);
      }
    }
    std::array<std::size_t, N + 1> next{};
    for (std::size_t i = 0; i < N; ++i) next[order[i]] = i + 1 < N ? order[i + 1] : N;
    next[N] = N > 0 ? order[0] : N;
    return next;
  }();

  static constexpr bool check() {
    for (std::size_t i = 0; i < N; ++i) {
      if (!detail::plain_key(keys[i])) return false;
      for (std::size_t j = i + 1; j < N; ++j) {
        if (keys[i] == keys[j]) return false;
      }
    }
    return true;
  }
  static_assert(check(), "record keys must be distinct, non-empty and need no escaping");

  static std::size_t find(std::string_view key, std::size_t prev) {
    std::size_t a = prev == N ? 0 : prev + 1;
    if (a < N && keys[a] == key) return a;
    std::size_t b = sorted_next[prev];
    if (b < N && keys[b] == key) return b;
    for (std::size_t i = 0; i < N; ++i) {
      if (keys[i] == key) return i;
    }
    return N;
  }

  static std::string expected() { return "struct " + std::string(D::name); }
  static std::string expected_length() {
    return expected() + " with " + std::to_string(N) + " elements";
  }

  template <std::size_t I>
  static constexpr void check_field() {
    static_assert(F<I>.tail == Tail::No || is_optional_v<M<I>>,
                  "Tail::MayEnd is only for fields that take null");
  }

  // A key absent from the object form: false when the field is required.
  template <std::size_t I>
  static bool settle_absent(R& out) {
    check_field<I>();
    if constexpr (F<I>.missing == Missing::Default) {
      return true;
    } else if constexpr (F<I>.missing == Missing::Auto && is_optional_v<M<I>>) {
      (out.*(F<I>.member)).reset();
      return true;
    } else {
      (void)out;
      return false;
    }
  }

  // A field past the end of a short array: false when the array may not end before it.
  template <std::size_t I>
  static bool settle_tail(R& out) {
    check_field<I>();
    if constexpr (F<I>.missing == Missing::Default) {
      return true;
    } else if constexpr (F<I>.tail == Tail::MayEnd) {
      (out.*(F<I>.member)).reset();
      return true;
    } else {
      (void)out;
      return false;
    }
  }

  // Index of the first field that could not be settled, or N.
  static std::size_t settle_object(R& out, const std::bitset<N>& seen) {
    std::size_t bad = N;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((seen[I] || settle_absent<I>(out) || (bad = I, false)) && ...);
    }
    (std::make_index_sequence<N>{});
    return bad;
  }
  static std::size_t settle_array(R& out, std::size_t from) {
    std::size_t bad = N;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((I < from || settle_tail<I>(out) || (bad = I, false)) && ...);
    }
    (std::make_index_sequence<N>{});
    return bad;
  }

  // A nested record starts from its own defaults, not from what the enclosing record's
  // initializer put there.
  template <std::size_t I>
  static void reset_nested(R& out) {
    if constexpr (DescribedRecord<M<I>>) out.*(F<I>.member) = M<I>{};
  }
  template <std::size_t I>
  static bool read_field(Reader& in, R& out) {
    reset_nested<I>(out);
    return Codec<M<I>>::read(in, out.*(F<I>.member));
  }
  template <std::size_t I>
  static bool read_field_value(const Value& in, R& out, std::string& error) {
    reset_nested<I>(out);
    return Codec<M<I>>::read(in, out.*(F<I>.member), error);
  }
  using TextFn = bool (*)(Reader&, R&);
  using TreeFn = bool (*)(const Value&, R&, std::string&);
  static constexpr std::array<TextFn, N> text_readers =
      []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<TextFn, N>{&read_field<I>...};
  }
  (std::make_index_sequence<N>{});
  static constexpr std::array<TreeFn, N> tree_readers =
      []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<TreeFn, N>{&read_field_value<I>...};
  }
  (std::make_index_sequence<N>{});

  static bool read(Reader& in, R& out) {
    int c = in.peek();
    if (c == '{') return read_object(in, out);
    if (c == '[') return read_array(in, out);
    return in.invalid_type(expected());
  }

  static bool read_object(Reader& in, R& out) {
    if (!in.begin_object()) return false;
    std::bitset<N> seen;
    bool first = true;
    std::size_t prev = N;
    for (;;) {
      std::string_view key;
      switch (in.next_key_only(first, key)) {
        case Reader::Next::fail:
          return false;
        case Reader::Next::end: {
          std::size_t bad = settle_object(out, seen);
          if (bad < N) return in.fail_after(missing_field(keys[bad]));
          return true;
        }
        case Reader::Next::item:
          break;
      }
      std::size_t i = find(key, prev);
      if (i == N) {
        if (!in.take_colon() || !in.skip_value()) return false;
        continue;
      }
      if (seen[i]) return in.fail_after(duplicate_field(keys[i]));
      seen.set(i);
      if (!in.take_colon() || !text_readers[i](in, out)) return false;
      prev = i;
    }
  }

  static bool read_array(Reader& in, R& out) {
    if (!in.begin_array()) return false;
    bool first = true;
    for (std::size_t i = 0; i < N; ++i) {
      switch (in.next_element(first)) {
        case Reader::Next::fail:
          return false;
        case Reader::Next::end: {
          std::size_t bad = settle_array(out, i);
          if (bad < N) return in.fail_after(invalid_length(bad, expected_length()));
          return true;
        }
        case Reader::Next::item:
          break;
      }
      if (!text_readers[i](in, out)) return false;
    }
    return in.end_array();
  }

  static bool read(const Value& in, R& out, std::string& error) {
    if (const Value::Object* o = in.get_object()) {
      std::bitset<N> seen;
      std::size_t prev = N;
      for (const auto& [key, value] : *o) {
        std::size_t i = find(key, prev);
        if (i == N) continue;
        seen.set(i);
        if (!tree_readers[i](value, out, error)) return false;
        prev = i;
      }
      std::size_t bad = settle_object(out, seen);
      if (bad < N) {
        error = missing_field(keys[bad]);
        return false;
      }
      return true;
    }
    if (const Value::Array* a = in.get_array()) {
      std::size_t n = a->size() < N ? a->size() : N;
      for (std::size_t i = 0; i < n; ++i) {
        if (!tree_readers[i]((*a)[i], out, error)) return false;
      }
      if (a->size() < N) {
        std::size_t bad = settle_array(out, a->size());
        if (bad < N) {
          error = invalid_length(bad, expected_length());
          return false;
        }
      } else if (a->size() > N) {
        error = invalid_length(a->size(), "fewer elements in array");
        return false;
      }
      return true;
    }
    error = invalid_type(found_text(in), expected());
    return false;
  }

  // ",\"key\":" for each field; the comma is dropped for the first field written.
  template <std::size_t I>
  static constexpr auto prefix = [] {
    constexpr std::string_view k = F<I>.key;
    std::array<char, k.size() + 4> a{};
    a[0] = ',';
    a[1] = '"';
    for (std::size_t j = 0; j < k.size(); ++j) a[j + 2] = k[j];
    a[k.size() + 2] = '"';
    a[k.size() + 3] = ':';
    return a;
  }();

  template <std::size_t I>
  static bool omitted(const R& v) {
    if constexpr (requires { Codec<M<I>>::omit(v.*(F<I>.member)); }) {
      return Codec<M<I>>::omit(v.*(F<I>.member));
    } else {
      (void)v;
      return false;
    }
  }

  template <std::size_t I>
  static void write_field(const R& v, std::string& out, bool& first) {
    if (omitted<I>(v)) return;
    constexpr auto& p = prefix<I>;
    std::size_t skip = first ? 1 : 0;
    out.append(p.data() + skip, p.size() - skip);
    first = false;
    Codec<M<I>>::write(v.*(F<I>.member), out);
  }

  // Text fields live in heap blocks of their own: asking for all of them up front lets their
  // cache misses overlap rather than wait one by one as the fields are written.
  template <std::size_t I>
  static void prefetch(const R& v) {
    if constexpr (std::is_same_v<M<I>, std::string> || is_vector_v<M<I>>) {
      __builtin_prefetch((v.*(F<I>.member)).data());
    } else if constexpr (std::is_same_v<M<I>, std::optional<std::string>>) {
      if (const auto& s = v.*(F<I>.member)) __builtin_prefetch(s->data());
    }
  }

  static void write(const R& v, std::string& out) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { (prefetch<I>(v), ...); }
    (std::make_index_sequence<N>{});
    out.push_back('{');
    bool first = true;
    [&]<std::size_t... I>(std::index_sequence<I...>) { (write_field<I>(v, out, first), ...); }
    (std::make_index_sequence<N>{});
    out.push_back('}');
  }

  template <std::size_t I>
  static void add_member(const R& v, Value::Object& o) {
    if (omitted<I>(v)) return;
    o.emplace_hint(o.end(), std::string(F<I>.key), Codec<M<I>>::to_value(v.*(F<I>.member)));
  }
  using AddFn = void (*)(const R&, Value::Object&);
  static constexpr std::array<AddFn, N> adders = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<AddFn, N>{&add_member<I>...};
  }
  (std::make_index_sequence<N>{});

  static Value to_value(const R& v) {
    Value::Object o;
    // Inserting in sorted key order keeps every insertion at the end of the map.
    for (std::size_t i = sorted_next[N]; i < N; i = sorted_next[i]) adders[i](v, o);
    return Value(std::move(o));
  }

  static bool has_non_finite(const R& v) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (json::has_non_finite(v.*(F<I>.member)) || ...);
    }
    (std::make_index_sequence<N>{});
  }
};

}  // namespace vusk::json
