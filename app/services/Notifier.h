#pragma once
// The session core's notifier; see app/Notifications.h.

#include "app/services/Notifications.h"
