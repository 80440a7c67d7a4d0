#pragma once
// The pre-join window of one meeting occurrence: at most one at a time, brought forward when the
// same occurrence is asked for again, hidden (and kept) by its close button, and retired when the
// meeting is joined or another occurrence is shown. Its view reads a PrejoinLogic.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/calls/MeetingTarget.h"
#include "app/calls/PrejoinMediaLogic.h"

class QQmlEngine;

namespace vusk::app {
class SessionCore;
}

namespace vusk::calls {

// What the pre-join view shows and does for one occurrence: the header, the meeting pane's
// sentences and links, and the joins. Its media logic lives as long as it does.
class PrejoinLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the pre-join window")
  Q_PROPERTY(vusk::calls::PrejoinMediaLogic* media READ media CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString when READ when CONSTANT)
  Q_PROPERTY(QStringList people READ people NOTIFY peopleChanged)
  Q_PROPERTY(QStringList firstPeople READ firstPeople NOTIFY peopleChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY peopleChanged)
  Q_PROPERTY(QString guestCount READ guestCount NOTIFY peopleChanged)
  Q_PROPERTY(bool hasChannel READ hasChannel CONSTANT)
  Q_PROPERTY(QString channelTitle READ channelTitle CONSTANT)
  Q_PROPERTY(bool hasProject READ hasProject CONSTANT)
  Q_PROPERTY(QString projectName READ projectName CONSTANT)
  Q_PROPERTY(QString projectColor READ projectColor CONSTANT)
  Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

 public:
  PrejoinLogic(app::SessionCore& model, MeetingTarget target,
               std::unique_ptr<PrejoinMediaLogic> media, QObject* parent = nullptr);
  ~PrejoinLogic() override;

  [[nodiscard]] const MeetingTarget& target() const { return target_; }
  [[nodiscard]] PrejoinMediaLogic* media() const { return media_.get(); }
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString when() const;
  // The names of the people in the occurrence's live call, in the call's order.
  [[nodiscard]] QStringList people() const { return people_; }
  // The first five of them, whose pictures the pane shows.
  [[nodiscard]] QStringList firstPeople() const { return people_.mid(0, 5); }
  [[nodiscard]] QString subtitle() const;
  [[nodiscard]] QString guestCount() const;
  [[nodiscard]] bool hasChannel() const { return target_.channelId && target_.channelName; }
  [[nodiscard]] QString channelTitle() const;
  [[nodiscard]] bool hasProject() const { return target_.projectId && target_.projectName; }
  [[nodiscard]] QString projectName() const;
  [[nodiscard]] QString projectColor() const;
  [[nodiscard]] bool copied() const { return copied_; }

  // Reads the choices, ends the media and joins; audio only joins with the camera off.
  Q_INVOKABLE void join(bool audioOnly);
  // The call link to the clipboard, as plain text only.
  Q_INVOKABLE void copyLink();
  // The channel in the main window, brought forward; the project only selected.
  Q_INVOKABLE void openChannel();
  Q_INVOKABLE void openProject();

 signals:
  void peopleChanged();
  void copiedChanged();

 private:
  void readPeople();

  QPointer<app::SessionCore> model_;
  MeetingTarget target_;
  std::unique_ptr<PrejoinMediaLogic> media_;
  QStringList people_;
  bool copied_ = false;
};

class PrejoinWindow {
 public:
  using EngineMaker = std::function<std::shared_ptr<media::Engine>()>;
  using MediaMaker = std::function<std::unique_ptr<PrejoinMediaLogic>()>;

  // Where the windows come from: the program's QML engine, its main window, and how a view's
  // media logic is made (its media engine and devices).
  static void attach(QQmlEngine* engine, QWindow* mainWindow, MediaMaker makeMedia);
  static void detach();

  static void show(app::SessionCore& model, const MeetingTarget& target);
  static void close();

  [[nodiscard]] static QQuickWindow* window();
  [[nodiscard]] static PrejoinLogic* logic();
  [[nodiscard]] static std::optional<std::pair<std::string, std::int64_t>> shown();
  // The main window as the channel row raises it.
  [[nodiscard]] static QWindow* mainWindow();

 private:
  // Takes the window off the screen at once and releases it a second later.
  static void retire(QQuickWindow* window);
};

}  // namespace vusk::calls
