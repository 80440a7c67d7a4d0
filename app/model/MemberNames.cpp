#include "app/model/MemberNames.h"

#include "app/model/QmlValue.h"
#include "core/chat.h"

namespace vusk::app {

namespace {

// A name of blanks only reads as no name.
bool shows(const std::string& text) { return !qs(text).trimmed().isEmpty(); }

QString named(const std::string& chosen, const MemberRecord& m) {
  if (shows(chosen)) return qs(chosen);
  if (shows(m.email)) return qs(m.email);
  return QString::fromUtf16(kSomeone);
}

}  // namespace

QString memberName(const MemberRecord& m) { return named(m.name, m); }

QString memberDisplayName(const MemberRecord& m) {
  return named(shows(m.fullName) ? m.fullName : m.name, m);
}

}  // namespace vusk::app
