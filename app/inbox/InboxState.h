#pragma once
// The inbox's state: the box and kind it lists, its items and counts, the open item with its
// detail, the rows held in place while the person works through them, and the snooze sheet.

#include <QtQml/qqmlregistration.h>

#include <QPointer>
#include <QVariant>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/inbox/InboxGadgets.h"
#include "app/model/AppModel.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"
#include "app/model/TaskGadgets.h"
#include "core/inbox.h"
#include "core/issues.h"

namespace vusk::inbox {

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_INBOX_FIELDS(X)                                                                     \
  X(46, inboxBox, InboxBox, vusk::InboxBox, vusk::InboxBox::inbox, observed, pub, inboxListSet)  \
  X(47, inboxFilter, InboxFilter, std::optional<InboxKind>, {}, observed, pub, inboxListSet)     \
  X(48, inboxItems, InboxItems, std::vector<InboxItem>, {}, observed, pub, noEffect)             \
  X(49, inboxHeld, InboxHeld, HeldMap, {}, observed, pub, noEffect)                              \
  X(50, inboxCounts, InboxCounts, vusk::InboxCounts, {}, observed, pub, noEffect)                \
  X(51, inboxSelected, InboxSelected, OptText, {}, observed, pub, inboxSelectedSet)              \
  X(52, inboxDetail, InboxDetail, std::optional<vusk::InboxDetail>, {}, observed, pub, noEffect) \
  X(53, inboxIssue, InboxIssue, std::optional<vusk::IssueDetail>, {}, observed, pub, noEffect)   \
  X(54, snoozing, Snoozing, std::optional<InboxItem>, {}, observed, pub, noEffect)               \
  X(55, inboxWake, InboxWake, TaskRef, {}, plain, pub, noEffect)

class InboxState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's inbox")

 public:
  using OptText = std::optional<std::string>;
  using HeldMap = std::map<std::string, std::int64_t>;
  using TaskRef = QPointer<QObject>;  // the wake-up of the snoozed items

  explicit InboxState(app::AppModel& model);

  VUSK_INBOX_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;
  void selectionMoved(const std::optional<app::Destination>& old) override;
  bool focus(const app::Focus& part) override;
  [[nodiscard]] bool showing(const app::Focus& part) const override;

  // Reads the listed box and the open item again; the inbox's views fill it in.
  void reloadInbox() {}
  // The open item changed; the inbox's views fill it in.
  void openedInboxItem() {}

 private:
  // Another box or kind starts a new list: nothing stays open or held.
  template <class T>
  void inboxListSet(bool changed, const T&) {
    if (!changed) return;
    setInboxSelected(std::nullopt);
    setInboxHeld({});
    model().reload();
  }
  void inboxSelectedSet(bool changed, const OptText&);

  VUSK_INBOX_FIELDS(VUSK_FIELD_STORAGE)
};

}  // namespace vusk::inbox
