#pragma once
// The inbox list's fixed texts for its views: the empty state of each list and the entries of the
// filter menu.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vusk::inbox {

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
  // The detail's crumb of an item: [{text, symbol, strong, muted}], separators as their own
  // pieces.
  Q_INVOKABLE [[nodiscard]] static QVariantList crumb(const QVariant& item);
  // Threads always reply; docs and updates while they name a thread; tasks through their own
  // composer.
  Q_INVOKABLE [[nodiscard]] static bool hasReply(int kind, bool hasThread);
  Q_INVOKABLE [[nodiscard]] static QString replyPrompt(const QString& name);
};

}  // namespace vusk::inbox
