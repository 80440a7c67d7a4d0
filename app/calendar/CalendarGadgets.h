#pragma once
// The calendar's records as QML value types (see app/model/RecordGadget.h).

#include "app/model/RecordGadget.h"
#include "app/model/SharedRecords.h"
#include "core/calendar.h"

namespace vusk::app {

VUSK_GADGET(CalendarGuest, userId, name, response, me)
VUSK_GADGET(CalendarItem, id, eventId, kind, title, startsAt, endsAt, allDay, calendar, busy,
            ownerId, ownerName, canEdit, myResponse, guests, channelId, channelName, projectId,
            projectName, projectColor, notes, identifier, pending, repeat, repeatUntil, outOfOffice,
            seriesStartsAt, seriesEndsAt)
VUSK_GADGET(EventInput, title, calendar, startsAt, endsAt, allDay, busy, guestIds, channelId,
            projectId, notes, repeat, repeatUntil, outOfOffice)

// A record row keyed by the id where the item holds it: a month's reload keeps thousands of rows,
// and making a string for each only to find it was much of the list's share.
template <>
struct RowTraits<CalendarItem> {
  static KeyRef key(const CalendarItem& r, std::size_t) { return {{}, r.id}; }
  static std::span<const RowRole<CalendarItem>> roles() {
    static const RowRole<CalendarItem> list[] = {
        {"record", [](const CalendarItem& r) { return toQml(r); }},
        {"recordId", [](const CalendarItem& r) { return toQml(r.id); }},
    };
    return list;
  }
};

// The same row over the record a reload shares: an unchanged item is told by its address.
template <>
struct RowTraits<SharedRow<CalendarItem>> {
  static KeyRef key(const SharedRow<CalendarItem>& r, std::size_t) { return {{}, r.record->id}; }
  static std::span<const RowRole<SharedRow<CalendarItem>>> roles() {
    static const RowRole<SharedRow<CalendarItem>> list[] = {
        {"record", [](const SharedRow<CalendarItem>& r) { return toQml(*r.record); }},
        {"recordId", [](const SharedRow<CalendarItem>& r) { return toQml(r.record->id); }},
    };
    return list;
  }
};

}  // namespace vusk::app
