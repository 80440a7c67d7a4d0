#pragma once
// The time zones the profile offers: the regions of the known zone ids, a region's zones sorted
// by city, and a readable title for any id.

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariantList>

namespace vusk::setup {

// The ids are the platform's list unless a caller hands its own (tests do).
[[nodiscard]] const QList<QByteArray>& knownZoneIds();

// The regions offered, in their fixed order, that some id begins with.
[[nodiscard]] QStringList zoneRegions(const QList<QByteArray>& ids);
// Computed once per run from the platform's list.
[[nodiscard]] const QStringList& zoneRegions();
// The ids under "<region>/", sorted by city key (stable).
[[nodiscard]] QStringList zonesIn(const QString& region, const QList<QByteArray>& ids);
// The last piece of the id with underscores as spaces.
[[nodiscard]] QString cityKey(const QString& id);
// "Eastern Time · New York"; an unknown id stands as it is.
[[nodiscard]] QString zoneTitle(const QString& id, const QLocale& locale = QLocale());
// The region menu: [{region, zones: [{id, title}]}].
[[nodiscard]] QVariantList zoneMenu(const QLocale& locale = QLocale());

}  // namespace vusk::setup
