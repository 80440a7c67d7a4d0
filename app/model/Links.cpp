/*
 * Splits a link's raw text into scheme, host, path pieces and query items, and answers simple
 * lookups on the result. The parser narrows one view of the text step by step: fragment, scheme,
 * query, authority, then path. Host, path and query are cut at their delimiters first and
 * percent-decoded afterwards, so an escaped delimiter stays data inside its part. Nothing is
 * rejected: a part the text lacks is left empty.
 */
#include "app/model/Links.h"

#include <cctype>

namespace vusk::app {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The cast is needed because std::isalpha and std::isdigit are undefined for negative char values,
// which UTF-8 bytes can give.
bool schemeChar(char c, bool first) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return true;
  return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

}  // namespace

std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a cut-off "%4" is copied as it stands. Decoded
    // output is not scanned again: "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

Link parseLink(std::string_view text) {
  Link link;
  link.text = std::string(text);
  std::string_view rest = text;

  // The fragment is never part of a route.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);

  const auto colon = rest.find(':');
  // A colon ends a scheme only when everything before it fits one: "/a:b" keeps its colon in the
  // path.
  if (colon != std::string_view::npos && colon > 0) {
    bool ok = true;
    for (std::size_t i = 0; i < colon; ++i) ok = ok && schemeChar(rest[i], i == 0);
    if (ok) {
      link.scheme = std::string(rest.substr(0, colon));
      rest = rest.substr(colon + 1);
    }
  }

  std::string_view query;
  if (const auto q = rest.find('?'); q != std::string_view::npos) {
    query = rest.substr(q + 1);
    rest = rest.substr(0, q);
  }

  if (rest.starts_with("//")) {
    rest = rest.substr(2);
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
      authority = authority.substr(at + 1);
    // A port is not part of the host; an IPv6 literal keeps its colons.
    if (const auto port = authority.rfind(':');
        port != std::string_view::npos && authority.find(']') == std::string_view::npos)
      authority = authority.substr(0, port);
    link.host = percentDecoded(authority);
  }

  std::size_t start = 0;
  // Leading, doubled and trailing slashes give empty pieces, which are dropped: "/a%2Fb/" yields
  // the one piece "a/b".
  while (start <= rest.size()) {
    const auto end = rest.find('/', start);
    const auto piece = rest.substr(start, end == std::string_view::npos ? end : end - start);
    if (!piece.empty()) link.path.push_back(percentDecoded(piece));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  start = 0;
  while (!query.empty() && start <= query.size()) {
    const auto end = query.find('&', start);
    const auto item = query.substr(start, end == std::string_view::npos ? end : end - start);
    if (!item.empty()) {
      // Only the first "=" splits: "k=1=2" has the value "1=2", and "k=" has an empty value rather
      // than none.
      const auto eq = item.find('=');
      if (eq == std::string_view::npos)
        link.query.push_back({percentDecoded(item), std::nullopt});
      else
        link.query.push_back(
            {percentDecoded(item.substr(0, eq)), percentDecoded(item.substr(eq + 1))});
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return link;
}

bool Link::hasRoute(std::string_view word) const { return scheme == "vusk" && host == word; }

std::optional<std::string> Link::id() const {
  if (path.empty()) return std::nullopt;
  return path.back();
}

std::optional<std::string> Link::value(std::string_view key) const {
  for (const auto& item : query)
    if (item.name == key) return item.value;
  return std::nullopt;
}

}  // namespace vusk::app
