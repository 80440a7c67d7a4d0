#pragma once
// The WebRTC engine: rooms over the room socket, and between every two peers of a room one
// GStreamer webrtcbin carrying Opus audio and VP8 video, each local track encoded once and teed to
// every peer. Candidates are loopback only, with no STUN or TURN server.
//
// Sources: with VUSK_TEST_MEDIA=1 a tone and a test picture stand in for the microphone and the
// camera (the only sources this build has).

#include "app/platform/media/SocketRoom.h"

namespace vusk::media {

class RtcEngine final : public Engine {
 public:
  RtcEngine();
  ~RtcEngine() override;

  [[nodiscard]] std::shared_ptr<Room> makeRoom() override;
  [[nodiscard]] std::shared_ptr<LocalVideoTrack> makeCameraTrack(
      CaptureOptions options, std::shared_ptr<VideoProcessor> processor) override;

  // Whether GStreamer and every element the engine needs are present.
  [[nodiscard]] static bool available();

 private:
  EngineThread thread_;
};

}  // namespace vusk::media
