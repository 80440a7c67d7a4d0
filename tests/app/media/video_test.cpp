// The background blur: the figure over the face stays sharp and the rest changes, the figure
// holds a lost face for a second and then stands centred, and one processor serves several tracks.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QVideoSink>
#include <QtTest>
#include <thread>

#include "app/calls/TrackSink.h"
#include "app/platform/media/BlurProcessor.h"
#include "app/platform/media/Capture.h"
#include "app/platform/media/RtcEngine.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "tests/app/qt_tests.h"
#include "tests/support/media/FakeEngine.h"

using namespace vusk::media;

namespace {

// Fine stripes: anything blurred comes out grey, anything kept keeps its stripes.
QImage stripes(QSize size = {1280, 720}) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) line[x] = (x / 2 + y / 2) % 2 ? 0xFFFFFFFF : 0xFF000000;
  }
  return image;
}

struct FakeTime {
  std::chrono::steady_clock::time_point now{std::chrono::seconds(100)};
  BlurProcessor::Clock clock() {
    return [this] { return now; };
  }
};

bool kept(const QImage& in, const QImage& out, QPoint p) { return in.pixel(p) == out.pixel(p); }

}  // namespace

class VideoTest : public QObject {
  Q_OBJECT

 private slots:
  void theFigureOverTheFaceStaysSharp() {
    FakeTime time;
    // A face in the top left quarter of the small copy: 40 × 40 at (40, 20), so 160 × 160 at
    // (160, 80) in the picture.
    int looks = 0;
    BlurProcessor blur(
        [&](const QImage& small) {
          ++looks;
          if (small.size() != QSize(320, 180) || small.format() != QImage::Format_Grayscale8)
            return std::optional<QRect>();
          return std::optional(QRect(40, 20, 40, 40));
        },
        time.clock());
    const QImage in = stripes();
    QImage out = blur.process(in);
    QCOMPARE(out.size(), in.size());
    QCOMPARE(blur.faceBox(in.size()), std::optional(QRect(160, 80, 160, 160)));
    const QRectF figure = BlurProcessor::figureFrame(QRectF(160, 80, 160, 160));
    QCOMPARE(figure, QRectF(64, 35.2, 352, 368));
    QVERIFY(kept(in, out, {240, 160}));              // the face's centre
    QVERIFY(kept(in, out, {240, 320}));              // the shoulders, below it
    QVERIFY(kept(in, out, {240, 700}));              // the body, on to the bottom edge
    QVERIFY(!kept(in, out, {1200, 100}));            // far right
    QVERIFY(!kept(in, out, {30, 700}));              // beside the shoulders
    QVERIFY(!kept(in, out, {240 + 100 + 30, 100}));  // beside the head, past the feather

    // The face is looked for every sixth frame only.
    for (int i = 0; i < 5; ++i) blur.process(in);
    QCOMPARE(looks, 1);
    blur.process(in);
    QCOMPARE(looks, 2);
  }

  void aLostFaceHoldsASecondThenTheFigureStandsCentred() {
    FakeTime time;
    bool face = true;
    BlurProcessor blur(
        [&](const QImage&) { return face ? std::optional(QRect(10, 10, 40, 40)) : std::nullopt; },
        time.clock());
    const QImage in = stripes();
    blur.process(in);
    face = false;
    time.now += std::chrono::milliseconds(900);
    for (int i = 0; i < 6; ++i) blur.process(in);
    QVERIFY(blur.faceBox(in.size()).has_value());
    QImage out = blur.process(in);
    QVERIFY(kept(in, out, {120, 120}));  // still the old place

    time.now += std::chrono::milliseconds(200);
    for (int i = 0; i < 5; ++i) out = blur.process(in);
    QCOMPARE(blur.faceBox(in.size()), std::nullopt);
    QVERIFY(!kept(in, out, {120, 120}));
    const QRectF centred = BlurProcessor::centredFrame(in.size());
    QCOMPARE(centred.bottom(), 720.0);
    QCOMPARE(centred.center().x(), 640.0);
    QVERIFY(kept(in, out, {640, 719}));  // the shoulders on the bottom edge
    QVERIFY(
        kept(in, out,
             centred.topLeft().toPoint() + QPoint(centred.width() / 2, centred.height() * 0.34)));
  }

  void oneProcessorServesSeveralTracks() {
    FakeEngine engine;
    auto blur = std::make_shared<BlurProcessor>(
        [](const QImage&) { return std::optional(QRect(140, 40, 40, 40)); });
    auto first = std::dynamic_pointer_cast<FakeVideoTrack>(engine.makeCameraTrack({}, blur));
    auto second = std::dynamic_pointer_cast<FakeVideoTrack>(engine.makeCameraTrack({}, blur));
    QVERIFY(first && second);
    QCOMPARE(first->processor(), second->processor());
    QVideoSink sink;
    second->attach(&sink);

    const QImage small = stripes({640, 360});
    const QImage large = stripes();
    std::thread a([&] {
      for (int i = 0; i < 12; ++i) first->push(small);
    });
    std::thread b([&] {
      for (int i = 0; i < 12; ++i) second->push(large);
    });
    a.join();
    b.join();
    QCOMPARE(first->latest().size(), small.size());
    QCOMPARE(second->latest().size(), large.size());
    QVERIFY(first->latest() != small);
    QVERIFY(second->latest() != large);
    QTRY_COMPARE(sink.videoFrame().size(), large.size());
    second->detach(&sink);
  }

  // The engine's own camera track (the pre-join preview) on the test picture: its frames come
  // through its processor, blurred, until it stops.
  void aPreviewTrackCarriesProcessedFrames() {
    qputenv("VUSK_TEST_MEDIA", "1");
    RtcEngine engine;
    auto blur = std::make_shared<BlurProcessor>(
        [](const QImage&) { return std::optional(QRect(140, 40, 40, 40)); });
    auto track = engine.makeCameraTrack(CaptureOptions{}, blur);
    QCOMPARE(track->processor(), std::static_pointer_cast<VideoProcessor>(blur));
    QVideoSink sink;
    track->attach(&sink);
    std::mutex mu;
    std::optional<Outcome> started, stopped;
    track->start([&](Outcome r) {
      std::lock_guard lock(mu);
      started = r;
    });
    // The test picture is flat colour with a moving bar, two colours a row; blurred, the bar's
    // edges soften into more.
    auto coloursOfRow = [&] {
      const QImage shown = sink.videoFrame().toImage().convertToFormat(QImage::Format_RGB32);
      QSet<QRgb> colours;
      for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, 20));
      return colours.size();
    };
    QTRY_VERIFY(sink.videoFrame().isValid() && coloursOfRow() > 2);
    QCOMPARE(sink.videoFrame().size(), QSize(640, 360));
    {
      std::lock_guard lock(mu);
      QVERIFY(started && *started);
    }

    track->stop([&](Outcome r) {
      std::lock_guard lock(mu);
      stopped = r;
    });
    QTRY_VERIFY([&] {
      std::lock_guard lock(mu);
      return stopped && *stopped;
    }());
    track->detach(&sink);
    QVideoSink after;
    track->attach(&after);
    QTest::qWait(150);
    QVERIFY(!after.videoFrame().isValid());
    track->detach(&after);
  }

  void theNearestCameraFormatIsTaken_data() {
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QList<QPointF>>("rates");  // min, max
    QTest::addColumn<int>("chosen");
    const QPointF any(5, 60), slow(5, 15);
    QTest::newRow("exact") << QList<QSize>{{640, 480}, {1280, 720}, {1920, 1080}}
                           << QList<QPointF>{any, any, any} << 1;
    QTest::newRow("the size first")
        << QList<QSize>{{1280, 720}, {1920, 1080}} << QList<QPointF>{slow, any} << 0;
    QTest::newRow("then the rate")
        << QList<QSize>{{1280, 720}, {1280, 720}} << QList<QPointF>{slow, QPointF(30, 30)} << 1;
    QTest::newRow("nearest size") << QList<QSize>{{640, 360}, {1920, 1080}, {1024, 576}}
                                  << QList<QPointF>{any, any, any} << 2;
    QTest::newRow("none") << QList<QSize>{} << QList<QPointF>{} << -1;
  }
  void theNearestCameraFormatIsTaken() {
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<QPointF>, rates);
    QFETCH(int, chosen);
    std::vector<CameraFormat> formats;
    for (qsizetype i = 0; i < sizes.size(); ++i)
      formats.push_back({sizes[i], float(rates[i].x()), float(rates[i].y())});
    const auto got = nearestFormat(formats, CaptureOptions{});
    QCOMPARE(got ? int(*got) : -1, chosen);
  }

  void aViewShowsTheTrackItIsGiven() {
    FakeEngine engine;
    auto first = std::dynamic_pointer_cast<FakeVideoTrack>(engine.makeCameraTrack({}, nullptr));
    auto second = std::dynamic_pointer_cast<FakeVideoTrack>(engine.makeCameraTrack({}, nullptr));
    QQmlEngine qml;
    vusk::app::addModuleImportPath(qml);
    QQmlComponent component(&qml);
    component.setData("import Vusk.Calls\nVideoView { width: 64; height: 36; mirrored: true }", {});
    std::unique_ptr<QObject> view(component.create());
    QVERIFY2(view, qPrintable(component.errorString()));
    auto* binding = view->findChild<vusk::calls::TrackSink*>();
    QVERIFY(binding);
    auto* sink = qobject_cast<QVideoSink*>(binding->videoSink());
    QVERIFY(sink);

    view->setProperty("track", QVariant::fromValue(vusk::calls::TrackRef(first)));
    first->push(stripes({64, 36}));
    QTRY_COMPARE(sink->videoFrame().size(), QSize(64, 36));
    // Another track: the first one's frames no longer reach the view, and its picture is gone.
    view->setProperty("track", QVariant::fromValue(vusk::calls::TrackRef(second)));
    QVERIFY(!sink->videoFrame().isValid());
    first->push(stripes({32, 18}));
    second->push(stripes({48, 27}));
    QTRY_COMPARE(sink->videoFrame().size(), QSize(48, 27));
    view->setProperty("track", QVariant());
    first->push(stripes({32, 18}));
    second->push(stripes({32, 18}));
    QTest::qWait(20);
    QVERIFY(!sink->videoFrame().isValid());
  }
};

VUSK_QT_TEST(VideoTest)
#include "video_test.moc"
