// The committed editor bundle was built from the sources beside it: its first line names the
// SHA-256 of the lock file and of every source, and they must all still match (rebuild with
// scripts/editor when they do not).

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "tests/app/qt_tests.h"

namespace {

QByteArray sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

}  // namespace

class EditorBundleTest : public QObject {
  Q_OBJECT

 private slots:
  void theHeaderNamesEverySourceWithItsHash() {
    const QString lock = QFINDTESTDATA("../../../app/docs/Editor/package-lock.json");
    QVERIFY2(!lock.isEmpty(), "the editor's sources are not beside the test");
    const QDir editor = QFileInfo(lock).dir();

    // The bundle the app serves, not only the file in the tree.
    QFile bundle(":/Vusk/Docs/Editor/editor.js");
    QVERIFY2(bundle.open(QIODevice::ReadOnly), "the app carries no editor bundle");
    const QString header = QString::fromUtf8(bundle.readLine()).trimmed();
    static const QRegularExpression form(
        QStringLiteral("^/\\* vusk-editor ((?:\\S+=[0-9a-f]{64} ?)+) \\*/$"));
    const auto match = form.match(header);
    QVERIFY2(match.hasMatch(), qPrintable(header.left(200)));
    QMap<QString, QByteArray> named;
    for (const QString& entry : match.captured(1).split(' ', Qt::SkipEmptyParts)) {
      const auto at = entry.lastIndexOf('=');
      named.insert(entry.left(at), entry.mid(at + 1).toLatin1());
    }

    QStringList sources{"package-lock.json"};
    for (const QString& name : QDir(editor.filePath("src")).entryList(QDir::Files, QDir::Name))
      sources << "src/" + name;
    QCOMPARE(named.keys(), sources);
    for (const QString& source : sources)
      QVERIFY2(named.value(source) == sha256Of(editor.filePath(source)),
               qPrintable(source + " changed since the bundle was built: run scripts/editor"));

    QFile tree(editor.filePath("dist/editor.js"));
    QVERIFY(tree.open(QIODevice::ReadOnly));
    QVERIFY2(tree.readAll() == (bundle.seek(0), bundle.readAll()),
             "the app's bundle is the committed one");
  }
};

VUSK_QT_TEST_GUILESS(EditorBundleTest)
#include "bundle_test.moc"
