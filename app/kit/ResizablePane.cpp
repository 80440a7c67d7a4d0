/*
 * Turns a pane's stored width into the shown one, and drags and steps back into a stored one.
 * Stored widths are points at scale 1.0, so shownWidth() multiplies by factor() while dragTo() and
 * adjust() divide by it. A write goes to the settings first and is then announced by one shared
 * object; each logic with that key, the writer included, reloads from the settings, and only
 * load() changes stored_.
 */
#include "app/kit/ResizablePane.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

#include "app/kit/TextSize.h"

namespace vusk::kit {

namespace {

// Panes of one name share their width: a write tells the others.
class PaneWidths : public QObject {
  Q_OBJECT

 public:
  static PaneWidths& shared() {
    static PaneWidths* const instance = new PaneWidths;  // outlives every pane
    return *instance;
  }

  // The app's settings file, $XDG_CONFIG_HOME/Vusk/Vusk.conf.
  static double read(const QString& key) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vusk"),
                       QStringLiteral("Vusk"));
    return settings.value(key, 0.0).toDouble();
  }
  static void write(const QString& key, double value) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vusk"),
                       QStringLiteral("Vusk"));
    settings.setValue(key, value);
  }

 signals:
  void written(const QString& key);
};

}  // namespace

ResizablePaneLogic::ResizablePaneLogic(QObject* parent) : QObject(parent) {
  // `this` as the context ends the connection with the pane, which the shared sender outlives.
  connect(&PaneWidths::shared(), &PaneWidths::written, this, [this](const QString& key) {
    if (key == key_) load();
  });
}

QString ResizablePaneLogic::settingsKey(const QString& name) {
  return QStringLiteral("pane.") + name;
}

void ResizablePaneLogic::setKey(const QString& key) {
  if (key == key_) return;
  key_ = key;
  emit inputsChanged();
  load();
}

void ResizablePaneLogic::setLeading(bool leading) {
  if (leading == leading_) return;
  leading_ = leading;
  emit inputsChanged();
}

#define VUSK_PANE_INPUT(setter, field)            \
  void ResizablePaneLogic::setter(double value) { \
    if (value == field) return;                   \
    field = value;                                \
    emit inputsChanged();                         \
    changed();                                    \
  }
VUSK_PANE_INPUT(setIdeal, ideal_)
VUSK_PANE_INPUT(setMinimum, min_)
VUSK_PANE_INPUT(setMaximum, max_)
VUSK_PANE_INPUT(setScale, scale_)
#undef VUSK_PANE_INPUT

double ResizablePaneLogic::factor() const { return std::min(scale_, 1.4); }

// With a minimum above the maximum every width is the minimum.
double ResizablePaneLogic::clamp(double width) const {
  return std::max(min_, std::min(width, max_));
}

double ResizablePaneLogic::shownWidth() const {
  // Ideal 240 within 200 to 400, nothing stored, scale 1.5: the factor stops at 1.4, which gives
  // 336.
  const double width = clamp(stored_ > 0 ? stored_ : ideal_);
  return TextSize::round(width * factor());
}

void ResizablePaneLogic::dragTo(double translation) {
  // Translations count from the drag's beginning, so each is added to the width held at the first
  // movement; adding to the current width would count earlier movement twice.
  if (!dragStart_) {
    dragStart_ = shownWidth() / factor();
    emit draggingChanged();
  }
  double t = translation / factor();
  // With leading_ set a negative translation widens the pane: -28 at factor 1.4 is -20, then +20.
  if (leading_) t = -t;
  write(TextSize::round(clamp(*dragStart_ + t)));
}

void ResizablePaneLogic::dragEnded() {
  if (!dragStart_) return;
  dragStart_.reset();
  emit draggingChanged();
}

// 0 counts as unset, so shownWidth() falls back to the ideal width.
void ResizablePaneLogic::reset() { write(0); }

void ResizablePaneLogic::adjust(double points) { write(clamp(shownWidth() / factor() + points)); }

void ResizablePaneLogic::load() {
  const double value = key_.isEmpty() ? 0 : PaneWidths::read(settingsKey(key_));
  // A NaN kept in stored_ would differ from itself and signal a change at every load.
  const double next = std::isfinite(value) ? value : 0;
  if (next != stored_) {
    stored_ = next;
    emit storedChanged();
  }
  changed();
}

void ResizablePaneLogic::write(double width) {
  if (key_.isEmpty()) return;
  PaneWidths::write(settingsKey(key_), width);
  emit PaneWidths::shared().written(key_);
}

void ResizablePaneLogic::changed() {
  const double shown = shownWidth();
  // lastShown_ starts at -1, so the first width of 0 or more is signalled.
  if (shown == lastShown_) return;
  lastShown_ = shown;
  emit shownWidthChanged();
}

}  // namespace vusk::kit

#include "ResizablePane.moc"
