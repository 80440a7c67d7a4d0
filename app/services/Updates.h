#pragma once
// The app's small updater: only when the build names a feed. "Check for Updates…" reads the feed
// and, when it names a version newer than this one, offers its download link; nothing downloaded
// is ever run.

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

namespace vusk::app {

class Updates : public QObject {
  Q_OBJECT

 public:
  // A feed is {"version": "1.4.0", "url": "https://..."}; larger bodies are refused.
  static constexpr qint64 kFeedLimit = 64 * 1024;

  struct Offer {
    QString version;
    QUrl url;
  };
  enum class Outcome : std::uint8_t { newer, upToDate, failed };

  // The process's one, for the compiled-in feed and the application's version.
  static Updates& shared();
  Updates(const std::string& feed, QString appVersion, QObject* parent = nullptr);

  // The feed is usable: https, or http to this machine's loopback.
  [[nodiscard]] bool available() const { return feed_.has_value(); }
  // Reads the feed; `done` gets the outcome and, for a newer version, the offer.
  void check(std::function<void(Outcome, std::optional<Offer>)> done);
  // Checks and opens the download link of a newer version.
  void checkForUpdates();

  // Dotted numeric versions compared number by number; missing numbers count as 0.
  static bool isNewer(const QString& candidate, const QString& current);
  static std::optional<QUrl> feedUrl(const std::string& feed);

  std::function<void(const QUrl&)> openUrl;

 private:
  std::optional<QUrl> feed_;
  QString version_;
  QNetworkAccessManager network_;
};

}  // namespace vusk::app
