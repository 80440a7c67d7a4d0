/*
 * Turns call state into the words, colours and row maps that the call's views show. Most of it is
 * free functions that hold no state and work from their arguments; CallControls is the thin layer
 * that lets QML call them with QML's own types. The chat runs two ways: stored messages pass
 * through showChat into a keyed list whose rows are built by chatRow, and typed text passes from
 * CallChatDraft through sendPlan to CallsState. A draft is cleared before its post begins and
 * comes back only when that post reports failure.
 */
#include "app/calls/CallControls.h"

#include <QDateTime>

#include "app/calls/CallSession.h"
#include "app/calls/CallsState.h"
#include "app/kit/Days.h"
#include "app/kit/Marks.h"
#include "app/kit/NameList.h"
#include "app/kit/Presence.h"
#include "app/model/QmlValue.h"
#include "protocol/refs.h"

namespace vusk::calls {

using app::qs;
using app::str;
using kit::CallLook;

// Glyph and face are picked in the same order: a valid fill, then off, on, quiet and plain. A
// control passed both on and off is therefore drawn as off. Hovering alters the filled, quiet and
// plain faces only: a filled one drops to 0.85 alpha, a quiet one goes from transparent to the
// button colour.
CallButtonStyle CallButtonStyle::of(bool on, bool off, bool quiet, const QColor& fill,
                                    bool hovering) {
  CallButtonStyle s;
  if (fill.isValid())
    s.glyph = Qt::white;
  else if (off)
    s.glyph = CallLook::mutedMic();
  else if (on)
    s.glyph = Qt::white;
  else if (quiet)
    s.glyph = CallLook::soft();
  else
    s.glyph = CallLook::text();
  if (fill.isValid()) {
    s.face = fill;
    if (hovering) s.face.setAlphaF(0.85f);
  } else if (off) {
    s.face = QColor(0x3B, 0x1D, 0x26);
  } else if (on) {
    s.face = CallLook::selected();
  } else if (quiet) {
    s.face = hovering ? CallLook::button() : QColor(Qt::transparent);
  } else {
    s.face = hovering ? CallLook::selected() : CallLook::button();
  }
  return s;
}

QString headCount(int tiles) {
  return tiles == 1 ? QStringLiteral("Just you") : QString::number(tiles) + " in call";
}

// Both the message and the channel name must be present for the chat to count as saved. A leading
// # tells a channel from a person: "#design" gives "a thread in #design", "Ana" gives "your
// messages with Ana".
QString chatNote(const CallInfo& info) {
  if (info.messageId && info.chatChannelName) {
    const QString name = qs(*info.chatChannelName);
    return name.startsWith('#') ? "Call chat is saved as a thread in " + name
                                : "Call chat is saved as a thread in your messages with " + name;
  }
  return QStringLiteral("This call has no chat: its event isn't in a channel.");
}

std::optional<QString> sendPlan(const QString& draft) {
  QString text = draft.trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

ChatRow chatRow(const MessageRecord& m) {
  ChatRow r;
  r.id = qs(m.id);
  r.author = qs(m.authorName);
  // Initials and colour are derived from the author just set, so that assignment has to stay
  // first.
  r.initials = kit::initials(r.author);
  r.color = kit::personColor(r.author);
  r.time = kit::Days::shared().format("jm", QDateTime::fromMSecsSinceEpoch(m.createdAtMs));
  r.body = m.deleted ? QStringLiteral("This message was deleted.") : qs(refs::plain_refs(m.body));
  r.pending = m.pending;
  for (const auto& a : m.attachments) r.attachments << qs(a.name);
  return r;
}

void showChat(app::KeyedList& list, const std::vector<MessageRecord>& chat) {
  list.assignFrom<ChatLine>(
      chat,
      [](const MessageRecord& m, std::size_t) {
        // The key matches RowTraits<ChatLine>::key, so a line has the same identity here and in
        // the list. The whole record is compared next, so a message that stops being pending gets
        // a new line under its old key.
        return app::KeyRef{"", m.id};
      },
      [](const ChatLine& shown, const MessageRecord& m) { return shown.message == m; },
      [](const MessageRecord& m) { return ChatLine{m}; });
}

QString bannerHeadline(const QString& title, const QString& startedBy) {
  if (!title.startsWith('#')) return startedBy + " started a huddle with you";
  return startedBy + " started a huddle in " + title;
}

QString bannerWho(const QStringList& people) {
  const auto n = people.size();
  QString names;
  // Up to three people are all named. From four on, two are named and the rest counted: five
  // people give 5 - 2 = "3 more", and the smallest count shown is "2 more".
  if (n > 3) {
    names = people[0] + ", " + people[1] + " and " + QString::number(n - 2) + " more";
  } else {
    names = kit::joinNames(std::vector<QString>(people.begin(), people.end()), QLocale());
  }
  return names + (n == 1 ? " is" : " are") + " in it";
}

QVariantMap CallControls::buttonStyle(bool on, bool off, bool quiet, bool filled,
                                      const QColor& fill, bool hovering) const {
  // An invalid colour is how `of` is told there is no fill, so whatever colour QML passes is
  // dropped unless `filled` is set.
  const auto s = CallButtonStyle::of(on, off, quiet, filled ? fill : QColor(), hovering);
  return {{QStringLiteral("glyph"), s.glyph}, {QStringLiteral("face"), s.face}};
}

QString CallControls::note(QObject* session) const {
  // The cast gives null for a null object or one of another class, and the note is then empty.
  const auto* s = qobject_cast<CallSession*>(session);
  return s ? chatNote(s->info()) : QString();
}

QString CallControls::clock(qint64 ms) const {
  return kit::Days::shared().format("jm", QDateTime::fromMSecsSinceEpoch(ms));
}

// An emoji added here must also pass RoomEvents::reactionOf, or receivers drop it and it shows on
// the sender's tile alone.
QStringList CallControls::reactions() const {
  return {QStringLiteral("👍"), QStringLiteral("👏"),      QStringLiteral("😂"),
          QStringLiteral("🎉"), QStringLiteral("❤️"), QStringLiteral("😮")};
}

void CallChatDraft::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT textChanged();
}

CallsState* CallChatDraft::calls() const { return calls_; }

void CallChatDraft::setCalls(CallsState* calls) {
  if (calls == calls_) return;
  calls_ = calls;
  Q_EMIT callsChanged();
}

// With nothing to send or no CallsState, the draft stays as typed. The field is cleared before
// post is called because a QCoro task starts running at once: a failure reported without any wait
// would otherwise have its put-back wiped.
void CallChatDraft::send() {
  const auto text = sendPlan(text_);
  if (!text || !calls_) return;
  setText({});
  (void)post(this, calls_, *text);
}

// Static, with its arguments held by value, so the coroutine never relies on a draft that may be
// destroyed during the wait. What comes back after a failure is the trimmed text.
QCoro::Task<> CallChatDraft::post(QPointer<CallChatDraft> self, QPointer<CallsState> calls,
                                  QString text) {
  auto sending = calls->sendChat(str(text));
  const bool sent = co_await sending;
  if (!sent && self) self->setText(text);
}

}  // namespace vusk::calls

namespace vusk::app {

std::span<const RowRole<calls::ChatLine>> RowTraits<calls::ChatLine>::roles() {
  using T = calls::ChatLine;
  static const RowRole<T> table[] = {
      {"row",
       [](const T& line) {
         const calls::ChatRow r = calls::chatRow(line.message);
         return QVariant(QVariantMap{{QStringLiteral("id"), r.id},
                                     {QStringLiteral("author"), r.author},
                                     {QStringLiteral("initials"), r.initials},
                                     {QStringLiteral("color"), r.color},
                                     {QStringLiteral("time"), r.time},
                                     {QStringLiteral("body"), r.body},
                                     {QStringLiteral("pending"), r.pending},
                                     {QStringLiteral("attachments"), r.attachments}});
       }},
  };
  return table;
}

}  // namespace vusk::app
