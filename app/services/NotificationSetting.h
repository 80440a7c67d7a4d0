#pragma once
// The state behind this device's notification settings block: the two stored switches, the test
// button and the line saying what the desktop allows.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace vusk::app {

class Notifier;

class NotificationSetting : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
  Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
  Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)

 public:
  static constexpr const char* kHeading = "Notifications";
  static constexpr const char* kShowLabel = "Show notifications";
  static constexpr const char* kSoundLabel = "Play a sound";
  static constexpr const char* kExplanation =
      "By default you hear about DMs, @mentions and replies in your threads. Change it per "
      "channel from the bell in its header.";
  static constexpr const char* kTestLabel = "Send a test notification";

  explicit NotificationSetting(std::shared_ptr<Notifier> notifier, QObject* parent = nullptr);

  [[nodiscard]] bool enabled() const { return enabled_; }
  [[nodiscard]] bool sound() const { return sound_; }
  // Empty until the first answer: the view shows no line for it.
  [[nodiscard]] QString summary() const { return summary_; }
  // A change is stored at once; nothing else happens.
  void setEnabled(bool on);
  void setSound(bool on);

  // The block came on screen: the switches are read again and the summary asked for.
  Q_INVOKABLE void shown();
  // The block left the screen: a waiting summary read happens now.
  Q_INVOKABLE void hidden();
  // Sends the test notification; the summary is read again a second later.
  Q_INVOKABLE void sendTest();

 Q_SIGNALS:
  void enabledChanged();
  void soundChanged();
  void summaryChanged();

 private:
  void readSummary();

 protected:
  // The notifier the switches write through, replaced once the view's model is known.
  void useNotifier(std::shared_ptr<Notifier> notifier);

 private:
  std::shared_ptr<Notifier> notifier_;
  bool enabled_ = true;
  bool sound_ = true;
  QString summary_;
  QTimer again_;
};

}  // namespace vusk::app
