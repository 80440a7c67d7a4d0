#pragma once
// The logic behind the sign-in screen: the welcome screen's three ways in and the options of the
// server, the e-mail code entry, the pasted invite and the server choice.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/signin/SignInProviders.h"
#include "core/op.h"

Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk {
class VuskClient;
struct SessionInfo;
struct AuthConfigRecord;
}  // namespace vusk

namespace vusk::app {
class SessionCore;
}

namespace vusk::signin {

// The texts of the welcome screen's error line when a provider is not set up.
inline constexpr std::string_view kAppleNotSetUp =
    "Sign in with Apple isn't set up on this server yet. Use email for now.";
inline constexpr std::string_view kGoogleNotSetUp =
    "Sign in with Google isn't set up on this server yet. Use email for now.";
inline constexpr std::string_view kNotInvite = "That doesn't look like a Vusk invite link.";
inline constexpr std::string_view kLocalServer = "http://127.0.0.1:4000";

// Blanks and tabs off both ends (not line breaks).
[[nodiscard]] QString trimBlanks(const QString& text);
// The address as a code is asked for: trimmed of blanks and tabs, lower-cased.
[[nodiscard]] QString normalisedEmail(const QString& text);
// Only the numbers among the characters (Unicode numeric types), at most six.
[[nodiscard]] QString codeDigits(const QString& text);
// "123 456": the first three characters, a blank, the last three.
[[nodiscard]] QString devCodeText(const QString& code);
// The host of an absolute address, else the text as typed.
[[nodiscard]] QString serverLabel(const QString& address);

// The screens' text rules, for the views.
class SignInTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE [[nodiscard]] static QString devCode(const QString& code) {
    return devCodeText(code);
  }
  Q_INVOKABLE [[nodiscard]] static QString escaped(const QString& text) {
    return text.toHtmlEscaped();
  }
};

class SignInFlow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString screen READ screen NOTIFY changed)
  Q_PROPERTY(QString codeAddress READ codeAddress NOTIFY changed)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(QString busy READ busy NOTIFY changed)
  Q_PROPERTY(QString devCode READ devCode NOTIFY changed)
  Q_PROPERTY(bool emailReady READ emailReady NOTIFY changed)
  Q_PROPERTY(bool invitePending READ invitePending NOTIFY modelChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY modelChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY modelChanged)
  Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY modelChanged)
  Q_PROPERTY(QString serverLabel READ serverLabelText NOTIFY modelChanged)

 public:
  explicit SignInFlow(QObject* parent = nullptr);
  SignInFlow(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString screen() const { return screen_; }
  [[nodiscard]] QString codeAddress() const { return codeAddress_; }
  [[nodiscard]] QString email() const { return email_; }
  void setEmail(const QString& email);
  [[nodiscard]] QString busy() const { return busy_; }
  [[nodiscard]] QString devCode() const { return devCode_; }
  [[nodiscard]] bool emailReady() const;
  [[nodiscard]] bool invitePending() const;
  [[nodiscard]] QString subtitle() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QString serverURL() const;
  void setServerURL(const QString& url);
  [[nodiscard]] QString serverLabelText() const { return serverLabel(serverURL()); }

  // The screen came into view: the server's options load at once.
  Q_INVOKABLE void appeared();
  Q_INVOKABLE void start(const QString& text);
  Q_INVOKABLE void apple();
  Q_INVOKABLE void google();
  // Escape while the browser is out: browsers report no cancel of their own.
  Q_INVOKABLE void cancelGoogle();
  Q_INVOKABLE void showInvite();
  Q_INVOKABLE void showWelcome();
  Q_INVOKABLE void useHosted();
  Q_INVOKABLE void useLocal();

  // Tests point the Google flow at their own endpoints.
  GoogleSignIn::Endpoints googleEndpoints;
  // The wait after the last change of the address before its options load.
  std::chrono::milliseconds typingPause = std::chrono::milliseconds(600);

 Q_SIGNALS:
  void appChanged();
  void changed();
  void modelChanged();

 private:
  // The server's options as last loaded, none before.
  [[nodiscard]] std::optional<AuthConfigRecord> authConfig() const;
  void setBusy(QString busy);
  void fail(const std::string& text);
  QCoro::Task<> loadOptions();
  QCoro::Task<> runStart(QString address);
  QCoro::Task<> runApple();
  QCoro::Task<> runGoogle(std::string clientId);
  // Signs in with what a provider gave: opens the session or shows why not, and ends the busy mark.
  QCoro::Task<> openSession(std::function<Op<SessionInfo>(const VuskClient&)> begin);

  QPointer<app::SessionCore> model_;
  QString screen_ = QStringLiteral("welcome");
  QString codeAddress_;
  QString email_;
  QString busy_;
  QString devCode_;
  QTimer reload_;
  QPointer<GoogleSignIn> googleRun_;
};

// The code step: six boxes over one hidden field.
class CodeEntry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
  Q_PROPERTY(QStringList boxes READ boxes NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool resent READ resent NOTIFY changed)
  Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY changed)
  Q_PROPERTY(int activeBox READ activeBox NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY modelChanged)

 public:
  explicit CodeEntry(QObject* parent = nullptr);
  CodeEntry(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString email() const { return email_; }
  void setEmail(const QString& email);
  [[nodiscard]] QString code() const { return code_; }
  // Every change is cleaned; a sixth number submits the code.
  void setCode(const QString& typed);
  [[nodiscard]] QStringList boxes() const;
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] bool resent() const { return resent_; }
  [[nodiscard]] bool focused() const { return focused_; }
  void setFocused(bool focused);
  // The box where the next number lands; -1 without focus.
  [[nodiscard]] int activeBox() const;
  [[nodiscard]] QString errorText() const;

  // Marks the resend as done; the screen then asks for the message again.
  Q_INVOKABLE void markResent();

  // Completed verifications, for tests.
  int submissions = 0;

 Q_SIGNALS:
  void appChanged();
  void changed();
  void modelChanged();

 private:
  QCoro::Task<> verify(QString code);

  QPointer<app::SessionCore> model_;
  QString email_;
  QString code_;
  bool busy_ = false;
  bool resent_ = false;
  bool focused_ = false;
};

// The pasted invite link.
class InviteEntry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString link READ link WRITE setLink NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)

 public:
  explicit InviteEntry(QObject* parent = nullptr);
  InviteEntry(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString link() const { return link_; }
  void setLink(const QString& link);
  [[nodiscard]] QString error() const { return error_; }
  [[nodiscard]] bool canContinue() const { return !trimBlanks(link_).isEmpty(); }
  // True when a code was parked in the session core.
  Q_INVOKABLE bool next();

 Q_SIGNALS:
  void appChanged();
  void changed();

 private:
  QPointer<app::SessionCore> model_;
  QString link_;
  QString error_;
};

}  // namespace vusk::signin
