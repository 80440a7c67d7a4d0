/*
 * Lists, for each inbox record, the fields given to VUSK_GADGET; the row models include it and
 * pass an InboxItem to toQml for their "item" role.
 */
#pragma once
// The inbox's records as QML value types (see app/model/RecordGadget.h).

#include "app/model/RecordGadget.h"
#include "core/inbox.h"

namespace vusk::app {

// The names are those of the C++ members, such as the `latestAt` and `snoozedUntil` that rowOf
// reads.
VUSK_GADGET(InboxEvent, kind, actorId, actorName, at, body, stateId, fromStateId, toName, refId,
            reply, mentionsMe)
VUSK_GADGET(InviteRequest, email, targetKind, targetId, targetName)
VUSK_GADGET(InboxItem, id, kind, title, summary, actorId, actorName, latestAt, unread, place,
            snoozedUntil, newCount, contextId, contextName, stateId, reference, channelId, startsAt,
            endsAt, allDay, rsvp, cancelled, replyToName, replyThreadId, mention, request)
VUSK_GADGET(InboxCounts, inbox, unread, snoozed, mentions, tasks, docs, calendar, calls)
VUSK_GADGET(InboxDetail, item, events, earlier)

}  // namespace vusk::app
