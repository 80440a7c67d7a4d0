#pragma once
// A version as the server's version list carries it.

#include <string>
#include <vector>

#include "core/versions.h"
#include "protocol/entities.h"
#include "protocol/record.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

namespace versions {

struct Wire {
  Uuid id{};
  DateTime created_at{};
  DateTime updated_at{};
  std::vector<Uuid> authors{};
  std::string summary{};

  bool operator==(const Wire&) const = default;
};

// The record of a listed version, its authors named after `members` (the first of a person).
PageVersion record(const Wire& wire, const std::vector<Member>& members);

}  // namespace versions

// Every key required; others are ignored.
template <>
struct json::Describe<versions::Wire> {
  using R = versions::Wire;
  static constexpr std::string_view name = "Wire";
  static constexpr auto fields = FieldList{
      Field{"id", &R::id},
      Field{"created_at", &R::created_at},
      Field{"updated_at", &R::updated_at},
      Field{"authors", &R::authors},
      Field{"summary", &R::summary},
  };
};

}  // namespace vusk
