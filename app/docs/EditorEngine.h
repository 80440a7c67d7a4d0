#pragma once
// The web engine behind the page editor weighs a browser: its library, its threads and caches in
// this process, and page processes beside it. None of it is there at start: the library holding
// the editor's view (app/editor, which alone links the engine) is loaded when the first page is
// shown, and the engine's profile is made for the first editor view and dropped once no view has
// been open for `kIdleRelease`; the next page opened makes a new one. The page process ends with
// the last view, and the library's code goes back to the system soon after (`kCodeRest`), so
// what stays of the engine while no page is open is about 30 MB: its heap, its threads and the
// library's written pages. An engine that was let go costs the first page opened after it a longer
// load, nothing else: the view shows the same while it loads.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

namespace vusk::app {
class EditorWebMaker;
class SessionCore;
}  // namespace vusk::app

namespace vusk::docs {

class EditorEngine : public QObject {
  Q_OBJECT

 public:
  // Long enough that going from a page to a chat and back keeps the engine warm, short enough
  // that it is gone soon after a person has left the docs.
  static constexpr std::chrono::milliseconds kIdleRelease = std::chrono::minutes(2);
  // Once the last view and its page process have gone, the engine's library code the run
  // touched is given back to the system (the engine waits with little of it): a page opened
  // later reads again what it needs.
  static constexpr std::chrono::milliseconds kCodeRest = std::chrono::seconds(5);
  // The editor's library, found through the program's run path, where it is installed beside
  // the program, or in the program's folder.
  static constexpr char kLibrary[] = "libvusk_editor.so";

  // Before the application object: the engine's start flags and its share of the window
  // system's contexts. The editor is shown only in a process that did this.
  static void prepare();
  [[nodiscard]] static bool prepared();
  // The editor view's address, its library loaded on the first call; empty where the editor is
  // not shown or its library could not be loaded (which the editor's log says).
  [[nodiscard]] static QUrl viewUrl();

  // The process's one engine, owned by the application object.
  [[nodiscard]] static EditorEngine& shared();

  struct LetGo {
    void operator()(EditorEngine* engine) const { engine->letGo(); }
  };
  // Held by an editor view for its life.
  using Hold = std::unique_ptr<EditorEngine, LetGo>;
  [[nodiscard]] Hold hold();

  // The profile the views show, made by `maker` when none is.
  [[nodiscard]] QObject* profile(const app::EditorWebMaker& maker);
  // The model whose client the profile's images are read through: the last one a view was given.
  void useModel(app::SessionCore* model);
  [[nodiscard]] bool running() const { return profile_ != nullptr; }
  [[nodiscard]] int holders() const { return holders_; }
  [[nodiscard]] const QTimer& idleTimer() const { return idle_; }
  void setIdleDelay(std::chrono::milliseconds delay) { idle_.setInterval(delay); }
  void setCodeRestDelay(std::chrono::milliseconds delay) { codeRest_.setInterval(delay); }

 Q_SIGNALS:
  void runningChanged();

 private:
  explicit EditorEngine(QObject* parent);
  void letGo();
  void stop();

  int holders_ = 0;
  QObject* profile_ = nullptr;
  QPointer<app::SessionCore> model_;
  QTimer idle_;
  QTimer codeRest_;
};

}  // namespace vusk::docs
