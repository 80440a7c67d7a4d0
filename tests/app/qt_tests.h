#pragma once
// Several Qt Test classes in one program: each source registers its class with VUSK_QT_TEST (or
// VUSK_QT_TEST_GUILESS for one that wants no GUI application), and the program runs the class named
// by its first argument, the source's name without "_test.cpp"'s ".cpp" ("state_test"), as the
// class's own program would have run it. One program per test folder, compiled as one unit,
// parses and instantiates what its tests share once rather than once a test.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <string_view>

namespace vusk::test {

struct QtTestClass {
  std::string_view name;  // the source's name without its extension
  bool gui = true;        // a QGuiApplication, else a QCoreApplication
  std::function<std::unique_ptr<QObject>()> make;
  std::function<void()> initMain;  // the class's initMain, run before the application is made
};

// Adds a class to the program's list; `file` is the registering source's __FILE__.
int registerQtTest(const char* file, bool gui, std::function<std::unique_ptr<QObject>()> make,
                   std::function<void()> initMain);

template <class T>
int registerQtTest(const char* file, bool gui) {
  return registerQtTest(
      file, gui, [] { return std::make_unique<T>(); }, [] { QTest::Internal::callInitMain<T>(); });
}

}  // namespace vusk::test

#define VUSK_QT_TEST_REGISTER(TestObject, gui)                 \
  namespace {                                                  \
  [[maybe_unused]] const int vusk_qt_test_##TestObject =       \
      ::vusk::test::registerQtTest<TestObject>(__FILE__, gui); \
  }
#define VUSK_QT_TEST(TestObject) VUSK_QT_TEST_REGISTER(TestObject, true)
#define VUSK_QT_TEST_GUILESS(TestObject) VUSK_QT_TEST_REGISTER(TestObject, false)
