/*
 * Joins names with ICU's list formatter, kept in a cache keyed by locale name, and falls back to a
 * plain join when no formatter could be made.
 */
#include "app/kit/NameList.h"

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QStringList>
#include <map>
#include <memory>

#include "app/kit/IcuLocale.h"

namespace vusk::kit {

QString joinNames(const std::vector<QString>& names, const QLocale& locale) {
  static std::map<QString, std::unique_ptr<icu::ListFormatter>> formatters;
  auto it = formatters.find(locale.name());
  if (it == formatters.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> made(
        icu::ListFormatter::createInstance(icuLocale(locale), status));
    // The failure is cached as a null entry, so later calls for this locale go straight to the
    // comma join without trying again.
    if (U_FAILURE(status)) made.reset();
    it = formatters.emplace(locale.name(), std::move(made)).first;
  }
  if (!it->second) {
    QStringList plain;
    for (const auto& n : names) plain << n;
    return plain.join(QStringLiteral(", "));
  }
  std::vector<icu::UnicodeString> items;
  items.reserve(names.size());
  // QString and ICU both hold UTF-16, so the units are passed on without conversion.
  for (const auto& n : names)
    items.emplace_back(reinterpret_cast<const UChar*>(n.utf16()), static_cast<int32_t>(n.size()));
  icu::UnicodeString out;
  UErrorCode status = U_ZERO_ERROR;
  it->second->format(items.data(), static_cast<int32_t>(items.size()), out, status);
  // A failed format gives an empty string, not the comma join.
  if (U_FAILURE(status)) return {};
  return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

}  // namespace vusk::kit
