// The pre-join window's rules and state: the meter's levels and bars, the toggles' styles, the
// meeting pane's sentences, the time text, the device names, and the preview's restarts on the
// scripted media engine (held, failed and overlapping starts).

#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>
#include <vector>

#include "app/calls/PrejoinMediaLogic.h"
#include "app/calls/PrejoinRules.h"
#include "app/kit/Days.h"
#include "app/platform/media/LevelTap.h"
#include "tests/app/qt_tests.h"
#include "tests/support/media/FakeEngine.h"

using namespace vusk;
using namespace vusk::calls;
using media::AudioDevice;
using media::LevelTap;
using media::Operation;

namespace {

// A camera as the first-camera rule sees one.
struct TestCamera {
  // An empty name stands for no camera, so a default-made TestCamera is null.
  QString name;
  [[nodiscard]] bool isNull() const { return name.isEmpty(); }
  bool operator==(const TestCamera&) const = default;
};

}  // namespace

// Named, not file-local: the test class holds one, and GCC warns of a class holding a file-local
// type outside the main file, which this source is in a unity build.
namespace prejoin_test {

// Works both ways: a test fills in the lists, the current devices and the system name, and the
// setters log here what the state picked. Each device is written as its name, then its id.
struct DeviceScript {
  std::vector<AudioDevice> inputs, outputs;
  AudioDevice input, output;
  QString systemMic;
  std::vector<AudioDevice> setInputs, setOutputs;
};

}  // namespace prejoin_test
using prejoin_test::DeviceScript;

namespace {

// The callbacks hold the script by reference. A change made after the state is built shows at the
// next read, and the script must outlive the state.
PrejoinMediaLogic::Devices scripted(DeviceScript& d) {
  PrejoinMediaLogic::Devices out;
  // No cameras are listed, yet previews still start, because the tracks come from the fake engine.
  out.cameras = [] { return QList<media::CameraDevice>{}; };
  out.defaultCamera = [] { return media::CameraDevice(); };
  out.inputs = [&d] { return d.inputs; };
  out.outputs = [&d] { return d.outputs; };
  out.currentInput = [&d] { return d.input; };
  out.currentOutput = [&d] { return d.output; };
  out.systemMicName = [&d] { return d.systemMic; };
  // Only logs the pick. The current input stays as it was until the test changes it by hand.
  out.setInput = [&d](const AudioDevice& a) { d.setInputs.push_back(a); };
  out.setOutput = [&d](const AudioDevice& a) { d.setOutputs.push_back(a); };
  out.meter = {};  // no microphone: no meter
  return out;
}

// A processor that leaves the picture alone.
struct PassThrough final : media::VideoProcessor {
  QImage process(const QImage& frame) override { return frame; }
};

}  // namespace

// Runs the pre-join rules as plain functions and the media state on a fake engine. Starts and
// stops finish later, on the event loop, so the tests wait with settle(), or hold an operation in
// the engine to act while it is under way.
class PrejoinTest : public QObject {
  Q_OBJECT

  std::shared_ptr<media::FakeEngine> engine;
  DeviceScript devices;
  // Counts calls of the blur factory, to show that a processor is made once and then kept.
  int blursMade = 0;

  // Fill in the device script first when a test reads the names straight after this call, as
  // deviceNames does.
  std::unique_ptr<PrejoinMediaLogic> make() {
    return std::make_unique<PrejoinMediaLogic>(engine, scripted(devices), [this] {
      ++blursMade;
      return std::make_shared<PassThrough>();
    });
  }
  // Gives null while there is no preview, so wait for previewShown() before using the result. The
  // raw pointer does not keep the track alive.
  static media::FakeVideoTrack* fake(const PrejoinMediaLogic& s) {
    return dynamic_cast<media::FakeVideoTrack*>(s.preview().get());
  }
  // Waits until the state has settled: no restart and no stop still under way.
  static bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

 private slots:
  // A new engine each time, so an operation held or failed in one test does not carry over to the
  // next.
  void init() {
    engine = std::make_shared<media::FakeEngine>();
    devices = {};
    blursMade = 0;
  }
  void cleanup() {
    QTest::qWait(20);  // the stops that end() posted
    engine.reset();
  }

  // The expected level is twelve times the root mean square, capped at 1. A constant buffer's RMS
  // is its magnitude, so 0.05 gives 0.6, 0.0834 gives 1.0008 and is capped, and -1 counts as full
  // scale.
  void levelsOfABuffer_data() {
    QTest::addColumn<std::vector<float>>("samples");
    QTest::addColumn<int>("stride");
    QTest::addColumn<float>("level");
    QTest::newRow("silence") << std::vector<float>(1024, 0.0f) << 1 << 0.0f;
    QTest::newRow("all 0.05") << std::vector<float>(1024, 0.05f) << 1 << 0.6f;
    QTest::newRow("rms just above 1/12") << std::vector<float>(1024, 0.0834f) << 1 << 1.0f;
    QTest::newRow("full scale") << std::vector<float>(1024, -1.0f) << 1 << 1.0f;
    std::vector<float> stereo(2048, 0.9f);
    // Only channel 0 is quiet. Were the 0.9 of the other channel mixed in, the level would hit the
    // cap instead of 0.6.
    for (std::size_t i = 0; i < stereo.size(); i += 2) stereo[i] = 0.05f;
    QTest::newRow("channel 0 of two") << stereo << 2 << 0.6f;
  }
  void levelsOfABuffer() {
    QFETCH(std::vector<float>, samples);
    QFETCH(int, stride);
    QFETCH(float, level);
    // The count is in frames, not samples: 2048 samples with a stride of 2 make 1024 frames.
    const auto raw = LevelTap::raw(samples.data(), qsizetype(samples.size()) / stride, stride);
    QVERIFY(raw);
    QVERIFY2(std::abs(*raw - level) < 1e-5f, qPrintable(QString::number(*raw)));
  }

  void levelEdges() {
    QCOMPARE(LevelTap::raw(nullptr, 1024, 1), std::nullopt);
    const float one = 0.3f;
    // No frames read as silence, unlike a null buffer, which gives no reading.
    QCOMPARE(LevelTap::raw(&one, 0, 1), std::optional(0.0f));
    std::vector<float> nan(1024, 0.1f);
    // One bad sample spoils the whole reading. raw() passes it on as it is; applyLevel() is where
    // it gets dropped.
    nan[17] = std::numeric_limits<float>::quiet_NaN();
    const auto raw = LevelTap::raw(nan.data(), 1024, 1);
    QVERIFY(raw && !std::isfinite(*raw));
  }

  // Blocks of 1024 frames whatever the pieces the input hands over, down to split samples.
  void tapCountsWholeBlocks() {
    std::vector<float> readings;
    LevelTap tap(2, [&](float raw) { readings.push_back(raw); });
    // One frame short of two blocks, so the first pass must give exactly one reading.
    std::vector<float> stereo(2 * 2047);
    for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = i % 2 == 0 ? 0.05f : 1.0f;
    const auto* bytes = reinterpret_cast<const char*>(stereo.data());
    const auto size = qsizetype(stereo.size() * sizeof(float));
    // A float has 4 bytes and a stereo frame 8, so pieces of 7 cut through both. The 16376 bytes
    // leave a last piece of 3, hence the min.
    for (qsizetype at = 0; at < size; at += 7)
      tap.feed(bytes + at, std::min<qsizetype>(7, size - at));
    QCOMPARE(readings.size(), std::size_t(1));
    QVERIFY(std::abs(readings[0] - 0.6f) < 1e-5f);
    tap.feed(bytes, 2 * sizeof(float));  // the 2048th frame completes the second block
    QCOMPARE(readings.size(), std::size_t(2));
  }

  void levelSmoothsAndDropsNonFinite() {
    auto s = make();
    QSignalSpy changed(s.get(), &PrejoinMediaLogic::levelChanged);
    // Each step covers 0.4 of the way to the new reading: 0 to 0.4, then 0.4 + 0.4 × 0.6 = 0.64,
    // then 0.64 + 0.4 × 0.36 = 0.784.
    for (float want : {0.4f, 0.64f, 0.784f}) {
      s->applyLevel(1.0f);
      QVERIFY2(std::abs(s->level() - want) < 1e-6f, qPrintable(QString::number(s->level())));
    }
    // Once mixed into the running level, a NaN would stay there for good. Such readings change
    // neither the level nor the signal count.
    s->applyLevel(std::numeric_limits<float>::quiet_NaN());
    s->applyLevel(std::numeric_limits<float>::infinity());
    QVERIFY(std::abs(s->level() - 0.784f) < 1e-6f);
    QCOMPARE(changed.count(), 3);

    // A reading posted from the meter's thread lands on the main thread, and not at all once the
    // state is gone.
    QPointer<PrejoinMediaLogic> alive(s.get());
    std::thread([alive] { PrejoinMediaLogic::postLevel(alive, 0.0f); }).join();
    QTRY_COMPARE(changed.count(), 4);
    std::thread([alive] { PrejoinMediaLogic::postLevel(alive, 1.0f); }).join();
    // The event loop does not run between the join and this reset, so the reading is still pending
    // when the state goes. The wait then gives it the chance to arrive.
    s.reset();
    QTest::qWait(10);
  }

  // Each bar grows with the level but never drops below 4 times the scale. At 0.5 the middle bars
  // halve to 6 and 8 while the first, 6 at full level, stops at 4. Scale 1.25 turns 16 into 20 and
  // the minimum into 5.
  void meterBars_data() {
    QTest::addColumn<float>("level");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<bool>("lit");
    QTest::newRow("1") << 1.0f << 1.0 << QList<int>{6, 12, 16, 9} << true;
    QTest::newRow("0.5") << 0.5f << 1.0 << QList<int>{4, 6, 8, 4} << true;
    QTest::newRow("0.25") << 0.25f << 1.0 << QList<int>{4, 4, 4, 4} << true;
    QTest::newRow("0.03") << 0.03f << 1.0 << QList<int>{4, 4, 4, 4} << true;
    // The same bars as the row before, but unlit: the cutoff lies above 0.02 and no higher than
    // 0.03.
    QTest::newRow("0.02") << 0.02f << 1.0 << QList<int>{4, 4, 4, 4} << false;
    QTest::newRow("0, scale 1.25") << 0.0f << 1.25 << QList<int>{5, 5, 5, 5} << false;
    QTest::newRow("1, scale 1.25") << 1.0f << 1.25 << QList<int>{8, 15, 20, 11} << true;
  }
  void meterBars() {
    QFETCH(float, level);
    QFETCH(double, scale);
    QFETCH(QList<int>, heights);
    QFETCH(bool, lit);
    const MicBars bars = micBars(level, scale);
    QCOMPARE(QList<int>(bars.heights.begin(), bars.heights.end()), heights);
    QCOMPARE(bars.lit, lit);
  }

  void toggleStyles_data() {
    QTest::addColumn<bool>("blur");
    QTest::addColumn<bool>("camera");
    QTest::addColumn<int>("style");
    QTest::newRow("blur off") << false << true << int(ToggleStyle::normal);
    QTest::newRow("blur off, camera off") << false << false << int(ToggleStyle::normal);
    QTest::newRow("blur on, camera on") << true << true << int(ToggleStyle::off);
    QTest::newRow("blur on, camera off") << true << false << int(ToggleStyle::highlight);
  }
  void toggleStyles() {
    QFETCH(bool, blur);
    QFETCH(bool, camera);
    QFETCH(int, style);
    // toggleStyle(false, false) is off, so the rows with blur off can only be normal if
    // blurToggleOn() gives true there. With blur on, its answer must change with the camera, since
    // the second argument is the same in both rows.
    QCOMPARE(int(toggleStyle(blurToggleOn(blur, camera), blur)), style);
    QCOMPARE(toggleStyle(false, false), ToggleStyle::off);  // the muted microphone
  }

  void paneSentences() {
    // A fixed locale keeps the joined names in US English, with the comma before "and", whatever
    // the machine is set to.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const auto sub = [&](std::vector<QString> names) { return prejoinSubtitle(names, us); };
    QCOMPARE(sub({}), QString("Nobody's in the call yet."));
    QCOMPARE(sub({"Ada"}), QString("Ada is already in the call."));
    QCOMPARE(sub({"Ada", "Ben"}), QString("Ada and Ben are already in the call."));
    QCOMPARE(sub({"Ada", "Ben", "Cy"}), QString("Ada, Ben, and Cy are already in the call."));
    // From four names on, two are shown and the rest counted: 4 - 2 = 2.
    QCOMPARE(sub({"Ada", "Ben", "Cy", "Dee"}),
             QString("Ada, Ben and 2 more are already in the call."));
    // Empty and repeated names count like others: five entries, the first two shown as they stand,
    // 3 more.
    QCOMPARE(sub({"", "Ada", "Ada", "", "Ben"}),
             QString(", Ada and 3 more are already in the call."));

    // The number present is not capped at the number invited. With nobody invited the text is
    // empty.
    QCOMPARE(guestCount(7, 5), QString("7 of 5 guests here"));
    QCOMPARE(guestCount(2, 5), QString("2 of 5 guests here"));
    QCOMPARE(guestCount(3, 0), QString());

    QCOMPARE(channelTitle("#design#"), QString("design"));
    // Marks go from both ends only; the one inside stays.
    QCOMPARE(channelTitle("##a#b##"), QString("a#b"));
    QCOMPARE(channelTitle("###"), QString());
  }

  // 23:30 to 00:30 shows the start's day only, without a year, in the person's zone.
  void whenText() {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Noon UTC on the day of the start, fixed so that the result does not depend on the real
    // clock.
    const auto now = [] { return QDateTime::fromSecsSinceEpoch(1773489600, QTimeZone::utc()); };
    const std::int64_t start = 1773531000;  // 2026-03-14 23:30 UTC
    const kit::Days utc(QTimeZone::utc(), now, us);
    // clock() takes minutes since midnight, so the end, 00:30 on the next day, is 30.
    QCOMPARE(prejoinWhen(utc, start, start + 3600),
             "Sat, Mar 14 \u00B7 " + utc.clock(23 * 60 + 30) + " to " + utc.clock(30));
    QVERIFY(utc.clock(30).startsWith("12:30"));
    const kit::Days tokyo(QTimeZone("Asia/Tokyo"), now, us);  // 08:30 and 09:30 the next day
    QCOMPARE(prejoinWhen(tokyo, start, start + 3600),
             "Sun, Mar 15 \u00B7 " + tokyo.clock(8 * 60 + 30) + " to " + tokyo.clock(9 * 60 + 30));
    const kit::Days far(QTimeZone::utc(), now, us);  // a start years away still shows no year
    // 3 × 366 days after the start falls in March 2029, so a year in the text would have to be
    // 2029.
    QVERIFY(
        !prejoinWhen(far, start + 3 * 366 * 86400, start + 3 * 366 * 86400 + 60).contains("2029"));
  }

  void silhouetteFitsItsFrame() {
    // The frame starts away from zero to show that the path moves with it. The figure keeps 40
    // clear at each side and 56 on top, and reaches the bottom: 440 - 80 = 360, 460 - 56 = 404.
    const QPainterPath p = silhouette(QRectF(10, 20, 440, 460));
    QCOMPARE(p.boundingRect(), QRectF(10 + 40, 20 + 56, 360, 404));
    QVERIFY(p.contains(QPointF(10 + 220, 20 + 150)));  // the head's centre
    QVERIFY(!p.contains(QPointF(10 + 30, 20 + 60)));
  }

  void deviceNames() {
    devices.inputs = {{"", "a"}, {"USB mic", "b"}, {"", "c"}};
    devices.outputs = {{"Speakers", "s"}, {"", "t"}};
    devices.input = {"", "a"};
    devices.output = {"", "t"};
    devices.systemMic = "Built-in microphone";
    auto s = make();
    // Devices without a name are left out of the lists, though one can still be the current
    // device.
    QCOMPARE(s->micNames(), QStringList{"USB mic"});
    QCOMPARE(s->speakerNames(), QStringList{"Speakers"});
    // A nameless current microphone takes the system's name, and the default text below once that
    // is empty too. The speaker goes straight to its default text.
    QCOMPARE(s->micName(), QString("Built-in microphone"));
    QCOMPARE(s->speakerName(), QString("Default speaker"));
    QCOMPARE(s->cameraName(), QString("No camera"));
    QVERIFY(!s->choices().cameraDevice);

    devices.systemMic.clear();
    s->loadAudioDevices();
    QCOMPARE(s->micName(), QString("Default microphone"));

    // A pick sets the process-wide device and the name; the names read again notify nobody.
    QSignalSpy names(s.get(), &PrejoinMediaLogic::micNameChanged);
    // The index counts in the filtered list: 0 is the USB mic, second among the inputs.
    s->pickMic(0);
    QCOMPARE(devices.setInputs, (std::vector<AudioDevice>{{"USB mic", "b"}}));
    QCOMPARE(s->micName(), QString("USB mic"));
    s->pickSpeaker(0);
    QCOMPARE(devices.setOutputs, (std::vector<AudioDevice>{{"Speakers", "s"}}));
    QCOMPARE(s->speakerName(), QString("Speakers"));
    // An index past the end of the list sets nothing.
    s->pickMic(5);
    QCOMPARE(devices.setInputs.size(), std::size_t(1));
    QSignalSpy lists(s.get(), &PrejoinMediaLogic::micsChanged);
    // The setter only logged the pick, so the script is brought in line by hand before the names
    // are read again.
    devices.input = {"USB mic", "b"};
    s->loadAudioDevices();
    QCOMPARE(lists.count(), 0);
    QCOMPARE(names.count(), 1);
    QVERIFY(!s->metering());  // no microphone input here
  }

  void firstCameraRule() {
    const QList<TestCamera> two{{"Front"}, {"Desk"}};
    // The default camera wins when there is one, else the first in the list; an empty list gives a
    // null camera.
    QCOMPARE(firstCamera(two, TestCamera{}).name, QString("Front"));
    QCOMPARE(firstCamera(two, TestCamera{"Desk"}).name, QString("Desk"));
    QVERIFY(firstCamera(QList<TestCamera>{}, TestCamera{}).isNull());
  }

  void previewStartsAndEnds() {
    auto s = make();
    QVERIFY(s->mic() && s->camera() && !s->blur());
    s->begin();
    QVERIFY(settle([&] { return s->previewShown(); }));
    QVERIFY(fake(*s)->running());
    QCOMPARE(engine->lastCapture(), std::optional(media::CaptureOptions{}));
    const JoinChoices choices = s->choices();
    QVERIFY(choices.mic && choices.camera && !choices.blur);

    // Keeps the track alive beyond end(), so that the raw pointer can still be asked whether it
    // runs.
    auto keep = s->preview();
    auto* track = fake(*s);
    QSignalSpy preview(s.get(), &PrejoinMediaLogic::previewChanged);
    s->end();
    // The preview is gone as soon as end() returns; the track itself stops a little later.
    QVERIFY(!s->previewShown());
    QCOMPARE(preview.count(), 1);
    QVERIFY(settle([&] { return !track->running(); }));
    s->end();  // nothing left to stop, nobody told
    QCOMPARE(preview.count(), 1);
    // Drops the test's own reference. The weak one expires only when the state and the engine's
    // work have let go as well.
    std::weak_ptr<media::LocalVideoTrack> held = std::exchange(keep, nullptr);
    QVERIFY(settle([&] { return held.expired(); }));
  }

  void blurProcessorIsReused() {
    auto s = make();
    // A flip starts the preview by itself; begin() was not called.
    s->flipBlur();
    QVERIFY(settle([&] { return s->previewShown(); }));
    const auto first = s->preview()->processor();
    QVERIFY(first && first == s->blurProcessor());
    s->flipBlur();
    QVERIFY(settle([&] { return s->previewShown() && !s->blur(); }));
    QCOMPARE(s->preview()->processor(), nullptr);
    s->flipBlur();
    QVERIFY(settle([&] { return s->previewShown() && s->blur(); }));
    QCOMPARE(s->preview()->processor(), first);
    QCOMPARE(blursMade, 1);
  }

  void cameraOffWhileStarting() {
    auto s = make();
    engine->hold(Operation::trackStart);
    s->restartPreview();
    // Waits until the start has really reached the engine, so that the flip lands in the middle of
    // it.
    QVERIFY(settle([&] { return engine->held(Operation::trackStart) == 1; }));
    s->flipCamera();  // off: this restart has nothing to start
    QVERIFY(!s->camera());
    engine->release(Operation::trackStart);
    // A fixed wait, since there is no change to wait for: the released start must not bring a
    // preview up.
    QTest::qWait(50);
    QVERIFY(!s->previewShown());
    QVERIFY(!s->camera());
  }

  void failedStartTurnsTheCameraOff() {
    auto s = make();
    engine->fail(Operation::trackStart, "no camera");
    QSignalSpy camera(s.get(), &PrejoinMediaLogic::cameraChanged);
    s->begin();
    QVERIFY(settle([&] { return !s->camera(); }));
    QCOMPARE(camera.count(), 1);
    QVERIFY(!s->previewShown());
    // Turned on again while no track can start: off again.
    s->flipCamera();
    // The flip takes effect at once; only the failing start, which comes later, turns the camera
    // off again.
    QVERIFY(s->camera());
    QVERIFY(settle([&] { return !s->camera(); }));
  }

  // A window closed while its camera starts leaves no camera running, also when the start ends
  // after the state itself went.
  void endWhileStartingLeavesNothingRunning() {
    auto s = make();
    engine->hold(Operation::trackStart);
    s->restartPreview();
    QVERIFY(settle([&] { return engine->held(Operation::trackStart) == 1; }));
    s->end();
    engine->release(Operation::trackStart);
    QTest::qWait(50);
    QVERIFY(!s->previewShown());

    engine->hold(Operation::trackStart);
    s->restartPreview();
    QVERIFY(settle([&] { return engine->held(Operation::trackStart) == 1; }));
    // Nothing is left to ask after this. The held start is released once its owner is gone, and
    // the wait gives it time to finish.
    s.reset();
    engine->release(Operation::trackStart);
    QTest::qWait(50);
  }

  // Quick flips: every earlier track stops before the next starts, and one runs at the end.
  void quickFlipsLeaveOneTrack() {
    auto s = make();
    // Weak references, so that recording the tracks does not keep them alive.
    std::vector<std::weak_ptr<media::LocalVideoTrack>> seen;
    connect(s.get(), &PrejoinMediaLogic::previewChanged, this, [&] {
      if (s->preview()) seen.push_back(s->preview());
    });
    // With the first track's stop held, the flips below pile up behind it.
    engine->hold(Operation::trackStop);
    s->begin();
    QVERIFY(settle([&] { return s->previewShown(); }));
    s->flipBlur();
    s->flipCamera();
    s->flipCamera();
    s->pickCamera(0);  // no cameras: ignored
    // Blur and camera have each been flipped twice, so the state ends as it began: camera on, blur
    // off.
    s->flipBlur();
    QTest::qWait(30);
    QVERIFY(!s->previewShown());  // waiting for the first track's stop
    engine->release(Operation::trackStop);
    QVERIFY(settle([&] { return s->previewShown(); }));
    QTest::qWait(30);
    int running = 0;
    // A track that no longer exists cannot be running, so a failed lock counts as stopped.
    for (const auto& w : seen)
      if (auto t = w.lock(); t && static_cast<media::FakeVideoTrack*>(t.get())->running())
        ++running;
    QCOMPARE(running, 1);
    QVERIFY(s->camera() && !s->blur());
  }
};

VUSK_QT_TEST(PrejoinTest)
#include "prejoin_test.moc"
