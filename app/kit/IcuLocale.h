#pragma once

#include <unicode/locid.h>

#include <QLocale>

namespace vusk::kit {

// The ICU locale of a Qt locale. Qt names the untranslated locale "C", which ICU reads as an
// unknown language and formats with the root's plural rules ("1 hours ago"); its English is the
// POSIX one.
[[nodiscard]] inline icu::Locale icuLocale(const QLocale& locale) {
  const QString name = locale.name();
  if (name == u"C") return icu::Locale("en_US_POSIX");
  return icu::Locale(name.toUtf8().constData());
}

}  // namespace vusk::kit
