#pragma once
// The channel screen's and the attachment view's values for QML: the screen's title, name and
// texts over its pane, and one attachment's local copy with its open, reveal and preview.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <limits>
#include <optional>

#include "app/chat/ChatPane.h"

namespace vusk::app {
class SessionCore;
}

namespace vusk::chat {

class ChannelLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::chat::ChatPane* pane READ pane WRITE setPane NOTIFY changed)
  Q_PROPERTY(QString channelId MEMBER channelId_ NOTIFY changed)
  Q_PROPERTY(double width MEMBER width_ NOTIFY changed)
  Q_PROPERTY(double scale MEMBER scale_ NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool isDirect READ direct NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString emptyText READ empty NOTIFY changed)
  Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
  Q_PROPERTY(QString dropText READ dropText NOTIFY changed)
  Q_PROPERTY(bool threadOpen READ threadOpen NOTIFY changed)
  Q_PROPERTY(bool threadOnly READ onlyThread NOTIFY changed)
  Q_PROPERTY(QVariant oooMember READ oooMember NOTIFY changed)
  Q_PROPERTY(QVariant ooo READ ooo NOTIFY changed)
  Q_PROPERTY(QVariantMap leave READ leave NOTIFY changed)
  Q_PROPERTY(QString readKey READ readKey NOTIFY changed)

 public:
  explicit ChannelLogic(QObject* parent = nullptr);
  ChannelLogic(app::SessionCore* model, QObject* parent);

  [[nodiscard]] ChatPane* pane() const { return pane_; }
  void setPane(ChatPane* pane);
  [[nodiscard]] QString title() const;
  [[nodiscard]] bool direct() const;
  [[nodiscard]] QString name() const;
  [[nodiscard]] QString empty() const;
  [[nodiscard]] QString placeholder() const { return QStringLiteral("Message ") + name(); }
  [[nodiscard]] QString dropText() const { return QStringLiteral("Drop to share in ") + name(); }
  [[nodiscard]] bool threadOpen() const;
  [[nodiscard]] bool onlyThread() const;
  [[nodiscard]] QVariant oooMember() const;
  [[nodiscard]] QVariant ooo() const;
  [[nodiscard]] QVariantMap leave() const;

  // The file URLs among dropped URLs, in order; web links are left out.
  Q_INVOKABLE [[nodiscard]] QList<QUrl> fileUrls(const QList<QUrl>& urls) const;
  // The key whose change marks the conversation read: channel, "-", last message id.
  [[nodiscard]] QString readKey() const;

 Q_SIGNALS:
  void changed();

 private:
  [[nodiscard]] std::optional<MemberRecord> other() const;

  QPointer<app::SessionCore> model_;
  QPointer<ChatPane> pane_;
  QString channelId_;
  double width_ = std::numeric_limits<double>::infinity();
  double scale_ = 1.0;
};

class AttachmentFile : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap attachment MEMBER attachment_ NOTIFY attachmentChanged)
  Q_PROPERTY(QUrl file READ file NOTIFY fileChanged)
  Q_PROPERTY(QString symbol READ symbol NOTIFY attachmentChanged)

 public:
  explicit AttachmentFile(QObject* parent = nullptr);
  AttachmentFile(app::SessionCore* model, QObject* parent);

  [[nodiscard]] QUrl file() const { return file_; }
  [[nodiscard]] QString symbol() const;

  // Fetches the local copy of an image for its preview.
  Q_INVOKABLE void preview();
  // Opens the local copy with its default application; a file that can run programs asks first
  // through `confirmRequested`, and opens only through `openConfirmed`.
  Q_INVOKABLE void open();
  Q_INVOKABLE void openConfirmed();
  Q_INVOKABLE void reveal();
  // The preview's shown size for an image of `image` points at `scale`.
  Q_INVOKABLE [[nodiscard]] QSizeF previewSize(QSizeF image, double scale) const;

  // What the desktop is asked to do; tests replace them.
  std::function<void(const QUrl&)> openUrl;
  std::function<void(const QString&)> revealPath;

 Q_SIGNALS:
  void attachmentChanged();
  void fileChanged();
  void confirmRequested(const QString& title, const QString& message, const QString& action);

 private:
  enum class Then { nothing, open, reveal };
  QCoro::Task<> local(Then then);

  QPointer<app::SessionCore> model_;
  QVariantMap attachment_;
  QUrl file_;
};

}  // namespace vusk::chat
