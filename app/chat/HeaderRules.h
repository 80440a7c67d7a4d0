#pragma once
// The rules of the channel header and what hangs from it: the mark, the other person's away
// notice and local time, the guests label and people count, the bell's texts and the values it
// writes, the people list's texts, the huddle's and call card's texts, the chat window's title
// and when it closes, and what saving the channel's details writes.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/boundary.h"
#include "core/calls.h"
#include "core/channels.h"
#include "core/chat.h"

namespace vusk::kit {
class Days;
}

namespace vusk::chat {

// What stands before the title.
enum class HeaderMark { hash, lock, avatar, offlineDot, people };
[[nodiscard]] HeaderMark headerMark(const std::optional<ChannelInfo>& info, bool otherKnown);

// "Out until Fri, Mar 7" while the period is in force, else "Out from Mar 9".
[[nodiscard]] QString awayNotice(const kit::Days& days, const OutOfOfficeRecord& ooo);

// The other person's clock: "3:07 PM in New York", and whether it is outside 07:00 to 21:59
// there.
struct LocalTime {
  QString text;
  bool late = false;

  bool operator==(const LocalTime&) const = default;
};
[[nodiscard]] LocalTime localTime(const QTimeZone& zone, const QDateTime& now,
                                  const QLocale& locale = QLocale());

// "1 guest", "12 guests"; empty for none and for a direct conversation.
[[nodiscard]] QString guestsText(const std::optional<ChannelInfo>& info);
// A public channel counts the workspace's members who are not guests plus its guests; the
// others count their member ids.
[[nodiscard]] int peopleCount(const ChannelInfo& info, const std::vector<MemberRecord>& members);

// The crumb of the pinned messages' panel: the channel's title and kind symbol, else "Chat".
struct Crumb {
  QString name;
  QString symbol;
};
[[nodiscard]] Crumb pinsCrumb(const std::optional<ChannelInfo>& info);

// The bell.
[[nodiscard]] QString bellSymbol(const ChannelInfo& info);
[[nodiscard]] QString bellTooltip(const ChannelInfo& info);
[[nodiscard]] QString bellLabel(const ChannelInfo& info);
[[nodiscard]] QString defaultLevelText(const ChannelInfo& info);
// The checked option: none for the workspace default.
[[nodiscard]] std::optional<NotifyLevelRecord> levelChoice(const ChannelInfo& info);
[[nodiscard]] bool offersLeave(const ChannelInfo& info);
// What a pick or the mute button writes, from the values the menu was built with.
struct BellWrite {
  std::optional<NotifyLevelRecord> level;
  bool muted = false;

  bool operator==(const BellWrite&) const = default;
};
[[nodiscard]] BellWrite pickWrite(const ChannelInfo& info, std::optional<NotifyLevelRecord> level);
[[nodiscard]] BellWrite muteWrite(const ChannelInfo& info);

// The people list.
[[nodiscard]] QString personLabel(const MemberRecord& member);
[[nodiscard]] QString addPeopleText(const ChannelInfo& info);
[[nodiscard]] bool explainsEveryone(const ChannelInfo& info);

// The huddle's controls, for whether the person is in it and whether one is live.
[[nodiscard]] QString huddleTooltip(bool inHuddle, bool live);
// "12 min": whole minutes since the start, at least 1 (also for a start ahead of the clock).
[[nodiscard]] QString elapsedText(std::int64_t nowSeconds, std::int64_t startedAt);
// The people's names ("You" for the person), then " · " and the minutes; from `shortenFrom`
// names on, the first two and "and N more", below that the locale's list.
[[nodiscard]] QString callLine(const CallInfo& call, std::int64_t nowSeconds,
                               std::size_t shortenFrom, const QLocale& locale = QLocale());
[[nodiscard]] QString huddleSubtitle(const CallInfo& call, std::int64_t nowSeconds,
                                     const QLocale& locale = QLocale());
// The call card.
[[nodiscard]] QString cardTitle(const CallInfo& call);
[[nodiscard]] QString cardDetail(const CallInfo& call, std::int64_t nowSeconds,
                                 const QLocale& locale = QLocale());
// What the card's button opens.
enum class CardAction { huddle, prejoin, nothing };
[[nodiscard]] CardAction cardAction(const CallInfo& call);

// The chat window.
[[nodiscard]] QString windowTitle(const std::optional<ChannelInfo>& info,
                                  const std::optional<std::string>& sidebarTitle);
// At a change of the reload counter. `sameWorkspace` says whether the current workspace is the
// one the window's pane first loaded under (or it has not loaded yet).
struct WindowCheck {
  bool hasWorkspace = false;
  bool sameWorkspace = true;
  bool hasSidebar = false;
  bool inSidebar = false;
  bool hasInfo = false;
};
[[nodiscard]] bool windowCloses(const WindowCheck& check);

// What saving the details writes, in order: the description as typed when its trim differs from
// the stored one (canonical equivalence counts as equal), then the project when it changed.
struct SavePlan {
  std::optional<QString> description;
  std::optional<std::optional<std::string>> project;

  bool operator==(const SavePlan&) const = default;
};
[[nodiscard]] SavePlan savePlan(const ChannelInfo& before, const QString& typed,
                                const std::optional<std::string>& project);

}  // namespace vusk::chat
