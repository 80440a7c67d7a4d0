#pragma once
// The rules behind the task controls: the fixed orders of priorities and sizes with their words,
// the priority bars' geometry, a due day's short text, a new label's colour, and the option
// tables of the property pickers (which ids, titles and icons, which are selected, and how a
// picked id turns back into a value).

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

#include "core/issues.h"

namespace vusk::kit {

class Days;

inline constexpr std::array<PriorityRecord, 5> priorityOrder{
    PriorityRecord::none, PriorityRecord::urgent, PriorityRecord::high, PriorityRecord::medium,
    PriorityRecord::low};
inline constexpr std::array<SizeRecord, 3> sizeAll{SizeRecord::s, SizeRecord::m, SizeRecord::l};

[[nodiscard]] QString priorityTitle(PriorityRecord p);
[[nodiscard]] QString sizeTitle(SizeRecord s);
[[nodiscard]] QString sizeLetter(SizeRecord s);

// The three bars of a priority glyph in a square of round(size x scale): unrounded widths,
// heights and gap; the first `full` bars (the shortest) are opaque.
struct PriorityBars {
  double side = 0;
  double width = 0;
  double gap = 0;
  std::array<double, 3> heights{};
  int full = 0;
};
[[nodiscard]] PriorityBars priorityBars(PriorityRecord p, double size, double scale);

// A stored day as month and day, with the year only when it is not the present one in the
// days' zone; any text that is no day comes back as it is.
[[nodiscard]] QString dueShort(const Days& days, QStringView text);
// "Overdue, was due Mar 5" or "Due Mar 5".
[[nodiscard]] QString dueSpoken(const Days& days, QStringView text, bool overdue);
// The palette colour for the label made after `count` others.
[[nodiscard]] QString labelColor(int count);

// One picker row: `icon` names how it is drawn ("status", "priority", "avatar", "noAvatar",
// "minus", "size", "square", "milestone", "dot"); `value` is what the icon draws from.
struct PickRow {
  QString id;
  QString title;
  QString icon;
  QVariant value;

  bool operator==(const PickRow&) const = default;
};
struct PickTable {
  std::vector<PickRow> options;
  QStringList selected;
  bool multiple = false;
  bool searchable = false;
  bool creates = false;
};

// The table as the pickers read it in QML: options (id, title, icon, value), selected, multiple,
// searchable, creates.
[[nodiscard]] QVariantMap pickTableMap(const PickTable& t);

struct PickPerson {
  QString userId;
  QString name;
  bool isMe = false;
  bool isGuest = false;
};
struct PickMilestone {
  QString id;
  QString name;
  double fraction = 0;
};

[[nodiscard]] PickTable statusPicks(const std::vector<WorkflowStateRecord>& states,
                                    const std::optional<QString>& current);
[[nodiscard]] PickTable priorityPicks(PriorityRecord current);
[[nodiscard]] PickTable assigneePicks(const std::vector<PickPerson>& members,
                                      const std::optional<QString>& current, const QString& none);
[[nodiscard]] PickTable sizePicks(std::optional<SizeRecord> current);
[[nodiscard]] PickTable projectPicks(const std::vector<ProjectChoice>& choices,
                                     const QString& current);
[[nodiscard]] PickTable milestonePicks(const std::vector<PickMilestone>& milestones,
                                       const std::optional<QString>& current);
[[nodiscard]] PickTable labelPicks(const std::vector<LabelRecord>& labels,
                                   const QStringList& selected);

// What a picked id stands for: an unknown id is no priority, no size; "none" is no value.
[[nodiscard]] PriorityRecord pickedPriority(const QString& id);
[[nodiscard]] std::optional<SizeRecord> pickedSize(const QString& id);
[[nodiscard]] std::optional<QString> pickedOptional(const QString& id);

// The same for QML. Records come as the app's value types or as maps; tables go back as
// {options: [{id, title, icon, value}], selected, multiple, searchable, creates}.
class Pickers : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] QVariantMap status(const QVariant& states,
                                               const QVariant& current) const;
  Q_INVOKABLE [[nodiscard]] QVariantMap priority(int current) const;
  Q_INVOKABLE [[nodiscard]] QVariantMap assignee(const QVariant& members, const QVariant& current,
                                                 const QString& none) const;
  Q_INVOKABLE [[nodiscard]] QVariantMap size(const QVariant& current) const;
  Q_INVOKABLE [[nodiscard]] QVariantMap project(const QVariant& choices,
                                                const QString& current) const;
  Q_INVOKABLE [[nodiscard]] QVariantMap milestone(const QVariant& milestones,
                                                  const QVariant& current) const;
  Q_INVOKABLE [[nodiscard]] QVariantMap labels(const QVariant& labels,
                                               const QVariant& selected) const;
  // The priority's case number, the size's (undefined for none), the id or undefined.
  Q_INVOKABLE [[nodiscard]] int pickedPriority(const QString& id) const;
  Q_INVOKABLE [[nodiscard]] QVariant pickedSize(const QString& id) const;
  Q_INVOKABLE [[nodiscard]] QVariant pickedOptional(const QString& id) const;
  Q_INVOKABLE [[nodiscard]] QString labelColor(int count) const;
};

// The glyphs' and chips' words and measures for QML.
class TaskMarks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] QString priorityTitle(int priority) const;
  Q_INVOKABLE [[nodiscard]] QString sizeTitle(int size) const;
  Q_INVOKABLE [[nodiscard]] QString sizeLetter(int size) const;
  // {side, width, gap, heights: [3], full}
  Q_INVOKABLE [[nodiscard]] QVariantMap bars(int priority, double size, double scale) const;
  Q_INVOKABLE [[nodiscard]] QString dueShort(const QString& text) const;
  // "Overdue, was due Mar 5" or "Due Mar 5".
  Q_INVOKABLE [[nodiscard]] QString dueSpoken(const QString& text, bool overdue) const;
};

// A field of a record handed over from QML: a value type's property or a map's entry.
[[nodiscard]] QVariant fieldOf(const QVariant& record, const char* name);
[[nodiscard]] QVariantList listOf(const QVariant& list);

}  // namespace vusk::kit
