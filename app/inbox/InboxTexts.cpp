#include "app/inbox/InboxTexts.h"

#include "core/inbox.h"

namespace vusk::inbox {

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

QVariantList InboxTexts::crumb(const QVariant& item) {
  const QVariantMap m = item.toMap();
  const auto text = [&](const char* key) { return m.value(QString::fromLatin1(key)).toString(); };
  const auto piece = [](QString t, QString symbol = {}, bool strong = false, bool muted = true) {
    return QVariantMap{{QStringLiteral("text"), t},
                       {QStringLiteral("symbol"), symbol},
                       {QStringLiteral("strong"), strong},
                       {QStringLiteral("separator"), false},
                       {QStringLiteral("muted"), muted}};
  };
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

QString InboxTexts::replyPrompt(const QString& name) {
  return QStringLiteral("Reply to ") + (name.isEmpty() ? QStringLiteral("them") : name) +
         QStringLiteral("\u2026");
}

}  // namespace vusk::inbox
