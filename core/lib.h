#pragma once
// The client object: every operation of every core area is a method of VuskClient, declared
// here in the section of its area and defined in that area's source (core/<area>.cpp). This
// header is declarations only, cheap to include, and names the records it hands out without
// defining them: a caller includes the light header of the area it uses (core/calendar.h for
// CalendarItem), so changing one area's records rebuilds only its users. The engine behind the
// client (core/engine/) stays private to the core.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/boundary.h"
#include "core/errors.h"
#include "core/op.h"

namespace vusk {

class Inner;  // the engine behind the private members, core/engine/
class Runtime;
class Zone;
struct ClientOptions;  // core/options.h
struct DateTime;       // protocol/time.h
struct World;          // core/issues_p.h, the core's own

// The records of each area, from its header.
struct SessionInfo;  // protocol/sync/session_info.h
struct SetupRecord;
struct CalendarItem;  // core/calendar.h
struct EventInput;
struct WorkspaceSettingsRecord;  // core/admin.h
struct WorkspaceSettingsPatch;
struct LabelSettingRecord;
struct StatusSettingRecord;
enum class StateKindRecord;  // core/issues.h
enum class PriorityRecord;
enum class SizeRecord;
enum class IssueFilter;
struct WorkflowStateRecord;
struct LabelRecord;
struct ProjectChoice;
struct IssueRecord;
struct IssueGroup;
struct IssueDetail;
struct IssueDraft;
struct TaskActivity;        // core/task_comments.h
enum class InviteRole;      // core/channels.h
struct MembersAdminRecord;  // core/members.h
struct AuthConfigRecord;    // core/onboarding.h
struct AvailableRecord;
struct JoinPreviewRecord;
struct StarterChoice;
struct OutOfOfficeRecord;  // core/people.h
struct NotifyPrefsRecord;
struct Sidebar;        // core/sidebar.h
struct ThemeRecord;    // core/theme.h
struct MessageRecord;  // core/chat.h
struct MemberRecord;
struct ChannelInfo;  // core/channels.h
struct CallInfo;     // core/calls.h
struct JoinedCall;
struct DocsTree;  // core/docs.h
struct DocPage;
struct PageLive;
struct CommentThread;                // core/comments.h
struct PageVersion;                  // core/versions.h
enum class InboxBox : std::uint8_t;  // core/inbox.h
struct InboxItem;
struct InboxCounts;
struct InboxDetail;
struct MeetingReminder;
enum class ProjectStatusRecord;  // core/projects.h
enum class HealthRecord;
struct ProjectInfo;
struct ActivityRecord;

class VuskClient : public std::enable_shared_from_this<VuskClient> {
 public:
  using Options = ClientOptions;

  // Sets up TLS once per process, creates the data folder with its parents, opens
  // "vusk.sqlite" in it, starts the runtime and makes the API client. Touches no network.
  // The settings come from core/options.h; without them, the defaults.
  static Result<std::shared_ptr<VuskClient>> create(std::string_view serverUrl,
                                                    std::string_view dataDir);
  static Result<std::shared_ptr<VuskClient>> create(std::string_view serverUrl,
                                                    std::string_view dataDir, Options options);

  VuskClient(const VuskClient&) = delete;
  VuskClient& operator=(const VuskClient&) = delete;
  // Stops the live task, cancels every task left and joins the workers. When the last reference
  // goes on one of the client's own threads, this runs on a thread of its own instead.
  ~VuskClient();

  // ---------------------------------------------------------------------------------------------
  // Core engine: client and listener (lib.cpp)

  // Replaces the listener; the previous one hears nothing more once this returns.
  void setListener(std::shared_ptr<ChangeListener> listener) const;
  // Cancels the live task, if any, without waiting and without a status report.
  void stopLive() const;

  // ---------------------------------------------------------------------------------------------
  // Core engine: live connection, catch-up, optimistic writes (live.cpp, catch_up.cpp,
  // optimistic.cpp)

  // Starts the live task for a workspace, stopping the running one first. Invalid "not an id: "
  // when the id does not parse; a running task then keeps running.
  Result<void> startLive(std::string_view workspaceId) const;
  // Catches the workspace up; the last applied sequence number.
  Op<std::int64_t> sync(std::string workspaceId) const;

  // ---------------------------------------------------------------------------------------------
  // Calendar and dates (calendar.cpp; the date and time parser is core/dates.h)

  // The zone the calendar counts days in now.
  [[nodiscard]] Zone zone() const;
  // The items of [from, to) with the calendars of the teammates in `people` overlaid, in order.
  Result<std::vector<CalendarItem>> calendarItems(std::string_view workspaceId, std::int64_t from,
                                                  std::int64_t to,
                                                  const std::vector<std::string>& people) const;
  // The new event's id.
  Op<std::string> createEvent(std::string workspaceId, EventInput input) const;
  Op<void> updateEvent(std::string workspaceId, std::string eventId, EventInput input) const;
  // Shifts a timed event, the whole series, by `seconds`.
  Op<void> moveEvent(std::string workspaceId, std::string eventId, std::int64_t seconds) const;
  // Only asks the server; the cached event goes with the catch-up that follows.
  Op<void> deleteEvent(std::string workspaceId, std::string eventId) const;
  // "yes", "maybe" or "no"; then the event's inbox item goes to done after a firm answer, back
  // into the inbox after "maybe".
  Op<void> respondToEvent(std::string workspaceId, std::string eventId, std::string response) const;

  // ---------------------------------------------------------------------------------------------
  // Core engine: session and files (session.cpp, files.cpp)

  // Nothing when signed out or when the saved session does not read.
  [[nodiscard]] std::optional<SessionInfo> savedSession() const;
  // Fetches the signed-in session again and saves it; the cache stays.
  Op<SessionInfo> refreshSession() const;
  // Signs in on a development server; empties the cache and the previous person's files first.
  Op<SessionInfo> signInDev(std::string email, std::string name) const;
  // Local only: stops the live task, empties the cache, removes the token and the files.
  Result<void> signOut() const;
  // The local path of an attachment, downloaded into the file cache when it is not there.
  Op<std::string> filePath(std::string fileId, std::string name) const;
  // Uploads the file at `path` (streamed from disk) as an attachment of the workspace.
  Op<AttachmentRecord> uploadFile(std::string workspaceId, std::string path) const;
  // The stored image's id.
  Op<std::string> uploadPageImage(std::string workspaceId, std::string pageId, std::string name,
                                  std::string mime, std::string bytes) const;

  // ---------------------------------------------------------------------------------------------
  // Accounts: sign-in, workspaces and joining, setup, starter content, images (onboarding.cpp)

  // Each sign-in sends no token, and on success empties the cache and saves the new session.
  Op<AuthConfigRecord> authConfig() const;
  Op<SessionInfo> signInApple(std::string identityToken, std::string fullName) const;
  Op<SessionInfo> signInGoogle(std::string idToken) const;
  // The development code, when the server sends one back.
  Op<std::optional<std::string>> emailSignInStart(std::string email) const;
  Op<SessionInfo> emailSignInCode(std::string email, std::string code) const;
  Op<SessionInfo> emailSignInLink(std::string token) const;
  // A link that signs this account in on another device.
  Op<std::string> deviceLink() const;

  // Joining and creating save the new session and catch the workspace up; each gives its id.
  Op<AvailableRecord> availableWorkspaces() const;
  Op<std::string> createWorkspace(std::string name) const;
  Op<JoinPreviewRecord> joinPreview(std::string code) const;
  Op<std::string> joinWithCode(std::string code) const;
  Op<std::string> acceptInvite(std::string inviteId) const;
  Op<std::string> joinOpenWorkspace(std::string workspaceId) const;

  // From the saved session; only the canonical id text matches.
  [[nodiscard]] std::optional<SetupRecord> setup(std::string_view workspaceId) const;
  Op<void> setSetup(std::string workspaceId, std::optional<std::uint8_t> step,
                    std::vector<std::string> skipped, bool dismissed) const;
  // No avatar removes the photo.
  Op<void> updateProfile(std::string workspaceId, std::string fullName, std::string name,
                         std::string timeZone, std::optional<std::string> avatarId) const;
  // No icon removes the icon.
  Op<void> updateWorkspace(std::string workspaceId, std::string name,
                           std::optional<std::string> iconId) const;
  Op<void> setDomainJoin(std::string workspaceId, bool on) const;
  Op<void> inviteByEmail(std::string workspaceId, std::vector<std::string> emails,
                         bool admin) const;
  Op<std::string> inviteLink(std::string workspaceId) const;
  Op<void> addStarterContent(std::string workspaceId, StarterChoice choice) const;

  // The image's bytes, from "images/{id}" below the data folder once downloaded.
  Op<std::string> image(std::string imageId) const;
  // The new image's id.
  Op<std::string> uploadImage(std::string bytes, std::string mime) const;

  // ---------------------------------------------------------------------------------------------
  // Accounts: members administration (members.cpp)

  // The current UTC time, from the options' clock when one is set.
  [[nodiscard]] DateTime now() const;
  // Asks the server each time; the cached members complete the rows.
  Op<MembersAdminRecord> membersAdmin(std::string workspaceId) const;
  // Never makes an owner: that is transferOwnership.
  Op<void> changeRole(std::string workspaceId, std::string userId, InviteRole newRole) const;
  Op<void> removeMember(std::string workspaceId, std::string userId) const;
  Op<void> resendInvite(std::string workspaceId, std::string inviteId) const;
  Op<void> revokeInvite(std::string workspaceId, std::string inviteId) const;
  Op<void> setJoinLink(std::string workspaceId, bool enabled, bool reset) const;
  // `kind` is "channel", "project" or "page"; sent as given.
  Op<void> askAdmin(std::string workspaceId, std::string email, std::string kind,
                    std::string targetId) const;
  // `outcome` is "invited" or "declined"; sent as given.
  Op<void> resolveAccessRequest(std::string workspaceId, std::string id, std::string outcome) const;

  // ---------------------------------------------------------------------------------------------
  // Accounts: workspace lifecycle, settings, labels and statuses (admin.cpp)

  // Stops the live connection first, for good; then the mutation and a session refresh.
  Op<void> deleteWorkspace(std::string workspaceId) const;
  // The restore, a session refresh and a catch-up; the live connection is the caller's.
  Op<void> restoreWorkspace(std::string workspaceId) const;
  // The server's export as indented JSON text, keys in byte order.
  Op<std::string> exportWorkspace(std::string workspaceId) const;
  Op<void> transferOwnership(std::string workspaceId, std::string userId) const;
  // Nothing when the workspace is not cached.
  [[nodiscard]] Result<std::optional<WorkspaceSettingsRecord>> workspaceSettings(
      std::string_view workspaceId) const;
  Op<void> updateWorkspaceSettings(std::string workspaceId, WorkspaceSettingsPatch patch) const;
  // By name, case ignored.
  [[nodiscard]] Result<std::vector<LabelSettingRecord>> labelSettings(
      std::string_view workspaceId) const;
  // In board order.
  [[nodiscard]] Result<std::vector<StatusSettingRecord>> statusSettings(
      std::string_view workspaceId) const;
  // The new label's id.
  Op<std::string> createLabelDescribed(std::string workspaceId, std::string name, std::string color,
                                       std::string description) const;
  // A value not given stays as it is.
  Op<void> updateLabel(std::string workspaceId, std::string labelId,
                       std::optional<std::string> name, std::optional<std::string> color,
                       std::optional<std::string> description) const;
  Op<void> deleteLabel(std::string workspaceId, std::string labelId) const;
  // The new status's id; the server places it.
  Op<std::string> createStatus(std::string workspaceId, std::string name, StateKindRecord kind,
                               std::string color, std::string description) const;
  Op<void> updateStatus(std::string workspaceId, std::string statusId,
                        std::optional<std::string> name, std::optional<StateKindRecord> kind,
                        std::optional<std::string> color,
                        std::optional<std::string> description) const;
  Op<void> moveStatus(std::string workspaceId, std::string statusId, double position) const;
  // The server moves the status's tasks to `moveTo`.
  Op<void> deleteStatus(std::string workspaceId, std::string statusId, std::string moveTo) const;

  // ---------------------------------------------------------------------------------------------
  // Accounts: profile, out of office, notification preferences (people.cpp)

  // An absent text keeps that field; a blank name is refused. `removePhoto` wins over `avatarId`.
  Op<void> editProfile(std::string workspaceId, std::optional<std::string> fullName,
                       std::optional<std::string> name, std::optional<std::string> phone,
                       std::optional<std::string> avatarId, bool removePhoto) const;
  // Sends nothing for an empty zone, the zone already stored, or a member not on this device.
  Op<void> syncTimeZone(std::string workspaceId, std::string timeZone) const;
  // No period ends the person's out of office.
  Op<void> setOutOfOffice(std::string workspaceId, std::optional<OutOfOfficeRecord> ooo) const;
  // Every row and choice, defaults filled in; never fails.
  [[nodiscard]] NotifyPrefsRecord notifyPrefs(std::string_view workspaceId) const;
  // The rows stored and sent exactly as given; NotSignedIn without a cached member.
  Op<void> setNotifyPrefs(std::string workspaceId, NotifyPrefsRecord prefs) const;

  // ---------------------------------------------------------------------------------------------
  // Accounts: the workspace theme (theme.cpp) and the sidebar (sidebar.cpp)

  // The cached workspace's theme; "Harbor" whenever there is none that reads. Never fails.
  [[nodiscard]] ThemeRecord workspaceTheme(std::string_view workspaceId) const;
  // Checked, then sent exactly as typed; no code clears the theme. No pending copy.
  Op<void> setWorkspaceTheme(std::string workspaceId, std::optional<std::string> themeCode) const;
  // The whole navigation model from the cache, on the caller's thread.
  [[nodiscard]] Result<Sidebar> sidebar(std::string_view workspaceId) const;

  // ---------------------------------------------------------------------------------------------
  // Work items: the task world (issues.cpp)

  // One snapshot under the cache lock; the id is the cache key, so an unknown one gives an empty
  // world.
  [[nodiscard]] Result<World> world(std::string_view workspaceId) const;
  // Every status in board order.
  [[nodiscard]] Result<std::vector<WorkflowStateRecord>> workflowStates(
      std::string_view workspaceId) const;
  // Open tasks first, each part the latest updated first.
  [[nodiscard]] Result<std::vector<IssueRecord>> allIssues(std::string_view workspaceId) const;
  // One group per status the filter keeps, in board order, empty ones too; nothing for a project
  // not on this device.
  [[nodiscard]] Result<std::vector<IssueGroup>> projectIssues(std::string_view workspaceId,
                                                              std::string_view projectId,
                                                              IssueFilter filter) const;
  // Nothing when the task or its status is not on this device.
  [[nodiscard]] Result<std::optional<IssueDetail>> issue(std::string_view workspaceId,
                                                         std::string_view issueId) const;
  // By name, case ignored.
  [[nodiscard]] Result<std::vector<LabelRecord>> labels(std::string_view workspaceId) const;
  [[nodiscard]] Result<std::vector<ProjectChoice>> projectChoices(
      std::string_view workspaceId) const;

  // The new task's id; it opens its status column and takes the project's next number.
  Op<std::string> createIssue(std::string workspaceId, std::string projectId,
                              IssueDraft draft) const;
  // The new label's id.
  Op<std::string> createLabel(std::string workspaceId, std::string name, std::string color) const;
  // Into the status column before `beforeId`, or at its end.
  Op<void> moveIssue(std::string workspaceId, std::string issueId, std::string stateId,
                     std::optional<std::string> beforeId) const;
  // Only asks the server; the cached task goes with the catch-up that follows.
  Op<void> deleteIssue(std::string workspaceId, std::string issueId) const;

  // One property each; a value none clears it.
  Op<void> setIssueTitle(std::string workspaceId, std::string issueId, std::string title) const;
  Op<void> setIssueDescription(std::string workspaceId, std::string issueId,
                               std::string description) const;
  Op<void> setIssueState(std::string workspaceId, std::string issueId, std::string stateId) const;
  Op<void> setIssuePriority(std::string workspaceId, std::string issueId,
                            PriorityRecord priority) const;
  Op<void> setIssueSize(std::string workspaceId, std::string issueId,
                        std::optional<SizeRecord> size) const;
  Op<void> setIssueAssignee(std::string workspaceId, std::string issueId,
                            std::optional<std::string> userId) const;
  Op<void> setIssueDueDate(std::string workspaceId, std::string issueId,
                           std::optional<std::string> dueDate) const;
  Op<void> setIssueLabels(std::string workspaceId, std::string issueId,
                          std::vector<std::string> labelIds) const;
  // Also drops the milestone on this device.
  Op<void> setIssueProject(std::string workspaceId, std::string issueId,
                           std::string projectId) const;
  Op<void> setIssueMilestone(std::string workspaceId, std::string issueId,
                             std::optional<std::string> milestoneId) const;
  Op<void> setIssueParent(std::string workspaceId, std::string issueId,
                          std::optional<std::string> parentId) const;

  // ---------------------------------------------------------------------------------------------
  // Work items: a task's activity and comments (task_comments.cpp)

  // History and comment threads, oldest first; an empty feed for a task not on this device.
  [[nodiscard]] Result<TaskActivity> taskActivity(std::string_view workspaceId,
                                                  std::string_view issueId) const;
  // The new comment's id; a reply to a reply joins its root's thread.
  Op<std::string> addTaskComment(std::string workspaceId, std::string issueId,
                                 std::optional<std::string> parentId, std::string body) const;
  Op<void> editTaskComment(std::string workspaceId, std::string commentId, std::string body) const;
  // Only asks the server; the cached comment goes with the catch-up that follows.
  Op<void> deleteTaskComment(std::string workspaceId, std::string commentId) const;
  Op<void> setTaskFollowing(std::string workspaceId, std::string issueId, bool on) const;

  // ---------------------------------------------------------------------------------------------
  // Inbox (inbox.cpp) and its notifications (notify.cpp)

  // Each read computes the whole feed from the cache afresh. The workspace id is the cache key as
  // given, so an unknown one gives an empty inbox; item ids match exactly as given.
  // The items of one box, newest first.
  [[nodiscard]] Result<std::vector<InboxItem>> inboxItems(std::string_view workspaceId,
                                                          InboxBox place) const;
  [[nodiscard]] Result<InboxCounts> inboxCounts(std::string_view workspaceId) const;
  [[nodiscard]] Result<std::optional<InboxDetail>> inboxDetail(std::string_view workspaceId,
                                                               std::string_view itemId) const;
  // The earliest end of a snooze still running, done items included.
  [[nodiscard]] Result<std::optional<std::int64_t>> inboxNextWake(
      std::string_view workspaceId) const;

  // The writes change only the person's own state of each item, pending until the server has it;
  // an empty list sends nothing.
  Op<void> inboxMarkRead(std::string workspaceId, std::vector<std::string> itemIds) const;
  // Keeps the seen time: only the flag makes the item unread.
  Op<void> inboxMarkUnread(std::string workspaceId, std::string itemId) const;
  // Marks the items done (also read, and no longer snoozed) or takes them back into the inbox.
  Op<void> inboxSetDone(std::string workspaceId, std::vector<std::string> itemIds, bool done) const;
  // Until `until` (seconds since 1970 UTC), which also takes the item out of done; none unsnoozes.
  Op<void> inboxSnooze(std::string workspaceId, std::string itemId,
                       std::optional<std::int64_t> until) const;
  Op<void> inboxUnfollow(std::string workspaceId, std::string itemId) const;

  // The person's meetings of the next day that want a reminder ten minutes ahead, in calendar
  // order; none while notifications are paused or the reminders are turned off.
  [[nodiscard]] Result<std::vector<MeetingReminder>> meetingReminders(
      std::string_view workspaceId) const;

  // ---------------------------------------------------------------------------------------------
  // Chat: messages, threads, pins, reactions, read marks and the member list (chat.cpp). Reads
  // match ids as passed; writes parse every id first.

  // The latest `limit` top-level messages of the channel, oldest first; deleted ones included.
  [[nodiscard]] Result<std::vector<MessageRecord>> messages(std::string_view workspaceId,
                                                            std::string_view channelId,
                                                            std::uint32_t limit) const;
  // The message (never pending here) followed by its replies, oldest first.
  [[nodiscard]] Result<std::vector<MessageRecord>> thread(std::string_view workspaceId,
                                                          std::string_view parentId) const;
  // Pinned messages of the channel, replies too, that are not deleted; the latest pin first.
  [[nodiscard]] Result<std::vector<MessageRecord>> pinned(std::string_view workspaceId,
                                                          std::string_view channelId) const;
  // The new message's id. The body is trimmed; a reply also counts itself on its first message.
  Op<std::string> sendMessage(std::string workspaceId, std::string channelId,
                              std::optional<std::string> parentId, std::string body,
                              std::vector<AttachmentRecord> attachments) const;
  // Sent as given; the cached copy shows the body trimmed.
  Op<void> editMessage(std::string workspaceId, std::string messageId, std::string body) const;
  // Kept in the cache, emptied and marked deleted.
  Op<void> deleteMessage(std::string workspaceId, std::string messageId) const;
  Op<void> toggleReaction(std::string workspaceId, std::string messageId, std::string emoji) const;
  // Unpins a message pinned by anyone.
  Op<void> togglePin(std::string workspaceId, std::string messageId) const;
  // Up to the channel's newest confirmed message; nothing is sent when the mark is there already.
  Op<void> markRead(std::string workspaceId, std::string channelId) const;
  // Every cached member by name, case ignored.
  [[nodiscard]] Result<std::vector<MemberRecord>> members(std::string_view workspaceId) const;
  // Owner or admin; false without a session. Never fails.
  [[nodiscard]] bool isAdmin(std::string_view workspaceId) const;

  // ---------------------------------------------------------------------------------------------
  // Channels and direct conversations, invitations and status (channels.cpp)

  [[nodiscard]] Result<ChannelInfo> channelInfo(std::string_view workspaceId,
                                                std::string_view channelId) const;
  // In the live connection's presence set; false for text that is not an id.
  [[nodiscard]] bool isOnline(std::string_view userId) const;
  // The new channel's id. The local copy's name is trimmed, lower-cased and hyphenated.
  Op<std::string> createChannel(std::string workspaceId, std::string name, bool isPrivate,
                                std::vector<std::string> memberIds, std::string description,
                                std::optional<std::string> projectId) const;
  // The conversation of the person and `memberIds`, found on this device or made.
  Op<std::string> openDm(std::string workspaceId, std::vector<std::string> memberIds) const;
  // Nothing changes here until the server has answered.
  Op<void> leaveChannel(std::string workspaceId, std::string channelId) const;
  Op<void> addChannelMembers(std::string workspaceId, std::string channelId,
                             std::vector<std::string> userIds) const;
  Op<void> removeChannelMember(std::string workspaceId, std::string channelId,
                               std::string userId) const;
  // Trimmed.
  Op<void> setChannelDescription(std::string workspaceId, std::string channelId,
                                 std::string description) const;
  // No project unlinks the channel.
  Op<void> setChannelProject(std::string workspaceId, std::string channelId,
                             std::optional<std::string> projectId) const;
  // No level goes back to the channel's default.
  Op<void> setChannelSettings(std::string workspaceId, std::string channelId,
                              std::optional<NotifyLevelRecord> level, bool muted) const;
  // One invitation per address in one request, then a catch-up; no local copy.
  Op<void> inviteMembers(std::string workspaceId, std::vector<std::string> emails, InviteRole role,
                         std::vector<std::string> channelIds, std::vector<std::string> projectIds,
                         std::vector<std::string> pageIds, std::string note) const;
  // Empty emoji and text clear the status (and its clear time and pause).
  Op<void> setStatus(std::string workspaceId, std::string emoji, std::string text,
                     std::optional<std::int64_t> clearAt, bool pause) const;

  // ---------------------------------------------------------------------------------------------
  // Calls: huddles and meetings (calls.cpp). Reads never reach the server; joining and leaving
  // only do, and the cache learns of calls through sync.

  // Calls in progress, the oldest first.
  [[nodiscard]] Result<std::vector<CallInfo>> liveCalls(std::string_view workspaceId) const;
  // Nothing when the call is not cached.
  [[nodiscard]] Result<std::optional<CallInfo>> call(std::string_view workspaceId,
                                                     std::string_view callId) const;
  // The call the message announces, if any.
  [[nodiscard]] Result<std::optional<CallInfo>> callForMessage(std::string_view workspaceId,
                                                               std::string_view messageId) const;
  Op<JoinedCall> joinHuddle(std::string workspaceId, std::string channelId) const;
  // `startsAt` is the occurrence's start in seconds.
  Op<JoinedCall> joinMeeting(std::string workspaceId, std::string eventId,
                             std::int64_t startsAt) const;
  Op<void> leaveCall(std::string workspaceId, std::string callId) const;

  // ---------------------------------------------------------------------------------------------
  // Docs: the page tree, page headers and page writes (docs.cpp)

  // Rebuilt from the cache on each call; the id is the cache key, so an unknown one gives four
  // empty lists.
  [[nodiscard]] Result<DocsTree> docsTree(std::string_view workspaceId) const;
  // Nothing when the page (by its canonical id text) is not in the workspace's cache.
  [[nodiscard]] Result<std::optional<DocPage>> docPage(std::string_view workspaceId,
                                                       std::string_view pageId) const;
  // The title exactly as stored; Invalid "that page isn't here".
  [[nodiscard]] Result<std::string> pageTitle(std::string_view workspaceId,
                                              std::string_view pageId) const;
  // The project's home page, when it has one on this device.
  [[nodiscard]] Result<std::optional<std::string>> projectDocsPage(
      std::string_view workspaceId, std::string_view projectId) const;
  // The workspace's page-editing server and the session's token; refused where the token would
  // travel in the clear.
  [[nodiscard]] Result<PageLive> pageLive(std::string_view workspaceId) const;
  // Each create gives the new page's id. A blank title is refused for a folder only.
  Op<std::string> createPage(std::string workspaceId, std::optional<std::string> parent,
                             std::string title, bool folder) const;
  // Top-level, restricted and shared with its owner alone.
  Op<std::string> createPersonalPage(std::string workspaceId, std::string title, bool folder) const;
  // An untitled doc under the project's home page, which is made first when there is none.
  Op<std::string> createProjectDoc(std::string workspaceId, std::string projectId) const;
  // No parent: to the top, keeping the project. A parent at or below the page is refused.
  Op<void> movePage(std::string workspaceId, std::string pageId,
                    std::optional<std::string> parent) const;
  // The same title, trimmed, sends nothing.
  Op<void> renamePage(std::string workspaceId, std::string pageId, std::string title) const;
  // The page's subtree goes and comes back with it.
  Op<void> trashPage(std::string workspaceId, std::string pageId, bool trashed) const;
  // Restricted pages are always shared with the person who restricts them.
  Op<void> setPageAccess(std::string workspaceId, std::string pageId, bool restricted,
                         std::vector<std::string> userIds) const;
  // A removed favourite stays until the catch-up brings the server's deletion.
  Op<void> togglePageFavorite(std::string workspaceId, std::string pageId) const;
  // No ids: the whole trash. Only asks the server; nothing is sent for an empty list.
  Op<void> deletePagesForGood(std::string workspaceId, std::vector<std::string> ids) const;

  // ---------------------------------------------------------------------------------------------
  // Docs: comments on pages (comments.cpp)

  // The page's threads, oldest first; the workspace id is the cache key.
  [[nodiscard]] Result<std::vector<CommentThread>> pageComments(std::string_view workspaceId,
                                                                std::string_view pageId) const;
  // An id for a comment not yet written; stores nothing.
  [[nodiscard]] std::string newCommentId() const;
  // A reply names its thread and quotes nothing. The comment's id.
  Op<std::string> addPageComment(std::string workspaceId, std::string pageId,
                                 std::optional<std::string> id, std::optional<std::string> threadId,
                                 std::string body, std::string quote) const;
  Op<void> editPageComment(std::string workspaceId, std::string commentId, std::string body) const;
  // Resolves or reopens the thread of that root comment.
  Op<void> resolvePageComment(std::string workspaceId, std::string threadId, bool resolved) const;
  // Only asks the server; the comment goes with the catch-up that follows.
  Op<void> deletePageComment(std::string workspaceId, std::string commentId) const;

  // ---------------------------------------------------------------------------------------------
  // Docs: saved versions of pages, from the server each time (versions.cpp)

  // In the server's order.
  Op<std::vector<PageVersion>> pageVersions(std::string workspaceId, std::string pageId) const;
  // The version's saved editor state, bytes unchanged.
  Op<std::string> pageVersionState(std::string workspaceId, std::string pageId,
                                   std::string versionId) const;

  // ---------------------------------------------------------------------------------------------
  // Projects: records, the activity feed, project, milestone and update writes (projects.cpp).
  // Writes check their own value first, then the ids, the workspace's first.

  // Every cached project by name, case ignored.
  [[nodiscard]] Result<std::vector<ProjectInfo>> projects(std::string_view workspaceId) const;
  // Nothing when the project is not on this device.
  [[nodiscard]] Result<std::optional<ProjectInfo>> project(std::string_view workspaceId,
                                                           std::string_view projectId) const;
  // The newest `limit` entries of the project's feed, newest first.
  [[nodiscard]] Result<std::vector<ActivityRecord>> projectActivity(std::string_view workspaceId,
                                                                    std::string_view projectId,
                                                                    std::uint32_t limit) const;
  // The new project's id. Without a key the local copy shows a suggested one until the server's
  // copy arrives; the person leads it and is its one member.
  Op<std::string> createProject(std::string workspaceId, std::string name,
                                std::optional<std::string> key, std::string color) const;
  // One property each; a value none clears it.
  Op<void> setProjectName(std::string workspaceId, std::string projectId, std::string name) const;
  Op<void> setProjectAbout(std::string workspaceId, std::string projectId, std::string about) const;
  Op<void> setProjectKey(std::string workspaceId, std::string projectId, std::string key) const;
  Op<void> setProjectLabels(std::string workspaceId, std::string projectId,
                            std::vector<std::string> labelIds) const;
  Op<void> setProjectLead(std::string workspaceId, std::string projectId,
                          std::optional<std::string> userId) const;
  Op<void> setProjectMembers(std::string workspaceId, std::string projectId,
                             std::vector<std::string> userIds) const;
  Op<void> setProjectStartDate(std::string workspaceId, std::string projectId,
                               std::optional<std::string> day) const;
  Op<void> setProjectStatus(std::string workspaceId, std::string projectId,
                            ProjectStatusRecord status) const;
  Op<void> setProjectTargetDate(std::string workspaceId, std::string projectId,
                                std::optional<std::string> day) const;
  // A removed favourite stays until the catch-up brings the server's deletion.
  Op<void> toggleFavorite(std::string workspaceId, std::string projectId) const;
  // The new milestone's id; it goes after the project's last one.
  Op<std::string> createMilestone(std::string workspaceId, std::string projectId, std::string name,
                                  std::optional<std::string> targetDate) const;
  // No day clears the target date.
  Op<void> updateMilestone(std::string workspaceId, std::string milestoneId, std::string name,
                           std::optional<std::string> targetDate) const;
  // Only asks the server; the cached milestone goes with the catch-up that follows.
  Op<void> deleteMilestone(std::string workspaceId, std::string milestoneId) const;
  // The new update's id.
  Op<std::string> postProjectUpdate(std::string workspaceId, std::string projectId,
                                    std::string body, HealthRecord health) const;
  // Only asks the server; the cached update goes with the catch-up that follows.
  Op<void> deleteProjectUpdate(std::string workspaceId, std::string updateId) const;

  // ---------------------------------------------------------------------------------------------
  // Projects: comments on project updates (update_comments.cpp)

  // The new comment's id; a reply to a reply joins its first comment's thread.
  Op<std::string> addUpdateComment(std::string workspaceId, std::string updateId,
                                   std::optional<std::string> parentId, std::string body) const;
  Op<void> editUpdateComment(std::string workspaceId, std::string commentId,
                             std::string body) const;
  // Only asks the server; the cached comment goes with the catch-up that follows.
  Op<void> deleteUpdateComment(std::string workspaceId, std::string commentId) const;

  // ---------------------------------------------------------------------------------------------
  // Further areas add their sections here, each defined in core/<area>.cpp.

 private:
  // The engine behind the client: core/engine/client_p.h, private to the core.
  friend struct ClientEngine;
  struct LiveSlot;

  VuskClient(std::unique_ptr<Runtime> runtime, std::shared_ptr<Inner> inner,
             std::unique_ptr<const Options> options);
  static void release(const VuskClient* client);

  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<Inner> inner_;
  const std::unique_ptr<const Options> options_;
  const std::unique_ptr<LiveSlot> live_;
};

}  // namespace vusk
