#pragma once
// The comment kit's values and rules: one comment as its views show it, the callbacks a thread
// hands to each of its rows, the copy to the clipboard, and every text and choice of the
// thread, composer, row and history views, so the QML only lays them out.

#include <QtQml/qqmlregistration.h>

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/model/KeyedList.h"

namespace vusk::richtext {

class ThreadComment {
  Q_GADGET
  QML_VALUE_TYPE(threadComment)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString authorId MEMBER authorId)
  Q_PROPERTY(QString authorName MEMBER authorName)
  Q_PROPERTY(QString body MEMBER body)
  // Seconds since 1970 UTC, as a number QML knows.
  Q_PROPERTY(double at READ atSeconds WRITE setAtSeconds)
  Q_PROPERTY(bool edited MEMBER edited)
  Q_PROPERTY(bool mine MEMBER mine)
  Q_PROPERTY(bool pending MEMBER pending)

 public:
  QString id;
  QString authorId;
  QString authorName;
  QString body;   // link markup
  qint64 at = 0;  // seconds since 1970 UTC, as the core hands it over
  bool edited = false;
  bool mine = false;
  bool pending = false;

  [[nodiscard]] double atSeconds() const { return static_cast<double>(at); }
  void setAtSeconds(double seconds) { at = static_cast<qint64>(seconds); }

  friend bool operator==(const ThreadComment&, const ThreadComment&) = default;
};

// A comment as its views show it, from a core record with the same fields (a task's, a page's).
template <class Record>
[[nodiscard]] ThreadComment threadCommentOf(const Record& c) {
  ThreadComment t;
  t.id = QString::fromStdString(c.id);
  t.authorId = QString::fromStdString(c.authorId);
  t.authorName = QString::fromStdString(c.authorName);
  t.body = QString::fromStdString(c.body);
  t.at = c.createdAt;
  t.edited = c.edited;
  t.mine = c.mine;
  t.pending = c.pending;
  return t;
}

// The thread never calls these; each row does. `edit` returns a thenable of a Bool.
class CommentActions {
  Q_GADGET
  QML_VALUE_TYPE(commentActions)
  Q_PROPERTY(QJSValue link READ linkAction WRITE setLinkAction)
  Q_PROPERTY(QJSValue edit READ editAction WRITE setEditAction)
  Q_PROPERTY(QJSValue remove READ removeAction WRITE setRemoveAction)

 public:
  [[nodiscard]] QJSValue linkAction() const { return link; }
  [[nodiscard]] QJSValue editAction() const { return edit; }
  [[nodiscard]] QJSValue removeAction() const { return remove; }
  void setLinkAction(const QJSValue& v) { link = v; }
  void setEditAction(const QJSValue& v) { edit = v; }
  void setRemoveAction(const QJSValue& v) { remove = v; }

  QJSValue link;
  QJSValue edit;
  QJSValue remove;

  friend bool operator==(const CommentActions& a, const CommentActions& b) {
    return a.link.strictlyEquals(b.link) && a.edit.strictlyEquals(b.edit) &&
           a.remove.strictlyEquals(b.remove);
  }
};

// Clears the clipboard first, so no richer form of an earlier copy stays beside the plain text.
class Clipboard : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static void copy(const QString& text);
  Q_INVOKABLE [[nodiscard]] static QString text();
  // Whether the clipboard holds anything beside plain text.
  Q_INVOKABLE [[nodiscard]] static QStringList formats();
};

namespace comments {

enum class MenuItem { Edit, CopyLink, CopyText, Divider, Delete };

// The markup with blanks and line breaks cut from both ends.
[[nodiscard]] QString trimmedMarkup(const QString& markup);
// `initial` is compared as given: a comment loaded untouched cannot be saved again.
[[nodiscard]] bool canSend(const QString& markup, const QString& initial, bool sending);
// Whom a reply answers: the comment's author unless it is one's own, else the root's, else
// nobody (empty).
[[nodiscard]] QString replyName(const ThreadComment& comment, const ThreadComment& root);
[[nodiscard]] QString replyPlaceholder(const QString& replyingTo);
[[nodiscard]] QString sendLabel(const QString& icon);
[[nodiscard]] std::vector<MenuItem> menuItems(bool mine, bool admin);
[[nodiscard]] QString showEarlier(int count, const std::optional<QString>& label);

}  // namespace comments

// The kit's rules for QML.
class CommentKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // Where a history entry shows its time.
  enum Time { Inline, Trailing, Hidden };
  Q_ENUM(Time)

  using QObject::QObject;

  // A ThreadComment from its fields by name; missing ones keep their defaults.
  Q_INVOKABLE [[nodiscard]] static vusk::richtext::ThreadComment comment(const QVariantMap& fields);
  Q_INVOKABLE [[nodiscard]] static vusk::richtext::CommentActions actions(const QJSValue& link,
                                                                          const QJSValue& edit,
                                                                          const QJSValue& remove);

  Q_INVOKABLE [[nodiscard]] static QString trimmed(const QString& markup) {
    return comments::trimmedMarkup(markup);
  }
  Q_INVOKABLE [[nodiscard]] static bool canSend(const QString& markup, const QString& initial,
                                                bool sending) {
    return comments::canSend(markup, initial, sending);
  }
  Q_INVOKABLE [[nodiscard]] static QString replyName(const vusk::richtext::ThreadComment& comment,
                                                     const vusk::richtext::ThreadComment& root) {
    return comments::replyName(comment, root);
  }
  Q_INVOKABLE [[nodiscard]] static QString replyPlaceholder(const QString& replyingTo) {
    return comments::replyPlaceholder(replyingTo);
  }
  Q_INVOKABLE [[nodiscard]] static QString sendLabel(const QString& icon) {
    return comments::sendLabel(icon);
  }
  // "edit", "copyLink", "copyText", "divider", "delete", in the menu's order.
  Q_INVOKABLE [[nodiscard]] static QStringList menuItems(bool mine, bool admin);
  // `label` undefined or null: the counted text.
  Q_INVOKABLE [[nodiscard]] static QString showEarlier(int count, const QVariant& label);
  // The Subscribe button by `following` (undefined: none): shown, symbol, text, tooltip and
  // accent (else muted).
  Q_INVOKABLE [[nodiscard]] static QVariantMap header(const QVariant& following);
  // A history row fills the width offered unless its time is inline and it has no chevron.
  Q_INVOKABLE [[nodiscard]] static bool historyFills(int time, const QVariant& expanded);
  // The signed-in member's name, "?" when the members hold nobody signed in; `members` is only
  // there so a binding reads it again when they change.
  Q_INVOKABLE [[nodiscard]] static QString meName(QObject* model, const QVariant& members = {});
};

// A thread's replies, keyed by id, so a reload keeps each row's delegate (and an edit in
// progress) and redraws only the rows that changed.
//
// A long thread is handed to its view a screenful first and then a few rows a frame: a reply
// row takes milliseconds to make, and made all at once 300 of them held the thread's first
// frame for about a second. Once every row is out, later changes go out whole, at once.
class CommentModel : public vusk::app::KeyedList {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList comments READ comments WRITE setComments NOTIFY commentsChanged)
  // The last reply of the whole list, rows not yet handed out included; undefined when none.
  Q_PROPERTY(QVariant last READ last NOTIFY commentsChanged)
  // Every row handed to the view.
  Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)

 public:
  // Rows in the first hand-out, and in each one after it.
  static constexpr std::size_t kFirstRows = 10;
  static constexpr std::size_t kRowsPerStep = 6;
  static constexpr int kStepMs = 16;

  explicit CommentModel(QObject* parent = nullptr);
  [[nodiscard]] QVariantList comments() const { return comments_; }
  void setComments(const QVariantList& comments);
  [[nodiscard]] QVariant last() const;
  [[nodiscard]] bool complete() const { return complete_; }

 Q_SIGNALS:
  void commentsChanged();
  void completeChanged();

 private:
  void handOut();

  QVariantList comments_;
  std::vector<ThreadComment> records_;
  // Rows handed to the view so far.
  std::size_t shown_ = 0;
  // Whether a non-empty list has been handed out whole.
  bool settled_ = false;
  bool complete_ = true;
  QTimer step_;
};

}  // namespace vusk::richtext

template <>
struct vusk::app::RowTraits<vusk::richtext::ThreadComment> {
  static QString key(const vusk::richtext::ThreadComment& c, std::size_t) { return c.id; }
  static std::span<const RowRole<vusk::richtext::ThreadComment>> roles();
};
