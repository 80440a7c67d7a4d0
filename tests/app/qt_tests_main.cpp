// The main of a program of several Qt Test classes (tests/app/qt_tests.h).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/app/qt_tests.h"

namespace vusk::test {

namespace {

// Runs one registered Qt Test class per process. Registrations made while globals are initialised
// fill the list held here, which is built on first use and so exists whichever source registers
// first. The main function then picks a class by the first argument and hands it to run, which
// makes the application and the test object and returns the exit status.
std::vector<QtTestClass>& classes() {
  static std::vector<QtTestClass> list;
  return list;
}

std::string_view stem(std::string_view file) {
  if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  if (auto dot = file.rfind('.'); dot != std::string_view::npos) file = file.substr(0, dot);
  return file;
}

int run(const QtTestClass& test, int argc, char** argv) {
  test.initMain();
  std::unique_ptr<QCoreApplication> app;
  if (test.gui)
    app = std::make_unique<QGuiApplication>(argc, argv);
  else
    app = std::make_unique<QCoreApplication>(argc, argv);
  app->setAttribute(Qt::AA_Use96Dpi, true);
  auto object = test.make();
  // The application's constructor takes argc by reference and removes the options it recognises,
  // so the test parses only what is left.
  const int status = QTest::qExec(object.get(), argc, argv);
  object.reset();
  return status;
}

}  // namespace

int registerQtTest(const char* file, bool gui, std::function<std::unique_ptr<QObject>()> make,
                   std::function<void()> initMain) {
  classes().push_back({stem(file), gui, std::move(make), std::move(initMain)});
  return static_cast<int>(classes().size());
}

}  // namespace vusk::test

int main(int argc, char** argv) {
  using vusk::test::classes;
  if (argc > 1) {
    for (const auto& test : classes()) {
      if (test.name != argv[1]) continue;
      // The class sees the arguments its own program would have had.
      std::vector<char*> rest{argv[0]};
      // Leaves out the class name: "prog state_test -v2" becomes "prog -v2", and argc 3 goes on as
      // 2.
      rest.insert(rest.end(), argv + 2, argv + argc);
      rest.push_back(nullptr);
      return vusk::test::run(test, argc - 1, rest.data());
    }
  }
  if (classes().size() == 1) return vusk::test::run(classes().front(), argc, argv);
  std::fprintf(stderr, "name the tests to run first:");
  for (const auto& test : classes())
    std::fprintf(stderr, " %.*s", static_cast<int>(test.name.size()), test.name.data());
  std::fprintf(stderr, "\n");
  return 2;
}
