// vusk-gallery: shows every component of the kit and the rich-text views (over a session core
// without a client, its catalogue the tests' sample one). With --shots DIR it writes one PNG per
// component, text scale and preset theme, and one of a sheet in the modal host, then exits.

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/kit/DatePickers.h"
#include "app/kit/Days.h"
#include "app/kit/LayoutScale.h"
#include "app/kit/Modal.h"
#include "app/kit/Theme.h"
#include "app/plugins.h"
#include "app/richtext/RichTextState.h"
#include "app/services/VuskApp.h"
#include "tests/qml/offline_model.h"
#include "tests/qml/richtext/sample_refs.h"

namespace {

// The main window's modal slot, which the session core holds in the app.
class GallerySlot : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant modal READ modal WRITE setModal NOTIFY modalChanged)

 public:
  [[nodiscard]] QVariant modal() const { return modal_; }
  void setModal(const QVariant& modal) {
    modal_ = modal;
    emit modalChanged();
  }

 signals:
  void modalChanged();

 private:
  QVariant modal_;
};

// Lets the scene settle: pending bindings, image loads and the animations of the kit.
void settle(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

QString scaleText(double scale) { return QString::number(scale, 'f', 2); }

// With `sample`, every text scale in the first preset and every preset at scale 1 (the presets
// differ only in colour, so the other pairs draw the same layouts; drawing the tall window with
// its shadows in software is what a run costs).
int writeShots(QQuickWindow& window, const QString& folder, bool sample) {
  QDir().mkpath(folder);
  const QList<double> scales{0.85, 1.0, 1.5, 2.0};
  const QList<vusk::kit::Theme> presets = vusk::kit::Theme::presets();
  int written = 0;
  for (int preset = 0; preset < presets.size(); ++preset) {
    window.setProperty("presetIndex", preset);
    const QString theme = presets[preset].name().toLower();
    for (double scale : scales) {
      if (sample && preset > 0 && scale != 1.0) continue;
      vusk::kit::LayoutScale::shared().setValue(scale);
      settle(100);
      // Tall enough for every section, so none is cut off.
      auto* flick = window.findChild<QQuickItem*>(QStringLiteral("flick"));
      window.resize(1440,
                    std::max(900, static_cast<int>(flick->property("contentHeight").toDouble())));
      settle(150);
      // One comment row shows its hovered look.
      if (auto* hover = window.findChild<QQuickItem*>(QStringLiteral("galleryHover"))) {
        const QPointF at = hover->mapToScene(QPointF(hover->width() / 2, 10));
        QMouseEvent move(QEvent::MouseMove, at, at, window.mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        settle(50);
      }
      const QImage frame = window.grabWindow();
      const qreal ratio = frame.width() / qreal(window.width());
      for (QQuickItem* section : window.findChildren<QQuickItem*>()) {
        const QString name = section->objectName();
        if (!name.startsWith(u"shot:")) continue;
        const QRectF area =
            section->mapRectToScene(QRectF(0, 0, section->width(), section->height()));
        const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect();
        const QString file =
            QStringLiteral("%1/%2-%3-%4.png").arg(folder, name.mid(5), theme, scaleText(scale));
        if (!frame.rect().contains(pixels)) continue;
        if (frame.copy(pixels).save(file)) ++written;
      }
      // A sheet with six fields, opened in the host over the dimmed window.
      window.resize(1440, 900);
      QObject* presenter = window.property("sheetPresenter").value<QObject*>();
      presenter->setProperty("presented", true);
      settle(400);
      if (window.grabWindow().save(
              QStringLiteral("%1/modal-sheet-%2-%3.png").arg(folder, theme, scaleText(scale)))) {
        ++written;
      }
      presenter->setProperty("presented", false);
      settle(250);
    }
  }
  vusk::kit::LayoutScale::shared().setValue(1.0);
  std::printf("vusk-gallery: %d shots in %s\n", written, qPrintable(folder));
  return written > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("vusk-gallery"));
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption shots(QStringLiteral("shots"),
                                 QStringLiteral("Write the PNGs into <dir> and exit."),
                                 QStringLiteral("dir"));
  parser.addOption(shots);
  const QCommandLineOption sample(
      QStringLiteral("sample"),
      QStringLiteral("With --shots: every text scale in one preset, every preset at scale 1."));
  parser.addOption(sample);
  parser.process(app);

  GallerySlot slot;
  vusk::kit::ModalSlots::shared().setMain(&slot);

  // The pickers' today, so their shots stay the same from day to day.
  vusk::kit::PickerClock::pinToday(QStringLiteral("2026-01-14"));
  // And the clock of the short and long times.
  const QDateTime now(QDate(2026, 1, 14), QTime(15, 5), QTimeZone::systemTimeZone());
  vusk::kit::Days::pinShared(now);

  // The model outlives the engine whose views read it.
  QTemporaryDir dir;
  std::unique_ptr<vusk::app::SessionCore> model;
  std::unique_ptr<vusk::richtext::RichTextState> richtext;
  QQmlApplicationEngine engine;
  model = vusk::app::installOfflineModel(engine, dir);
  model->setMembers(vusk::sample::members());
  engine.rootContext()->setContextProperty(QStringLiteral("galleryNow"),
                                           double(now.toSecsSinceEpoch()));
  richtext = std::make_unique<vusk::richtext::RichTextState>(*model);
  richtext->setCatalogSource([] { return vusk::sample::catalog(); });
  engine.load(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
  if (window == nullptr) return 1;

  if (parser.isSet(shots)) {
    settle(300);
    return writeShots(*window, parser.value(shots), parser.isSet(sample));
  }
  return QGuiApplication::exec();
}

#include "gallery.moc"
