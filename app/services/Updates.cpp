/*
 * Fetches a JSON feed, compares the version it names with the running one and reports newer, up to
 * date or failed through a callback. The feed address is vetted once, in the constructor, so a
 * check only asks whether there is one. Checking for updates builds on that check and hands a
 * newer version's link to a replaceable function, which by default asks the desktop to open it.
 * The callback normally runs later from the event loop, but without a usable feed it runs before
 * the call returns.
 */
#include "app/services/Updates.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace vusk::app {

namespace {
bool webLink(const QUrl& url) {
  return url.isValid() &&
         (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"));
}
}  // namespace

Updates& Updates::shared() {
  // Owned by the application object, which must therefore exist before the first call.
  static auto* updates =
      new Updates(VUSK_UPDATE_FEED, QCoreApplication::applicationVersion(), qApp);
  return *updates;
}

Updates::Updates(const std::string& feed, QString appVersion, QObject* parent)
    : QObject(parent),
      openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      feed_(feedUrl(feed)),
      version_(std::move(appVersion)) {}

std::optional<QUrl> Updates::feedUrl(const std::string& feed) {
  if (feed.empty()) return std::nullopt;
  const QUrl url(QString::fromStdString(feed), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  if (url.scheme() == QStringLiteral("https")) return url;
  // Plain http only to this machine, where a test or a local mirror serves the feed.
  if (url.scheme() == QStringLiteral("http") && QHostAddress(url.host()).isLoopback()) return url;
  return std::nullopt;
}

bool Updates::isNewer(const QString& candidate, const QString& current) {
  // Anything but whole, non-negative numbers between dots makes the entire version unreadable:
  // "1.4-beta" and "" both give nothing.
  const auto numbers = [](const QString& v) -> std::optional<QList<qlonglong>> {
    QList<qlonglong> out;
    for (const auto& part : v.trimmed().split(u'.')) {
      bool ok = false;
      const qlonglong n = part.toLongLong(&ok);
      if (!ok || n < 0) return std::nullopt;
      out << n;
    }
    return out;
  };
  const auto a = numbers(candidate);
  const auto b = numbers(current);
  if (!a) return false;
  if (!b) return true;  // a build without a version takes any named one
  // 1.10 against 1.9.3 finds 1 equal to 1, then 10 above 9, so it is newer; 1.4 against 1.4.0 is
  // padded with a 0 and comes out equal.
  for (qsizetype i = 0; i < std::max(a->size(), b->size()); ++i) {
    const qlonglong x = a->value(i, 0);
    const qlonglong y = b->value(i, 0);
    if (x != y) return x > y;
  }
  return false;
}

void Updates::check(std::function<void(Outcome, std::optional<Offer>)> done) {
  if (!feed_) {
    done(Outcome::failed, std::nullopt);
    return;
  }
  QNetworkRequest request(*feed_);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(15000);
  QNetworkReply* reply = network_.get(request);
  // Shared by the two handlers below. It is set before abort(), because aborting makes the reply
  // finish and the second handler reads it.
  auto tooLarge = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::downloadProgress, reply,
          [reply, tooLarge](qint64 received, qint64) {
            if (received > kFeedLimit) {
              *tooLarge = true;
              reply->abort();
            }
          });
  connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge, done = std::move(done)] {
    reply->deleteLater();
    if (*tooLarge || reply->error() != QNetworkReply::NoError) {
      done(Outcome::failed, std::nullopt);
      return;
    }
    // Asks for one byte more than allowed, so a body of exactly 65536 bytes passes and a longer
    // one is noticed.
    const QByteArray body = reply->read(kFeedLimit + 1);
    if (body.size() > kFeedLimit) {
      done(Outcome::failed, std::nullopt);
      return;
    }
    // Malformed JSON becomes an empty object, whose missing version then counts as a failure.
    const QJsonObject feed = QJsonDocument::fromJson(body).object();
    const QString version = feed.value(QStringLiteral("version")).toString();
    const QUrl url(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (version.isEmpty() || !webLink(url)) {
      done(Outcome::failed, std::nullopt);
      return;
    }
    if (!isNewer(version, version_)) {
      done(Outcome::upToDate, std::nullopt);
      return;
    }
    done(Outcome::newer, Offer{version, url});
  });
}

void Updates::checkForUpdates() {
  check([this](Outcome outcome, std::optional<Offer> offer) {
    if (outcome == Outcome::newer && offer && openUrl) openUrl(offer->url);
  });
}

}  // namespace vusk::app
