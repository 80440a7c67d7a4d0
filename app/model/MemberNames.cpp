#include "app/model/MemberNames.h"

#include "core/chat.h"

namespace vusk::app {

namespace {

// A name of blanks only reads as no name.
bool shows(const std::string& text) { return !QString::fromStdString(text).trimmed().isEmpty(); }

QString named(const std::string& chosen, const MemberRecord& m) {
  if (shows(chosen)) return QString::fromStdString(chosen);
  if (shows(m.email)) return QString::fromStdString(m.email);
  return QString::fromUtf16(kSomeone);
}

}  // namespace

QString memberName(const MemberRecord& m) { return named(m.name, m); }

QString memberDisplayName(const MemberRecord& m) {
  return named(shows(m.fullName) ? m.fullName : m.name, m);
}

}  // namespace vusk::app
