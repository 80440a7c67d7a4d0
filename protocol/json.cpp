/*
 * Turns JSON text into a tree of Values or into single tokens, writes Values back as compact text,
 * and words the errors for both directions. A Reader walks the bytes once: a caller takes strings,
 * numbers and containers piece by piece, or has whole values built or skipped by recursive calls
 * on the same token methods. Its first failure is recorded with its line and column, later ones
 * leave that record alone, and every read returns false or Next::fail so callers can stop at once.
 * The writers append to a string the caller owns, and is_text_of compares a Value with text
 * without writing the whole of it. The detail functions at the end map names and integers for both
 * sources, the Reader and the finished Value, in the same error wording.
 */
#include "protocol/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "protocol/record.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace vusk::json {

// ---------------------------------------------------------------------------------------------
// Value

std::optional<bool> Value::get_bool() const {
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

// scan_number stores every non-negative integer it can hold as u64, so a plain 5 from a document
// arrives here unsigned and has to be converted. A u64 above the signed maximum, such as
// 9223372036854775808, gives nothing instead of wrapping to a negative number.
std::optional<std::int64_t> Value::get_i64() const {
  if (const std::int64_t* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (const std::uint64_t* u = std::get_if<std::uint64_t>(&v_)) {
    if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(*u);
  }
  return std::nullopt;
}

// Only the unsigned form counts: a number held as i64 gives nothing, even though get_i64 converts
// in the other direction.
std::optional<std::uint64_t> Value::get_u64() const {
  if (const std::uint64_t* u = std::get_if<std::uint64_t>(&v_)) return *u;
  return std::nullopt;
}

// Takes any of the three number forms. Integers beyond 2^53 may lose their low digits in the
// conversion, so exact values should be taken with get_i64 or get_u64.
std::optional<double> Value::get_f64() const {
  switch (type()) {
    case Type::u64:
      return static_cast<double>(as_u64());
    case Type::i64:
      return static_cast<double>(as_i64());
    case Type::f64:
      return as_f64();
    default:
      return std::nullopt;
  }
}

// A null result means either that this is no object or that the key is absent; the two are not
// told apart. The pointer goes into the object's own storage, so don't keep it across a change to
// that object.
const Value* Value::find(std::string_view key) const {
  const Object* o = get_object();
  if (o == nullptr) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

Value* Value::find(std::string_view key) {
  Object* o = get_object();
  if (o == nullptr) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

// Missing keys and values that are no objects both give one shared null, so lookups can be
// chained: v["a"]["b"] is null when "a" is absent. The returned reference must not be taken as
// proof that the key exists.
const Value& Value::operator[](std::string_view key) const {
  static const Value null;
  const Value* v = find(key);
  return v != nullptr ? *v : null;
}

// Only a null turns into an empty object here, which lets a fresh Value be filled key by key. A
// value of another type is not replaced and goes to as_object() as it is.
Value& Value::operator[](std::string_view key) {
  if (is_null()) v_ = Object{};
  return as_object()[key];
}

// True only when a member was really removed; a value that is no object and a missing key both
// give false.
bool Value::erase(std::string_view key) {
  Object* o = get_object();
  if (o == nullptr) return false;
  auto it = o->find(key);
  if (it == o->end()) return false;
  o->erase(it);
  return true;
}

// As with the mutable operator[], a null first becomes an empty container, here an array, so a
// fresh Value can be appended to directly.
void Value::push_back(Value v) {
  if (is_null()) v_ = Array{};
  as_array().push_back(std::move(v));
}

// Counts elements or members only. A string gives 0, not its length, just like null, booleans and
// numbers.
std::size_t Value::size() const {
  if (const Array* a = get_array()) return a->size();
  if (const Object* o = get_object()) return o->size();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Scanning helpers

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Bytes that end a plain run inside a string being read: quote, backslash, control characters
// and anything that is not ASCII (checked as UTF-8).
constexpr auto kStringStop = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  for (int c = 0x80; c < 0x100; ++c) t[c] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}();

// Bytes that need an escape when written.
constexpr auto kEscape = [] {
  // Unlike kStringStop this leaves bytes from 0x80 up alone, since UTF-8 text is written and, once
  // known to be valid, read without a stop. The vector loops in find_escape and put_escaped test
  // for the same set and must change together with this table.
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}();

// Returns the first stopping byte, or `end` when there is none, so callers must compare with `end`
// before reading the result. The vector loop runs while 16 bytes are left and the table handles
// the rest.
const char* find_string_stop(const char* s, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - s >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    // Signed compare: bytes >= 0x80 are negative, so one test catches controls and non-ASCII.
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                               _mm_cmplt_epi8(v, space));
    int mask = _mm_movemask_epi8(hit);
    // Bit i of the mask stands for byte i, so the lowest set bit is the first hit: a mask of
    // binary 101000 gives s + 3.
    if (mask != 0) return s + __builtin_ctz(static_cast<unsigned>(mask));
    s += 16;
  }
#endif
  while (s < end && !kStringStop[static_cast<unsigned char>(*s)]) ++s;
  return s;
}

// Inlined: it runs once for nearly every string read, most of them a few bytes long, where a
// call costs as much as the scan.
[[gnu::always_inline]] inline const char* find_escape(const char* s, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i limit = _mm_set1_epi8(0x1f);
  while (end - s >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    // An unsigned maximum with 0x1f equals 0x1f only for bytes 0x00 to 0x1f: 0x0A becomes 0x1f and
    // matches, 0xC3 stays 0xC3 and does not. The signed compare used in find_string_stop would
    // also stop at every non-ASCII byte, which is not wanted here.
    __m128i ctrl = _mm_cmpeq_epi8(_mm_max_epu8(v, limit), limit);
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), ctrl);
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return s + __builtin_ctz(static_cast<unsigned>(mask));
    s += 16;
  }
#endif
  while (s < end && !kEscape[static_cast<unsigned char>(*s)]) ++s;
  return s;
}

// Length of the UTF-8 sequence at s (first byte >= 0x80), or 0 when it is not well formed:
// overlong forms, surrogates and code points past U+10FFFF are refused.
std::size_t utf8_sequence(const char* s, const char* end) {
  // The caller must have at least one byte at s, because the first is read before the length is
  // looked at; later bytes are read only after `avail` has allowed them.
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  auto cont = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  std::size_t avail = static_cast<std::size_t>(end - s);
  unsigned char c0 = at(0);
  // Two-byte leads start at C2: C0 and C1 could only spell code points below 0x80, which belong in
  // one byte, so they fall through to the final 0.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    return avail >= 2 && cont(at(1)) ? 2 : 0;
  }
  if (c0 >= 0xE0 && c0 <= 0xEF) {
    if (avail < 3) return 0;
    unsigned char c1 = at(1);
    // Only the second byte's range varies with the lead. After E0 it starts at A0, since less
    // would be an overlong form; after ED it stops at 9F, since ED A0 and up would spell the
    // surrogates from U+D800.
    unsigned char lo = c0 == 0xE0 ? 0xA0 : 0x80;
    unsigned char hi = c0 == 0xED ? 0x9F : 0xBF;
    return c1 >= lo && c1 <= hi && cont(at(2)) ? 3 : 0;
  }
  if (c0 >= 0xF0 && c0 <= 0xF4) {
    if (avail < 4) return 0;
    unsigned char c1 = at(1);
    // After F0 the second byte starts at 90, below which the code point would fit in three bytes;
    // after F4 it stops at 8F, because F4 8F BF BF is U+10FFFF, the last code point.
    unsigned char lo = c0 == 0xF0 ? 0x90 : 0x80;
    unsigned char hi = c0 == 0xF4 ? 0x8F : 0xBF;
    return c1 >= lo && c1 <= hi && cont(at(2)) && cont(at(3)) ? 4 : 0;
  }
  return 0;
}

// Appends one code point as one to four bytes: U+20AC takes the three-byte branch and becomes E2
// 82 AC. The range is not checked here; decode_escapes has already refused lone surrogates and
// joined the pairs.
void append_utf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether a number that from_chars found out of range is too small (rounds to zero) rather than
// too large: compares the position of its first significant digit with the exponent.
bool underflows(const char* s, const char* end) {
  if (s < end && *s == '-') ++s;
  std::int64_t magnitude = 0;  // decimal exponent of the first significant digit, roughly
  bool seen_digit = false;
  bool in_fraction = false;
  std::int64_t int_digits = 0;
  std::int64_t leading_frac_zeros = 0;
  for (; s < end && *s != 'e' && *s != 'E'; ++s) {
    if (*s == '.') {
      in_fraction = true;
      continue;
    }
    if (!in_fraction) {
      if (seen_digit || *s != '0') {
        seen_digit = true;
        ++int_digits;
      }
    } else if (!seen_digit) {
      if (*s == '0') {
        ++leading_frac_zeros;
      } else {
        seen_digit = true;
      }
    }
  }
  // Gives the place of the first significant digit relative to the decimal point. "12e400" has two
  // integer digits, so 2 + 400 = 402 and it is too large; "0.001e-400" has two leading zeros, so
  // -2 - 400 = -402 and it is too small.
  magnitude = int_digits > 0 ? int_digits : -leading_frac_zeros;
  std::int64_t exp = 0;
  if (s < end) {
    ++s;
    bool neg = false;
    if (s < end && (*s == '+' || *s == '-')) neg = *s++ == '-';
    for (; s < end; ++s) {
      // Further digits are ignored once the exponent has reached 100000000, so an absurdly long
      // exponent cannot overflow the sum; by then its sign alone settles the answer for any number
      // of ordinary length.
      if (exp < 100000000) exp = exp * 10 + (*s - '0');
    }
    if (neg) exp = -exp;
  }
  // A rough sum is enough, since numbers that a double cannot hold lie hundreds of decimal places
  // away from 1 on either side.
  return magnitude + exp <= 0;
}

// Debug-style quoting for error texts: escapes quote, backslash and control characters.
std::string debug_quote(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// UTF-8 check of a whole document

namespace {

// Skips ASCII 16 bytes at a time by testing that no top bit is set, and hands each non-ASCII lead
// to utf8_sequence. After each sequence the fast skip is tried again, so mostly-ASCII text stays
// quick.
bool is_utf8_scalar(const char* s, const char* end) {
  while (s < end) {
#if defined(__SSE2__)
    while (end - s >= 16 &&
           _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))) == 0) {
      s += 16;
    }
#endif
    while (s < end && static_cast<unsigned char>(*s) < 0x80) ++s;
    if (s == end) break;
    const std::size_t n = utf8_sequence(s, end);
    if (n == 0) return false;
    s += n;
  }
  return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Says only that the AVX2 code is compiled in. Each of its functions carries its own target
// attribute, so the rest of the program needs no AVX2, and is_utf8 asks the processor before
// calling it.
#define VUSK_JSON_AVX2 1

// Each byte checked against the one to three before it with three table lookups (bit flags of
// the faults a pair of bytes can show), 32 bytes at a time.
class Avx2Utf8 {
 public:
  __attribute__((target("avx2"))) static bool check(const char* s, const char* end) {
    // Zeroed state stands for ASCII before the text, so a continuation byte at the very start is
    // reported as one that follows ASCII.
    State state{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    while (end - s >= 32) {
      block(state, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
      s += 32;
    }
    // Zeros after the last bytes close whatever they left open, as an error.
    alignas(32) char tail[32] = {};
    // At most 31 bytes are left, so at least one zero follows them. When the length is a multiple
    // of 32 the whole block is zeros, and it is still needed: it moves a sequence left open at the
    // end of the last full block into the error.
    std::memcpy(tail, s, static_cast<std::size_t>(end - s));
    block(state, _mm256_load_si256(reinterpret_cast<const __m256i*>(tail)));
    const __m256i error = _mm256_or_si256(state.error, state.incomplete);
    return _mm256_testz_si256(error, error) != 0;
  }

 private:
  struct State {
    // `error` gathers the faults of all blocks and is looked at only once, at the end, so bad text
    // does not stop the scan early. `prev_input` supplies the last three bytes before a block, and
    // `incomplete` is nonzero when that block ended in the middle of a sequence.
    __m256i error, prev_input, incomplete;
  };

  __attribute__((target("avx2"))) static void block(State& state, __m256i input) {
    if (_mm256_movemask_epi8(input) == 0) {
      // ASCII: only a sequence left open by the block before can be wrong.
      state.error = _mm256_or_si256(state.error, state.incomplete);
      state.incomplete = _mm256_setzero_si256();
    } else {
      // Here `incomplete` need not be added: faults() sees the previous block through prev_input
      // and finds a missing continuation itself.
      state.error = _mm256_or_si256(state.error, faults(input, state.prev_input));
      state.incomplete = incomplete(input);
    }
    // Stored for ASCII blocks too, since the first bytes of the next block are judged by what
    // stands before them.
    state.prev_input = input;
  }

  // The shift is a template argument: the instruction takes it as an immediate, which an
  // unoptimised build cannot derive from a function argument.
  template <int N>
  __attribute__((target("avx2"))) static __m256i prev(__m256i input, __m256i prev_input) {
    // The byte-align instruction works inside each 16-byte half, so the half that precedes each
    // half is lined up first: the upper half of the previous block, then the lower half of this
    // one. Byte i of the result is then the byte N places earlier in the text.
    const __m256i shifted = _mm256_permute2x128_si256(prev_input, input, 0x21);
    return _mm256_alignr_epi8(input, shifted, 16 - N);
  }

  __attribute__((target("avx2"))) static __m256i lookup(__m256i index, const std::uint8_t* t) {
    // The shuffle also looks up within each 16-byte half, hence the table is copied into both.
    // Indexes must be 0 to 15, because a set top bit would give zero instead of an entry; callers
    // mask them first.
    const __m256i table =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
    return _mm256_shuffle_epi8(table, index);
  }

  __attribute__((target("avx2"))) static __m256i high_nibbles(__m256i v) {
    // There is no shift for single bytes, so 16-bit units are shifted and the mask clears the bits
    // that came over from the neighbouring byte.
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
  }

  __attribute__((target("avx2"))) static __m256i faults(__m256i input, __m256i prev_input) {
    constexpr std::uint8_t kTooShort = 1 << 0;   // lead byte, then no continuation
    constexpr std::uint8_t kTooLong = 1 << 1;    // ASCII, then a continuation
    constexpr std::uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
    constexpr std::uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5..FF
    constexpr std::uint8_t kSurrogate = 1 << 4;  // ED A0..BF
    constexpr std::uint8_t kOverlong2 = 1 << 5;  // C0, C1
    constexpr std::uint8_t kTooLarge1000 = 1 << 6;
    // Shares its bit with kTooLarge1000, as one byte holds only eight flags. Nothing is lost: both
    // are errors, and the low nibble of the first byte keeps them apart, 0 for F0 and 5 or more
    // for F5 to FF. F4 80..8F has neither, so it passes.
    constexpr std::uint8_t kOverlong4 = 1 << 6;  // F0 80..8F
    constexpr std::uint8_t kTwoConts = 1 << 7;   // continuation after continuation
    // These three faults do not depend on the low nibble of the first byte, so every entry of
    // kByte1Low carries them; left out there, the AND of the three lookups would erase them.
    constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
    alignas(16) static constexpr std::uint8_t kByte1High[16] = {
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTwoConts,
        kTwoConts,
        kTwoConts,
        kTwoConts,
        kTooShort | kOverlong2,
        kTooShort,
        kTooShort | kOverlong3 | kSurrogate,
        kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
    alignas(16) static constexpr std::uint8_t kByte1Low[16] = {
        kCarry | kOverlong3 | kOverlong2 | kOverlong4,
        kCarry | kOverlong2,
        kCarry,
        kCarry,
        kCarry | kTooLarge,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000};
    alignas(16) static constexpr std::uint8_t kByte2High[16] = {
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort};
    const __m256i prev1 = prev<1>(input, prev_input);
    // A flag survives only if all three tables hold it. For ED A0, entry E of the first, D of the
    // second and A of the third share just kSurrogate; for C3 41, entries C, 3 and 4 share just
    // kTooShort.
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(lookup(high_nibbles(prev1), kByte1High),
                         lookup(_mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)), kByte1Low)),
        lookup(high_nibbles(input), kByte2High));
    // The third and fourth bytes of long sequences must be continuations, and only they may.
    const __m256i prev2 = prev<2>(input, prev_input);
    const __m256i prev3 = prev<3>(input, prev_input);
    // Saturating subtraction of 0x60 leaves the top bit set only for bytes from E0 up: E2 gives
    // 82, DF gives 7F. The line for the fourth byte does the same with 0x70 and leads from F0 up.
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth =
        _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i must_be_cont =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    // kTwoConts is the top bit, the same bit as must_be_cont, so the two cancel where a
    // continuation is due. In E2 82 AC both are set at AC and the result is 0; in E2 82 41 only
    // must_be_cont is set at 41, and the bit stays as an error.
    return _mm256_xor_si256(must_be_cont, special);
  }

  // Nonzero where the block's last bytes start a sequence that runs past it.
  __attribute__((target("avx2"))) static __m256i incomplete(__m256i input) {
    // Only the last three places can leave a sequence open: a lead from F0 three bytes before the
    // end, from E0 two before, from C0 in the last. Subtracting 0xFF elsewhere saturates to zero,
    // so those bytes never count.
    static constexpr std::uint8_t kMax[32] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,    0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,    0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1};
    return _mm256_subs_epu8(input, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMax)));
  }
};

#endif

}  // namespace

bool is_utf8(std::string_view bytes) {
  const char* s = bytes.data();
  const char* end = s + bytes.size();
#if defined(VUSK_JSON_AVX2)
  // The processor is asked once and the answer kept. Both checkers must accept exactly the same
  // texts, or the result would depend on the machine.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return Avx2Utf8::check(s, end);
#endif
  return is_utf8_scalar(s, end);
}

// ---------------------------------------------------------------------------------------------
// Reader: errors

bool Reader::fail_index(std::size_t index, std::string_view message) {
  // The first error is kept, since failures reported while callers unwind would name a less useful
  // place. The constant false lets callers write `return fail(...)`.
  if (failed_) return false;
  failed_ = true;
  std::size_t line_start = 0;
  std::size_t line = 1;
  for (std::size_t i = 0; i < index; ++i) {
    if (begin_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  error_.message = fmt::format("{} at line {} column {}", message, line, index - line_start);
  return false;
}

bool Reader::fail(std::string_view message) {
  std::size_t len = static_cast<std::size_t>(end_ - begin_);
  // Counts the byte at the read position as included, so the column names the offending byte
  // itself, and stops at the text's length when the reader is already at the end. fail_after is
  // for positions that already stand behind what was wrong.
  return fail_index(std::min(len, offset() + 1), message);
}

bool Reader::fail_after(std::string_view message) { return fail_index(offset(), message); }

bool Reader::enter() {
  // Each successful enter() must be matched by one step down when the container closes, done in
  // next_element, next_key_only and end_array, or by a caller's leave(). Besides limiting the
  // document, this bounds the recursion of read_value_nested and skip_nested.
  if (++depth_ >= kMaxDepth) return fail("recursion limit exceeded");
  return true;
}

// Called when the next token has the wrong type. Scalars are read in full, so that the message can
// quote them and the position stands behind them; a scalar that is itself malformed reports its
// own error instead. Arrays and objects are not read, and the error points at their opening
// bracket.
bool Reader::invalid_type(std::string_view expected) {
  std::string found;
  switch (peek()) {
    case -1:
      return fail("EOF while parsing a value");
    case 'n':
      if (!read_ident("null")) return false;
      found = "null";
      break;
    case 't':
    case 'f': {
      bool b = false;
      if (!read_bool(b)) return false;
      found = b ? "boolean `true`" : "boolean `false`";
      break;
    }
    case '"': {
      std::string_view s;
      // This may overwrite scratch_, so a view from an earlier read_string must not be used after
      // a type error.
      if (!scan_string(s, &scratch_)) return false;
      found = found_string(s);
      break;
    }
    case '[':
      return fail(json::invalid_type("sequence", expected));
    case '{':
      return fail(json::invalid_type("map", expected));
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      Number n;
      if (!read_number(n)) return false;
      switch (n.kind) {
        case Number::Kind::u64:
          found = fmt::format("integer `{}`", n.u);
          break;
        case Number::Kind::i64:
          found = fmt::format("integer `{}`", n.i);
          break;
        case Number::Kind::f64:
          found = found_float(n.d);
          break;
      }
      break;
    }
    default:
      return fail("expected value");
  }
  return fail_after(json::invalid_type(found, expected));
}

// ---------------------------------------------------------------------------------------------
// Reader: tokens

bool Reader::read_ident(std::string_view word) {
  // Every word is four or five letters: the first four are compared as one number, and the loop
  // below runs only to find where a word breaks off.
  if (end_ - p_ >= static_cast<std::ptrdiff_t>(word.size())) {
    std::uint32_t have = 0;
    std::uint32_t want = 0;
    std::memcpy(&have, p_, 4);
    std::memcpy(&want, word.data(), 4);
    if (have == want && (word.size() == 4 || p_[4] == word[4])) {
      p_ += word.size();
      return true;
    }
  }
  ++p_;  // the first letter, already looked at
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (p_ == end_) return fail("EOF while parsing a value");
    if (*p_ != word[i]) {
      // Steps over the wrong letter so that the reported column includes it: "nulx" fails at
      // column 4.
      ++p_;
      return fail_after("expected ident");
    }
    ++p_;
  }
  return true;
}

bool Reader::read_null() {
  if (peek() != 'n') return invalid_type("unit");
  return read_ident("null");
}

bool Reader::read_bool(bool& out) {
  int c = peek();
  if (c != 't' && c != 'f') return invalid_type("a boolean");
  if (c == 't') {
    // Set before the word has been checked, so `out` means something only when the call returns
    // true.
    out = true;
    return read_ident("true");
  }
  out = false;
  return read_ident("false");
}

[[gnu::always_inline]] inline const char* Reader::plain_run(const char* s) {
  // With utf8_known_ set the text counts as already checked and only quotes, backslashes and
  // controls stop the run. Otherwise each non-ASCII sequence is checked on the way, and nullptr
  // says the error is already recorded, so callers just return false.
  if (utf8_known_) return find_escape(s, end_);
  for (;;) {
    s = find_string_stop(s, end_);
    if (s == end_ || static_cast<unsigned char>(*s) < 0x80) return s;
    const std::size_t n = utf8_sequence(s, end_);
    if (n == 0) {
      p_ = s;
      fail("invalid unicode code point");
      return nullptr;
    }
    s += n;
  }
}

// The read position must be at the opening quote. Without escapes `out` views the document itself;
// with escapes it views `into`, so it lasts only until that buffer changes. With a null `into` the
// string is only checked, and `out` comes back empty if it held an escape.
bool Reader::scan_string(std::string_view& out, std::string* into) {
  const char* start = p_ + 1;
  const char* s = plain_run(start);
  if (s == nullptr) return false;
  if (s == end_) {
    p_ = end_;
    return fail("EOF while parsing a string");
  }
  const char c = *s;
  if (c == '"') {
    out = std::string_view(start, static_cast<std::size_t>(s - start));
    p_ = s + 1;
    return true;
  }
  if (c == '\\') {
    if (into) {
      // The decoded text is no longer than the raw one up to the next quote, unless that quote
      // is escaped: room for it up front saves the string growing run by run.
      const auto* quote =
          static_cast<const char*>(std::memchr(s, '"', static_cast<std::size_t>(end_ - s)));
      into->reserve(static_cast<std::size_t>((quote ? quote : end_) - start));
      into->assign(start, static_cast<std::size_t>(s - start));
    }
    p_ = s;
    return decode_escapes(s, out, into);
  }
  p_ = s;
  return fail("control character (\\u0000-\\u001F) found while parsing a string");
}

// The rest of a string from its first backslash on, appended to `into`.
bool Reader::decode_escapes(const char* s, std::string_view& out, std::string* into) {
  // Reads four hex digits without moving `s`; the caller steps over them after success. Fewer than
  // four bytes left counts as the end of the text, whatever those bytes are.
  auto hex4 = [&](const char* h, std::uint32_t& v) {
    if (end_ - h < 4) {
      p_ = end_;
      return fail("EOF while parsing a string");
    }
    v = 0;
    for (int i = 0; i < 4; ++i) {
      int d = hex_digit(h[i]);
      if (d < 0) {
        p_ = h + i;
        return fail("invalid escape");
      }
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
  };
  for (;;) {
    const char* run = s;
    s = plain_run(s);
    if (s == nullptr) return false;
    if (into) into->append(run, static_cast<std::size_t>(s - run));
    if (s == end_) {
      p_ = end_;
      return fail("EOF while parsing a string");
    }
    const char c = *s;
    if (c == '"') {
      // The view is taken only here, after the last append, because growing `into` may move its
      // characters.
      out = into ? std::string_view(*into) : std::string_view();
      p_ = s + 1;
      return true;
    }
    if (c != '\\') {
      p_ = s;
      return fail("control character (\\u0000-\\u001F) found while parsing a string");
    }
    ++s;
    if (s == end_) {
      p_ = end_;
      return fail("EOF while parsing a string");
    }
    char e = *s++;
    char plain = 0;
    switch (e) {
      case '"':
        plain = '"';
        break;
      case '\\':
        plain = '\\';
        break;
      case '/':
        plain = '/';
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u': {
        std::uint32_t n = 0;
        if (!hex4(s, n)) return false;
        s += 4;
        if (n >= 0xDC00 && n <= 0xDFFF) {
          p_ = s;
          return fail_after("lone leading surrogate in hex escape");
        }
        if (n >= 0xD800 && n <= 0xDBFF) {
          if (s == end_) {
            p_ = end_;
            return fail("EOF while parsing a string");
          }
          if (*s != '\\') {
            p_ = s;
            return fail("unexpected end of hex escape");
          }
          ++s;
          if (s == end_) {
            p_ = end_;
            return fail("EOF while parsing a string");
          }
          if (*s != 'u') {
            p_ = s;
            return fail("unexpected end of hex escape");
          }
          ++s;
          std::uint32_t n2 = 0;
          if (!hex4(s, n2)) return false;
          s += 4;
          if (n2 < 0xDC00 || n2 > 0xDFFF) {
            p_ = s;
            return fail_after("lone leading surrogate in hex escape");
          }
          n = 0x10000 + (((n - 0xD800) << 10) | (n2 - 0xDC00));
        }
        if (into) append_utf8(n, *into);
        // The text has been appended already; going on to the push_back below would add a zero
        // byte after it.
        continue;
      }
      default:
        p_ = s;
        return fail_after("invalid escape");
    }
    if (into) into->push_back(plain);
  }
}

// The view points into the document, or into scratch_ if the string had escapes. Copy it before
// the next read, which may reuse scratch_.
bool Reader::read_string(std::string_view& out) {
  if (peek() != '"') return invalid_type("a string");
  return scan_string(out, &scratch_);
}

// Uses `out` itself as the decoding buffer, so an escaped string is not copied a second time.
// After a failure it may hold part of the text.
bool Reader::read_string(std::string& out) {
  if (peek() != '"') return invalid_type("a string");
  std::string_view s;
  if (!scan_string(s, &out)) return false;
  // A string with escapes is already decoded into `out`.
  if (s.data() != out.data()) out.assign(s.data(), s.size());
  return true;
}

// Checks the grammar first and converts afterwards; the caller must have seen a minus sign or a
// digit at the read position. With a null `out` the work ends after the grammar, so skipping
// accepts 1e999 while reading it fails as out of range.
bool Reader::scan_number(Number* out) {
  const char* start = p_;
  const char* s = p_;
  bool neg = false;
  if (*s == '-') {
    neg = true;
    ++s;
  }
  if (s == end_ || !is_digit(*s)) {
    p_ = s;
    return s == end_ ? fail_after("invalid number") : fail("invalid number");
  }
  std::uint64_t v = 0;
  bool overflow = false;
  // A leading zero must stand alone in the integer part: "0", "0.5" and "0e1" pass, "01" does not.
  if (*s == '0') {
    ++s;
    if (s < end_ && is_digit(*s)) {
      p_ = s;
      return fail("invalid number");
    }
  } else {
    // 19 digits always fit; only longer runs need the overflow test.
    const char* fast_end = end_ - s > 19 ? s + 19 : end_;
    while (s < fast_end && is_digit(*s)) v = v * 10 + static_cast<unsigned>(*s++ - '0');
    while (s < end_ && is_digit(*s)) {
      unsigned d = static_cast<unsigned>(*s++ - '0');
      // True exactly when v * 10 + d would pass the u64 maximum, tested without computing it. For
      // v = 1844674407370955161 the digit 5 still fits and 6 does not. After that v stays frozen
      // and the number is read as a float.
      if (v > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
        overflow = true;
      } else if (!overflow) {
        v = v * 10 + d;
      }
    }
  }
  bool is_float = false;
  if (s < end_ && *s == '.') {
    ++s;
    if (s == end_) {
      p_ = s;
      return fail("EOF while parsing a value");
    }
    if (!is_digit(*s)) {
      p_ = s;
      return fail("invalid number");
    }
    while (s < end_ && is_digit(*s)) ++s;
    is_float = true;
  }
  if (s < end_ && (*s == 'e' || *s == 'E')) {
    ++s;
    if (s < end_ && (*s == '+' || *s == '-')) ++s;
    if (s == end_) {
      p_ = s;
      return fail("EOF while parsing a value");
    }
    if (!is_digit(*s)) {
      p_ = s;
      return fail("invalid number");
    }
    while (s < end_ && is_digit(*s)) ++s;
    is_float = true;
  }
  p_ = s;
  if (out == nullptr) return true;
  if (!is_float && !overflow) {
    if (!neg) {
      out->kind = Number::Kind::u64;
      out->u = v;
      return true;
    }
    // The magnitude of the lowest i64 is one more than the highest positive value, so
    // -9223372036854775808 is set directly: negating it after the cast would overflow.
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
    if (v != 0 && v <= kMinMagnitude) {
      out->kind = Number::Kind::i64;
      out->i = v == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(v);
      return true;
    }
    // "-0" and integers below i64 read as floats.
  }
  double d = 0;
  // Converts again from the raw text, sign included, and not from v, which may have stopped at an
  // overflow. Positive integers above the u64 range also come here, so 18446744073709551616 is
  // read as a float.
  auto r = std::from_chars(start, s, d);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars reports too small and too large alike. 1e-400 is accepted as zero with its sign
    // kept, whereas 1e400 is an error.
    if (!underflows(start, s)) return fail_after("number out of range");
    d = neg ? -0.0 : 0.0;
  } else if (r.ec != std::errc() || r.ptr != s) {
    return fail_after("invalid number");
  }
  if (!std::isfinite(d)) return fail_after("number out of range");
  out->kind = Number::Kind::f64;
  out->d = d;
  return true;
}

bool Reader::read_number(Number& out) {
  int c = peek();
  if (c != '-' && (c < '0' || c > '9')) return invalid_type("a number");
  return scan_number(&out);
}

// ---------------------------------------------------------------------------------------------
// Reader: containers

bool Reader::begin_array() {
  if (peek() != '[') return invalid_type("a sequence");
  // The depth is checked before the bracket is stepped over, so a document nested too deeply is
  // reported at that very bracket.
  if (!enter()) return false;
  ++p_;
  return true;
}

bool Reader::begin_object() {
  if (peek() != '{') return invalid_type("a map");
  if (!enter()) return false;
  ++p_;
  return true;
}

// Call with `first` true at the start, and read or skip exactly one value after each Next::item.
// Next::end has already taken the bracket and lowered the depth. For the first element no comma is
// looked for, so in "[,1]" it is the value read that fails.
Reader::Next Reader::next_element(bool& first) {
  skip_blanks();
  if (p_ == end_) return fail("EOF while parsing a list"), Next::fail;
  char c = *p_;
  if (c == ']') {
    ++p_;
    --depth_;
    return Next::end;
  }
  if (first) {
    first = false;
    return Next::item;
  }
  if (c != ',') return fail("expected `,` or `]`"), Next::fail;
  ++p_;
  skip_blanks();
  if (p_ == end_) return fail("EOF while parsing a value"), Next::fail;
  if (*p_ == ']') return fail("trailing comma"), Next::fail;
  return Next::item;
}

// Stops before the colon; next_key is the form that takes it too. The key may live in scratch_, so
// compare or copy it before reading the member's value.
Reader::Next Reader::next_key_only(bool& first, std::string_view& key) {
  skip_blanks();
  if (p_ == end_) return fail("EOF while parsing an object"), Next::fail;
  char c = *p_;
  if (c == '}') {
    ++p_;
    --depth_;
    return Next::end;
  }
  if (first) {
    first = false;
    if (c != '"') return fail("key must be a string"), Next::fail;
  } else if (c == ',') {
    ++p_;
    skip_blanks();
    if (p_ == end_) return fail("EOF while parsing a value"), Next::fail;
    c = *p_;
    if (c == '}') return fail("trailing comma"), Next::fail;
    if (c != '"') return fail("key must be a string"), Next::fail;
  } else {
    return fail("expected `,` or `}`"), Next::fail;
  }
  return scan_string(key, &scratch_) ? Next::item : Next::fail;
}

bool Reader::take_colon() {
  skip_blanks();
  if (p_ == end_) return fail("EOF while parsing an object");
  if (*p_ != ':') return fail("expected `:`");
  ++p_;
  return true;
}

Reader::Next Reader::next_key(bool& first, std::string_view& key) {
  Next n = next_key_only(first, key);
  if (n == Next::item && !take_colon()) return Next::fail;
  return n;
}

// Closes an array whose expected elements have all been read without next_element having seen the
// end. A further element is an error, not skipped, and the depth goes down only when the bracket
// is there.
bool Reader::end_array() {
  skip_blanks();
  if (p_ == end_) return fail("EOF while parsing a list");
  if (*p_ == ']') {
    ++p_;
    --depth_;
    return true;
  }
  if (*p_ == ',') {
    ++p_;
    skip_blanks();
    if (p_ < end_ && *p_ == ']') return fail("trailing comma");
  }
  return fail("trailing characters");
}

// To be called after the outermost value: without it, text after a complete document, as in "1 2",
// would go unnoticed.
bool Reader::finish() {
  skip_blanks();
  if (p_ != end_) return fail("trailing characters");
  return true;
}

// ---------------------------------------------------------------------------------------------
// Reader: whole values

bool Reader::read_value(Value& out) { return read_value_nested(out); }

// Also hands back the exact source of the value, without the blanks around it. `text` is a view
// into the document and must not outlive it.
bool Reader::read_value(Value& out, std::string_view& text) {
  skip_blanks();
  const char* start = p_;
  if (!read_value_nested(out)) return false;
  text = std::string_view(start, static_cast<std::size_t>(p_ - start));
  return true;
}

// Builds the value by recursion, one call for each nested value. On failure `out` may already have
// been changed, so it must not be used.
bool Reader::read_value_nested(Value& out) {
  switch (peek()) {
    case -1:
      return fail("EOF while parsing a value");
    case 'n':
      out.v_.emplace<std::monostate>();
      return read_ident("null");
    case 't':
    case 'f':
      return read_bool(out.v_.emplace<bool>());
    case '"':
      // Read in place: no string moved into the value afterwards.
      return read_string(out.v_.emplace<std::string>());
    case '[': {
      if (!begin_array()) return false;
      Value::Array a;
      bool first = true;
      for (;;) {
        switch (next_element(first)) {
          case Next::fail:
            return false;
          case Next::end:
            out.v_.emplace<Value::Array>(std::move(a));
            return true;
          case Next::item:
            break;
        }
        if (!read_value_nested(a.emplace_back())) return false;
      }
    }
    case '{': {
      if (!begin_object()) return false;
      // Members wait on a stack shared by all levels and all documents of this thread, and go
      // into the object at its final size and in key order once they are all read.
      MemberStack& stack = member_stack();
      // Everything below `base` belongs to enclosing objects that are still being read. Each way
      // out of this loop cuts the stack back to `base`, which those objects rely on.
      const std::size_t base = stack.size();
      bool first = true;
      for (;;) {
        std::string_view key;
        switch (next_key(first, key)) {
          case Next::fail:
            drop_members(stack, base);
            return false;
          case Next::end:
            out.v_.emplace<Value::Object>(take_members(stack, base));
            return true;
          case Next::item:
            break;
        }
        // The key's view lives only until the next read. A container is read apart from the
        // stack, which its own objects grow meanwhile; anything else straight into its place.
        const std::size_t at = stack.size();
        stack.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::tuple<>());
        bool read = false;
        if (const int c = peek(); c == '{' || c == '[') {
          Value value;
          read = read_value_nested(value);
          // Found again by index, since inner objects may have made the stack move its storage.
          // They have also removed their own members, so `at` is still the last entry.
          stack[at].second = std::move(value);
        } else {
          read = read_value_nested(stack[at].second);
        }
        if (!read) {
          drop_members(stack, base);
          return false;
        }
      }
    }
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      Number n;
      if (!scan_number(&n)) return false;
      switch (n.kind) {
        case Number::Kind::u64:
          out.v_.emplace<std::uint64_t>(n.u);
          break;
        case Number::Kind::i64:
          out.v_.emplace<std::int64_t>(n.i);
          break;
        case Number::Kind::f64:
          out.v_.emplace<double>(n.d);
          break;
      }
      return true;
    }
    default:
      return fail("expected value");
  }
}

namespace {

// A key's first eight bytes as one big-endian number, zero-padded: ordering by it agrees with
// the byte order of the whole keys wherever the numbers differ.
std::uint64_t key_prefix(const std::string& key) {
  std::uint64_t x = 0;
  if (key.size() >= 8) {
    std::memcpy(&x, key.data(), 8);
    // Copied bytes put the key's first byte lowest on a little-endian machine; the swap makes it
    // the highest, so that comparing numbers compares the keys from the front.
    if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
    return x;
  }
  // Short keys are filled with zeros: "id" becomes 0x6964000000000000. A key "a" and a key of "a"
  // plus a zero byte get the same number, so a tie never proves two keys equal.
  for (std::size_t i = 0; i < 8; ++i) {
    x = x << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  }
  return x;
}

// Sorting moves these small slots about and not the members, each a string with its Value. `index`
// counts from the object's base, and UINT32_MAX later marks a member to be left out.
struct Slot {
  std::uint64_t prefix;
  std::uint32_t index;
};

}  // namespace

Value::Object Reader::take_members(MemberStack& stack, std::size_t base) {
  const std::size_t n = stack.size() - base;
  const auto members = stack.begin() + static_cast<std::ptrdiff_t>(base);
  Value::Object o;
  auto& out = o.members_;
  // Compared by their prefixes and by the whole keys only where those tie; equal keys in the
  // order they were read.
  const auto compare = [&members](const Slot& a, const Slot& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return members[a.index].first.compare(members[b.index].first);
  };
  Slot small[32];
  std::vector<Slot> large;
  Slot* order = small;
  if (n > std::size(small)) {
    large.resize(n);
    order = large.data();
  }
  bool sorted = true;
  for (std::size_t i = 0; i < n; ++i) {
    order[i] = {key_prefix(members[i].first), static_cast<std::uint32_t>(i)};
    // An equal neighbour counts as unsorted too, so repeated keys always go through the slow path,
    // where they are reduced to one.
    if (sorted && i > 0 && compare(order[i - 1], order[i]) >= 0) sorted = false;
  }
  if (sorted) {
    // Keys already in strictly rising order, as append_text writes them for an object built here,
    // need no sorting and are moved over in one go.
    out.assign(std::make_move_iterator(members), std::make_move_iterator(stack.end()));
  } else {
    const auto before = [&compare](const Slot& a, const Slot& b) {
      const int c = compare(a, b);
      // std::sort does not keep equal elements in order, so the reading order decides ties. The
      // step that keeps the last of a repeated key depends on it.
      return c != 0 ? c < 0 : a.index < b.index;
    };
    if (n <= std::size(small)) {
      // Insertion sort for up to 32 members, in the slots on the call stack, so small objects need
      // no extra allocation for their order.
      for (std::size_t i = 1; i < n; ++i) {
        const Slot s = order[i];
        std::size_t j = i;
        for (; j > 0 && before(s, order[j - 1]); --j) order[j] = order[j - 1];
        order[j] = s;
      }
    } else {
      std::sort(order, order + n, before);
    }
    // A repeated key keeps its last value: the last of its run.
    std::size_t kept = n;
    for (std::size_t i = 1; i < n; ++i) {
      if (compare(order[i - 1], order[i]) == 0) {
        // For {"a":1,"b":2,"a":3} the order is a(0), a(2), b(1): the first slot is marked and the
        // object keeps a = 3 and b = 2. Marking the earlier slot is harmless, since its index is
        // not needed for any later comparison.
        order[i - 1].index = UINT32_MAX;
        --kept;
      }
    }
    out.reserve(kept);
    for (std::size_t i = 0; i < n; ++i) {
      if (order[i].index != UINT32_MAX) out.push_back(std::move(members[order[i].index]));
    }
  }
  drop_members(stack, base);
  return o;
}

void Reader::drop_members(MemberStack& stack, std::size_t base) {
  // Removes only this object's members. The storage itself may be given up just when `base` is 0,
  // because then no enclosing object has members waiting.
  stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
  // What one very large document needed is not kept for the life of the thread.
  if (base == 0 && stack.capacity() > 4096) MemberStack().swap(stack);
}

Reader::MemberStack& Reader::member_stack() {
  // One per thread, so no lock is needed, and its storage is reused from one document to the next.
  thread_local MemberStack stack;
  return stack;
}

bool Reader::skip_value() { return skip_nested(); }

// Follows the same grammar and depth limit as read_value_nested without building anything. Strings
// are still checked, but an object key with escapes is decoded into scratch_, so views into it do
// not survive a skip.
bool Reader::skip_nested() {
  switch (peek()) {
    case -1:
      return fail("EOF while parsing a value");
    case 'n':
      return read_ident("null");
    case 't':
      return read_ident("true");
    case 'f':
      return read_ident("false");
    case '"': {
      std::string_view s;
      return scan_string(s, nullptr);
    }
    case '[': {
      if (!begin_array()) return false;
      bool first = true;
      for (;;) {
        switch (next_element(first)) {
          case Next::fail:
            return false;
          case Next::end:
            return true;
          case Next::item:
            break;
        }
        if (!skip_nested()) return false;
      }
    }
    case '{': {
      if (!begin_object()) return false;
      bool first = true;
      for (;;) {
        std::string_view key;
        switch (next_key(first, key)) {
          case Next::fail:
            return false;
          case Next::end:
            return true;
          case Next::item:
            break;
        }
        if (!skip_nested()) return false;
      }
    }
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return scan_number(nullptr);
    default:
      return fail("expected value");
  }
}

// Returns the source text of the next value as a view into the document. Since it was only
// skipped, a number out of range is not noticed until the text is read properly.
bool Reader::raw_value(std::string_view& out) {
  skip_blanks();
  const char* start = p_;
  if (!skip_nested()) return false;
  out = std::string_view(start, static_cast<std::size_t>(p_ - start));
  return true;
}

// The whole text must be one value with nothing but blanks around it; otherwise the Reader's first
// error is returned.
Result<Value> parse(std::string_view text) {
  Reader in(text);
  Value v;
  if (!in.read_value(v) || !in.finish()) return std::unexpected(in.take_error());
  return v;
}

Result<Value> parse(std::span<const std::uint8_t> bytes) {
  return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// ---------------------------------------------------------------------------------------------
// Writers

namespace {

// Writes the escape of one byte that needs it; returns the end of what it wrote.
char* put_escape(unsigned char c, char* p) {
  static constexpr char kHex[] = "0123456789abcdef";
  char letter = 0;
  switch (c) {
    case '"':
      letter = '"';
      break;
    case '\\':
      letter = '\\';
      break;
    case '\n':
      letter = 'n';
      break;
    case '\r':
      letter = 'r';
      break;
    case '\t':
      letter = 't';
      break;
    case '\b':
      letter = 'b';
      break;
    case '\f':
      letter = 'f';
      break;
    default:
      std::memcpy(p, "\\u00", 4);
      p[4] = kHex[c >> 4];
      p[5] = kHex[c & 0xF];
      return p + 6;
  }
  p[0] = '\\';
  p[1] = letter;
  return p + 2;
}

// Copies s to w with the writer's escapes. 16 bytes are stored at a time before they are looked
// at, so runs cost no call and no length count; the caller leaves room for the worst case (every
// byte a six-byte escape), which always covers such a store.
char* put_escaped(const char* p, const char* end, char* w) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i limit = _mm_set1_epi8(0x1f);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
    const __m128i ctrl = _mm_cmpeq_epi8(_mm_max_epu8(v, limit), limit);
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), ctrl);
    const int mask = _mm_movemask_epi8(hit);
    if (mask == 0) {
      p += 16;
      w += 16;
      continue;
    }
    const int n = __builtin_ctz(static_cast<unsigned>(mask));
    p += n;
    // The store has already copied the n plain bytes before the hit, so the escape is written
    // right behind them, over the raw byte and what followed it. Reading goes on one byte after
    // the hit.
    w = put_escape(static_cast<unsigned char>(*p++), w + n);
  }
#endif
  for (; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (kEscape[c]) {
      w = put_escape(c, w);
    } else {
      *w++ = static_cast<char>(c);
    }
  }
  return w;
}

// Strings up to this size are written into room for their worst case, so that no run or escape
// pays for a bounds check; longer ones grow as they go.
constexpr std::size_t kWriteInPlace = 1 << 16;

}  // namespace

void write_string(std::string_view s, std::string& out) {
  const char* p = s.data();
  const char* end = p + s.size();
  if (s.size() <= kWriteInPlace) {
    const std::size_t start = out.size();
    // Six bytes for each input byte and two quotes is the most that can be needed; the lambda
    // returns the true length and the string is cut to it. Two bytes, "a" and a newline, get room
    // for 14 and use 5. Text before `start` is kept.
    out.resize_and_overwrite(start + 6 * s.size() + 2, [&](char* buf, std::size_t) {
      char* w = buf + start;
      *w++ = '"';
      w = put_escaped(p, end, w);
      *w++ = '"';
      return static_cast<std::size_t>(w - buf);
    });
    return;
  }
  // Reserves as if nothing needed an escape, since six times a long string would waste much
  // memory; a string with escapes just grows further.
  out.reserve(out.size() + s.size() + 2);
  out.push_back('"');
  for (;;) {
    const char* q = find_escape(p, end);
    out.append(p, static_cast<std::size_t>(q - p));
    if (q == end) break;
    char escape[6];
    out.append(escape, static_cast<std::size_t>(put_escape(static_cast<unsigned char>(*q), escape) -
                                                escape));
    p = q + 1;
  }
  out.push_back('"');
}

void write_double(double d, std::string& out) {
  // JSON has no NaN or infinity, so they are written as null and do not come back as numbers.
  if (!std::isfinite(d)) {
    out.append("null", 4);
    return;
  }
  // Shortest round-trip digits and exponent, then laid out in our own form.
  char buf[40];
  // The scientific form splits easily: 1234.5 comes out as 1.2345e+03, giving the digits 12345 and
  // exponent 3. The exponent always has a sign, which the parsing below counts on.
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    out.push_back('-');
    ++p;
  }
  char digits[20];
  int nd = 0;
  digits[nd++] = *p++;
  if (*p == '.') {
    ++p;
    while (*p != 'e') digits[nd++] = *p++;
  }
  ++p;  // 'e'
  bool neg_exp = *p == '-';
  ++p;  // sign
  int exp = 0;
  while (p < r.ptr) exp = exp * 10 + (*p++ - '0');
  if (neg_exp) exp = -exp;

  // Exponents from -5 to 15 are written without an exponent: 1e-5 becomes 0.00001 and 1e15 becomes
  // 1000000000000000.0, while 1e-6 and 1e16 keep the short form.
  if (exp >= -5 && exp <= 15) {
    if (exp >= 0) {
      int int_digits = exp + 1;
      if (nd <= int_digits) {
        out.append(digits, static_cast<std::size_t>(nd));
        out.append(static_cast<std::size_t>(int_digits - nd), '0');
        // The ".0" keeps a whole number a float when it is read again: 100 as a double is written
        // 100.0, not 100, which would return as an integer.
        out.append(".0", 2);
      } else {
        // Some digits remain after the point: 12345 with exponent 3 has four integer digits and
        // becomes 1234.5.
        out.append(digits, static_cast<std::size_t>(int_digits));
        out.push_back('.');
        out.append(digits + int_digits, static_cast<std::size_t>(nd - int_digits));
      }
    } else {
      out.append("0.", 2);
      // One zero fewer than the size of the exponent: the digit 5 with exponent -3 gets two zeros
      // and becomes 0.005.
      out.append(static_cast<std::size_t>(-exp - 1), '0');
      out.append(digits, static_cast<std::size_t>(nd));
    }
    return;
  }
  out.push_back(digits[0]);
  if (nd > 1) {
    out.push_back('.');
    out.append(digits + 1, static_cast<std::size_t>(nd - 1));
  }
  out.push_back('e');
  if (exp < 0) out.push_back('-');
  char eb[8];
  auto er = std::to_chars(eb, eb + sizeof eb, exp < 0 ? -exp : exp);
  out.append(eb, static_cast<std::size_t>(er.ptr - eb));
}

std::string format_double(double d) {
  std::string out;
  write_double(d, out);
  return out;
}

void write_integer(std::int64_t i, std::string& out) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, i);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void write_integer(std::uint64_t u, std::string& out) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, u);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

// Writes without any blanks and takes members in the order the object holds them. take_text_of
// must match this form byte for byte, so change the two together.
void append_text(const Value& v, std::string& out) {
  switch (v.type()) {
    case Value::Type::null:
      out.append("null", 4);
      return;
    case Value::Type::boolean:
      if (v.as_bool()) {
        out.append("true", 4);
      } else {
        out.append("false", 5);
      }
      return;
    case Value::Type::u64:
      write_integer(v.as_u64(), out);
      return;
    case Value::Type::i64:
      write_integer(v.as_i64(), out);
      return;
    case Value::Type::f64:
      write_double(v.as_f64(), out);
      return;
    case Value::Type::string:
      write_string(v.as_string(), out);
      return;
    case Value::Type::array: {
      out.push_back('[');
      bool first = true;
      for (const Value& e : v.as_array()) {
        if (!first) out.push_back(',');
        first = false;
        append_text(e, out);
      }
      out.push_back(']');
      return;
    }
    case Value::Type::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, e] : v.as_object()) {
        if (!first) out.push_back(',');
        first = false;
        write_string(key, out);
        out.push_back(':');
        append_text(e, out);
      }
      out.push_back('}');
      return;
    }
  }
}

std::string dump(const Value& v) {
  std::string out;
  out.reserve(128);
  append_text(v, out);
  return out;
}

namespace {

bool take(std::string_view& text, std::string_view token) {
  // On a mismatch `text` is left as it was, but take_text_of may have taken earlier tokens by
  // then, so after a false result the rest is of no use.
  if (!text.starts_with(token)) return false;
  text.remove_prefix(token.size());
  return true;
}

bool take_string(std::string_view& text, std::string_view s) {
  const char* end = s.data() + s.size();
  // The usual case compares in place and allocates nothing. Only a string that needs escapes is
  // written out first, so that its escapes are compared in the writer's own form.
  if (find_escape(s.data(), end) == end) {
    // Nothing to escape: written as it stands between quotes.
    if (text.size() < s.size() + 2 || text[0] != '"' || text[s.size() + 1] != '"' ||
        std::memcmp(text.data() + 1, s.data(), s.size()) != 0) {
      return false;
    }
    text.remove_prefix(s.size() + 2);
    return true;
  }
  std::string written;
  write_string(s, written);
  return take(text, written);
}

// Takes from the front of `text` what append_text writes for v.
bool take_text_of(const Value& v, std::string_view& text) {
  switch (v.type()) {
    case Value::Type::null:
      return take(text, "null");
    case Value::Type::boolean:
      return take(text, v.as_bool() ? "true" : "false");
    case Value::Type::u64:
    case Value::Type::i64: {
      char buf[24];
      const auto r = v.is_u64() ? std::to_chars(buf, buf + sizeof buf, v.as_u64())
                                : std::to_chars(buf, buf + sizeof buf, v.as_i64());
      return take(text, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    }
    case Value::Type::f64:
      return take(text, format_double(v.as_f64()));
    case Value::Type::string:
      return take_string(text, v.as_string());
    case Value::Type::array: {
      if (!take(text, "[")) return false;
      bool first = true;
      for (const Value& e : v.as_array()) {
        if (!first && !take(text, ",")) return false;
        first = false;
        if (!take_text_of(e, text)) return false;
      }
      return take(text, "]");
    }
    case Value::Type::object: {
      if (!take(text, "{")) return false;
      bool first = true;
      for (const auto& [key, e] : v.as_object()) {
        if (!first && !take(text, ",")) return false;
        first = false;
        if (!take_string(text, key) || !take(text, ":") || !take_text_of(e, text)) return false;
      }
      return take(text, "}");
    }
  }
  return false;
}

}  // namespace

// Tells whether `text` is exactly what dump would give, not whether it means the same: {"a": 1}
// with a blank is refused for the object whose text is {"a":1}. The empty check rejects anything
// left over.
bool is_text_of(const Value& v, std::string_view text) {
  return take_text_of(v, text) && text.empty();
}

// ---------------------------------------------------------------------------------------------
// Error texts

std::string found_string(std::string_view s) { return "string " + debug_quote(s); }

std::string found_float(double d) {
  // Named here because format_double would write "null" for both NaN and infinity and the message
  // would mislead.
  if (std::isnan(d)) return "floating point `NaN`";
  if (std::isinf(d)) return d > 0 ? "floating point `inf`" : "floating point `-inf`";
  return "floating point `" + format_double(d) + "`";
}

// Uses the same words as Reader::invalid_type, so an error reads alike whether the value came from
// text or from a finished tree.
std::string found_text(const Value& v) {
  switch (v.type()) {
    case Value::Type::null:
      return "null";
    case Value::Type::boolean:
      return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case Value::Type::u64:
      return fmt::format("integer `{}`", v.as_u64());
    case Value::Type::i64:
      return fmt::format("integer `{}`", v.as_i64());
    case Value::Type::f64:
      return found_float(v.as_f64());
    case Value::Type::string:
      return found_string(v.as_string());
    case Value::Type::array:
      return "sequence";
    case Value::Type::object:
      return "map";
  }
  return "null";
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }

std::string duplicate_field(std::string_view key) {
  return fmt::format("duplicate field `{}`", key);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
  std::string out = fmt::format("unknown variant `{}`, expected ", name);
  switch (names.size()) {
    case 0:
      out += "there are no variants";
      break;
    case 1:
      out += fmt::format("`{}`", names[0]);
      break;
    case 2:
      out += fmt::format("`{}` or `{}`", names[0], names[1]);
      break;
    default:
      out += "one of ";
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("`{}`", names[i]);
      }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Shared halves of the built-in codecs

namespace detail {

namespace {

// Exact match, first hit wins. `index` is the position in the list and is left untouched when
// nothing matches, so use it only after true.
bool find_name(std::span<const std::string_view> names, std::string_view s, std::size_t& index) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == s) {
      index = i;
      return true;
    }
  }
  return false;
}

}  // namespace

// Accepts a name either as a string or as an object with that one key and null, so "admin" and
// {"admin": null} give the same index.
bool read_variant(Reader& in, std::span<const std::string_view> names, std::size_t& index) {
  int c = in.peek();
  if (c == '"') {
    std::string_view s;
    if (!in.read_string(s)) return false;
    if (!find_name(names, s, index)) return in.fail_after(unknown_variant(s, names));
    return true;
  }
  if (c == '{') {
    // {"name": null}
    if (!in.begin_object()) return false;
    c = in.peek();
    if (c == -1) return in.fail("EOF while parsing a value");
    if (c != '"') return in.invalid_type("variant identifier");
    std::string_view s;
    if (!in.read_string(s)) return false;
    if (!find_name(names, s, index)) return in.fail_after(unknown_variant(s, names));
    if (!in.take_colon()) return false;
    c = in.peek();
    if (c == -1) return in.fail("EOF while parsing a value");
    if (c != 'n') return in.invalid_type("unit");
    if (!in.read_null()) return false;
    c = in.peek();
    if (c == -1) return in.fail("EOF while parsing an object");
    if (c != '}') return in.fail("expected value");
    in.advance();
    // The brace is taken by hand here, not by next_key, so the depth that begin_object raised must
    // be lowered by hand as well.
    in.leave();
    return true;
  }
  if (c == -1) return in.fail("EOF while parsing a value");
  return in.fail("expected value");
}

bool read_variant(const Value& in, std::span<const std::string_view> names, std::size_t& index,
                  std::string& error) {
  if (const std::string* s = in.get_string()) {
    if (find_name(names, *s, index)) return true;
    error = unknown_variant(*s, names);
    return false;
  }
  if (const Value::Object* o = in.get_object()) {
    // The same two forms as in the Reader version. An empty object or one with several keys names
    // no single variant.
    if (o->size() != 1) {
      error = invalid_value("map", "map with a single key");
      return false;
    }
    const auto& [name, value] = *o->begin();
    if (!find_name(names, name, index)) {
      error = unknown_variant(name, names);
      return false;
    }
    if (!value.is_null()) {
      error = invalid_type(found_text(value), "unit");
      return false;
    }
    return true;
  }
  error = invalid_type(found_text(in), "string or map");
  return false;
}

bool to_integer(const Number& n, bool is_signed, int bits, std::string_view name, std::int64_t& si,
                std::uint64_t& ui, std::string& error) {
  // A float is refused even when it is whole: 1.0 does not pass as an integer.
  if (n.kind == Number::Kind::f64) {
    error = invalid_type(found_float(n.d), name);
    return false;
  }
  if (is_signed) {
    // For 8 bits this gives 127 and the minimum -128. The 64-bit case is apart because shifting a
    // signed one by 63 and subtracting would overflow. Only `si` is set on this path and only `ui`
    // on the unsigned one.
    std::int64_t max =
        bits == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (bits - 1)) - 1;
    std::int64_t min = -max - 1;
    if (n.kind == Number::Kind::u64) {
      if (n.u > static_cast<std::uint64_t>(max)) {
        error = invalid_value(fmt::format("integer `{}`", n.u), name);
        return false;
      }
      si = static_cast<std::int64_t>(n.u);
      return true;
    }
    if (n.i < min) {
      error = invalid_value(fmt::format("integer `{}`", n.i), name);
      return false;
    }
    si = n.i;
    return true;
  }
  // Shifting by all 64 bits is undefined, hence the separate case; for 8 bits the limit is 255.
  std::uint64_t max =
      bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << bits) - 1;
  if (n.kind == Number::Kind::i64) {
    error = invalid_value(fmt::format("integer `{}`", n.i), name);
    return false;
  }
  if (n.u > max) {
    error = invalid_value(fmt::format("integer `{}`", n.u), name);
    return false;
  }
  ui = n.u;
  return true;
}

// Repacks the Value as a Number so that limits and error wording come from the one function above.
// Anything that is not a number is refused here, including strings holding digits.
bool to_integer(const Value& v, bool is_signed, int bits, std::string_view name, std::int64_t& si,
                std::uint64_t& ui, std::string& error) {
  Number n;
  switch (v.type()) {
    case Value::Type::u64:
      n.kind = Number::Kind::u64;
      n.u = v.as_u64();
      break;
    case Value::Type::i64:
      n.kind = Number::Kind::i64;
      n.i = v.as_i64();
      break;
    case Value::Type::f64:
      n.kind = Number::Kind::f64;
      n.d = v.as_f64();
      break;
    default:
      error = invalid_type(found_text(v), name);
      return false;
  }
  return to_integer(n, is_signed, bits, name, si, ui, error);
}

// For types written as strings: `expected` names the type wanted in the error instead of plain "a
// string". The view has the same short life as that of read_string.
bool read_string_like(Reader& in, std::string_view expected, std::string_view& out) {
  if (in.peek() != '"') return in.invalid_type(expected);
  return in.read_string(out);
}

}  // namespace detail

}  // namespace vusk::json
