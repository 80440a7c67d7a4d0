#pragma once
// Local notifications and meeting reminders. The desktop delivery is its own piece of work; until
// it lands these hooks keep the model's calls in place and show nothing.

#include <QPointer>
#include <string>
#include <vector>

#include "core/boundary.h"
#include "core/inbox.h"

namespace vusk::app {

class AppModel;

class Notifier {
 public:
  QPointer<AppModel> model;
  bool asked = false;

  void deliver(const NotificationRecord&, AppModel&) {}
  void scheduleMeetings(const std::vector<MeetingReminder>&) {}
  void clear(const std::string& /*channel*/) {}
  void requestPermission() { asked = true; }
};

}  // namespace vusk::app
