// A person who joined Ada's workspace with the profile and the theme still to set, and the
// account picture their sign-in offers, which this server serves on its own address.

#include <string>

#include "localserver/seed.h"
#include "localserver/server.h"
#include "localserver/store.h"

namespace vusk::local {

// Neither route asks for a token, and both draw the picture anew on each request. The sizes passed
// are 96 by 72 and 512 by 384, both four to three, so a client that wants a square has to crop or
// fit them.
void serve_account_pictures(Server& server) {
  server.route("GET", "/pictures/joiner=s96-c", Auth::none,
               [](const Request&) { return Response::bytes(sketch_png(96, 72), "image/png"); });
  server.route("GET", "/pictures/joiner=s256-c", Auth::none,
               [](const Request&) { return Response::bytes(sketch_png(512, 384), "image/png"); });
}

// Returns the person's id. Serving the picture is a separate step: the address stored here answers
// once serve_account_pictures has added its routes to the same server.
Uuid seed_joiner(Server& server, const Seed& s) {
  const std::string picture = server.url() + "/pictures/joiner=s96-c";
  const Uuid joiner = server.add_person("joiner@vusk.test", "");
  server.add_member(s.workspace, joiner, "member");
  server.with_store([&](Store& st) {
    Person* p = st.person(joiner);
    if (!p) return;
    p->picture_url = picture;
    // This goes straight into the Person, not through append, so no change is logged or pushed for
    // it.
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

namespace vusk::local {

void seed_workspace_admin(Server& server, const Seed& s) {
  SeedWriter w(server, s, 0x8063);
  const auto state = [&](const char* name, const char* kind, const char* color, double position,
                         const char* description) {
    w.put("workflow_state", [&](json::Value& v) {
      v["name"] = name;
      v["kind"] = kind;
      v["color"] = color;
      v["position"] = position;
      v["description"] = description;
    });
  };
  // Between Backlog (1) and Todo (2), and after Done (4).
  state("Icebox", "backlog", "#9CA3AF", 1.5, "Ideas nobody has picked up");
  state("Shipped", "completed", "#30A46C", 4.5, "");
  for (const auto& [name, color] :
       {std::pair{"Someday", "#8E5BD0"}, std::pair{"Urgent", "#e5484d"}})
    w.put("label", [&](json::Value& v) {
      v["name"] = name;
      v["color"] = color;
      v["description"] = "";
    });
  // The id is copied out so that the store's lock is released before set_role, which takes the
  // same mutex itself; calling it inside this function would deadlock. When no such person was
  // seeded, the role step is skipped.
  const auto mary = server.with_store([](Store& st) -> std::optional<Uuid> {
    const Person* p = st.person_by_email("mary@vusk.test");
    return p ? std::optional(p->id) : std::nullopt;
  });
  if (mary) server.set_role(s.workspace, *mary, "admin");
}

}  // namespace vusk::local
