#pragma once
// The inbox list's rows for the one list view: each item with its day label (the sections group
// neighbours that share one), its time text, its spoken label and whether it is the open one.

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"
#include "core/inbox.h"
#include "core/inbox_feed.h"

namespace vusk::kit {
class Days;
}

namespace vusk::inbox {

// The label of the day section an instant falls in: "Today", "Yesterday", a weekday within the
// last six days, else month and day.
[[nodiscard]] QString day(const kit::Days& days, std::int64_t seconds);

// What a row shows besides its item.
struct InboxRow {
  SharedInboxItem item;  // never null
  QString day;
  QString time;  // its age, or "until" and the end of its snooze
  QString accessibleName;
  bool selected = false;
  // The texts hold for clock readings in [madeAtMs, freshUntilMs): the clock, not the row, moves
  // them, so a reload in between keeps the row as it is.
  std::int64_t madeAtMs = 0;
  std::int64_t freshUntilMs = 0;

  bool operator==(const InboxRow& o) const {
    return (item == o.item || *item == *o.item) && day == o.day && time == o.time &&
           accessibleName == o.accessibleName && selected == o.selected;
  }
};

// The first clock reading after `nowMs` at which a text of `item`'s row can change: the next
// whole minute counted from its latest event or its snooze's end (every step of its age and of
// the snooze's "until" falls on one), or the next midnight (`midnightMs`), whichever is first.
[[nodiscard]] std::int64_t freshUntil(const InboxItem& item, std::int64_t nowMs,
                                      std::int64_t midnightMs);

[[nodiscard]] InboxRow rowOf(const kit::Days& days, SharedInboxItem item,
                             const std::optional<std::string>& selected);
[[nodiscard]] inline InboxRow rowOf(const kit::Days& days, const InboxItem& item,
                                    const std::optional<std::string>& selected) {
  return rowOf(days, std::make_shared<const InboxItem>(item), selected);
}

class InboxRowModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the inbox's rows")

 public:
  enum Role { ItemRole = FirstRole, IdRole, DayRole, TimeRole, AccessibleNameRole, SelectedRole };

  explicit InboxRowModel(QObject* parent = nullptr);

  // Diffs the rows against those shown: a changed selection redraws only the two rows it moved
  // between. A row keeps the item it is given; one handed over again as the same item is known
  // unchanged without reading it.
  void show(const kit::Days& days, const std::vector<SharedInboxItem>& items,
            const std::optional<std::string>& selected);
  void show(const kit::Days& days, const std::vector<InboxItem>& items,
            const std::optional<std::string>& selected);
  [[nodiscard]] const InboxRow& row(int at) const { return record<InboxRow>(at); }

  // The row of that id, -1 for none.
  Q_INVOKABLE [[nodiscard]] int indexOf(const QString& id) const;

 private:
  // The zone and locale the rows' texts were written in. A row whose item, selection and clock
  // span still hold is kept as it is shown, without writing its texts again.
  QString written_;
};

}  // namespace vusk::inbox
