// GLib's headers come before Qt's, whose "signals" keyword they would trip over.
// clang-format off
#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>
#include <nice/agent.h>

#include "app/platform/media/RtcEngine.h"
// clang-format on

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QJsonObject>
#include <QMediaDevices>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/platform/media/Capture.h"
#include "app/platform/media/VideoFrames.h"

namespace vusk::media {

namespace {

std::once_flag gstOnce;

// The thread that makes the DTLS certificate. An engine that goes waits for it: the process may
// be ending, and the crypto library's exit handlers would pull its state away from under it.
struct CertificateMaker {
  std::mutex mu;
  std::thread thread;
  void wait() {
    std::lock_guard lock(mu);
    if (thread.joinable()) thread.join();
  }
  ~CertificateMaker() { wait(); }
};
CertificateMaker certificateMaker;

void startGstreamer() {
  std::call_once(gstOnce, [] {
    gst_init(nullptr, nullptr);
    // The DTLS certificate is made once per process and takes a while: make it now, off the
    // caller's thread, so that the first call does not wait for it.
    certificateMaker.thread = std::thread([] {
      if (GstElement* dtls = gst_element_factory_make("dtlsdec", nullptr)) {
        gchar* pem = nullptr;
        g_object_get(dtls, "pem", &pem, nullptr);
        g_free(pem);
        gst_object_unref(dtls);
      }
    });
  });
}

GstElement* make(const char* factory, const char* name = nullptr) {
  GstElement* e = gst_element_factory_make(factory, name);
  if (!e) throw std::runtime_error(std::string("missing GStreamer element ") + factory);
  return e;
}

// A track whose frames come from a peer's decoder; every id the peer publishes for the same kind
// (camera or screen) shares it.
class RemoteVideo final : public VideoTrack {
 public:
  RemoteVideo(std::string id, std::shared_ptr<FrameFanout> frames)
      : id_(std::move(id)), frames_(std::move(frames)) {}
  [[nodiscard]] std::optional<std::string> id() const override { return id_; }
  void attach(QObject* sink) override { frames_->attach(sink); }
  void detach(QObject* sink) override { frames_->detach(sink); }

 private:
  std::string id_;
  std::shared_ptr<FrameFanout> frames_;
};

// A sync handler that drops a message owns it. Every message holds its source, so one never let
// go keeps that element (a webrtcbin: its ICE agent and sockets) alive for good.
GstBusSyncReply dropMessage(GstMessage* message) {
  gst_message_unref(message);
  return GST_BUS_DROP;
}

// The pipeline's clock time since it started playing; 0 before it has a clock.
GstClockTime runningTime(GstElement* element) {
  GstClock* clock = gst_element_get_clock(element);
  if (!clock) return 0;
  const GstClockTime now = gst_clock_get_time(clock);
  const GstClockTime base = gst_element_get_base_time(element);
  gst_object_unref(clock);
  return now > base ? now - base : 0;
}

// Buffers pushed into an appsrc, stamped with the running time at which they were captured.
class Stamped {
 public:
  explicit Stamped(GstElement* src) : src_(GST_ELEMENT(gst_object_ref(src))) {}
  ~Stamped() { gst_object_unref(src_); }
  Stamped(const Stamped&) = delete;
  Stamped& operator=(const Stamped&) = delete;
  // Under the caller's lock; `ago` is how long before now the data was captured.
  void push(GstBuffer* buffer, GstClockTime ago) {
    GstClockTime at = runningTime(src_);
    at = at > ago ? at - ago : 0;
    if (last_ && at <= *last_) at = *last_ + 1;
    last_ = at;
    GST_BUFFER_PTS(buffer) = at;
    gst_app_src_push_buffer(GST_APP_SRC(src_), buffer);
  }
  [[nodiscard]] GstElement* src() const { return src_; }

 private:
  GstElement* src_;
  std::optional<GstClockTime> last_;
};

// A local video track's frames on their way to its encoder.
class VideoFeed {
 public:
  VideoFeed(GstElement* src, int fps) : out_(src), fps_(fps) {}
  void push(const QImage& frame) {
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);  // BGRx in memory
    std::lock_guard lock(mu_);
    if (image.size() != size_) {
      size_ = image.size();
      GstCaps* caps = gst_caps_new_simple(
          "video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, size_.width(),
          "height", G_TYPE_INT, size_.height(), "framerate", GST_TYPE_FRACTION, fps_, 1, nullptr);
      gst_app_src_set_caps(GST_APP_SRC(out_.src()), caps);
      gst_caps_unref(caps);
    }
    out_.push(gst_buffer_new_memdup(image.constBits(), static_cast<gsize>(image.sizeInBytes())), 0);
  }

 private:
  std::mutex mu_;
  QSize size_;
  Stamped out_;
  int fps_;
};

GstElement* liveAppSrc(const char* name = nullptr) {
  GstElement* src = make("appsrc", name);
  g_object_set(src, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", FALSE, "max-bytes",
               static_cast<guint64>(8 << 20), "leaky-type", 2 /* downstream */, nullptr);
  return src;
}

// The microphone's samples, written by the audio source, pushed into the pipeline.
class MicInput final : public QIODevice {
 public:
  MicInput(GstElement* src, const QAudioFormat& format) : out_(src), format_(format) {
    open(QIODevice::WriteOnly);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (size <= 0) return 0;
    const auto duration =
        static_cast<GstClockTime>(format_.durationForBytes(static_cast<qint32>(size))) *
        GST_USECOND;
    std::lock_guard lock(mu_);
    out_.push(gst_buffer_new_memdup(data, static_cast<gsize>(size)), duration);
    return size;
  }

 private:
  std::mutex mu_;
  Stamped out_;
  QAudioFormat format_;
};

// What the peers say, mixed, on its way to the speaker: at most a fifth of a second is kept, and
// the speaker hears silence when nothing has come.
class PlaybackBuffer final : public QIODevice {
 public:
  static constexpr qint64 kMaxBytes = 48000 * 2 / 5;
  PlaybackBuffer() { open(QIODevice::ReadOnly); }
  void feed(const char* data, qint64 size) {
    std::lock_guard lock(mu_);
    held_.append(data, size);
    if (held_.size() > kMaxBytes) held_.remove(0, held_.size() - kMaxBytes);
  }
  [[nodiscard]] bool isSequential() const override { return true; }
  [[nodiscard]] qint64 bytesAvailable() const override { return kMaxBytes; }

 protected:
  qint64 readData(char* data, qint64 max) override {
    std::lock_guard lock(mu_);
    const qint64 n = std::min<qint64>(max, held_.size());
    std::memcpy(data, held_.constData(), static_cast<std::size_t>(n));
    held_.remove(0, n);
    std::memset(data + n, 0, static_cast<std::size_t>(max - n));
    return max;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::mutex mu_;
  QByteArray held_;
};

QAudioFormat voiceFormat() {
  QAudioFormat f;
  f.setSampleRate(48000);
  f.setChannelCount(1);
  f.setSampleFormat(QAudioFormat::Int16);
  return f;
}

// The raw-audio caps of a Qt audio format.
GstCaps* capsOf(const QAudioFormat& f) {
  const char* format = f.sampleFormat() == QAudioFormat::UInt8   ? "U8"
                       : f.sampleFormat() == QAudioFormat::Int32 ? "S32LE"
                       : f.sampleFormat() == QAudioFormat::Float ? "F32LE"
                                                                 : "S16LE";
  return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format, "layout",
                             G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, f.sampleRate(),
                             "channels", G_TYPE_INT, f.channelCount(), nullptr);
}

GstElement* voiceFilter() {
  GstElement* filter = make("capsfilter");
  GstCaps* caps = capsOf(voiceFormat());
  g_object_set(filter, "caps", caps, nullptr);
  gst_caps_unref(caps);
  return filter;
}

// The device of an id among the system's, else the default one; none when there are none.
QAudioDevice pick(const QList<QAudioDevice>& all, const QAudioDevice& fallback,
                  const QByteArray& id) {
  for (const QAudioDevice& d : all)
    if (d.id() == id) return d;
  if (!fallback.isNull()) return fallback;
  return all.isEmpty() ? QAudioDevice() : all.front();
}

QByteArray chosenId(AudioDevice (*chosen)()) { return chosen ? chosen().id : QByteArray(); }

std::atomic<int> echoProbes{0};

class RtcMedia;

enum class Kind { camera, screen };

struct PeerVideo {
  std::shared_ptr<FrameFanout> camera = std::make_shared<FrameFanout>();
  std::shared_ptr<FrameFanout> screen = std::make_shared<FrameFanout>();
};

struct Peer {
  RtcMedia* media = nullptr;
  std::string identity;
  GstElement* webrtc = nullptr;
  bool offers = false;
  bool loopback = false;  // only its loopback candidates are sent
  PeerVideo video;
  // What the peer adds to the pipeline besides its webrtcbin: a queue and a tee pad per local
  // track, a bin per incoming stream. Guarded by mu (incoming streams come on streaming threads).
  std::mutex mu;
  bool leaving = false;
  std::vector<GstElement*> queues;
  std::vector<GstPad*> teePads;
  std::vector<GstElement*> bins;
  GstPad* audioOut = nullptr;  // the decoded audio's pad, linked into the mixer

  Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer() {
    for (GstPad* pad : teePads) gst_object_unref(pad);
    for (GstElement* e : queues) gst_object_unref(e);
    for (GstElement* e : bins) gst_object_unref(e);
    if (audioOut) gst_object_unref(audioOut);
    if (webrtc) gst_object_unref(webrtc);
  }
};

// A departed peer on its way out of the pipeline: its tee branches are cut once each is idle,
// then its elements stop and leave on the engine's thread. It holds its own references, so it
// can finish (or be dropped) after the room is gone.
struct Removal {
  const EngineThread* thread = nullptr;
  std::shared_ptr<RtcObserver> observer;
  GstElement* pipeline = nullptr;
  // Held while the pipeline or a part of it changes state: a branch stopped while the whole
  // pipeline stops deadlocks on their state locks.
  std::shared_ptr<std::mutex> stateMu;
  std::unique_ptr<Peer> peer;
  std::atomic<int> uncut{0};

  Removal() = default;
  Removal(const Removal&) = delete;
  Removal& operator=(const Removal&) = delete;
  ~Removal() {
    peer.reset();
    if (pipeline) gst_object_unref(pipeline);
  }
  // The last branch is cut: the peer's elements can stop without a buffer still coming.
  static void finish(const std::shared_ptr<Removal>& r) {
    r->thread->post([r] {
      std::lock_guard lock(*r->stateMu);
      // The queues first: each one's thread may still be pushing into the webrtcbin.
      std::vector<GstElement*> order = r->peer->queues;
      order.push_back(r->peer->webrtc);
      order.insert(order.end(), r->peer->bins.begin(), r->peer->bins.end());
      for (GstElement* e : order) {
        gst_element_set_locked_state(e, TRUE);
        gst_element_set_state(e, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(r->pipeline), e);
      }
      if (r->observer) r->observer->peerRemoved(r->peer->identity);
    });
  }
};

void releaseIfRequested(GstPad* pad) {
  GstPadTemplate* t = GST_PAD_PAD_TEMPLATE(pad);
  if (!t || GST_PAD_TEMPLATE_PRESENCE(t) != GST_PAD_REQUEST) return;
  if (GstElement* owner = gst_pad_get_parent_element(pad)) {
    gst_element_release_request_pad(owner, pad);
    gst_object_unref(owner);
  }
}

// A branch between the shared part of the pipeline and a peer's (a tee's pad into the peer, or
// the peer's audio into the mixer), cut once idle; the request pad of the two is given back.
GstPadProbeReturn cutBranch(GstPad* pad, GstPadProbeInfo*, gpointer data) {
  const auto& r = *static_cast<std::shared_ptr<Removal>*>(data);
  if (GstPad* next = gst_pad_get_peer(pad)) {
    const bool out = GST_PAD_DIRECTION(pad) == GST_PAD_SRC;
    out ? gst_pad_unlink(pad, next) : gst_pad_unlink(next, pad);
    releaseIfRequested(next);
    gst_object_unref(next);
  }
  releaseIfRequested(pad);
  if (--r->uncut == 0) Removal::finish(r);
  return GST_PAD_PROBE_REMOVE;
}

// Speaking: 12 × the RMS of 1024 frames above 0.15, for 200 ms; and as long below to stop.
constexpr double kSpeakingGain = 12, kSpeakingLevel = 0.15;
constexpr GstClockTime kSpeakingHold = 200 * GST_MSECOND;
constexpr GstClockTime kSpeakingFrames = 1024 * GST_SECOND / 48000;
constexpr std::string_view kHeardPrefix = "heard-";
constexpr int kCameraPayload = 96, kScreenPayload = 97;

double rmsOf(const GstStructure* s) {
  // The level element still reports a GValueArray of dB per channel; channel 0 is enough.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const GValue* value = gst_structure_get_value(s, "rms");
  if (!value || !G_VALUE_HOLDS_BOXED(value)) return 0;
  auto* array = static_cast<GValueArray*>(g_value_get_boxed(value));
  const double db = array && array->n_values ? g_value_get_double(&array->values[0]) : -100;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return std::pow(10.0, db / 20);
}

// The codec of each local track, which also lets the answering side pair its own transceivers with
// the offer's m-lines by payload type (camera and screen are both VP8).
constexpr const char* kAudioCodec =
    "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000";
constexpr const char* kCameraCodec =
    "application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000";
constexpr const char* kScreenCodec =
    "application/x-rtp,media=video,encoding-name=VP8,payload=97,clock-rate=90000";

// A webrtcbin's ICE agent, before it gathers. UPnP is off everywhere: its discovery multicasts
// to the local network and opens sockets on every interface, and a call asks no router to open
// a port. On loopback, libnice gathers on 127.0.0.1 alone (it would leave loopback out while
// other interfaces exist) and without ICE-TCP, whose listening sockets and connections a call
// between two processes of one machine never needs.
void configureIce(GstElement* webrtc, bool loopback) {
  GstWebRTCICE* ice = nullptr;
  g_object_get(webrtc, "ice-agent", &ice, nullptr);
  if (!ice) throw std::runtime_error("webrtcbin has no ICE agent");
  NiceAgent* agent = nullptr;
  g_object_get(ice, "agent", &agent, nullptr);
  gst_object_unref(ice);
  if (!agent) throw std::runtime_error("webrtcbin's ICE agent is not libnice's");
  g_object_set(agent, "upnp", FALSE, nullptr);
  if (loopback) {
    g_object_set(agent, "ice-tcp", FALSE, nullptr);
    NiceAddress address;
    nice_address_init(&address);
    nice_address_set_from_string(&address, "127.0.0.1");
    nice_agent_add_local_address(agent, &address);
  }
  g_object_unref(agent);
}

void linkTee(GstElement* pipeline, GstElement* tee, Peer* p, const char* codec, int mline);
void onDescriptionMade(GstPromise* promise, gpointer user, const char* type);

class RtcMedia final : public RoomMedia {
 public:
  // The pipeline is built when the room connects and ends with the connection.
  RtcMedia(const EngineThread& thread, ChosenDevices devices, std::shared_ptr<RtcObserver> observer)
      : thread_(thread), devices_(devices), observer_(std::move(observer)) {}
  ~RtcMedia() override { end(); }

  void setRoom(std::weak_ptr<SocketRoom> room) { room_ = std::move(room); }
  [[nodiscard]] RtcObserver* observer() const { return observer_.get(); }

  void microphone(bool on, Done done) override {
    if (on && !micOn_ && !testMedia()) {
      if (auto opened = openMicrophone(); !opened) return done(opened);
    }
    if (!on) closeMicrophone();
    g_object_set(audioValve_, "drop", on ? FALSE : TRUE, nullptr);
    micOn_ = on;
    if (!on) speaking(false);
    done({});
  }
  void camera(bool on, std::optional<CaptureOptions> options, TrackDone done) override {
    publish(camera_, on, cameraSource(options.value_or(CaptureOptions{})), done);
  }
  void screenShare(bool on, TrackDone done) override { publish(screen_, on, screenSource(), done); }
  std::shared_ptr<VideoTrack> remoteTrack(const std::string& identity,
                                          const std::string& id) override {
    return remoteTrack(identity, id, false);
  }
  std::shared_ptr<VideoTrack> remoteTrack(const std::string& identity, const std::string& id,
                                          bool screen) override {
    std::lock_guard lock(mu_);
    const PeerVideo& v = videoOf(identity);
    return std::make_shared<RemoteVideo>(id, screen ? v.screen : v.camera);
  }
  void peerJoined(const std::string& identity, bool player, bool weOffer) override {
    if (player) return;
    peer(identity, weOffer);
  }
  void peerLeft(const std::string& identity) override {
    drop(identity);
    std::lock_guard lock(mu_);
    videos_.erase(identity);
  }
  void signal(const std::string& from, const QJsonObject& frame) override;
  void opening(const QString& url) override {
    loopback_ = isLoopbackRoom(url);
    if (!pipeline_) build();
  }
  // A room left may be kept a while (a call's is, until the server hears of the leave), but
  // nothing of its call goes on: no peer connection, socket or source stays.
  void closed() override { end(); }

  // From GStreamer's threads: a frame for the room, sent from the engine's thread.
  void sendLater(const std::string& to, QJsonObject frame) {
    std::weak_ptr<SocketRoom> weak = room_;
    thread_.post([weak, to, frame = std::move(frame)] {
      if (auto room = weak.lock()) room->sendSignal(to, frame);
    });
  }
  void answerLater(Peer* p) {
    // The room holds this media: alive room, alive media.
    thread_.post([weak = room_, this, identity = p->identity, p] {
      if (auto room = weak.lock()) answer(identity, p);
    });
  }
  // A peer connected: it is sent a whole picture at once rather than at the next keyframe.
  void connected(const std::string& identity) {
    forceKeyframe(camera_.encoder);
    forceKeyframe(screen_.encoder);
    if (observer_) observer_->peerConnected(identity);
  }

 private:
  // A local video track sent to every peer: camera or screen.
  struct Published {
    GstElement* valve = nullptr;
    GstElement* tee = nullptr;
    GstElement* encoder = nullptr;
    std::shared_ptr<VideoFeed> feed;
    std::shared_ptr<CapturedTrack> track;
    std::uint64_t turn = 0;  // a start overtaken by a later turn on or off is undone
  };

  void build();
  // Something through every source that is off: the valves drop it, but the caps it carries reach
  // every branch of the tees, new ones too, and a peer negotiates only once its pads have caps.
  void prime();
  // pt: the payload type, which tells a peer's camera from its screen.
  void buildVideo(Published& out, int pt, int fps, int keyframeEvery);
  void end();
  void teardown();
  void level(GstMessage* message);
  void speaking(bool on) {
    if (speaking_.exchange(on) == on) return;
    std::weak_ptr<SocketRoom> weak = room_;
    thread_.post([weak, on] {
      if (auto room = weak.lock()) room->setLocalSpeaking(on);
    });
  }
  void publish(Published& out, bool on, std::unique_ptr<FrameSource> source, TrackDone done);
  void unpublish(Published& out) {
    ++out.turn;
    if (out.valve) g_object_set(out.valve, "drop", TRUE, nullptr);
    if (auto track = std::exchange(out.track, nullptr)) {
      track->setOutput(nullptr);
      track->stop([](Outcome) {});
    }
  }
  void unpublishAll() {
    unpublish(camera_);
    unpublish(screen_);
    closeMicrophone();
    micOn_ = false;
    speaking(false);
  }
  static void forceKeyframe(GstElement* encoder) {
    if (!encoder) return;
    GstPad* src = gst_element_get_static_pad(encoder, "src");
    gst_pad_send_event(src,
                       gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    gst_object_unref(src);
  }
  Outcome openMicrophone();
  void closeMicrophone() {
    // The audio objects belong to the engine's thread; they go there.
    if (mic_) thread_.post([mic = std::move(mic_)] { mic->source->stop(); });
  }
  void openSpeaker();
  Peer* peer(const std::string& identity, bool offers);
  // The frames of a participant's video, made the first time either side asks: the room may know
  // of a published track before the peer connection exists. Under mu_.
  PeerVideo& videoOf(const std::string& identity) { return videos_[identity]; }
  void drop(const std::string& identity);
  void incoming(Peer* p, GstPad* pad);
  // The local tracks into a peer's webrtcbin, in the m-lines' order: audio, camera, screen.
  void link(Peer* p, bool answering) {
    linkTee(pipeline_, audioTee_, p, kAudioCodec, answering ? 0 : -1);
    linkTee(pipeline_, camera_.tee, p, kCameraCodec, answering ? 1 : -1);
    linkTee(pipeline_, screen_.tee, p, kScreenCodec, answering ? 2 : -1);
  }

 public:
  // The offer of a peer is set: the answer, once its m-lines carry the local tracks.
  void answer(const std::string& identity, Peer* offered) {
    Peer* p = nullptr;
    {
      std::lock_guard lock(mu_);
      auto it = peers_.find(identity);
      if (it == peers_.end() || it->second.get() != offered) return;  // gone meanwhile
      p = offered;
      std::lock_guard peerLock(p->mu);
      if (p->queues.empty()) link(p, true);
    }
    prime();
    GstPromise* made = gst_promise_new_with_change_func(
        [](GstPromise* a, gpointer u) { onDescriptionMade(a, u, "answer"); }, p, nullptr);
    g_signal_emit_by_name(p->webrtc, "create-answer", nullptr, made);
  }

 private:
  struct Mic {
    std::unique_ptr<MicInput> input;
    std::unique_ptr<QAudioSource> source;
  };
  struct Speaker {
    std::shared_ptr<PlaybackBuffer> buffer = std::make_shared<PlaybackBuffer>();
    QPointer<QAudioSink> sink;  // on the engine's thread
  };

  const EngineThread& thread_;
  const ChosenDevices devices_;
  std::shared_ptr<RtcObserver> observer_;
  std::weak_ptr<SocketRoom> room_;
  // Everybody in a room on a loopback server is on this machine: the peers gather there only.
  // Set before the room's first peer.
  bool loopback_ = false;
  GstElement* pipeline_ = nullptr;
  GstElement* meter_ = nullptr;
  std::atomic<bool> speaking_{false};
  std::atomic<bool> micOn_{false};       // a muted microphone never speaks
  std::optional<GstClockTime> crossed_;  // when the level last went over (or under) the line
  GstElement* micSrc_ = nullptr;         // the microphone's way in; none with the test tone
  std::mutex primeMu_;
  std::unique_ptr<Stamped> micStamp_;
  GstElement* audioValve_ = nullptr;
  GstElement* audioTee_ = nullptr;
  GstElement* mixer_ = nullptr;
  Published camera_, screen_;
  std::shared_ptr<Mic> mic_;
  std::shared_ptr<Speaker> speaker_;
  std::mutex mu_;
  std::map<std::string, std::unique_ptr<Peer>> peers_;
  std::map<std::string, PeerVideo> videos_;
  std::shared_ptr<std::mutex> stateMu_ = std::make_shared<std::mutex>();
};

void RtcMedia::build() {
  pipeline_ = gst_pipeline_new(nullptr);
  // One encoder per local track; each peer takes a branch of its tee. Each valve comes after its
  // encoder, whose caps the peers need before anything is on: sticky events (the caps) pass even
  // while the valve drops.
  GstElement* asrc = nullptr;
  GstElement* dsp = nullptr;
  const std::string probe = "vusk-echo-" + std::to_string(++echoProbes);
  if (testMedia()) {
    asrc = make("audiotestsrc");
    g_object_set(asrc, "is-live", TRUE, "wave", 0, "freq", 440.0, "volume", 0.3, nullptr);
  } else {
    asrc = micSrc_ = liveAppSrc();
    GstCaps* caps = capsOf(voiceFormat());
    g_object_set(asrc, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // The echo of what the speaker plays is taken out of the microphone.
    dsp = make("webrtcdsp");
    g_object_set(dsp, "probe", probe.c_str(), nullptr);
  }
  GstElement* aconv = make("audioconvert");
  GstElement* ares = make("audioresample");
  GstElement* acaps = voiceFilter();
  meter_ = make("level");
  g_object_set(meter_, "interval", static_cast<guint64>(kSpeakingFrames), "post-messages", TRUE,
               nullptr);
  GstElement* opus = make("opusenc");
  GstElement* apay = make("rtpopuspay");
  g_object_set(apay, "pt", 111, nullptr);
  audioValve_ = make("valve");
  g_object_set(audioValve_, "drop", TRUE, "drop-mode", 1, nullptr);
  audioTee_ = make("tee");
  g_object_set(audioTee_, "allow-not-linked", TRUE, nullptr);
  gst_bin_add_many(GST_BIN(pipeline_), asrc, aconv, ares, acaps, meter_, opus, apay, audioValve_,
                   audioTee_, nullptr);
  if (dsp) {
    gst_bin_add(GST_BIN(pipeline_), dsp);
    gst_element_link_many(asrc, aconv, ares, acaps, dsp, meter_, opus, apay, audioValve_, audioTee_,
                          nullptr);
  } else {
    gst_element_link_many(asrc, aconv, ares, acaps, meter_, opus, apay, audioValve_, audioTee_,
                          nullptr);
  }

  buildVideo(camera_, kCameraPayload, 30, 30);
  buildVideo(screen_, kScreenPayload, 2, 4);  // a whole picture every 2 s

  // What the peers say: mixed, past the echo probe, to the speaker.
  mixer_ = make("audiomixer");
  g_object_set(mixer_, "start-time-selection", 1 /* first */, nullptr);
  GstElement* mconv = make("audioconvert");
  GstElement* mres = make("audioresample");
  GstElement* mcaps = voiceFilter();
  GstElement* echo = make("webrtcechoprobe", probe.c_str());
  GstElement* out = make("appsink");
  g_object_set(out, "sync", FALSE, "async", FALSE, "max-buffers", 10, "drop", TRUE, nullptr);
  speaker_ = std::make_shared<Speaker>();
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = [](GstAppSink* appsink, gpointer user) -> GstFlowReturn {
    PlaybackBuffer* buffer = static_cast<std::shared_ptr<PlaybackBuffer>*>(user)->get();
    GstSample* sample = gst_app_sink_pull_sample(appsink);
    if (!sample) return GST_FLOW_OK;
    GstMapInfo map;
    if (gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ)) {
      buffer->feed(reinterpret_cast<const char*>(map.data), static_cast<qint64>(map.size));
      gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
  };
  // The buffer lives as long as the sink's callbacks: the last reference goes with them.
  gst_app_sink_set_callbacks(
      GST_APP_SINK(out), &callbacks, new std::shared_ptr<PlaybackBuffer>(speaker_->buffer),
      [](gpointer d) { delete static_cast<std::shared_ptr<PlaybackBuffer>*>(d); });
  gst_bin_add_many(GST_BIN(pipeline_), mixer_, mconv, mres, mcaps, echo, out, nullptr);
  gst_element_link_many(mixer_, mconv, mres, mcaps, echo, out, nullptr);

  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(
      bus,
      [](GstBus*, GstMessage* message, gpointer user) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT) {
          static_cast<RtcMedia*>(user)->level(message);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
          GError* error = nullptr;
          gst_message_parse_error(message, &error, nullptr);
          qWarning("media: %s: %s", GST_OBJECT_NAME(GST_MESSAGE_SRC(message)),
                   error ? error->message : "");
          g_clear_error(&error);
        }
        return dropMessage(message);
      },
      this, nullptr);
  gst_object_unref(bus);
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  prime();
  if (!testMedia()) openSpeaker();
}

void RtcMedia::prime() {
  if (micSrc_ && !mic_) {
    const gsize bytes = 48000 * 2 / 25;
    GstBuffer* silence = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_memset(silence, 0, 0, bytes);
    std::lock_guard lock(primeMu_);
    if (!micStamp_) micStamp_ = std::make_unique<Stamped>(micSrc_);
    micStamp_->push(silence, 0);
  }
  QImage black(640, 360, QImage::Format_RGB32);
  black.fill(Qt::black);
  for (Published* out : {&camera_, &screen_})
    if (!out->track) out->feed->push(black);
}

void RtcMedia::buildVideo(Published& out, int pt, int fps, int keyframeEvery) {
  GstElement* src = liveAppSrc();
  GstElement* conv = make("videoconvert");
  GstElement* vp8 = make("vp8enc");
  g_object_set(vp8, "deadline", G_GINT64_CONSTANT(1), "keyframe-max-dist", keyframeEvery, nullptr);
  GstElement* pay = make("rtpvp8pay");
  g_object_set(pay, "pt", pt, nullptr);
  out.valve = make("valve");
  g_object_set(out.valve, "drop", TRUE, "drop-mode", 1, nullptr);
  out.tee = make("tee");
  g_object_set(out.tee, "allow-not-linked", TRUE, nullptr);
  out.encoder = vp8;
  out.feed = std::make_shared<VideoFeed>(src, fps);
  gst_bin_add_many(GST_BIN(pipeline_), src, conv, vp8, pay, out.valve, out.tee, nullptr);
  gst_element_link_many(src, conv, vp8, pay, out.valve, out.tee, nullptr);
}

void RtcMedia::publish(Published& out, bool on, std::unique_ptr<FrameSource> source,
                       TrackDone done) {
  if (!on) {
    unpublish(out);
    return done(nullptr);
  }
  if (out.track) return done(out.track);
  const std::uint64_t turn = ++out.turn;
  auto track = std::make_shared<CapturedTrack>(thread_, std::move(source), nullptr);
  // Called on the engine's thread, where this room's media lives as long as the room.
  track->start([&out, turn, track, done](Outcome r) {
    if (!r) return done(std::unexpected(r.error()));
    if (out.turn != turn) {
      track->stop([](Outcome) {});
      return done(std::unexpected(std::string("It was turned off meanwhile.")));
    }
    // What is sent is what the track shows: its processor (the blur) has run.
    track->setOutput([feed = out.feed](const QImage& frame) { feed->push(frame); });
    out.track = track;
    g_object_set(out.valve, "drop", FALSE, nullptr);
    forceKeyframe(out.encoder);
    done(std::static_pointer_cast<VideoTrack>(track));
  });
}

Outcome RtcMedia::openMicrophone() {
  const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
  const QAudioDevice device =
      pick(inputs, QMediaDevices::defaultAudioInput(), chosenId(devices_.input));
  if (device.isNull() || inputs.isEmpty()) return std::unexpected(std::string(kNoMicrophone));
  QAudioFormat format = voiceFormat();
  if (!device.isFormatSupported(format)) format = device.preferredFormat();
  GstCaps* caps = capsOf(format);
  gst_app_src_set_caps(GST_APP_SRC(micSrc_), caps);
  gst_caps_unref(caps);
  auto mic = std::make_shared<Mic>();
  mic->input = std::make_unique<MicInput>(micSrc_, format);
  mic->source = std::make_unique<QAudioSource>(device, format);
  mic->source->start(mic->input.get());
  if (mic->source->error() != QAudio::NoError || mic->source->state() == QAudio::StoppedState) {
    mic->source->stop();
    return std::unexpected(std::string(kMicrophoneFailed));
  }
  mic_ = std::move(mic);
  return {};
}

void RtcMedia::openSpeaker() {
  thread_.post([speaker = speaker_, chosen = devices_.output] {
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    const QAudioDevice device =
        pick(outputs, QMediaDevices::defaultAudioOutput(), chosenId(chosen));
    if (device.isNull()) {
      qWarning("media: no speaker to play the call on");
      return;
    }
    auto* sink = new QAudioSink(device, voiceFormat());
    sink->setBufferSize(static_cast<qsizetype>(voiceFormat().bytesForDuration(60'000)));
    sink->start(speaker->buffer.get());
    speaker->sink = sink;
  });
}

void RtcMedia::level(GstMessage* message) {
  const GstStructure* s = gst_message_get_structure(message);
  if (!s || !gst_structure_has_name(s, "level")) return;
  const double rms = rmsOf(s);
  const std::string source = GST_OBJECT_NAME(GST_MESSAGE_SRC(message));
  if (source.starts_with(kHeardPrefix)) {
    if (observer_) observer_->heard(source.substr(kHeardPrefix.size()), rms);
    return;
  }
  GstClockTime at = 0;
  gst_structure_get_clock_time(s, "endtime", &at);
  const bool over = micOn_ && kSpeakingGain * rms > kSpeakingLevel;
  if (over == speaking_.load()) {
    crossed_.reset();
    return;
  }
  if (!crossed_) crossed_ = at;
  if (at - *crossed_ >= kSpeakingHold) {
    crossed_.reset();
    speaking(over);
  }
}

void RtcMedia::end() {
  unpublishAll();
  std::map<std::string, std::unique_ptr<Peer>> peers;
  {
    std::lock_guard lock(mu_);
    peers.swap(peers_);
    videos_.clear();
  }
  for (auto& [id, p] : peers) {
    g_signal_handlers_disconnect_by_data(p->webrtc, p.get());
    std::lock_guard lock(p->mu);
    p->leaving = true;
  }
  teardown();
  // Stopped, a webrtcbin has joined its thread, so no promise or signal of it still names its
  // peer: the peers go now, and with their webrtcbins the ICE agents and every socket of theirs.
  peers.clear();
}

void RtcMedia::teardown() {
  if (!pipeline_) return;
  GstBus* bus = gst_element_get_bus(pipeline_);
  // What the pipeline still posts from here on is no longer this room's to hear. A bus keeps its
  // handler unless it is cleared first.
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_bus_set_sync_handler(
      bus, [](GstBus*, GstMessage* message, gpointer) { return dropMessage(message); }, nullptr,
      nullptr);
  gst_object_unref(bus);
  {
    std::lock_guard lock(*stateMu_);
    gst_element_set_state(pipeline_, GST_STATE_NULL);
  }
  if (speaker_) {
    thread_.post([speaker = std::move(speaker_)] {
      if (speaker->sink) speaker->sink->stop();
      delete speaker->sink.data();
    });
  }
  micSrc_ = nullptr;
  micStamp_.reset();
  meter_ = audioValve_ = audioTee_ = mixer_ = nullptr;
  // The turns stay: a track's start still on its way must not match a later one.
  for (Published* out : {&camera_, &screen_}) {
    out->valve = out->tee = out->encoder = nullptr;
    out->feed.reset();
  }
  // A peer that left may still be on its way out; its removal holds the pipeline until then.
  gst_object_unref(pipeline_);
  pipeline_ = nullptr;
}

// `mline`: the answering side takes the m-line of the offer (its own pads made before the offer
// were not reliably paired with the offer's); the offering side makes its own, with the codec.
void linkTee(GstElement* pipeline, GstElement* tee, Peer* p, const char* codec, int mline) {
  GstElement* queue = make("queue");
  // A peer that falls behind loses its oldest buffers rather than stalling the tee for everyone.
  g_object_set(queue, "leaky", 2, nullptr);
  gst_bin_add(GST_BIN(pipeline), queue);
  gst_element_sync_state_with_parent(queue);
  GstPad* src = gst_element_request_pad_simple(tee, "src_%u");
  GstPad* qsink = gst_element_get_static_pad(queue, "sink");
  gst_pad_link(src, qsink);
  gst_object_unref(qsink);
  p->teePads.push_back(src);
  p->queues.push_back(GST_ELEMENT(gst_object_ref(queue)));
  GstPad* qsrc = gst_element_get_static_pad(queue, "src");
  const std::string name = mline < 0 ? std::string("sink_%u") : "sink_" + std::to_string(mline);
  GstPad* sink = gst_element_request_pad_simple(p->webrtc, name.c_str());
  GstWebRTCRTPTransceiver* trans = nullptr;
  g_object_get(sink, "transceiver", &trans, nullptr);
  if (trans) {
    if (mline < 0) {
      GstCaps* caps = gst_caps_from_string(codec);
      g_object_set(trans, "codec-preferences", caps, nullptr);
      gst_caps_unref(caps);
    } else {
      g_object_set(trans, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV, nullptr);
    }
    gst_object_unref(trans);
  }
  gst_pad_link(qsrc, sink);
  gst_object_unref(sink);
  gst_object_unref(qsrc);
}

void sendDescription(Peer* p, GstWebRTCSessionDescription* desc, const char* type) {
  gchar* text = gst_sdp_message_as_text(desc->sdp);
  p->media->sendLater(p->identity, QJsonObject{{"type", type}, {"sdp", QString::fromUtf8(text)}});
  g_free(text);
}

void onDescriptionMade(GstPromise* promise, gpointer user, const char* type) {
  auto* p = static_cast<Peer*>(user);
  const GstStructure* reply = gst_promise_get_reply(promise);
  GstWebRTCSessionDescription* desc = nullptr;
  if (reply) gst_structure_get(reply, type, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &desc, nullptr);
  gst_promise_unref(promise);
  if (!desc) return;
  g_signal_emit_by_name(p->webrtc, "set-local-description", desc, nullptr);
  sendDescription(p, desc, type);
  gst_webrtc_session_description_free(desc);
}

Peer* RtcMedia::peer(const std::string& identity, bool offers) {
  std::lock_guard lock(mu_);
  if (auto it = peers_.find(identity); it != peers_.end()) return it->second.get();
  auto p = std::make_unique<Peer>();
  p->media = this;
  p->identity = identity;
  p->offers = offers;
  p->webrtc = make("webrtcbin");
  g_object_set(p->webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", 50,
               nullptr);
  configureIce(p->webrtc, loopback_);
  p->loopback = loopback_;
  Peer* raw = p.get();
  g_signal_connect(p->webrtc, "on-ice-candidate",
                   G_CALLBACK(+[](GstElement*, guint mline, gchar* candidate, gpointer user) {
                     auto* p = static_cast<Peer*>(user);
                     if (p->loopback && !std::string_view(candidate).contains(" 127.0.0.1 "))
                       return;
                     p->media->sendLater(p->identity,
                                         QJsonObject{{"type", "candidate"},
                                                     {"mline", static_cast<int>(mline)},
                                                     {"candidate", QString::fromUtf8(candidate)}});
                   }),
                   raw);
  g_signal_connect(
      p->webrtc, "on-negotiation-needed", G_CALLBACK(+[](GstElement* w, gpointer user) {
        auto* p = static_cast<Peer*>(user);
        if (!p->offers) return;
        GstPromise* promise = gst_promise_new_with_change_func(
            [](GstPromise* pr, gpointer u) { onDescriptionMade(pr, u, "offer"); }, p, nullptr);
        g_signal_emit_by_name(w, "create-offer", nullptr, promise);
      }),
      raw);
  g_signal_connect(p->webrtc, "notify::connection-state",
                   G_CALLBACK(+[](GstElement* w, GParamSpec*, gpointer user) {
                     auto* p = static_cast<Peer*>(user);
                     GstWebRTCPeerConnectionState state{};
                     g_object_get(w, "connection-state", &state, nullptr);
                     if (state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED)
                       p->media->connected(p->identity);
                   }),
                   raw);
  g_signal_connect(p->webrtc, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer user) {
                     auto* p = static_cast<Peer*>(user);
                     p->media->incoming(p, pad);
                   }),
                   raw);
  gst_bin_add(GST_BIN(pipeline_), GST_ELEMENT(gst_object_ref(p->webrtc)));
  p->video = videoOf(identity);
  if (offers) link(raw, false);
  gst_element_sync_state_with_parent(p->webrtc);
  if (offers) prime();
  peers_.emplace(identity, std::move(p));
  return raw;
}

void RtcMedia::incoming(Peer* p, GstPad* pad) {
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
  std::lock_guard lock(p->mu);
  if (p->leaving) return;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  const GstStructure* s = gst_caps_get_structure(caps, 0);
  const gchar* kind = gst_structure_get_string(s, "media");
  const bool audio = kind && std::string_view(kind) == "audio";
  // Which of the peer's videos: its payload type tells.
  int pt = 0;
  gst_structure_get_int(s, "payload", &pt);
  const bool screen = pt == kScreenPayload;
  gst_caps_unref(caps);
  GstElement* bin = gst_bin_new(nullptr);
  GstElement* first = nullptr;
  GstElement* last = nullptr;  // the decoded audio, for the mixer
  if (audio) {
    GstElement* depay = make("rtpopusdepay");
    GstElement* dec = make("opusdec");
    GstElement* conv = make("audioconvert");
    GstElement* heard = make("level", (std::string(kHeardPrefix) + p->identity).c_str());
    g_object_set(heard, "interval", static_cast<guint64>(10 * GST_MSECOND), "post-messages",
                 observer_ ? TRUE : FALSE, nullptr);
    gst_bin_add_many(GST_BIN(bin), depay, dec, conv, heard, nullptr);
    gst_element_link_many(depay, dec, conv, heard, nullptr);
    first = depay;
    last = heard;
  } else {
    GstElement* depay = make("rtpvp8depay");
    g_object_set(depay, "request-keyframe", TRUE, "wait-for-keyframe", TRUE, nullptr);
    GstElement* dec = make("vp8dec");
    GstElement* conv = make("videoconvert");
    GstElement* sink = make("appsink");
    GstCaps* want = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(sink, "caps", want, "sync", FALSE, "async", FALSE, "max-buffers", 2, "drop", TRUE,
                 nullptr);
    gst_caps_unref(want);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer user) -> GstFlowReturn {
      auto* frames = static_cast<FrameFanout*>(user);
      GstSample* sample = gst_app_sink_pull_sample(appsink);
      if (!sample) return GST_FLOW_OK;
      const GstStructure* st = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
      int w = 0, h = 0;
      gst_structure_get_int(st, "width", &w);
      gst_structure_get_int(st, "height", &h);
      GstMapInfo map;
      GstBuffer* buffer = gst_sample_get_buffer(sample);
      if (w > 0 && h > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const QImage view(map.data, w, h, w * 4, QImage::Format_RGB32);
        frames->deliver(view.copy());
        gst_buffer_unmap(buffer, &map);
      }
      gst_sample_unref(sample);
      return GST_FLOW_OK;
    };
    FrameFanout* frames = (screen ? p->video.screen : p->video.camera).get();
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, frames, nullptr);
    gst_bin_add_many(GST_BIN(bin), depay, dec, conv, sink, nullptr);
    gst_element_link_many(depay, dec, conv, sink, nullptr);
    first = depay;
  }
  GstPad* target = gst_element_get_static_pad(first, "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
  gst_object_unref(target);
  if (last) {
    GstPad* decoded = gst_element_get_static_pad(last, "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("src", decoded));
    gst_object_unref(decoded);
  }
  gst_bin_add(GST_BIN(pipeline_), bin);
  p->bins.push_back(GST_ELEMENT(gst_object_ref(bin)));
  if (last) {
    p->audioOut = gst_element_get_static_pad(bin, "src");
    GstPad* mixed = gst_element_request_pad_simple(mixer_, "sink_%u");
    gst_pad_link(p->audioOut, mixed);
    gst_object_unref(mixed);
  }
  gst_element_sync_state_with_parent(bin);
  GstPad* binSink = gst_element_get_static_pad(bin, "sink");
  gst_pad_link(pad, binSink);
  gst_object_unref(binSink);
}

void RtcMedia::drop(const std::string& identity) {
  std::unique_ptr<Peer> p;
  {
    std::lock_guard lock(mu_);
    auto it = peers_.find(identity);
    if (it == peers_.end()) return;
    p = std::move(it->second);
    peers_.erase(it);
  }
  g_signal_handlers_disconnect_by_data(p->webrtc, p.get());
  std::vector<GstPad*> teePads;
  {
    std::lock_guard lock(p->mu);
    p->leaving = true;
    teePads = std::move(p->teePads);
    if (p->audioOut) teePads.push_back(GST_PAD(gst_object_ref(p->audioOut)));
  }
  // Its webrtcbin stops only once no tee pushes into it (stopping it while fed deadlocks): each
  // branch is cut when its tee pad is idle, and the last cut stops the peer's elements.
  auto removal = std::make_shared<Removal>();
  removal->thread = &thread_;
  removal->observer = observer_;
  removal->pipeline = GST_ELEMENT(gst_object_ref(pipeline_));
  removal->stateMu = stateMu_;
  removal->peer = std::move(p);
  removal->uncut = static_cast<int>(teePads.size());
  if (teePads.empty()) Removal::finish(removal);
  for (GstPad* pad : teePads) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_IDLE, cutBranch,
                      new std::shared_ptr<Removal>(removal),
                      [](gpointer d) { delete static_cast<std::shared_ptr<Removal>*>(d); });
    gst_object_unref(pad);
  }
}

void RtcMedia::signal(const std::string& from, const QJsonObject& frame) {
  const QString type = frame.value("type").toString();
  if (type == QLatin1String("candidate")) {
    Peer* p = peer(from, false);
    g_signal_emit_by_name(p->webrtc, "add-ice-candidate",
                          static_cast<guint>(frame.value("mline").toInt()),
                          frame.value("candidate").toString().toUtf8().constData());
    return;
  }
  GstSDPMessage* sdp = nullptr;
  if (gst_sdp_message_new_from_text(frame.value("sdp").toString().toUtf8().constData(), &sdp) !=
      GST_SDP_OK) {
    return;
  }
  const bool offer = type == QLatin1String("offer");
  Peer* p = peer(from, false);
  GstWebRTCSessionDescription* desc = gst_webrtc_session_description_new(
      offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
  if (!offer) {
    g_signal_emit_by_name(p->webrtc, "set-remote-description", desc, nullptr);
    gst_webrtc_session_description_free(desc);
    return;
  }
  GstPromise* promise = gst_promise_new_with_change_func(
      [](GstPromise* pr, gpointer user) {
        gst_promise_unref(pr);
        auto* p = static_cast<Peer*>(user);
        // Pads are requested on the engine's thread, not webrtcbin's own.
        p->media->answerLater(p);
      },
      p, nullptr);
  g_signal_emit_by_name(p->webrtc, "set-remote-description", desc, promise);
  gst_webrtc_session_description_free(desc);
}

}  // namespace

RtcEngine::RtcEngine(ChosenDevices devices) : devices_(devices) { startGstreamer(); }

RtcEngine::~RtcEngine() { certificateMaker.wait(); }

bool RtcEngine::available() {
  startGstreamer();
  for (const char* name :
       {"webrtcbin", "opusenc", "vp8enc", "nicesrc", "dtlsdec", "valve", "audiotestsrc", "appsrc",
        "appsink", "audiomixer", "webrtcdsp", "webrtcechoprobe", "level"}) {
    GstElementFactory* f = gst_element_factory_find(name);
    if (!f) return false;
    gst_object_unref(f);
  }
  return true;
}

std::shared_ptr<Room> RtcEngine::makeRoom() {
  auto media = std::make_unique<RtcMedia>(thread_, devices_, observer_);
  RtcMedia* raw = media.get();
  auto room = SocketRoom::make(thread_, std::move(media));
  raw->setRoom(room);
  return room;
}

std::shared_ptr<LocalVideoTrack> RtcEngine::makeCameraTrack(
    CaptureOptions options, std::shared_ptr<VideoProcessor> processor) {
  return std::make_shared<CapturedTrack>(thread_, cameraSource(std::move(options)),
                                         std::move(processor));
}

}  // namespace vusk::media
