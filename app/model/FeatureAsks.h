#pragma once
// The few single things one feature asks of another's state, one small class each, offered by
// the one state that owns the thing and found in the registry (`model.state<MemberLists>()`)
// without naming its type. The larger shared reads have headers of their own (LiveCalls.h,
// OpenProject.h, OpenTask.h, DocPages.h, Conversations.h, InboxLists.h).

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <string>

#include "app/model/FeatureState.h"
#include "app/model/SessionCore.h"

namespace vusk::app {

// The settings: the members lists' version, bumped when who is in the workspace changed (an
// invitation, an answered request), so every members list reads again.
class MemberLists : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  [[nodiscard]] virtual std::int64_t membersVersion() const = 0;
  virtual void setMembersVersion(std::int64_t value) = 0;
  Q_SIGNAL void membersVersionChanged();

 protected:
  using FeatureState::FeatureState;
};

// The sharing: invites one guest to a channel, a project or a page ("channel", "project" or
// "page"); true when the core took it. From an origin, as SessionCore::attemptFrom.
class GuestInvites : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  virtual QCoro::Task<bool> inviteGuest(std::string email, std::string targetKind,
                                        std::string targetId, std::string targetName,
                                        SessionCore::Origin from) = 0;

 protected:
  using FeatureState::FeatureState;
};

// The workspace set-up: saves its record in the order the saves were asked; true when the core
// took it.
class SetupSaves : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  virtual QCoro::Task<bool> saveSetup(std::string workspaceId, std::optional<std::int64_t> step,
                                      std::optional<std::string> skip,
                                      std::optional<std::string> done,
                                      std::optional<bool> dismissed) = 0;

 protected:
  using FeatureState::FeatureState;
};

// The sign-in: the note the workspace picker shows above its list.
class PickNotes : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  virtual void setPickNote(std::optional<std::string> value) = 0;

 protected:
  using FeatureState::FeatureState;
};

// The commands: the command menu, opened on its list or on its people.
class CommandMenu : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  virtual void setCommandMenuOpen(bool value) = 0;
  virtual void setCommandMenuStartsInPeople(bool value) = 0;

 protected:
  using FeatureState::FeatureState;
};

// The calendar: the sheet of a new event (no start: the next half hour of the shown day), and the
// person's answer to an event they are invited to ("yes", "no" or "maybe").
class EventSheets : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  virtual void newEvent(std::optional<QDateTime> at, std::optional<QDateTime> end, bool allDay) = 0;
  virtual void respondToEvent(const std::string& eventId, const std::string& response) = 0;

 protected:
  using FeatureState::FeatureState;
};

// The people: the photo sheet for an image file; false when the file gives no image.
class ProfilePhotos : public vusk::app::FeatureState {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  virtual bool uploadPhoto(const QUrl& url) = 0;

 protected:
  using FeatureState::FeatureState;
};

}  // namespace vusk::app
