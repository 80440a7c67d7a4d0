#pragma once
// QString is UTF-16, as the markup's rules are: views of one as the other, without copies.

#include <QString>
#include <algorithm>
#include <string>
#include <string_view>

namespace vusk::richtext {

[[nodiscard]] inline std::u16string_view u16(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}
[[nodiscard]] inline QString qs16(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// The stretch two texts do not share at either end.
struct TextChange {
  int start = 0;
  int removed = 0;
  QString inserted;
  bool operator==(const TextChange&) const = default;
};
[[nodiscard]] inline TextChange changeBetween(const QString& before, const QString& after) {
  const std::u16string_view a = u16(before);
  const std::u16string_view b = u16(after);
  const auto prefix = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  const auto suffix = static_cast<std::size_t>(
      std::mismatch(a.rbegin(), a.rend() - static_cast<std::ptrdiff_t>(prefix), b.rbegin(),
                    b.rend() - static_cast<std::ptrdiff_t>(prefix))
          .first -
      a.rbegin());
  return {static_cast<int>(prefix), static_cast<int>(a.size() - prefix - suffix),
          qs16(b.substr(prefix, b.size() - prefix - suffix))};
}

}  // namespace vusk::richtext
