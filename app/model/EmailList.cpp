#include "app/model/EmailList.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vusk::app::EmailList {

namespace {

// The code points of a UTF-8 text with their byte ranges; a broken byte stands for itself.
struct Cp {
  UChar32 c;
  std::size_t begin, end;
};

std::vector<Cp> codePoints(std::string_view text) {
  std::vector<Cp> out;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < n) {
    const int32_t begin = i;
    UChar32 c = 0;
    U8_NEXT(s, i, n, c);
    out.push_back({c, static_cast<std::size_t>(begin), static_cast<std::size_t>(i)});
  }
  return out;
}

bool separator(UChar32 c) { return c == ',' || c == ';' || (c >= 0 && u_isUWhiteSpace(c)); }

bool trimmed(UChar32 c) {
  if (c < 0) return false;
  if (c == '@' || c == '.' || c == '_' || c == '-' || c == '+') return false;
  return u_ispunct(c);
}

}  // namespace

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> out;
  const auto cps = codePoints(text);
  std::size_t i = 0;
  while (i < cps.size()) {
    while (i < cps.size() && separator(cps[i].c)) ++i;
    std::size_t j = i;
    while (j < cps.size() && !separator(cps[j].c)) ++j;
    std::size_t a = i, b = j;
    while (a < b && trimmed(cps[a].c)) ++a;
    while (b > a && trimmed(cps[b - 1].c)) --b;
    if (a < b) out.emplace_back(text.substr(cps[a].begin, cps[b - 1].end - cps[a].begin));
    i = j;
  }
  return out;
}

bool looksValid(std::string_view text) {
  if (text.find(' ') != std::string_view::npos) return false;
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto at = text.find('@', start);
    const auto piece = text.substr(start, at == std::string_view::npos ? at : at - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return pieces.size() == 2 && !pieces[0].empty() && pieces[1].find('.') != std::string_view::npos;
}

}  // namespace vusk::app::EmailList
