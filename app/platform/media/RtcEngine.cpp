// GLib's headers come before Qt's, whose "signals" keyword they would trip over.
// clang-format off
#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>
#include <nice/agent.h>

#include "app/platform/media/RtcEngine.h"
// clang-format on

#include <QJsonObject>
#include <cmath>
#include <mutex>
#include <thread>

#include "app/platform/media/VideoFrames.h"

namespace vusk::media {

namespace {

std::once_flag gstOnce;

void startGstreamer() {
  std::call_once(gstOnce, [] {
    gst_init(nullptr, nullptr);
    // The DTLS certificate is made once per process and takes a while: make it now, off the
    // caller's thread, so that the first call does not wait for it.
    std::thread([] {
      if (GstElement* dtls = gst_element_factory_make("dtlsdec", nullptr)) {
        gchar* pem = nullptr;
        g_object_get(dtls, "pem", &pem, nullptr);
        g_free(pem);
        gst_object_unref(dtls);
      }
    }).detach();
  });
}

GstElement* make(const char* factory, const char* name = nullptr) {
  GstElement* e = gst_element_factory_make(factory, name);
  if (!e) throw std::runtime_error(std::string("missing GStreamer element ") + factory);
  return e;
}

// A track whose frames come from a peer's decoder; every track id the peer publishes shares it.
class RemoteVideo final : public VideoTrack {
 public:
  RemoteVideo(std::string id, std::shared_ptr<FrameFanout> frames)
      : id_(std::move(id)), frames_(std::move(frames)) {}
  [[nodiscard]] std::optional<std::string> id() const override { return id_; }
  void attach(QVideoSink* sink) override { frames_->attach(sink); }
  void detach(QVideoSink* sink) override { frames_->detach(sink); }

 private:
  std::string id_;
  std::shared_ptr<FrameFanout> frames_;
};

// A published local track: its id, and the frames shown of it.
class LocalVideo final : public FramedLocalTrack {
 public:
  using FramedLocalTrack::FramedLocalTrack;
  void start(Done done) override { done({}); }
  void stop(Done done) override { done({}); }
};

class RtcMedia;

struct Peer {
  RtcMedia* media = nullptr;
  std::string identity;
  GstElement* webrtc = nullptr;
  bool offers = false;
  std::shared_ptr<FrameFanout> video;
  // What the peer adds to the pipeline besides its webrtcbin: a queue and a tee pad per local
  // track, a bin per incoming stream. Guarded by mu (incoming streams come on streaming threads).
  std::mutex mu;
  bool leaving = false;
  std::vector<GstElement*> queues;
  std::vector<GstPad*> teePads;
  std::vector<GstElement*> bins;

  Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer() {
    for (GstPad* pad : teePads) gst_object_unref(pad);
    for (GstElement* e : queues) gst_object_unref(e);
    for (GstElement* e : bins) gst_object_unref(e);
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

GstPadProbeReturn cutBranch(GstPad* teePad, GstPadProbeInfo*, gpointer data) {
  const auto& r = *static_cast<std::shared_ptr<Removal>*>(data);
  if (GstPad* next = gst_pad_get_peer(teePad)) {
    gst_pad_unlink(teePad, next);
    gst_object_unref(next);
  }
  if (GstElement* tee = gst_pad_get_parent_element(teePad)) {
    gst_element_release_request_pad(tee, teePad);
    gst_object_unref(tee);
  }
  if (--r->uncut == 0) Removal::finish(r);
  return GST_PAD_PROBE_REMOVE;
}

// Speaking: 12 × the RMS of 1024 frames above 0.15, for 200 ms; and as long below to stop.
constexpr double kSpeakingGain = 12, kSpeakingLevel = 0.15;
constexpr GstClockTime kSpeakingHold = 200 * GST_MSECOND;
constexpr GstClockTime kSpeakingFrames = 1024 * GST_SECOND / 48000;
constexpr std::string_view kHeardPrefix = "heard-";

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

class RtcMedia final : public RoomMedia {
 public:
  RtcMedia(const EngineThread& thread, std::shared_ptr<RtcObserver> observer)
      : thread_(thread), observer_(std::move(observer)) {
    build();
  }
  ~RtcMedia() override {
    teardown();
    for (GstElement* p : stopped_) gst_object_unref(p);
  }

  void setRoom(std::weak_ptr<SocketRoom> room) { room_ = std::move(room); }
  [[nodiscard]] RtcObserver* observer() const { return observer_.get(); }

  void microphone(bool on, Done done) override {
    g_object_set(audioValve_, "drop", on ? FALSE : TRUE, nullptr);
    micOn_ = on;
    if (!on) speaking(false);
    done({});
  }
  void camera(bool on, std::optional<CaptureOptions>, TrackDone done) override {
    g_object_set(videoValve_, "drop", on ? FALSE : TRUE, nullptr);
    done(on ? std::make_shared<LocalVideo>(nullptr) : nullptr);
  }
  void screenShare(bool on, TrackDone done) override {
    if (on) return done(std::unexpected(std::string("Screen sharing isn't available here.")));
    done(nullptr);
  }
  std::shared_ptr<VideoTrack> remoteTrack(const std::string& identity,
                                          const std::string& id) override {
    std::lock_guard lock(mu_);
    return std::make_shared<RemoteVideo>(id, videoOf(identity));
  }
  void peerJoined(const std::string& identity, bool player, bool weOffer) override {
    if (player) return;
    peer(identity, weOffer);
  }
  void peerLeft(const std::string& identity) override { drop(identity); }
  void signal(const std::string& from, const QJsonObject& frame) override;
  void closed() override {
    // The whole pipeline stops at once (one peer's webrtcbin stopped alone deadlocks against the
    // branches still feeding it); a connect later starts a fresh one.
    teardown();
    std::lock_guard lock(mu_);
    for (auto& [id, p] : peers_) gone_.push_back(std::move(p));
    peers_.clear();
    videos_.clear();
    build();
  }

  // From GStreamer's threads: a frame for the room, sent from the engine's thread.
  void sendLater(const std::string& to, QJsonObject frame) {
    std::weak_ptr<SocketRoom> weak = room_;
    thread_.post([weak, to, frame = std::move(frame)] {
      if (auto room = weak.lock()) room->sendSignal(to, frame);
    });
  }

 private:
  void build();
  void teardown();
  // A level message of the pipeline, on a streaming thread.
  void level(GstMessage* message);
  void speaking(bool on) {
    if (speaking_.exchange(on) == on) return;
    std::weak_ptr<SocketRoom> weak = room_;
    thread_.post([weak, on] {
      if (auto room = weak.lock()) room->setLocalSpeaking(on);
    });
  }
  Peer* peer(const std::string& identity, bool offers);
  // The frames of a participant's video, made the first time either side asks: the room may know
  // of a published track before the peer connection exists. Under mu_.
  std::shared_ptr<FrameFanout> videoOf(const std::string& identity) {
    auto& v = videos_[identity];
    if (!v) v = std::make_shared<FrameFanout>();
    return v;
  }
  void drop(const std::string& identity);
  void incoming(Peer* p, GstPad* pad);

  const EngineThread& thread_;
  std::shared_ptr<RtcObserver> observer_;
  std::weak_ptr<SocketRoom> room_;
  GstElement* pipeline_ = nullptr;
  GstElement* meter_ = nullptr;
  std::atomic<bool> speaking_{false};
  std::atomic<bool> micOn_{false};       // a muted microphone never speaks
  std::optional<GstClockTime> crossed_;  // when the level last went over (or under) the line
  GstElement* audioValve_ = nullptr;
  GstElement* videoValve_ = nullptr;
  GstElement* audioTee_ = nullptr;
  GstElement* videoTee_ = nullptr;
  std::mutex mu_;
  std::map<std::string, std::unique_ptr<Peer>> peers_;
  std::map<std::string, std::shared_ptr<FrameFanout>> videos_;
  // Peers of a stopped pipeline: their callbacks may still be on their way, so they stay until
  // the room goes.
  std::vector<std::unique_ptr<Peer>> gone_;
  std::vector<GstElement*> stopped_;
  std::shared_ptr<std::mutex> stateMu_ = std::make_shared<std::mutex>();
};

void RtcMedia::build() {
  pipeline_ = gst_pipeline_new(nullptr);
  // One encoder per kind; each peer takes a branch of its tee.
  GstElement* asrc = make("audiotestsrc");
  g_object_set(asrc, "is-live", TRUE, "wave", 0, "freq", 440.0, "volume", 0.3, nullptr);
  GstElement* aconv = make("audioconvert");
  GstElement* ares = make("audioresample");
  GstElement* opus = make("opusenc");
  GstElement* apay = make("rtpopuspay");
  g_object_set(apay, "pt", 111, nullptr);
  // The valve comes after the encoder, whose caps the peers need before the microphone is on.
  meter_ = make("level");
  g_object_set(meter_, "interval", static_cast<guint64>(kSpeakingFrames), "post-messages", TRUE,
               nullptr);
  audioValve_ = make("valve");
  // Sticky events (the caps) pass even while the valve drops: a peer can negotiate before the
  // microphone is on.
  g_object_set(audioValve_, "drop", TRUE, "drop-mode", 1, nullptr);
  audioTee_ = make("tee");
  g_object_set(audioTee_, "allow-not-linked", TRUE, nullptr);

  GstElement* vsrc = make("videotestsrc");
  g_object_set(vsrc, "is-live", TRUE, "pattern", 18 /* ball */, nullptr);
  GstElement* vcaps = make("capsfilter");
  GstCaps* raw = gst_caps_from_string("video/x-raw,width=640,height=360,framerate=30/1");
  g_object_set(vcaps, "caps", raw, nullptr);
  gst_caps_unref(raw);
  GstElement* vconv = make("videoconvert");
  GstElement* vp8 = make("vp8enc");
  g_object_set(vp8, "deadline", G_GINT64_CONSTANT(1), "keyframe-max-dist", 30, nullptr);
  GstElement* vpay = make("rtpvp8pay");
  g_object_set(vpay, "pt", 96, nullptr);
  videoValve_ = make("valve");
  g_object_set(videoValve_, "drop", TRUE, "drop-mode", 1, nullptr);
  videoTee_ = make("tee");
  g_object_set(videoTee_, "allow-not-linked", TRUE, nullptr);

  gst_bin_add_many(GST_BIN(pipeline_), asrc, aconv, ares, meter_, opus, apay, audioValve_,
                   audioTee_, vsrc, vcaps, vconv, vp8, vpay, videoValve_, videoTee_, nullptr);
  gst_element_link_many(asrc, aconv, ares, meter_, opus, apay, audioValve_, audioTee_, nullptr);
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(
      bus,
      [](GstBus*, GstMessage* message, gpointer user) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT) {
          static_cast<RtcMedia*>(user)->level(message);
        }
        return GST_BUS_DROP;
      },
      this, nullptr);
  gst_object_unref(bus);
  gst_element_link_many(vsrc, vcaps, vconv, vp8, vpay, videoValve_, videoTee_, nullptr);
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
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

void RtcMedia::teardown() {
  if (!pipeline_) return;
  GstBus* bus = gst_element_get_bus(pipeline_);
  // What the pipeline still posts from here on is no longer this room's to hear.
  gst_bus_set_sync_handler(
      bus, [](GstBus*, GstMessage*, gpointer) { return GST_BUS_DROP; }, nullptr, nullptr);
  gst_object_unref(bus);
  std::lock_guard lock(*stateMu_);
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  // Kept until the room goes: a promise of a peer that left may still name its webrtcbin.
  stopped_.push_back(pipeline_);
  pipeline_ = nullptr;
}

void linkTee(GstElement* pipeline, GstElement* tee, Peer* p) {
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
  GstPad* sink = gst_element_request_pad_simple(p->webrtc, "sink_%u");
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
  // libnice leaves loopback out when other interfaces exist; it is the one candidate here.
  GstWebRTCICE* ice = nullptr;
  g_object_get(p->webrtc, "ice-agent", &ice, nullptr);
  if (ice) {
    NiceAgent* agent = nullptr;
    g_object_get(ice, "agent", &agent, nullptr);
    if (agent) {
      NiceAddress address;
      nice_address_init(&address);
      nice_address_set_from_string(&address, "127.0.0.1");
      nice_agent_add_local_address(agent, &address);
      g_object_unref(agent);
    }
    gst_object_unref(ice);
  }
  Peer* raw = p.get();
  g_signal_connect(p->webrtc, "on-ice-candidate",
                   G_CALLBACK(+[](GstElement*, guint mline, gchar* candidate, gpointer user) {
                     auto* p = static_cast<Peer*>(user);
                     if (!std::string_view(candidate).contains(" 127.0.0.1 ")) return;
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
  g_signal_connect(
      p->webrtc, "notify::connection-state",
      G_CALLBACK(+[](GstElement* w, GParamSpec*, gpointer user) {
        auto* p = static_cast<Peer*>(user);
        GstWebRTCPeerConnectionState state{};
        g_object_get(w, "connection-state", &state, nullptr);
        if (state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED && p->media->observer())
          p->media->observer()->peerConnected(p->identity);
      }),
      raw);
  g_signal_connect(p->webrtc, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer user) {
                     auto* p = static_cast<Peer*>(user);
                     p->media->incoming(p, pad);
                   }),
                   raw);
  gst_bin_add(GST_BIN(pipeline_), GST_ELEMENT(gst_object_ref(p->webrtc)));
  p->video = videoOf(identity);
  linkTee(pipeline_, audioTee_, raw);
  linkTee(pipeline_, videoTee_, raw);
  gst_element_sync_state_with_parent(p->webrtc);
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
  gst_caps_unref(caps);
  GstElement* bin = gst_bin_new(nullptr);
  GstElement* first = nullptr;
  if (audio) {
    GstElement* depay = make("rtpopusdepay");
    GstElement* dec = make("opusdec");
    GstElement* conv = make("audioconvert");
    GstElement* heard = make("level", (std::string(kHeardPrefix) + p->identity).c_str());
    g_object_set(heard, "interval", static_cast<guint64>(10 * GST_MSECOND), "post-messages",
                 observer_ ? TRUE : FALSE, nullptr);
    GstElement* sink =
        make(qEnvironmentVariableIntValue("VUSK_TEST_MEDIA") ? "fakesink" : "autoaudiosink");
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(bin), depay, dec, conv, heard, sink, nullptr);
    gst_element_link_many(depay, dec, conv, heard, sink, nullptr);
    first = depay;
  } else {
    GstElement* depay = make("rtpvp8depay");
    GstElement* dec = make("vp8dec");
    GstElement* conv = make("videoconvert");
    GstElement* sink = make("appsink");
    GstCaps* want = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(sink, "caps", want, "sync", FALSE, "max-buffers", 2, "drop", TRUE, nullptr);
    gst_caps_unref(want);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer user) -> GstFlowReturn {
      auto* p = static_cast<Peer*>(user);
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
        p->video->deliver(view.copy());
        gst_buffer_unmap(buffer, &map);
      }
      gst_sample_unref(sample);
      return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, p, nullptr);
    gst_bin_add_many(GST_BIN(bin), depay, dec, conv, sink, nullptr);
    gst_element_link_many(depay, dec, conv, sink, nullptr);
    first = depay;
  }
  GstPad* target = gst_element_get_static_pad(first, "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
  gst_object_unref(target);
  gst_bin_add(GST_BIN(pipeline_), bin);
  p->bins.push_back(GST_ELEMENT(gst_object_ref(bin)));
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
        GstPromise* answer = gst_promise_new_with_change_func(
            [](GstPromise* a, gpointer u) { onDescriptionMade(a, u, "answer"); }, p, nullptr);
        g_signal_emit_by_name(p->webrtc, "create-answer", nullptr, answer);
      },
      p, nullptr);
  g_signal_emit_by_name(p->webrtc, "set-remote-description", desc, promise);
  gst_webrtc_session_description_free(desc);
}

}  // namespace

RtcEngine::RtcEngine() { startGstreamer(); }

RtcEngine::~RtcEngine() = default;

bool RtcEngine::available() {
  startGstreamer();
  for (const char* name : {"webrtcbin", "opusenc", "vp8enc", "nicesrc", "dtlsdec", "valve",
                           "audiotestsrc", "videotestsrc", "appsink"}) {
    GstElementFactory* f = gst_element_factory_find(name);
    if (!f) return false;
    gst_object_unref(f);
  }
  return true;
}

std::shared_ptr<Room> RtcEngine::makeRoom() {
  auto media = std::make_unique<RtcMedia>(thread_, observer_);
  RtcMedia* raw = media.get();
  auto room = SocketRoom::make(thread_, std::move(media));
  raw->setRoom(room);
  return room;
}

std::shared_ptr<LocalVideoTrack> RtcEngine::makeCameraTrack(
    CaptureOptions, std::shared_ptr<VideoProcessor> processor) {
  return std::make_shared<LocalVideo>(std::move(processor));
}

}  // namespace vusk::media
