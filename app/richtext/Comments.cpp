/*
 * Turns comment data into what the QML views show: button labels, menu entries, reply names and
 * the rows of a thread. The plain rules sit in the comments namespace, and CommentKit puts them in
 * forms QML can hold, such as string lists and maps, reading an undefined or null argument as "not
 * given". CommentModel turns its incoming list into records and passes them to KeyedList as a
 * growing prefix, driven by a timer until the whole list is out.
 */
#include "app/richtext/Comments.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/chat.h"

namespace vusk::richtext {

void Clipboard::copy(const QString& text) {
  auto* board = QGuiApplication::clipboard();
  board->clear();
  board->setText(text);
}

QString Clipboard::text() { return QGuiApplication::clipboard()->text(); }

QStringList Clipboard::formats() {
  const auto* data = QGuiApplication::clipboard()->mimeData();
  return data ? data->formats() : QStringList{};
}

namespace comments {

QString trimmedMarkup(const QString& markup) { return markup.trimmed(); }

// Only the markup is trimmed: with `initial` "hi", a draft of " hi " trims to "hi" and is refused
// as unchanged.
bool canSend(const QString& markup, const QString& initial, bool sending) {
  const auto t = trimmedMarkup(markup);
  return !t.isEmpty() && !sending && t != initial;
}

QString replyName(const ThreadComment& comment, const ThreadComment& root) {
  if (!comment.mine) return comment.authorName;
  if (!root.mine) return root.authorName;
  return {};
}

QString replyPlaceholder(const QString& replyingTo) {
  return replyingTo.isEmpty() ? QStringLiteral("Reply…")
                              : QStringLiteral("Reply to ") + replyingTo + QStringLiteral("…");
}

QString sendLabel(const QString& icon) {
  return icon == QLatin1String("checkmark") ? QStringLiteral("Save") : QStringLiteral("Send");
}

// The divider comes only together with Delete, so the menu never ends in a bare line. An admin on
// another's comment gets CopyLink, CopyText, Divider, Delete, but no Edit.
std::vector<MenuItem> menuItems(bool mine, bool admin) {
  std::vector<MenuItem> items;
  if (mine) items.push_back(MenuItem::Edit);
  items.push_back(MenuItem::CopyLink);
  items.push_back(MenuItem::CopyText);
  if (mine || admin) {
    items.push_back(MenuItem::Divider);
    items.push_back(MenuItem::Delete);
  }
  return items;
}

QString showEarlier(int count, const std::optional<QString>& label) {
  // A label that is given wins even when empty, and the count is then ignored.
  if (label) return *label;
  return QStringLiteral("Show %1 earlier %2")
      .arg(count)
      .arg(count == 1 ? QStringLiteral("update") : QStringLiteral("updates"));
}

}  // namespace comments

ThreadComment CommentKit::comment(const QVariantMap& fields) {
  ThreadComment c;
  c.id = fields.value(QStringLiteral("id")).toString();
  c.authorId = fields.value(QStringLiteral("authorId")).toString();
  c.authorName = fields.value(QStringLiteral("authorName")).toString();
  c.body = fields.value(QStringLiteral("body")).toString();
  c.at = fields.value(QStringLiteral("at")).toLongLong();
  c.edited = fields.value(QStringLiteral("edited")).toBool();
  c.mine = fields.value(QStringLiteral("mine")).toBool();
  c.pending = fields.value(QStringLiteral("pending")).toBool();
  return c;
}

CommentActions CommentKit::actions(const QJSValue& link, const QJSValue& edit,
                                   const QJSValue& remove) {
  return {link, edit, remove};
}

QStringList CommentKit::menuItems(bool mine, bool admin) {
  QStringList out;
  for (auto item : comments::menuItems(mine, admin)) {
    switch (item) {
      case comments::MenuItem::Edit:
        out << QStringLiteral("edit");
        break;
      case comments::MenuItem::CopyLink:
        out << QStringLiteral("copyLink");
        break;
      case comments::MenuItem::CopyText:
        out << QStringLiteral("copyText");
        break;
      case comments::MenuItem::Divider:
        out << QStringLiteral("divider");
        break;
      case comments::MenuItem::Delete:
        out << QStringLiteral("delete");
        break;
    }
  }
  return out;
}

namespace {
// QML's undefined arrives as an invalid variant and null as a null one; false and 0 are values and
// count as present.
bool absent(const QVariant& v) { return !v.isValid() || v.isNull(); }
}  // namespace

QString CommentKit::showEarlier(int count, const QVariant& label) {
  return comments::showEarlier(
      count, absent(label) ? std::nullopt : std::optional<QString>(label.toString()));
}

QVariantMap CommentKit::header(const QVariant& following) {
  if (absent(following)) return {{QStringLiteral("shown"), false}};
  const bool on = following.toBool();
  return {
      {QStringLiteral("shown"), true},
      {QStringLiteral("symbol"), on ? QStringLiteral("bell") : QStringLiteral("bell.slash")},
      {QStringLiteral("text"), on ? QStringLiteral("Subscribed") : QStringLiteral("Subscribe")},
      {QStringLiteral("tooltip"),
       on ? QStringLiteral(
                "You hear about changes and comments in your Inbox. Click to unsubscribe.")
          : QStringLiteral("Hear about changes and comments in your Inbox")},
      {QStringLiteral("accent"), on},
  };
}

bool CommentKit::historyFills(int time, const QVariant& expanded) {
  // An `expanded` of false still means there is a chevron, so only its absence matters here, not
  // its value.
  return time != Inline || !absent(expanded);
}

QString CommentKit::meName(QObject* model, const QVariant&) {
  const auto* app = qobject_cast<app::SessionCore*>(model);
  const auto me = app ? app->me() : std::nullopt;
  return me ? app::qs(me->name) : QStringLiteral("?");
}

CommentModel::CommentModel(QObject* parent) : KeyedList(app::roleNamesOf<ThreadComment>(), parent) {
  step_.setInterval(kStepMs);
  step_.setTimerType(Qt::PreciseTimer);
  connect(&step_, &QTimer::timeout, this, [this] {
    // The cap keeps shown_ a valid prefix length for handOut, which also stops the timer after the
    // last step.
    shown_ = std::min(records_.size(), shown_ + kRowsPerStep);
    handOut();
  });
}

void CommentModel::setComments(const QVariantList& comments) {
  std::vector<ThreadComment> records;
  records.reserve(std::size_t(comments.size()));
  for (const auto& v : comments) {
    if (v.canConvert<ThreadComment>())
      records.push_back(v.value<ThreadComment>());
    else
      records.push_back(CommentKit::comment(v.toMap()));
  }
  comments_ = comments;
  records_ = std::move(records);
  // Until a non-empty list has gone out whole, a reload never takes back rows already out unless
  // the list itself is shorter. A first list of 25 goes out as 10, 16, 22, then 25 rows. An empty
  // list leaves settled_ false, so the first real one is still staged.
  shown_ = settled_ ? records_.size() : std::min(records_.size(), std::max(shown_, kFirstRows));
  handOut();
  emit commentsChanged();
}

void CommentModel::handOut() {
  const bool whole = shown_ >= records_.size();
  if (whole) {
    step_.stop();
    assign(records_);
    if (!records_.empty()) settled_ = true;
  } else {
    assign(std::vector<ThreadComment>(records_.begin(), records_.begin() + std::ptrdiff_t(shown_)));
    // Starting a running QTimer restarts its interval, so frequent reloads would keep putting off
    // the next step.
    if (!step_.isActive()) step_.start();
  }
  // Signalled after the rows are assigned, and only on a real change, so a handler finds the model
  // already in its new state.
  if (whole != complete_) {
    complete_ = whole;
    emit completeChanged();
  }
}

QVariant CommentModel::last() const {
  return records_.empty() ? QVariant() : QVariant::fromValue(records_.back());
}

}  // namespace vusk::richtext

std::span<const vusk::app::RowRole<vusk::richtext::ThreadComment>>
vusk::app::RowTraits<vusk::richtext::ThreadComment>::roles() {
  // Static because the returned span only points at the array, which must outlive the call.
  static const RowRole<richtext::ThreadComment> list[] = {
      {"comment", [](const richtext::ThreadComment& c) { return QVariant::fromValue(c); }},
  };
  return list;
}
