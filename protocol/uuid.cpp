#include "protocol/uuid.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <mutex>

#include "protocol/random.h"

namespace vusk {
namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";
constexpr std::size_t kGroupLengths[5] = {8, 4, 4, 4, 12};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_ignore_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The whole UTF-8 character that starts at `at`, so the message never splits one; a byte that
// starts no valid sequence is shown as U+FFFD to keep the message valid UTF-8.
std::string_view character_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t len = 0;
  if (lead < 0x80) {
    len = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
  }
  if (len == 0 || at + len > text.size()) return "\xEF\xBF\xBD";
  for (std::size_t i = 1; i < len; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return "\xEF\xBF\xBD";
  }
  return text.substr(at, len);
}

std::unexpected<std::string> failure(std::string reason) {
  return std::unexpected("UUID parsing failed: " + reason);
}

constexpr std::uint64_t kEachByte = 0x0101'0101'0101'0101;
constexpr std::uint64_t kHighBits = 0x80 * kEachByte;

// Eight bytes from memory, the first in the lowest bits whatever the machine's byte order.
std::uint64_t load8(const char* p) {
  std::uint64_t x = 0;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

std::uint64_t load4(const char* p) {
  std::uint32_t x = 0;
  std::memcpy(&x, p, 4);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
  return x;
}

// Eight hex digits (the first in the lowest byte) into four bytes, one word at a time; false when
// any is no hex digit. The range tests hold for bytes below 0x80, which are checked first: adding
// 0x80 - lo sets a byte's top bit exactly when it is at least lo, and carries into no neighbour.
bool decode_hex8(std::uint64_t x, std::uint8_t* out) {
  const auto at_least = [](std::uint64_t v, std::uint8_t lo) {
    return (v + (0x80 - lo) * kEachByte) & kHighBits;
  };
  const auto above = [](std::uint64_t v, std::uint8_t hi) {
    return (v + (0x7F - hi) * kEachByte) & kHighBits;
  };
  if ((x & kHighBits) != 0) return false;
  const std::uint64_t folded = x | 0x20 * kEachByte;  // letters in lower case
  const std::uint64_t digit = at_least(x, '0') & ~above(x, '9');
  const std::uint64_t letter = at_least(folded, 'a') & ~above(folded, 'f');
  if ((digit | letter) != kHighBits) return false;
  // A digit's low four bits are its value; a letter's are its value less 9.
  std::uint64_t n = (x & 0x0F * kEachByte) + (letter >> 7) * 9;
  // Each even byte takes its digit as the high half and the next one as the low half; the even
  // bytes then close up into the low four.
  n = (n << 4 | n >> 8) & 0x00FF'00FF'00FF'00FF;
  n = (n | n >> 8) & 0x0000'FFFF'0000'FFFF;
  auto word = static_cast<std::uint32_t>(n | n >> 16);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  std::memcpy(out, &word, 4);
  return true;
}

// The hyphenated form alone, which nearly every id arrives in; false for anything else, which
// the general path then reads (and explains).
bool decode_hyphenated(std::string_view text, std::array<std::uint8_t, 16>& bytes) {
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
      text[23] != '-') {
    return false;
  }
  const char* p = text.data();
  return decode_hex8(load8(p), &bytes[0]) &&
         decode_hex8(load4(p + 9) | load4(p + 14) << 32, &bytes[4]) &&
         decode_hex8(load4(p + 19) | load4(p + 24) << 32, &bytes[8]) &&
         decode_hex8(load8(p + 28), &bytes[12]);
}

}  // namespace

std::expected<Uuid, std::string> Uuid::parse(std::string_view text) {
  if (std::array<std::uint8_t, 16> bytes{}; decode_hyphenated(text, bytes)) return Uuid(bytes);

  // The body is what stands inside the braces or behind the prefix; `offset` maps positions in
  // it back to the whole input for the messages.
  std::string_view body = text;
  std::size_t offset = 0;
  bool wrapped = false;
  if (starts_with_ignore_case(text, kUrnPrefix)) {
    body = text.substr(kUrnPrefix.size());
    offset = kUrnPrefix.size();
    wrapped = true;
  } else if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    body = text.substr(1, text.size() - 2);
    offset = 1;
    wrapped = true;
  }

  std::size_t hyphens = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '-') {
      ++hyphens;
    } else if (hex_value(body[i]) < 0) {
      return failure(fmt::format("invalid character: found `{}` at {}", character_at(body, i),
                                 offset + i + 1));
    }
  }

  // Only the bare form may go without hyphens; braces and the prefix wrap the hyphenated form.
  if (hyphens == 0 && !wrapped) {
    if (body.size() != 32) return failure(fmt::format("invalid length: found {}", body.size()));
  } else if (hyphens != 4) {
    return failure(fmt::format("invalid group count: expected 5, found {}", hyphens + 1));
  } else {
    std::size_t start = 0;
    for (std::size_t group = 0; group < 5; ++group) {
      std::size_t end = body.find('-', start);
      if (end == std::string_view::npos) end = body.size();
      if (end - start != kGroupLengths[group]) {
        return failure(fmt::format("invalid group length in group {}: expected {}, found {}", group,
                                   kGroupLengths[group], end - start));
      }
      start = end + 1;
    }
  }

  std::array<std::uint8_t, 16> bytes{};
  std::size_t nibble = 0;
  for (char c : body) {
    if (c == '-') continue;
    const auto v = static_cast<std::uint8_t>(hex_value(c));
    bytes[nibble / 2] = static_cast<std::uint8_t>(nibble % 2 == 0 ? v << 4 : bytes[nibble / 2] | v);
    ++nibble;
  }
  return Uuid(bytes);
}

Uuid Uuid::new_v7() {
  // Layout after the 48-bit milliseconds: version, the top 12 counter bits, variant, the low 30
  // counter bits, then 32 random bits. A new millisecond seeds the counter at random with its top
  // bit clear, leaving room for many ids in that millisecond; when the counter runs out the
  // timestamp is borrowed from the next millisecond, and a clock that steps back is ignored, so
  // ids from one process keep increasing.
  constexpr std::uint64_t kCounterBits = 42;
  constexpr std::uint64_t kCounterMask = (std::uint64_t{1} << kCounterBits) - 1;

  struct Random {
    std::uint64_t seed;
    std::uint32_t tail;
  } random{};
  fill_random(&random, sizeof random);

  static std::mutex mutex;
  static std::uint64_t last_ms = 0;
  static std::uint64_t counter = 0;

  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto now_ms = static_cast<std::uint64_t>(std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));

  std::uint64_t ms = 0;
  std::uint64_t count = 0;
  {
    std::lock_guard lock(mutex);
    if (now_ms > last_ms) {
      last_ms = now_ms;
      counter = random.seed & (kCounterMask >> 1);
    } else if (counter < kCounterMask) {
      ++counter;
    } else {
      ++last_ms;
      counter = random.seed & (kCounterMask >> 1);
    }
    ms = last_ms;
    count = counter;
  }

  const std::uint64_t high = (ms & 0xFFFF'FFFF'FFFF) << 16 | 0x7000 | (count >> 30);
  const std::uint64_t low = std::uint64_t{0x2} << 62 | (count & 0x3FFF'FFFF) << 32 | random.tail;
  std::array<std::uint8_t, 16> bytes{};
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
    bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  }
  return Uuid(bytes);
}

std::string Uuid::str() const {
  std::string out;
  out.reserve(36);
  append_to(out);
  return out;
}

void Uuid::append_to(std::string& out) const {
  // Two hex digits per byte from one table, into a buffer appended once.
  static constexpr auto kPairs = [] {
    constexpr char kDigits[] = "0123456789abcdef";
    std::array<char, 512> t{};
    for (std::size_t i = 0; i < 256; ++i) {
      t[2 * i] = kDigits[i >> 4];
      t[2 * i + 1] = kDigits[i & 0xF];
    }
    return t;
  }();
  char buf[36];
  char* p = buf;
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *p++ = '-';
    std::memcpy(p, &kPairs[2 * std::size_t{bytes_[i]}], 2);
    p += 2;
  }
  out.append(buf, sizeof buf);
}

}  // namespace vusk

std::size_t std::hash<vusk::Uuid>::operator()(const vusk::Uuid& id) const noexcept {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::memcpy(&high, id.bytes().data(), 8);
  std::memcpy(&low, id.bytes().data() + 8, 8);
  // v7 ids share their leading timestamp bits, so both halves are mixed rather than one taken.
  std::uint64_t h = high ^ (low * 0x9E37'79B9'7F4A'7C15);
  h ^= h >> 32;
  h *= 0xD6E8'FEB8'6659'FD93;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}
