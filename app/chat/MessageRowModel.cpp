/*
 * Turns the message lists of a ChatPane into rows for QML, one model for the conversation or a
 * thread and one for the pinned messages. A change in the pane, the member list or the admin flag
 * leads to a rebuild, which builds the rows afresh and hands them to the keyed list. RowTraits
 * supplies the key and the roles, and the roles derive texts, reactions and menus from the row
 * when they are read. The message model also holds the edit in progress: startEdit fills the
 * draft, setDraft follows the typing, and finishEdit returns what to send and ends the edit.
 */
#include "app/chat/MessageRowModel.h"

#include <QVariantMap>
#include <string_view>
#include <unordered_map>

#include "app/chat/ChatTime.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "protocol/refs.h"

namespace vusk::chat {

using app::qs;

// Plans are made in the messages' own order and the rows are then emitted in reverse, so the last
// message becomes row 0. Plan and message are paired by index, which requires planRows to return
// one plan per message in input order.
std::vector<ChatRow> chatRows(const std::vector<MessageRecord>& messages, bool inThread,
                              bool isAdmin, const std::vector<MemberRecord>& members) {
  const ChatTime& time = ChatTime::shared();
  const auto plans = planRows(messages, inThread,
                              [&](std::int64_t a, std::int64_t b) { return time.sameDay(a, b); });
  // The photo of the first member with exactly the author's name, looked up once per name.
  std::unordered_map<std::string_view, QString> photos;
  // The map's keys are views into the messages' author names, so it must not outlive the messages;
  // being local to this call, it does not. A name without a matching member is stored with an
  // empty photo, which spares a second search through the members.
  const auto photoOf = [&](const std::string& name) {
    if (const auto it = photos.find(name); it != photos.end()) return it->second;
    QString found;
    for (const MemberRecord& m : members)
      if (m.name == name) {
        found = qs(m.avatarId);
        break;
      }
    photos.emplace(name, found);
    return found;
  };
  std::vector<ChatRow> rows;
  rows.reserve(messages.size());
  for (std::size_t i = messages.size(); i-- > 0;)
    rows.push_back({messages[i], plans[i], inThread, isAdmin, photoOf(messages[i].authorName)});
  return rows;
}

namespace {

bool pinned(const MessageRecord& m) { return m.pinnedByName.has_value(); }
// A reply has a parent and cannot open a thread of its own, and inside a thread the offer is
// dropped for the first message too.
bool opensThread(const ChatRow& r) { return !r.inThread && !r.message.parentId; }
// A message made of attachments alone has no body, so there is no text to edit.
bool editable(const MessageRecord& m) { return m.isMine && !m.body.empty(); }

QVariantMap item(const char* a, const char* b, const char* c = nullptr) {
  QVariantMap map{{"symbol", QString::fromUtf8(a)}, {"help", QString::fromUtf8(b)}};
  if (c) map.insert("action", QString::fromUtf8(c));
  return map;
}

// The joined names serve both the tooltip and the spoken text. The number comes from the record's
// count, not from the length of the list. For a count of 2 with Ana and Ben, the spoken text is
// the emoji followed by " 2, from Ana, Ben".
QVariantList reactionsOf(const MessageRecord& m) {
  QVariantList out;
  for (const ReactionRecord& r : m.reactions) {
    QStringList people;
    for (const auto& p : r.people) people << qs(p);
    const QString names = people.join(QStringLiteral(", "));
    out.push_back(QVariantMap{{"emoji", qs(r.emoji)},
                              {"count", static_cast<int>(r.count)},
                              {"mine", r.mine},
                              {"tooltip", names},
                              {"spoken", qs(r.emoji) + u' ' + QString::number(r.count) +
                                             QStringLiteral(", from ") + names}});
  }
  return out;
}

// The size goes out as a double because that is the number type of QML's JavaScript; it holds
// whole numbers exactly up to 2 to the power of 53.
QVariantList attachmentsOf(const MessageRecord& m) {
  QVariantList out;
  for (const AttachmentRecord& a : m.attachments)
    out.push_back(QVariantMap{{"id", qs(a.id)},
                              {"name", qs(a.name)},
                              {"mime", qs(a.mime)},
                              {"size", static_cast<double>(a.size)},
                              {"isImage", a.isImage},
                              {"symbol", attachmentSymbol(a.mime)},
                              {"sizeText", byteText(a.size)}});
  return out;
}

}  // namespace

// A deleted or pending message offers no buttons. Pin and unpin share the action "pin", so whoever
// handles it has to tell the direction from the message's state.
QVariantList hoverActions(const ChatRow& row) {
  const MessageRecord& m = row.message;
  QVariantList out;
  if (m.deleted || m.pending) return out;
  out.push_back(item("face.smiling", "Add reaction", "palette"));
  if (opensThread(row)) out.push_back(item("bubble.left", "Reply in thread", "thread"));
  out.push_back(pinned(m) ? item("pin.slash", "Unpin", "pin") : item("pin", "Pin", "pin"));
  if (editable(m)) out.push_back(item("pencil", "Edit", "edit"));
  return out;
}

QVariantList menuItems(const ChatRow& row) {
  const MessageRecord& m = row.message;
  QVariantList out;
  if (m.deleted) return out;
  // Captures the list by reference, so the order of the calls below is the order of the menu.
  const auto entry = [&](const char* text, const char* action) {
    out.push_back(
        QVariantMap{{"text", QString::fromUtf8(text)}, {"action", QString::fromUtf8(action)}});
  };
  if (opensThread(row)) entry("Reply in Thread", "thread");
  entry(pinned(m) ? "Unpin from Channel" : "Pin to Channel", "pin");
  entry("Copy Text", "copy");
  if (editable(m)) {
    // The divider is an ordinary entry with an empty text, recognised by its action. It is added
    // together with Edit, so a menu without Edit has none.
    entry("", "divider");
    entry("Edit Message", "edit");
  }
  // Wider than the rule for editing: an admin may delete another person's message but not change
  // it, and a message without a body can still be deleted by its author.
  if (m.isMine || row.isAdmin) entry("Delete Message\u2026", "delete");
  return out;
}

// Nothing means there is no change worth sending. For the body "Hi", the draft "  Hi " trims to
// the same text and yields nothing, as does a draft of spaces alone.
std::optional<QString> editToSend(const QString& draft, const std::string& body) {
  const QString trimmed = draft.trimmed();
  if (trimmed.isEmpty() || trimmed == qs(body)) return std::nullopt;
  return trimmed;
}

}  // namespace vusk::chat

namespace vusk::app {

// The specialisation has to stand before the constructors below, because roleNamesOf would
// otherwise use the general template. The same holds for the one for PinnedRow.
template <>
struct RowTraits<chat::ChatRow> {
  using Row = chat::ChatRow;
  static QString key(const Row& r, std::size_t) { return qs(r.message.id); }
  static std::span<const RowRole<Row>> roles() {
    using namespace chat;
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid. QML binds to these names, so renaming one breaks its delegates.
    static const RowRole<Row> list[] = {
        {"messageId", [](const Row& r) -> QVariant { return qs(r.message.id); }},
        {"authorId", [](const Row& r) -> QVariant { return qs(r.message.authorId); }},
        {"authorName", [](const Row& r) -> QVariant { return qs(r.message.authorName); }},
        {"authorIsGuest", [](const Row& r) -> QVariant { return r.message.authorIsGuest; }},
        {"avatarId", [](const Row& r) -> QVariant { return r.avatarId; }},
        {"body", [](const Row& r) -> QVariant { return qs(r.message.body); }},
        {"edited", [](const Row& r) -> QVariant { return r.message.edited; }},
        {"deleted", [](const Row& r) -> QVariant { return r.message.deleted; }},
        {"pending", [](const Row& r) -> QVariant { return r.message.pending; }},
        {"isMine", [](const Row& r) -> QVariant { return r.message.isMine; }},
        {"pinnedByName", [](const Row& r) -> QVariant { return qs(r.message.pinnedByName); }},
        {"showsHeader", [](const Row& r) -> QVariant { return r.plan.showsHeader; }},
        {"dayLabel",
         [](const Row& r) -> QVariant {
           // The label is worked out when the role is read and is not stored in the row; the other
           // time roles do likewise.
           return r.plan.dayDivider ? ChatTime::shared().dayLabel(r.message.createdAtMs)
                                    : QString();
         }},
        {"repliesDivider",
         [](const Row& r) -> QVariant {
           return r.plan.repliesDivider ? repliesText(*r.plan.repliesDivider) : QString();
         }},
        {"headerTime",
         [](const Row& r) -> QVariant {
           return ChatTime::shared().headerTime(r.message.createdAtMs);
         }},
        {"shortTime",
         [](const Row& r) -> QVariant {
           return ChatTime::shared().shortTime(r.message.createdAtMs);
         }},
        {"fullTime",
         [](const Row& r) -> QVariant {
           return ChatTime::shared().fullTime(r.message.createdAtMs);
         }},
        {"repliesLink",
         [](const Row& r) -> QVariant {
           // Inside a thread the replies are already on view, so the link stays empty there, as it
           // does for a count of zero.
           return !r.inThread && r.message.replyCount > 0 ? repliesText(r.message.replyCount)
                                                          : QString();
         }},
        {"lastReply",
         [](const Row& r) -> QVariant {
           // The time is optional and is tested before it is read; a message without replies gives
           // an empty text.
           return r.message.lastReplyAtMs
                      ? QStringLiteral("Last reply ") +
                            ChatTime::shared().relative(*r.message.lastReplyAtMs)
                      : QString();
         }},
        {"reactions", [](const Row& r) -> QVariant { return reactionsOf(r.message); }},
        {"attachments", [](const Row& r) -> QVariant { return attachmentsOf(r.message); }},
        {"actions", [](const Row& r) -> QVariant { return hoverActions(r); }},
        {"menu", [](const Row& r) -> QVariant { return menuItems(r); }},
    };
    return list;
  }
};

// Pinned rows carry the message alone, without a plan, so they have no headers, dividers or
// actions. They share attachmentsOf with the chat rows.
template <>
struct RowTraits<chat::PinnedRow> {
  using Row = chat::PinnedRow;
  static QString key(const Row& r, std::size_t) { return qs(r.message.id); }
  static std::span<const RowRole<Row>> roles() {
    using namespace chat;
    static const RowRole<Row> list[] = {
        {"messageId", [](const Row& r) -> QVariant { return qs(r.message.id); }},
        {"authorName", [](const Row& r) -> QVariant { return qs(r.message.authorName); }},
        {"time",
         [](const Row& r) -> QVariant {
           return ChatTime::shared().pinnedTime(r.message.createdAtMs);
         }},
        {"text", [](const Row& r) -> QVariant { return qs(refs::plain_refs(r.message.body)); }},
        {"files", [](const Row& r) -> QVariant { return attachmentsOf(r.message); }},
        {"pinnedBy", [](const Row& r) -> QVariant { return qs(r.message.pinnedByName); }},
    };
    return list;
  }
};

}  // namespace vusk::app

namespace vusk::chat {

PinnedRowModel::PinnedRowModel(QObject* parent)
    : KeyedList(app::roleNamesOf<PinnedRow>(), parent) {}

// The early return keeps a repeated call from connecting the same pane twice. The old pane is cut
// off before the new one is stored, or its changes would go on triggering rebuilds. The rows are
// renewed before paneChanged, so listeners already find the new content.
void PinnedRowModel::setPane(ChatPane* pane) {
  if (pane_ == pane) return;
  if (pane_) disconnect(pane_, nullptr, this, nullptr);
  pane_ = pane;
  if (pane_) connect(pane_, &ChatPane::pinnedChanged, this, &PinnedRowModel::rebuild);
  rebuild();
  Q_EMIT paneChanged();
}

// Without a pane the empty list is still assigned, which clears the rows of the previous one.
void PinnedRowModel::rebuild() {
  std::vector<PinnedRow> rows;
  if (pane_)
    for (const MessageRecord& m : pane_->pinned()) rows.push_back({m});
  assign(rows);
}

MessageRowModel::MessageRowModel(QObject* parent) : KeyedList(app::roleNamesOf<ChatRow>(), parent) {
  // The session may be absent; the model then works with no members and no admin rights.
  if (auto* model = app::SessionCore::create(nullptr, nullptr)) {
    QPointer<app::SessionCore> m(model);
    // One handler serves both signals and passes both values. When the two signals arrive for one
    // change, the second call finds nothing new and setMembers returns early. The QPointer covers
    // a session that is destroyed first, and passing this as context ends the connections with the
    // model.
    const auto follow = [this, m] {
      if (m) setMembers(m->members(), m->isAdmin());
    };
    connect(model, &app::SessionCore::membersChanged, this, follow);
    connect(model, &app::SessionCore::isAdminChanged, this, follow);
    // Set directly instead of through setMembers, since no pane has been set yet and a rebuild
    // would have nothing to show.
    members_ = model->members();
    isAdmin_ = model->isAdmin();
  }
}

// The signal to follow is chosen from inThread_ at the moment of connecting, so a later change of
// that flag has to pass through here again. Keeping the connection in watch_ lets the old link be
// dropped on its own.
void MessageRowModel::setPane(ChatPane* pane) {
  if (pane_ == pane) return;
  disconnect(watch_);
  pane_ = pane;
  if (pane_)
    watch_ = connect(pane_, inThread_ ? &ChatPane::threadChanged : &ChatPane::messagesChanged, this,
                     &MessageRowModel::rebuild);
  rebuild();
  Q_EMIT paneChanged();
}

// The pane is set aside and pane_ cleared so that setPane does not take it for the same pane and
// return early; it then connects to the other signal and rebuilds. As a result paneChanged is
// emitted as well, though the pane is the same. Without a pane only the flag changes.
void MessageRowModel::setInThread(bool inThread) {
  if (inThread_ == inThread) return;
  inThread_ = inThread;
  QPointer<ChatPane> pane = pane_;
  pane_ = nullptr;
  setPane(pane);
}

// Members supply the photos and the admin flag decides on the delete entry, so either one changing
// means new rows.
void MessageRowModel::setMembers(std::vector<MemberRecord> members, bool isAdmin) {
  if (members == members_ && isAdmin == isAdmin_) return;
  members_ = std::move(members);
  isAdmin_ = isAdmin;
  rebuild();
}

void MessageRowModel::rebuild() {
  // Static so that there is a lasting empty list for the reference below to bind to when no pane
  // is set.
  static const std::vector<MessageRecord> none;
  const auto& messages = !pane_ ? none : inThread_ ? pane_->thread() : pane_->messages();
  assign(chatRows(messages, inThread_, isAdmin_, members_));
  // Taken from the messages and not from the rows, whose order is reversed. The signal follows the
  // assignment, so a listener finds the new row in place. An edit or a reaction leaves the id as
  // it is and emits nothing, while emptying the list resets it and does emit.
  const QString last = messages.empty() ? QString() : qs(messages.back().id);
  if (last != lastId_) {
    lastId_ = last;
    Q_EMIT lastIdChanged();
  }
}

// Shares editingChanged with the editing id, so a listener has to read both values again.
void MessageRowModel::setDraft(const QString& draft) {
  if (draft_ == draft) return;
  draft_ = draft;
  Q_EMIT editingChanged();
}

void MessageRowModel::setPaletteId(const QString& id) {
  if (paletteId_ == id) return;
  paletteId_ = id;
  Q_EMIT paletteChanged();
}

// Searches the current rows, so an unknown id leaves a running edit untouched. A found one
// replaces the earlier id and draft, both before the signal, so that listeners do not see the new
// id with the old text.
void MessageRowModel::startEdit(const QString& id) {
  for (int i = 0; i < count(); ++i) {
    const ChatRow& row = record<ChatRow>(i);
    if (qs(row.message.id) != id) continue;
    editingId_ = id;
    draft_ = qs(row.message.body);
    Q_EMIT editingChanged();
    return;
  }
}

// The draft keeps its text; the empty id is what marks that no edit is running, and startEdit
// overwrites the draft next time.
void MessageRowModel::cancelEdit() {
  if (editingId_.isEmpty()) return;
  editingId_.clear();
  Q_EMIT editingChanged();
}

// Returns the text to send, or an empty string when there is none. The two cannot be confused,
// because editToSend does not return an empty text. The draft is compared with the body the row
// has now, and a message that has since left the list yields an empty string.
QString MessageRowModel::finishEdit() {
  std::optional<QString> text;
  for (int i = 0; i < count(); ++i) {
    const ChatRow& row = record<ChatRow>(i);
    if (qs(row.message.id) == editingId_) text = editToSend(draft_, row.message.body);
  }
  // Has to come after the search, since it clears the id that the loop compares with. The edit
  // ends even when nothing is to be sent.
  cancelEdit();
  return text.value_or(QString());
}

}  // namespace vusk::chat
