/*
 * Fetches a page's saved versions from the server, either as a list with author names or as the
 * raw bytes of one version. Each client method parses its ids first and then runs a coroutine task
 * that takes the token and makes the request. The list task afterwards reads the cached members,
 * and record joins them to each version's author ids.
 */
#include <fmt/format.h>

#include <unordered_map>
#include <utility>

#include "core/engine/frame.h"
#include "core/versions_p.h"

namespace vusk {

namespace versions {

PageVersion record(const Wire& wire, const std::vector<Member>& members) {
  // Points at the names inside members instead of copying them, so members must outlive the map.
  // try_emplace keeps the first name for a user id.
  std::unordered_map<Uuid, const std::string*> names;
  for (const Member& m : members) names.try_emplace(m.user_id, &m.name);
  PageVersion out{.id = wire.id.str(),
                  .createdAt = wire.created_at.seconds,
                  .updatedAt = wire.updated_at.seconds,
                  .authorIds = {},
                  .authorNames = {},
                  .summary = wire.summary};
  // Each author adds to both lists, so the same index means the same person. Authors A, B, A with
  // only A a member, called Ann, give Ann, Someone, Ann.
  for (const Uuid& author : wire.authors) {
    out.authorIds.push_back(author.str());
    const auto it = names.find(author);
    out.authorNames.push_back(it == names.end() ? std::string("Someone") : *it->second);
  }
  return out;
}

}  // namespace versions

namespace {

std::string versions_path(const Uuid& workspace, const Uuid& page) {
  return fmt::format("/v1/workspaces/{}/pages/{}/versions", workspace.str(), page.str());
}

Task<Result<std::vector<PageVersion>>> versions_task(std::shared_ptr<Inner> inner, Uuid workspace,
                                                     Uuid page, std::string passedWorkspace) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(std::vector<versions::Wire> listed,
                inner->api().get<std::vector<versions::Wire>>(versions_path(workspace, page),
                                                              std::move(token)));
  std::vector<Member> members;
  {
    // Locked only after the response has arrived, so the store is not held across the await, and
    // released before the records are built.
    const CacheLock store = inner->lock_store();
    // The members are looked up under the workspace text the caller gave, not its canonical form.
    VUSK_CO_TRY(members, store->all<Member>(passedWorkspace));
  }
  std::vector<PageVersion> out;
  out.reserve(listed.size());
  for (const versions::Wire& wire : listed) out.push_back(versions::record(wire, members));
  co_return out;
}

Task<Result<std::string>> state_task(std::shared_ptr<Inner> inner, Uuid workspace, Uuid page,
                                     Uuid version) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(
      std::string bytes,
      inner->api().get_bytes(fmt::format("{}/{}", versions_path(workspace, page), version.str()),
                             std::move(token)));
  // The bytes are handed on undecoded.
  co_return bytes;
}

}  // namespace

Op<std::vector<PageVersion>> VuskClient::pageVersions(std::string workspaceId,
                                                      std::string pageId) const {
  return op<std::vector<PageVersion>>(
      *this,
      [ids = std::array{std::move(workspaceId), std::move(pageId)}](
          const VuskClient& self) -> Step<std::vector<PageVersion>> {
        VUSK_TRY(const auto parsed, frame::parse_ids(ids));
        // The parsed ids keep the order of the array. The first goes along as typed too, for the
        // member lookup.
        return run(self, versions_task, parsed[0], parsed[1], ids[0]);
      });
}

Op<std::string> VuskClient::pageVersionState(std::string workspaceId, std::string pageId,
                                             std::string versionId) const {
  return op<std::string>(
      *this,
      [ids = std::array{std::move(workspaceId), std::move(pageId), std::move(versionId)}](
          const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(const auto parsed, frame::parse_ids(ids));
        return run(self, state_task, parsed[0], parsed[1], parsed[2]);
      });
}

}  // namespace vusk
