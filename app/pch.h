#pragma once
// Precompiled for the session core and the feature modules over it (they reuse vusk_app's copy):
// the Qt headers of app/pch_qt.h and QCoro's tasks.

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include "app/pch_qt.h"
