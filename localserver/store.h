#pragma once
// The local server's data: people and their tokens, workspaces with their objects and change logs,
// uploaded files, and the operations behind the mutation endpoint. Not thread-safe: the server
// holds it under one lock.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "protocol/json.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk::local {

struct Person {
  Uuid id;
  std::string email;
  std::string name;
  std::string full_name;
  std::string time_zone;
  std::optional<std::string> picture_url;
  std::vector<json::Value> setups;       // MemberSetup objects, one per workspace at most
  std::optional<DateTime> last_request;  // the latest signed-in request, not saved
};

enum class Op { upsert, remove };

// One entry of a workspace's change log.
struct Change {
  std::int64_t seq = 0;  // set by the log when the change is appended
  std::string entity{};
  Uuid id{};
  Op op = Op::upsert;
  json::Value data{};  // the whole object for an upsert; null for a delete
  // Per-person objects (read marks, channel settings, inbox states, favourites, notification
  // preferences) share ids between people, so each person sees only their own.
  std::optional<Uuid> owner{};
  // Who may see the change whatever becomes of the object; unset, whoever may see the object as
  // it stands at the reading. The log sets it on restatements and on the deletion of something
  // not everyone saw.
  std::optional<std::vector<Uuid>> audience = std::nullopt;
  // A copy of what the audience lacks, not a change of the object: a channel's history for the
  // people just added to it, its removal for those who left.
  bool restates = false;
};

// The objects of one workspace, by kind, id and owner.
struct ObjectKey {
  std::string kind;
  Uuid id;
  Uuid owner;  // nil for shared objects

  friend auto operator<=>(const ObjectKey&, const ObjectKey&) = default;
};

using Objects = std::map<ObjectKey, json::Value>;

// Who reads a workspace's log, taken from the workspace as it stands at the reading: what a
// guest may see follows the channels, projects and pages they are in today, and a page's access
// can change after its changes were logged. Lives no longer than the objects it was made from.
struct LogReader {
  Uuid id;
  const Objects* objects = nullptr;
  bool guest = false;
  std::set<Uuid> channels;  // a guest's: the channels that list them
  std::set<Uuid> projects;  // a guest's: those that list them and those their channels link
};

[[nodiscard]] json::Value to_json(const Change& change);

[[nodiscard]] LogReader reader_in(const Objects& objects, Uuid viewer);
// Whether the reader may see the object. Restricted pages (and the pages under them) are for the
// people they are shared with; guests see only what they were added to and what hangs off it.
[[nodiscard]] bool sees(const LogReader& reader, std::string_view kind, const json::Value& object);
[[nodiscard]] bool visible_to(const Change& change, const LogReader& reader);
// The change as the reader gets it: a guest gets no one else's e-mail address or phone number.
[[nodiscard]] json::Value to_json(const Change& change, const LogReader& reader);

// True for the kinds whose objects belong to one person.
[[nodiscard]] bool is_personal_kind(std::string_view entity);

// Changes appended to one workspace's log in one go: what a live "changes" frame carries.
struct Batch {
  Uuid workspace;
  std::int64_t first_seq = 0;
  std::int64_t last_seq = 0;
  std::vector<Change> changes;
};

// The "changes" frame of a batch as one reader sees it (others' personal changes left out).
[[nodiscard]] json::Value changes_frame(const Batch& batch, const LogReader& reader);

// A saved version of a page with its editor state, as the version routes serve it.
struct SavedVersion {
  Uuid id;
  DateTime created_at;
  DateTime updated_at;
  std::vector<Uuid> authors;
  std::string summary;
  std::string state;  // the bytes, as they were saved
};
// One edit of a page's body as the page-editing socket received it: opaque bytes, kept in order.
struct PageUpdate {
  Uuid id;
  Uuid author;
  DateTime at;
  std::string bytes;
};
struct StoredFile {
  Uuid id;
  Uuid uploader;
  std::optional<Uuid> workspace;  // none for images
  std::optional<Uuid> page;
  std::string name;
  std::string mime;
  std::int64_t size = 0;  // bytes, kept in the store's files folder under the id
};

// The Attachment answer and message entry of a file.
[[nodiscard]] json::Value attachment_of(const StoredFile& file);

// A request the server turns down: the status and the "error" text of the answer.
struct Refusal {
  unsigned status = 400;
  std::string message;
};

template <class T>
using Outcome = std::expected<T, Refusal>;

struct MutationResult {
  std::int64_t last_seq = 0;   // head of the request's workspace afterwards
  std::vector<Batch> batches;  // the request's workspace first; empty batches are left out
};

// Private channels and conversations, and what is said in them (messages with their reactions
// and pins, huddles), are for the channel's members only. audience_of answers for one object as
// the workspace's objects stand: nothing when that rule does not narrow who sees it, else the
// people who may.
[[nodiscard]] std::optional<std::vector<Uuid>> audience_of(const Objects& objects,
                                                           std::string_view kind,
                                                           const json::Value& object);
[[nodiscard]] bool may_see(const Objects& objects, std::string_view kind, const json::Value& object,
                           Uuid viewer);

struct WorkspaceState {
  Uuid id;
  std::map<ObjectKey, json::Value> objects;
  std::vector<Change> log;
  std::int64_t head = 0;
  bool deleted = false;
  bool join_link = true;
  // What the join link carries: random, so knowing the workspace (its id is in every link to it)
  // does not let anyone in, and replaced when an admin makes a new link.
  std::string join_code;
  std::vector<json::Value> invites;  // pending invitations as the member-admin page lists them
};

class Store {
 public:
  using Clock = std::function<DateTime()>;

  explicit Store(Clock clock = {});

  [[nodiscard]] DateTime now() const;

  // People and tokens.
  Uuid add_person(std::string email, std::string name, std::optional<Uuid> id = {});
  [[nodiscard]] const Person* person(Uuid id) const;
  [[nodiscard]] Person* person(Uuid id);
  // E-mail addresses compare without regard to ASCII case and surrounding blanks.
  [[nodiscard]] const Person* person_by_email(std::string_view email) const;
  std::string new_token(Uuid person);
  void revoke_token(std::string_view token);
  [[nodiscard]] std::optional<Uuid> user_for_token(std::string_view token) const;
  // The SessionResponse of a person, carrying the given token.
  [[nodiscard]] json::Value session(Uuid user, std::string_view token) const;

  // Workspaces and members.
  Batch add_workspace(std::string name, std::optional<Uuid> id = {});
  [[nodiscard]] WorkspaceState* workspace(Uuid id);
  [[nodiscard]] const WorkspaceState* workspace(Uuid id) const;
  [[nodiscard]] std::vector<Uuid> workspace_ids() const;
  // Adds the member object (or changes its role when the person is a member already).
  Batch add_member(Uuid workspace, Uuid person, std::string_view role, std::optional<Uuid> id = {});
  Outcome<Batch> set_role(Uuid workspace, Uuid person, std::string_view role);
  [[nodiscard]] const json::Value* member(Uuid workspace, Uuid person) const;
  [[nodiscard]] std::optional<std::string> role(Uuid workspace, Uuid person) const;

  // The change log. A personal change without an owner takes the "user_id" of its data (or, for
  // a delete, the owner of the object it removes).
  Batch append(Uuid workspace, std::vector<Change> changes);
  // A page of the log after `after`, as the sync endpoint answers it.
  [[nodiscard]] json::Value sync_page(Uuid workspace, Uuid viewer, std::int64_t after,
                                      std::size_t page_size) const;
  // The logged changes with first <= seq <= last, as one batch (for re-pushing).
  [[nodiscard]] Batch logged(Uuid workspace, std::int64_t first, std::int64_t last) const;
  [[nodiscard]] const json::Value* object(Uuid workspace, std::string_view kind, Uuid id,
                                          Uuid owner = {}) const;

  // Takes everything `from` holds but its clock and its files folder (the caller copies the
  // files themselves).
  void copy_contents(const Store& from);

  // Nobody and nothing yet: a server that starts like this gets its demonstration data.
  [[nodiscard]] bool empty() const;

  // Saved versions of pages, kept apart from the change log; set replaces the page's list.
  void set_versions(Uuid workspace, Uuid page, std::vector<SavedVersion> versions);
  [[nodiscard]] std::vector<SavedVersion> versions(Uuid workspace, Uuid page) const;

  // The edits of a page's body, oldest first.
  void add_page_update(Uuid workspace, Uuid page, PageUpdate update);
  [[nodiscard]] const std::vector<PageUpdate>* page_updates(Uuid workspace, Uuid page) const;

  // Files and images.
  // Where the bytes of files live; set before the first file comes.
  void set_files_dir(std::filesystem::path folder);
  // Takes the uploaded bytes at `upload` into the files folder; answers the Attachment.
  json::Value take_upload(StoredFile file, const std::filesystem::path& upload);
  // The same for bytes at hand.
  json::Value add_file(StoredFile file, std::string_view bytes);
  [[nodiscard]] const StoredFile* file(Uuid id) const;
  [[nodiscard]] std::filesystem::path file_path(const StoredFile& file) const;
  // A chat file is for its uploader and the people who may see the message it was first posted
  // with, a page's file for those who may see the page; an image for its uploader and the members
  // of the workspaces that show it as their icon or a member's picture.
  [[nodiscard]] bool may_read(const StoredFile& file, Uuid viewer) const;

 private:
  // What a person whose role turns to or from guest is sent besides their member object: the
  // public channels they were not added to, with what is said in them, or their removal.
  [[nodiscard]] std::vector<Change> role_changes(const WorkspaceState& ws,
                                                 const json::Value& before,
                                                 const json::Value& after) const;
  // What a channel's new members and leavers are sent besides the channel itself.
  [[nodiscard]] std::vector<Change> membership_changes(const WorkspaceState& ws, Uuid channel,
                                                       const json::Value& before,
                                                       const json::Value& after) const;

  // What those who gain or lose sight of objects through a change are sent besides it: the
  // objects under a page, a project or a task whose access it changed, and the object itself
  // for those who no longer see it. `before` is the object before the change, if it was there;
  // called before the change is applied, `apply` applies it.
  [[nodiscard]] std::vector<Change> access_changes(WorkspaceState& ws, const Change& change,
                                                   const std::optional<json::Value>& before,
                                                   const std::function<void()>& apply) const;

  // The members who may see the object, or nothing when all of them may.
  [[nodiscard]] static std::optional<std::vector<Uuid>> seers(const Objects& objects,
                                                              std::string_view kind,
                                                              const json::Value& object);

  friend class Database;  // loads and saves all of the below

  Clock clock_;
  std::map<Uuid, Person> people_;
  std::map<std::string, Uuid, std::less<>> tokens_;  // by `token_key`, never the token itself
  std::map<Uuid, WorkspaceState> workspaces_;
  std::vector<Uuid> workspace_order_;
  std::map<Uuid, StoredFile> files_;
  std::filesystem::path files_dir_;
  std::map<std::pair<Uuid, Uuid>, std::vector<SavedVersion>> versions_;    // by workspace, page
  std::map<std::pair<Uuid, Uuid>, std::vector<PageUpdate>> page_updates_;  // by workspace, page
};

// Secrets from the system's random source: `bytes` random bytes as lower-case hex, and `count`
// random decimal digits.
[[nodiscard]] std::string random_hex(std::size_t bytes);
[[nodiscard]] std::string random_digits(std::size_t count);
// What the server keeps of a bearer token: its SHA-256 ("sha256:" and hex), so the state file
// holds nothing a client could sign in with.
inline constexpr std::string_view kTokenKeyPrefix = "sha256:";
[[nodiscard]] std::string token_key(std::string_view token);
// A new join link's code: 128 random bits, in letters and digits as the apps read them.
[[nodiscard]] std::string new_join_code();

// Applies one change to a set of objects (the log does this for every change it takes).
void apply_change(std::map<ObjectKey, json::Value>& objects, const Change& change);

// The id a JSON value holds: a string that reads as one.
std::optional<Uuid> id_of(const json::Value& v);

// The ids of the people a text mentions: person links ("vusk://person/{id}") and "@" followed by
// a member's name, in the order they appear, each once.
[[nodiscard]] std::vector<Uuid> mentions_in(std::string_view body,
                                            const std::vector<std::pair<std::string, Uuid>>& names);

// The entity object of each kind with every key at its default; required keys get an empty value
// of their type. Creating operations start from it.
[[nodiscard]] json::Value blank_entity(std::string_view kind);

}  // namespace vusk::local
