#pragma once
// The app's own links read from their raw text: scheme and host as written (no case folding),
// path pieces without empty ones, and query items split at "&" that remember whether "=" was
// there. Only percent escapes are decoded; a "+" stays a "+".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vusk::app {

struct QueryItem {
  std::string name;
  std::optional<std::string> value;  // none: written without "="
  bool operator==(const QueryItem&) const = default;
};

struct Link {
  std::string text;  // as given
  std::string scheme;
  std::string host;
  std::vector<std::string> path;  // decoded, no empty pieces
  std::vector<QueryItem> query;

  // Scheme exactly "vusk" and host exactly `word`.
  [[nodiscard]] bool hasRoute(std::string_view word) const;
  // The last path piece; none without one.
  [[nodiscard]] std::optional<std::string> id() const;
  // The first item named `key`: none when there is no such item, or when it has no "=".
  [[nodiscard]] std::optional<std::string> value(std::string_view key) const;
};

[[nodiscard]] Link parseLink(std::string_view text);
// %XX escapes decoded (a broken one stays as written); nothing else changes.
[[nodiscard]] std::string percentDecoded(std::string_view text);

}  // namespace vusk::app
