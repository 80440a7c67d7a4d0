#pragma once
// The message list's rows over a chat pane, newest first so a bottom-to-top list opens at its
// end: each message with its dividers, header decision and texts as roles. Rows are reused by
// the list, so the row's editing, draft and palette live here by message id.

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

#include "app/chat/ChatPane.h"
#include "app/chat/ChatRules.h"
#include "app/model/KeyedList.h"

namespace vusk::chat {

struct ChatRow {
  MessageRecord message;
  RowPlan plan;
  bool inThread = false;
  bool isAdmin = false;
  QString avatarId;

  bool operator==(const ChatRow&) const = default;
};

// The rows in list order (newest first) for messages held oldest first.
[[nodiscard]] std::vector<ChatRow> chatRows(const std::vector<MessageRecord>& messages,
                                            bool inThread, bool isAdmin,
                                            const std::vector<MemberRecord>& members);
// The hover bar's buttons, {symbol, help, action}, and the menu, {text, action}, of a row.
[[nodiscard]] QVariantList hoverActions(const ChatRow& row);
[[nodiscard]] QVariantList menuItems(const ChatRow& row);
// The edit to send, or nothing: trimmed, not empty, not the current body.
[[nodiscard]] std::optional<QString> editToSend(const QString& draft, const std::string& body);

class MessageRowModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::chat::ChatPane* pane READ pane WRITE setPane NOTIFY paneChanged)
  Q_PROPERTY(bool inThread READ inThread WRITE setInThread NOTIFY paneChanged)
  Q_PROPERTY(QString lastId READ lastId NOTIFY lastIdChanged)
  Q_PROPERTY(QString editingId READ editingId NOTIFY editingChanged)
  Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY editingChanged)
  Q_PROPERTY(QString paletteId READ paletteId WRITE setPaletteId NOTIFY paletteChanged)
  Q_PROPERTY(QStringList palette READ palette CONSTANT)

 public:
  explicit MessageRowModel(QObject* parent = nullptr);

  [[nodiscard]] ChatPane* pane() const { return pane_; }
  void setPane(ChatPane* pane);
  [[nodiscard]] bool inThread() const { return inThread_; }
  void setInThread(bool inThread);
  [[nodiscard]] QString lastId() const { return lastId_; }
  [[nodiscard]] QString editingId() const { return editingId_; }
  [[nodiscard]] QString draft() const { return draft_; }
  void setDraft(const QString& draft);
  [[nodiscard]] QString paletteId() const { return paletteId_; }
  void setPaletteId(const QString& id);
  [[nodiscard]] QStringList palette() const { return reactionPalette(); }
  void setMembers(std::vector<MemberRecord> members, bool isAdmin);

  // Opens the editor on the row's current body.
  Q_INVOKABLE void startEdit(const QString& id);
  Q_INVOKABLE void cancelEdit();
  // Closes the editor and gives the text to send, or an empty text when nothing is sent.
  Q_INVOKABLE QString finishEdit();
  Q_INVOKABLE void rebuild();

 Q_SIGNALS:
  void paneChanged();
  void lastIdChanged();
  void editingChanged();
  void paletteChanged();

 private:
  QPointer<ChatPane> pane_;
  bool inThread_ = false;
  QString lastId_;
  QString editingId_;
  QString draft_;
  QString paletteId_;
  std::vector<MemberRecord> members_;
  bool isAdmin_ = false;
  QMetaObject::Connection watch_;
};

struct PinnedRow {
  MessageRecord message;
  bool operator==(const PinnedRow&) const = default;
};

// The pinned list's blocks over a pane's pins, in the core's order.
class PinnedRowModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::chat::ChatPane* pane READ pane WRITE setPane NOTIFY paneChanged)

 public:
  explicit PinnedRowModel(QObject* parent = nullptr);
  [[nodiscard]] ChatPane* pane() const { return pane_; }
  void setPane(ChatPane* pane);

 Q_SIGNALS:
  void paneChanged();

 private:
  void rebuild();
  QPointer<ChatPane> pane_;
};

}  // namespace vusk::chat
