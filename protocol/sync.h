#pragma once
// The messages between the client and the workspace server: mutations and their patch objects,
// the change log and live server events, sign-in and session messages, and the workspace, join,
// member-administration, call and image messages.
//
// Every plain message is a described record, so the json entry points read and write it:
// json::from_bytes<SyncResponse>(body), json::to_text(request), json::from_text<SessionResponse>().
// Readers are lenient (unknown keys skipped, the array form accepted); writers write every key in
// declaration order. Patch objects alone leave keys out. `Mutation` and `ServerEvent` are tagged
// unions whose "type" key names the case.
//
// This header includes all of protocol/sync/; a file that needs one area includes its header:
//
//   sync/patch_field.h   PatchField, Patch, Clearable and their codec
//   sync/patches.h       the patch objects (IssuePatch, ...) and EventDraft
//   sync/ops_chat.h      operations on channels, messages, reactions, pins and read marks
//   sync/ops_work.h      on projects, tasks, comments, labels, statuses, milestones and updates
//   sync/ops_docs.h      on the docs tree, page access and page comments
//   sync/ops_calendar.h  on events
//   sync/ops_accounts.h  on the person's own profile, setup, status, notifications and inbox
//   sync/ops_workspace.h on the workspace, its members, invitations and access requests
//   sync/mutation.h      Mutation, kMutationCount, kMutationTypes, mutation_type, has_non_finite,
//                        MutationRequest, MutationResponse
//   sync/changes.h       ChangeOp, Change, SyncResponse, ServerEvent, read_server_event
//   sync/session_info.h  SetupRecord, WorkspaceInfo, SessionInfo (plain structs for the app)
//   sync/session.h       sign-in and session messages, to_session_info
//   sync/workspaces.h    workspace cards, joining, the invite link, members admin
//   sync/calls.h         JoinCallRequest, JoinCallResponse
//   sync/images.h        ImageResponse
//   sync/tagged.h        the tagged-union machinery (sync_detail)
//
// The codecs of Mutation and ServerEvent are implemented in sync/mutation.cpp and
// sync/changes.cpp, so including this header instantiates none of their cases' codecs.

#include "protocol/entities.h"
#include "protocol/json.h"
#include "protocol/record.h"
#include "protocol/sync/calls.h"
#include "protocol/sync/changes.h"
#include "protocol/sync/images.h"
#include "protocol/sync/mutation.h"
#include "protocol/sync/ops_accounts.h"
#include "protocol/sync/ops_calendar.h"
#include "protocol/sync/ops_chat.h"
#include "protocol/sync/ops_docs.h"
#include "protocol/sync/ops_work.h"
#include "protocol/sync/ops_workspace.h"
#include "protocol/sync/patch_field.h"
#include "protocol/sync/patches.h"
#include "protocol/sync/session.h"
#include "protocol/sync/session_info.h"
#include "protocol/sync/tagged.h"
#include "protocol/sync/workspaces.h"
#include "protocol/time.h"
#include "protocol/uuid.h"
