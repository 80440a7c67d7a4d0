#include "app/chat/ChannelLogic.h"

#include <QDesktopServices>

#include "app/chat/ChatRules.h"
#include "app/chat/ChatState.h"
#include "app/model/Gadgets.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/platform/FileReveal.h"

namespace vusk::chat {

using app::qs;
using app::str;

namespace {
app::SessionCore* installed() { return app::SessionCore::create(nullptr, nullptr); }
}  // namespace

ChannelLogic::ChannelLogic(QObject* parent) : ChannelLogic(installed(), parent) {}

ChannelLogic::ChannelLogic(app::SessionCore* model, QObject* parent)
    : QObject(parent), model_(model) {
  if (model_) {
    connect(model_, &app::SessionCore::membersChanged, this, &ChannelLogic::changed);
    connect(model_, &app::SessionCore::sidebarChanged, this, &ChannelLogic::changed);
  }
}

void ChannelLogic::setPane(ChatPane* pane) {
  if (pane_ == pane) return;
  if (pane_) disconnect(pane_, nullptr, this, nullptr);
  pane_ = pane;
  if (pane_) {
    connect(pane_, &ChatPane::channelInfoChanged, this, &ChannelLogic::changed);
    connect(pane_, &ChatPane::threadParentIdChanged, this, &ChannelLogic::changed);
    connect(pane_, &ChatPane::messagesChanged, this, &ChannelLogic::changed);
  }
  Q_EMIT changed();
}

QString ChannelLogic::title() const {
  std::optional<std::string> sidebar;
  if (model_)
    if (const auto item = model_->channel(str(channelId_))) sidebar = item->title;
  return channelTitle(pane_ ? pane_->channelInfo() : std::nullopt, sidebar);
}

bool ChannelLogic::direct() const { return pane_ && isDirect(pane_->channelInfo()); }

QString ChannelLogic::name() const { return channelName(title(), direct()); }

QString ChannelLogic::empty() const {
  return emptyText(pane_ ? pane_->channelInfo() : std::nullopt, title());
}

bool ChannelLogic::threadOpen() const { return pane_ && pane_->threadParentId().has_value(); }

bool ChannelLogic::onlyThread() const { return threadOnly(threadOpen(), width_, scale_); }

std::optional<MemberRecord> ChannelLogic::other() const {
  if (!pane_ || !pane_->channelInfo() || !pane_->channelInfo()->otherUserId || !model_)
    return std::nullopt;
  auto m = model_->member(*pane_->channelInfo()->otherUserId);
  if (!m || !m->outOfOffice) return std::nullopt;
  return m;
}

QVariant ChannelLogic::oooMember() const {
  const auto m = other();
  return m ? app::toQml(*m) : QVariant();
}

QVariant ChannelLogic::ooo() const {
  const auto m = other();
  return m ? app::toQml(*m->outOfOffice) : QVariant();
}

QVariantMap ChannelLogic::leave() const {
  const LeaveTexts t = leaveTexts(name(), direct());
  return {{"title", t.title}, {"message", t.message}, {"action", t.action}};
}

QList<QUrl> ChannelLogic::fileUrls(const QList<QUrl>& urls) const {
  QList<QUrl> out;
  for (const QUrl& u : urls)
    if (u.isLocalFile()) out.push_back(u);
  return out;
}

QString ChannelLogic::readKey() const {
  const QString last =
      pane_ && !pane_->messages().empty() ? qs(pane_->messages().back().id) : QString();
  return channelId_ + u'-' + last;
}

AttachmentFile::AttachmentFile(QObject* parent) : AttachmentFile(installed(), parent) {}

AttachmentFile::AttachmentFile(app::SessionCore* model, QObject* parent)
    : QObject(parent),
      openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      revealPath([](const QString& path) { app::platform::revealFile(path); }),
      model_(model) {}

QString AttachmentFile::symbol() const {
  return attachmentSymbol(str(attachment_.value("mime").toString()));
}

QSizeF AttachmentFile::previewSize(QSizeF image, double scale) const {
  return chat::previewSize(image, scale);
}

void AttachmentFile::preview() {
  if (attachment_.value("isImage").toBool()) (void)local(Then::nothing);
}

void AttachmentFile::open() { (void)local(Then::open); }

void AttachmentFile::reveal() { (void)local(Then::reveal); }

void AttachmentFile::openConfirmed() {
  if (file_.isValid()) openUrl(file_);
}

QCoro::Task<> AttachmentFile::local(Then then) {
  QPointer<AttachmentFile> self(this);
  if (!file_.isValid()) {
    auto* chat = model_ ? model_->state<ChatState>() : nullptr;
    if (!chat) co_return;
    AttachmentRecord a;
    a.id = str(attachment_.value("id").toString());
    a.name = str(attachment_.value("name").toString());
    a.mime = str(attachment_.value("mime").toString());
    a.isImage = attachment_.value("isImage").toBool();
    auto pending = chat->localFile(a);
    const auto url = co_await pending;
    if (!self || !url) co_return;
    self->file_ = QUrl(qs(*url));
    Q_EMIT self->fileChanged();
  }
  switch (then) {
    case Then::nothing:
      break;
    case Then::open:
      if (isRunnable(file_.toLocalFile())) {
        Q_EMIT confirmRequested(
            "Open " + attachment_.value("name").toString() + "?",
            QStringLiteral("This file can run programs on this computer. Open it only if you "
                           "trust who sent it."),
            QStringLiteral("Open"));
      } else {
        openUrl(file_);
      }
      break;
    case Then::reveal:
      revealPath(file_.toLocalFile());
      break;
  }
}

}  // namespace vusk::chat
