#pragma once
// The WebRTC engine: rooms over the room socket, and between every two peers of a room one
// GStreamer webrtcbin carrying Opus audio and VP8 video, each local track encoded once and teed to
// every peer. With no STUN or TURN server and no UPnP, the candidates are the machine's own
// addresses: only loopback ones when the room's server is on loopback (everybody in the room is
// on this machine then), else those of its other interfaces. A connection's pipeline, peer
// connections and sockets all end with it.
//
// Sources: the microphone (cleaned of the speaker's echo), the camera and the screen; with
// VUSK_TEST_MEDIA=1 a tone and test pictures stand in for them, and nothing is played.

#include "app/platform/media/SocketRoom.h"

namespace vusk::media {

// What a bench or a diagnosis wants to hear of the peer connections; called on GStreamer's threads.
class RtcObserver {
 public:
  virtual ~RtcObserver() = default;
  virtual void peerConnected(const std::string& /*identity*/) {}
  // The level (root mean square, 0 to 1) of a peer's decoded audio, about every 10 ms.
  virtual void heard(const std::string& /*identity*/, double /*rms*/) {}
  // A peer that left is out of the pipeline: its elements are stopped and removed.
  virtual void peerRemoved(const std::string& /*identity*/) {}
};

class RtcEngine final : public Engine {
 public:
  // The microphone and speaker a call opens are the ones `devices` reads.
  explicit RtcEngine(ChosenDevices devices = {});
  ~RtcEngine() override;

  [[nodiscard]] std::shared_ptr<Room> makeRoom() override;
  [[nodiscard]] std::shared_ptr<LocalVideoTrack> makeCameraTrack(
      CaptureOptions options, std::shared_ptr<VideoProcessor> processor) override;

  // Whether GStreamer and every element the engine needs are present.
  [[nodiscard]] static bool available();
  // For rooms made from now on.
  void setObserver(std::shared_ptr<RtcObserver> observer) { observer_ = std::move(observer); }

 private:
  EngineThread thread_;
  ChosenDevices devices_;
  std::shared_ptr<RtcObserver> observer_;
};

}  // namespace vusk::media
