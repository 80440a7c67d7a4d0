#include "app/people/PeopleRules.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QUuid>
#include <algorithm>
#include <array>

#include "app/kit/Away.h"
#include "app/kit/Days.h"
#include "app/kit/IcuLocale.h"
#include "app/kit/TextTrim.h"
#include "app/model/QmlValue.h"
#include "core/calls.h"
#include "core/chat.h"
#include "core/people.h"
#include "core/sidebar.h"

namespace vusk::people {

namespace {

icu::UnicodeString icuOf(const QString& s) {
  return {reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size())};
}

QString qOf(const icu::UnicodeString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// Root lower case, canonically composed, as code points: compared without any locale's collation.
std::u32string sortKey(const MemberRecord& m) {
  const std::string& source = m.fullName.empty() ? m.name : m.fullName;
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(source);
  text.toLower(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status)) {
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_SUCCESS(status)) text = composed;
  }
  std::u32string key;
  key.reserve(static_cast<std::size_t>(text.length()));
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
    key.push_back(static_cast<char32_t>(text.char32At(i)));
  return key;
}

// The characters whose Unicode numeric type is not none, in order.
QString numericOf(const QString& text) {
  QString out;
  const auto ucs4 = text.toUcs4();
  for (const char32_t c : ucs4)
    if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE)
      out += QString::fromUcs4(&c, 1);
  return out;
}

QString lowerIn(const QString& text, const icu::Locale& locale) {
  icu::UnicodeString s = icuOf(text);
  s.toLower(locale);
  return qOf(s);
}

QDateTime there(const QDateTime& at, const kit::Days& days) { return at.toTimeZone(days.zone()); }

}  // namespace

Now::Now(const kit::Days& d, const std::vector<CallInfo>& liveCalls,
         const std::optional<NotifyPrefsRecord>& p)
    : days(d), prefs(p), at(there(d.now(), d)) {
  for (const CallInfo& call : liveCalls)
    if (call.live)
      for (const CallPerson& person : call.people) inCall.insert(person.userId);
}

kit::Presence Now::presence(const MemberRecord& m) const {
  return kit::presence(m, inCall.contains(m.userId), prefs, at, days.locale());
}

std::optional<QTimeZone> Now::zone(const MemberRecord& m) const {
  return kit::timeZone(m, days.zone());
}

std::string Now::zoneId(const MemberRecord& m) const {
  const auto z = zone(m);
  return z ? z->id().toStdString() : std::string();
}

const Clock& Now::clockIn(const QTimeZone& z) const {
  const QByteArray id = z.id();
  auto it = clocks_.find(id);
  if (it == clocks_.end()) it = clocks_.emplace(id, clock(z, days, at)).first;
  return it->second;
}

QString filterTitle(PeopleFilter f) {
  switch (f) {
    case PeopleFilter::everyone:
      return QStringLiteral("Everyone");
    case PeopleFilter::active:
      return QStringLiteral("Active now");
    case PeopleFilter::away:
      return QStringLiteral("Out of office");
    case PeopleFilter::guests:
      return QStringLiteral("Guests");
  }
  return {};
}

bool includes(PeopleFilter f, const MemberRecord& m, kit::Presence p) {
  switch (f) {
    case PeopleFilter::everyone:
      return true;
    case PeopleFilter::active:
      return p == kit::Presence::active;
    case PeopleFilter::away:
      return m.outOfOffice.has_value();
    case PeopleFilter::guests:
      return m.isGuest;
  }
  return false;
}

std::vector<int> filterCounts(const std::vector<MemberRecord>& members, const Now& now) {
  std::vector<int> counts(4, 0);
  for (const MemberRecord& m : members) {
    ++counts[0];
    if (now.presence(m) == kit::Presence::active) ++counts[1];
    if (m.outOfOffice) ++counts[2];
    if (m.isGuest) ++counts[3];
  }
  return counts;
}

std::vector<const MemberRecord*> people(const std::vector<MemberRecord>& members,
                                        PeopleFilter filter, const QString& query,
                                        const std::vector<std::string>& zones, const Now& now) {
  const QString q = kit::trimSpacesAndTabs(query);
  const QString digits = q.isEmpty() ? QString() : numericOf(q);
  const icu::Locale locale = kit::icuLocale(now.days.locale());
  const QString needle = lowerIn(q, locale);

  std::vector<const MemberRecord*> kept;
  kept.reserve(members.size());
  for (const MemberRecord& m : members) {
    // Only "Active now" asks for the presence.
    const kit::Presence p = filter == PeopleFilter::active ? now.presence(m) : kit::Presence::away;
    if (!includes(filter, m, p)) continue;
    if (!zones.empty()) {
      const std::string id = now.zoneId(m);
      if (id.empty() || std::ranges::find(zones, id) == zones.end()) continue;
    }
    if (!q.isEmpty()) {
      const bool hit = lowerIn(app::qs(m.name), locale).contains(needle) ||
                       lowerIn(app::qs(m.fullName), locale).contains(needle) ||
                       (!digits.isEmpty() && numericOf(app::qs(m.phone)).contains(digits));
      if (!hit) continue;
    }
    kept.push_back(&m);
  }

  struct Keyed {
    const MemberRecord* m;
    std::u32string key;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(kept.size());
  for (const MemberRecord* m : kept) keyed.push_back({m, sortKey(*m)});
  std::ranges::stable_sort(keyed, [](const Keyed& a, const Keyed& b) {
    if (a.m->isMe != b.m->isMe) return b.m->isMe;
    return a.key < b.key;
  });
  std::vector<const MemberRecord*> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(k.m);
  return out;
}

std::vector<QTimeZone> zoneChoices(const std::vector<MemberRecord>& members, const Now& now) {
  std::vector<std::string> ids;
  for (const MemberRecord& m : members) {
    std::string id = now.zoneId(m);
    if (!id.empty()) ids.push_back(std::move(id));
  }
  // UTF-8 byte order is code-point order.
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<QTimeZone> zones;
  for (const std::string& id : ids) {
    QTimeZone z(QByteArray::fromStdString(id));
    if (z.isValid()) zones.push_back(std::move(z));
  }
  return zones;
}

QString zoneLabel(const std::vector<std::string>& zones, const Now& now) {
  if (zones.empty()) return QStringLiteral("Time zone");
  if (zones.size() > 1) return QString::number(zones.size()) + QStringLiteral(" time zones");
  const QByteArray id = QByteArray::fromStdString(zones.front());
  const QTimeZone z = id.isEmpty() ? QTimeZone() : QTimeZone(id);
  const QTimeZone shown = z.isValid() ? z : now.days.zone();
  return kit::zonePlace(QString::fromUtf8(shown.id()));
}

Clock clock(const QTimeZone& zone, const kit::Days& days, const QDateTime& at) {
  const QDateTime local = at.toTimeZone(zone);
  const QTime t = local.time();
  Clock c;
  // The wall time through the locale's one formatter: a formatter per zone costs far more to make.
  c.time = days.format("jmm", local.date(), t.hour() * 60 + t.minute());
  c.city = kit::zonePlace(QString::fromUtf8(zone.id()));
  c.abbreviation = zone.abbreviation(at);
  c.hour = t.hour();
  return c;
}

PersonLine personLine(const MemberRecord& m, kit::Presence p, const kit::Days& days) {
  PersonLine line;
  if (m.outOfOffice) {
    line.form = PersonLine::Form::away;
    line.text =
        m.outOfOffice->active
            ? QStringLiteral("Out until ") + kit::oooUntil(days, *m.outOfOffice)
            : QStringLiteral("Out from ") + kit::dueShort(days, app::qs(m.outOfOffice->startsOn));
    return line;
  }
  if (m.statusEmoji || m.statusText) {
    line.form = PersonLine::Form::status;
    line.emoji = app::qs(m.statusEmoji.value_or(std::string()));
    QStringList parts;
    if (m.statusText) parts << app::qs(*m.statusText);
    const QString until = lineUntil(m.statusClearAt, days);
    if (!until.isEmpty()) parts << until;
    line.text = parts.join(QLatin1Char(' '));
    return line;
  }
  line.form = PersonLine::Form::presence;
  line.text = kit::presenceTitle(p);
  return line;
}

namespace {

QString shortTime(const QDateTime& local, const kit::Days& days) {
  return days.clock(local.time().hour() * 60 + local.time().minute());
}

}  // namespace

QString lineUntil(std::optional<std::int64_t> clearAt, const kit::Days& days) {
  if (!clearAt) return {};
  const QDateTime at = QDateTime::fromSecsSinceEpoch(*clearAt, days.zone());
  const QDateTime now = days.now();
  if (days.day(at) == days.today() || now.secsTo(at) < 43200)
    return QStringLiteral("until ") + shortTime(at, days);
  return QStringLiteral("until ") + days.format("EEE", at);
}

QString cardUntil(std::optional<std::int64_t> clearAt, const kit::Days& days) {
  if (!clearAt) return {};
  const QDateTime at = QDateTime::fromSecsSinceEpoch(*clearAt, days.zone());
  if (days.day(at) == days.today()) return QStringLiteral("until ") + shortTime(at, days);
  return QStringLiteral("until ") + days.format("MMMEd", at);
}

QColor dotColor(kit::Presence p) {
  if (p == kit::Presence::away) return QColor(0x9A, 0xA1, 0xAC);
  return *kit::presenceFill(p);
}

std::vector<CardButton> cardButtons(const MemberRecord& m, const std::optional<Sidebar>& sidebar) {
  if (m.isMe)
    return {{"editProfile", "Edit profile", "pencil", {}, true},
            {"setStatus", "Set status", "face.smiling", "Set status", false}};
  std::vector<CardButton> out{{"message", "Message", "bubble.left", {}, true},
                              {"huddle", "Huddle", {}, "Huddle", false}};
  if (!m.isGuest && !(sidebar && sidebar->isGuest))
    out.push_back({"schedule", "Schedule", "calendar", "Schedule", false});
  return out;
}

bool directMuted(const std::optional<MemberRecord>& m, const std::optional<Sidebar>& sidebar) {
  if (!m || !sidebar) return false;
  const auto it = std::ranges::find_if(sidebar->direct,
                                       [&](const NavItem& item) { return item.title == m->name; });
  return it != sidebar->direct.end() && it->muted;
}

QDateTime nextWholeHour(const QDateTime& now) {
  const QDateTime start(now.date(), QTime(now.time().hour(), 0), now.timeZone());
  // Counted in elapsed time from the hour begun, so a clock change keeps the first match.
  QDateTime next = start.addSecs(3600);
  return next.isValid() ? next : now;
}

app::EventContext meetingWith(const std::string& userId, const QDateTime& now) {
  const QDateTime start = nextWholeHour(now);
  app::EventContext c;
  c.id = QUuid::createUuid();
  c.start = start.toSecsSinceEpoch();
  c.end = c.start + 1800;
  c.allDay = false;
  c.guests = {userId};
  return c;
}

}  // namespace vusk::people
