#pragma once
// How available a member is now and the marks that show it: the presence rule with the person's
// own quiet hours, the member's zone, the badge's sizes, the call views' fixed colours and the
// initials of call chips. Clock, zone and locale come in, so tests pin them.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <optional>
#include <vector>

namespace vusk {
struct MemberRecord;
struct CallInfo;
struct NotifyPrefsRecord;
}  // namespace vusk

namespace vusk::kit {

// The order is the one QML gets as numbers; -1 there means no presence.
enum class Presence { active, away, doNotDisturb, huddle, outOfOffice };

// "Active", "Away", "Do not disturb", "In a huddle", "Out of office".
[[nodiscard]] QString presenceTitle(Presence p);
// The badge's fill; away has none (a grey ring on the surface).
[[nodiscard]] std::optional<QColor> presenceFill(Presence p);

// Whether the person's quiet hours hold at `now` (read in its own zone); the weeknights row
// takes the locale's weekend.
[[nodiscard]] bool quietNow(const NotifyPrefsRecord& prefs, const QDateTime& now,
                            const QLocale& locale);
// The first rule that holds: out of office, in a live call, paused, the person's quiet hours,
// online or the person themself, else away.
[[nodiscard]] Presence presence(const MemberRecord& member, const std::vector<CallInfo>& liveCalls,
                                const std::optional<NotifyPrefsRecord>& prefs, const QDateTime& now,
                                const QLocale& locale = QLocale());
// The same when whether the member is in a live call is already known (a long list gathers the
// callers once).
[[nodiscard]] Presence presence(const MemberRecord& member, bool inLiveCall,
                                const std::optional<NotifyPrefsRecord>& prefs, const QDateTime& now,
                                const QLocale& locale = QLocale());
// The member's zone; an identifier the system does not know gives `own` for the person
// themself and nothing for anyone else.
[[nodiscard]] std::optional<QTimeZone> timeZone(const MemberRecord& member,
                                                const QTimeZone& own = QTimeZone::systemTimeZone());

// The badge of an avatar of `avatar` points at a text scale: every length already scaled and
// rounded, except the away ring's stroke and inset, which are not scaled.
struct BadgeGeometry {
  int diameter = 0;          // the coloured circle
  int ringOutset = 0;        // how far the ring reaches beyond it on every side
  int offset = 0;            // right and down, over the avatar's corner
  bool largeGlyphs = false;  // the headset and the plane show
  int barWidth = 0;          // do not disturb
  int barHeight = 0;
  double glyphSize = 0;  // before the scale: the icon and the font scale themselves
  double awayStroke = 0;
  double awayInset = 0;

  bool operator==(const BadgeGeometry&) const = default;
};
[[nodiscard]] BadgeGeometry badgeGeometry(double avatar, double scale);

// The first character of each of the first two words (split at spaces), upper-cased; the call
// chips' rule, which unlike the avatar's never gives "?".
[[nodiscard]] QString initials(const QString& name);

// The call views' colours, the same in every theme.
class CallLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
#define VUSK_CALL_INK(X) \
  X(window, 0x0B1222)    \
  X(panel, 0x0F182C)     \
  X(line, 0x1E2B48)      \
  X(button, 0x1E2B48)    \
  X(selected, 0x33476F)  \
  X(tile, 0x1A2540)      \
  X(tileOff, 0x141F37)   \
  X(text, 0xE6EAF2)      \
  X(body, 0xD5DBE7)      \
  X(soft, 0xC9D1E0)      \
  X(muted, 0xA9B4CA)     \
  X(talking, 0x30A46C)   \
  X(leave, 0xE5484D)     \
  X(mutedMic, 0xFF8589)  \
  X(hand, 0xFFC53D)      \
  X(handText, 0x3D2A00)
#define VUSK_CALL_INK_PROPERTY(name, rgb) Q_PROPERTY(QColor name READ name CONSTANT)
  VUSK_CALL_INK(VUSK_CALL_INK_PROPERTY)
  // Behind a tile's name: the window's colour at 0.66.
  Q_PROPERTY(QColor label READ label CONSTANT)

 public:
  using QObject::QObject;
#define VUSK_CALL_INK_GETTER(name, rgb) \
  [[nodiscard]] static QColor name() { return QColor::fromRgb(rgb); }
  VUSK_CALL_INK(VUSK_CALL_INK_GETTER)
#undef VUSK_CALL_INK_GETTER
  [[nodiscard]] static QColor label() {
    QColor c = window();
    c.setAlphaF(0.66f);
    return c;
  }
};

// The presence marks for QML; presences travel as their numbers.
class PresenceMarks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] QString title(int presence) const;
  // The fill, or a transparent colour for away.
  Q_INVOKABLE [[nodiscard]] QColor fill(int presence) const;
  // diameter, ringOutset, offset, largeGlyphs, barWidth, barHeight, glyphSize, awayStroke,
  // awayInset.
  Q_INVOKABLE [[nodiscard]] QVariantMap badge(double avatar, double scale) const;
  Q_INVOKABLE [[nodiscard]] QString callInitials(const QString& name) const {
    return initials(name);
  }
};

}  // namespace vusk::kit
