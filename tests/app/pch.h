#pragma once
// Precompiled once for every Qt Test program over the app (they reuse vusk_qt_test_pch's copy):
// Qt Test, the Qt and QCoro headers of the app's own precompiled header, the session core and the
// tests' model environment. Parsing and instantiating these was half of each test object.

#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include <QtTest>

#include "app/model/SessionCore.h"
#include "app/pch_qt.h"
#include "tests/app/model/model_env.h"
