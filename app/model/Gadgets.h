#pragma once
// The records every feature shares as QML value types (see app/model/RecordGadget.h): the
// sidebar's entries and the workspace's members, which the session core holds; and the places the
// main window can show, for QML.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariant>

#include "app/model/QmlValue.h"
#include "app/model/RecordGadget.h"
#include "core/chat.h"
#include "core/people.h"
#include "core/sidebar.h"

namespace vusk::app {

VUSK_GADGET(NavItem, id, title, color, depth, unread, mentions, private_, online, statusEmoji,
            muted, projectId)
VUSK_GADGET(Sidebar, workspaceName, channels, favorites, projects, pages, direct, badge, isGuest)
VUSK_GADGET(OutOfOfficeRecord, startsOn, endsOn, note, pause, block, decline, active)
VUSK_GADGET(MemberRecord, userId, name, statusEmoji, statusText, statusClearAt, statusPause, online,
            isMe, isGuest, fullName, email, phone, timeZone, avatarId, outOfOffice)

// Makes the places the main window can show, for QML.
class Dest : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] QVariant inbox() const { return make(Destination::inbox()); }
  Q_INVOKABLE [[nodiscard]] QVariant myWork() const { return make(Destination::myWork()); }
  Q_INVOKABLE [[nodiscard]] QVariant calendar() const { return make(Destination::calendar()); }
  Q_INVOKABLE [[nodiscard]] QVariant people() const { return make(Destination::people()); }
  Q_INVOKABLE [[nodiscard]] QVariant projects() const { return make(Destination::projects()); }
  Q_INVOKABLE [[nodiscard]] QVariant trash() const { return make(Destination::trash()); }
  Q_INVOKABLE [[nodiscard]] QVariant channel(const QString& id) const {
    return make(Destination::channel(str(id)));
  }
  Q_INVOKABLE [[nodiscard]] QVariant project(const QString& id) const {
    return make(Destination::project(str(id)));
  }
  Q_INVOKABLE [[nodiscard]] QVariant page(const QString& id) const {
    return make(Destination::page(str(id)));
  }
  Q_INVOKABLE [[nodiscard]] QVariant issue(const QString& id) const {
    return make(Destination::issue(str(id)));
  }
  // Undefined for a key that names no place.
  Q_INVOKABLE [[nodiscard]] QVariant fromKey(const QString& key) const {
    auto d = Destination::fromKey(str(key));
    return d ? make(*d) : QVariant();
  }

 private:
  static QVariant make(Destination d) { return toQml(d); }
};

}  // namespace vusk::app
