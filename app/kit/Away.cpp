/*
 * Builds the out-of-office texts from records and day strings. The free functions do the wording
 * over a given Days; the Away methods first rebuild plain records from QML values with field() and
 * oooFrom(), then call them with the shared Days. A day that does not parse is shown as its stored
 * text.
 */
#include "app/kit/Away.h"

#include <QMetaProperty>
#include <QVariantMap>
#include <memory>

#include "core/chat.h"
#include "core/people.h"
#include "protocol/refs.h"

namespace vusk::kit {

namespace {

// A day stands for its own noon in the zone, so no offset can move it to a neighbour.
QDateTime noonOf(const Days& days, QDate day) { return QDateTime(day, QTime(12, 0), days.zone()); }

// A field of a QML value type or of a map, by its name; invalid when absent.
QVariant field(const QVariant& record, const char* name) {
  // Maps are looked up by key; other values must carry a meta-object, whose property is read
  // straight from the value's memory. A type without one yields an invalid QVariant.
  if (record.metaType().id() == QMetaType::QVariantMap) return record.toMap().value(name);
  const QMetaObject* meta = record.metaType().metaObject();
  if (!meta) return {};
  const int at = meta->indexOfProperty(name);
  if (at < 0) return {};
  return meta->property(at).readOnGadget(record.constData());
}

QString textOf(const QVariant& record, const char* name) { return field(record, name).toString(); }
bool flagOf(const QVariant& record, const char* name) { return field(record, name).toBool(); }

// Absent fields turn into empty strings and false, because that is how an invalid QVariant
// converts.
OutOfOfficeRecord oooFrom(const QVariant& v) {
  OutOfOfficeRecord r;
  r.startsOn = textOf(v, "startsOn").toStdString();
  r.endsOn = textOf(v, "endsOn").toStdString();
  r.note = textOf(v, "note").toStdString();
  r.pause = flagOf(v, "pause");
  r.active = flagOf(v, "active");
  return r;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString dueShort(const Days& days, const QString& text) {
  const auto day = DueDate::parse(text);
  if (!day) return text;
  const bool thisYear = day->year() == days.today().year();
  // The year shows only when it differs from the current year in the Days' own zone.
  return days.format(thisYear ? "MMMd" : "yMMMd", noonOf(days, *day));
}

QString oooUntil(const Days& days, const OutOfOfficeRecord& ooo) {
  const QString raw = q(ooo.endsOn);
  const auto day = DueDate::parse(raw);
  if (!day) return raw;
  return days.format("EEEMMMd", noonOf(days, *day));
}

QString oooLead(const Days& days, const MemberRecord& member, const OutOfOfficeRecord& ooo) {
  const QString name = q(member.name);
  const QStringList pieces = name.split(u' ', Qt::SkipEmptyParts);
  // A name that is empty or all spaces has no pieces and is used whole, which keeps front() off an
  // empty list.
  const QString first = pieces.isEmpty() ? name : pieces.front();
  const QString until = oooUntil(days, ooo);
  if (ooo.active) return first + QStringLiteral(" is out of office until ") + until + u'.';
  return first + QStringLiteral(" is out of office from ") + dueShort(days, q(ooo.startsOn)) +
         QStringLiteral(" to ") + until + u'.';
}

QString oooNoteText(const OutOfOfficeRecord& ooo) {
  QStringList parts;
  if (!ooo.note.empty()) parts << q(ooo.note);
  // The reminder needs both flags: a pause planned for an absence that has not begun is not
  // mentioned.
  if (ooo.pause && ooo.active)
    parts << QStringLiteral(
        "Notifications are paused, so they\u2019ll see this when they\u2019re back.");
  return parts.join(u' ');
}

QString Away::until(const QVariant& ooo) const { return oooUntil(Days::shared(), oooFrom(ooo)); }

QString Away::lead(const QVariant& member, const QVariant& ooo) const {
  // Only the name is filled in, as oooLead() reads nothing else of the member.
  MemberRecord m;
  m.name = textOf(member, "name").toStdString();
  return oooLead(Days::shared(), m, oooFrom(ooo));
}

QString Away::noteText(const QVariant& ooo) const { return oooNoteText(oooFrom(ooo)); }

QString Away::notePlain(const QVariant& ooo) const {
  return QString::fromStdString(refs::plain_refs(oooNoteText(oooFrom(ooo)).toStdString()));
}

}  // namespace vusk::kit
