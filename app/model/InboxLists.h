#pragma once
// The inbox as the other features see it: its counts (the sidebar's and the rail's badges), the
// box and filter it lists, its items and the open one, and the row actions the menus offer. The
// inbox's state is the one state that offers it; the others find it in the registry
// (`model.state<InboxLists>()`) without naming its type.

#include <QDateTime>
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "app/model/FeatureState.h"
#include "core/inbox.h"

namespace vusk::app {

class InboxLists : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  [[nodiscard]] virtual const InboxCounts& inboxCounts() const = 0;
  Q_SIGNAL void inboxCountsChanged();
  [[nodiscard]] virtual const InboxBox& inboxBox() const = 0;
  virtual void setInboxBox(InboxBox value) = 0;
  Q_SIGNAL void inboxBoxChanged();
  [[nodiscard]] virtual const std::optional<InboxKind>& inboxFilter() const = 0;
  virtual void setInboxFilter(std::optional<InboxKind> value) = 0;
  Q_SIGNAL void inboxFilterChanged();
  [[nodiscard]] virtual const std::vector<InboxItem>& inboxItems() const = 0;
  Q_SIGNAL void inboxItemsChanged();
  [[nodiscard]] virtual const std::optional<InboxDetail>& inboxDetail() const = 0;
  Q_SIGNAL void inboxDetailChanged();

  virtual void inboxDone(const std::string& id) = 0;
  virtual void inboxMarkUnread(const std::string& id) = 0;
  virtual void inboxUnfollow(const std::string& id) = 0;
  // None wakes a snoozed item.
  virtual void inboxSnooze(const std::string& id, const std::optional<QDateTime>& until) = 0;
  virtual void inboxMarkAllRead() = 0;
  // Asks when to snooze the item; none closes the question.
  virtual void setSnoozing(std::optional<InboxItem> value) = 0;
  // The calendar's answer to the event's invitation ("yes", "maybe", "no") keeps the answered
  // row where it stands (not for "maybe").
  virtual void holdAnswered(const QString& id, const QString& response) = 0;

 protected:
  using FeatureState::FeatureState;
};

}  // namespace vusk::app
