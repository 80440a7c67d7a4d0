// The Qt Quick Test fixture of the settings views: a session core is installed before the engine
// makes the singletons, and `prefs` reads and writes its stored flags.
#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/model/SessionCore.h"
#include "app/services/Notifier.h"
#include "app/services/VuskApp.h"
#include "app/settings/SettingsState.h"
#include "app/settings/StatusesPage.h"
#include "tests/qml/offline_fixture.h"
#include "tests/qml/quick_fixture.h"

class PrefsDriver : public QObject {
  Q_OBJECT

 public:
  explicit PrefsDriver(vusk::app::SessionCore* model) : model_(model) {}
  // The stored flag, undefined when missing.
  Q_INVOKABLE QVariant flag(const QString& key) const {
    const auto stored = model_->prefs()->flag(key.toStdString());
    return stored ? QVariant(*stored) : QVariant();
  }
  Q_INVOKABLE void setFlag(const QString& key, bool on) {
    model_->prefs()->setFlag(key.toStdString(), on);
  }
  Q_INVOKABLE void remove(const QString& key) { model_->prefs()->remove(key.toStdString()); }
  // The settings area's page ("" closes it) and the person's role.
  Q_INVOKABLE void setPage(const QString& page) {
    model_->setSettingsPage(vusk::app::fromText<vusk::app::SettingsPage>(page.toStdString()));
  }
  Q_INVOKABLE QString page() const {
    const auto p = model_->settingsPage();
    return p ? QString::fromUtf8(vusk::app::text(*p)) : QString();
  }
  Q_INVOKABLE void setAdmin(bool admin) { model_->setIsAdmin(admin); }
  // Fills a statuses page: A in the backlog, B and C unstarted (B the default, C described), D
  // started (A and D each the last of its group), and two labels.
  Q_INVOKABLE void fillStatuses(QObject* page) {
    using K = vusk::StateKindRecord;
    const auto status = [](const char* id, K kind, double position) {
      return vusk::StatusSettingRecord{
          .id = id, .name = id, .kind = kind, .color = "#D9822B", .position = position};
    };
    auto statuses = std::vector{status("A", K::backlog, 1), status("B", K::unstarted, 2),
                                status("C", K::unstarted, 3), status("D", K::started, 4)};
    statuses[1].isDefault = true;
    statuses[1].tasks = 12;
    statuses[2].description = "Waiting on a review";
    statuses[0].lastInGroup = statuses[3].lastInGroup = true;
    qobject_cast<vusk::settings::StatusesPage*>(page)->show(
        statuses, {{.id = "l1", .name = "Bug", .color = "#e5484d", .tasks = 1},
                   {.id = "l2", .name = "Later", .color = "#30A46C", .description = "Someday"}});
  }
  // Fills a statuses page with one status and `labels` labels named "Label 0" on.
  Q_INVOKABLE void fillLabels(QObject* page, int labels) {
    std::vector<vusk::LabelSettingRecord> list;
    for (int i = 0; i < labels; ++i)
      list.push_back({.id = "l" + std::to_string(i), .name = "Label " + std::to_string(i)});
    qobject_cast<vusk::settings::StatusesPage*>(page)->show(
        {{.id = "A", .name = "A", .kind = vusk::StateKindRecord::backlog, .position = 1}}, list);
  }
  // The workspace's settings record with the person's role ("" for no record) and its icon.
  Q_INVOKABLE void setWorkspace(const QString& role, const QString& iconId) {
    auto* settings = model_->state<vusk::settings::SettingsState>();
    if (role.isEmpty()) {
      settings->setWorkspaceSettings(std::nullopt);
      return;
    }
    vusk::WorkspaceSettingsRecord r{.id = "w1", .name = "Analytical Engines", .slug = "engines"};
    if (!iconId.isEmpty()) r.iconId = iconId.toStdString();
    r.myRole = role.toStdString();
    r.people = 3;
    r.channels = 4;
    r.projects = 2;
    r.docs = 5;
    settings->setWorkspaceSettings(r);
  }
  // The person's own theme code ("" for none), the previewed one, and what the clipboard holds.
  Q_INVOKABLE void setPersonal(const QString& code) {
    model_->setPersonalThemeCode(code.isEmpty() ? std::nullopt : std::optional(code.toStdString()));
  }
  Q_INVOKABLE QVariant storedPersonal() const {
    const auto stored = model_->prefs()->text("theme.personalCode");
    return stored ? QVariant(QString::fromStdString(*stored)) : QVariant();
  }
  Q_INVOKABLE QString draft() const {
    return QString::fromStdString(model_->themeDraft().value_or(""));
  }
  Q_INVOKABLE void setDraft(const QString& code) {
    model_->setThemeDraft(code.isEmpty() ? std::nullopt : std::optional(code.toStdString()));
  }
  Q_INVOKABLE QString clipboard() const { return QGuiApplication::clipboard()->text(); }
  // The pictures' folder (VUSK_SETTINGS_SHOTS, none: no pictures) and a window saved into it.
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_SETTINGS_SHOTS"); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    return window && window->grabWindow().save(path);
  }
  Q_INVOKABLE bool asked() const { return model_->notifier()->asked; }
  // What the desktop allows now: other tests on the bus may run a notification service.
  Q_INVOKABLE QString summary() const {
    return QString::fromStdString(model_->notifier()->permissionSummary());
  }

 private:
  vusk::app::SessionCore* model_;
};

struct SettingsFixture : vusk::test::OfflineFixture {
  explicit SettingsFixture(QQmlEngine* engine) {
    start(*engine);
    settings_ = std::make_unique<vusk::settings::SettingsState>(*model);
    driver_ = std::make_unique<PrefsDriver>(model.get());
    driver = driver_.get();
    driverName = QStringLiteral("prefs");
  }

 private:
  std::unique_ptr<vusk::settings::SettingsState> settings_;
  std::unique_ptr<PrefsDriver> driver_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<SettingsFixture>(engine);
}

#include "settings_fixture.moc"
