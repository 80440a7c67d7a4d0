#include "app/chat/ChatPane.h"

#include "core/lib.h"

namespace vusk::chat {

using app::orEmpty;

namespace {
constexpr std::uint32_t kMessageLimit = 200;
}

ChatPane::ChatPane(std::optional<std::string> channelId, QObject* parent) : QObject(parent) {
  setChannelId(std::move(channelId));
}

void ChatPane::load(const VuskClient& client, const std::string& workspaceId) {
  if (m_channelId) {
    const auto& id = *m_channelId;
    setMessages(orEmpty(client.messages(workspaceId, id, kMessageLimit)));
    auto info = client.channelInfo(workspaceId, id);
    setChannelInfo(info ? std::optional(std::move(*info)) : std::nullopt);
    setPinned(orEmpty(client.pinned(workspaceId, id)));
  } else {
    setMessages({});
    setChannelInfo(std::nullopt);
    setPinned({});
  }
  loadThread(client, workspaceId);
}

void ChatPane::loadThread(const VuskClient& client, const std::string& workspaceId) {
  if (m_threadParentId)
    setThread(orEmpty(client.thread(workspaceId, *m_threadParentId)));
  else
    setThread({});
}

}  // namespace vusk::chat
