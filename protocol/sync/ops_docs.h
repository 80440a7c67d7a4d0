#pragma once
// Mutations of the docs tree: pages and folders, page favourites, page access and page comments.
//
// One struct per operation; kType is the operation's name on the wire and the fields are written
// in the order they are declared. In the create operations `id` is the new object's id, made on
// the device (Uuid::new_v7); elsewhere it names an existing object. protocol/sync/mutation.h
// joins every operation into `Mutation`, whose order is the wire order of the case indices.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/entity_types.h"
#include "protocol/record.h"
#include "protocol/sync/op_fields.h"
#include "protocol/uuid.h"

namespace vusk::ops {

struct CreateWikiPage {
  static constexpr std::string_view kType = "create_wiki_page";
  Uuid id{};
  std::optional<Uuid> parent_id{};
  std::string title{};
  PageKind kind = PageKind::page;
  std::optional<Uuid> project_id{};
  bool private_ = false;  // "private"
  bool operator==(const CreateWikiPage&) const = default;
};

struct MoveWikiPage {
  static constexpr std::string_view kType = "move_wiki_page";
  Uuid id{};
  std::optional<Uuid> parent_id{};
  std::optional<Uuid> project_id{};
  std::optional<std::int32_t> sort_order{};
  bool operator==(const MoveWikiPage&) const = default;
};

struct TrashWikiPage {
  static constexpr std::string_view kType = "trash_wiki_page";
  Uuid id{};
  bool trashed = false;
  bool operator==(const TrashWikiPage&) const = default;
};

struct DeleteWikiPages {
  static constexpr std::string_view kType = "delete_wiki_pages";
  std::vector<Uuid> ids{};
  bool operator==(const DeleteWikiPages&) const = default;
};

struct TogglePageFavorite {
  static constexpr std::string_view kType = "toggle_page_favorite";
  Uuid page_id{};
  bool operator==(const TogglePageFavorite&) const = default;
};

struct SetPageAccess {
  static constexpr std::string_view kType = "set_page_access";
  Uuid page_id{};
  bool restricted = false;
  std::vector<Uuid> user_ids{};
  bool operator==(const SetPageAccess&) const = default;
};

struct AddPageComment {
  static constexpr std::string_view kType = "add_page_comment";
  Uuid id{};
  Uuid page_id{};
  std::optional<Uuid> thread_id{};
  std::string body{};
  std::string quote{};
  bool operator==(const AddPageComment&) const = default;
};

struct ResolvePageComment {
  static constexpr std::string_view kType = "resolve_page_comment";
  Uuid id{};
  bool resolved = false;
  bool operator==(const ResolvePageComment&) const = default;
};

struct EditPageComment {
  static constexpr std::string_view kType = "edit_page_comment";
  Uuid id{};
  std::string body{};
  bool operator==(const EditPageComment&) const = default;
};

struct DeletePageComment {
  static constexpr std::string_view kType = "delete_page_comment";
  Uuid id{};
  bool operator==(const DeletePageComment&) const = default;
};

}  // namespace vusk::ops

namespace vusk {

// Each operation's keys, in the order they are written.
VUSK_OP_FIELDS(CreateWikiPage, VUSK_F(id), VUSK_F(parent_id), VUSK_F(title), VUSK_F(kind),
               VUSK_F(project_id), Field{"private", &R::private_})
VUSK_OP_FIELDS(MoveWikiPage, VUSK_F(id), VUSK_F(parent_id), VUSK_F(project_id), VUSK_F(sort_order))
VUSK_OP_FIELDS(TrashWikiPage, VUSK_F(id), VUSK_F(trashed))
VUSK_OP_FIELDS(DeleteWikiPages, VUSK_F(ids))
VUSK_OP_FIELDS(TogglePageFavorite, VUSK_F(page_id))
VUSK_OP_FIELDS(SetPageAccess, VUSK_F(page_id), VUSK_F(restricted), VUSK_F(user_ids))
VUSK_OP_FIELDS(AddPageComment, VUSK_F(id), VUSK_F(page_id), VUSK_F(thread_id), VUSK_F(body),
               VUSK_F(quote))
VUSK_OP_FIELDS(ResolvePageComment, VUSK_F(id), VUSK_F(resolved))
VUSK_OP_FIELDS(EditPageComment, VUSK_F(id), VUSK_F(body))
VUSK_OP_FIELDS(DeletePageComment, VUSK_F(id))

#undef VUSK_F
#undef VUSK_OP_FIELDS

}  // namespace vusk
