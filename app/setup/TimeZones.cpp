/*
 * Builds the time zone menu and its titles from two sources: Qt lists the ids, ICU gives the
 * readable names. zoneMenu() walks the regions that have ids, sorts each region's ids by city and
 * titles them. The id list and its regions are computed on first use and kept for the run, while
 * titles are made anew on each call because they depend on the locale.
 */
#include "app/setup/TimeZones.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QTimeZone>
#include <algorithm>
#include <array>
#include <memory>

#include "app/kit/IcuLocale.h"
#include "app/model/QmlValue.h"

namespace vusk::setup {

namespace {

// Ids that begin otherwise, such as "UTC" or "Etc/GMT", stay out of the menu, though zoneTitle()
// still takes them.
constexpr std::array<const char*, 8> kZoneRegions = {"America", "Europe",  "Asia",     "Australia",
                                                     "Africa",  "Pacific", "Atlantic", "Indian"};

QString firstPiece(const QString& id) {
  const auto pieces = id.split(u'/', Qt::SkipEmptyParts);
  return pieces.isEmpty() ? QString() : pieces.front();
}

// Compares in code point order, which UTF-16's own order is not above U+FFFF.
std::u32string codePoints(const QString& key) {
  // Normalizing first makes composed and decomposed accents sort alike.
  const QList<uint> points = key.normalized(QString::NormalizationForm_C).toUcs4();
  return std::u32string(points.begin(), points.end());
}

}  // namespace

const QList<QByteArray>& knownZoneIds() {
  static const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
  return ids;
}

QStringList zoneRegions(const QList<QByteArray>& ids) {
  QSet<QString> firsts;
  for (const QByteArray& id : ids) firsts.insert(firstPiece(QString::fromUtf8(id)));
  QStringList out;
  for (const char* region : kZoneRegions)
    if (firsts.contains(QLatin1String(region))) out.push_back(QLatin1String(region));
  return out;
}

const QStringList& zoneRegions() {
  static const QStringList regions = zoneRegions(knownZoneIds());
  return regions;
}

QString cityKey(const QString& id) {
  const auto pieces = id.split(u'/', Qt::SkipEmptyParts);
  // "America/Argentina/Buenos_Aires" gives "Buenos Aires".
  QString last = pieces.isEmpty() ? id : pieces.back();
  return last.replace(u'_', u' ');
}

QStringList zonesIn(const QString& region, const QList<QByteArray>& ids) {
  // The slash keeps out an id that is merely the region's name or has a longer first piece.
  const QString prefix = region + u'/';
  struct Keyed {
    std::u32string key;
    QString id;
  };
  std::vector<Keyed> keyed;
  for (const QByteArray& raw : ids) {
    QString id = QString::fromUtf8(raw);
    // Braces evaluate left to right, so the key is read before the id is moved away.
    if (id.startsWith(prefix)) keyed.push_back({codePoints(cityKey(id)), std::move(id)});
  }
  // Ids with the same city, such as "America/Louisville" and "America/Kentucky/Louisville", keep
  // their order from the list.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  QStringList out;
  out.reserve(qsizetype(keyed.size()));
  for (auto& k : keyed) out.push_back(std::move(k.id));
  return out;
}

QString zoneTitle(const QString& id, const QLocale& locale) {
  if (!QTimeZone::isTimeZoneIdAvailable(id.toUtf8())) return id;
  // ICU's generic name ("Eastern Time") is the one that does not change with daylight saving.
  std::unique_ptr<icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(app::str(id))));
  QString name;
  // ICU answers an id it lacks with its unknown zone rather than null; the name then stays empty
  // and the id stands in for it.
  if (zone && *zone != icu::TimeZone::getUnknown()) {
    icu::UnicodeString display;
    zone->getDisplayName(false, icu::TimeZone::LONG_GENERIC, kit::icuLocale(locale), display);
    std::string utf8;
    display.toUTF8String(utf8);
    name = app::qs(utf8);
  }
  if (name.isEmpty()) name = id;
  return name + QStringLiteral(" \u00B7 ") + cityKey(id);
}

QVariantList zoneMenu(const QLocale& locale) {
  QVariantList out;
  for (const QString& region : zoneRegions()) {
    QVariantList zones;
    for (const QString& id : zonesIn(region, knownZoneIds()))
      zones.push_back(QVariantMap{{"id", id}, {"title", zoneTitle(id, locale)}});
    out.push_back(QVariantMap{{"region", region}, {"zones", zones}});
  }
  return out;
}

}  // namespace vusk::setup
