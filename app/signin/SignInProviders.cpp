/*
 * Runs a provider sign-in and yields an ID token or a failure text. The run coroutine listens on a
 * loopback port, sends the browser to the authorize address and sleeps until the ended signal.
 * That signal comes from end, which the callback request, the timer and cancel all go through, and
 * the first outcome wins. With a code in hand, run posts it to the token address and reads the
 * JSON reply. The free functions do the encoding and parsing and keep no state of their own.
 */
#include "app/signin/SignInProviders.h"

#include <openssl/rand.h>
#include <qcoro/qcorosignal.h>

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWindow>
#include <vector>

#include "app/model/Links.h"
#include "app/model/QmlValue.h"

namespace vusk::signin {

using app::Link;
using app::parseLink;

namespace {

// Used twice: run puts it in the redirect address and answer compares the request's path with it,
// so both sides change together.
constexpr std::string_view kRedirectPath = "/oauth2redirect";
// The most a browser's request head may take; a longer one is dropped.
constexpr qsizetype kMaxHead = 16 * 1024;

std::string base64url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
      .toStdString();
}

Failure failure(std::string_view text) { return Failure{std::string(text)}; }

// The page the browser shows once the callback came: it echoes nothing of the request.
QByteArray page(int status) {
  const QByteArray body = status == 200
                              ? QByteArrayLiteral(
                                    "<!doctype html><meta charset=utf-8><title>Vusk</title>"
                                    "<p>You can close this tab and go back to Vusk.</p>")
                              : QByteArrayLiteral("Not found");
  QByteArray head = status == 200 ? QByteArrayLiteral("HTTP/1.1 200 OK\r\n")
                                  : QByteArrayLiteral("HTTP/1.1 404 Not Found\r\n");
  // Content-Length counts the bytes of the body, 9 for "Not found", so it must be taken from the
  // finished body.
  head += "Content-Type: " +
          (status == 200 ? QByteArrayLiteral("text/html; charset=utf-8")
                         : QByteArrayLiteral("text/plain")) +
          "\r\nContent-Length: " + QByteArray::number(body.size()) +
          "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  return head + body;
}

// While the browser is in front the app usually has no focus window, so the first visible
// top-level window is taken instead. With none visible, nothing happens.
void raiseWindow() {
  QWindow* window = QGuiApplication::focusWindow();
  if (!window)
    for (QWindow* w : QGuiApplication::topLevelWindows())
      if (w->isVisible()) {
        window = w;
        break;
      }
  if (!window) return;
  window->raise();
  window->requestActivate();
}

}  // namespace

namespace SignInProviders {

Outcome<AppleSignIn> apple() { return std::unexpected(failure(kAppleUnavailable)); }

std::string randomURLSafe(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  // The buffer starts uninitialized, so its bytes may be used only when RAND_bytes reports 1.
  // Failure is thrown, not returned as an Outcome.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
    throw std::runtime_error("no secure random source");
  return base64url(raw);
}

std::string challenge(std::string_view verifier) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray(verifier.data(), static_cast<qsizetype>(verifier.size())),
                               QCryptographicHash::Sha256);
  return base64url(digest);
}

QByteArray formEncoded(std::initializer_list<std::pair<std::string_view, std::string_view>> items) {
  static const QByteArray kept = QByteArrayLiteral(":/?@!$'()*,;-._~");
  auto encode = [](std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size())).toPercentEncoding(kept);
  };
  QByteArray out;
  for (const auto& [name, value] : items) {
    if (!out.isEmpty()) out += '&';
    out += encode(name) + '=' + encode(value);
  }
  return out;
}

Outcome<std::string> callbackCode(std::string_view target, std::string_view state) {
  // The request line carries only path and query, so a scheme and host go in front to make a whole
  // address for parseLink.
  const Link link = parseLink("http://127.0.0.1" + std::string(target));
  const auto sent = link.value("state");
  if (!sent || *sent != state) return std::unexpected(failure(kGoogleNoCode));
  auto code = link.value("code");
  // A callback with the right state but no code, as when consent is refused, ends with the same
  // text as a wrong state.
  if (!code) return std::unexpected(failure(kGoogleNoCode));
  return std::move(*code);
}

Outcome<std::string> idToken(const QByteArray& body) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError)
    return std::unexpected(Failure{app::str(error.errorString())});
  // Valid JSON that is not an object, such as an array, gives an empty object here and so falls
  // through to kGoogleNoToken.
  const QJsonObject object = doc.object();
  if (const auto t = object.value(QStringLiteral("id_token")); t.isString())
    return app::str(t.toString());
  if (const auto d = object.value(QStringLiteral("error_description")); d.isString())
    return std::unexpected(Failure{app::str(d.toString())});
  return std::unexpected(failure(kGoogleNoToken));
}

}  // namespace SignInProviders

GoogleSignIn::GoogleSignIn(app::UrlOpener opener, Endpoints endpoints, QObject* parent)
    : QObject(parent), opener_(std::move(opener)), endpoints_(std::move(endpoints)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this,
          [this] { end(std::unexpected(failure(SignInProviders::kGoogleUnfinished))); });
}

GoogleSignIn::~GoogleSignIn() = default;

quint16 GoogleSignIn::port() const {
  return listener_ && listener_->isListening() ? listener_->serverPort() : 0;
}

// Does nothing before the first run or once an outcome is stored, so a cancel during the token
// exchange has no effect.
void GoogleSignIn::cancel() {
  if (listener_ && !callback_) end(std::unexpected(failure(SignInProviders::kGoogleCanceled)));
}

void GoogleSignIn::end(Outcome<std::string> outcome) {
  if (callback_) return;
  timer_.stop();
  if (listener_) listener_->close();
  // Stored before the signal goes out, because run reads it as soon as ended wakes it. A set
  // callback_ also makes later calls return at the top.
  callback_ = std::move(outcome);
  Q_EMIT ended();
}

void GoogleSignIn::answer(QTcpSocket* socket) {
  // A request may arrive in pieces, so what came so far is kept on the socket itself and each
  // connection gathers its own head.
  const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  if (head.size() > kMaxHead) {
    socket->abort();
    return;
  }
  socket->setProperty("head", head);
  if (!head.contains("\r\n\r\n")) return;
  // "GET /oauth2redirect?code=a&state=b HTTP/1.1" splits into three parts; the second, cut at "?",
  // leaves "/oauth2redirect".
  const QByteArray line = head.left(head.indexOf("\r\n"));
  const QList<QByteArray> parts = line.split(' ');
  const QByteArray target = parts.size() == 3 ? parts[1] : QByteArray();
  const QByteArray path =
      target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
  const bool ours = parts.size() == 3 && parts[0] == "GET" && path == kRedirectPath.data();
  socket->write(page(ours ? 200 : 404));
  socket->disconnectFromHost();
  // Other requests, such as one for a favicon, get the 404 page and leave the flow waiting.
  if (!ours || callback_) return;
  end(SignInProviders::callbackCode(app::str(target), state_));
  raiseWindow();
}

QCoro::Task<Outcome<std::string>> GoogleSignIn::run(std::string clientId) {
  // The object may be destroyed while the coroutine is suspended, so this guard is checked after
  // each wait before members are touched.
  QPointer<GoogleSignIn> self(this);
  callback_.reset();
  const std::string verifier = SignInProviders::randomURLSafe(32);
  state_ = SignInProviders::randomURLSafe(16);

  // Deleting the listener of an earlier run also deletes its accepted sockets, which are its
  // children.
  delete listener_;
  listener_ = new QTcpServer(this);
  // Port 0 lets the system pick a free one, so the redirect address can be built only after
  // listening has begun.
  if (!listener_->listen(QHostAddress::LocalHost, 0))
    co_return std::unexpected(failure(SignInProviders::kGoogleUnfinished));
  connect(listener_, &QTcpServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    }
  });
  const std::string redirect =
      "http://127.0.0.1:" + std::to_string(listener_->serverPort()) + std::string(kRedirectPath);

  // The browser sees only the hash of the verifier; the verifier itself goes out with the token
  // request, which ties the two together.
  const QByteArray query = SignInProviders::formEncoded({
      {"client_id", clientId},
      {"redirect_uri", redirect},
      {"response_type", "code"},
      {"scope", "openid email profile"},
      {"code_challenge", SignInProviders::challenge(verifier)},
      {"code_challenge_method", "S256"},
      {"state", state_},
      {"prompt", "select_account"},
  });
  // The query is already percent-encoded, so the address is parsed as encoded text to keep its
  // escapes from being encoded again.
  const QUrl address = QUrl::fromEncoded(endpoints_.authorize.toEncoded() + '?' + query);
  if (!opener_ || !opener_(address)) {
    listener_->close();
    co_return std::unexpected(failure(SignInProviders::kGoogleUnfinished));
  }
  timer_.start(patience);
  auto callback = qCoro(this, &GoogleSignIn::ended);
  co_await callback;
  if (!self) co_return std::unexpected(failure(SignInProviders::kGoogleUnfinished));
  Outcome<std::string> code = std::move(*callback_);
  if (!code) co_return std::unexpected(code.error());

  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(endpoints_.token);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArrayLiteral("application/x-www-form-urlencoded"));
  request.setTransferTimeout(60000);
  // The redirect address must be the same string as in the authorize request, hence the shared
  // local.
  const QByteArray body = SignInProviders::formEncoded({
      {"code", *code},
      {"client_id", clientId},
      {"redirect_uri", redirect},
      {"grant_type", "authorization_code"},
      {"code_verifier", verifier},
  });
  QNetworkReply* reply = network_->post(request, body);
  auto answered = qCoro(reply, &QNetworkReply::finished);
  co_await answered;
  reply->deleteLater();
  if (!self) co_return std::unexpected(failure(SignInProviders::kGoogleUnfinished));
  // Any HTTP answer is read for its JSON; only a failed transfer stops here.
  if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
    co_return std::unexpected(Failure{app::str(reply->errorString())});
  co_return SignInProviders::idToken(reply->readAll());
}

}  // namespace vusk::signin
