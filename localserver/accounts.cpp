/*
 * Signs people in, creates workspaces and lets people into existing ones by invite link, personal
 * invitation or matching e-mail domain. A completed sign-in goes through sign_in, which finds or
 * makes the person and answers with a session. The joining routes go through admit, which adds the
 * membership, starts the setup entry and answers with the session. E-mail sign-in takes two
 * requests, start and then verify, tied together by the codes in Pending. Handlers touch the store
 * inside with_store callbacks and call the server's own methods between them, so what they need
 * later is copied out first.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "localserver/routes.h"
#include "localserver/seed.h"
#include "localserver/server.h"

namespace vusk::local {

std::string join_url(const Server& server, const std::string& code) {
  return fmt::format("{}/join/{}", server.url(), code);
}

namespace {

// What the sign-in routes remember between two requests.
struct Pending {
  // Held around each use of `codes`, which the start and verify handlers share; without it,
  // requests on different threads could change the map under each other.
  std::mutex mutex;
  // One code per address: a second start for the same address overwrites the first code, which
  // then no longer matches. Verify removes the entry it accepts.
  std::map<std::string, std::string, std::less<>> codes;  // lower-cased address -> code
};

// Works byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which a plain char holding a non-ASCII byte can have.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string domain_of(std::string_view email) {
  auto at = email.rfind('@');
  return at == std::string_view::npos ? std::string() : lower(email.substr(at + 1));
}

}  // namespace

// An unknown workspace gives an empty string. workspace_of_code refuses an empty code, so that
// result can't lead back to a workspace.
std::string join_code(const Store& store, const Uuid& workspace) {
  const WorkspaceState* ws = store.workspace(workspace);
  return ws ? ws->join_code : std::string();
}

namespace {

// A body's text field; nothing when the body is not an object holding a text there.
std::optional<std::string> text_field(const Request& req, std::string_view key) {
  // The body is parsed again on each call, so a handler can ask for one field at a time. An empty
  // text still counts as present; the verify route relies on this to tell a typed code from a
  // link.
  auto body = json::parse(req.body);
  if (!body) return std::nullopt;
  const json::Value* value = body->find(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->as_string();
}

// Tells sign_in whether to call join_on_sign_in. The e-mail verify route passes yes; the other
// sign-ins keep the default.
enum class Join { no, yes };

// Signs the person of `email` in, making them on first sight. An e-mail sign-in treats a
// newcomer as the development sign-in does, so the seeded workspaces are theirs to join.
Response sign_in(Server& server, const std::string& email, const std::string& full_name,
                 Join join = Join::no) {
  if (email.find('@') == std::string::npos) return Response::error(401, "sign-in refused");
  // Only the id leaves the callback, not the Person pointer. Whether it was found is needed twice
  // below: to decide on making the person, and to tell join_on_sign_in that this is a newcomer.
  std::optional<Uuid> known = server.with_store([&](Store& store) -> std::optional<Uuid> {
    const Person* person = store.person_by_email(email);
    return person ? std::optional<Uuid>(person->id) : std::nullopt;
  });
  const Uuid id = known ? *known : server.add_person(email, email.substr(0, email.find('@')));
  if (join == Join::yes) server.join_on_sign_in(id, !known);
  const std::string token = server.sign_in(id);
  return Response::json(server.with_store([&](Store& store) {
    // The name is written before store.session runs, so the session is made from the updated
    // person. An empty full_name leaves the stored name as it is, which is what sign-ins that
    // bring no name count on.
    if (Person* person = store.person(id); person && !full_name.empty()) {
      person->full_name = full_name;
    }
    return store.session(id, token);
  }));
}

// A member whose name is missing or not a text is left out, and so isn't counted in the card's
// member_count either, since that is the size of this list.
std::vector<std::string> member_names(const WorkspaceState& ws) {
  std::vector<std::string> names;
  for (const auto& [key, object] : ws.objects) {
    if (key.kind != "member") continue;
    if (const std::string* name = object["name"].get_string()) names.push_back(*name);
  }
  return names;
}

// Builds the summary shown to someone choosing a workspace. When the workspace object can't be
// found, the name falls back to an empty text and the icon to null, so the card keeps the same
// keys.
json::Value card(const Store& store, const WorkspaceState& ws) {
  json::Value c;
  const json::Value* w = store.object(ws.id, "workspace", ws.id);
  const std::vector<std::string> names = member_names(ws);
  c["workspace_id"] = ws.id.str();
  c["name"] = w ? (*w)["name"] : json::Value("");
  c["icon_id"] = w ? (*w)["icon_id"] : json::Value();
  c["color"] = "#3E63DD";
  // This and the other null fields are defaults. The "available" route fills in the invite fields
  // for an invitation and restore_until for a deleted workspace, on its own copy of the card.
  c["invite_id"] = nullptr;
  c["inviter_name"] = nullptr;
  c["member_count"] = names.size();
  c["member_names"] = json::Value::empty_array();
  for (const auto& name : names) c["member_names"].push_back(name);
  c["restore_until"] = nullptr;
  return c;
}

// The workspace's setup entry for a person who just came in, unless there is one.
void begin_setup(Store& store, Uuid person, Uuid workspace, std::string_view flow) {
  Person* p = store.person(person);
  if (!p) return;
  const json::Value id(workspace.str());
  // An entry for this workspace is left untouched, whatever its flow or step, so coming in a
  // second time doesn't send the person back to the start of the setup.
  if (std::any_of(p->setups.begin(), p->setups.end(),
                  [&](const json::Value& s) { return s["workspace_id"] == id; })) {
    return;
  }
  json::Value setup;
  setup["workspace_id"] = id;
  setup["flow"] = flow;
  // Creating starts at the profile: the workspace step made the workspace already.
  setup["step"] = flow == "create" ? 2 : 1;
  setup["skipped"] = json::Value::empty_array();
  setup["dismissed"] = false;
  setup["landing"] = nullptr;
  p->setups.push_back(std::move(setup));
}

// Makes the person a member (when not one yet) and answers with the JoinResponse.
Response admit(Server& server, const Request& req, Uuid workspace, std::string_view role) {
  // Someone who is already a member keeps their role: `role` counts for newcomers only. An owner
  // who opens the invite link therefore stays owner although the route passes "member".
  const bool member = server.with_store(
      [&](Store& store) { return store.member(workspace, *req.user) != nullptr; });
  if (!member) server.add_member(workspace, *req.user, role);
  json::Value answer;
  answer["workspace_id"] = workspace.str();
  // The session is made last, after the membership and the setup entry are in the store, so that
  // it is built from both.
  answer["session"] = server.with_store([&](Store& store) {
    begin_setup(store, *req.user, workspace, "join");
    return store.session(*req.user, req.token);
  });
  return Response::json(answer);
}

// The live workspace whose invite link carries the code.
std::optional<Uuid> workspace_of_code(Store& store, std::string_view code) {
  // Without this check an empty code would match a live workspace whose own join_code is empty.
  if (code.empty()) return std::nullopt;
  for (Uuid id : store.workspace_ids()) {
    const WorkspaceState& ws = *store.workspace(id);
    // Whether the link is still switched on is left to the callers: the preview reports it as
    // "expired" and joining answers 410, while an unknown code is a 404 in both.
    if (!ws.deleted && ws.join_code == code) return id;
  }
  return std::nullopt;
}

}  // namespace

void add_account_routes(Server& server) {
  // Shared ownership keeps the codes alive after this function returns: the start and verify
  // handlers each hold a copy of the pointer. `server` is captured by reference instead, so it has
  // to outlive its handlers.
  auto pending = std::make_shared<Pending>();

  // This server cannot check a provider's token, so it takes the token for the address.
  server.route("POST", "/v1/auth/apple", Auth::none, [&server](const Request& req) {
    auto token = text_field(req, "identity_token");
    auto name = text_field(req, "full_name");
    // Both fields must be present, but full_name may be empty; sign_in then keeps the name it has.
    if (!token || !name) return Response::error(400, "identity_token and full_name are required");
    return sign_in(server, *token, *name);
  });

  server.route("POST", "/v1/auth/google", Auth::none, [&server](const Request& req) {
    auto token = text_field(req, "id_token");
    if (!token) return Response::error(400, "id_token is required");
    return sign_in(server, *token, "");
  });

  server.route("POST", "/v1/auth/email/start", Auth::none, [pending](const Request& req) {
    auto email = text_field(req, "email");
    if (!email || email->find('@') == std::string::npos) {
      return Response::error(400, "that is not an e-mail address");
    }
    std::string code = random_digits(6);
    {
      std::lock_guard lock(pending->mutex);
      pending->codes[lower(*email)] = code;
    }
    json::Value answer;
    answer["dev_code"] = code;
    return Response::json(answer);
  });

  // A sign-in link carries the code that was sent with it, and no address.
  server.route("POST", "/v1/auth/email/verify", Auth::none, [&server, pending](const Request& req) {
    auto email = text_field(req, "email");
    auto code = text_field(req, "code");
    auto token = text_field(req, "token");
    // All three fields must be sent as texts even though one way of signing in doesn't use them
    // all. An empty token selects the typed code, any other token the link.
    if (!email || !code || !token)
      return Response::error(400, "email, code and token are required");
    std::optional<std::string> address;
    {
      std::lock_guard lock(pending->mutex);
      // A link brings no address to look up, so the entries are searched by code and the address
      // is read from the one that matches. With token "" the address and the code must both match;
      // with token "123456" an entry holding "123456" is enough and the other two fields are
      // ignored.
      for (auto it = pending->codes.begin(); it != pending->codes.end(); ++it) {
        const bool by_link = !token->empty() && it->second == *token;
        const bool by_code = token->empty() && it->first == lower(*email) && it->second == *code;
        if (by_link || by_code) {
          // The address is copied before erase destroys the entry it lives in, and the loop ends
          // there because the iterator is no longer valid. Erasing makes the code good for one
          // sign-in.
          address = it->first;
          pending->codes.erase(it);
          break;
        }
      }
    }
    // A wrong or used code is no fault of the session: the person may type it again.
    if (!address) return Response::error(400, "that code isn't right");
    return sign_in(server, *address, "", Join::yes);
  });

  server.route("POST", "/v1/auth/device-link", Auth::token, [&server](const Request&) {
    json::Value answer;
    answer["url"] = fmt::format("vusk://device-link/{}", random_digits(24));
    answer["expires_at"] =
        server.with_store([](Store& store) {
                // Ten minutes after the store's present time: at second 1000 the answer says
                // second 1600.
                return DateTime{store.now().seconds + 600, 0};
              })
            .str();
    return Response::json(answer);
  });

  server.route("POST", "/v1/workspaces", Auth::token, [&server](const Request& req) {
    auto name = text_field(req, "name");
    if (!name) return Response::error(400, "name is required");
    // Refuses an empty name as well as one made of spaces, tabs and newlines. Any other name is
    // passed on as typed, with its outer spaces.
    if (name->find_first_not_of(" \t\n") == std::string::npos) {
      return Response::error(400, "a workspace needs a name");
    }
    const Uuid id = server.add_workspace(*name);
    server.add_member(id, *req.user, "owner");
    // A new workspace has the usual task statuses, so its first tasks have somewhere to go.
    double position = 1;
    // Positions count up from 1 in the order of the list: the first status gets 1, the second 2,
    // since the increment comes after the value is used.
    for (const auto& [status, kind, color] : kDefaultStatuses) {
      json::Value st = blank_entity("workflow_state");
      st["id"] = Uuid::new_v7().str();
      st["workspace_id"] = id.str();
      st["name"] = status;
      st["kind"] = kind;
      st["color"] = color;
      st["position"] = position++;
      server.upsert(id, "workflow_state", std::move(st), Push::no);
    }
    return Response::json(server.with_store([&](Store& store) {
      begin_setup(store, *req.user, id, "create");
      // Relies on add_workspace having stored the workspace object under the workspace's own id;
      // the result is dereferenced without a test.
      return *store.object(id, "workspace", id);
    }));
  });

  server.route("GET", "/v1/workspaces/available", Auth::token, [&server](const Request& req) {
    return Response::json(server.with_store([&](Store& store) {
      const Person* me = store.person(*req.user);
      // An unknown person gets an empty address and so an empty domain, which is answered as null
      // and keeps the domain check below from matching.
      const std::string email = me ? lower(me->email) : std::string();
      const std::string domain = domain_of(email);
      json::Value answer;
      answer["invitations"] = json::Value::empty_array();
      answer["open"] = json::Value::empty_array();
      answer["domain"] = domain.empty() ? json::Value() : json::Value(domain);
      answer["deleted"] = json::Value::empty_array();
      for (Uuid id : store.workspace_ids()) {
        const WorkspaceState& ws = *store.workspace(id);
        const bool member = store.member(id, *req.user) != nullptr;
        if (ws.deleted) {
          // A deleted workspace is shown to its members alone, and the `continue` below keeps it
          // out of the invitations and the open list.
          if (!member) continue;
          json::Value c = card(store, ws);
          c["restore_until"] = DateTime{store.now().seconds + 30 * 24 * 3600, 0}.str();
          answer["deleted"].push_back(std::move(c));
          continue;
        }
        if (member) continue;
        for (const auto& invite : ws.invites) {
          const std::string* to = invite["email"].get_string();
          // Addresses are compared without regard to case, and an invitation without a text
          // address is passed over. Each match gets its own card, so two invitations to one
          // workspace give two.
          if (!to || lower(*to) != email) continue;
          json::Value c = card(store, ws);
          c["invite_id"] = invite["id"];
          c["inviter_name"] = invite["invited_by"];
          answer["invitations"].push_back(std::move(c));
        }
        const json::Value* w = store.object(id, "workspace", id);
        const std::string* ws_domain = w ? (*w)["email_domain"].get_string() : nullptr;
        // The empty-domain test matters because an empty email_domain would otherwise equal it.
        // domain_join has to be the JSON value true; missing or of another type counts as off. A
        // workspace can be listed both here and among the invitations.
        if (w && ws_domain && !domain.empty() && lower(*ws_domain) == domain &&
            (*w)["domain_join"] == json::Value(true)) {
          answer["open"].push_back(card(store, ws));
        }
      }
      return answer;
    }));
  });

  server.route("GET", "/v1/join/{code}", Auth::token, [&server](const Request& req) {
    std::optional<json::Value> preview = server.with_store([&](Store& store) {
      std::optional<json::Value> out;
      auto id = workspace_of_code(store, req.params.at(0));
      // An empty result becomes the 404 below. A known code whose link is switched off still gets
      // a preview, marked as expired.
      if (!id) return out;
      out.emplace();
      (*out)["workspace"] = card(store, *store.workspace(*id));
      (*out)["targets"] = json::Value::empty_array();
      (*out)["expired"] = !store.workspace(*id)->join_link;
      (*out)["already_member"] = store.member(*id, *req.user) != nullptr;
      return out;
    });
    if (!preview) return Response::error(404, "that invite link isn't valid");
    return Response::json(*preview);
  });

  server.route("POST", "/v1/join/{code}", Auth::token, [&server](const Request& req) {
    // Holds plain copies, so the answer can be chosen and admit called once the store callback has
    // returned.
    struct Found {
      Uuid id;
      bool open;
    };
    auto found = server.with_store([&](Store& store) -> std::optional<Found> {
      auto id = workspace_of_code(store, req.params.at(0));
      if (!id) return std::nullopt;
      return Found{*id, store.workspace(*id)->join_link};
    });
    if (!found) return Response::error(404, "that invite link isn't valid");
    if (!found->open) return Response::error(410, "that invite link has expired");
    return admit(server, req, found->id, "member");
  });

  server.route("POST", "/v1/invites/{id}/accept", Auth::token, [&server](const Request& req) {
    auto invite_id = req.id_param(0);
    if (!invite_id) return Response::error(404, "no such invitation");
    struct Found {
      Uuid workspace;
      std::string role;
    };
    // Says why `found` is empty. Each path that returns nullopt sets it first, which is what makes
    // dereferencing it below valid; a new early return has to do the same.
    std::optional<Refusal> refusal;
    auto found = server.with_store([&](Store& store) -> std::optional<Found> {
      const Person* me = store.person(*req.user);
      const json::Value id(invite_id->str());
      for (Uuid ws_id : store.workspace_ids()) {
        WorkspaceState& ws = *store.workspace(ws_id);
        auto it = std::find_if(ws.invites.begin(), ws.invites.end(),
                               [&](const json::Value& i) { return i["id"] == id; });
        if (it == ws.invites.end() || ws.deleted) continue;
        const std::string* to = (*it)["email"].get_string();
        // Someone else's invitation stays in place, since the erase comes after this check.
        if (!me || !to || lower(*to) != lower(me->email)) {
          refusal = Refusal{403, "that invitation is for someone else"};
          return std::nullopt;
        }
        // A workspace has one owner, made only by a transfer: an invitation never makes another.
        const std::string* role = (*it)["role"].get_string();
        // The role is copied here because `role` points into the invitation erased next. "admin"
        // stays "admin"; "owner" or a missing role becomes "member".
        Found f{ws_id, role && *role != "owner" ? *role : "member"};
        // Removed before admit runs, so an invitation can be accepted once; a second try ends in
        // the 404.
        ws.invites.erase(it);
        return f;
      }
      refusal = Refusal{404, "no such invitation"};
      return std::nullopt;
    });
    if (!found) return Response::error(refusal->status, refusal->message);
    return admit(server, req, found->workspace, found->role);
  });

  server.route("POST", "/v1/workspaces/{id}/join", Auth::token, [&server](const Request& req) {
    auto id = req.id_param(0);
    // Every condition folds into one yes or no, so an unknown workspace, a deleted one and one
    // that isn't open all get the same 403. Once it is true, `id` is known to hold a value.
    const bool open = id && server.with_store([&](Store& store) {
      const WorkspaceState* ws = store.workspace(*id);
      const json::Value* w = ws && !ws->deleted ? store.object(*id, "workspace", *id) : nullptr;
      const Person* me = store.person(*req.user);
      const std::string* ws_domain = w ? (*w)["email_domain"].get_string() : nullptr;
      return w && me && ws_domain && lower(*ws_domain) == domain_of(me->email) &&
             (*w)["domain_join"] == json::Value(true);
    });
    if (!open) return Response::error(403, "this workspace isn't open to you");
    return admit(server, req, *id, "member");
  });

  server.route("GET", "/v1/workspaces/{id}/invite-link", Auth::token,
               [&server](const Request& req) {
                 auto id = req.id_param(0);
                 // The link admits whoever holds it as a member, so only those who may invite get
                 // it.
                 const auto code = server.with_store([&](Store& store) -> Outcome<std::string> {
                   const WorkspaceState* ws = id ? store.workspace(*id) : nullptr;
                   // An unknown workspace, a deleted one and one the person isn't in all leave the
                   // role empty and give the same 404; a member without the needed role gets a 403
                   // instead.
                   const auto role = ws && !ws->deleted ? store.role(*id, *req.user) : std::nullopt;
                   if (!role) return std::unexpected(Refusal{404, "no such workspace"});
                   if (*role != "owner" && *role != "admin")
                     return std::unexpected(Refusal{403, "admins only"});
                   return join_code(store, *id);
                 });
                 if (!code) return Response::error(code.error().status, code.error().message);
                 json::Value answer;
                 answer["url"] = join_url(server, *code);
                 return Response::json(answer);
               });
}

}  // namespace vusk::local
