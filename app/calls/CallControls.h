#pragma once
// The rules of the call's controls, side panel, in-call chat and huddle banner, and the chat's
// draft, which puts a failed message back into the field it came from.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"
#include "core/calls.h"
#include "core/chat.h"

// The chat draft's state property is typed: moc and QML see the whole class.
Q_MOC_INCLUDE("app/calls/CallsState.h")

namespace vusk::calls {

class CallsState;

// How a call control looks: its glyph's colour and its face's, by precedence.
struct CallButtonStyle {
  QColor glyph;
  QColor face;
  bool operator==(const CallButtonStyle&) const = default;
  // `fill` is the colour that overrides the state's (Leave's), or an invalid colour.
  [[nodiscard]] static CallButtonStyle of(bool on, bool off, bool quiet, const QColor& fill,
                                          bool hovering);
};

// "Just you" for one tile, else the count and " in call".
[[nodiscard]] QString headCount(int tiles);
// What the chat says about where its messages stay.
[[nodiscard]] QString chatNote(const CallInfo& info);
// The text a draft sends: trimmed of blanks and line breaks; none when nothing is left.
[[nodiscard]] std::optional<QString> sendPlan(const QString& draft);

// One message of the call's chat as its row shows it.
struct ChatRow {
  QString id, author, initials, color, time, body;
  bool pending = false;
  QStringList attachments;
};
[[nodiscard]] ChatRow chatRow(const MessageRecord& message);

// One message of the call's chat in the chat's list. Its row's texts are made when a view first
// shows it, and a message that did not change keeps its row: a thread of thousands costs the rows
// on screen, and a new reply one row.
struct ChatLine {
  MessageRecord message;
  bool operator==(const ChatLine&) const = default;
};
// The list's rows, one per message in order; each row's one role "row" is the map of `chatRow`.
void showChat(app::KeyedList& list, const std::vector<MessageRecord>& chat);

// The banner's first line: who started the huddle, and where.
[[nodiscard]] QString bannerHeadline(const QString& title, const QString& startedBy);
// "Ana and Ben are in it", "Ana, Ben and 3 more are in it".
[[nodiscard]] QString bannerWho(const QStringList& people);

class CallControls : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // {glyph, face}.
  // `fill` counts only when `filled`.
  Q_INVOKABLE [[nodiscard]] QVariantMap buttonStyle(bool on, bool off, bool quiet, bool filled,
                                                    const QColor& fill, bool hovering) const;
  Q_INVOKABLE [[nodiscard]] QString headCount(int tiles) const { return calls::headCount(tiles); }
  Q_INVOKABLE [[nodiscard]] QString note(QObject* session) const;
  Q_INVOKABLE [[nodiscard]] QString headline(const QString& title, const QString& by) const {
    return bannerHeadline(title, by);
  }
  Q_INVOKABLE [[nodiscard]] QString who(const QStringList& people) const {
    return bannerWho(people);
  }
  // The time of day in the short style, for the footer's clock.
  Q_INVOKABLE [[nodiscard]] QString clock(qint64 ms) const;
  // The six reactions, in order.
  Q_INVOKABLE [[nodiscard]] QStringList reactions() const;
};

// The chat's field: sending clears it at once, and a failed post puts the sent text back over
// whatever was typed meanwhile. A put-back after the field is gone is dropped.
class CallChatDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(vusk::calls::CallsState* calls READ calls WRITE setCalls NOTIFY callsChanged)

 public:
  using QObject::QObject;
  [[nodiscard]] QString text() const { return text_; }
  void setText(const QString& text);
  [[nodiscard]] CallsState* calls() const;
  void setCalls(CallsState* calls);
  Q_INVOKABLE void send();

 Q_SIGNALS:
  void textChanged();
  void callsChanged();

 private:
  static QCoro::Task<> post(QPointer<CallChatDraft> self, QPointer<CallsState> calls, QString text);
  QString text_;
  QPointer<CallsState> calls_;
};

}  // namespace vusk::calls

template <>
struct vusk::app::RowTraits<vusk::calls::ChatLine> {
  static KeyRef key(const calls::ChatLine& line, std::size_t) { return {"", line.message.id}; }
  static std::span<const RowRole<calls::ChatLine>> roles();
};
