#pragma once
// What one Qt Quick Test program's tests stand on. The one main (quick_test_main.cpp) makes the
// engine see the app's QML modules, then asks the program for its fixture: the model and states
// its views read, and `driver`, the object the tests reach the C++ side through. The fixture goes
// after the last test, while the application object still lives.

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <memory>

namespace vusk::test {

struct QuickFixture {
  QuickFixture() = default;
  QuickFixture(const QuickFixture&) = delete;
  QuickFixture& operator=(const QuickFixture&) = delete;
  virtual ~QuickFixture() = default;

  // Owned by the fixture, which declares it after what it points into.
  QObject* driver = nullptr;
  // The name the tests know the driver by.
  QString driverName = QStringLiteral("driver");
};

// Each program that has a fixture defines this; the others need only the modules.
[[nodiscard]] std::unique_ptr<QuickFixture> makeQuickFixture(QQmlEngine* engine);

// A program whose application needs something set up first defines this; it returns the name the
// test log gives the program.
[[nodiscard]] const char* beforeApplication(const char* name);

}  // namespace vusk::test
