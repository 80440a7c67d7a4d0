/*
 * Produces frames from a camera, the primary screen or a drawn test picture, and runs them through
 * a track's processor on a worker thread. Camera and screen objects live on Qt's main thread and
 * are reached through an Outlet, a shared, locked holder of the sink that stopping closes.
 * CapturedTrack gives its source a sink that puts each frame in a one-place slot; its worker takes
 * the frame from there, pushes it through the base class and hands the result to the output.
 * Halting ends the source first, then the worker.
 */
#include "app/platform/media/Capture.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVideoSink>
#include <atomic>
#include <chrono>
#include <cmath>

namespace vusk::media {

namespace {

constexpr auto kCameraStartLimit = std::chrono::seconds(5);
constexpr int kScreenIntervalMs = 500;  // 2 frames a second

std::unexpected<std::string> failure(std::string_view text) {
  return std::unexpected(std::string(text));
}

// Runs f on the application's main thread, where Qt's capture and screens live; false when
// there is no application.
bool onMain(std::function<void()> f) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // Queued even for a caller already on the main thread, so f waits for the event loop. True means
  // it was posted, not that it has run.
  QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
  return true;
}

// What a source shares with the work it leaves on the main thread: the sink, until stopped.
struct Outlet {
  std::mutex mu;
  FrameSource::Sink sink;
  bool stopped = false;
  QPointer<QObject> holder;  // main thread only: the capture objects

  void deliver(Captured frame) {
    // Held while the sink runs, so close() waits for a delivery in progress and none can begin
    // after it. The sink must therefore not stop its own source.
    std::lock_guard lock(mu);
    if (sink) sink(std::move(frame));
  }
  bool isStopped() {
    std::lock_guard lock(mu);
    return stopped;
  }
  void close() {
    std::lock_guard lock(mu);
    sink = nullptr;
    stopped = true;
  }
};

// Ends the work on the main thread (the holder and its children go there too).
void release(const std::shared_ptr<Outlet>& outlet) {
  outlet->close();
  // The captured outlet stays alive until the main thread gets here. Queued behind an earlier
  // open, this deletes the holder that open made; if it made none, the pointer is null and nothing
  // happens.
  onMain([outlet] { delete outlet->holder.data(); });
}

// A source whose capture objects live on the main thread, reached through an outlet per start.
class MainThreadSource : public FrameSource {
 public:
  ~MainThreadSource() override { release(outlet_); }
  void stop() override {
    release(outlet_);
    // Work still queued for the old outlet must go on seeing it stopped. Arming that same one
    // again would bring a cancelled start back to life.
    outlet_ = std::make_shared<Outlet>();
  }

 protected:
  // The outlet a start delivers through.
  std::shared_ptr<Outlet> arm(Sink sink) {
    std::lock_guard lock(outlet_->mu);
    outlet_->sink = std::move(sink);
    outlet_->stopped = false;
    return outlet_;
  }

 private:
  std::shared_ptr<Outlet> outlet_ = std::make_shared<Outlet>();
};

class CameraSource final : public MainThreadSource {
 public:
  explicit CameraSource(CaptureOptions options) : options_(std::move(options)) {}

  void start(Sink sink, Done done) override {
    auto outlet = arm(std::move(sink));
    const CaptureOptions options = options_;
    if (!onMain([outlet, options, done] { open(outlet, options, done); })) done(failure(kNoCamera));
  }

 private:
  static void open(const std::shared_ptr<Outlet>& outlet, const CaptureOptions& options,
                   const Done& done) {
    // stop() can overtake this queued call; failing here avoids switching the camera on for a
    // start already cancelled.
    if (outlet->isStopped()) return done(failure(kCameraFailed));
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    QCameraDevice device;
    for (const QCameraDevice& c : cameras) {
      if (options.device ? c.id() == *options.device : c.isDefault()) device = c;
    }
    // A device asked for by id has to match, with no fallback. Without an id, the system's default
    // is taken, else the first camera listed.
    if (device.isNull() && !options.device && !cameras.isEmpty()) device = cameras.front();
    if (device.isNull()) return done(failure(kNoCamera));

    // Camera, session, sink and timeout all hang on this object, as children or as the
    // connections' context, so deleting it ends them together.
    auto* holder = new QObject;
    outlet->holder = holder;
    auto* camera = new QCamera(device, holder);
    const QList<QCameraFormat> formats = device.videoFormats();
    std::vector<CameraFormat> offered;
    for (const QCameraFormat& f : formats)
      offered.push_back({f.resolution(), f.minFrameRate(), f.maxFrameRate()});
    // `offered` is filled in the order of `formats`, so one index fits both. With no formats
    // listed, the camera keeps its own setting.
    if (auto i = nearestFormat(offered, options))
      camera->setCameraFormat(formats.at(static_cast<qsizetype>(*i)));
    auto* session = new QMediaCaptureSession(holder);
    auto* sink = new QVideoSink(holder);
    session->setCamera(camera);
    session->setVideoSink(sink);
    // Frames come on whatever thread the backend sets them from; the track's thread takes them.
    QObject::connect(
        sink, &QVideoSink::videoFrameChanged, holder,
        [outlet](const QVideoFrame& frame) {
          if (frame.isValid()) outlet->deliver({frame, {}});
        },
        Qt::DirectConnection);
    // An error, the activation and the time limit can come in any order; the shared flag lets just
    // the first of them reach `done`.
    auto finished = std::make_shared<bool>(false);
    auto finish = [outlet, done, finished, holder](Outcome r) {
      if (*finished) return;
      *finished = true;
      if (!r) {
        outlet->close();
        // Deferred because this may be running inside a signal of the camera, a child of the
        // holder. Closing the outlet has already stopped the frames.
        holder->deleteLater();
      }
      done(std::move(r));
    };
    QObject::connect(camera, &QCamera::errorOccurred, holder,
                     [finish](QCamera::Error error, const QString& text) {
                       if (error == QCamera::NoError) return;
                       finish(text.isEmpty() ? failure(kCameraFailed)
                                             : std::unexpected(std::string(kCameraFailed) + " " +
                                                               text.toStdString()));
                     });
    QObject::connect(camera, &QCamera::activeChanged, holder, [finish](bool active) {
      if (active) finish({});
    });
    // Covers a camera that reports neither activation nor an error. After a successful start it
    // still fires, and the flag makes it do nothing.
    QTimer::singleShot(kCameraStartLimit, holder, [finish] { finish(failure(kCameraFailed)); });
    // Started after the connections are made, so that a signal sent during start() isn't missed.
    camera->start();
  }

  CaptureOptions options_;
};

class ScreenSource final : public MainThreadSource {
 public:
  void start(Sink sink, Done done) override {
    auto outlet = arm(std::move(sink));
    if (!onMain([outlet, done] { open(outlet, done); })) done(failure(kNoScreen));
  }

 private:
  static QImage grab() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
  }
  static void open(const std::shared_ptr<Outlet>& outlet, const Done& done) {
    // Wayland lets no client grab the screen; elsewhere a grab that comes back empty says the same.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (!gui || QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
      return done(failure(kNoScreen));
    if (outlet->isStopped()) return done(failure(kNoScreen));
    QImage first = grab();
    if (first.isNull()) return done(failure(kNoScreen));
    auto* holder = new QObject;
    outlet->holder = holder;
    auto* timer = new QTimer(holder);
    QObject::connect(timer, &QTimer::timeout, holder, [outlet] {
      QImage frame = grab();
      if (!frame.isNull()) outlet->deliver({{}, std::move(frame)});
    });
    timer->start(kScreenIntervalMs);
    // The trial grab serves as the first frame, so the sink needn't wait half a second for the
    // timer.
    outlet->deliver({{}, std::move(first)});
    done({});
  }
};

// A moving picture at a steady rate, drawn on a thread of its own.
class TestPicture final : public FrameSource {
 public:
  TestPicture(QSize size, int fps) : size_(size), fps_(fps) {}
  ~TestPicture() override { stop(); }

  void start(Sink sink, Done done) override {
    // Joins the thread of an earlier start; assigning over a joinable std::thread would end the
    // program.
    stop();
    quit_ = false;
    thread_ = std::thread([this, sink = std::move(sink)] {
      const auto period = std::chrono::microseconds(1'000'000 / fps_);
      auto next = std::chrono::steady_clock::now();
      for (int n = 0; !quit_; ++n) {
        QImage frame(size_, QImage::Format_RGB32);
        frame.fill(QColor(40, 60, 90));
        QPainter paint(&frame);
        const int bar = size_.width() / 8;
        // The bar moves 8 pixels a frame and enters from beyond the left edge. At 640 wide it is
        // 80 wide: frame 0 puts it at -80, frame 89 at 632, and frame 90 at -80 again.
        paint.fillRect((n * 8) % (size_.width() + bar) - bar, 0, bar, size_.height(),
                       QColor(230, 200, 60));
        paint.end();
        sink({{}, std::move(frame)});
        // Counted from the previous deadline, not from now, so drawing time doesn't stretch the
        // interval: 30 a second stays at 33,333 microseconds.
        next += period;
        std::unique_lock lock(mu_);
        cv_.wait_until(lock, next, [this] { return quit_.load(); });
      }
    });
    done({});
  }
  void stop() override {
    {
      // The flag is atomic, yet it is set under the mutex so that the change can't fall between
      // the drawing thread's check and its sleep, where the wake-up would be lost.
      std::lock_guard lock(mu_);
      quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  QSize size_;
  int fps_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace

bool testMedia() { return qEnvironmentVariableIntValue("VUSK_TEST_MEDIA") == 1; }

std::unique_ptr<FrameSource> cameraSource(CaptureOptions options) {
  if (testMedia()) return std::make_unique<TestPicture>(QSize(640, 360), 30);
  return std::make_unique<CameraSource>(std::move(options));
}

std::unique_ptr<FrameSource> screenSource() {
  if (testMedia()) return std::make_unique<TestPicture>(QSize(960, 540), 2);
  return std::make_unique<ScreenSource>();
}

std::optional<std::size_t> nearestFormat(const std::vector<CameraFormat>& formats,
                                         const CaptureOptions& wanted) {
  std::optional<std::size_t> best;
  std::pair<long, double> bestCost;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const CameraFormat& f = formats[i];
    const long size =
        std::labs(f.size.width() - wanted.width) + std::labs(f.size.height() - wanted.height);
    // No cost inside the format's range, else the distance to its nearer end.
    const double fps = wanted.fps < f.minFps   ? f.minFps - wanted.fps
                       : wanted.fps > f.maxFps ? wanted.fps - f.maxFps
                                               : 0.0;
    const std::pair cost{size, fps};
    // Pairs compare size first, and rate decides between equal sizes. For 1280 × 720 at 30, a 1920
    // × 1080 format costs 1000 and a 640 × 480 one 880, but 1280 × 720 at no more than 10 costs
    // (0, 20) and beats both. On a tie the earlier format stays.
    if (!best || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  return best;
}

// ---- CapturedTrack

CapturedTrack::CapturedTrack(const EngineThread& thread, std::unique_ptr<FrameSource> source,
                             std::shared_ptr<VideoProcessor> processor)
    : FramedLocalTrack(std::move(processor)), thread_(thread), source_(std::move(source)) {}

// The source's sink and the worker both use this object, so they have to end before its members
// go.
CapturedTrack::~CapturedTrack() { halt(); }

void CapturedTrack::start(Done done) {
  {
    std::lock_guard lock(mu_);
    if (running_) {
      // A track already running is left as it is and the call counts as a success, posted like the
      // other completions.
      thread_.post([done] { done({}); });
      return;
    }
    // Set before the source starts, because offer() drops frames while this is false.
    running_ = true;
    quit_ = false;
  }
  // A worker that called halt() itself couldn't be joined there, so it is joined here before its
  // handle is reused.
  if (worker_.joinable()) worker_.join();
  worker_ = std::thread([this] { work(); });
  source_->start([this](Captured frame) { offer(std::move(frame)); },
                 [weak = weak_from_this(), thread = &thread_, done](Outcome r) {
                   if (!r) {
                     // The source may report after the track is gone, hence the weak pointer.
                     // Halting after a failure ends the worker and clears `running_`, so that a
                     // later start() begins afresh.
                     if (auto self = weak.lock()) self->halt();
                   }
                   thread->post([done, r] { done(r); });
                 });
}

void CapturedTrack::stop(Done done) {
  halt();
  thread_.post([done] { done({}); });
}

void CapturedTrack::halt() {
  // Called without `mu_`: a delivery in progress may be waiting for that lock in offer(), while
  // stop() waits for the delivery. It comes first so that no new frame fills the slot once it is
  // emptied.
  source_->stop();
  {
    std::lock_guard lock(mu_);
    running_ = false;
    quit_ = true;
    pending_.reset();
  }
  cv_.notify_all();
  // When a callback on the worker halts the track, the thread can't join itself; it leaves work()
  // at its next look at `quit_`.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void CapturedTrack::setOutput(std::function<void(const QImage&)> output) {
  std::lock_guard lock(mu_);
  output_ = std::move(output);
}

void CapturedTrack::offer(Captured frame) {
  {
    std::lock_guard lock(mu_);
    if (!running_) return;
    // Overwrites a frame the worker hasn't taken, so a slow processor lowers the frame rate
    // instead of building up delay.
    pending_ = std::move(frame);
  }
  cv_.notify_one();
}

void CapturedTrack::work() {
  for (;;) {
    Captured frame;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [this] { return quit_ || pending_; });
      if (quit_) return;
      frame = std::move(*pending_);
      pending_.reset();
    }
    QImage image = frame.video.isValid() ? frame.video.toImage() : std::move(frame.image);
    if (image.isNull()) continue;
    const QImage shown = push(image);
    std::function<void(const QImage&)> output;
    {
      std::lock_guard lock(mu_);
      // Copied under the lock and called outside it, so the callback may itself call setOutput()
      // or stop(). An output just replaced can still receive one last frame.
      output = output_;
    }
    if (output) output(shown);
  }
}

}  // namespace vusk::media
