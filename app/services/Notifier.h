#pragma once
// The app model's notifier; see app/Notifications.h.

#include "app/services/Notifications.h"
