#include "app/model/Routing.h"

#include <algorithm>

#include "app/model/QmlValue.h"

namespace vusk::app {

namespace {

constexpr std::string_view keyWord(Destination::Kind kind) {
  switch (kind) {
    case Destination::Kind::channel:
      return "channel";
    case Destination::Kind::project:
      return "project";
    case Destination::Kind::page:
      return "page";
    case Destination::Kind::issue:
      return "issue";
    default:
      return {};
  }
}

std::vector<std::string> sortedUnique(std::vector<std::string> v) {
  std::ranges::sort(v);
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

}  // namespace

std::optional<std::string> Destination::key() const {
  if (!carriesId()) return std::nullopt;
  return std::string(keyWord(kind)) + ":" + id;
}

std::optional<Destination> Destination::fromKey(std::string_view key) {
  std::vector<std::string_view> pieces;
  const auto colon = key.find(':');
  if (colon == std::string_view::npos) {
    if (!key.empty()) pieces.push_back(key);
  } else {
    if (colon > 0) pieces.push_back(key.substr(0, colon));
    if (colon + 1 < key.size()) pieces.push_back(key.substr(colon + 1));
  }
  if (pieces.size() != 2) return std::nullopt;
  for (auto kind : {Kind::channel, Kind::project, Kind::issue, Kind::page})
    if (pieces[0] == keyWord(kind)) return Destination{kind, std::string(pieces[1])};
  return std::nullopt;
}

ProjectsFilter ProjectsFilter::normalised() const {
  return {sortedUnique(leads), sortedUnique(health)};
}

bool ProjectsFilter::operator==(const ProjectsFilter& other) const {
  const auto a = normalised();
  const auto b = other.normalised();
  return a.leads == b.leads && a.health == b.health;
}

std::string AppRequest::id() const {
  struct Visit {
    std::string operator()(const NewIssueContext& c) const { return "task-" + c.projectId; }
    std::string operator()(const EventContext& c) const {
      return "event-" + str(c.id.toString(QUuid::WithoutBraces).toUpper());
    }
    std::string operator()(const QImage&) const { return "photo"; }
    std::string operator()(NewProject) const { return "project"; }
    std::string operator()(NewChannel) const { return "channel"; }
    std::string operator()(SetStatus) const { return "status"; }
    std::string operator()(OutOfOffice) const { return "ooo"; }
  };
  return std::visit(Visit{}, value);
}

}  // namespace vusk::app

std::size_t std::hash<vusk::app::Destination>::operator()(
    const vusk::app::Destination& d) const noexcept {
  // The position first, then the id, so a channel and a project of one id hash apart.
  std::size_t h = std::hash<unsigned>{}(static_cast<unsigned>(d.kind));
  if (d.carriesId())
    h ^= std::hash<std::string>{}(d.id) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}
