#pragma once
// A pinned clock, zone and en_US locale for the tests of day and time texts.

#include <QDateTime>
#include <QTimeZone>
#include <memory>
#include <ostream>

#include "app/kit/Days.h"

// Readable failures.
inline std::ostream& operator<<(std::ostream& out, const QString& text) {
  return out << text.toStdString();
}
inline std::ostream& operator<<(std::ostream& out, const QDate& day) {
  return out << day.toString(Qt::ISODate).toStdString();
}

namespace vusk::kit::testing {

inline const QTimeZone& berlin() {
  static const QTimeZone zone("Europe/Berlin");
  return zone;
}
inline const QTimeZone& santiago() {
  static const QTimeZone zone("America/Santiago");
  return zone;
}

// Days whose clock stands at `now` (and can be moved through the pointer).
struct PinnedDays {
  PinnedDays(const QTimeZone& zone, const QDateTime& at)
      : now(std::make_shared<QDateTime>(at)),
        days(
            zone, [clock = now] { return *clock; },
            QLocale(QLocale::English, QLocale::UnitedStates)) {}
  // Local noon of `day` in the zone.
  PinnedDays(const QTimeZone& zone, QDate day)
      : PinnedDays(zone, QDateTime(day, QTime(12, 0), zone)) {}

  std::shared_ptr<QDateTime> now;
  Days days;
};

inline QDate ymd(int y, int m, int d) { return QDate(y, m, d); }

}  // namespace vusk::kit::testing
