#pragma once
// The text caret stops blinking once the person has left the keyboard and the pointer alone for
// a while, and blinks again at their next key, click or text from an input method, as desktop
// text fields do. Each blink draws the whole window again, which on a desktop without a fast GPU
// costs several percent of a core for as long as a field keeps the focus.

#include <QBasicTimer>
#include <QObject>
#include <chrono>

namespace vusk::kit {

class CaretRest : public QObject {
 public:
  // How long the caret blinks after the last input.
  static constexpr std::chrono::milliseconds kBlinkFor{10'000};

  // Watches the application's input from now on; the caret blinks at the desktop's rate until
  // `blinkFor` passes without input. Ends with its parent.
  explicit CaretRest(QObject* parent, std::chrono::milliseconds blinkFor = kBlinkFor);
  ~CaretRest() override;

  // Whether the caret is resting (shown steadily, not blinking).
  [[nodiscard]] bool resting() const { return resting_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void wake();

  std::chrono::milliseconds blinkFor_;
  int flashTime_ = 0;  // the desktop's blink period, put back on waking
  bool resting_ = false;
  QBasicTimer rest_;
};

}  // namespace vusk::kit
