#include "app/services/AppEnv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>
#include <cmath>

#include "app/platform/DesktopShell.h"
#include "core/lib.h"

namespace vusk::app {

namespace {
QString key(std::string_view k) {
  return QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size()));
}
}  // namespace

bool makePrivateFile(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return false;
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  const QByteArray file = QFile::encodeName(path);
  const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A file an earlier version left readable by others is closed to them now.
  const bool made = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return made;
}

std::shared_ptr<Prefs> Prefs::standard() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return std::make_shared<Prefs>(dir + QStringLiteral("/Vusk/Vusk.conf"));
}

Prefs::Prefs(const QString& path) {
  makePrivateFile(path);
  settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Setting a key to the value it holds leaves the file alone: the settings would rewrite and sync
// the whole file for it, and the start sets the last workspace and its recent screens as they were.
void Prefs::put(const QString& k, const QVariant& value) {
  const QVariant stored = settings_->value(k);
  if (stored == value) return;
  // The file keeps a one-element list as a plain text, which reads back as one.
  if (value.metaType().id() == QMetaType::QStringList &&
      stored.metaType().id() == QMetaType::QString && stored.toStringList() == value.toStringList())
    return;
  settings_->setValue(k, value);
}

std::optional<std::string> Prefs::text(std::string_view k) const {
  const QVariant v = settings_->value(key(k));
  if (!v.isValid()) return std::nullopt;
  // A one-element list reads back as a list; a text is anything stored that is not a list.
  if (v.metaType().id() == QMetaType::QStringList) return std::nullopt;
  return v.toString().toStdString();
}

void Prefs::setText(std::string_view k, const std::optional<std::string>& value) {
  if (value)
    put(key(k), QString::fromStdString(*value));
  else
    remove(k);
}

std::optional<double> Prefs::number(std::string_view k) const {
  const auto t = text(k);
  if (!t) return std::nullopt;
  bool ok = false;
  const double d = QString::fromStdString(*t).toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

void Prefs::setNumber(std::string_view k, double value) {
  if (!std::isfinite(value)) return;  // refused before it reaches the file
  put(key(k), QString::number(value, 'g', 17));
}

std::optional<bool> Prefs::flag(std::string_view k) const {
  const auto t = text(k);
  if (t == "true") return true;
  if (t == "false") return false;
  return std::nullopt;
}

void Prefs::setFlag(std::string_view k, bool value) {
  put(key(k), value ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<std::vector<std::string>> Prefs::texts(std::string_view k) const {
  const QVariant v = settings_->value(key(k));
  if (!v.isValid()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& s : v.toStringList()) out.push_back(s.toStdString());
  return out;
}

void Prefs::setTexts(std::string_view k, const std::vector<std::string>& value) {
  QStringList list;
  for (const auto& s : value) list.push_back(QString::fromStdString(s));
  put(key(k), list);
}

void Prefs::remove(std::string_view k) {
  if (settings_->contains(key(k))) settings_->remove(key(k));
}

void Prefs::sync() { settings_->sync(); }

std::optional<std::string> AppInfo::profileFrom(const QStringList& arguments) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != QStringLiteral("--profile")) continue;
    if (i + 1 >= arguments.size()) return std::nullopt;
    return arguments[i + 1].toStdString();
  }
  return std::nullopt;
}

std::string AppInfo::dataFolderName() const { return profile ? "Vusk-" + *profile : "Vusk"; }

AppEnv AppEnv::standard(const QStringList& arguments) {
  AppEnv env;
  env.prefs = Prefs::standard();
  env.info.vuskServer = VUSK_SERVER;
  env.info.updateFeed = VUSK_UPDATE_FEED;
  env.info.profile = AppInfo::profileFrom(arguments);
  env.info.dataRoot =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
  env.makeClient = [](const std::string& url, const std::string& folder) {
    return VuskClient::create(url, folder);
  };
  env.systemDark = [] { return platform::Appearance::shared().dark(); };
  env.today = [] { return QDate::currentDate(); };
  env.now = [] { return QDateTime::currentSecsSinceEpoch(); };
  env.zoneId = [] { return QTimeZone::systemTimeZoneId().toStdString(); };
  env.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return env;
}

}  // namespace vusk::app
