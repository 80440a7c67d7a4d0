/*
 * Turns case numbers and item data into the words and small maps that the inbox views show. The
 * free functions hold the typed rules, and most of the static InboxTexts methods are thin wrappers
 * that cast a plain int to its enum, call them and pack the result for QML. Nothing here keeps
 * state, so calls may come in any order. A number that matches no case is not an error: each
 * switch leaves it with a general answer, such as "Open" or an empty list.
 */
#include "app/inbox/InboxTexts.h"

#include <algorithm>

#include "app/model/QmlValue.h"
#include "core/inbox.h"

namespace vusk::inbox {

// The filter is tested before the box, so a filtered "Done" list says "Nothing here" and not
// "Nothing done yet".
EmptyText emptyText(int box, bool filtered) {
  if (filtered) return {"Nothing here", "Nothing of this kind is waiting for you."};
  switch (static_cast<InboxBox>(box)) {
    case InboxBox::snoozed:
      return {"Nothing snoozed",
              "Snooze a row with Ctrl+Shift+S and it comes back when you said, or sooner if "
              "someone replies."};
    case InboxBox::done:
      return {"Nothing done yet",
              "Rows you mark done with Ctrl+Backspace wait here. Something new brings them back."};
    // Breaks instead of returning, so the inbox and a number outside the enum share the text at
    // the end.
    case InboxBox::inbox:
      break;
  }
  return {"You're all caught up",
          "Mentions, replies, tasks, comments, invites and missed calls show up here."};
}

QVariantMap InboxTexts::empty(int box, bool filtered) {
  const EmptyText t = emptyText(box, filtered);
  return {{QStringLiteral("title"), t.title}, {QStringLiteral("message"), t.message}};
}

// "Everything" carries an invalid QVariant, which QML sees as undefined, so it can't be mistaken
// for a kind whose number is 0. The update and request kinds have no entry of their own.
QVariantList InboxTexts::filterEntries() {
  const auto entry = [](const char* title, QVariant kind) {
    return QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)},
                       {QStringLiteral("kind"), kind}};
  };
  return {entry("Everything", QVariant()),
          entry("Mentions and replies", int(InboxKind::thread)),
          entry("Tasks", int(InboxKind::task)),
          entry("Docs", int(InboxKind::doc)),
          entry("Calendar", int(InboxKind::event)),
          entry("Missed calls", int(InboxKind::call))};
}

// There is no default label, so a compiler that checks enum switches can point out a kind added
// without words. The return after the switch serves numbers that match no case.
QString InboxTexts::openHelp(int kind) {
  switch (static_cast<InboxKind>(kind)) {
    case InboxKind::task:
      return QStringLiteral("Open task");
    case InboxKind::thread:
      return QStringLiteral("Open thread");
    case InboxKind::doc:
      return QStringLiteral("Open page");
    case InboxKind::event:
      return QStringLiteral("Open event");
    case InboxKind::call:
      return QStringLiteral("Open channel");
    case InboxKind::update:
      return QStringLiteral("Open project");
    case InboxKind::request:
      return QStringLiteral("Open Members");
  }
  return QStringLiteral("Open");
}

// The two worded entries differ in kind: in the done box the first keeps RowAction::done and only
// its text changes, while in the snoozed box the second changes its action as well.
std::vector<RowEntry> rowEntries(InboxBox box, InboxKind kind) {
  return {
      box == InboxBox::done ? RowEntry{RowAction::done, QStringLiteral("Move to Inbox")}
                            : RowEntry{RowAction::done, QStringLiteral("Mark done")},
      box == InboxBox::snoozed ? RowEntry{RowAction::unsnooze, QStringLiteral("Unsnooze")}
                               : RowEntry{RowAction::snooze, QStringLiteral("Snooze\u2026")},
      {RowAction::markUnread, QStringLiteral("Mark unread")},
      {RowAction::divider, QString()},
      {RowAction::open, InboxTexts::openHelp(int(kind))},
      {RowAction::unfollow, QStringLiteral("Unfollow")},
  };
}

// For the snoozed box the actions come out as 1, 3, 4, 5, 6, 7, with 5 the divider; in the other
// boxes the second is 2. The numbers reach QML as they are, so reordering RowAction changes what
// the menu sends.
QVariantList InboxTexts::rowMenu(int box, int kind) {
  QVariantList out;
  for (const RowEntry& e : rowEntries(static_cast<InboxBox>(box), static_cast<InboxKind>(kind)))
    out.push_back(QVariantMap{{QStringLiteral("action"), int(e.action)},
                              {QStringLiteral("text"), e.text},
                              {QStringLiteral("divider"), e.action == RowAction::divider}});
  return out;
}

QVariantList InboxTexts::crumb(const QVariant& item) {
  const QVariantMap m = item.toMap();
  // A key the map lacks gives an empty string, so its piece is still there but has no text.
  const auto text = [&](const char* key) { return m.value(QString::fromLatin1(key)).toString(); };
  // The defaults describe a leading piece: muted, not strong and without a symbol.
  const auto piece = [](QString t, QString symbol = {}, bool strong = false, bool muted = true) {
    return QVariantMap{{QStringLiteral("text"), t},
                       {QStringLiteral("symbol"), symbol},
                       {QStringLiteral("strong"), strong},
                       {QStringLiteral("separator"), false},
                       {QStringLiteral("muted"), muted}};
  };
  // The separator is built as a normal piece with one flag turned, so it has the same keys as the
  // others and a view can read them all alike. A task with contextName "Web" and reference "W-12"
  // gives a muted "Web", this sign, then a strong "W-12".
  QVariantMap sep = piece(QStringLiteral("\u203a"));
  sep[QStringLiteral("separator")] = true;
  const auto last = [&](QString t) { return piece(std::move(t), {}, true, false); };
  switch (static_cast<InboxKind>(m.value(QStringLiteral("kind")).toInt())) {
    case InboxKind::task:
      return {piece(text("contextName")), sep, last(text("reference"))};
    case InboxKind::thread:
      return {piece(text("contextName")), sep, last(QStringLiteral("Thread"))};
    case InboxKind::doc:
      return {piece(QStringLiteral("Docs"), QStringLiteral("doc.text")), sep, last(text("title"))};
    case InboxKind::event:
      return {piece(QStringLiteral("Calendar"), QStringLiteral("calendar")), sep,
              last(text("eventTime"))};
    // A call has one piece only, so that piece takes the strong, unmuted look that the last one
    // has elsewhere.
    case InboxKind::call:
      return {piece(text("contextName"), QStringLiteral("phone"), true, false)};
    case InboxKind::update:
      return {piece(text("contextName")), sep, last(QStringLiteral("Update"))};
    case InboxKind::request:
      return {piece(text("contextName"), QStringLiteral("person.badge.plus")), sep,
              last(QStringLiteral("Request"))};
  }
  return {};
}

// The default covers tasks, events, calls and requests, so a kind added to the enum gets no reply
// until it is listed here.
bool InboxTexts::hasReply(int kind, bool hasThread) {
  switch (static_cast<InboxKind>(kind)) {
    case InboxKind::thread:
      return true;
    case InboxKind::doc:
    case InboxKind::update:
      return hasThread;
    default:
      return false;
  }
}

// The name is joined on rather than put in with arg(), so a percent sign in it stays as typed. An
// empty name gives "Reply to them…".
QString InboxTexts::replyPrompt(const QString& name) {
  return QStringLiteral("Reply to ") + (name.isEmpty() ? QStringLiteral("them") : name) +
         QStringLiteral("\u2026");
}

bool readsAsMessage(InboxEventKind kind) {
  return kind == InboxEventKind::message || kind == InboxEventKind::comment;
}

// The inbox:: prefix is needed: inside the class the bare name finds this member and hides the
// free function.
bool InboxTexts::readsAsMessage(int kind) {
  return inbox::readsAsMessage(static_cast<InboxEventKind>(kind));
}

// Builds the line as pieces in reading order, each either a phrase without a status or a status
// without text. A move between two known states gives "moved it from", the old status, "to", the
// new status, and the new status is also the icon.
EventLine eventLine(const InboxEvent& event, const InboxItem& item, const StateLookup& state,
                    const QString& eventTime) {
  using K = InboxEventKind;
  EventLine line;
  if (readsAsMessage(event.kind)) {
    line.message = true;
    return line;
  }
  const auto text = [&](QString t) { line.pieces.push_back({std::move(t), std::nullopt}); };
  const auto q = [](const std::string& s) { return app::qs(s); };
  switch (event.kind) {
    case K::assignedYou:
      text(QStringLiteral("assigned it to you"));
      break;
    // An event without a toName means the assignee was taken away.
    case K::assigned:
      text(event.toName ? QStringLiteral("assigned it to ") + q(*event.toName)
                        : QStringLiteral("unassigned it"));
      break;
    case K::moved: {
      // The lookup can come back empty; the phrase then leaves out the old status instead of
      // showing a gap.
      const auto from = state(event.fromStateId);
      if (from) {
        text(QStringLiteral("moved it from"));
        line.pieces.push_back({{}, from});
        text(QStringLiteral("to"));
      } else {
        text(QStringLiteral("moved it to"));
      }
      // The icon and the last chip come from one lookup, so they show the same status; if it finds
      // none, neither is set.
      line.icon = state(event.stateId);
      if (line.icon) line.pieces.push_back({{}, line.icon});
      break;
    }
    case K::created:
      text(QStringLiteral("made it"));
      break;
    case K::invited:
      text(QStringLiteral("invited you"));
      break;
    case K::changed:
      text(QStringLiteral("changed it to ") + eventTime);
      break;
    case K::cancelled:
      text(QStringLiteral("cancelled it"));
      break;
    // The item's channelId picks the phrase, while the words after "called in" come from the
    // event's body.
    case K::missedCall:
      text(item.channelId ? QStringLiteral("called in ") + q(event.body)
                          : QStringLiteral("started the meeting"));
      break;
    // Here the body is who to invite and toName is where to, unlike an assignment, where toName is
    // a person.
    case K::askedToInvite:
      text(QStringLiteral("asked you to invite ") + q(event.body) + QStringLiteral(" to ") +
           (event.toName ? q(*event.toName) : QStringLiteral("Vusk")));
      break;
    // Already returned above; the labels are here so the switch can do without a default.
    case K::message:
    case K::comment:
      break;
  }
  return line;
}

// Only exactly 1 takes the singular, so 0 reads "Show 0 earlier updates".
QString showEarlier(std::size_t count) {
  return QStringLiteral("Show %1 earlier %2")
      .arg(count)
      .arg(count == 1 ? QStringLiteral("update") : QStringLiteral("updates"));
}

QString dividerTitle(std::uint32_t newCount) {
  return newCount > 0 ? QStringLiteral("New since you last looked") : QStringLiteral("Latest");
}

QString stepViewName(const QString& id) {
  if (id == QLatin1String("theme")) return QStringLiteral("ThemeStep");
  if (id == QLatin1String("invite")) return QStringLiteral("InviteStep");
  if (id == QLatin1String("starter")) return QStringLiteral("StarterStep");
  if (id == QLatin1String("phone")) return QStringLiteral("PhoneStep");
  return QStringLiteral("ProfileStep");
}

// A task and an unknown number get the same face: no symbol and the "muted" tone.
QVariantMap InboxTexts::badge(int kind) {
  const auto face = [](const char* symbol, const char* tone) {
    return QVariantMap{{QStringLiteral("symbol"), QString::fromLatin1(symbol)},
                       {QStringLiteral("tone"), QString::fromLatin1(tone)}};
  };
  switch (static_cast<InboxKind>(kind)) {
    case InboxKind::task:
      return face("", "muted");
    case InboxKind::thread:
      return face("bubble.left", "accent");
    case InboxKind::doc:
      return face("doc.text", "text");
    case InboxKind::event:
      return face("calendar", "slipping");
    case InboxKind::call:
      return face("phone", "danger");
    case InboxKind::update:
      return face("chart.line.uptrend.xyaxis", "accent");
    case InboxKind::request:
      return face("person.badge.plus", "accent");
  }
  return face("", "muted");
}

// QML passes a signed int. Without the clamp, -1 would become the largest std::size_t and be
// printed as the count; with it, the text says 0.
QString InboxTexts::showEarlier(int count) {
  return inbox::showEarlier(static_cast<std::size_t>(std::max(count, 0)));
}

// The clamp matters for the choice of words: -1 cast to 32 unsigned bits is 4294967295, which
// would count as new, while 0 gives "Latest".
QString InboxTexts::dividerTitle(int newCount) {
  return inbox::dividerTitle(static_cast<std::uint32_t>(std::max(newCount, 0)));
}

}  // namespace vusk::inbox
