#include "core/engine/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace vusk {

namespace {

// The code point at `i`, which moves past it; malformed bytes read as U+FFFD.
UChar32 next_code_point(std::string_view s, std::size_t& i) {
  UChar32 c = 0;
  const auto length = static_cast<std::int32_t>(s.size());
  auto at = static_cast<std::int32_t>(i);
  U8_NEXT(s.data(), at, length, c);
  i = static_cast<std::size_t>(at);
  return c < 0 ? 0xFFFD : c;
}

// ASCII, nearly every character of titles and names, without ICU's tables: there White_Space is
// tab to carriage return and the space.
bool is_white(UChar32 c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return u_isUWhiteSpace(c) != 0;
}

}  // namespace

std::string lowercased(std::string_view text) {
  // Plain ASCII, most names and titles, maps byte by byte without ICU's tables.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return ascii_lowercased(text);
  }
  std::string out;
  icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string uppercased(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

char ascii_lowercased(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lowercased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lowercased(c);
  return out;
}

}  // namespace vusk

namespace vusk {

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_white(next_code_point(text, next))) break;
    begin = next;
  }
  return trim_white_space_end(text.substr(begin));
}

std::string_view trim_white_space_end(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (!is_white(next_code_point(text, i))) end = i;
  }
  return text.substr(0, end);
}

std::string slug(std::string_view text) {
  const std::string lower = lowercased(text);
  std::string out;
  bool in_piece = false;
  for (std::size_t i = 0; i < lower.size();) {
    const std::size_t start = i;
    const UChar32 c = next_code_point(lower, i);
    const bool numeric = (U_GET_GC_MASK(c) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
    if (u_isUAlphabetic(c) != 0 || numeric) {
      if (!in_piece && !out.empty()) out.push_back('-');
      out.append(lower, start, i - start);
      in_piece = true;
    } else {
      in_piece = false;
    }
  }
  return out;
}

}  // namespace vusk
