#pragma once
// What a share sheet is about: a project, a channel or a page, by its id.

#include <cstdint>
#include <string>
#include <string_view>

namespace vusk::sharing {

struct ShareSubject {
  enum class Kind : std::uint8_t { project, channel, page };
  Kind kind = Kind::project;
  std::string id;  // as given, never escaped

  bool operator==(const ShareSubject&) const = default;

  // "project", "channel" or "page": the link's word and the kind an admin is asked about.
  [[nodiscard]] std::string_view word() const;
  // "vusk://" + word + "/" + id.
  [[nodiscard]] std::string link() const;
};

}  // namespace vusk::sharing
