#pragma once
// The composer's state: where it writes, its pending files with their uploads, whether it can
// send, the away teammates its text mentions, and the send with its put-back. The text lives in
// the field's chip editor; the composer reads and clears it there.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <vector>

#include "app/chat/ChatPane.h"
#include "app/chat/ChatRules.h"
#include "app/richtext/ChipEditor.h"

namespace vusk::app {
class SessionCore;
}

namespace vusk::chat {

class ComposerLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::richtext::ChipEditor* editor READ editor WRITE setEditor NOTIFY editorChanged)
  Q_PROPERTY(vusk::chat::ChatPane* pane READ pane WRITE setPane NOTIFY targetChanged)
  Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY targetChanged)
  Q_PROPERTY(QString parentId READ parentId WRITE setParentId NOTIFY targetChanged)
  Q_PROPERTY(QVariantList files READ qmlFiles NOTIFY filesChanged)
  Q_PROPERTY(bool uploading READ isUploading NOTIFY filesChanged)
  Q_PROPERTY(bool canSend READ sendable NOTIFY stateChanged)
  Q_PROPERTY(QVariantList away READ away NOTIFY stateChanged)

 public:
  explicit ComposerLogic(QObject* parent = nullptr);
  ComposerLogic(app::SessionCore* model, QObject* parent);

  [[nodiscard]] richtext::ChipEditor* editor() const { return editor_; }
  void setEditor(richtext::ChipEditor* editor);
  [[nodiscard]] ChatPane* pane() const { return pane_; }
  void setPane(ChatPane* pane);
  [[nodiscard]] QString channelId() const { return channelId_; }
  // Another channel drops the pending files; the text stays.
  void setChannelId(const QString& id);
  [[nodiscard]] QString parentId() const { return parentId_; }
  void setParentId(const QString& id);

  [[nodiscard]] const std::vector<PendingFile>& pending() const { return files_; }
  [[nodiscard]] QVariantList qmlFiles() const;
  [[nodiscard]] bool isUploading() const { return uploading(files_); }
  [[nodiscard]] bool sendable() const;
  [[nodiscard]] QVariantList away() const;

  // Adds the local files and starts their uploads.
  Q_INVOKABLE void add(const QList<QUrl>& urls);
  Q_INVOKABLE void remove(const QString& id);
  // Clears the composer and sends; false when there is nothing to send.
  Q_INVOKABLE bool send();

 Q_SIGNALS:
  void editorChanged();
  void targetChanged();
  void filesChanged();
  void stateChanged();
  // The field should take the focus (files were added).
  void focusRequested();

 private:
  QCoro::Task<> uploadOne(QString id, QString path);
  QCoro::Task<> sendNow(Target target, QString markup, std::vector<PendingFile> files);
  [[nodiscard]] QString display() const;
  [[nodiscard]] Target target() const;
  void setFiles(std::vector<PendingFile> files);

  QPointer<app::SessionCore> model_;
  QPointer<richtext::ChipEditor> editor_;
  QPointer<ChatPane> pane_;
  QString channelId_;
  QString parentId_;
  std::vector<PendingFile> files_;
  int nextFile_ = 0;
};

}  // namespace vusk::chat
