/*
 * Turns channel, member and call records into the texts, symbols and decisions that the chat
 * header, its menus, the call card and the chat window use. The functions are free and store
 * nothing between calls; the moment they work from comes in as an argument or through the given
 * Days. Several accept a channel that is not loaded yet and fall back to what suits a public one
 * or to a plain "Chat". The bell functions share one reading of the level, and the two call texts
 * share one line builder that differs in where it shortens.
 */
#include "app/chat/HeaderRules.h"

#include <algorithm>
#include <map>
#include <memory>

#include "app/kit/Away.h"
#include "app/kit/Days.h"
#include "app/kit/NameList.h"
#include "app/kit/TextTrim.h"
#include "app/model/QmlValue.h"
#include "core/people.h"

namespace vusk::chat {

namespace {

using app::qs;

bool direct(const ChannelInfo& info) { return info.kind == ChannelKindRecord::direct; }

}  // namespace

// The order of the tests decides the mark. An unloaded channel gets the hash, which agrees with
// the "#" that windowTitle puts before its name. What passes the first two tests is treated as
// direct: without a single other user it is a group, and only with one does otherKnown matter.
HeaderMark headerMark(const std::optional<ChannelInfo>& info, bool otherKnown) {
  if (!info || info->kind == ChannelKindRecord::public_) return HeaderMark::hash;
  if (info->kind == ChannelKindRecord::private_) return HeaderMark::lock;
  if (!info->otherUserId) return HeaderMark::people;
  return otherKnown ? HeaderMark::avatar : HeaderMark::offlineDot;
}

QString awayNotice(const kit::Days& days, const OutOfOfficeRecord& ooo) {
  if (ooo.active) return QStringLiteral("Out until ") + kit::oooUntil(days, ooo);
  return QStringLiteral("Out from ") + kit::dueShort(days, qs(ooo.startsOn));
}

LocalTime localTime(const QTimeZone& zone, const QDateTime& now, const QLocale& locale) {
  // The clock given to Days returns the caller's now, so the text and the hour tested below
  // describe the same moment.
  const kit::Days there(
      zone, [now] { return now; }, locale);
  const QDateTime local = now.toTimeZone(zone);
  // Minutes play no part in the test: 6:59 gives 6 and is late, 21:59 gives 21 and is not, 22:00
  // is late again.
  const int hour = local.time().hour();
  return {there.format("jmm", now) + QStringLiteral(" in ") +
              kit::zonePlace(QString::fromUtf8(zone.id())),
          hour < 7 || hour > 21};
}

QString guestsText(const std::optional<ChannelInfo>& info) {
  if (!info || direct(*info) || info->guestCount == 0) return {};
  if (info->guestCount == 1) return QStringLiteral("1 guest");
  return QString::number(info->guestCount) + QStringLiteral(" guests");
}

// For a public channel, guests in the workspace list are skipped because they may not belong to
// this channel; its own guestCount stands in for them. With 5 members, 2 of them guests, and a
// guestCount of 1, the result is 3 + 1 = 4.
int peopleCount(const ChannelInfo& info, const std::vector<MemberRecord>& members) {
  if (info.kind != ChannelKindRecord::public_) return static_cast<int>(info.memberIds.size());
  const auto staff =
      std::ranges::count_if(members, [](const MemberRecord& m) { return !m.isGuest; });
  return static_cast<int>(staff) + static_cast<int>(info.guestCount);
}

Crumb pinsCrumb(const std::optional<ChannelInfo>& info) {
  if (!info) return {QStringLiteral("Chat"), QStringLiteral("bubble.left")};
  switch (info->kind) {
    case ChannelKindRecord::private_:
      return {qs(info->title), QStringLiteral("lock")};
    case ChannelKindRecord::direct:
      return {qs(info->title), QStringLiteral("person.2")};
    // Leaves the switch for the return below it, so the number symbol also serves as the fallback
    // for a kind without a case.
    case ChannelKindRecord::public_:
      break;
  }
  return {qs(info->title), QStringLiteral("number")};
}

// Two states slash the bell, being muted and having the level "nothing", while the tooltip and
// label speak of muting alone.
QString bellSymbol(const ChannelInfo& info) {
  return info.muted || info.level == NotifyLevelRecord::nothing ? QStringLiteral("bell.slash")
                                                                : QStringLiteral("bell");
}

QString bellTooltip(const ChannelInfo& info) {
  return info.muted ? QStringLiteral("Muted. Click to change notifications.")
                    : QStringLiteral("Notifications");
}

QString bellLabel(const ChannelInfo& info) {
  return info.muted ? QStringLiteral("Notifications, muted") : QStringLiteral("Notifications");
}

QString defaultLevelText(const ChannelInfo& info) {
  return direct(info) ? QStringLiteral("Default (every message)")
                      : QStringLiteral("Default (mentions and threads)");
}

// The default flag wins over the stored level, which may still hold a value. Returning that value
// would turn an inherited setting into an explicit choice once muteWrite sends it back.
std::optional<NotifyLevelRecord> levelChoice(const ChannelInfo& info) {
  if (info.levelIsDefault) return std::nullopt;
  return info.level;
}

bool offersLeave(const ChannelInfo& info) { return info.canLeave && !direct(info); }

// Carries the mute state through unchanged, because the write holds both values and a pick is
// meant to alter one.
BellWrite pickWrite(const ChannelInfo& info, std::optional<NotifyLevelRecord> level) {
  return {level, info.muted};
}

BellWrite muteWrite(const ChannelInfo& info) { return {levelChoice(info), !info.muted}; }

QString personLabel(const MemberRecord& member) {
  return member.isMe ? qs(member.name) + QStringLiteral(" (you)") : qs(member.name);
}

QString addPeopleText(const ChannelInfo& info) {
  return info.kind == ChannelKindRecord::public_ ? QStringLiteral("Add guests…")
                                                 : QStringLiteral("Add people…");
}

bool explainsEveryone(const ChannelInfo& info) {
  return info.memberIds.empty() && info.kind == ChannelKindRecord::public_;
}

QString huddleTooltip(bool inHuddle, bool live) {
  if (inHuddle) return QStringLiteral("Open the huddle");
  return live ? QStringLiteral("Join the huddle (Ctrl+Shift+H)")
              : QStringLiteral("Start a huddle (Ctrl+Shift+H)");
}

QString elapsedText(std::int64_t nowSeconds, std::int64_t startedAt) {
  const std::int64_t seconds = nowSeconds - startedAt;
  // Division drops the remainder, so 119 seconds give 1 and 120 give 2. A negative difference
  // lands in the first branch.
  const std::int64_t minutes = seconds < 60 ? 1 : seconds / 60;
  return QString::number(minutes) + QStringLiteral(" min");
}

QString callLine(const CallInfo& call, std::int64_t nowSeconds, std::size_t shortenFrom,
                 const QLocale& locale) {
  std::vector<QString> names;
  names.reserve(call.people.size());
  for (const auto& p : call.people) names.push_back(p.me ? QStringLiteral("You") : qs(p.name));
  QString people;
  // shortenFrom must be at least 2, since the branch reads two names and subtracts 2 from an
  // unsigned size. With a limit of 3, three people read as two names "and 1 more"; with a limit of
  // 4, the same three are listed in full.
  if (names.size() >= shortenFrom)
    people = names[0] + QStringLiteral(", ") + names[1] + QStringLiteral(" and ") +
             QString::number(names.size() - 2) + QStringLiteral(" more");
  else if (!names.empty())
    people = kit::joinNames(names, locale);
  return people + QStringLiteral(" · ") + elapsedText(nowSeconds, call.startedAt);
}

QString huddleSubtitle(const CallInfo& call, std::int64_t nowSeconds, const QLocale& locale) {
  return callLine(call, nowSeconds, 3, locale);
}

QString cardTitle(const CallInfo& call) {
  if (call.kind == "huddle")
    return call.live ? QStringLiteral("Huddle") : QStringLiteral("Huddle ended");
  return (call.live ? QStringLiteral("Call: ") : QStringLiteral("Call ended: ")) + qs(call.title);
}

QString cardDetail(const CallInfo& call, std::int64_t nowSeconds, const QLocale& locale) {
  if (call.live) return callLine(call, nowSeconds, 4, locale);
  const std::int64_t seconds = call.endedAt.value_or(call.startedAt) - call.startedAt;
  // Rounds to the nearest minute, unlike elapsedText: 89 seconds give 1 and 90 give 2. Under 30
  // seconds still counts as 1, which also covers a call without an end time, whose length comes
  // out as 0.
  const std::int64_t minutes = seconds + 30 < 60 ? 1 : (seconds + 30) / 60;
  return QStringLiteral("Lasted ") + QString::number(minutes) + QStringLiteral(" min");
}

// A huddle without a channel id falls through to the event test. The prejoin needs both the
// event's id and its start.
CardAction cardAction(const CallInfo& call) {
  if (call.kind == "huddle" && call.channelId) return CardAction::huddle;
  if (call.eventId && call.eventStartsAt) return CardAction::prejoin;
  return CardAction::nothing;
}

// Loaded info takes precedence over the sidebar's title. The "#" is left off only when info proves
// the conversation direct.
QString windowTitle(const std::optional<ChannelInfo>& info,
                    const std::optional<std::string>& sidebarTitle) {
  const QString name = info           ? qs(info->title)
                       : sidebarTitle ? qs(*sidebarTitle)
                                      : QStringLiteral("Chat");
  if (info && direct(*info)) return name;
  return QStringLiteral("#") + name;
}

// Losing or switching the workspace closes the window whatever else is known. Without a sidebar,
// absence from it proves nothing, so the window stays; after that, being listed or having info is
// enough to keep it.
bool windowCloses(const WindowCheck& check) {
  if (!check.hasWorkspace || !check.sameWorkspace) return true;
  if (!check.hasSidebar) return false;
  return !check.inSidebar && !check.hasInfo;
}

SavePlan savePlan(const ChannelInfo& before, const QString& typed,
                  const std::optional<std::string>& project) {
  SavePlan plan;
  // Both sides are brought to form C, so an accented letter typed as one code point equals the
  // same letter stored as two.
  const QString trimmed = kit::trimSpacesAndTabs(typed).normalized(QString::NormalizationForm_C);
  if (trimmed != qs(before.description).normalized(QString::NormalizationForm_C))
    plan.description = typed;
  // A missing project and an empty id count as the same state, so going from one to the other
  // writes nothing.
  const auto empty = [](const std::optional<std::string>& p) { return !p || p->empty(); };
  const bool same = empty(project) ? empty(before.projectId)
                                   : !empty(before.projectId) && *project == *before.projectId;
  // The two optional layers differ in meaning: an unset outer one leaves the project alone, a set
  // outer one holding nothing clears it. The conditional yields the inner type, so the assignment
  // sets the outer layer even when the project is cleared.
  if (!same) plan.project = empty(project) ? std::nullopt : project;
  return plan;
}

}  // namespace vusk::chat
