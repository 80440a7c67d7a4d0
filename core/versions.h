#pragma once
// A saved version of a page as the server lists it. Times are whole seconds since 1970 UTC.

#include <cstdint>
#include <string>
#include <vector>

namespace vusk {

struct PageVersion {
  std::string id;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  std::vector<std::string> authorIds;    // in the server's order, repeats kept
  std::vector<std::string> authorNames;  // one per author id; "Someone" without a member
  std::string summary;

  bool operator==(const PageVersion&) const = default;
};

}  // namespace vusk
