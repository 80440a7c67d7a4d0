/*
 * Serves the client's administration calls: the life of a workspace, its settings, its labels and
 * its statuses. Reads take the store lock, load cached records and shape them into plain records
 * for the caller, without a request to the server. Most writes only build a mutation and leave
 * parsing the ids and sending to the shared admin_write and admin_create. Deleting, restoring and
 * exporting a workspace run coroutines of their own instead, which fetch a token, call the API
 * and, for the first two, refresh the session afterwards.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "core/admin_p.h"
#include "core/engine/catch_up.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/issues_p.h"

namespace vusk {

// ---------------------------------------------------------------------------------------------
// Workspace lifecycle, settings, labels and statuses

namespace {

// Two spaces for each level, appended to what is already there.
void indent(int depth, std::string& out) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

// Writes the value from the current end of the text, so the caller indents first; that lets an
// opening bracket stay on the line of its key. The depth is that of the line the value starts on,
// which is where its closing bracket goes. For an object whose key "a" holds the array [1], the 1
// gets four spaces, the array's closing bracket two and the object's none.
void write_indented(const json::Value& value, int depth, std::string& out) {
  if (const auto* array = value.get_array()) {
    // Without this case an empty array would be split over two lines.
    if (array->empty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < array->size(); ++i) {
      indent(depth + 1, out);
      write_indented((*array)[i], depth + 1, out);
      out += i + 1 < array->size() ? ",\n" : "\n";
    }
    indent(depth, out);
    out += ']';
    return;
  }
  if (const auto* object = value.get_object()) {
    if (object->empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    // The loop over members has no index, so a countdown tells the last one, which must get no
    // comma. With two members it falls to 1 after the first, which gets the comma, and to 0 after
    // the second.
    std::size_t left = object->size();
    for (const auto& [key, member] : *object) {
      indent(depth + 1, out);
      json::write_string(key, out);
      out += ": ";
      write_indented(member, depth + 1, out);
      out += --left > 0 ? ",\n" : "\n";
    }
    indent(depth, out);
    out += '}';
    return;
  }
  // What is neither array nor object has no inner lines, so it ends the recursion here.
  json::append_text(value, out);
}

// Sends the deletion as a single mutation, then refreshes the session. The parameters are taken by
// value because the coroutine's frame keeps its own copies, which hold the client's inner state
// alive across each wait. An error may also come from the refresh, when the server has already
// accepted the deletion.
Task<Result<void>> delete_workspace_task(std::shared_ptr<Inner> inner, Uuid workspace) {
  // Read before anything is awaited, so the refresh gets the generation in which the call began
  // and not one that changed while the request ran.
  const std::uint64_t generation = inner->generation();
  VUSK_CO_TRY(std::string token, inner->token());
  MutationRequest request{.workspace_id = workspace, .mutations = {ops::DeleteWorkspace{}}};
  VUSK_CO_AWAIT_VOID(inner->api().mutate(std::move(token), std::move(request)));
  VUSK_CO_AWAIT_VOID(session::refresh(inner, generation));
  co_return Result<void>{};
}

// Posts an empty object to the restore address and drops the workspace that comes back. The
// session is refreshed first and the workspace caught up after it, both with the generation read
// at the start; a failure in one step keeps the later ones from running.
Task<Result<void>> restore_workspace_task(std::shared_ptr<Inner> inner, Uuid workspace) {
  const std::uint64_t generation = inner->generation();
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT_VOID(
      inner->api().post<Workspace>(fmt::format("/v1/workspaces/{}/restore", workspace.str()),
                                   std::move(token), json::Value::empty_object()));
  VUSK_CO_AWAIT_VOID(session::refresh(inner, generation));
  VUSK_CO_AWAIT_VOID(catch_up(inner, workspace, generation));
  co_return Result<void>{};
}

// Holds the whole export in memory, first as a JSON value and then as indented text. It changes
// neither session nor cache, so it needs no generation.
Task<Result<std::string>> export_workspace_task(std::shared_ptr<Inner> inner, Uuid workspace) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(const json::Value answer,
                inner->api().get<json::Value>(
                    fmt::format("/v1/workspaces/{}/export", workspace.str()), std::move(token)));
  co_return indented_text(answer);
}

// The role's numeric value is the index, so the names must stand in the order of the enumerators,
// starting from zero.
std::string_view role_name(Role role) {
  return json::Describe<Role>::names[static_cast<std::size_t>(role)];
}

// The reverse of the comparisons with Allowed::admins in workspaceSettings; the two must agree, or
// a switch would read back differently from how it was set.
Allowed allowed(bool admins_only) { return admins_only ? Allowed::admins : Allowed::members; }

}  // namespace

// Starts at depth zero and adds no newline at the end.
std::string indented_text(const json::Value& value) {
  std::string out;
  write_indented(value, 0, out);
  return out;
}

// The id is parsed first, so a malformed one returns its error while live updates are still
// running. They are stopped before the deletion is started.
Op<void> VuskClient::deleteWorkspace(std::string workspaceId) const {
  return op<void>(*this,
                  [workspaceId = std::move(workspaceId)](const VuskClient& self) -> Step<void> {
                    VUSK_TRY(Uuid ws, parse_id(workspaceId));
                    self.stopLive();
                    return run(self, delete_workspace_task, ws);
                  });
}

// The closure owns the id string, so the step doesn't depend on the caller's copy.
Op<void> VuskClient::restoreWorkspace(std::string workspaceId) const {
  return op<void>(*this,
                  [workspaceId = std::move(workspaceId)](const VuskClient& self) -> Step<void> {
                    VUSK_TRY(Uuid ws, parse_id(workspaceId));
                    return run(self, restore_workspace_task, ws);
                  });
}

Op<std::string> VuskClient::exportWorkspace(std::string workspaceId) const {
  return op<std::string>(
      *this, [workspaceId = std::move(workspaceId)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(Uuid ws, parse_id(workspaceId));
        return run(self, export_workspace_task, ws);
      });
}

// The ids reach the builder in the order of the array: id[0] is the workspace and id[1] the new
// owner. The other writes here follow the same rule, so reordering an array means changing the
// indexes as well.
Op<void> VuskClient::transferOwnership(std::string workspaceId, std::string userId) const {
  return frame::admin_write(
      *this, std::array{std::move(workspaceId), std::move(userId)},
      [](const auto& id) { return ops::TransferOwnership{.user_id = id[1]}; });
}

// Works from the cache alone. A workspace that isn't cached gives a successful result holding an
// empty optional, while an error means that a read failed. One lock spans all the reads, so the
// counts and the settings describe the same state of the cache.
Result<std::optional<WorkspaceSettingsRecord>> VuskClient::workspaceSettings(
    std::string_view workspaceId) const {
  const std::optional<Uuid> me = inner_->user_id();
  CacheLock store = inner_->lock_store();
  VUSK_TRY(std::optional<Workspace> w, store->get<Workspace>(workspaceId));
  if (!w) return std::optional<WorkspaceSettingsRecord>{};
  VUSK_TRY(const auto shared_members, store->shared_all<Member>(workspaceId));
  VUSK_TRY(const auto shared_projects, store->shared_all<Project>(workspaceId));
  VUSK_TRY(const auto shared_pages, store->shared_all<WikiPage>(workspaceId));
  VUSK_TRY(const auto shared_channels, store->shared_all<Channel>(workspaceId));
  // These references borrow from the shared lists above, which must stay in scope as long as they
  // are used.
  const std::vector<Member>& members = *shared_members;
  const std::vector<Channel>& channels = *shared_channels;

  WorkspaceSettingsRecord r;
  r.id = w->id.str();
  r.name = w->name;
  r.slug = w->slug;
  if (w->icon_id) r.iconId = w->icon_id->str();
  r.themeCode = w->theme_code;
  r.membersPickTheme = w->members_pick_theme;
  // Each switch is on for admins and off for any other value.
  r.projectsAdminsOnly = w->permissions.create_projects == Allowed::admins;
  r.publicChannelsAdminsOnly = w->permissions.public_channels == Allowed::admins;
  r.labelsAdminsOnly = w->permissions.labels == Allowed::admins;
  r.publicDocsAdminsOnly = w->permissions.public_docs == Allowed::admins;
  r.signInApple = w->sign_in_apple;
  r.signInGoogle = w->sign_in_google;
  // Stays "member" when nobody is signed in or no cached member record matches the user.
  r.myRole = "member";
  if (me) {
    for (const Member& m : members) {
      // Compares the person's user id, not the id of the membership record.
      if (m.user_id == *me) {
        r.myRole = role_name(m.role);
        break;
      }
    }
  }
  // Guests are left out: two members, an owner and a guest count as 3 people.
  r.people = std::ranges::count_if(members, [](const Member& m) { return m.role != Role::guest; });
  r.channels = std::ranges::count_if(
      channels, [](const Channel& c) { return c.kind != ChannelKind::direct; });
  r.projects = static_cast<std::int64_t>(shared_projects->size());
  // Each cached page counts, whatever its kind, so folders are included.
  r.docs = static_cast<std::int64_t>(shared_pages->size());
  return std::optional<WorkspaceSettingsRecord>(std::move(r));
}

// Here the builder also takes the client and returns a Result, because it reads the cache and that
// read can fail. It moves strings out of the captured patch, so it is good for one call.
Op<void> VuskClient::updateWorkspaceSettings(std::string workspaceId,
                                             WorkspaceSettingsPatch patch) const {
  return frame::admin_write(*this, std::array{std::move(workspaceId)},
                            [patch = std::move(patch)](const VuskClient& self,
                                                       const auto& id) mutable -> Result<Mutation> {
                              // Declared outside the inner block so that the copy outlives the
                              // lock, which is held for the read alone.
                              std::optional<Workspace> cached;
                              {
                                CacheLock store = inner_of(self)->lock_store();
                                VUSK_TRY(cached, store->get<Workspace>(id[0].str()));
                              }
                              std::optional<WorkspacePermissions> permissions;
                              // Tests whether a switch was given, not its value, so one given as
                              // false counts. If only labelsAdminsOnly is given, as false, and the
                              // cache has projects limited to admins, the patch carries labels for
                              // members and projects still for admins. When the workspace isn't
                              // cached, the switches not given take the defaults of
                              // WorkspacePermissions.
                              if (patch.projectsAdminsOnly || patch.publicChannelsAdminsOnly ||
                                  patch.labelsAdminsOnly || patch.publicDocsAdminsOnly) {
                                // Every switch is sent: the ones not given keep the cached value.
                                WorkspacePermissions p =
                                    cached ? cached->permissions : WorkspacePermissions{};
                                if (patch.projectsAdminsOnly)
                                  p.create_projects = allowed(*patch.projectsAdminsOnly);
                                if (patch.publicChannelsAdminsOnly) {
                                  p.public_channels = allowed(*patch.publicChannelsAdminsOnly);
                                }
                                if (patch.labelsAdminsOnly)
                                  p.labels = allowed(*patch.labelsAdminsOnly);
                                if (patch.publicDocsAdminsOnly)
                                  p.public_docs = allowed(*patch.publicDocsAdminsOnly);
                                permissions = p;
                              }
                              // When no switch was given, permissions is still empty here, so a
                              // mere change of name carries no permissions.
                              WorkspacePatch wp;
                              wp.name = std::move(patch.name);
                              wp.slug = std::move(patch.slug);
                              wp.members_pick_theme = patch.membersPickTheme;
                              wp.permissions = permissions;
                              wp.sign_in_apple = patch.signInApple;
                              wp.sign_in_google = patch.signInGoogle;
                              return ops::UpdateWorkspace{.patch = std::move(wp)};
                            });
}

// Copies labels and issues out under the lock, then counts and sorts without it. One pass over the
// issues counts the uses of all labels, which spares a scan of the issues for each label.
Result<std::vector<LabelSettingRecord>> VuskClient::labelSettings(
    std::string_view workspaceId) const {
  std::vector<Label> labels;
  std::vector<Issue> issues;
  {
    CacheLock store = inner_->lock_store();
    VUSK_TRY(labels, store->all<Label>(workspaceId));
    VUSK_TRY(issues, store->all<Issue>(workspaceId));
  }
  std::unordered_map<Uuid, std::int64_t> uses;
  for (const Issue& issue : issues) {
    // A task with three labels adds one to each of them. A label seen for the first time starts
    // from zero.
    for (const Uuid& label : issue.label_ids) ++uses[label];
  }
  // The lowercased name travels beside its record, so it is made once for each label and not again
  // in each comparison.
  std::vector<std::pair<std::string, LabelSettingRecord>> keyed;
  keyed.reserve(labels.size());
  for (Label& l : labels) {
    const auto it = uses.find(l.id);
    // Must come before the record is built, since that moves the name away.
    std::string key = lowercased(l.name);
    keyed.emplace_back(std::move(key),
                       LabelSettingRecord{.id = l.id.str(),
                                          .name = std::move(l.name),
                                          .color = std::move(l.color),
                                          .description = std::move(l.description),
                                          .tasks = it == uses.end() ? 0 : it->second});
  }
  // Compares the lowercased names alone. "Bug" and "bug" are equal here, and the stable sort keeps
  // them in the order the store gave.
  std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LabelSettingRecord> out;
  out.reserve(keyed.size());
  for (auto& [key, record] : keyed) out.push_back(std::move(record));
  return out;
}

// Takes order and base fields of the statuses from the world and the task counts from the cached
// issues. A status without tasks is listed with 0.
Result<std::vector<StatusSettingRecord>> VuskClient::statusSettings(
    std::string_view workspaceId) const {
  VUSK_TRY(World w, world(workspaceId));
  std::vector<Issue> issues;
  {
    CacheLock store = inner_->lock_store();
    VUSK_TRY(issues, store->all<Issue>(workspaceId));
  }
  std::unordered_map<Uuid, std::int64_t> uses;
  for (const Issue& issue : issues) ++uses[issue.state_id];

  // Holds pointers and not copies, so the world must stay in scope until the last loop is done.
  const std::vector<const WorkflowState*> ordered = w.ordered_states();
  // Counted in a pass of its own, because lastInGroup needs the total of a kind before the first
  // record of it is written. It means the only status left of its kind, not the last in order:
  // with one backlog and three started statuses, it is true for the backlog one and false for the
  // three.
  std::unordered_map<StateKind, std::size_t> per_kind;
  for (const WorkflowState* s : ordered) ++per_kind[s->kind];
  bool default_taken = false;
  std::vector<StatusSettingRecord> out;
  out.reserve(ordered.size());
  for (const WorkflowState* s : ordered) {
    WorkflowStateRecord base = w.state_record(*s);
    // The first unstarted status in order is the default. Later ones of that kind aren't, and
    // without an unstarted status there is no default at all.
    const bool is_default = !default_taken && s->kind == StateKind::unstarted;
    default_taken |= is_default;
    const auto it = uses.find(s->id);
    out.push_back(StatusSettingRecord{.id = std::move(base.id),
                                      .name = std::move(base.name),
                                      .kind = base.kind,
                                      .color = std::move(base.color),
                                      .progress = base.progress,
                                      .description = s->description,
                                      .position = s->position,
                                      .tasks = it == uses.end() ? 0 : it->second,
                                      .isDefault = is_default,
                                      .lastInGroup = per_kind[s->kind] < 2});
  }
  return out;
}

// The builder gets the new label's id as its second argument and puts it into the mutation. It is
// mutable because it moves the captured strings out, so a second call would find them moved from.
Op<std::string> VuskClient::createLabelDescribed(std::string workspaceId, std::string name,
                                                 std::string color, std::string description) const {
  return frame::admin_create(
      *this, std::array{std::move(workspaceId)},
      [name = std::move(name), color = std::move(color), description = std::move(description)](
          const auto&, const Uuid& id) mutable {
        return ops::CreateLabel{.id = id,
                                .name = std::move(name),
                                .color = std::move(color),
                                .description = std::move(description)};
      });
}

// A field not given goes into the patch as an empty optional, which is different from an empty
// string given on purpose.
Op<void> VuskClient::updateLabel(std::string workspaceId, std::string labelId,
                                 std::optional<std::string> name, std::optional<std::string> color,
                                 std::optional<std::string> description) const {
  return frame::admin_write(*this, std::array{std::move(workspaceId), std::move(labelId)},
                            [name = std::move(name), color = std::move(color),
                             description = std::move(description)](const auto& id) mutable {
                              return ops::UpdateLabel{
                                  .id = id[1],
                                  .patch = LabelPatch{.name = std::move(name),
                                                      .color = std::move(color),
                                                      .description = std::move(description)}};
                            });
}

Op<void> VuskClient::deleteLabel(std::string workspaceId, std::string labelId) const {
  return frame::admin_write(*this, std::array{std::move(workspaceId), std::move(labelId)},
                            [](const auto& id) { return ops::DeleteLabel{.id = id[1]}; });
}

// The kind is converted from the caller's enum to the engine's. No position is set here.
Op<std::string> VuskClient::createStatus(std::string workspaceId, std::string name,
                                         StateKindRecord kind, std::string color,
                                         std::string description) const {
  return frame::admin_create(
      *this, std::array{std::move(workspaceId)},
      [name = std::move(name), kind, color = std::move(color),
       description = std::move(description)](const auto&, const Uuid& id) mutable {
        return ops::CreateState{.id = id,
                                .name = std::move(name),
                                .kind = to_state_kind(kind),
                                .color = std::move(color),
                                .description = std::move(description)};
      });
}

Op<void> VuskClient::updateStatus(std::string workspaceId, std::string statusId,
                                  std::optional<std::string> name,
                                  std::optional<StateKindRecord> kind,
                                  std::optional<std::string> color,
                                  std::optional<std::string> description) const {
  return frame::admin_write(*this, std::array{std::move(workspaceId), std::move(statusId)},
                            [name = std::move(name), kind, color = std::move(color),
                             description = std::move(description)](const auto& id) mutable {
                              // The position is left unset, since moveStatus handles it; an edit
                              // of name or color thus carries no order.
                              StatePatch patch{.name = std::move(name),
                                               .color = std::move(color),
                                               .description = std::move(description),
                                               .kind = std::nullopt,
                                               .position = std::nullopt};
                              // Converted only when given, as there is no value to convert
                              // otherwise.
                              if (kind) patch.kind = to_state_kind(*kind);
                              return ops::UpdateState{.id = id[1], .patch = std::move(patch)};
                            });
}

// Sets the position and no other field, and does not renumber the neighbours. As a double it can
// fall between two others, such as 2.5 between 2 and 3.
Op<void> VuskClient::moveStatus(std::string workspaceId, std::string statusId,
                                double position) const {
  return frame::admin_write(
      *this, std::array{std::move(workspaceId), std::move(statusId)}, [position](const auto& id) {
        return ops::UpdateState{.id = id[1], .patch = StatePatch{.position = position}};
      });
}

// The status in moveTo is passed along with the other ids and becomes id[2], so the replacement
// goes out in the same mutation as the deletion.
Op<void> VuskClient::deleteStatus(std::string workspaceId, std::string statusId,
                                  std::string moveTo) const {
  return frame::admin_write(
      *this, std::array{std::move(workspaceId), std::move(statusId), std::move(moveTo)},
      [](const auto& id) { return ops::DeleteState{.id = id[1], .move_to = id[2]}; });
}

}  // namespace vusk
