/*
 * Builds the words, measures and option tables of the task controls in plain functions, then wraps
 * them for QML. A table call in Pickers that takes records unpacks them with listOf() and
 * fieldOf(), hands typed values to the matching function and returns its PickTable through
 * pickTableMap(). The way back is pickedPriority(), pickedSize() and pickedOptional(), which read
 * the ids those tables gave out. Priority and size ids are made from the displayed words, so both
 * directions must change together. No state is kept between calls.
 */
#include "app/kit/TaskMarks.h"

#include <QMetaProperty>
#include <QSequentialIterable>
#include <QTime>

#include "app/kit/Days.h"
#include "app/kit/TextSize.h"

namespace vusk::kit {

namespace {

// labelColor() writes the length 8 out in its modulo, so the two must change together.
constexpr std::array<const char*, 8> kLabelPalette{"#0F766E", "#4338CA", "#C2410C", "#2563EB",
                                                   "#7C3AED", "#B45309", "#BE185D", "#15803D"};

QString textOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

// Unlike textOf(), this keeps an absent value apart from an empty string, which lets a picker tell
// "nothing chosen" from an empty id.
std::optional<QString> optionalText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toString();
}

// A missing field does not fail: a text becomes empty and a number 0.
WorkflowStateRecord stateOf(const QVariant& v) {
  WorkflowStateRecord s;
  s.id = textOf(fieldOf(v, "id")).toStdString();
  s.name = textOf(fieldOf(v, "name")).toStdString();
  s.kind = StateKindRecord(fieldOf(v, "kind").toInt());
  s.color = textOf(fieldOf(v, "color")).toStdString();
  s.progress = fieldOf(v, "progress").toDouble();
  return s;
}

// Uses the keys that stateOf() reads, so a state keeps its shape on the way through the picker and
// the status icon gets the whole record.
QVariantMap stateMap(const WorkflowStateRecord& s) {
  return {{"id", QString::fromStdString(s.id)},
          {"name", QString::fromStdString(s.name)},
          {"kind", int(s.kind)},
          {"color", QString::fromStdString(s.color)},
          {"progress", s.progress}};
}

}  // namespace

// QML numbers are cast straight to the enumeration, and one outside it also ends at "No priority".
// The title doubles as the row's id in priorityPicks(), so no two may be equal.
QString priorityTitle(PriorityRecord p) {
  switch (p) {
    case PriorityRecord::urgent:
      return QStringLiteral("Urgent");
    case PriorityRecord::high:
      return QStringLiteral("High");
    case PriorityRecord::medium:
      return QStringLiteral("Medium");
    case PriorityRecord::low:
      return QStringLiteral("Low");
    case PriorityRecord::none:
      break;
  }
  return QStringLiteral("No priority");
}

QString sizeTitle(SizeRecord s) {
  switch (s) {
    case SizeRecord::s:
      return QStringLiteral("Small");
    case SizeRecord::m:
      return QStringLiteral("Medium");
    case SizeRecord::l:
      break;
  }
  return QStringLiteral("Large");
}

// S, M or L. sizePicks() uses it as the id and pickedSize() searches by it, so the titles must
// keep different first letters.
QString sizeLetter(SizeRecord s) { return sizeTitle(s).left(1); }

PriorityBars priorityBars(PriorityRecord p, double size, double scale) {
  PriorityBars b;
  b.side = TextSize::fontSize(size, scale);
  b.width = b.side * 0.2;
  b.gap = b.side * 0.12;
  // At a side of 20 the heights are 8, 13 and 18, the width 4 and the gap 2.4.
  for (int i = 0; i < 3; ++i) b.heights[std::size_t(i)] = b.side * (0.4 + 0.25 * i);
  // urgent and none both give 0, so a caller that draws them differently must look at the priority
  // itself.
  b.full = p == PriorityRecord::high     ? 3
           : p == PriorityRecord::medium ? 2
           : p == PriorityRecord::low    ? 1
                                         : 0;
  return b;
}

QString dueShort(const Days& days, QStringView text) {
  const auto day = DueDate::parse(text);
  if (!day) return text.toString();
  // Noon keeps clear of midnight, which some zones skip when the clocks change.
  const QDateTime noon(*day, QTime(12, 0), days.zone());
  return days.format(day->year() == days.today().year() ? "MMMd" : "yMMMd", noon);
}

QString dueSpoken(const Days& days, QStringView text, bool overdue) {
  // Text that is no day follows the prefix unchanged.
  return (overdue ? QStringLiteral("Overdue, was due ") : QStringLiteral("Due ")) +
         dueShort(days, text);
}

QString labelColor(int count) {
  // In C++ the remainder of a negative count is negative, hence the second step: -1 gives -1, then
  // 7; a count of 9 gives 1.
  const int i = ((count % 8) + 8) % 8;
  return QString::fromLatin1(kLabelPalette[std::size_t(i)]);
}

QVariantMap pickTableMap(const PickTable& t) {
  QVariantList options;
  for (const PickRow& r : t.options)
    options.push_back(
        QVariantMap{{"id", r.id}, {"title", r.title}, {"icon", r.icon}, {"value", r.value}});
  return {{"options", options},
          {"selected", t.selected},
          {"multiple", t.multiple},
          {"searchable", t.searchable},
          {"creates", t.creates}};
}

PickTable statusPicks(const std::vector<WorkflowStateRecord>& states,
                      const std::optional<QString>& current) {
  PickTable t;
  for (const auto& s : states)
    t.options.push_back({QString::fromStdString(s.id), QString::fromStdString(s.name),
                         QStringLiteral("status"), stateMap(s)});
  // There is no "none" row here: without a current state nothing is selected.
  if (current) t.selected = {*current};
  return t;
}

PickTable priorityPicks(PriorityRecord current) {
  PickTable t;
  for (const PriorityRecord p : priorityOrder)
    t.options.push_back({priorityTitle(p), priorityTitle(p), QStringLiteral("priority"), int(p)});
  // The same words as the row ids above, so exactly one row matches.
  t.selected = {priorityTitle(current)};
  return t;
}

PickTable assigneePicks(const std::vector<PickPerson>& members,
                        const std::optional<QString>& current, const QString& none) {
  PickTable t;
  t.searchable = true;
  t.options.push_back({QStringLiteral("none"), none, QStringLiteral("noAvatar"), {}});
  for (const auto& m : members) {
    if (m.isGuest) continue;
    // The avatar draws from the bare name, without the " (you)" of the title.
    t.options.push_back({m.userId, m.isMe ? m.name + QStringLiteral(" (you)") : m.name,
                         QStringLiteral("avatar"), m.name});
  }
  // An absent assignee selects the first row, whose id pickedOptional() turns back into no value.
  t.selected = {current.value_or(QStringLiteral("none"))};
  return t;
}

PickTable sizePicks(std::optional<SizeRecord> current) {
  PickTable t;
  t.options.push_back(
      {QStringLiteral("none"), QStringLiteral("No size"), QStringLiteral("minus"), {}});
  for (const SizeRecord s : sizeAll)
    t.options.push_back({sizeLetter(s), sizeTitle(s), QStringLiteral("size"), int(s)});
  // "none" cannot collide with the one-letter ids, and pickedSize() finds no size for it.
  t.selected = {current ? sizeLetter(*current) : QStringLiteral("none")};
  return t;
}

PickTable projectPicks(const std::vector<ProjectChoice>& choices, const QString& current) {
  PickTable t;
  for (const auto& c : choices)
    t.options.push_back({QString::fromStdString(c.id), QString::fromStdString(c.name),
                         QStringLiteral("square"), QString::fromStdString(c.color)});
  t.selected = {current};
  // Search is offered from seven projects on.
  t.searchable = choices.size() > 6;
  return t;
}

PickTable milestonePicks(const std::vector<PickMilestone>& milestones,
                         const std::optional<QString>& current) {
  PickTable t;
  t.options.push_back(
      {QStringLiteral("none"), QStringLiteral("No milestone"), QStringLiteral("minus"), {}});
  for (const auto& m : milestones)
    t.options.push_back({m.id, m.name, QStringLiteral("milestone"), m.fraction});
  t.selected = {current.value_or(QStringLiteral("none"))};
  return t;
}

PickTable labelPicks(const std::vector<LabelRecord>& labels, const QStringList& selected) {
  PickTable t;
  for (const auto& l : labels)
    t.options.push_back({QString::fromStdString(l.id), QString::fromStdString(l.name),
                         QStringLiteral("dot"), QString::fromStdString(l.color)});
  t.selected = selected;
  // The caller's list may name a label twice; the first mention keeps its place.
  t.selected.removeDuplicates();
  t.multiple = true;
  t.searchable = true;
  t.creates = true;
  return t;
}

PriorityRecord pickedPriority(const QString& id) {
  for (const PriorityRecord p : priorityOrder)
    if (priorityTitle(p) == id) return p;
  return PriorityRecord::none;
}

std::optional<SizeRecord> pickedSize(const QString& id) {
  for (const SizeRecord s : sizeAll)
    if (sizeLetter(s) == id) return s;
  return std::nullopt;
}

// An id other than "none" passes through without a lookup, the empty one included.
std::optional<QString> pickedOptional(const QString& id) {
  if (id == QStringLiteral("none")) return std::nullopt;
  return id;
}

// A map is looked up by key, another type through its meta-object, so a value type must declare
// the field as a property. An unknown name gives an invalid variant, which the callers here turn
// into empty text, 0 or false.
QVariant fieldOf(const QVariant& record, const char* name) {
  if (record.metaType().id() == QMetaType::QVariantMap)
    return record.toMap().value(QString::fromLatin1(name));
  if (const QMetaObject* meta = record.metaType().metaObject()) {
    const int at = meta->indexOfProperty(name);
    if (at >= 0) return meta->property(at).readOnGadget(record.constData());
  }
  return {};
}

// Takes a ready list first, then a conversion, then a walk over a container Qt can iterate. A
// variant that fits none of these gives an empty list, so the picker shows just its fixed rows.
QVariantList listOf(const QVariant& list) {
  if (list.metaType().id() == QMetaType::QVariantList) return list.toList();
  QVariantList out;
  if (list.canConvert<QVariantList>()) return list.value<QVariantList>();
  if (list.canConvert<QSequentialIterable>())
    for (const QVariant& v : list.value<QSequentialIterable>()) out.push_back(v);
  return out;
}

QVariantMap Pickers::status(const QVariant& states, const QVariant& current) const {
  std::vector<WorkflowStateRecord> list;
  for (const QVariant& v : listOf(states)) list.push_back(stateOf(v));
  return pickTableMap(statusPicks(list, optionalText(current)));
}

QVariantMap Pickers::priority(int current) const {
  return pickTableMap(priorityPicks(PriorityRecord(current)));
}

QVariantMap Pickers::assignee(const QVariant& members, const QVariant& current,
                              const QString& none) const {
  std::vector<PickPerson> list;
  // The values are positional and must follow the field order of PickPerson.
  for (const QVariant& v : listOf(members))
    list.push_back({textOf(fieldOf(v, "userId")), textOf(fieldOf(v, "name")),
                    fieldOf(v, "isMe").toBool(), fieldOf(v, "isGuest").toBool()});
  return pickTableMap(assigneePicks(list, optionalText(current), none));
}

QVariantMap Pickers::size(const QVariant& current) const {
  const auto s = optionalText(current);
  // Presence is tested apart from the number, because toInt() turns an absent value into 0, which
  // could not be told from a size numbered 0.
  return pickTableMap(sizePicks(s ? std::optional(SizeRecord(current.toInt())) : std::nullopt));
}

QVariantMap Pickers::project(const QVariant& choices, const QString& current) const {
  std::vector<ProjectChoice> list;
  for (const QVariant& v : listOf(choices))
    list.push_back({textOf(fieldOf(v, "id")).toStdString(),
                    textOf(fieldOf(v, "name")).toStdString(),
                    textOf(fieldOf(v, "color")).toStdString()});
  return pickTableMap(projectPicks(list, current));
}

QVariantMap Pickers::milestone(const QVariant& milestones, const QVariant& current) const {
  std::vector<PickMilestone> list;
  // The fraction sits one level down; without a progress field the inner lookup is invalid and the
  // outer one ends as 0.
  for (const QVariant& v : listOf(milestones))
    list.push_back({textOf(fieldOf(v, "id")), textOf(fieldOf(v, "name")),
                    fieldOf(fieldOf(v, "progress"), "fraction").toDouble()});
  return pickTableMap(milestonePicks(list, optionalText(current)));
}

QVariantMap Pickers::labels(const QVariant& labels, const QVariant& selected) const {
  std::vector<LabelRecord> list;
  for (const QVariant& v : listOf(labels))
    list.push_back({textOf(fieldOf(v, "id")).toStdString(),
                    textOf(fieldOf(v, "name")).toStdString(),
                    textOf(fieldOf(v, "color")).toStdString()});
  QStringList ids;
  for (const QVariant& v : listOf(selected)) ids.push_back(v.toString());
  return pickTableMap(labelPicks(list, ids));
}

// The kit:: is needed: the bare name would find this member, which would then call itself without
// end.
int Pickers::pickedPriority(const QString& id) const { return int(kit::pickedPriority(id)); }

QVariant Pickers::pickedSize(const QString& id) const {
  const auto s = kit::pickedSize(id);
  return s ? QVariant(int(*s)) : QVariant();
}

QVariant Pickers::pickedOptional(const QString& id) const {
  const auto v = kit::pickedOptional(id);
  return v ? QVariant(*v) : QVariant();
}

QString Pickers::labelColor(int count) const { return kit::labelColor(count); }

QString TaskMarks::priorityTitle(int priority) const {
  return kit::priorityTitle(PriorityRecord(priority));
}
QString TaskMarks::sizeTitle(int size) const { return kit::sizeTitle(SizeRecord(size)); }
QString TaskMarks::sizeLetter(int size) const { return kit::sizeLetter(SizeRecord(size)); }

QVariantMap TaskMarks::bars(int priority, double size, double scale) const {
  const auto b = priorityBars(PriorityRecord(priority), size, scale);
  return {{"side", b.side},
          {"width", b.width},
          {"gap", b.gap},
          {"heights", QVariantList{b.heights[0], b.heights[1], b.heights[2]}},
          {"full", b.full}};
}

// The shared Days supplies both the zone and the present year for the comparison.
QString TaskMarks::dueShort(const QString& text) const {
  return kit::dueShort(Days::shared(), text);
}

QString TaskMarks::dueSpoken(const QString& text, bool overdue) const {
  return kit::dueSpoken(Days::shared(), text, overdue);
}

}  // namespace vusk::kit
