// The export archive: its layout, the names it takes from outside, and failed writes.

#include <sys/resource.h>
#include <zip.h>

#include <QtTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "app/platform/ExportArchive.h"
#include "tests/app/qt_tests.h"
#include "tests/app/services/zip_reader.h"
#include "tests/support/test_support.h"

using namespace vusk;
using namespace vusk::app::platform;
using vusk::test::readZip;

namespace {

// Reads the bytes as they are; a file that cannot be opened reads as empty text.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Directory order is unspecified, so the names are sorted before they are compared. Hidden files
// are listed too, so a leftover temporary file would show.
std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out.push_back(e.path().filename().string());
  std::ranges::sort(out);
  return out;
}

}  // namespace

class ExportTest : public QObject {
  Q_OBJECT

 private slots:
  void theLayoutRenamesTasksAndDocsAndSortsKeys() {
    test::TempDir dir;
    const auto zip = dir.path() / "Acme export.zip";
    const std::string document = R"({"workspace":{"name":"Acme","id":"w1"},"wiki_pages":[],
      "issues":[{"title":"Ship","key":"ACM-1"}],"channels":[{"z":1,"a":{"y":null,"b":true}}],
      "exported_at":"now"})";
    QVERIFY(zipExport(document, "Acme", zip));
    // Each top-level key becomes a file of its own, with "issues" stored as tasks and "wiki_pages"
    // as docs. Objects come out with sorted keys and an indent of two spaces, at every depth. The
    // folder is an entry as well, with no text, and takes its name from the workspace rather than
    // from the zip file.
    const std::map<std::string, std::string> expected{
        {"Acme export/", ""},
        {"Acme export/channels.json",
         "[\n  {\n    \"a\": {\n      \"b\": true,\n      \"y\": null\n    },\n    \"z\": 1\n  "
         "}\n]"},
        {"Acme export/docs.json", "[]"},
        {"Acme export/exported_at.json", "\"now\""},
        {"Acme export/tasks.json",
         "[\n  {\n    \"key\": \"ACM-1\",\n    \"title\": \"Ship\"\n  }\n]"},
        {"Acme export/workspace.json", "{\n  \"id\": \"w1\",\n  \"name\": \"Acme\"\n}"},
    };
    QCOMPARE(readZip(zip), expected);
    // Nothing of the write is left beside it.
    QCOMPARE(folderEntries(dir.path()), std::vector<std::string>{"Acme export.zip"});
  }

  // These documents parse, so the export succeeds even though they have no keys to make files
  // from. One that does not parse is an error instead. The same path is used for each, so a later
  // archive has to replace the earlier one.
  void aDocumentThatIsNoObjectGivesAnEmptyFolder() {
    test::TempDir dir;
    const auto zip = dir.path() / "x.zip";
    for (const char* document : {R"([{"a":1}])", "\"text\"", "null"}) {
      QVERIFY(zipExport(document, "Acme", zip));
      QCOMPARE(readZip(zip), (std::map<std::string, std::string>{{"Acme export/", ""}}));
    }
  }

  // Separators and control characters each become one underscore, and so does each dot at the
  // start; later dots stay. In "../../etc" the leading dots give two underscores and the slash a
  // third, then the second pair of dots is kept and its slash replaced.
  void namesFromOutsideStayOneComponent_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("component");
    QTest::newRow("plain") << "Acme Ltd"
                           << "Acme Ltd";
    QTest::newRow("parent") << ".."
                            << "__";
    QTest::newRow("climbing") << "../../etc"
                              << "___.._etc";
    QTest::newRow("hidden") << ".config"
                            << "_config";
    QTest::newRow("inner dots stay") << "a..b"
                                     << "a..b";
    QTest::newRow("backslash") << "a\\b"
                               << "a_b";
    QTest::newRow("control") << "a\tb\x7f"
                             << "a_b_";
    QTest::newRow("unicode") << "Café ☕"
                             << "Café ☕";
    // An empty name stays empty here; the fallback to "Workspace" belongs to exportStem.
    QTest::newRow("empty") << ""
                           << "";
  }
  void namesFromOutsideStayOneComponent() {
    QFETCH(QString, name);
    QFETCH(QString, component);
    QCOMPARE(QString::fromStdString(exportComponent(name.toStdString())), component);
  }

  void unsafeNamesAreReplacedAndTheUnusableSkipped() {
    test::TempDir dir;
    const auto zip = dir.path() / "x.zip";
    // "tasks" would take the name the renamed "issues" has: both are kept.
    QVERIFY(zipExport(R"({"../up":1,"a/b":2,"":3,"issues":[],"tasks":[]})", "../Acme", zip));
    std::vector<std::string> names;
    for (const auto& [name, text] : readZip(zip)) names.push_back(name);
    // The empty key has no file. "tasks 2.json" comes before "tasks.json" because the map sorts by
    // bytes and a blank is less than a dot.
    QCOMPARE(names, (std::vector<std::string>{
                        "___Acme export/", "___Acme export/___up.json", "___Acme export/a_b.json",
                        "___Acme export/tasks 2.json", "___Acme export/tasks.json"}));
    QCOMPARE(exportStem(""), std::string("Workspace"));
    // The fallback is only for an empty name: a slash has already become an underscore, which is a
    // usable name.
    QCOMPARE(exportStem("/"), std::string("_"));
  }

  void aFailedWriteKeepsTheOldFile() {
    test::TempDir dir;
    const auto zip = dir.path() / "Acme export.zip";
    std::ofstream(zip) << "the earlier export";
    // Text that does not compress, so the archive outgrows the file size limit below.
    std::mt19937 random(7);
    // A random letter out of 26 holds about 4.7 bits, so 200,000 of them need over 100 KB however
    // well they are packed, far above the limit of 4096 bytes. The fixed seed gives the same text
    // on each run.
    std::string noise;
    for (int i = 0; i < 200000; ++i) noise += static_cast<char>('a' + random() % 26);
    const std::string document = "{\"issues\":[\"" + noise + "\"]}";

    // A write past the size limit raises this signal, which by default ends the process. Ignored,
    // it lets the write fail with an error that zipExport can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto written = zipExport(document, "Acme", zip);
    // The limit goes back before the checks, because a failed check returns at once and would
    // leave later writes limited.
    setrlimit(RLIMIT_FSIZE, &old);

    QVERIFY(!written);
    QCOMPARE(written.error(), std::string(kSaveFailed));
    QCOMPARE(readFile(zip), std::string("the earlier export"));
    QCOMPARE(folderEntries(dir.path()), std::vector<std::string>{"Acme export.zip"});

    // No folder to write into: the same text.
    const auto nowhere = zipExport("{}", "Acme", dir.path() / "missing" / "x.zip");
    QVERIFY(!nowhere);
    QCOMPARE(nowhere.error(), std::string(kSaveFailed));
  }

  void anUnreadableDocumentWritesNothing() {
    test::TempDir dir;
    const auto zip = dir.path() / "x.zip";
    std::ofstream(zip) << "kept";
    const auto written = zipExport("{\"issues\":", "Acme", zip);
    QVERIFY(!written);
    // A parse error tells where the text broke off, unlike a failed write, which gives the fixed
    // kSaveFailed text.
    QVERIFY(written.error().find("line 1 column") != std::string::npos);
    QCOMPARE(readFile(zip), std::string("kept"));
    QCOMPARE(folderEntries(dir.path()), std::vector<std::string>{"x.zip"});
  }
};

VUSK_QT_TEST_GUILESS(ExportTest)
#include "export_test.moc"
