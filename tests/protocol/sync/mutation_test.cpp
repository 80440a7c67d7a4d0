// protocol/sync/mutation.h alone: every operation's body, the request and the reply.

#include "protocol/sync/mutation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "tests/protocol/sync/test_support.h"

namespace vusk {
namespace mutation_test {

using namespace sync_test;
using ::testing::StartsWith;

// ---------------------------------------------------------------------------------------------
// Mutation bodies

struct Body {
  // Rows name just the fields they care about; the others keep their defaults and so appear in the
  // expected text. The second create_channel row sets an id, a name and a project, and its text
  // still shows "is_private":false, "member_ids":[] and "description":"". Changing a default in an
  // operation therefore breaks rows that never mention the field.
  Mutation mutation;
  // The exact text, compared character by character, so key order and spacing count. It views a
  // string literal, which lives as long as the program; pointing it at a temporary string would
  // leave it dangling.
  std::string_view json;
};

// clang-format off
const std::vector<Body>& bodies() {
  // Built on the first call and kept for the rest of the run. In a patch, unset and cleared are
  // different things. An update_issue patch leaves unset keys out, so {} changes nothing and
  // {"assignee_id":null} clears the assignee. The patches for profile, workspace, label and state
  // write unset plain fields as null instead; there the clearable fields avatar_id and icon_id are
  // the ones left out when unset. An empty list is a set value and goes out as [].
  static const std::vector<Body> table = {
      // Channels and messages
      {ops::CreateChannel{.id = k1,
                          .name = "general",
                          .is_private = true,
                          .member_ids = {k2, k3},
                          .description = "All hands",
                          .project_id = std::nullopt},
       R"({"type":"create_channel","id":"11111111-1111-1111-1111-111111111111","name":"general","is_private":true,"member_ids":["22222222-2222-2222-2222-222222222222","33333333-3333-3333-3333-333333333333"],"description":"All hands","project_id":null})"},
      {ops::CreateChannel{.id = k1, .name = "apollo", .project_id = k4},
       R"({"type":"create_channel","id":"11111111-1111-1111-1111-111111111111","name":"apollo","is_private":false,"member_ids":[],"description":"","project_id":"44444444-4444-4444-4444-444444444444"})"},
      {ops::UpdateChannel{.id = k1, .patch = {}},
       R"({"type":"update_channel","id":"11111111-1111-1111-1111-111111111111","patch":{}})"},
      {ops::UpdateChannel{.id = k1, .patch = {.project_id = std::nullopt}},
       R"({"type":"update_channel","id":"11111111-1111-1111-1111-111111111111","patch":{"project_id":null}})"},
      {ops::UpdateChannel{.id = k1,
                          .patch = {.description = "Launch", .project_id = k2}},
       R"({"type":"update_channel","id":"11111111-1111-1111-1111-111111111111","patch":{"description":"Launch","project_id":"22222222-2222-2222-2222-222222222222"}})"},
      {ops::CreateDirect{.id = k1, .member_ids = {k2}},
       R"({"type":"create_direct","id":"11111111-1111-1111-1111-111111111111","member_ids":["22222222-2222-2222-2222-222222222222"]})"},
      {ops::AddChannelMembers{.channel_id = k1, .user_ids = {k2, k3}},
       R"({"type":"add_channel_members","channel_id":"11111111-1111-1111-1111-111111111111","user_ids":["22222222-2222-2222-2222-222222222222","33333333-3333-3333-3333-333333333333"]})"},
      {ops::LeaveChannel{.channel_id = k1},
       R"({"type":"leave_channel","channel_id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::RemoveChannelMember{.channel_id = k1, .user_id = k2},
       R"({"type":"remove_channel_member","channel_id":"11111111-1111-1111-1111-111111111111","user_id":"22222222-2222-2222-2222-222222222222"})"},
      {ops::SendMessage{.id = k1, .channel_id = k2, .body = "hi", .attachments = {k3}},
       R"({"type":"send_message","id":"11111111-1111-1111-1111-111111111111","channel_id":"22222222-2222-2222-2222-222222222222","parent_id":null,"body":"hi","attachments":["33333333-3333-3333-3333-333333333333"]})"},
      {ops::SendMessage{.id = k1, .channel_id = k2, .parent_id = k4, .body = "reply"},
       R"({"type":"send_message","id":"11111111-1111-1111-1111-111111111111","channel_id":"22222222-2222-2222-2222-222222222222","parent_id":"44444444-4444-4444-4444-444444444444","body":"reply","attachments":[]})"},
      {ops::EditMessage{.id = k1, .body = "say \"hi\"\\ \n\t\x01 é 👍"},
       R"({"type":"edit_message","id":"11111111-1111-1111-1111-111111111111","body":"say \"hi\"\\ \n\t\u0001 é 👍"})"},
      {ops::DeleteMessage{.id = k1},
       R"({"type":"delete_message","id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::ToggleReaction{.message_id = k1, .emoji = "👍"},
       R"({"type":"toggle_reaction","message_id":"11111111-1111-1111-1111-111111111111","emoji":"👍"})"},
      {ops::TogglePin{.message_id = k1},
       R"({"type":"toggle_pin","message_id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::MarkRead{.channel_id = k1, .message_id = k2},
       R"({"type":"mark_read","channel_id":"11111111-1111-1111-1111-111111111111","message_id":"22222222-2222-2222-2222-222222222222"})"},
      {ops::SetChannelSettings{
           .channel_id = k1, .level = NotifyLevel::mentions, .muted = true},
       R"({"type":"set_channel_settings","channel_id":"11111111-1111-1111-1111-111111111111","level":"mentions","muted":true})"},
      {ops::SetChannelSettings{.channel_id = k1},
       R"({"type":"set_channel_settings","channel_id":"11111111-1111-1111-1111-111111111111","level":null,"muted":false})"},

      // Tasks
      {ops::AddIssueComment{.id = k1, .issue_id = k2, .body = "Looks good"},
       R"({"type":"add_issue_comment","id":"11111111-1111-1111-1111-111111111111","issue_id":"22222222-2222-2222-2222-222222222222","parent_id":null,"body":"Looks good"})"},
      {ops::EditIssueComment{.id = k1, .body = "Edited"},
       R"({"type":"edit_issue_comment","id":"11111111-1111-1111-1111-111111111111","body":"Edited"})"},
      {ops::DeleteIssueComment{.id = k1},
       R"({"type":"delete_issue_comment","id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::CreateIssue{.id = k1,
                        .project_id = k2,
                        .title = "Fix login",
                        .description = "",
                        .priority = Priority::high},
       R"({"type":"create_issue","id":"11111111-1111-1111-1111-111111111111","project_id":"22222222-2222-2222-2222-222222222222","title":"Fix login","description":"","state_id":null,"priority":"high","size":null,"assignee_id":null,"due_date":null,"label_ids":[],"milestone_id":null,"parent_id":null})"},
      {ops::CreateIssue{.id = k1,
                        .project_id = k2,
                        .title = "Ship",
                        .description = "Steps",
                        .state_id = k3,
                        .priority = Priority::none,
                        .size = Size::l,
                        .assignee_id = k4,
                        .due_date = day(2024, 6, 30),
                        .label_ids = {k5, k4},
                        .milestone_id = k3,
                        .parent_id = k5},
       R"({"type":"create_issue","id":"11111111-1111-1111-1111-111111111111","project_id":"22222222-2222-2222-2222-222222222222","title":"Ship","description":"Steps","state_id":"33333333-3333-3333-3333-333333333333","priority":"none","size":"l","assignee_id":"44444444-4444-4444-4444-444444444444","due_date":"2024-06-30","label_ids":["55555555-5555-5555-5555-555555555555","44444444-4444-4444-4444-444444444444"],"milestone_id":"33333333-3333-3333-3333-333333333333","parent_id":"55555555-5555-5555-5555-555555555555"})"},
      {ops::UpdateIssue{.id = k1, .patch = {}},
       R"({"type":"update_issue","id":"11111111-1111-1111-1111-111111111111","patch":{}})"},
      {ops::UpdateIssue{.id = k1, .patch = {.assignee_id = std::nullopt}},
       R"({"type":"update_issue","id":"11111111-1111-1111-1111-111111111111","patch":{"assignee_id":null}})"},
      {ops::UpdateIssue{.id = k1, .patch = {.size = Size::m}},
       R"({"type":"update_issue","id":"11111111-1111-1111-1111-111111111111","patch":{"size":"m"}})"},
      {ops::UpdateIssue{.id = k1,
                        .patch =
                            {
                                .title = "T",
                                .description = "D",
                                .state_id = k2,
                                .priority = Priority::urgent,
                                .size = std::nullopt,
                                .assignee_id = k3,
                                .due_date = day(2024, 6, 30),
                                .label_ids = std::vector<Uuid>{},
                                .project_id = k4,
                                .milestone_id = std::nullopt,
                                .parent_id = k5,
                                .sort_order = 1.5}},
       R"({"type":"update_issue","id":"11111111-1111-1111-1111-111111111111","patch":{"title":"T","description":"D","state_id":"22222222-2222-2222-2222-222222222222","priority":"urgent","size":null,"assignee_id":"33333333-3333-3333-3333-333333333333","due_date":"2024-06-30","label_ids":[],"project_id":"44444444-4444-4444-4444-444444444444","milestone_id":null,"parent_id":"55555555-5555-5555-5555-555555555555","sort_order":1.5}})"},
      {ops::UpdateIssue{.id = k1, .patch = {.sort_order = kNaN}},
       R"({"type":"update_issue","id":"11111111-1111-1111-1111-111111111111","patch":{"sort_order":null}})"},
      {ops::DeleteIssue{.id = k1},
       R"({"type":"delete_issue","id":"11111111-1111-1111-1111-111111111111"})"},

      // Projects, milestones and updates
      {ops::CreateProject{.id = k1,
                          .name = "Apollo",
                          .key = std::nullopt,
                          .color = "#ff0000"},
       R"({"type":"create_project","id":"11111111-1111-1111-1111-111111111111","name":"Apollo","key":null,"color":"#ff0000"})"},
      {ops::CreateProject{.id = k1, .name = "Apollo", .key = "APO", .color = "#ff0000"},
       R"({"type":"create_project","id":"11111111-1111-1111-1111-111111111111","name":"Apollo","key":"APO","color":"#ff0000"})"},
      {ops::ToggleFavorite{.project_id = k1},
       R"({"type":"toggle_favorite","project_id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::AddUpdateComment{.id = k1,
                             .update_id = k2,
                             .parent_id = k3,
                             .body = "Agreed"},
       R"({"type":"add_update_comment","id":"11111111-1111-1111-1111-111111111111","update_id":"22222222-2222-2222-2222-222222222222","parent_id":"33333333-3333-3333-3333-333333333333","body":"Agreed"})"},
      {ops::EditUpdateComment{.id = k1, .body = "Agreed!"},
       R"({"type":"edit_update_comment","id":"11111111-1111-1111-1111-111111111111","body":"Agreed!"})"},
      {ops::DeleteUpdateComment{.id = k1},
       R"({"type":"delete_update_comment","id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::UpdateProject{.id = k1, .patch = {}},
       R"({"type":"update_project","id":"11111111-1111-1111-1111-111111111111","patch":{}})"},
      {ops::UpdateProject{.id = k1,
                          .patch = {.name = "Apollo 2",
                                    .color = "#00ff00",
                                    .key = "AP2",
                                    .status = ProjectStatus::paused,
                                    .lead_id = std::nullopt,
                                    .member_ids = std::vector<Uuid>{k2},
                                    .start_date = day(2024, 1, 2),
                                    .target_date = std::nullopt,
                                    .about = "Moon",
                                    .label_ids = std::vector<Uuid>{}}},
       R"({"type":"update_project","id":"11111111-1111-1111-1111-111111111111","patch":{"name":"Apollo 2","color":"#00ff00","key":"AP2","status":"paused","lead_id":null,"member_ids":["22222222-2222-2222-2222-222222222222"],"start_date":"2024-01-02","target_date":null,"about":"Moon","label_ids":[]}})"},
      {ops::CreateMilestone{.id = k1, .project_id = k2, .name = "Beta"},
       R"({"type":"create_milestone","id":"11111111-1111-1111-1111-111111111111","project_id":"22222222-2222-2222-2222-222222222222","name":"Beta","target_date":null})"},
      {ops::CreateMilestone{
           .id = k1, .project_id = k2, .name = "Beta", .target_date = day(2025, 12, 1)},
       R"({"type":"create_milestone","id":"11111111-1111-1111-1111-111111111111","project_id":"22222222-2222-2222-2222-222222222222","name":"Beta","target_date":"2025-12-01"})"},
      {ops::UpdateMilestone{.id = k1, .patch = {}},
       R"({"type":"update_milestone","id":"11111111-1111-1111-1111-111111111111","patch":{}})"},
      {ops::UpdateMilestone{.id = k1, .patch = {.name = "GA", .target_date = std::nullopt, .sort_order = 0.25}}, R"({"type":"update_milestone","id":"11111111-1111-1111-1111-111111111111","patch":{"name":"GA","target_date":null,"sort_order":0.25}})"},
      {ops::DeleteMilestone{.id = k1},
       R"({"type":"delete_milestone","id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::PostProjectUpdate{.id = k1,
                              .project_id = k2,
                              .body = "On schedule",
                              .health = Health::at_risk},
       R"({"type":"post_project_update","id":"11111111-1111-1111-1111-111111111111","project_id":"22222222-2222-2222-2222-222222222222","body":"On schedule","health":"at_risk"})"},
      {ops::DeleteProjectUpdate{.id = k1},
       R"({"type":"delete_project_update","id":"11111111-1111-1111-1111-111111111111"})"},

      // Docs
      {ops::CreateWikiPage{.id = k1,
                           .parent_id = k2,
                           .title = "Notes",
                           .kind = PageKind::folder,
                           .project_id = std::nullopt,
                           .private_ = true},
       R"({"type":"create_wiki_page","id":"11111111-1111-1111-1111-111111111111","parent_id":"22222222-2222-2222-2222-222222222222","title":"Notes","kind":"folder","project_id":null,"private":true})"},
      {ops::MoveWikiPage{.id = k1, .project_id = k2, .sort_order = -3},
       R"({"type":"move_wiki_page","id":"11111111-1111-1111-1111-111111111111","parent_id":null,"project_id":"22222222-2222-2222-2222-222222222222","sort_order":-3})"},
      {ops::MoveWikiPage{.id = k1},
       R"({"type":"move_wiki_page","id":"11111111-1111-1111-1111-111111111111","parent_id":null,"project_id":null,"sort_order":null})"},
      {ops::TrashWikiPage{.id = k1, .trashed = true},
       R"({"type":"trash_wiki_page","id":"11111111-1111-1111-1111-111111111111","trashed":true})"},
      {ops::DeleteWikiPages{.ids = {k1, k2}},
       R"({"type":"delete_wiki_pages","ids":["11111111-1111-1111-1111-111111111111","22222222-2222-2222-2222-222222222222"]})"},
      {ops::TogglePageFavorite{.page_id = k1},
       R"({"type":"toggle_page_favorite","page_id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::SetPageAccess{.page_id = k1, .restricted = true, .user_ids = {k2}},
       R"({"type":"set_page_access","page_id":"11111111-1111-1111-1111-111111111111","restricted":true,"user_ids":["22222222-2222-2222-2222-222222222222"]})"},
      {ops::AddPageComment{.id = k1, .page_id = k2, .body = "Typo", .quote = "teh"},
       R"({"type":"add_page_comment","id":"11111111-1111-1111-1111-111111111111","page_id":"22222222-2222-2222-2222-222222222222","thread_id":null,"body":"Typo","quote":"teh"})"},
      {ops::ResolvePageComment{.id = k1, .resolved = true},
       R"({"type":"resolve_page_comment","id":"11111111-1111-1111-1111-111111111111","resolved":true})"},
      {ops::EditPageComment{.id = k1, .body = "Fixed"},
       R"({"type":"edit_page_comment","id":"11111111-1111-1111-1111-111111111111","body":"Fixed"})"},
      {ops::DeletePageComment{.id = k1},
       R"({"type":"delete_page_comment","id":"11111111-1111-1111-1111-111111111111"})"},

      // Calendar
      {ops::CreateEvent{.id = k1,
                        .draft = {.title = "Standup",
                                  .calendar = EventCalendar::workspace,
                                  .starts_at = at("2024-05-01T09:00:00Z"),
                                  .ends_at = at("2024-05-01T09:15:00.250Z"),
                                  .guest_ids = {k2},
                                  .repeat = Repeat::weekdays}},
       R"({"type":"create_event","id":"11111111-1111-1111-1111-111111111111","draft":{"title":"Standup","calendar":"workspace","starts_at":"2024-05-01T09:00:00Z","ends_at":"2024-05-01T09:15:00.250Z","all_day":false,"busy":true,"guest_ids":["22222222-2222-2222-2222-222222222222"],"channel_id":null,"project_id":null,"notes":"","repeat":"weekdays","repeat_until":null,"out_of_office":false}})"},
      {ops::CreateEvent{.id = k1,
                        .draft = {.title = "Off",
                                  .calendar = EventCalendar::mine,
                                  .starts_at = at("2024-07-01T00:00:00Z"),
                                  .ends_at = at("2024-07-02T00:00:00Z"),
                                  .all_day = true,
                                  .busy = false,
                                  .channel_id = k2,
                                  .project_id = k3,
                                  .notes = "n",
                                  .repeat = Repeat::monthly,
                                  .repeat_until = day(2024, 12, 31),
                                  .out_of_office = true}},
       R"({"type":"create_event","id":"11111111-1111-1111-1111-111111111111","draft":{"title":"Off","calendar":"mine","starts_at":"2024-07-01T00:00:00Z","ends_at":"2024-07-02T00:00:00Z","all_day":true,"busy":false,"guest_ids":[],"channel_id":"22222222-2222-2222-2222-222222222222","project_id":"33333333-3333-3333-3333-333333333333","notes":"n","repeat":"monthly","repeat_until":"2024-12-31","out_of_office":true}})"},
      {ops::UpdateEvent{.id = k1, .patch = {}},
       R"({"type":"update_event","id":"11111111-1111-1111-1111-111111111111","patch":{}})"},
      {ops::UpdateEvent{.id = k1, .patch = {.channel_id = std::nullopt}},
       R"({"type":"update_event","id":"11111111-1111-1111-1111-111111111111","patch":{"channel_id":null}})"},
      {ops::UpdateEvent{.id = k1, .patch = {.repeat_until = std::nullopt}},
       R"({"type":"update_event","id":"11111111-1111-1111-1111-111111111111","patch":{"repeat_until":null}})"},
      {ops::UpdateEvent{.id = k1,
                        .patch = {.title = "Sync",
                                  .calendar = EventCalendar::mine,
                                  .starts_at = at("2024-05-01T10:00:00.000001Z"),
                                  .ends_at = at("2024-05-01T11:00:00Z"),
                                  .all_day = false,
                                  .busy = true,
                                  .guest_ids = std::vector<Uuid>{k2, k3},
                                  .channel_id = k4,
                                  .project_id = std::nullopt,
                                  .notes = "",
                                  .repeat = Repeat::none,
                                  .repeat_until = day(2024, 9, 1),
                                  .out_of_office = false}},
       R"({"type":"update_event","id":"11111111-1111-1111-1111-111111111111","patch":{"title":"Sync","calendar":"mine","starts_at":"2024-05-01T10:00:00.000001Z","ends_at":"2024-05-01T11:00:00Z","all_day":false,"busy":true,"guest_ids":["22222222-2222-2222-2222-222222222222","33333333-3333-3333-3333-333333333333"],"channel_id":"44444444-4444-4444-4444-444444444444","project_id":null,"notes":"","repeat":"none","repeat_until":"2024-09-01","out_of_office":false}})"},
      {ops::DeleteEvent{.id = k1},
       R"({"type":"delete_event","id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::RespondToEvent{.id = k1, .response = Rsvp::maybe},
       R"({"type":"respond_to_event","id":"11111111-1111-1111-1111-111111111111","response":"maybe"})"},

      // Inbox, people and profile
      {ops::SetInboxState{.state = {.id = k1,
                                    .workspace_id = k2,
                                    .user_id = k3,
                                    .seen_at = at("2024-05-01T10:00:00Z"),
                                    .followed = true}},
       R"({"type":"set_inbox_state","state":{"id":"11111111-1111-1111-1111-111111111111","workspace_id":"22222222-2222-2222-2222-222222222222","user_id":"33333333-3333-3333-3333-333333333333","seen_at":"2024-05-01T10:00:00Z","unread":false,"done_at":null,"snoozed_at":null,"snoozed_until":null,"unfollowed":false,"followed":true}})"},
      {ops::UpdateProfile{.patch = {.name = "Ada"}},
       R"({"type":"update_profile","patch":{"full_name":null,"name":"Ada","time_zone":null,"phone":null}})"},
      {ops::UpdateProfile{.patch = {.avatar_id = std::nullopt}},
       R"({"type":"update_profile","patch":{"full_name":null,"name":null,"time_zone":null,"avatar_id":null,"phone":null}})"},
      {ops::UpdateProfile{.patch = {.full_name = "Ada Lovelace",
                                    .name = "Ada",
                                    .time_zone = "Europe/London",
                                    .avatar_id = k1,
                                    .phone = "+44 20"}},
       R"({"type":"update_profile","patch":{"full_name":"Ada Lovelace","name":"Ada","time_zone":"Europe/London","avatar_id":"11111111-1111-1111-1111-111111111111","phone":"+44 20"}})"},
      {ops::SetStatus{
           .emoji = "🌴", .text = "On leave", .clear_at = std::nullopt, .pause = true},
       R"({"type":"set_status","emoji":"🌴","text":"On leave","clear_at":null,"pause":true})"},
      {ops::SetStatus{.clear_at = at("2024-05-01T18:30:00Z")},
       R"({"type":"set_status","emoji":null,"text":null,"clear_at":"2024-05-01T18:30:00Z","pause":false})"},
      {ops::SetOutOfOffice{.ooo = std::nullopt},
       R"({"type":"set_out_of_office","ooo":null})"},
      {ops::SetOutOfOffice{.ooo = OutOfOffice{.starts_on = day(2024, 7, 1),
                                              .ends_on = day(2024, 7, 14),
                                              .note = "Hiking",
                                              .pause = true,
                                              .decline = true}},
       R"({"type":"set_out_of_office","ooo":{"starts_on":"2024-07-01","ends_on":"2024-07-14","note":"Hiking","pause":true,"block":false,"event_id":null,"decline":true}})"},
      {ops::SetNotifyPrefs{
           .rows = {{"dm", true, true, false}, {"mention", true, false, false}},
           .quiet = true,
           .quiet_schedule = "nights",
           .digest = "daily"},
       R"({"type":"set_notify_prefs","rows":[{"key":"dm","inbox":true,"desktop":true,"phone":false},{"key":"mention","inbox":true,"desktop":false,"phone":false}],"quiet":true,"quiet_schedule":"nights","digest":"daily"})"},

      // Workspace, settings and members
      {ops::Rename{.entity = EntityKind::wiki_page, .id = k1, .name = "Roadmap"},
       R"({"type":"rename","entity":"wiki_page","id":"11111111-1111-1111-1111-111111111111","name":"Roadmap"})"},
      {ops::SetWorkspaceTheme{.theme_code = std::nullopt},
       R"({"type":"set_workspace_theme","theme_code":null})"},
      {ops::SetWorkspaceTheme{.theme_code = "#1a1d21,#ffffff"},
       R"({"type":"set_workspace_theme","theme_code":"#1a1d21,#ffffff"})"},
      {ops::UpdateWorkspace{.patch = {}},
       R"({"type":"update_workspace","patch":{"name":null,"slug":null,"members_pick_theme":null,"permissions":null,"sign_in_apple":null,"sign_in_google":null,"region":null,"domain_join":null}})"},
      {ops::UpdateWorkspace{
           .patch = {.name = "Acme",
                     .slug = "acme",
                     .members_pick_theme = false,
                     .permissions =
                         WorkspacePermissions{.create_projects = Allowed::admins,
                                              .public_docs = Allowed::admins},
                     .sign_in_apple = true,
                     .sign_in_google = false,
                     .icon_id = std::nullopt,
                     .region = "eu",
                     .domain_join = true}},
       R"({"type":"update_workspace","patch":{"name":"Acme","slug":"acme","members_pick_theme":false,"permissions":{"create_projects":"admins","public_channels":"members","labels":"members","public_docs":"admins"},"sign_in_apple":true,"sign_in_google":false,"icon_id":null,"region":"eu","domain_join":true}})"},
      {ops::UpdateWorkspace{.patch = {.icon_id = k1}}, R"({"type":"update_workspace","patch":{"name":null,"slug":null,"members_pick_theme":null,"permissions":null,"sign_in_apple":null,"sign_in_google":null,"icon_id":"11111111-1111-1111-1111-111111111111","region":null,"domain_join":null}})"},
      {ops::SetSetup{.step = 3, .skipped = {"invite", "theme"}, .dismissed = false},
       R"({"type":"set_setup","step":3,"skipped":["invite","theme"],"dismissed":false})"},
      {ops::SetSetup{.dismissed = true},
       R"({"type":"set_setup","step":null,"skipped":[],"dismissed":true})"},
      {ops::InviteMember{.email = "ada@example.com",
                         .role = Role::guest,
                         .channel_ids = {k1},
                         .page_ids = {k2},
                         .note = "Welcome"},
       R"({"type":"invite_member","email":"ada@example.com","name":"","role":"guest","channel_ids":["11111111-1111-1111-1111-111111111111"],"project_ids":[],"page_ids":["22222222-2222-2222-2222-222222222222"],"note":"Welcome"})"},
      {ops::ChangeRole{.user_id = k1, .role = Role::admin},
       R"({"type":"change_role","user_id":"11111111-1111-1111-1111-111111111111","role":"admin"})"},
      {ops::RemoveMember{.user_id = k1},
       R"({"type":"remove_member","user_id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::RevokeInvite{.invite_id = k1},
       R"({"type":"revoke_invite","invite_id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::ResendInvite{.invite_id = k1},
       R"({"type":"resend_invite","invite_id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::SetJoinLink{.enabled = true, .reset = false},
       R"({"type":"set_join_link","enabled":true,"reset":false})"},
      {ops::AskAdmin{.id = k1,
                     .email = "bob@example.com",
                     .target_kind = "channel",
                     .target_id = k2},
       R"({"type":"ask_admin","id":"11111111-1111-1111-1111-111111111111","email":"bob@example.com","target_kind":"channel","target_id":"22222222-2222-2222-2222-222222222222"})"},
      {ops::ResolveAccessRequest{.id = k1, .outcome = "declined"},
       R"({"type":"resolve_access_request","id":"11111111-1111-1111-1111-111111111111","outcome":"declined"})"},
      {ops::CreateLabel{
           .id = k1, .name = "bug", .color = "#d73a4a", .description = "Broken"},
       R"({"type":"create_label","id":"11111111-1111-1111-1111-111111111111","name":"bug","color":"#d73a4a","description":"Broken"})"},
      {ops::UpdateLabel{.id = k1, .patch = {.color = "#00ff00"}},
       R"({"type":"update_label","id":"11111111-1111-1111-1111-111111111111","patch":{"name":null,"color":"#00ff00","description":null}})"},
      {ops::DeleteLabel{.id = k1},
       R"({"type":"delete_label","id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::CreateState{.id = k1,
                        .name = "In review",
                        .kind = StateKind::started,
                        .color = "#f2c94c"},
       R"({"type":"create_state","id":"11111111-1111-1111-1111-111111111111","name":"In review","kind":"started","color":"#f2c94c","description":""})"},
      {ops::UpdateState{.id = k1, .patch = {.position = 2.5}},
       R"({"type":"update_state","id":"11111111-1111-1111-1111-111111111111","patch":{"name":null,"color":null,"description":null,"kind":null,"position":2.5}})"},
      {ops::UpdateState{.id = k1,
                        .patch = {.name = "Done", .kind = StateKind::completed}},
       R"({"type":"update_state","id":"11111111-1111-1111-1111-111111111111","patch":{"name":"Done","color":null,"description":null,"kind":"completed","position":null}})"},
      {ops::UpdateState{.id = k1, .patch = {.position = kInf}},
       R"({"type":"update_state","id":"11111111-1111-1111-1111-111111111111","patch":{"name":null,"color":null,"description":null,"kind":null,"position":null}})"},
      {ops::DeleteState{.id = k1, .move_to = k2},
       R"({"type":"delete_state","id":"11111111-1111-1111-1111-111111111111","move_to":"22222222-2222-2222-2222-222222222222"})"},
      {ops::TransferOwnership{.user_id = k1},
       R"({"type":"transfer_ownership","user_id":"11111111-1111-1111-1111-111111111111"})"},
      {ops::DeleteWorkspace{}, R"({"type":"delete_workspace"})"},
  };
  // Returned by reference to the one static table, so callers can hold on to rows without copying
  // them. Rows are grouped by topic, not in the order in which the operations are declared, so a
  // row's place says nothing about its index in the variant.
  return table;
}
// clang-format on

TEST(MutationWriter, EveryOperationBody) {
  // Holds variant indexes, not row numbers. Several rows for one operation, such as those for
  // update_issue, count once, which lets the loop at the end ask whether an operation has a row at
  // all.
  std::set<std::size_t> covered;
  // A mismatch is reported without ending the loop, so one run shows the differing bodies
  // together, with the operation's name beside each.
  for (const Body& b : bodies()) {
    EXPECT_EQ(json::to_text(b.mutation), b.json) << mutation_type(b.mutation);
    // Recorded even when the comparison above failed, so a wrong body is not reported a second
    // time as a missing one.
    covered.insert(b.mutation.index());
  }
  // Goes through the variant's indexes and asks for at least one row for each. A new operation
  // without an entry in bodies() fails here by name, so the table has to grow together with the
  // list of operations.
  for (std::size_t i = 0; i < kMutationCount; ++i) {
    // The name is looked up with the variant's index, so the message is right only while
    // kMutationTypes keeps the variant's order; the next test samples that.
    EXPECT_TRUE(covered.contains(i)) << "no body for " << kMutationTypes[i];
  }
}

// The names are kept in an array addressed by variant index. Inserting, removing or moving an
// operation shifts the entries after it, and the fixed positions below are there to notice.
TEST(MutationWriter, NamesFollowDeclarationOrder) {
  // The first and last entries fix the two ends of the array, and two inner ones catch a shift
  // between them. Two neighbours swapped away from these places would not be noticed here.
  EXPECT_EQ(kMutationTypes.front(), "create_channel");
  // In bodies() this operation comes after the calendar ones, yet its index is 13: positions
  // follow the declaration, not that table. An operation added ahead of it moves it to 14, and
  // this number has to change as well.
  EXPECT_EQ(kMutationTypes[13], "set_inbox_state");
  // Also catches a change between 14 and 47, which leaves entry 13 where it was.
  EXPECT_EQ(kMutationTypes[48], "create_issue");
  EXPECT_EQ(kMutationTypes.back(), "respond_to_event");
  // An operation with default fields will do, as the name depends on which alternative is held and
  // not on what is in it.
  EXPECT_EQ(mutation_type(ops::TogglePin{}), "toggle_pin");
}

TEST(MutationWriter, RequestKeepsWorkspaceFirstAndCallerOrder) {
  // Upper case in braces on the way in, canonical lower case on the way out.
  MutationRequest request{.workspace_id = id("{ABCDEF01-2345-6789-ABCD-EF0123456789}")};
  // A request without mutations still writes the key with an empty list. The id was given in
  // braces and upper case, and the output has neither, so the text depends on the id's value and
  // not on how it was typed.
  EXPECT_EQ(json::to_text(request),
            R"({"workspace_id":"abcdef01-2345-6789-abcd-ef0123456789","mutations":[]})");

  // The addresses are out of alphabetical order on purpose. A writer that sorted would give a, b,
  // c, and one that reversed would give b, a, c, so neither could pass as keeping the order.
  for (const char* email : {"c@example.com", "a@example.com", "b@example.com"}) {
    // Fields not set here still appear in the text below: name and note as empty strings, and the
    // three id lists as [].
    request.mutations.push_back(ops::InviteMember{.email = email, .role = Role::member});
  }
  // A second kind of operation at the end shows that one list can mix them, each element carrying
  // its own type. It also rules out grouping by name order, though not by declaration order.
  request.mutations.push_back(ops::TogglePin{.message_id = k1});
  // The elements are expected in the order of the push_back calls: c, a, b and then the pin. The
  // workspace id stays in front of the list, as in the empty request.
  EXPECT_EQ(
      json::to_text(request),
      R"({"workspace_id":"abcdef01-2345-6789-abcd-ef0123456789","mutations":[)"
      R"({"type":"invite_member","email":"c@example.com","name":"","role":"member","channel_ids":[],"project_ids":[],"page_ids":[],"note":""},)"
      R"({"type":"invite_member","email":"a@example.com","name":"","role":"member","channel_ids":[],"project_ids":[],"page_ids":[],"note":""},)"
      R"({"type":"invite_member","email":"b@example.com","name":"","role":"member","channel_ids":[],"project_ids":[],"page_ids":[],"note":""},)"
      R"({"type":"toggle_pin","message_id":"11111111-1111-1111-1111-111111111111"}]})");
}

// The writer turns NaN and infinity into null without reporting an error, as rows in bodies()
// show. The caller therefore has to ask before writing; afterwards the text no longer tells a bad
// number from a null that was meant.
TEST(MutationWriter, FindsNonFiniteNumbersBeforeTheyAreSent) {
  // The number lies two levels down, in a patch inside an operation, so the search has to descend
  // into nested structures. Written out, this patch would become {"sort_order":null}.
  EXPECT_TRUE(has_non_finite(ops::UpdateIssue{.id = k1, .patch = {.sort_order = kNaN}}));
  // Negative infinity counts like the positive one, and so does a patch of another type.
  EXPECT_TRUE(has_non_finite(ops::UpdateMilestone{.id = k1, .patch = {.sort_order = -kInf}}));
  // An optional position would go out as null, "unchanged", so it counts too.
  EXPECT_TRUE(has_non_finite(ops::UpdateState{.id = k1, .patch = {.position = kInf}}));
  // The question is whether the number is finite, not whether it is large: 1e300 is well within a
  // double's range, which ends near 1.8e308.
  EXPECT_FALSE(has_non_finite(ops::UpdateIssue{.id = k1, .patch = {.sort_order = 1e300}}));
  // An unset position is written as null too, but that null is intended. The check must look at
  // the value held and not at what would be written.
  EXPECT_FALSE(has_non_finite(ops::UpdateState{.id = k1, .patch = {}}));
  // An operation without fields has nothing to search and must give false.
  EXPECT_FALSE(has_non_finite(ops::DeleteWorkspace{}));

  // Starts with a harmless operation so that the bad one added below is second. A search that
  // stopped after the first element would then miss it.
  MutationRequest request{.workspace_id = k1, .mutations = {ops::TogglePin{.message_id = k2}}};
  EXPECT_FALSE(has_non_finite(request));
  request.mutations.push_back(ops::UpdateState{.id = k3, .patch = {.position = kNaN}});
  // One bad number anywhere in the list marks the whole request, and the answer does not say which
  // mutation holds it.
  EXPECT_TRUE(has_non_finite(request));
  // The general function in json must agree with the one called without a prefix above, so that
  // either can be used on a request.
  EXPECT_TRUE(json::has_non_finite(request));
}

// Turning a mutation into a value tree is a separate path from writing its text, and the unset and
// cleared states must survive it. Here title is set and assignee_id cleared, and the other patch
// fields must not show up as null.
TEST(MutationWriter, ValueTreeLeavesUnsetPatchKeysOut) {
  // The operation is wrapped in Mutation because it is the variant that adds the "type" key seen
  // in the result.
  json::Value v = json::to_value(
      Mutation{ops::UpdateIssue{.id = k1, .patch = {.title = "T", .assignee_id = std::nullopt}}});
  // The tree prints its keys in alphabetical order, so assignee_id comes before title and "type"
  // stands last. to_text puts "type" first and keeps the order of declaration, so the two texts of
  // one mutation are not interchangeable and cannot be compared as strings.
  EXPECT_EQ(
      json::dump(v),
      R"({"id":"11111111-1111-1111-1111-111111111111","patch":{"assignee_id":null,"title":"T"},"type":"update_issue"})");
}

// Walks one field through its three states: unset leaves the stored value alone, cleared removes
// it, and a value replaces it. The bodies above depend on telling the first two apart.
TEST(PatchField, States) {
  // A new field is unset, so a patch built without naming it asks for no change.
  Clearable<Uuid> f;
  EXPECT_TRUE(f.is_unset());
  // Unlike with std::optional, assigning nullopt does not bring back the initial state. It means
  // "clear this", which is written as null, so nullopt must not be used to take back an edit.
  f = std::nullopt;
  EXPECT_TRUE(f.is_cleared());
  // has_value is false for a cleared field just as for an unset one, so on its own it cannot
  // decide whether a key has to be written.
  EXPECT_FALSE(f.has_value());
  f = k1;
  // Fatal on purpose: value() below needs a value to be present.
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f.value(), k1);
  // clear() goes to the cleared state even from a value, with the same effect as assigning
  // nullopt.
  f.clear();
  EXPECT_TRUE(f.is_cleared());
  // reset() goes back to unset, so the field drops out of the patch again. Confusing it with
  // clear() turns "leave it" into "remove it".
  f.reset();
  EXPECT_TRUE(f.is_unset());
  // The two empty states must not compare equal. If they did, the comparison of whole requests in
  // the next test would pass even when a null had been read as a missing key.
  EXPECT_NE(Clearable<Uuid>{}, Clearable<Uuid>{std::nullopt});
}

// The client never reads mutations back, but the local server does.
TEST(MutationReader, ReadsTypeAnywhereAndPatchStates) {
  // The first mutation has its type after the patch, an unknown key inside the patch, and a null
  // for size. The second uses the array form, with the type first and the message id after it. The
  // workspace id follows the list, though the writer puts it in front, so the reader may not count
  // on the writer's order.
  auto r = json::from_text<MutationRequest>(
      R"({"mutations":[{"id":"11111111-1111-1111-1111-111111111111","patch":{"size":null,)"
      R"("title":"T","unknown":[1]},"type":"update_issue"},["toggle_pin","22222222-2222-2222-2222-222222222222"]],)"
      R"("workspace_id":"33333333-3333-3333-3333-333333333333"})");
  ASSERT_TRUE(r) << error_of(r);
  // The null for size must arrive as cleared, while fields that the text does not mention, such as
  // assignee_id, must stay unset. The unknown key leaves no trace.
  MutationRequest expected{
      .workspace_id = k3,
      .mutations = {ops::UpdateIssue{.id = k1, .patch = {.title = "T", .size = std::nullopt}},
                    ops::TogglePin{.message_id = k2}}};
  // One comparison covers the order of the mutations, their types and the state of each patch
  // field.
  EXPECT_EQ(*r, expected);

  // The body also lacks its id, entity and name, but the repeated type is the error reported.
  EXPECT_THAT(error_of(json::from_text<Mutation>(R"({"type":"rename","type":"rename"})")),
              StartsWith("duplicate field `type`"));
  // Null is a legal patch value just for fields that can be cleared. A size may be null, as above,
  // but an issue always has a title, so null is refused here instead of being taken as unset.
  EXPECT_THAT(
      error_of(json::from_text<Mutation>(
          R"({"type":"update_issue","id":"11111111-1111-1111-1111-111111111111","patch":{"title":null}})")),
      StartsWith("invalid type: null, expected a string"));
}

TEST(MutationResponse, Reads) {
  // Unknown keys are skipped with whatever they contain, and blanks before and after the body are
  // allowed.
  auto r = json::from_bytes<MutationResponse>(bytes(R"( {"extra":{"a":[1]},"last_seq":42} )"));
  ASSERT_TRUE(r) << error_of(r);
  EXPECT_EQ(r->last_seq, 42);
  // The array form gives the field by position, so a single number in brackets is a complete
  // reply.
  EXPECT_EQ(json::from_bytes<MutationResponse>(bytes("[7]")).value().last_seq, 7);

  // A reply body and the start of the message it must give.
  struct Bad {
    std::string_view body;
    std::string_view error;
  };
  // The number must be written as an integer that fits 64 signed bits. 4.0 is refused for its form
  // although its value is whole, and 9223372036854775808 is one above the maximum of
  // 9223372036854775807. A repeated key fails instead of letting the last one win, and anything
  // but blanks after the closing brace is an error. An empty body is reported as the end of input,
  // not as a missing field.
  const std::vector<Bad> cases{
      {"{}", "missing field `last_seq`"},
      {R"({"last_seq":42}x)", "trailing characters"},
      {R"({"last_seq":1,"last_seq":2})", "duplicate field `last_seq`"},
      {R"({"last_seq":9223372036854775808})", "invalid value"},
      {R"({"last_seq":4.0})", "invalid type: floating point `4.0`, expected i64"},
      {R"("42")", "invalid type: string \"42\", expected struct MutationResponse"},
      {"", "EOF while parsing a value"},
  };
  // The checks do not stop at the first failure, so one run covers the whole table.
  for (const Bad& b : cases) {
    // Only the start is compared, since errors read from bytes may go on with a position. The body
    // is printed on failure because the messages alone do not tell which row it was.
    EXPECT_THAT(error_of(json::from_bytes<MutationResponse>(bytes(b.body))), StartsWith(b.error))
        << b.body;
  }
}

}  // namespace mutation_test
}  // namespace vusk
