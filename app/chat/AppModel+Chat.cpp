#include <QMetaObject>
#include <QUrl>
#include <cmath>

#include "app/model/AppModel.h"
#include "app/model/OnMain.h"
#include "core/lib.h"

namespace vusk::app {

void AppModel::fireAndForget(Body body) {
  // Posted, so it starts after the caller has returned; the task ends on its own.
  QMetaObject::invokeMethod(
      this, [this, body = std::move(body)]() mutable { (void)attempt(std::move(body)); },
      Qt::QueuedConnection);
}

void AppModel::editChannel(Body body) { fireAndForget(std::move(body)); }

QCoro::Task<> AppModel::togglePin(std::string messageId) {
  auto pending = attempt([messageId](const VuskClient& c, const std::string& ws) {
    return c.togglePin(ws, messageId);
  });
  co_await pending;
}

QCoro::Task<std::optional<AttachmentRecord>> AppModel::upload(std::string path) {
  auto pending = attempt([path = std::move(path)](const VuskClient& c, const std::string& ws) {
    return c.uploadFile(ws, path);
  });
  co_return co_await pending;
}

QCoro::Task<AppModel::OptText> AppModel::localFile(AttachmentRecord attachment) {
  if (!m_client) co_return std::nullopt;
  const ClientPtr client = m_client;
  auto pending = onMain(client->filePath(attachment.id, attachment.name));
  auto result = co_await pending;
  if (!result) co_return std::nullopt;  // the attachment view shows what it can
  co_return QUrl::fromLocalFile(QString::fromStdString(*result)).toString().toStdString();
}

QCoro::Task<> AppModel::openDM(std::vector<std::string> memberIds) {
  QPointer<AppModel> self(this);
  auto pending =
      attempt([memberIds = std::move(memberIds)](const VuskClient& c, const std::string& ws) {
        return c.openDm(ws, memberIds);
      });
  auto channelId = co_await pending;
  if (self && channelId) self->setSelection(Destination::channel(*channelId));
}

QCoro::Task<> AppModel::addPeople(std::vector<std::string> userIds, std::string channelId) {
  auto pending = attempt([userIds, channelId](const VuskClient& c, const std::string& ws) {
    return c.addChannelMembers(ws, channelId, userIds);
  });
  co_await pending;
}

QCoro::Task<> AppModel::leave(std::string channelId) {
  QPointer<AppModel> self(this);
  auto pending = attempt([channelId](const VuskClient& c, const std::string& ws) {
    return c.leaveChannel(ws, channelId);
  });
  const auto left = co_await pending;
  if (left && self) self->setSelection(self->home());
}

QCoro::Task<> AppModel::setStatus(std::string emoji, std::string text,
                                  std::optional<double> clearAt, bool pause) {
  std::optional<std::int64_t> seconds;
  // A time that is not a number cannot reach the core; it is sent as no clear time.
  if (clearAt && std::isfinite(*clearAt)) seconds = static_cast<std::int64_t>(std::trunc(*clearAt));
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.setStatus(ws, emoji, text, seconds, pause);
  });
  co_await pending;
}

QCoro::Task<> AppModel::edit(std::string messageId, std::string text) {
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.editMessage(ws, messageId, text);
  });
  co_await pending;
}

QCoro::Task<> AppModel::deleteMessage(std::string messageId) {
  if (m_mainChat->threadParentId() == messageId) m_mainChat->setThreadParentId(std::nullopt);
  auto pending = attempt(
      [=](const VuskClient& c, const std::string& ws) { return c.deleteMessage(ws, messageId); });
  co_await pending;
}

QCoro::Task<> AppModel::react(std::string emoji, std::string messageId) {
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.toggleReaction(ws, messageId, emoji);
  });
  co_await pending;
}

QCoro::Task<> AppModel::markRead(std::string channelId) {
  if (!m_client || !m_workspaceId) co_return;
  const ClientPtr client = m_client;
  QPointer<AppModel> self(this);
  auto pending = onMain(client->markRead(*m_workspaceId, channelId));
  (void)co_await pending;
  if (self) self->m_notifier->clear(channelId);
}

QCoro::Task<> AppModel::setNotifications(std::string channelId,
                                         std::optional<NotifyLevelRecord> level, bool muted) {
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.setChannelSettings(ws, channelId, level, muted);
  });
  co_await pending;
}

QCoro::Task<> AppModel::toggleMute(std::string channelId) {
  if (!m_client || !m_workspaceId) co_return;
  const auto header = m_client->channelInfo(*m_workspaceId, channelId);
  if (!header) co_return;
  const auto level = header->levelIsDefault ? std::nullopt : std::optional(header->level);
  auto pending = setNotifications(channelId, level, !header->muted);
  co_await pending;
}

QCoro::Task<bool> AppModel::invite(std::vector<std::string> emails, InviteRole role,
                                   std::vector<ShareTarget> access, std::string note) {
  std::vector<std::string> channels, projects, pages;
  for (const auto& t : access) {
    auto& list = t.kind == ShareTarget::Kind::channel   ? channels
                 : t.kind == ShareTarget::Kind::project ? projects
                                                        : pages;
    list.push_back(t.id);
  }
  auto pending = attempt([=](const VuskClient& c, const std::string& ws) {
    return c.inviteMembers(ws, emails, role, channels, projects, pages, note);
  });
  const auto sent = co_await pending;
  co_return sent.has_value();
}

QCoro::Task<> AppModel::setWorkspaceTheme(OptText code) {
  QPointer<AppModel> self(this);
  auto pending = attempt(
      [=](const VuskClient& c, const std::string& ws) { return c.setWorkspaceTheme(ws, code); });
  const auto done = co_await pending;
  if (done && self) self->reload();
}

}  // namespace vusk::app
