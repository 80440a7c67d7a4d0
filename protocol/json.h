#pragma once
// The JSON layer: a value tree, one streaming reader over text and bytes, and the compact writers.
// Error texts are the ones the rest of the system matches on; keep them byte for byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vusk::json {

struct Error {
  std::string message;

  bool operator==(const Error&) const = default;
};

template <class T>
using Result = std::expected<T, Error>;

// ---------------------------------------------------------------------------------------------
// Value tree

class Reader;

// An object's members in one vector, sorted by key in unsigned byte order (as std::string
// compares), each key once: a map's interface without a heap node per member. Iteration is the
// stored key order. Unlike a map's, inserting or erasing moves the members, so references and
// iterators into the object do not survive either.
template <class V>
class FlatObject {
 public:
  using key_type = std::string;
  using mapped_type = V;
  using value_type = std::pair<std::string, V>;
  using size_type = std::size_t;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  FlatObject() = default;
  // As a map's: a repeated key keeps its first value.
  FlatObject(std::initializer_list<value_type> members) {
    members_.reserve(members.size());
    for (const value_type& m : members) try_emplace(m.first, m.second);
  }

  [[nodiscard]] iterator begin() { return members_.begin(); }
  [[nodiscard]] iterator end() { return members_.end(); }
  [[nodiscard]] const_iterator begin() const { return members_.begin(); }
  [[nodiscard]] const_iterator end() const { return members_.end(); }
  [[nodiscard]] const_iterator cbegin() const { return members_.begin(); }
  [[nodiscard]] const_iterator cend() const { return members_.end(); }
  [[nodiscard]] std::size_t size() const { return members_.size(); }
  [[nodiscard]] bool empty() const { return members_.empty(); }
  void clear() { members_.clear(); }
  void reserve(std::size_t n) { members_.reserve(n); }

  [[nodiscard]] iterator find(std::string_view key) {
    auto it = lower_bound(key);
    return it != members_.end() && it->first == key ? it : members_.end();
  }
  [[nodiscard]] const_iterator find(std::string_view key) const {
    return const_cast<FlatObject*>(this)->find(key);
  }
  [[nodiscard]] bool contains(std::string_view key) const { return find(key) != end(); }
  [[nodiscard]] std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
  [[nodiscard]] V& at(std::string_view key) {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("json object has no such key");
    return it->second;
  }
  [[nodiscard]] const V& at(std::string_view key) const {
    return const_cast<FlatObject*>(this)->at(key);
  }
  V& operator[](std::string_view key) { return try_emplace(key).first->second; }

  // Inserts when the key is absent; an existing member is left as it is.
  template <class K, class... A>
  std::pair<iterator, bool> try_emplace(K&& key, A&&... args) {
    const std::string_view k(key);
    auto it = lower_bound(k);
    if (it != members_.end() && it->first == k) return {it, false};
    it = members_.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                          std::forward_as_tuple(std::forward<A>(args)...));
    return {it, true};
  }
  template <class K, class... A>
  std::pair<iterator, bool> emplace(K&& key, A&&... args) {
    return try_emplace(std::forward<K>(key), std::forward<A>(args)...);
  }
  std::pair<iterator, bool> insert(value_type member) {
    return try_emplace(std::move(member.first), std::move(member.second));
  }
  template <class K, class M>
  std::pair<iterator, bool> insert_or_assign(K&& key, M&& value) {
    auto [it, inserted] = try_emplace(std::forward<K>(key), std::forward<M>(value));
    if (!inserted) it->second = std::forward<M>(value);
    return {it, inserted};
  }
  // Keys that come in sorted order append without a search.
  template <class K, class... A>
  iterator emplace_hint(const_iterator hint, K&& key, A&&... args) {
    const std::string_view k(key);
    if (hint == cend() && (members_.empty() || std::string_view(members_.back().first) < k)) {
      members_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                            std::forward_as_tuple(std::forward<A>(args)...));
      return members_.end() - 1;
    }
    return try_emplace(std::forward<K>(key), std::forward<A>(args)...).first;
  }

  iterator erase(const_iterator it) { return members_.erase(it); }
  std::size_t erase(std::string_view key) {
    auto it = find(key);
    if (it == end()) return 0;
    members_.erase(it);
    return 1;
  }

  friend bool operator==(const FlatObject& a, const FlatObject& b) {
    return a.members_ == b.members_;
  }

 private:
  friend class Reader;  // fills an object in key order from the members it read

  iterator lower_bound(std::string_view key) {
    return std::lower_bound(
        members_.begin(), members_.end(), key,
        [](const value_type& m, std::string_view k) { return std::string_view(m.first) < k; });
  }

  std::vector<value_type> members_;
};

class Value {
 public:
  using Array = std::vector<Value>;
  using Object = FlatObject<Value>;

  // Non-negative integers are always held as u64 and negative ones as i64, so equal numbers
  // compare equal however they were made.
  enum class Type : std::uint8_t { null, boolean, u64, i64, f64, string, array, object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
      Value(I i) {
    if constexpr (std::is_signed_v<I>) {
      if (i < 0) {
        v_ = static_cast<std::int64_t>(i);
        return;
      }
    }
    v_ = static_cast<std::uint64_t>(i);
  }
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  static Value empty_array() { return Value(Array{}); }
  static Value empty_object() { return Value(Object{}); }

  [[nodiscard]] Type type() const { return static_cast<Type>(v_.index()); }
  [[nodiscard]] bool is_null() const { return type() == Type::null; }
  [[nodiscard]] bool is_bool() const { return type() == Type::boolean; }
  [[nodiscard]] bool is_u64() const { return type() == Type::u64; }
  [[nodiscard]] bool is_i64() const { return type() == Type::i64; }
  [[nodiscard]] bool is_integer() const { return is_u64() || is_i64(); }
  [[nodiscard]] bool is_f64() const { return type() == Type::f64; }
  [[nodiscard]] bool is_number() const { return is_integer() || is_f64(); }
  [[nodiscard]] bool is_string() const { return type() == Type::string; }
  [[nodiscard]] bool is_array() const { return type() == Type::array; }
  [[nodiscard]] bool is_object() const { return type() == Type::object; }

  // Unchecked access: the value must be of that type.
  [[nodiscard]] bool as_bool() const { return std::get<bool>(v_); }
  [[nodiscard]] std::uint64_t as_u64() const { return std::get<std::uint64_t>(v_); }
  [[nodiscard]] std::int64_t as_i64() const { return std::get<std::int64_t>(v_); }
  [[nodiscard]] double as_f64() const { return std::get<double>(v_); }
  [[nodiscard]] const std::string& as_string() const { return std::get<std::string>(v_); }
  [[nodiscard]] std::string& as_string() { return std::get<std::string>(v_); }
  [[nodiscard]] const Array& as_array() const { return std::get<Array>(v_); }
  [[nodiscard]] Array& as_array() { return std::get<Array>(v_); }
  [[nodiscard]] const Object& as_object() const { return std::get<Object>(v_); }
  [[nodiscard]] Object& as_object() { return std::get<Object>(v_); }

  // Checked access: nothing when the value is of another type (or, for integers, out of range).
  [[nodiscard]] std::optional<bool> get_bool() const;
  [[nodiscard]] std::optional<std::int64_t> get_i64() const;
  [[nodiscard]] std::optional<std::uint64_t> get_u64() const;
  [[nodiscard]] std::optional<double> get_f64() const;  // any number, integers converted
  [[nodiscard]] const std::string* get_string() const { return std::get_if<std::string>(&v_); }
  [[nodiscard]] const Array* get_array() const { return std::get_if<Array>(&v_); }
  [[nodiscard]] Array* get_array() { return std::get_if<Array>(&v_); }
  [[nodiscard]] const Object* get_object() const { return std::get_if<Object>(&v_); }
  [[nodiscard]] Object* get_object() { return std::get_if<Object>(&v_); }

  // Object member, or nullptr when this is not an object or has no such key.
  [[nodiscard]] const Value* find(std::string_view key) const;
  [[nodiscard]] Value* find(std::string_view key);
  [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Member for reading: a null value when absent or when this is not an object.
  const Value& operator[](std::string_view key) const;
  // Member for writing: a null value becomes an empty object first; the key is inserted if
  // absent. Any other type is a caller error (throws std::bad_variant_access).
  Value& operator[](std::string_view key);
  const Value& operator[](std::size_t index) const { return as_array()[index]; }
  Value& operator[](std::size_t index) { return as_array()[index]; }
  // Removes an object member; false when there was none.
  bool erase(std::string_view key);
  // Appends to an array; a null value becomes an empty array first.
  void push_back(Value v);
  // Elements of an array or members of an object; 0 for anything else.
  [[nodiscard]] std::size_t size() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  friend class Reader;  // builds values in place

  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array,
               Object>
      v_;
};

// Whether the bytes are well-formed UTF-8: no overlong forms, surrogates or code points past
// U+10FFFF.
bool is_utf8(std::string_view bytes);

// Reads one whole document; only blanks may follow it. Errors carry " at line L column C".
Result<Value> parse(std::string_view text);
Result<Value> parse(std::span<const std::uint8_t> bytes);

// Compact text, object keys in sorted byte order, non-finite numbers as null.
void append_text(const Value& v, std::string& out);
std::string dump(const Value& v);
// Whether `text` is exactly what append_text writes for v, found without writing it.
bool is_text_of(const Value& v, std::string_view text);

// ---------------------------------------------------------------------------------------------
// Writers for single tokens

// Quotes and escapes: quotation mark, backslash and control characters; all else as raw bytes.
void write_string(std::string_view s, std::string& out);
// Shortest text that reads back to the same value: plain decimal with a fraction (".0" when
// integral) for decimal exponents -5 to 15, otherwise "1e16", "1.5e-7". Non-finite: "null".
void write_double(double d, std::string& out);
std::string format_double(double d);
void write_integer(std::int64_t i, std::string& out);
void write_integer(std::uint64_t u, std::string& out);

// ---------------------------------------------------------------------------------------------
// Error texts shared by the reader and the record framework (messages without position)

// What a value is, for "invalid type: {found}, expected {}": "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"abc\"", "sequence", "map".
std::string found_text(const Value& v);
std::string found_string(std::string_view s);
std::string found_float(double d);
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string invalid_length(std::size_t length, std::string_view expected);
// "unknown variant `x`, expected `a`" / "`a` or `b`" / "one of `a`, `b`, `c`".
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);

// ---------------------------------------------------------------------------------------------
// Streaming reader

// A number as read: non-negative integers as u64, negative ones as i64, anything with a
// fraction or exponent, "-0" and integers beyond 64 bits as f64.
struct Number {
  enum class Kind : std::uint8_t { u64, i64, f64 };
  Kind kind = Kind::u64;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0;

  [[nodiscard]] double as_double() const {
    switch (kind) {
      case Kind::u64:
        return static_cast<double>(u);
      case Kind::i64:
        return static_cast<double>(i);
      case Kind::f64:
        break;
    }
    return d;
  }
};

// Pull reader over one document held in memory. Every read either succeeds or records one error
// (the first) with its position and returns false; callers then return false straight away.
// Strings are checked to be UTF-8 whether the input came as text or as bytes.
class Reader {
 public:
  static constexpr int kMaxDepth = 128;  // containers nested this deep are refused

  explicit Reader(std::string_view text)
      : begin_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        utf8_known_(is_utf8(text)) {}
  explicit Reader(std::span<const std::uint8_t> bytes)
      : Reader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Skips blanks and returns the next byte without taking it; -1 at the end of the input.
  int peek() {
    skip_blanks();
    return p_ < end_ ? static_cast<unsigned char>(*p_) : -1;
  }
  // Takes the byte that peek() returned.
  void advance() { ++p_; }

  // Fails at the byte peek() would return ("expected value at line 1 column 5").
  bool fail(std::string_view message);
  // Fails at the last byte taken: for errors about a token just read.
  bool fail_after(std::string_view message);
  [[nodiscard]] bool failed() const { return failed_; }
  [[nodiscard]] const Error& error() const { return error_; }
  Error take_error() { return std::move(error_); }

  // Reads whatever token comes next and fails with "invalid type: {found}, expected {expected}"
  // (or with the syntax error met while reading it). Always returns false.
  bool invalid_type(std::string_view expected);

  // Single tokens. Each fails with "invalid type: ..., expected ..." when another kind of value
  // comes next. A string view lives until the next read.
  bool read_string(std::string_view& out);
  bool read_string(std::string& out);
  bool read_number(Number& out);
  bool read_null();
  bool read_bool(bool& out);
  bool read_value(Value& out);
  // The same, handing back the value's text as it stands in the input.
  bool read_value(Value& out, std::string_view& text);
  // Skips one value of any kind, still checking its syntax and nesting depth.
  bool skip_value();
  // Skips one value and hands back its text as it stands in the input.
  bool raw_value(std::string_view& out);

  // Containers. begin_*() takes the opening bracket and counts the nesting level. next_*()
  // returns Next::item before each element or key/value pair (for objects: key read and colon
  // taken), Next::end after taking the closing bracket, and Next::fail on a syntax error.
  // `first` starts true for each container and is kept by the caller between calls.
  enum class Next : std::uint8_t { item, end, fail };
  bool begin_array();
  Next next_element(bool& first);
  bool begin_object();
  Next next_key(bool& first, std::string_view& key);
  // Key read, colon not yet taken: lets a record report a duplicate key at the key itself.
  Next next_key_only(bool& first, std::string_view& key);
  bool take_colon();
  // Closes an array whose caller wanted no more elements: "trailing characters" (or "trailing
  // comma" for ",]") when more follow.
  bool end_array();
  // Leaves a container whose closing bracket the caller took by itself.
  void leave() { --depth_; }

  // The document must end here: only blanks may follow.
  bool finish();

  [[nodiscard]] std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

 private:
  void skip_blanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool enter();
  bool fail_index(std::size_t index, std::string_view message);
  bool read_ident(std::string_view rest);
  // Reads a string; `into` (when given) receives the text of one with escapes, which `out` then
  // views. Without it the string is only checked.
  bool scan_string(std::string_view& out, std::string* into);
  const char* plain_run(const char* s);
  bool decode_escapes(const char* s, std::string_view& out, std::string* into);
  bool scan_number(Number* out);
  bool skip_nested();
  bool read_value_nested(Value& out);
  using MemberStack = std::vector<Value::Object::value_type>;
  static MemberStack& member_stack();
  // The members from `base` on, taken off the stack as one object.
  static Value::Object take_members(MemberStack& stack, std::size_t base);
  static void drop_members(MemberStack& stack, std::size_t base);

  const char* begin_;
  const char* p_;
  const char* end_;
  // Checked once for the whole document, so that strings need not stop at every non-ASCII byte.
  // When false the scan checks each sequence and reports the first bad one where it stands.
  bool utf8_known_;
  int depth_ = 0;
  bool failed_ = false;
  Error error_;
  std::string scratch_;
};

}  // namespace vusk::json
