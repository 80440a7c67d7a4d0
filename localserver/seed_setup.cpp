// A person who joined Ada's workspace with the profile and the theme still to set, and the
// account picture their sign-in offers, which this server serves on its own address.

#include <string>

#include "localserver/seed.h"
#include "localserver/server.h"
#include "localserver/store.h"

namespace vusk::local {

void serve_account_pictures(Server& server) {
  server.route("GET", "/pictures/joiner=s96-c", Auth::none,
               [](const Request&) { return Response::bytes(sketch_png(96, 72), "image/png"); });
  server.route("GET", "/pictures/joiner=s256-c", Auth::none,
               [](const Request&) { return Response::bytes(sketch_png(512, 384), "image/png"); });
}

Uuid seed_joiner(Server& server, const Seed& s) {
  const std::string picture = server.url() + "/pictures/joiner=s96-c";
  const Uuid joiner = server.add_person("joiner@vusk.test", "");
  server.add_member(s.workspace, joiner, "member");
  server.with_store([&](Store& st) {
    Person* p = st.person(joiner);
    if (!p) return;
    p->picture_url = picture;
    json::Value setup;
    setup["workspace_id"] = s.workspace.str();
    setup["flow"] = "join";
    setup["step"] = 1;
    setup["skipped"] = json::Value::empty_array();
    setup["dismissed"] = false;
    setup["landing"] = json::Value();
    p->setups.push_back(std::move(setup));
  });
  return joiner;
}

}  // namespace vusk::local
