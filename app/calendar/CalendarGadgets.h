#pragma once
// The calendar's records as QML value types (see app/model/GadgetFace.h).

#include "app/model/GadgetFace.h"
#include "core/calendar.h"

namespace vusk::app {

VUSK_GADGET(CalendarGuest, userId, name, response, me)
VUSK_GADGET(CalendarItem, id, eventId, kind, title, startsAt, endsAt, allDay, calendar, busy,
            ownerId, ownerName, canEdit, myResponse, guests, channelId, channelName, projectId,
            projectName, projectColor, notes, identifier, pending, repeat, repeatUntil, outOfOffice,
            seriesStartsAt, seriesEndsAt)
VUSK_GADGET(EventInput, title, calendar, startsAt, endsAt, allDay, busy, guestIds, channelId,
            projectId, notes, repeat, repeatUntil, outOfOffice)

}  // namespace vusk::app
