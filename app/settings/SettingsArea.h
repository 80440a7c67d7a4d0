#pragma once
// What the settings views show, as QML makes it over the session core: the area (sidebar lines, the
// open page, its column and view, the account texts, signing out) and the notification table.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <string>

#include "app/model/KeyedList.h"

namespace vusk {
struct NotifyPrefsRecord;
}
namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::settings {

class SettingsArea : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(vusk::app::KeyedList* sidebarLines READ sidebarLines CONSTANT)
  Q_PROPERTY(QString page READ page NOTIFY pageChanged)
  // The open page's view, empty while the page has none.
  Q_PROPERTY(QString pageSource READ pageSource NOTIFY pageChanged)
  Q_PROPERTY(int pageWidth READ pageWidth NOTIFY pageChanged)
  Q_PROPERTY(QString email READ email NOTIFY accountChanged)
  Q_PROPERTY(QString signedIn READ signedIn NOTIFY accountChanged)
  Q_PROPERTY(QString laterHelp READ laterHelp CONSTANT)

 public:
  explicit SettingsArea(QObject* parent = nullptr);
  ~SettingsArea() override;

  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);
  [[nodiscard]] app::KeyedList* sidebarLines() const { return lines_.get(); }
  [[nodiscard]] QString page() const;
  [[nodiscard]] QString pageSource() const;
  // At text scale 1.
  [[nodiscard]] int pageWidth() const;
  [[nodiscard]] QString email() const;
  [[nodiscard]] QString signedIn() const;
  [[nodiscard]] QString laterHelp() const;

  // A sidebar row: its page opens.
  Q_INVOKABLE void open(const QString& page);
  // Closes the area, then signs out.
  Q_INVOKABLE void signOut();

 Q_SIGNALS:
  void appChanged();
  void pageChanged();
  void accountChanged();

 private:
  void refreshLines();
  QPointer<app::SessionCore> model_;
  std::unique_ptr<app::KeyedList> lines_;
};

// One line of the notification table: a group's band, or a row with its three boxes.
struct NotifyLine {
  bool band = false;
  bool first = false;  // a band, or a group's first row: no divider above
  QString key;
  QString title;
  QString symbol;
  bool inbox = true, desktop = false, phone = false;
  bool operator==(const NotifyLine&) const = default;
};

// The lines for the preferences shown (none: the defaults).
[[nodiscard]] std::vector<NotifyLine> notifyLines(const NotifyPrefsRecord* prefs);
// The preferences after one box is turned; none when there are none or no row has the key.
// Column 0 is Inbox, 1 Desktop, 2 Phone.
[[nodiscard]] std::optional<NotifyPrefsRecord> withBox(const NotifyPrefsRecord& prefs,
                                                       const std::string& key, int column, bool on);
// The label of a key in a table of options; empty when it is none of them.
[[nodiscard]] QString optionLabel(const QVariantList& options, const QString& key);

class NotifyForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(vusk::app::KeyedList* lines READ lines CONSTANT)
  Q_PROPERTY(QVariantList schedules READ schedules CONSTANT)
  Q_PROPERTY(QVariantList digests READ digests CONSTANT)
  Q_PROPERTY(bool quiet READ quiet NOTIFY prefsChanged)
  Q_PROPERTY(QString schedule READ schedule NOTIFY prefsChanged)
  Q_PROPERTY(QString digest READ digest NOTIFY prefsChanged)
  Q_PROPERTY(QString scheduleLabel READ scheduleLabel NOTIFY prefsChanged)
  Q_PROPERTY(QString digestLabel READ digestLabel NOTIFY prefsChanged)

 public:
  explicit NotifyForm(QObject* parent = nullptr);
  ~NotifyForm() override;

  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);
  [[nodiscard]] app::KeyedList* lines() const { return lines_.get(); }
  [[nodiscard]] static QVariantList schedules();
  [[nodiscard]] static QVariantList digests();
  [[nodiscard]] bool quiet() const;
  [[nodiscard]] QString schedule() const;
  [[nodiscard]] QString digest() const;
  [[nodiscard]] QString scheduleLabel() const { return optionLabel(schedules(), schedule()); }
  [[nodiscard]] QString digestLabel() const { return optionLabel(digests(), digest()); }

  // The page came into view: a fresh read of the stored preferences.
  Q_INVOKABLE void load();
  Q_INVOKABLE void setBox(const QString& key, int column, bool on);
  Q_INVOKABLE void setQuiet(bool on);
  Q_INVOKABLE void pickSchedule(const QString& key);
  Q_INVOKABLE void pickDigest(const QString& key);

 Q_SIGNALS:
  void appChanged();
  void prefsChanged();

 private:
  void show();
  void save(NotifyPrefsRecord prefs);
  QPointer<app::SessionCore> model_;
  std::unique_ptr<app::KeyedList> lines_;
};

}  // namespace vusk::settings

template <>
struct vusk::app::RowTraits<vusk::settings::NotifyLine> {
  static QString key(const settings::NotifyLine& l, std::size_t) {
    return l.band ? QStringLiteral("band:") + l.title : l.key;
  }
  static std::span<const RowRole<settings::NotifyLine>> roles();
};
