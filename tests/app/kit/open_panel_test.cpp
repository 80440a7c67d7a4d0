// The open panel of every file choice: where it starts, and the sizes Qt's own dialog lists.

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "app/kit/FileFolders.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"

using vusk::kit::FileFolders;

namespace {

// Walks the tree depth first and gathers each non-empty string in a "text" property. It follows
// both QObject children and visual children, because an item's visual parent need not be its
// QObject parent. An item reached both ways is listed twice, so callers should ask what the list
// contains, not count it.
void texts(QObject* item, QStringList& out) {
  const QVariant text = item->property("text");
  if (text.typeId() == QMetaType::QString && !text.toString().isEmpty()) out << text.toString();
  for (QObject* child : item->children()) texts(child, out);
  if (auto* quick = qobject_cast<QQuickItem*>(item))
    for (QQuickItem* child : quick->childItems()) texts(child, out);
}

}  // namespace

class OpenPanelTest : public QObject {
  Q_OBJECT

 private slots:
  // It starts in the home folder, then wherever the person last chose a file from.
  void startsWhereThePersonLastChose() {
    // The instance is shared by the whole process, so the home folder check holds only before the
    // first choice. Qt Test runs slots in the order they are declared: keep this one ahead of
    // slots that call chose().
    auto& folders = FileFolders::shared();
    QCOMPARE(folders.start(), QUrl::fromLocalFile(QDir::homePath()));
    QTemporaryDir dir;
    folders.chose(QUrl::fromLocalFile(dir.filePath("a.txt")));
    QCOMPARE(folders.start(), QUrl::fromLocalFile(dir.path()));
    folders.chose(QUrl(QStringLiteral("https://example.test/x.txt")));  // not a file: kept
    QCOMPARE(folders.start(), QUrl::fromLocalFile(dir.path()));
  }

  // Files of 2 GiB and more are listed with their size, never a negative one.
  void listsLargeFilesWithTheirSize() {
    QTemporaryDir dir;
    // The cast comes before the shift because 2 << 30 is 2147483648, one past the largest 32-bit
    // int.
    for (const auto& [name, size] :
         {std::pair{"two.bin", qint64(2) << 30}, std::pair{"five.bin", qint64(5) << 30}}) {
      QFile file(dir.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(size));  // sparse: no space taken
    }
    // The choice comes before the panel is created, since its currentFolder is checked below
    // before open() is called.
    FileFolders::shared().chose(QUrl::fromLocalFile(dir.filePath("two.bin")));

    QQmlEngine engine;
    vusk::app::addModuleImportPath(engine);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Vusk.Kit\n"
        "Window { width: 800; height: 600; visible: true\n"
        "  property alias panel: panel\n  OpenPanel { id: panel } }\n",
        QUrl(QStringLiteral("qrc:/OpenPanelTest.qml")));
    // Declared after the engine and the component, so it is destroyed before them.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* panel = root->property("panel").value<QObject*>();
    QCOMPARE(panel->property("currentFolder").toUrl(), QUrl::fromLocalFile(dir.path()));
    QMetaObject::invokeMethod(panel, "open");
    QStringList shown;
    // The list fills while events run, so the lambda is called again on each try. Clearing first
    // leaves in shown just the last walk, which the checks below read.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          shown.clear();
          texts(window->contentItem(), shown);
          return shown.contains(QStringLiteral("five.bin"));
        }(),
        5000);
    QVERIFY2(shown.contains(QStringLiteral("2.00 GiB")), qPrintable(shown.join(" | ")));
    QVERIFY2(shown.contains(QStringLiteral("5.00 GiB")), qPrintable(shown.join(" | ")));
    // Cut to a signed 32-bit number, 2 GiB would read as -2147483648.
    for (const QString& text : shown) QVERIFY2(!text.startsWith(u'-'), qPrintable(text));
    if (const QString dir = qEnvironmentVariable("VUSK_KIT_SHOTS"); !dir.isEmpty())
      window->grabWindow().save(dir + "/open-panel.png");
  }
};

QTEST_MAIN(OpenPanelTest)
#include "open_panel_test.moc"
