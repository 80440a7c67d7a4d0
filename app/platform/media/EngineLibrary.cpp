/*
 * Loads the engine's shared library at run time and hands out engines and blurs from it.
 * engineLibrary loads it once and keeps the outcome; makeBlur goes through that, while engineFrom
 * uses whichever library its caller passes. If that yields no engine, engineFrom returns one made
 * of inert objects, so callers still get a room and a local participant, whose operations fail
 * through their callbacks.
 */
#include "app/platform/media/EngineLibrary.h"

#include <QUrl>

#include "app/platform/LoadedLibrary.h"

namespace vusk::media {

namespace {

// The participant of a room that never connects: nothing on, every change refused as one made
// while not connected.
class Unconnected final : public LocalParticipant {
 public:
  [[nodiscard]] std::optional<std::string> identity() const override { return std::nullopt; }
  [[nodiscard]] std::optional<std::string> name() const override { return std::nullopt; }
  [[nodiscard]] bool speaking() const override { return false; }
  [[nodiscard]] std::map<std::string, std::string> attributes() const override { return {}; }
  [[nodiscard]] bool microphoneEnabled() const override { return false; }
  [[nodiscard]] bool cameraEnabled() const override { return false; }
  [[nodiscard]] bool screenShareEnabled() const override { return false; }
  [[nodiscard]] std::shared_ptr<VideoTrack> cameraTrack() const override { return nullptr; }
  [[nodiscard]] std::shared_ptr<VideoTrack> screenShareTrack() const override { return nullptr; }
  void setMicrophone(bool, Done done) override { refuse(done); }
  void setCamera(bool, std::optional<CaptureOptions>, Done done) override { refuse(done); }
  void setScreenShare(bool, Done done) override { refuse(done); }
  void setAttributes(std::map<std::string, std::string>, Done done) override { refuse(done); }
  void publishData(QByteArray, std::string, bool, Done done) override { refuse(done); }

 private:
  // Runs the callback on the caller's own thread before the setter returns, so a lock the caller
  // holds is still held inside it.
  static void refuse(const Done& done) { done(std::unexpected(std::string(kNotConnected))); }
};

class UnservedRoom final : public Room {
 public:
  // The state here never leaves disconnected, so a delegate would have nothing to hear.
  void addDelegate(std::weak_ptr<RoomDelegate>) override {}
  void connect(QString url, std::string, Done done) override {
    // Under StrictMode a malformed address gives an invalid QUrl with an empty host, and the
    // message then names none.
    done(std::unexpected(noEngineFor(QUrl(url, QUrl::StrictMode))));
  }
  void disconnect() override {}
  [[nodiscard]] ConnectionState connectionState() const override {
    return ConnectionState::disconnected;
  }
  [[nodiscard]] std::shared_ptr<LocalParticipant> localParticipant() const override {
    return local_;
  }
  [[nodiscard]] std::map<std::string, std::shared_ptr<Participant>> remoteParticipants()
      const override {
    return {};
  }

 private:
  std::shared_ptr<LocalParticipant> local_ = std::make_shared<Unconnected>();
};

class NoEngine final : public Engine {
 public:
  [[nodiscard]] std::shared_ptr<Room> makeRoom() override {
    return std::make_shared<UnservedRoom>();
  }
  [[nodiscard]] std::shared_ptr<LocalVideoTrack> makeCameraTrack(
      CaptureOptions, std::shared_ptr<VideoProcessor>) override {
    return nullptr;
  }
};

}  // namespace

const EngineLibrary* loadEngineLibrary(const char* name, QString& error) {
  using Entry = const EngineLibrary* (*)();
  // The cast is unchecked: the exported symbol must keep exactly the signature of Entry.
  auto entry = reinterpret_cast<Entry>(app::platform::ownLibraryEntry(name, kEngineEntry, error));
  return entry ? entry() : nullptr;
}

const EngineLibrary* engineLibrary() {
  // Concurrent first callers wait for this one initialization. A failed load is kept too: null
  // stays for the life of the process, with no retry.
  static const EngineLibrary* const library = [] {
    QString error;
    const EngineLibrary* loaded = loadEngineLibrary(kEngineLibrary, error);
    if (!loaded) qWarning("media: the engine's library could not be loaded: %s", qPrintable(error));
    return loaded;
  }();
  return library;
}

std::shared_ptr<Engine> engineFrom(const EngineLibrary* library) {
  std::shared_ptr<Engine> engine;
  // Passes the functions rather than their present results, so the engine can read the choice
  // again whenever it opens a device.
  if (library)
    engine = library->makeEngine({&AudioDevices::currentInput, &AudioDevices::currentOutput});
  // Covers both a null library and a library whose makeEngine returned null.
  if (!engine) engine = std::make_shared<NoEngine>();
  return engine;
}

std::shared_ptr<VideoProcessor> makeBlur() {
  const EngineLibrary* library = engineLibrary();
  return library ? library->makeBlur() : nullptr;
}

}  // namespace vusk::media
