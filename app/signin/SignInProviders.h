#pragma once
// The provider flows that run before the core is asked to sign in: Apple (not on this platform:
// it fails at once) and Google's authorization code flow with PKCE in the person's browser,
// answered on a one-shot loopback listener.

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "app/services/AppEnv.h"

class QNetworkAccessManager;
class QTcpServer;
class QTcpSocket;

namespace vusk::signin {

// The error of these flows; its text is shown as it stands.
struct Failure {
  std::string message;
  bool operator==(const Failure&) const = default;
};
template <class T>
using Outcome = std::expected<T, Failure>;

struct AppleSignIn {
  std::string token;
  std::string name;
};

namespace SignInProviders {

inline constexpr std::string_view kAppleUnavailable =
    "Sign in with Apple isn't available in this build of Vusk. Use Google or email for now.";
inline constexpr std::string_view kGoogleCanceled = "Sign in with Google was canceled.";
inline constexpr std::string_view kGoogleUnfinished = "Sign in with Google didn't finish.";
inline constexpr std::string_view kGoogleNoCode = "Google didn't send a sign-in code. Try again.";
inline constexpr std::string_view kGoogleNoToken = "Google didn't send a sign-in token.";

// There is no Sign in with Apple here: the stand-in fails with the provider's own text.
[[nodiscard]] Outcome<AppleSignIn> apple();

// `bytes` from the system's secure source, Base64url without padding (32 give 43 characters).
[[nodiscard]] std::string randomURLSafe(int bytes);
// Base64url without padding of the verifier's SHA-256.
[[nodiscard]] std::string challenge(std::string_view verifier);
// Form encoding of name/value pairs, in order: only letters, digits, "-._~" and ":/?@!$'()*,;"
// stand as they are; "+", "&", "=" and the rest are escaped.
[[nodiscard]] QByteArray formEncoded(
    std::initializer_list<std::pair<std::string_view, std::string_view>> items);
// The code of a loopback callback target ("/oauth2redirect?..."), the state checked first.
[[nodiscard]] Outcome<std::string> callbackCode(std::string_view target, std::string_view state);
// The ID token of the token endpoint's answer.
[[nodiscard]] Outcome<std::string> idToken(const QByteArray& body);

}  // namespace SignInProviders

// One Google sign-in: browser, loopback callback, token exchange.
class GoogleSignIn : public QObject {
  Q_OBJECT

 public:
  struct Endpoints {
    QUrl authorize{QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")};
    QUrl token{QStringLiteral("https://oauth2.googleapis.com/token")};
  };

  GoogleSignIn(app::UrlOpener opener, Endpoints endpoints, QObject* parent = nullptr);
  ~GoogleSignIn() override;

  // Google's ID token, or the failure to show.
  QCoro::Task<Outcome<std::string>> run(std::string clientId);
  // The person gave up (Escape on the sign-in screen): the running flow ends as canceled.
  void cancel();
  // Without a callback for this long the flow ends unfinished.
  std::chrono::milliseconds patience = std::chrono::minutes(10);
  // The listener's port while the browser is out; 0 otherwise.
  [[nodiscard]] quint16 port() const;

 Q_SIGNALS:
  void ended();

 private:
  void answer(QTcpSocket* socket);
  void end(Outcome<std::string> outcome);

  app::UrlOpener opener_;
  Endpoints endpoints_;
  QTcpServer* listener_ = nullptr;
  QNetworkAccessManager* network_ = nullptr;
  QTimer timer_;
  std::string state_;
  std::optional<Outcome<std::string>> callback_;
};

}  // namespace vusk::signin
