#pragma once
// QString is UTF-16, as the markup's rules are: views of one as the other, without copies.

#include <QString>
#include <string>
#include <string_view>

namespace vusk::richtext {

[[nodiscard]] inline std::u16string_view u16(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}
[[nodiscard]] inline QString qs16(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace vusk::richtext
