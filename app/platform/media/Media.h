#pragma once
// The media layer the calls build on: rooms, their participants, video tracks, data messages and
// the process-wide audio devices. Engines implement it (a WebRTC mesh over the room socket, or a
// scripted one in tests); the calls see only these interfaces.
//
// Threads: every operation may be called from any thread and returns at once. Its completion and
// every delegate callback run on the engine's own thread, so a caller hops to its own thread
// itself. The getters read a consistent snapshot from any thread.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace vusk::media {

// Every operation ends with success or an error text (a sentence, shown after the calls' own).
using Outcome = std::expected<void, std::string>;
using Done = std::function<void(Outcome)>;

enum class ConnectionState { disconnected, connecting, connected };

// Turns each captured frame into the one that is shown and sent. Called on a capture thread,
// never the main one; one processor may serve several tracks at once.
class VideoProcessor {
 public:
  virtual ~VideoProcessor() = default;
  virtual QImage process(const QImage& frame) = 0;
};

class VideoTrack {
 public:
  virtual ~VideoTrack() = default;
  // The track's id as the room knows it; none for a track not published.
  [[nodiscard]] virtual std::optional<std::string> id() const = 0;
  // Frames go to every attached sink, a QVideoSink (set on the sink's thread); a sink is attached
  // once. The sink is passed as its QObject, so that the calls that join tracks to views need not
  // link Qt Multimedia; anything but a QVideoSink is not attached.
  virtual void attach(QObject* sink) = 0;
  virtual void detach(QObject* sink) = 0;
};

// The capture settings of a camera: a device id (none: the system's default camera), the wanted
// size and rate; the nearest the camera offers is taken.
struct CaptureOptions {
  std::optional<QByteArray> device;
  int width = 1280;
  int height = 720;
  int fps = 30;
  friend bool operator==(const CaptureOptions&, const CaptureOptions&) = default;
};

class LocalVideoTrack : public VideoTrack {
 public:
  virtual void setProcessor(std::shared_ptr<VideoProcessor> processor) = 0;
  [[nodiscard]] virtual std::shared_ptr<VideoProcessor> processor() const = 0;
  virtual void start(Done done) = 0;
  virtual void stop(Done done) = 0;
};

class Participant {
 public:
  virtual ~Participant() = default;
  [[nodiscard]] virtual std::optional<std::string> identity() const = 0;
  [[nodiscard]] virtual std::optional<std::string> name() const = 0;
  [[nodiscard]] virtual bool speaking() const = 0;
  [[nodiscard]] virtual std::map<std::string, std::string> attributes() const = 0;
  [[nodiscard]] virtual bool microphoneEnabled() const = 0;
  [[nodiscard]] virtual bool cameraEnabled() const = 0;
  [[nodiscard]] virtual bool screenShareEnabled() const = 0;
  [[nodiscard]] virtual std::shared_ptr<VideoTrack> cameraTrack() const = 0;
  [[nodiscard]] virtual std::shared_ptr<VideoTrack> screenShareTrack() const = 0;
};

class LocalParticipant : public Participant {
 public:
  virtual void setMicrophone(bool enabled, Done done) = 0;
  // Options none: the engine's defaults. The camera track made is a LocalVideoTrack.
  virtual void setCamera(bool enabled, std::optional<CaptureOptions> options, Done done) = 0;
  virtual void setScreenShare(bool enabled, Done done) = 0;
  // Replaces every attribute of the participant.
  virtual void setAttributes(std::map<std::string, std::string> attributes, Done done) = 0;
  // To the whole room.
  virtual void publishData(QByteArray data, std::string topic, bool reliable, Done done) = 0;
};

class Room;

// The room's callbacks, on the engine's thread. Every one has a default that does nothing.
class RoomDelegate {
 public:
  virtual ~RoomDelegate() = default;
  virtual void connectionStateChanged(Room&, ConnectionState) {}
  virtual void participantConnected(Room&, const std::shared_ptr<Participant>&) {}
  virtual void participantDisconnected(Room&, const std::shared_ptr<Participant>&) {}
  virtual void speakersChanged(Room&) {}
  virtual void attributesChanged(Room&, const std::shared_ptr<Participant>&) {}
  virtual void nameChanged(Room&, const std::shared_ptr<Participant>&) {}
  virtual void localTrackPublished(Room&) {}
  virtual void localTrackUnpublished(Room&) {}
  virtual void trackSubscribed(Room&, const std::shared_ptr<Participant>&) {}
  virtual void trackUnsubscribed(Room&, const std::shared_ptr<Participant>&) {}
  virtual void trackUnpublished(Room&, const std::shared_ptr<Participant>&) {}
  virtual void muteChanged(Room&, const std::shared_ptr<Participant>&) {}
  // `sender` is none for data the room itself sent.
  virtual void dataReceived(Room&, const QByteArray&, const std::string& /*topic*/,
                            const std::shared_ptr<Participant>& /*sender*/) {}
};

class Room {
 public:
  virtual ~Room() = default;
  // Delegates are held weakly: one that is gone is skipped.
  virtual void addDelegate(std::weak_ptr<RoomDelegate> delegate) = 0;
  // Done once connected, or with the reason it could not.
  virtual void connect(QString url, std::string token, Done done) = 0;
  virtual void disconnect() = 0;
  [[nodiscard]] virtual ConnectionState connectionState() const = 0;
  [[nodiscard]] virtual std::shared_ptr<LocalParticipant> localParticipant() const = 0;
  // By identity, in no particular order.
  [[nodiscard]] virtual std::map<std::string, std::shared_ptr<Participant>> remoteParticipants()
      const = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;
  [[nodiscard]] virtual std::shared_ptr<Room> makeRoom() = 0;
  // A camera track that runs on its own (the pre-join preview), started by the caller.
  [[nodiscard]] virtual std::shared_ptr<LocalVideoTrack> makeCameraTrack(
      CaptureOptions options, std::shared_ptr<VideoProcessor> processor) = 0;
};

// A microphone, speaker or camera as the menus list it; one without an id is none.
struct MediaDevice {
  QString name;
  QByteArray id;
  [[nodiscard]] bool isNull() const { return id.isEmpty(); }
  friend bool operator==(const MediaDevice&, const MediaDevice&) = default;
};
using AudioDevice = MediaDevice;
using CameraDevice = MediaDevice;

// The process-wide choice of microphone and speaker: a call made later uses what is chosen here.
// The lists are the system's; a current device never chosen is the system's default.
class AudioDevices {
 public:
  [[nodiscard]] static std::vector<AudioDevice> inputs();
  [[nodiscard]] static std::vector<AudioDevice> outputs();
  [[nodiscard]] static AudioDevice currentInput();
  [[nodiscard]] static AudioDevice currentOutput();
  static void setCurrentInput(const AudioDevice& device);
  static void setCurrentOutput(const AudioDevice& device);
};

// What an engine built apart from the program reads of the choice above: its own copy of the
// choice would never hear of a change. Either function may be none: the system's default then.
struct ChosenDevices {
  AudioDevice (*input)() = nullptr;
  AudioDevice (*output)() = nullptr;
};

// What an operation of a participant fails with while its room is not connected.
inline const std::string kNotConnected = "Not connected to the call.";
// What a connect fails with where no engine serves the room's address.
[[nodiscard]] inline std::string noEngineFor(const QUrl& url) {
  return "no media engine for " + url.host().toStdString();
}

}  // namespace vusk::media
