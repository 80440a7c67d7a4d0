#pragma once
// The web engine behind the page editor weighs a browser: its threads and caches in this process,
// and page processes beside it. It runs only while pages need it: its profile is made for the
// first editor view and dropped once no view has been open for `kIdleRelease`, which ends the
// page processes; the next page opened makes a new one. An engine that was let go costs the first
// page opened after it a longer load, nothing else: the view shows the same while it loads.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>

class QQuickWebEngineProfile;

namespace vusk::app {
class SessionCore;
}

namespace vusk::docs {

class EditorEngine : public QObject {
  Q_OBJECT

 public:
  // Long enough that going from a page to a chat and back keeps the engine warm, short enough
  // that it is gone soon after a person has left the docs.
  static constexpr std::chrono::milliseconds kIdleRelease = std::chrono::minutes(2);

  // Before the application object: the editor's address scheme, the engine's start flags and its
  // share of the window system's contexts. The engine itself starts with the first page.
  static void prepare();

  // The process's one engine, owned by the application object.
  [[nodiscard]] static EditorEngine& shared();

  struct LetGo {
    void operator()(EditorEngine* engine) const { engine->letGo(); }
  };
  // Held by an editor view for its life.
  using Hold = std::unique_ptr<EditorEngine, LetGo>;
  [[nodiscard]] Hold hold();

  // The profile the views show, made when none is; its images are read through `model`.
  [[nodiscard]] QQuickWebEngineProfile* profile(app::SessionCore* model);
  [[nodiscard]] bool running() const { return profile_ != nullptr; }
  [[nodiscard]] int holders() const { return holders_; }
  [[nodiscard]] const QTimer& idleTimer() const { return idle_; }
  void setIdleDelay(std::chrono::milliseconds delay) { idle_.setInterval(delay); }

 Q_SIGNALS:
  void runningChanged();

 private:
  explicit EditorEngine(QObject* parent);
  void letGo();
  void stop();

  int holders_ = 0;
  QQuickWebEngineProfile* profile_ = nullptr;
  QPointer<app::SessionCore> model_;
  QTimer idle_;
};

}  // namespace vusk::docs
