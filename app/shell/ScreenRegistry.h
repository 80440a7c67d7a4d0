#pragma once
// Every case of each kind of the screens' typed keys, and the names the tests and the shell show
// them by; the table itself is the session core's (app/model/Screens.h).

#include <QString>
#include <array>
#include <optional>
#include <variant>

#include "app/model/Routing.h"
#include "app/model/ScreenKeys.h"
#include "app/model/Screens.h"

namespace vusk::shell {

// Every case of the kinds, kept next to their enums by the size checks below.
inline constexpr std::array destinationKinds = {
    app::Destination::Kind::inbox,    app::Destination::Kind::myWork,
    app::Destination::Kind::calendar, app::Destination::Kind::people,
    app::Destination::Kind::projects, app::Destination::Kind::channel,
    app::Destination::Kind::project,  app::Destination::Kind::page,
    app::Destination::Kind::issue,    app::Destination::Kind::trash};
static_assert(destinationKinds.size() == std::size_t(app::Destination::Kind::trash) + 1);

template <class E, std::size_t N>
constexpr std::array<E, N> allOf() {
  std::array<E, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<E>(i);
  return out;
}
inline constexpr auto detailRows = allOf<DetailRow, detailRowNames.size()>();
inline constexpr auto requestKinds = allOf<RequestKind, requestKindNames.size()>();
inline constexpr auto rootRows = allOf<RootRow, rootRowNames.size()>();
inline constexpr auto parts = allOf<Part, partNames.size()>();

using RequestValue = decltype(app::AppRequest::value);
static_assert(requestKinds.size() == std::variant_size_v<RequestValue>);
static_assert(
    std::is_same_v<std::variant_alternative_t<std::size_t(RequestKind::newChannel), RequestValue>,
                   app::AppRequest::NewChannel>);
static_assert(
    std::is_same_v<std::variant_alternative_t<std::size_t(RequestKind::outOfOffice), RequestValue>,
                   app::AppRequest::OutOfOffice>);

[[nodiscard]] inline RequestKind requestKind(const app::AppRequest& request) {
  return static_cast<RequestKind>(request.value.index());
}
[[nodiscard]] inline std::string_view keyName(const ScreenKey& key) {
  return std::visit(
      [](auto k) {
        using K = decltype(k);
        if constexpr (std::is_same_v<K, DetailRow>)
          return detailRowNames[std::size_t(k)];
        else if constexpr (std::is_same_v<K, RequestKind>)
          return requestKindNames[std::size_t(k)];
        else if constexpr (std::is_same_v<K, RootRow>)
          return rootRowNames[std::size_t(k)];
        else
          return partNames[std::size_t(k)];
      },
      key);
}
// The kind of a key: "detail", "request", "root" or "part".
[[nodiscard]] inline std::string_view kindName(const ScreenKey& key) {
  static constexpr std::string_view names[] = {"detail", "request", "root", "part"};
  static_assert(std::size(names) == std::variant_size_v<ScreenKey>);
  return names[key.index()];
}

}  // namespace vusk::shell
