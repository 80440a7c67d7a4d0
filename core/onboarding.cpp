/*
 * Carries a new person from sign-in to a working workspace, turning client calls into server
 * requests and replies into plain records. A client method captures its arguments, parses ids or
 * checks codes, then hands a task to the runtime, so malformed input fails before a request is
 * made. A task takes the bearer token from the shared Inner state, awaits the server, and where
 * membership or settings changed, saves or refreshes the session. Tasks with such follow-up steps
 * read the session generation first and pass it along, tying those steps to the session that began
 * them. Starter content is built as one ordered list of mutations, and images are kept in a folder
 * on disk.
 */
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <compare>
#include <filesystem>
#include <utility>

#include "core/admin_p.h"
#include "core/dates.h"
#include "core/engine/catch_up.h"
#include "core/engine/files.h"
#include "core/engine/frame.h"
#include "core/engine/session.h"
#include "core/engine/text.h"
#include "core/onboarding_p.h"

namespace vusk {

namespace fs = std::filesystem;

namespace account {

// ---------------------------------------------------------------------------------------------
// Records

AuthConfigRecord to_auth_config_record(const AuthConfig& config) {
  return {.apple = config.apple, .googleClientId = config.google_client_id, .dev = config.dev};
}

namespace {

// An absent id stays absent rather than becoming empty text, so the record can still tell "no
// icon" or "no invite" from a real id.
std::optional<std::string> id_text(const std::optional<Uuid>& id) {
  if (!id) return std::nullopt;
  return id->str();
}

// Whole seconds before the instant, so a fraction never rounds a deadline up.
std::int64_t whole_seconds(const DateTime& at) { return at.seconds; }

std::vector<WorkspaceCardRecord> to_card_records(const std::vector<WorkspaceCard>& cards) {
  std::vector<WorkspaceCardRecord> out;
  out.reserve(cards.size());
  for (const auto& card : cards) out.push_back(to_card_record(card));
  return out;
}

}  // namespace

// Used for every card list in AvailableRecord and for the workspace in a join preview, so a field
// added here shows up in both.
WorkspaceCardRecord to_card_record(const WorkspaceCard& card) {
  WorkspaceCardRecord record{
      .workspaceId = card.workspace_id.str(),
      .name = card.name,
      .iconId = id_text(card.icon_id),
      .color = card.color,
      .inviteId = id_text(card.invite_id),
      .inviterName = card.inviter_name,
      .memberCount = card.member_count,
      .memberNames = card.member_names,
  };
  // Set apart from the initializer because only some cards carry a deadline; for the others the
  // record's field keeps its default.
  if (card.restore_until) record.restoreUntil = whole_seconds(*card.restore_until);
  return record;
}

// The three lists stay separate and keep the order the server sent them in.
AvailableRecord to_available_record(const AvailableWorkspaces& available) {
  return {.invitations = to_card_records(available.invitations),
          .open = to_card_records(available.open),
          .domain = available.domain,
          .deleted = to_card_records(available.deleted)};
}

JoinPreviewRecord to_join_preview_record(const JoinPreview& preview) {
  JoinPreviewRecord record{.workspace = to_card_record(preview.workspace),
                           .expired = preview.expired,
                           .alreadyMember = preview.already_member};
  // Targets keep the server's order. Each is flattened to a yes-or-no isProject flag beside its
  // id, name and color, so the record needs no type of its own for the kind of target.
  record.targets.reserve(preview.targets.size());
  for (const auto& target : preview.targets) {
    record.targets.push_back({.isProject = target.is_project(),
                              .id = target.id.str(),
                              .name = target.name,
                              .color = target.color});
  }
  return record;
}

// ---------------------------------------------------------------------------------------------
// Join codes

namespace {

// Ranges are spelled out instead of calling std::isalnum, whose answer depends on the locale and
// which is undefined for a negative char, as bytes of non-ASCII text can be.
bool ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The least length for text pulled out of a link. Only joinCodeFromLink applies it;
// check_join_code accepts a shorter code as long as it is not empty.
constexpr std::size_t kShortestCode = 8;

}  // namespace

}  // namespace account

// Accepts a whole link or a bare code. " x/join/Ab12Cd34?ref=1 " is trimmed, cut after "/join/"
// and read up to "?", giving "Ab12Cd34", whose 8 characters just reach the minimum. Nothing here
// asks the server whether the code exists.
std::optional<std::string> joinCodeFromLink(std::string_view link) {
  std::string_view text = trim_white_space(link);
  constexpr std::string_view kMarker = "/join/";
  // Searching from the end makes the last marker count, so an earlier "/join/" in the address is
  // passed over. Without a marker the whole text is tried as a code.
  if (auto at = text.rfind(kMarker); at != std::string_view::npos) {
    text.remove_prefix(at + kMarker.size());
  }
  // The code ends at the first character that is not an ASCII letter or digit, which drops a
  // query, a fragment or a closing slash. A marker-less address starting "https:" yields just
  // "https", 5 characters, and is turned down by the length check below.
  const auto end = std::find_if_not(text.begin(), text.end(), account::ascii_alnum);
  const std::string_view code(text.begin(), end);
  if (code.size() < account::kShortestCode) return std::nullopt;
  return std::string(code);
}

namespace account {

// Stricter than joinCodeFromLink about characters: the whole text must be letters and digits, with
// no trimming and no cutting at the first odd one.
Result<void> check_join_code(std::string_view code) {
  // Emptiness needs its own test because std::all_of is true for an empty range.
  if (code.empty() || !std::all_of(code.begin(), code.end(), ascii_alnum)) {
    // The code itself stays out of the message: it admits whoever holds it.
    return std::unexpected(CoreError::Invalid{"that isn't a join code"});
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Session steps

Task<Result<std::string>> joined(std::shared_ptr<Inner> inner, JoinResponse reply,
                                 std::uint64_t generation) {
  // The reply's session is saved before the catch-up on the workspace it admits the person to, and
  // a failed save ends the task with no catch-up. Both steps take the caller's generation, the one
  // read before the join request went out.
  VUSK_CO_TRY_VOID(session::save_session(*inner, reply.session, generation));
  VUSK_CO_AWAIT_VOID(catch_up(inner, reply.workspace_id, generation));
  co_return reply.workspace_id.str();
}

// ---------------------------------------------------------------------------------------------
// Starter content

namespace {

// The views point at string literals, which live as long as the program, so a row can be copied
// freely. The due day is an offset from the day the content is added, not a date.
struct StarterTask {
  std::string_view title;
  std::string_view description;
  StateKind kind;
  bool sub_task;  // under task 1, and assigned to the person
  std::optional<int> due_in_days;
};

// Order matters: the first row becomes the parent of the rows marked as sub-tasks, so it must stay
// first and not be marked itself. The size is written out, so an extra row fails to compile, while
// a removed row without a smaller size leaves a blank task at the end. The text "GS-1" relies on
// the project key set in starter_ops.
constexpr std::array<StarterTask, 8> kStarterTasks{{
    {"Take the tour of a project",
     "Projects hold tasks. Switch between List and Board at the top, and drag cards between "
     "columns.",
     StateKind::started, false, std::nullopt},
    {"Open this task's sub-tasks",
     "A task can hold smaller ones. Add a sub-task from a task's page.", StateKind::unstarted, true,
     std::nullopt},
    {"Drag a card to Done", "On the Board, drag a card into Done when it's finished.",
     StateKind::unstarted, true, std::nullopt},
    {"Set a due date", "Pick a date from the task's properties. Late tasks turn red.",
     StateKind::unstarted, false, 3},
    {"Assign a task to a teammate", "Whoever's assigned sees it in their work.",
     StateKind::unstarted, false, std::nullopt},
    {"Post a project update",
     "On the Overview, tell the team how it's going: on track, at risk or off track.",
     StateKind::backlog, false, 7},
    {"Say hello in #getting-started",
     "This project's channel. Mention a task by its key, like GS-1.", StateKind::backlog, false,
     std::nullopt},
    {"Create your first real project", "The + beside Projects starts one.", StateKind::completed,
     false, std::nullopt},
}};

// Starter channels are public and name no members. Without a project the channel is tied to none.
ops::CreateChannel starter_channel(std::string name, std::string description,
                                   std::optional<Uuid> project) {
  return {.id = Uuid::new_v7(),
          .name = std::move(name),
          .is_private = false,
          .member_ids = {},
          .description = std::move(description),
          .project_id = project};
}

// Takes the first match in the order given, so the caller's sorting decides which state wins when
// several share a kind. A workspace with no state of that kind yields nothing, and the task is
// then created without a state id.
std::optional<Uuid> first_of_kind(std::span<const WorkflowState> states, StateKind kind) {
  for (const auto& state : states) {
    if (state.kind == kind) return state.id;
  }
  return std::nullopt;
}

}  // namespace

// Ids are made here, so a later mutation can refer to an earlier one without waiting for the
// server. That makes the order binding: the project comes before its channel and tasks, and the
// parent task before its sub-tasks. With everything chosen the list holds 2 channels, 1 project, 1
// project channel, 8 tasks and 1 page, 13 in all; with nothing chosen it is empty.
std::vector<Mutation> starter_ops(const StarterChoice& choice,
                                  std::span<const WorkflowState> states, const Date& today,
                                  const std::optional<Uuid>& me) {
  std::vector<Mutation> out;
  if (choice.channels) {
    out.emplace_back(
        starter_channel("general", "Announcements and anything for the whole team", std::nullopt));
    out.emplace_back(starter_channel("random", "Everything else", std::nullopt));
  }
  if (choice.project) {
    // Kept in a local because the project, its channel and each of its tasks must carry the same
    // id.
    const Uuid project = Uuid::new_v7();
    out.emplace_back(ops::CreateProject{
        .id = project, .name = "Getting started", .key = "GS", .color = "#3E63DD"});
    out.emplace_back(starter_channel(
        "getting-started", "Questions about Vusk, and the Getting started project", project));
    // Empty until the first task is built; the sub-tasks then read it as their parent.
    std::optional<Uuid> first_task;
    for (const StarterTask& task : kStarterTasks) {
      // Only sub-tasks get a parent and an assignee. When the person's id is not known they are
      // still created, just unassigned.
      ops::CreateIssue issue{
          .id = Uuid::new_v7(),
          .project_id = project,
          .title = std::string(task.title),
          .description = std::string(task.description),
          .state_id = first_of_kind(states, task.kind),
          .priority = Priority::none,
          .size = std::nullopt,
          .assignee_id = task.sub_task ? me : std::nullopt,
          .due_date = std::nullopt,
          .label_ids = {},
          .milestone_id = std::nullopt,
          .parent_id = task.sub_task ? first_task : std::nullopt,
      };
      if (task.due_in_days) {
        // Adding to a day count lets the calendar carry over month ends: from 30 January an offset
        // of 3 gives 2 February.
        issue.due_date = Date::from_days(today.days_since_epoch() + *task.due_in_days);
      }
      // The id has to be taken before the next line moves the issue into the list. The test keeps
      // later tasks from replacing the parent.
      if (!first_task) first_task = issue.id;
      out.emplace_back(std::move(issue));
    }
  }
  // Stands alone, tied to neither the starter project nor a parent page, so it can be chosen
  // without the project.
  if (choice.doc) {
    out.emplace_back(ops::CreateWikiPage{.id = Uuid::new_v7(),
                                         .parent_id = std::nullopt,
                                         .title = "How we work",
                                         .kind = PageKind::page,
                                         .project_id = std::nullopt,
                                         .private_ = false});
  }
  return out;
}

// Reads the cached states, not the server's, and sorts them by position so first_of_kind picks the
// earliest of a kind.
Result<std::vector<WorkflowState>> ordered_states(Inner& inner, const Uuid& workspace) {
  std::vector<WorkflowState> states;
  {
    // The store stays locked for the read alone; the sort below works on a private copy after the
    // lock is gone.
    CacheLock store = inner.lock_store();
    VUSK_TRY(states, store->all<WorkflowState>(workspace.str()));
  }
  // A stable sort keeps states with equal positions in the order the store returned them.
  // std::strong_order is a total order even for floating-point values that < cannot rank, which a
  // sort needs from its comparison.
  std::stable_sort(states.begin(), states.end(), [](const auto& a, const auto& b) {
    return std::strong_order(a.position, b.position) < 0;
  });
  return states;
}

}  // namespace account

// ---------------------------------------------------------------------------------------------
// Images

namespace {

using account::joined;
using session::refresh;

// The whole regular file; nothing when it is missing or cannot be read to its end.
std::optional<std::string> read_whole(const fs::path& path) {
  // O_CLOEXEC keeps the descriptor from leaking into a program the process may start meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  // The check is made on the open descriptor, so it describes the very file that will be read,
  // even if the path is replaced meanwhile. A directory can be opened for reading, and this is
  // where it is turned away.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::string out;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
      const ssize_t n = ::read(fd, chunk.data(), chunk.size());
      // A signal can interrupt a read before any data arrives; that is not a failure, so the read
      // is tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      // Zero marks the end of the file, the one place where the result is filled. A read error
      // leaves it empty instead of handing back the part read so far. An empty file gives an empty
      // string, which still counts as found.
      if (n == 0) {
        bytes = std::move(out);
        break;
      }
      out.append(chunk.data(), static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return bytes;
}

// A new file holding exactly the bytes, flushed to disk; false on any failure.
bool write_new(const fs::path& path, std::string_view bytes) {
  // O_EXCL makes the call fail if the name already exists, so no other file is overwritten, and
  // 0600 lets only the owner read the image.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  // One write may take fewer bytes than offered. If 60 of 100 go out, the view shrinks to the last
  // 40 and the loop goes round again.
  while (ok && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Renamed into place unflushed, a crash could leave an empty image that is served for ever.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Closing can report a write error that surfaced late, so it counts as failure too. It runs even
  // after an earlier failure, so the descriptor is not leaked.
  if (::close(fd) != 0) ok = false;
  return ok;
}

// Keeps a downloaded image for later calls, through a ".part" file renamed into place, so no
// reader ever finds half an image. Failures only mean the next call downloads it again.
void keep_image(Inner& inner, const fs::path& folder, const fs::path& target,
                std::string_view bytes, std::uint64_t generation) {
  // The error-code forms of rename and remove are used so a failure is not thrown as an exception;
  // keeping the image is optional.
  std::error_code ec;
  if (!private_folder(folder)) return;
  // A fresh id in the name lets two downloads of the same image run side by side without sharing a
  // partial file. Being in the target's own folder keeps the rename within one file system, where
  // it is atomic.
  const fs::path part = folder / fmt::format(".{}.part", Uuid::new_v7().str());
  if (write_new(part, bytes)) {
    // Under the session that fetched it only: a sign-out since has discarded the folder.
    if (auto lock = inner.lock_store_at(generation)) {
      // Done while the lock is held, so the session check and the rename belong together. An image
      // already kept under this name is replaced whole.
      fs::rename(part, target, ec);
      if (!ec) return;
    }
  }
  // Reached when the write failed, the session had changed or the rename failed. A missing partial
  // file is no error here, and any other error is ignored.
  fs::remove(part, ec);
}

// Looks on disk first, so an image already kept needs neither a token nor the network. On a miss
// it downloads, tries to keep a copy, and returns the bytes whether or not that worked.
Task<Result<std::string>> image_task(std::shared_ptr<Inner> inner, Uuid id) {
  const fs::path folder = fs::path(inner->data_dir()) / "images";
  const fs::path target = folder / id.str();
  // The path is captured by copy so the closure owns all it needs. File access goes through
  // blocking() instead of running inside the coroutine.
  auto read = [target] { return read_whole(target); };
  auto cached = co_await blocking(inner->runtime(), std::move(read));
  if (cached) co_return std::move(*cached);

  // Read before the token and the download. If the session changes in between, keep_image holds an
  // outdated number, gets no lock and discards its partial file, while the caller still receives
  // the image.
  const std::uint64_t generation = inner->generation();
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(auto bytes, inner->api().image(std::move(token), id));
  // The bytes are copied into the closure because the task still has to return them. The true it
  // returns is not looked at.
  auto keep = [inner, folder, target, bytes, generation] {
    keep_image(*inner, folder, target, bytes, generation);
    return true;
  };
  co_await blocking(inner->runtime(), std::move(keep));
  co_return std::move(bytes);
}

// Returns the new image's id as text. Nothing goes into the image folder here, so the first
// image() call for that id downloads it.
Task<Result<std::string>> upload_image_task(std::shared_ptr<Inner> inner, std::string bytes,
                                            std::string mime) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(auto answer,
                inner->api().upload_image(std::move(token), std::move(mime), std::move(bytes)));
  co_return answer.id.str();
}

// ---------------------------------------------------------------------------------------------
// Sign-in

template <class Body>
Task<Result<SessionInfo>> sign_in_task(std::shared_ptr<Inner> inner, std::string path, Body body) {
  // Apple, Google and both email sign-ins come through here, differing only in path and body. No
  // token is sent, as the session does not exist yet. The path is not moved, because the error
  // below needs it.
  VUSK_CO_AWAIT(auto answer,
                inner->api().post<SessionResponse>(path, std::nullopt, std::move(body)));
  // Without a token the new session could not be used, while the old one would be gone.
  if (answer.token.empty()) {
    // An empty token is reported like a reply that could not be decoded, naming the full address.
    // Returning here leaves the present session untouched.
    co_return std::unexpected(CoreError::Network{Api::decoding_error(inner->api().base() + path)});
  }
  co_return session::start_session(*inner, std::move(answer));
}

// Sent without a token, so the sign-in choices can be fetched before anyone is signed in.
Task<Result<AuthConfigRecord>> auth_config_task(std::shared_ptr<Inner> inner) {
  VUSK_CO_AWAIT(auto answer, inner->api().get<AuthConfig>("/v1/auth/config", std::nullopt));
  co_return account::to_auth_config_record(answer);
}

// The first half of email sign-in: it starts no session and passes on dev_code only if the reply
// held one. emailSignInCode or emailSignInLink completes it.
Task<Result<std::optional<std::string>>> email_start_task(std::shared_ptr<Inner> inner,
                                                          std::string email) {
  EmailStartRequest body{.email = std::move(email)};
  VUSK_CO_AWAIT(auto answer, inner->api().post<EmailStartResponse>("/v1/auth/email/start",
                                                                   std::nullopt, std::move(body)));
  co_return std::move(answer.dev_code);
}

Task<Result<std::string>> device_link_task(std::shared_ptr<Inner> inner) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(auto answer, inner->api().post<DeviceLink>("/v1/auth/device-link", std::move(token),
                                                           json::Value::empty_object()));
  co_return std::move(answer.url);
}

// ---------------------------------------------------------------------------------------------
// Workspaces and joining

Task<Result<AvailableRecord>> available_task(std::shared_ptr<Inner> inner) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(auto answer, inner->api().get<AvailableWorkspaces>("/v1/workspaces/available",
                                                                   std::move(token)));
  co_return account::to_available_record(answer);
}

Task<Result<std::string>> create_workspace_task(std::shared_ptr<Inner> inner, std::string name) {
  // The steps after the request belong to the session that made it.
  const std::uint64_t generation = inner->generation();
  VUSK_CO_TRY(std::string token, detail::bearer(*inner, generation));
  json::Value body = json::Value::empty_object();
  body["name"] = std::move(name);
  VUSK_CO_AWAIT(auto created,
                inner->api().post<Workspace>("/v1/workspaces", std::move(token), std::move(body)));
  // The reply describes a workspace and holds no session, unlike a join reply, so the session is
  // refreshed before the catch-up on the new workspace. An error from either step is returned even
  // though the server has already created the workspace.
  VUSK_CO_AWAIT_VOID(refresh(inner, generation));
  VUSK_CO_AWAIT_VOID(catch_up(inner, created.id, generation));
  co_return created.id.str();
}

// Shared by join_path, which builds these addresses, and without_code, which recognises them. The
// two must agree, or codes would no longer be masked in error texts.
constexpr std::string_view kJoinPath = "/v1/join/";

// A join code admits whoever holds it, so an error text that names the request's address shows
// "…" in the code's place.
CoreError without_code(const CoreError& error, std::string_view path) {
  // Addresses that carry an invite or workspace id start differently, so their errors pass
  // unchanged.
  if (!path.starts_with(kJoinPath)) return error;
  const std::string shown = std::string(kJoinPath) + "…";
  std::string message = error.message();
  // Replaces every occurrence: "GET /v1/join/Ab12Cd34 failed" becomes "GET /v1/join/… failed". The
  // search resumes after the inserted text, so it always moves forward.
  for (std::size_t at = message.find(path); at != std::string::npos;
       at = message.find(path, at + shown.size())) {
    message.replace(at, path.size(), shown);
  }
  // The error is rebuilt as the same kind, so callers can still tell a network failure from a
  // server refusal, and a server error keeps its status.
  switch (error.kind()) {
    case CoreError::Kind::Network:
      return CoreError::Network{std::move(message)};
    case CoreError::Kind::Server:
      return CoreError::Server{error.get_if<CoreError::Server>()->status, std::move(message)};
    case CoreError::Kind::Storage:
      return CoreError::Storage{std::move(message)};
    case CoreError::Kind::Invalid:
      return CoreError::Invalid{std::move(message)};
    case CoreError::Kind::NotSignedIn:
      // This kind is not rebuilt with a message; the original error is returned below.
      break;
  }
  return error;
}

Task<Result<JoinPreviewRecord>> join_preview_task(std::shared_ptr<Inner> inner, std::string path) {
  VUSK_CO_TRY(std::string token, inner->token());
  // Made apart from the co_await: GCC 12 destroys an argument made inside one twice.
  auto request = inner->api().get<JoinPreview>(path, std::move(token));
  auto answer = co_await std::move(request);
  // Tested by hand rather than through the usual macro, since the error must pass through
  // without_code before it leaves the task.
  if (!answer) co_return std::unexpected(without_code(answer.error(), path));
  co_return account::to_join_preview_record(*answer);
}

// Every way of joining: an empty object posted to `path`, then the reply's session saved.
Task<Result<std::string>> join_task(std::shared_ptr<Inner> inner, std::string path) {
  // Read before the token so that the bearer, the saved session and the catch-up all belong to the
  // session that asked to join.
  const std::uint64_t generation = inner->generation();
  VUSK_CO_TRY(std::string token, detail::bearer(*inner, generation));
  auto request =
      inner->api().post<JoinResponse>(path, std::move(token), json::Value::empty_object());
  auto answer = co_await std::move(request);
  // Only paths made by join_path are masked here; for invites and open workspaces the error comes
  // back as it was.
  if (!answer) co_return std::unexpected(without_code(answer.error(), path));
  auto joining = joined(inner, std::move(*answer), generation);
  co_return co_await std::move(joining);
}

// The check comes first, so a code with a slash or a space is refused before any address is built
// from it.
Result<std::string> join_path(std::string_view code) {
  VUSK_TRY_VOID(account::check_join_code(code));
  VUSK_TRY(std::string segment, path_segment(code));
  return std::string(kJoinPath) + segment;
}

// ---------------------------------------------------------------------------------------------
// Setup writes

Task<Result<void>> set_setup_task(std::shared_ptr<Inner> inner, Uuid workspace, ops::SetSetup op) {
  // Sends the mutation straight through the API with no catch-up, unlike mutate_then_refresh. The
  // refresh matters because setup() answers from the saved session record, not from the
  // workspace's cached data.
  const std::uint64_t generation = inner->generation();
  VUSK_CO_TRY(std::string token, detail::bearer(*inner, generation));
  MutationRequest body{.workspace_id = workspace, .mutations = {Mutation{std::move(op)}}};
  VUSK_CO_AWAIT_VOID(inner->api().mutate(std::move(token), std::move(body)));
  VUSK_CO_AWAIT_VOID(refresh(inner, generation));
  co_return Result<void>{};
}

// A setup write that changes what the session shows: the write, its catch-up, then a refresh.
Task<Result<void>> mutate_then_refresh(std::shared_ptr<Inner> inner, Uuid workspace, Mutation op) {
  // Taken before the write, so the refresh is tied to the session in which the write began.
  const std::uint64_t generation = inner->generation();
  // Filled with push_back because a braced list would copy the mutation instead of moving it.
  std::vector<Mutation> mutations;
  mutations.push_back(std::move(op));
  VUSK_CO_AWAIT_VOID(mutate(inner, workspace, std::move(mutations)));
  VUSK_CO_AWAIT_VOID(refresh(inner, generation));
  co_return Result<void>{};
}

Task<Result<std::string>> invite_link_task(std::shared_ptr<Inner> inner, Uuid workspace) {
  VUSK_CO_TRY(std::string token, inner->token());
  VUSK_CO_AWAIT(auto answer, inner->api().get<InviteLink>(
                                 fmt::format("/v1/workspaces/{}/invite-link", workspace.str()),
                                 std::move(token)));
  co_return std::move(answer.url);
}

// Absent stays absent; a text must be an id.
Result<Clearable<Uuid>> optional_id(const std::optional<std::string>& text) {
  if (!text) return Clearable<Uuid>(std::nullopt);
  VUSK_TRY(Uuid id, parse_id(*text));
  return Clearable<Uuid>(id);
}

// The day depends on the zone: 23:30 UTC on 30 June is already 1 July one hour ahead. Starter due
// dates count from this day.
Date today_in(const Zone& zone, const DateTime& now) {
  // The present always has a calendar day.
  return zone.local_days(now.seconds).value_or(Date::from_days(0));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The client's operations

Op<AuthConfigRecord> VuskClient::authConfig() const {
  // The pattern for the methods here built on op: the closure receives the client as self, does
  // any checks, and returns either an error or the started task. Tasks take a shared_ptr to Inner
  // by value, which keeps that state alive while they are suspended.
  return op<AuthConfigRecord>(*this, [](const VuskClient& self) -> Step<AuthConfigRecord> {
    return run(self, auth_config_task);
  });
}

Op<SessionInfo> VuskClient::signInApple(std::string identityToken, std::string fullName) const {
  // The closure is mutable so the captured body can be moved into the task. After that the capture
  // is spent, so the closure is good for one run.
  return op<SessionInfo>(*this,
                         [body = AppleSignInRequest{std::move(identityToken), std::move(fullName)}](
                             const VuskClient& self) mutable -> Step<SessionInfo> {
                           return run(self, sign_in_task<AppleSignInRequest>,
                                      std::string("/v1/auth/apple"), std::move(body));
                         });
}

Op<SessionInfo> VuskClient::signInGoogle(std::string idToken) const {
  return op<SessionInfo>(*this,
                         [body = GoogleSignInRequest{std::move(idToken)}](
                             const VuskClient& self) mutable -> Step<SessionInfo> {
                           return run(self, sign_in_task<GoogleSignInRequest>,
                                      std::string("/v1/auth/google"), std::move(body));
                         });
}

Op<std::optional<std::string>> VuskClient::emailSignInStart(std::string email) const {
  return op<std::optional<std::string>>(
      *this,
      [email =
           std::move(email)](const VuskClient& self) mutable -> Step<std::optional<std::string>> {
        return run(self, email_start_task, std::move(email));
      });
}

Op<SessionInfo> VuskClient::emailSignInCode(std::string email, std::string code) const {
  return op<SessionInfo>(*this,
                         [body = EmailVerifyRequest::with_code(std::move(email), std::move(code))](
                             const VuskClient& self) mutable -> Step<SessionInfo> {
                           return run(self, sign_in_task<EmailVerifyRequest>,
                                      std::string("/v1/auth/email/verify"), std::move(body));
                         });
}

Op<SessionInfo> VuskClient::emailSignInLink(std::string token) const {
  // Goes to the same address as emailSignInCode; the body alone tells whether a code or a link's
  // token is being offered.
  return op<SessionInfo>(*this,
                         [body = EmailVerifyRequest::with_link(std::move(token))](
                             const VuskClient& self) mutable -> Step<SessionInfo> {
                           return run(self, sign_in_task<EmailVerifyRequest>,
                                      std::string("/v1/auth/email/verify"), std::move(body));
                         });
}

Op<std::string> VuskClient::deviceLink() const {
  return op<std::string>(*this, [](const VuskClient& self) -> Step<std::string> {
    return run(self, device_link_task);
  });
}

Op<AvailableRecord> VuskClient::availableWorkspaces() const {
  return op<AvailableRecord>(*this, [](const VuskClient& self) -> Step<AvailableRecord> {
    return run(self, available_task);
  });
}

Op<std::string> VuskClient::createWorkspace(std::string name) const {
  return op<std::string>(
      *this, [name = std::move(name)](const VuskClient& self) mutable -> Step<std::string> {
        return run(self, create_workspace_task, std::move(name));
      });
}

Op<JoinPreviewRecord> VuskClient::joinPreview(std::string code) const {
  return op<JoinPreviewRecord>(
      *this, [code = std::move(code)](const VuskClient& self) -> Step<JoinPreviewRecord> {
        // A malformed code ends the step here with an error, and no request is made.
        VUSK_TRY(std::string path, join_path(code));
        return run(self, join_preview_task, std::move(path));
      });
}

Op<std::string> VuskClient::joinWithCode(std::string code) const {
  return op<std::string>(*this,
                         [code = std::move(code)](const VuskClient& self) -> Step<std::string> {
                           VUSK_TRY(std::string path, join_path(code));
                           return run(self, join_task, std::move(path));
                         });
}

Op<std::string> VuskClient::acceptInvite(std::string inviteId) const {
  return op<std::string>(
      *this, [inviteId = std::move(inviteId)](const VuskClient& self) -> Step<std::string> {
        // The address is formatted from the parsed id, not from the caller's text, so stray
        // characters cannot reach the path.
        VUSK_TRY(Uuid invite, parse_id(inviteId));
        return run(self, join_task, fmt::format("/v1/invites/{}/accept", invite.str()));
      });
}

Op<std::string> VuskClient::joinOpenWorkspace(std::string workspaceId) const {
  return op<std::string>(
      *this, [workspaceId = std::move(workspaceId)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(Uuid workspace, parse_id(workspaceId));
        // Joining by code, by invite and by open workspace differ only in this path; join_task
        // does the rest alike.
        return run(self, join_task, fmt::format("/v1/workspaces/{}/join", workspace.str()));
      });
}

// Answers at once from the saved session record, without the network. No saved record, a failed
// read, an unreadable record and a workspace with no entry all give the same empty result.
std::optional<SetupRecord> VuskClient::setup(std::string_view workspaceId) const {
  std::optional<std::string> text;
  {
    // The lock covers only the read; the text is moved out so parsing happens after release.
    CacheLock store = inner_->lock_store();
    auto read = store->get_kv(session::kRecordKey);
    // Two layers are tested: here the read itself failed, while below it worked but found nothing
    // stored.
    if (!read) return std::nullopt;
    text = std::move(*read);
  }
  if (!text) return std::nullopt;
  auto record = session::read_saved(*text);
  if (!record) return std::nullopt;
  for (const MemberSetup& entry : record->setups) {
    // Compares text with text, so the id must be written just as Uuid::str() writes it; another
    // spelling of the same id finds nothing.
    if (entry.workspace_id.str() == workspaceId) return to_setup_record(entry);
  }
  return std::nullopt;
}

Op<void> VuskClient::setSetup(std::string workspaceId, std::optional<std::uint8_t> step,
                              std::vector<std::string> skipped, bool dismissed) const {
  return op<void>(
      *this,
      [workspaceId = std::move(workspaceId),
       setup = ops::SetSetup{.step = step, .skipped = std::move(skipped), .dismissed = dismissed}](
          const VuskClient& self) mutable -> Step<void> {
        // The id is checked before the captured setup is moved on, so a bad one costs no request.
        VUSK_TRY(Uuid workspace, parse_id(workspaceId));
        return run(self, set_setup_task, workspace, std::move(setup));
      });
}

Op<void> VuskClient::updateProfile(std::string workspaceId, std::string fullName, std::string name,
                                   std::string timeZone,
                                   std::optional<std::string> avatarId) const {
  return op<void>(*this,
                  [workspaceId = std::move(workspaceId), fullName = std::move(fullName),
                   name = std::move(name), timeZone = std::move(timeZone),
                   avatarId = std::move(avatarId)](const VuskClient& self) mutable -> Step<void> {
                    VUSK_TRY(Uuid workspace, parse_id(workspaceId));
                    // Both ids are parsed before the patch is built, so a bad avatar id stops the
                    // whole update and the names are not changed on their own.
                    VUSK_TRY(Clearable<Uuid> avatar, optional_id(avatarId));
                    ops::UpdateProfile update{.patch = {.full_name = std::move(fullName),
                                                        .name = std::move(name),
                                                        .time_zone = std::move(timeZone),
                                                        .avatar_id = avatar,
                                                        .phone = std::nullopt}};
                    return run(self, mutate_then_refresh, workspace, Mutation{std::move(update)});
                  });
}

Op<void> VuskClient::updateWorkspace(std::string workspaceId, std::string name,
                                     std::optional<std::string> iconId) const {
  return op<void>(
      *this,
      [workspaceId = std::move(workspaceId), name = std::move(name),
       iconId = std::move(iconId)](const VuskClient& self) mutable -> Step<void> {
        VUSK_TRY(Uuid workspace, parse_id(workspaceId));
        VUSK_TRY(Clearable<Uuid> icon, optional_id(iconId));
        ops::UpdateWorkspace update{.patch = {.name = std::move(name), .icon_id = icon}};
        return run(self, mutate_then_refresh, workspace, Mutation{std::move(update)});
      });
}

Op<void> VuskClient::setDomainJoin(std::string workspaceId, bool on) const {
  return op<void>(*this,
                  [workspaceId = std::move(workspaceId), on](const VuskClient& self) -> Step<void> {
                    VUSK_TRY(Uuid workspace, parse_id(workspaceId));
                    // Names only domain_join; the patch's other fields keep their defaults, so the
                    // name and icon are not supplied.
                    ops::UpdateWorkspace update{.patch = {.domain_join = on}};
                    return run(self, mutate_then_refresh, workspace, Mutation{std::move(update)});
                  });
}

Op<void> VuskClient::inviteByEmail(std::string workspaceId, std::vector<std::string> emails,
                                   bool admin) const {
  // The callback only builds mutations, one per address in the order given. Addresses are neither
  // checked nor deduplicated here, and an empty list gives no invitations.
  return frame::admin_write(
      *this, std::array{std::move(workspaceId)},
      [emails = std::move(emails), admin](const auto&) mutable {
        std::vector<Mutation> invites;
        invites.reserve(emails.size());
        for (auto& email : emails) {
          invites.emplace_back(ops::InviteMember{.email = std::move(email),
                                                 .name = {},
                                                 .role = admin ? Role::admin : Role::member,
                                                 .channel_ids = {},
                                                 .project_ids = {},
                                                 .page_ids = {},
                                                 .note = {}});
        }
        return invites;
      });
}

Op<std::string> VuskClient::inviteLink(std::string workspaceId) const {
  return op<std::string>(
      *this, [workspaceId = std::move(workspaceId)](const VuskClient& self) -> Step<std::string> {
        VUSK_TRY(Uuid workspace, parse_id(workspaceId));
        return run(self, invite_link_task, workspace);
      });
}

Op<void> VuskClient::addStarterContent(std::string workspaceId, StarterChoice choice) const {
  return frame::admin_write(
      *this, std::array{std::move(workspaceId)},
      [choice](const VuskClient& self, const auto& id) -> Result<std::vector<Mutation>> {
        std::vector<WorkflowState> states;
        std::optional<Uuid> me;
        Date today = Date::from_days(0);
        // Only the project branch of starter_ops uses the states, the person and the date, so they
        // are fetched just for that choice. Otherwise the empty values above are passed and left
        // unread, and a cache failure cannot stop channels or a page from being added.
        if (choice.project) {
          VUSK_TRY(states, account::ordered_states(*inner_of(self), id[0]));
          me = inner_of(self)->user_id();
          // Uses the client's own zone and clock, so "in 3 days" counts from the person's calendar
          // day.
          today = today_in(self.zone(), self.now());
        }
        return account::starter_ops(choice, states, today, me);
      });
}

Op<std::string> VuskClient::image(std::string imageId) const {
  return op<std::string>(
      *this, [imageId = std::move(imageId)](const VuskClient& self) -> Step<std::string> {
        // The parsed id also becomes the file name in the image folder, so text that is not an id
        // must be refused before any path is formed.
        VUSK_TRY(Uuid id, parse_id(imageId));
        return run(self, image_task, id);
      });
}

Op<std::string> VuskClient::uploadImage(std::string bytes, std::string mime) const {
  // Both captures are moved on into the task, which spares a second copy of what may be a large
  // image.
  return op<std::string>(*this,
                         [bytes = std::move(bytes), mime = std::move(mime)](
                             const VuskClient& self) mutable -> Step<std::string> {
                           return run(self, upload_image_task, std::move(bytes), std::move(mime));
                         });
}

}  // namespace vusk
