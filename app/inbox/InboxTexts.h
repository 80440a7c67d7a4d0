#pragma once
// The inbox list's fixed texts for its views: the empty state of each list and the entries of the
// filter menu.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/inbox.h"
#include "core/issues.h"

namespace vusk::inbox {

// One piece of a compact history line after the actor's name: a phrase, or a status chip.
struct LinePiece {
  QString text;
  std::optional<WorkflowStateRecord> status;

  bool operator==(const LinePiece&) const = default;
};
// How one event of the open item is drawn: as a small chat message, or as one compact line
// whose icon is the new status of a move to a known one, else the actor's avatar.
struct EventLine {
  bool message = false;
  std::vector<LinePiece> pieces;
  std::optional<WorkflowStateRecord> icon;

  bool operator==(const EventLine&) const = default;
};
using StateLookup =
    std::function<std::optional<WorkflowStateRecord>(const std::optional<std::string>&)>;
// Whether an event reads as a small chat message (a message or a comment), not a history line.
[[nodiscard]] bool readsAsMessage(InboxEventKind kind);
// `eventTime`: the item's start as the detail shows it, for a change of time.
[[nodiscard]] EventLine eventLine(const InboxEvent& event, const InboxItem& item,
                                  const StateLookup& state, const QString& eventTime);
// The fold's button: "Show 1 earlier update", "Show 3 earlier updates".
[[nodiscard]] QString showEarlier(std::size_t count);
// The setup flow's step view that finishes a getting-started row: "ThemeStep" for "theme", ...,
// "ProfileStep" for "profile" and any id it does not know.
[[nodiscard]] QString stepViewName(const QString& id);
// The line over the latest events: "New since you last looked" while some are new, else
// "Latest".
[[nodiscard]] QString dividerTitle(std::uint32_t newCount);

// What an entry of a row's context menu does; the divider does nothing.
enum class RowAction : std::uint8_t {
  done = 1,
  snooze,
  unsnooze,
  markUnread,
  divider,
  open,
  unfollow
};
struct RowEntry {
  RowAction action;
  QString text;

  bool operator==(const RowEntry&) const = default;
};
// A row's context menu, every entry always there in its order: the first two worded by the box
// listed ("Done" moves back, "Snoozed" ends the snooze), the open entry by the row's kind.
[[nodiscard]] std::vector<RowEntry> rowEntries(InboxBox box, InboxKind kind);

struct EmptyText {
  QString title;
  QString message;
};

// `box`: the InboxBox case number; a set filter names nothing of its kind, on any list.
[[nodiscard]] EmptyText emptyText(int box, bool filtered);

class InboxTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // {title, message}
  Q_INVOKABLE [[nodiscard]] static QVariantMap empty(int box, bool filtered);
  // [{title, kind}], kind undefined for "Everything".
  Q_INVOKABLE [[nodiscard]] static QVariantList filterEntries();
  // The detail's open button's help: "Open task", ... "Open Members".
  Q_INVOKABLE [[nodiscard]] static QString openHelp(int kind);
  // A row's context menu for the InboxBox and InboxKind case numbers: [{action, text, divider}],
  // action the RowAction's case number, for InboxState.act.
  Q_INVOKABLE [[nodiscard]] static QVariantList rowMenu(int box, int kind);
  // The detail's crumb of an item: [{text, symbol, strong, muted}], separators as their own
  // pieces.
  Q_INVOKABLE [[nodiscard]] static QVariantList crumb(const QVariant& item);
  // Threads always reply; docs and updates while they name a thread; tasks through their own
  // composer.
  Q_INVOKABLE [[nodiscard]] static bool hasReply(int kind, bool hasThread);
  Q_INVOKABLE [[nodiscard]] static QString replyPrompt(const QString& name);
  // The row avatar's kind badge: {symbol, tone}, tone one of "accent", "text", "slipping",
  // "danger"; a task's badge is its status, so its symbol is empty.
  Q_INVOKABLE [[nodiscard]] static QVariantMap badge(int kind);
  Q_INVOKABLE [[nodiscard]] static QString showEarlier(int count);
  Q_INVOKABLE [[nodiscard]] static QString dividerTitle(int newCount);
  // `kind`: the InboxEventKind case number.
  Q_INVOKABLE [[nodiscard]] static bool readsAsMessage(int kind);
};

}  // namespace vusk::inbox
