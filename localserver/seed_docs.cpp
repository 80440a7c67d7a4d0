// Ada's docs beyond the first pages: a personal page with a page under it and a personal folder,
// a favourite three folders deep, a page only some people see, and a trash holding a folder with
// a page under it and a title with quotation marks of its own.

#include <optional>
#include <string>
#include <vector>

#include "localserver/seed.h"
#include "localserver/store.h"

namespace vusk::local {

void seed_docs(Server& server, const Seed& s) {
  // Ids of their own range, apart from the other seeds', and the same on every start.
  SeedWriter w(server, s, 0x8046);

  struct Page {
    std::string title{};
    const char* kind = "page";
    std::optional<Uuid> parent{};
    std::int64_t order = 1;
    std::vector<Uuid> sharedWith{};  // restricted to these when not empty
    std::int64_t trashedAgo = -1;    // minutes; -1 for a page not in the trash
  };
  const auto page = [&](const Page& p) {
    return w.put("wiki_page", [&](json::Value& v) {
      v["title"] = p.title;
      v["kind"] = p.kind;
      v["parent_id"] = p.parent ? json::Value(p.parent->str()) : json::Value();
      v["sort_order"] = p.order;
      v["owner_id"] = s.ada.str();
      v["created_at"] = w.ago(300);
      v["updated_at"] = w.ago(200);
      if (!p.sharedWith.empty()) {
        v["restricted"] = true;
        v["shared_with"] = json::Value::empty_array();
        for (const Uuid& u : p.sharedWith) v["shared_with"].push_back(u.str());
      }
      if (p.trashedAgo >= 0) v["deleted_at"] = w.ago(p.trashedAgo);
    });
  };

  // A personal page is a top-level page Ada alone sees; what is under it follows it.
  const Uuid reading = page({.title = "Reading list", .order = 1, .sharedWith = {s.ada}});
  page({.title = "Letters to Babbage", .parent = reading});
  page({.title = "Sketches", .kind = "folder", .order = 2, .sharedWith = {s.ada}});

  const Uuid archive = page({.title = "Archive", .kind = "folder", .order = 6});
  const Uuid year = page({.title = "1843", .kind = "folder", .parent = archive});
  const Uuid notes = page({.title = "Notes", .kind = "folder", .parent = year});
  const Uuid translation = page({.title = "Menabrea translation", .parent = notes});
  page({.title = "Salaries", .order = 7, .sharedWith = {s.ada, s.grace, s.alan}});

  // Ada's mark is hers alone and keyed by the page, as the server keys it.
  json::Value favorite = blank_entity("page_favorite");
  favorite["id"] = translation.str();
  favorite["workspace_id"] = s.workspace.str();
  favorite["user_id"] = s.ada.str();
  favorite["page_id"] = translation.str();
  favorite["created_at"] = w.ago(100);
  server.append(s.workspace,
                {Change{0, "page_favorite", translation, Op::upsert, std::move(favorite), s.ada}},
                Push::no);

  const Uuid old = page({.title = "Old drafts", .kind = "folder", .order = 8, .trashedAgo = 50});
  page({.title = "First outline", .parent = old});
  page({.title = "The \"first\" program", .order = 9, .trashedAgo = 30});
}

}  // namespace vusk::local
