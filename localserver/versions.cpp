/*
 * Serves the saved versions of a page over two GET routes, one listing them and one answering a
 * single version's state bytes. Both routes start with member_page inside with_store, and a
 * Refusal from it becomes the error answer. Versions are first derived from the edits logged for
 * the page; those held by page_versions are the fallback. The handlers go back to the server for
 * each step and carry only ids between them, never pointers into the store.
 */
#include <optional>
#include <string>
#include <vector>

#include "localserver/pages.h"
#include "localserver/routes.h"
#include "localserver/server.h"

namespace vusk::local {

namespace {

// The page of captures 0 and 1, for a member of its workspace who may see it.
Outcome<std::pair<Uuid, Uuid>> member_page(Store& store, const Request& req) {
  const auto workspace = req.id_param(0);
  const WorkspaceState* ws = workspace ? store.workspace(*workspace) : nullptr;
  if (!ws || ws->deleted) return std::unexpected(Refusal{404, "no such workspace"});
  // Reads req.user without testing it, so a route that calls this must be one that has a signed-in
  // user; both routes here are registered with Auth::token.
  if (!store.member(*workspace, *req.user)) {
    return std::unexpected(Refusal{403, "not a member of this workspace"});
  }
  const auto page = req.id_param(1);
  const json::Value* found = page ? store.object(*workspace, "wiki_page", *page) : nullptr;
  // A page the viewer may not see gets the same 404 as one that does not exist, so the answer does
  // not tell them apart.
  if (!found || !may_see(ws->objects, "wiki_page", *found, *req.user)) {
    return std::unexpected(Refusal{404, "no such page"});
  }
  return std::pair{*workspace, *page};
}

// Leaves out the state bytes, which the single-version route serves. The authors start as an empty
// array, so a version without authors still has the key.
json::Value listed(const SavedVersion& v) {
  json::Value out;
  out["id"] = v.id.str();
  out["created_at"] = v.created_at.str();
  out["updated_at"] = v.updated_at.str();
  out["authors"] = json::Value::empty_array();
  for (const Uuid& author : v.authors) out["authors"].push_back(author.str());
  out["summary"] = v.summary;
  return out;
}

// A page edited through its socket has the versions its edits make; one that never was, those
// set for it.
std::vector<SavedVersion> versions_listed(Server& server, Uuid workspace, Uuid page) {
  auto made = server.with_store([&](Store& store) {
    const auto* updates = store.page_updates(workspace, page);
    // The fallback depends on a null pointer, not on an empty result: edits that yield no versions
    // give an empty list here.
    return updates ? std::optional(pages::versions_of(*updates)) : std::nullopt;
  });
  return made ? std::move(*made) : server.page_versions(workspace, page);
}

}  // namespace

void add_version_routes(Server& server) {
  server.route("GET", "/v1/workspaces/{id}/pages/{page}/versions", Auth::token,
               [&server](const Request& req) {
                 auto page =
                     server.with_store([&](Store& store) { return member_page(store, req); });
                 if (!page) return Response::error(page.error().status, page.error().message);
                 json::Value out = json::Value::empty_array();
                 for (const SavedVersion& v : versions_listed(server, page->first, page->second)) {
                   out.push_back(listed(v));
                 }
                 return Response::json(out);
               });

  server.route("GET", "/v1/workspaces/{id}/pages/{page}/versions/{version}", Auth::token,
               [&server](const Request& req) {
                 auto page =
                     server.with_store([&](Store& store) { return member_page(store, req); });
                 if (!page) return Response::error(page.error().status, page.error().message);
                 const auto version = req.id_param(2);
                 auto made = server.with_store([&](Store& store) -> std::optional<std::string> {
                   const auto* updates = store.page_updates(page->first, page->second);
                   if (!updates || !version) return std::nullopt;
                   return pages::version_state(*updates, *version);
                 });
                 if (made) return Response::bytes(std::move(*made), "application/octet-stream");
                 // Reached when the page has no logged edits or when they hold no such version, so
                 // an id from page_versions still resolves on an edited page. A version id that
                 // did not parse matches nothing and ends in the 404.
                 for (SavedVersion& v : server.page_versions(page->first, page->second)) {
                   if (version && v.id == *version) {
                     return Response::bytes(std::move(v.state), "application/octet-stream");
                   }
                 }
                 return Response::error(404, "no such version");
               });
}

}  // namespace vusk::local
