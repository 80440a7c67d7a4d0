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

namespace vusk::kit {
class Days;
}

namespace vusk::inbox {

// The label of the day section an instant falls in: "Today", "Yesterday", a weekday within the
// last six days, else month and day.
[[nodiscard]] QString day(const kit::Days& days, std::int64_t seconds);

// What a row shows besides its item.
struct InboxRow {
  InboxItem item;
  QString day;
  QString time;  // its age, or "until" and the end of its snooze
  QString accessibleName;
  bool selected = false;

  bool operator==(const InboxRow&) const = default;
};

[[nodiscard]] InboxRow rowOf(const kit::Days& days, const InboxItem& item,
                             const std::optional<std::string>& selected);

class InboxRows : public app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the inbox's rows")

 public:
  enum Role { ItemRole = FirstRole, IdRole, DayRole, TimeRole, AccessibleNameRole, SelectedRole };

  explicit InboxRows(QObject* parent = nullptr);

  // Diffs the rows against those shown: a changed selection redraws only the two rows it moved
  // between.
  void show(const kit::Days& days, const std::vector<InboxItem>& items,
            const std::optional<std::string>& selected);
  [[nodiscard]] const InboxRow& row(int at) const { return record<InboxRow>(at); }
  // The row of that id, -1 for none.
  Q_INVOKABLE [[nodiscard]] int indexOf(const QString& id) const;
};

}  // namespace vusk::inbox
