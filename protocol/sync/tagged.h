#pragma once
// The machinery of the tagged unions (Mutation, ServerEvent). Their codecs are declared in
// protocol/sync/mutation.h and protocol/sync/changes.h and implemented with TaggedCodec in
// mutation.cpp and changes.cpp, so that including a union's header instantiates none of its
// cases' codecs. Templates alone here, and the declarations of tagged.cpp.

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/sync/patch_field.h"

namespace vusk {

// A tagged union is a variant whose cases each name themselves in
// `static constexpr std::string_view kType`, written as one object: "type" first, then the case's
// fields. Read from the object form ("type" anywhere among the keys, exactly once) or the array
// form (the case name, then the case's fields).

namespace sync_detail {

// Where the case name stands and what is left to read once it is known.
struct TagScan {
  std::size_t index = 0;
  bool array = false;
  std::string rest{};  // array form: the array without its first element
};

// Reads a whole document far enough to find the case name, checking the syntax of the rest.
bool scan_tag(std::string_view doc, std::span<const std::string_view> names, std::string_view what,
              TagScan& scan, json::Error& error);
// The case name of a value tree.
bool tag_of(const json::Value& v, std::span<const std::string_view> names, std::string_view what,
            std::size_t& index, std::string& error);
// A reader's message without its " at line L column C".
std::string without_position(std::string message);

// Every case's name, in the variant's order; needs the cases' kType alone, none of their codecs.
template <class V>
inline constexpr int case_names_of = 0;
template <class... Cs>
inline constexpr std::array<std::string_view, sizeof...(Cs)> case_names_of<std::variant<Cs...>>{
    Cs::kType...};

template <class T>
inline constexpr bool is_vector_v = false;
template <class T>
inline constexpr bool is_vector_v<std::vector<T>> = true;

template <class T>
inline constexpr bool is_patch_field_v = false;
template <class T, bool kClearable>
inline constexpr bool is_patch_field_v<PatchField<T, kClearable>> = true;

template <class T>
inline constexpr bool is_variant_v = false;
template <class... Ts>
inline constexpr bool is_variant_v<std::variant<Ts...>> = true;

// Every double, wherever it sits. Unlike json::has_non_finite this counts optional ones too: their
// null would reach the server as "unchanged".
template <class T>
bool any_non_finite(const T& v) {
  if constexpr (std::is_same_v<T, double>) {
    return !std::isfinite(v);
  } else if constexpr (json::is_optional_v<T>) {
    return v.has_value() && any_non_finite(*v);
  } else if constexpr (is_patch_field_v<T>) {
    return v.has_value() && any_non_finite(v.value());
  } else if constexpr (is_vector_v<T>) {
    for (const auto& e : v) {
      if (any_non_finite(e)) return true;
    }
    return false;
  } else if constexpr (is_variant_v<T>) {
    return std::visit([](const auto& c) { return any_non_finite(c); }, v);
  } else if constexpr (json::DescribedRecord<T>) {
    return json::apply_fields(json::Describe<T>::fields, [&v](const auto&... f) {
      return (any_non_finite(v.*(f.member)) || ...);
    });
  } else {
    return false;
  }
}

template <class C>
constexpr bool has_key(std::string_view key) {
  return json::apply_fields(json::Describe<C>::fields,
                            [key](const auto&... f) { return ((f.key == key) || ...); });
}

template <class V, std::size_t I>
bool read_case_text(std::string_view doc, V& out, json::Error& error) {
  json::Reader in(doc);
  auto& c = out.template emplace<I>();
  if (!json::Codec<std::variant_alternative_t<I, V>>::read(in, c) || !in.finish()) {
    error = in.take_error();
    return false;
  }
  return true;
}

template <class V, std::size_t I>
bool read_case_tree(const json::Value& v, V& out, std::string& error) {
  return json::Codec<std::variant_alternative_t<I, V>>::read(v, out.template emplace<I>(), error);
}

template <class V>
using TextReader = bool (*)(std::string_view, V&, json::Error&);
template <class V>
using TreeReader = bool (*)(const json::Value&, V&, std::string&);

template <class V, std::size_t... I>
constexpr std::array<TextReader<V>, sizeof...(I)> text_readers(std::index_sequence<I...>) {
  return {&read_case_text<V, I>...};
}
template <class V, std::size_t... I>
constexpr std::array<TreeReader<V>, sizeof...(I)> tree_readers(std::index_sequence<I...>) {
  return {&read_case_tree<V, I>...};
}
template <class V, std::size_t... I>
constexpr bool cases_have_type_key(std::index_sequence<I...>) {
  return (has_key<std::variant_alternative_t<I, V>>("type") || ...);
}

template <std::size_t N>
constexpr bool distinct(const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (names[i] == names[j]) return false;
    }
  }
  return true;
}

template <class V, class Self>
struct TaggedCodec {
  static constexpr std::size_t N = std::variant_size_v<V>;
  using Indices = std::make_index_sequence<N>;

  static constexpr std::array<std::string_view, N> names = case_names_of<V>;
  static constexpr std::array<TextReader<V>, N> text_readers =
      sync_detail::text_readers<V>(Indices{});
  static constexpr std::array<TreeReader<V>, N> tree_readers =
      sync_detail::tree_readers<V>(Indices{});

  static_assert(distinct(names), "case names must be distinct");
  static_assert(!cases_have_type_key<V>(Indices{}), "no case may have a \"type\" field");

  static std::string what() { return "internally tagged enum " + std::string(Self::name); }

  // One whole document: the case name is found first, then the case is read from the same text,
  // where "type" is a key the case does not know. Reading the text twice, rather than through a
  // value tree, keeps "duplicate field" failures inside nested records.
  static bool read_document(std::string_view doc, V& out, json::Error& error) {
    TagScan scan;
    if (!scan_tag(doc, names, what(), scan, error)) return false;
    return text_readers[scan.index](scan.array ? std::string_view(scan.rest) : doc, out, error);
  }

  static bool read(json::Reader& in, V& out) {
    int c = in.peek();
    if (c != '{' && c != '[') return in.invalid_type(what());
    std::string_view raw{};
    if (!in.raw_value(raw)) return false;
    json::Error error;
    if (!read_document(raw, out, error)) return in.fail_after(without_position(error.message));
    return true;
  }

  static bool read(const json::Value& in, V& out, std::string& error) {
    std::size_t index = 0;
    if (!tag_of(in, names, what(), index, error)) return false;
    if (const json::Value::Array* a = in.get_array()) {
      json::Value rest(json::Value::Array(a->begin() + 1, a->end()));
      return tree_readers[index](rest, out, error);
    }
    return tree_readers[index](in, out, error);
  }

  static void write(const V& v, std::string& out) {
    out.append("{\"type\":");
    json::write_string(names[v.index()], out);
    std::size_t at = out.size();
    std::visit([&out](const auto& c) { json::append_text(c, out); }, v);
    // The case wrote its own object; join its fields onto ours.
    if (out[at + 1] == '}') {
      out.erase(at, 1);
    } else {
      out[at] = ',';
    }
  }

  static json::Value to_value(const V& v) {
    json::Value o = std::visit([](const auto& c) { return json::to_value(c); }, v);
    o["type"] = json::Value(names[v.index()]);
    return o;
  }

  static bool has_non_finite(const V& v) { return any_non_finite(v); }
};

}  // namespace sync_detail

}  // namespace vusk
