#include "app/chat/ComposerLogic.h"

#include <QFileInfo>
#include <QVariantMap>

#include "app/chat/ChatState.h"
#include "app/kit/Away.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "core/lib.h"
#include "protocol/refs.h"

namespace vusk::chat {

using app::qs;
using app::str;

ComposerLogic::ComposerLogic(QObject* parent)
    : ComposerLogic(app::SessionCore::create(nullptr, nullptr), parent) {}

ComposerLogic::ComposerLogic(app::SessionCore* model, QObject* parent)
    : QObject(parent), model_(model) {
  if (model_)
    connect(model_, &app::SessionCore::membersChanged, this, &ComposerLogic::stateChanged);
  connect(this, &ComposerLogic::filesChanged, this, &ComposerLogic::stateChanged);
}

void ComposerLogic::setEditor(richtext::ChipEditor* editor) {
  if (editor_ == editor) return;
  if (editor_) disconnect(editor_, nullptr, this, nullptr);
  editor_ = editor;
  if (editor_)
    connect(editor_, &richtext::ChipEditor::displayChanged, this, &ComposerLogic::stateChanged);
  Q_EMIT editorChanged();
  Q_EMIT stateChanged();
}

void ComposerLogic::setPane(ChatPane* pane) {
  if (pane_ == pane) return;
  if (pane_) disconnect(pane_, nullptr, this, nullptr);
  pane_ = pane;
  if (pane_) connect(pane_, &ChatPane::channelInfoChanged, this, &ComposerLogic::stateChanged);
  Q_EMIT targetChanged();
  Q_EMIT stateChanged();
}

void ComposerLogic::setChannelId(const QString& id) {
  if (channelId_ == id) return;
  channelId_ = id;
  setFiles({});
  Q_EMIT targetChanged();
}

void ComposerLogic::setParentId(const QString& id) {
  if (parentId_ == id) return;
  parentId_ = id;
  Q_EMIT targetChanged();
}

QString ComposerLogic::display() const { return editor_ ? editor_->display() : QString(); }

Target ComposerLogic::target() const { return {str(channelId_), app::optStr(parentId_)}; }

void ComposerLogic::setFiles(std::vector<PendingFile> files) {
  if (files == files_) return;
  files_ = std::move(files);
  Q_EMIT filesChanged();
}

QVariantList ComposerLogic::qmlFiles() const {
  QVariantList out;
  for (const PendingFile& f : files_)
    out.push_back(QVariantMap{{"id", f.id},
                              {"name", f.name},
                              {"uploading", !f.uploaded},
                              {"isImage", f.uploaded && f.uploaded->isImage}});
  return out;
}

bool ComposerLogic::sendable() const { return canSend(display(), files_); }

QVariantList ComposerLogic::away() const {
  QVariantList out;
  if (!model_) return out;
  const QString text = display();
  if (!text.contains(u'@')) return out;
  std::optional<std::string> excluded;
  if (pane_ && pane_->channelInfo()) excluded = pane_->channelInfo()->otherUserId;
  const kit::Days& days = kit::Days::shared();
  for (const MemberRecord& m : awayMentioned(text, model_->members(), excluded)) {
    const OutOfOfficeRecord& ooo = *m.outOfOffice;
    out.push_back(QVariantMap{{"userId", qs(m.userId)},
                              {"sentence", qs(m.name) + QStringLiteral(" is out of office until ") +
                                               kit::oooUntil(days, ooo) + u'.'},
                              {"note", qs(refs::plain_refs(ooo.note))}});
  }
  return out;
}

void ComposerLogic::add(const QList<QUrl>& urls) {
  auto files = files_;
  std::vector<std::pair<QString, QString>> started;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    PendingFile f{QStringLiteral("f%1").arg(++nextFile_), QFileInfo(path).fileName(), path, {}};
    started.emplace_back(f.id, path);
    files.push_back(std::move(f));
  }
  setFiles(std::move(files));
  for (auto& [id, path] : started) (void)uploadOne(id, path);
  Q_EMIT focusRequested();
}

void ComposerLogic::remove(const QString& id) {
  auto files = files_;
  if (removeFile(files, id)) setFiles(std::move(files));
}

QCoro::Task<> ComposerLogic::uploadOne(QString id, QString path) {
  QPointer<ComposerLogic> self(this);
  auto* chat = model_ ? model_->state<ChatState>() : nullptr;
  std::optional<AttachmentRecord> record;
  if (chat) {
    auto pending = chat->upload(str(path));
    record = co_await pending;
  }
  if (!self) co_return;
  auto files = self->files_;
  if (applyUpload(files, id, record)) self->setFiles(std::move(files));
}

bool ComposerLogic::send() {
  if (!sendable()) return false;
  const QString markup = editor_ ? editor_->markup().trimmed() : QString();
  auto kept = files_;
  if (editor_) editor_->load(QString());
  setFiles({});
  (void)sendNow(target(), markup, std::move(kept));
  return true;
}

QCoro::Task<> ComposerLogic::sendNow(Target sent, QString markup, std::vector<PendingFile> files) {
  QPointer<ComposerLogic> self(this);
  std::vector<AttachmentRecord> attachments;
  for (const PendingFile& f : files)
    if (f.uploaded) attachments.push_back(*f.uploaded);
  bool ok = false;
  if (model_) {
    auto pending =
        model_->attempt([=, body = str(markup)](const VuskClient& c, const std::string& ws) {
          return c.sendMessage(ws, sent.channelId, sent.parentId, body, attachments);
        });
    ok = (co_await pending).has_value();
  }
  if (ok || !self) co_return;
  // Only into an empty composer that still writes where the message was meant to go.
  const bool empty = self->display().isEmpty() && self->files_.empty();
  if (!putsBack(empty, sent, self->target())) co_return;
  if (self->editor_) self->editor_->load(markup);
  self->setFiles(std::move(files));
}

}  // namespace vusk::chat
