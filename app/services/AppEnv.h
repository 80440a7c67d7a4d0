#pragma once
// What the session core takes from its surroundings: the stored preferences, the application's
// information and command line, the way a core client is made, and the platform seams (system
// appearance, today's date). The app fills it from the platform; tests fake each part.

#include <QDate>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

namespace vusk {
class VuskClient;
}

namespace vusk::app {

// Makes `path` a file that only its owner can read and write (created empty when missing) in a
// folder that only its owner can open: preferences and logs name the person's workspaces and
// pages. False when the file cannot be had.
bool makePrivateFile(const QString& path);

// Typed preferences over one QSettings file. Numbers are finite or absent; flags are the texts
// "true" and "false"; lists are lists of text.
class Prefs {
 public:
  // The settings file shared by every profile: $XDG_CONFIG_HOME/Vusk/Vusk.conf.
  static std::shared_ptr<Prefs> standard();
  // The file is made private before the settings read it; the settings keep its mode as they
  // replace it on each write.
  explicit Prefs(const QString& path);

  [[nodiscard]] std::optional<std::string> text(std::string_view key) const;
  void setText(std::string_view key, const std::optional<std::string>& value);
  [[nodiscard]] std::optional<double> number(std::string_view key) const;
  void setNumber(std::string_view key, double value);
  [[nodiscard]] std::optional<bool> flag(std::string_view key) const;
  void setFlag(std::string_view key, bool value);
  [[nodiscard]] std::optional<std::vector<std::string>> texts(std::string_view key) const;
  void setTexts(std::string_view key, const std::vector<std::string>& value);
  void remove(std::string_view key);
  // Writes everything to the file now.
  void sync();

 private:
  void put(const QString& key, const QVariant& value);

  std::unique_ptr<QSettings> settings_;
};

// The application's information keys and its command line.
// The built-in address of the hosted service.
inline constexpr std::string_view kHostedServer = "https://api.vusk.app";

struct AppInfo {
  std::string vuskServer;  // compiled in; may be empty
  // The hosted service; tests put a loopback address here.
  std::string hostedServer{kHostedServer};
  std::string updateFeed;
  std::optional<std::string> profile;
  std::string dataRoot;  // the application-support folder the data folder goes under

  // The argument after the first exact "--profile"; none when it is missing or last.
  static std::optional<std::string> profileFrom(const QStringList& arguments);
  // "Vusk", or "Vusk-" and the profile name unchanged.
  [[nodiscard]] std::string dataFolderName() const;
};

// Makes a core client for a server address and data folder.
using ClientFactory = std::function<Result<std::shared_ptr<VuskClient>>(const std::string& url,
                                                                        const std::string& folder)>;

using UrlOpener = std::function<bool(const QUrl& url)>;

struct AppEnv {
  std::shared_ptr<Prefs> prefs;
  AppInfo info;
  ClientFactory makeClient;
  std::function<bool()> systemDark;  // the desktop's colour scheme is dark
  std::function<QDate()> today;
  // Seconds since 1970 UTC and the device's zone id; empty: the system's.
  std::function<std::int64_t()> now;
  std::function<std::string()> zoneId;
  // Hands an address to the person's web browser; false when nothing took it.
  UrlOpener openUrl;
  // The live connection waits for SessionCore::releaseLive(): the app's start holds it until its
  // first frame, so that reading the token from the keyring and connecting do not take the one
  // core a start may have from the window's first drawing.
  bool holdLive = false;

  // The application's own: standard preferences, the compiled-in keys, the real client.
  static AppEnv standard(const QStringList& arguments);
};

}  // namespace vusk::app
