#include <QMetaObject>
#include <QUrl>
#include <cmath>

#include "app/model/AppModel.h"
#include "app/model/OnMain.h"
#include "core/lib.h"

namespace vusk::app {

QCoro::Task<bool> AppModel::attempt(Body body) {
  if (!m_client) co_return false;
  if (!m_workspaceId) co_return false;
  const ClientPtr client = m_client;
  const std::string ws = *m_workspaceId;
  QPointer<AppModel> self(this);
  auto pending = onMain(body(*client, ws));
  auto result = co_await pending;
  if (result) co_return true;
  if (self) self->setErrorMessage(describe(result.error()));
  co_return false;
}

void AppModel::fireAndForget(Body body) {
  // Posted, so it starts after the caller has returned; the task ends on its own.
  QMetaObject::invokeMethod(
      this, [this, body = std::move(body)]() mutable { (void)attempt(std::move(body)); },
      Qt::QueuedConnection);
}

void AppModel::editChannel(Body body) { fireAndForget(std::move(body)); }

QCoro::Task<> AppModel::togglePin(std::string messageId) {
  Body body = [messageId](const VuskClient& c, const std::string& ws) {
    return c.togglePin(ws, messageId);
  };
  auto pending = attempt(std::move(body));
  co_await pending;
}

QCoro::Task<std::optional<AttachmentRecord>> AppModel::upload(std::string path) {
  if (!m_client || !m_workspaceId) co_return std::nullopt;
  const ClientPtr client = m_client;
  QPointer<AppModel> self(this);
  auto pending = onMain(client->uploadFile(*m_workspaceId, std::move(path)));
  auto result = co_await pending;
  if (result) co_return std::move(*result);
  if (self) self->setErrorMessage(describe(result.error()));
  co_return std::nullopt;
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
  if (!m_client || !m_workspaceId) co_return;
  const ClientPtr client = m_client;
  QPointer<AppModel> self(this);
  auto pending = onMain(client->openDm(*m_workspaceId, std::move(memberIds)));
  auto result = co_await pending;
  if (!self) co_return;
  if (!result) {
    setErrorMessage(describe(result.error()));
    co_return;
  }
  setSelection(Destination::channel(*result));
}

QCoro::Task<> AppModel::addPeople(std::vector<std::string> userIds, std::string channelId) {
  Body body = [userIds, channelId](const VuskClient& c, const std::string& ws) {
    return c.addChannelMembers(ws, channelId, userIds);
  };
  auto pending = attempt(std::move(body));
  co_await pending;
}

QCoro::Task<> AppModel::leave(std::string channelId) {
  QPointer<AppModel> self(this);
  Body body = [channelId](const VuskClient& c, const std::string& ws) {
    return c.leaveChannel(ws, channelId);
  };
  auto pending = attempt(std::move(body));
  const bool left = co_await pending;
  if (left && self) setSelection(home());
}

QCoro::Task<> AppModel::setStatus(std::string emoji, std::string text,
                                  std::optional<double> clearAt, bool pause) {
  std::optional<std::int64_t> seconds;
  // A time that is not a number cannot reach the core; it is sent as no clear time.
  if (clearAt && std::isfinite(*clearAt)) seconds = static_cast<std::int64_t>(std::trunc(*clearAt));
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.setStatus(ws, emoji, text, seconds, pause);
  };
  auto pending = attempt(std::move(body));
  co_await pending;
}

QCoro::Task<> AppModel::edit(std::string messageId, std::string text) {
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.editMessage(ws, messageId, text);
  };
  auto pending = attempt(std::move(body));
  co_await pending;
}

QCoro::Task<> AppModel::deleteMessage(std::string messageId) {
  if (m_mainChat->threadParentId() == messageId) m_mainChat->setThreadParentId(std::nullopt);
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.deleteMessage(ws, messageId);
  };
  auto pending = attempt(std::move(body));
  co_await pending;
}

QCoro::Task<> AppModel::react(std::string emoji, std::string messageId) {
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.toggleReaction(ws, messageId, emoji);
  };
  auto pending = attempt(std::move(body));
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
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.setChannelSettings(ws, channelId, level, muted);
  };
  auto pending = attempt(std::move(body));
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
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.inviteMembers(ws, emails, role, channels, projects, pages, note);
  };
  auto pending = attempt(std::move(body));
  co_return co_await pending;
}

QCoro::Task<> AppModel::setWorkspaceTheme(OptText code) {
  QPointer<AppModel> self(this);
  Body body = [=](const VuskClient& c, const std::string& ws) {
    return c.setWorkspaceTheme(ws, code);
  };
  auto pending = attempt(std::move(body));
  const bool done = co_await pending;
  if (done && self) reload();
}

}  // namespace vusk::app
