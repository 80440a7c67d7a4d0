#pragma once
// Ids of every synced object: parsed from all accepted text forms, written in the canonical
// 36-character lower-case form, and generated as time-ordered version 7 ids.

#include <array>
#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vusk {

class Uuid {
 public:
  constexpr Uuid() = default;  // the nil id
  explicit constexpr Uuid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

  // Accepts 32 hex digits, the hyphenated form, the hyphenated form in braces, and the
  // hyphenated form behind "urn:uuid:" in any letter case; digits in either case.
  // The error text starts with "UUID parsing failed: ".
  static std::expected<Uuid, std::string> parse(std::string_view text);

  // A version 7 id: 48-bit Unix milliseconds, then a counter that keeps ids made within
  // one millisecond in order, then random bits from the system.
  static Uuid new_v7();

  [[nodiscard]] std::string str() const;   // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case
  void append_to(std::string& out) const;  // the same text, appended without allocation
  [[nodiscard]] constexpr const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
  [[nodiscard]] constexpr bool is_nil() const { return bytes_ == std::array<std::uint8_t, 16>{}; }

  friend constexpr auto operator<=>(const Uuid&, const Uuid&) = default;
  friend constexpr bool operator==(const Uuid&, const Uuid&) = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace vusk

template <>
struct std::hash<vusk::Uuid> {
  std::size_t operator()(const vusk::Uuid& id) const noexcept;
};
