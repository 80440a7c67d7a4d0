// The whole app window over the local server, Ada signed in, left alone on each space: nothing
// is drawn while nothing moves. A caret blinking in a focused field is the one thing that may
// draw, and only while the window has the focus. Frames are counted, not timed, so the machine's
// load does not change the verdict.

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QtTest>

#include "app/docs/EditorEngine.h"
#include "app/kit/CaretRest.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "tests/app/qt_tests.h"
#include "tests/app/shell/main_window.h"
#include "tests/qml/settled.h"

using namespace vusk;

namespace idle_test {

// Long enough for anything that repeats faster than a minute's clock to show: a caret blinks
// every half flash time, a second's clock once a second.
constexpr int kRestMs = 1100;

// What keeps a window drawing: running animations and repeating timers, and where they live.
void running(QObject* object, QStringList& out) {
  const auto where = [object] {
    QString path;
    for (QObject* o = object; o != nullptr && path.count(u'<') < 3; o = o->parent())
      path += QStringLiteral(" < ") + QString::fromLatin1(o->metaObject()->className());
    if (auto* context = qmlContext(object))
      path += QStringLiteral(" in ") + context->baseUrl().toString();
    return path;
  };
  const QByteArray type = object->metaObject()->className();
  if (type.contains("Animation") && object->property("running").toBool())
    out.append(QStringLiteral("animation") + where());
  if (type == "QQmlTimer" && object->property("running").toBool() &&
      object->property("repeat").toBool())
    out.append(QStringLiteral("timer ") + object->property("interval").toString() + where());
  for (QObject* child : object->children()) running(child, out);
}

}  // namespace idle_test

using namespace idle_test;

class IdleTest : public QObject, test::MainWindow {
  Q_OBJECT

  int frames = 0;

  // The frames drawn over the rest, once what the last step started has been drawn: its reads
  // done, then a moment without a frame (a slide, a fade, pictures coming in end first). What
  // never stops finds no such moment and is counted all the same.
  int framesAtRest(bool unfocused = false) {
    if (!test::settled(*m)) return -1;
    // A view that opened may have given its field the focus.
    for (int i = 0; unfocused && i < 5 && window->activeFocusItem(); ++i)
      window->activeFocusItem()->setFocus(false);
    int seen = -1;
    QElapsedTimer waited;
    waited.start();
    while (seen != frames && waited.elapsed() < 5000) {
      seen = frames;
      QTest::qWait(300);
    }
    frames = 0;
    QTest::qWait(kRestMs);
    return frames;
  }
  [[nodiscard]] QString whatRuns() const {
    QStringList out;
    running(window, out);
    return out.join(QStringLiteral("\n  "));
  }

 public:
  static void initMain() { docs::EditorEngine::prepare(); }

 private slots:
  void initTestCase() {
    QVERIFY(open());
    connect(window, &QQuickWindow::frameSwapped, this, [this] { ++frames; });
  }

  void cleanupTestCase() { close(); }

  // No field has the focus: not one frame on any space's home.
  void everySpaceAtRest() {
    for (const auto space : app::allCases<app::AppSpace>()) {
      m->setSelection(std::nullopt);
      m->setSpace(space);
      const int drawn = framesAtRest(true);
      QVERIFY2(drawn == 0, qPrintable(QStringLiteral("%1: %2 frames at rest\n  %3")
                                          .arg(QString::fromUtf8(app::text(space)))
                                          .arg(drawn)
                                          .arg(whatRuns())));
    }
  }

  // The composer's caret blinks, under a channel's huddle bar: one frame a blink while the window
  // has the focus, none once another window took it.
  void aFocusedFieldDrawsOnlyItsCaret() {
    m->setSpace(app::AppSpace::chat);
    m->setSelection(app::Destination::channel(live->seed.general.str()));
    // "#general" has a huddle on: its bar shows its minutes, which change once a minute.
    QTRY_VERIFY(test::findItem(window->contentItem(), "huddleBar") != nullptr &&
                test::findItem(window->contentItem(), "huddleBar")->isVisible());
    QVERIFY(framesAtRest(true) <= 1);
    QQuickItem* field = test::findItem(window->contentItem(), "composerField");
    QVERIFY(field != nullptr);
    QMetaObject::invokeMethod(field, "focusField");
    QTRY_VERIFY(field->property("focused").toBool());
    const int blinks = kRestMs / (QGuiApplication::styleHints()->cursorFlashTime() / 2);
    const int drawn = framesAtRest();
    QVERIFY2(drawn > 0 && drawn <= blinks + 1,
             qPrintable(QStringLiteral("%1 frames for %2 blinks\n  %3")
                            .arg(drawn)
                            .arg(blinks)
                            .arg(whatRuns())));

    QQuickWindow other;
    other.resize(200, 100);
    other.show();
    other.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_VERIFY(!window->isActive());
    QCOMPARE(framesAtRest(), 0);
    other.close();
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
  }

  // Left alone for a while, the caret stops blinking and draws nothing more; the next key wakes
  // it, at the desktop's rate.
  void aCaretRestsWithoutInput() {
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QQuickItem* field = test::findItem(window->contentItem(), "composerField");
    QVERIFY(field != nullptr);
    QMetaObject::invokeMethod(field, "focusField");
    QTRY_VERIFY(field->property("focused").toBool());
    kit::CaretRest rest(nullptr, std::chrono::milliseconds(1500));
    QTRY_VERIFY_WITH_TIMEOUT(rest.resting(), 10000);
    const int drawn = framesAtRest();
    QVERIFY2(drawn == 0,
             qPrintable(QStringLiteral("%1 frames at rest\n  %2").arg(drawn).arg(whatRuns())));

    QTest::keyClick(window, Qt::Key_Shift);
    QVERIFY(!rest.resting());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
    frames = 0;
    QTest::qWait(kRestMs);
    QVERIFY(frames > 0);
  }
};

VUSK_QT_TEST(IdleTest)
#include "idle_test.moc"
