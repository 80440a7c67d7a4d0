/*
 * Serves the pages and actions for those who run a workspace: the member administration page, the
 * restoring of a deleted workspace and the export of its contents. Each handler works inside a
 * single with_store callback: workspace_of first finds the workspace and the caller's role, then
 * the handler checks that role and builds the answer. The pointer it gets is used within that same
 * callback.
 */
#include <fmt/format.h>

#include <optional>
#include <string>

#include "localserver/routes.h"
#include "localserver/server.h"

namespace vusk::local {

namespace {

Response refused(const Refusal& r) { return Response::error(r.status, r.message); }

// The workspace of capture 0 with the person's role in it; deleted workspaces only when asked.
Outcome<std::pair<WorkspaceState*, std::string>> workspace_of(Store& store, const Request& req,
                                                              bool deleted = false) {
  // `deleted` has to match the workspace's state exactly, so restore finds nothing to do on a live
  // workspace and the other routes don't see a deleted one; both get a 404. Membership is checked
  // afterwards.
  auto id = req.id_param(0);
  WorkspaceState* ws = id ? store.workspace(*id) : nullptr;
  if (!ws || ws->deleted != deleted) return std::unexpected(Refusal{404, "no such workspace"});
  auto role = store.role(*id, *req.user);
  if (!role) return std::unexpected(Refusal{403, "not a member of this workspace"});
  return std::pair{ws, *role};
}

bool is_admin(const std::string& role) { return role == "owner" || role == "admin"; }

json::Value members_admin(const Server& server, const Store& store, const WorkspaceState& ws) {
  const json::Value* workspace = store.object(ws.id, "workspace", ws.id);
  json::Value page;
  // The link is sent even while it is switched off; join_link beside it tells the page which is
  // the case.
  page["join_url"] = join_url(server, join_code(store, ws.id));
  page["join_link"] = ws.join_link;
  page["email_domain"] = workspace ? (*workspace)["email_domain"] : json::Value();
  page["domain_join"] = workspace ? (*workspace)["domain_join"] : json::Value(false);
  page["members"] = json::Value::empty_array();
  for (const auto& [key, obj] : ws.objects) {
    if (key.kind != "member") continue;
    auto user = Uuid::parse(obj["user_id"].as_string());
    const Person* person = user ? store.person(*user) : nullptr;
    json::Value row;
    row["user_id"] = obj["user_id"];
    // A member whose account can't be found still gets a row, with an empty address and a null
    // last_active.
    row["email"] = person ? person->email : "";
    row["last_active"] =
        person && person->last_request ? json::Value(person->last_request->str()) : json::Value();
    // "guest" is the one role with limited access here; any other value, or none, reads as
    // "everything".
    row["access"] = obj["role"] == json::Value("guest") ? "invited places" : "everything";
    page["members"].push_back(std::move(row));
  }
  page["invites"] = json::Value::empty_array();
  for (const json::Value& invite : ws.invites) page["invites"].push_back(invite);
  return page;
}

// Every shared object of the workspace that the person may see, grouped by kind.
json::Value export_of(const Store& store, const WorkspaceState& ws, Uuid viewer) {
  json::Value out;
  out["exported_at"] = store.now().str();
  out["objects"] = json::Value::empty_object();
  for (const auto& [key, obj] : ws.objects) {
    // Personal kinds are left out even when they are the viewer's own. The rest is filtered by
    // what this viewer may see, so the exports of two admins can differ.
    if (is_personal_kind(key.kind) || !may_see(ws.objects, key.kind, obj, viewer)) continue;
    if (key.kind == "workspace") {
      out["workspace"] = obj;
      continue;
    }
    // A kind's list comes into being with its first object, so kinds with nothing to show have no
    // key. The workspace itself goes to the top level instead.
    out["objects"][key.kind].push_back(obj);
  }
  return out;
}

}  // namespace

void add_administration_routes(Server& server) {
  server.route("GET", "/v1/workspaces/{id}/members-admin", Auth::token,
               [&server](const Request& req) {
                 return server.with_store([&](Store& store) {
                   auto ws = workspace_of(store, req);
                   if (!ws) return refused(ws.error());
                   if (!is_admin(ws->second)) return Response::error(403, "admins only");
                   return Response::json(members_admin(server, store, *ws->first));
                 });
               });

  // Deletion itself is the "delete_workspace" mutation; it only marks the workspace.
  server.route("POST", "/v1/workspaces/{id}/restore", Auth::token, [&server](const Request& req) {
    return server.with_store([&](Store& store) {
      auto ws = workspace_of(store, req, /*deleted=*/true);
      if (!ws) return refused(ws.error());
      // Stricter than the other two routes: an admin is turned away here.
      if (ws->second != "owner") return Response::error(403, "only the owner can restore it");
      // Clearing the mark is the whole restore; nothing else in the workspace is changed.
      ws->first->deleted = false;
      const json::Value* workspace = store.object(ws->first->id, "workspace", ws->first->id);
      return Response::json(workspace ? *workspace : json::Value::empty_object());
    });
  });

  server.route("GET", "/v1/workspaces/{id}/export", Auth::token, [&server](const Request& req) {
    return server.with_store([&](Store& store) {
      auto ws = workspace_of(store, req);
      if (!ws) return refused(ws.error());
      if (!is_admin(ws->second)) return Response::error(403, "admins only");
      return Response::json(export_of(store, *ws->first, *req.user));
    });
  });
}

}  // namespace vusk::local
