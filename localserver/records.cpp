/*
 * Checks objects against the typed records that clients parse, using each record's described
 * fields. misfit() looks the kind up in a table of checks; a check tries the fields one by one,
 * descends into nested records, and then reads the object whole. The first problem found is the
 * one reported, with a dotted path when it sits in a nested record. nesting() and admins_only()
 * work on their own.
 */
#include "localserver/records.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "protocol/entities.h"
#include "protocol/record.h"

namespace vusk::local {

namespace {

// Maps a field's type to the record to descend into: a described record to itself, an optional one
// to the record it holds. Other types give void, which switches the descent off at compile time.
template <class T>
struct NestedRecord {
  using type = void;
};
template <json::DescribedRecord T>
struct NestedRecord<T> {
  using type = T;
};
template <json::DescribedRecord T>
struct NestedRecord<std::optional<T>> {
  using type = T;
};

// Declared ahead because it and field_misfit() call each other.
template <class R>
std::optional<std::string> first_misfit(const json::Value& object, const std::string& path);

// One field of a record as the object holds it; an absent key is for the whole read to judge.
template <class F>
std::optional<std::string> field_misfit(const json::Value& object, const F& field,
                                        const std::string& path) {
  using T = typename F::type;
  const json::Value* value = object.find(field.key);
  if (!value) return std::nullopt;
  const std::string name = path + std::string(field.key);
  // A nested record names its own field, so the message points at the value that is wrong.
  using Nested = typename NestedRecord<T>::type;
  if constexpr (!std::is_void_v<Nested>) {
    if (value->is_object()) {
      if (auto inner = first_misfit<Nested>(*value, name + ".")) return inner;
    }
  }
  T read{};
  std::string error;
  if (!json::read(*value, read, error)) return fmt::format("`{}` {}", name, error);
  return std::nullopt;
}

template <class R>
std::optional<std::string> first_misfit(const json::Value& object, const std::string& path) {
  std::optional<std::string> found;
  if (object.is_object()) {
    // The fold stops at the first field that yields a message, so `found` keeps that one.
    json::apply_fields(json::Describe<R>::fields, [&](const auto&... field) {
      (void)((!(found = field_misfit(object, field, path))) && ...);
    });
  }
  if (found) return found;
  // An absent key passes the field checks, so a missing required field shows up only in this read
  // of the whole.
  auto whole = json::from_value<R>(object);
  if (!whole) return whole.error().message;
  return std::nullopt;
}

template <class R>
std::optional<std::string> record_misfit(const json::Value& object) {
  return first_misfit<R>(object, "");
}

using Check = std::optional<std::string> (*)(const json::Value&);

template <class... R>
std::map<std::string_view, Check, std::less<>> checks_of() {
  return {{json::enum_name(entity_kind_of<R>), &record_misfit<R>}...};
}

}  // namespace

std::optional<std::string> misfit(std::string_view kind, const json::Value& object) {
  static const auto kChecks =
      checks_of<Workspace, Member, Channel, Project, WikiPage, Message, ReadState, ChannelSettings,
                WorkflowState, Label, Issue, Milestone, ProjectUpdate, Favorite, Activity,
                PageFavorite, Event, Call, PageComment, InboxState, IssueComment, NotifyPrefs,
                UpdateComment, AccessRequest>();
  auto it = kChecks.find(kind);
  if (it == kChecks.end()) return fmt::format("no kind `{}`", kind);
  return it->second(object);
}

bool admins_only(const json::Value& permissions, std::string_view which) {
  if (permissions.is_null()) return false;
  auto read = json::from_value<WorkspacePermissions>(permissions);
  if (!read) return true;
  // A name other than the first three is answered from public_docs.
  const Allowed allowed = which == "create_projects"   ? read->create_projects
                          : which == "public_channels" ? read->public_channels
                          : which == "labels"          ? read->labels
                                                       : read->public_docs;
  return allowed == Allowed::admins;
}

int nesting(const json::Value& value) {
  // An empty list or object still counts as 1; {"a": [1]} gives 2.
  int deepest = 0;
  if (const auto* list = value.get_array()) {
    for (const auto& v : *list) deepest = std::max(deepest, nesting(v));
  } else if (const auto* object = value.get_object()) {
    for (const auto& [key, v] : *object) deepest = std::max(deepest, nesting(v));
  } else {
    return 0;
  }
  return deepest + 1;
}

}  // namespace vusk::local
