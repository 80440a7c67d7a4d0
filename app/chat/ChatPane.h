#pragma once
// The state of one chat surface: its channel, the latest messages, header and pins, the open
// thread and the surface's modal. The chat's state fills every pane from the cache when it
// refreshes.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/Field.h"
#include "app/model/QmlValue.h"
#include "core/channels.h"
#include "core/chat.h"

namespace vusk {
class VuskClient;
}

namespace vusk::chat {

class ChatPane : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the chat's state or a chat window")

  using OptText = std::optional<std::string>;

 public:
  explicit ChatPane(std::optional<std::string> channelId = std::nullopt, QObject* parent = nullptr);

  Q_PROPERTY(QVariant channelId READ qml_channelId NOTIFY channelIdChanged)
  [[nodiscard]] const OptText& channelId() const { return m_channelId; }
  void setChannelId(OptText value) {
    if (app::assign(m_channelId, std::move(value), face_channelId)) Q_EMIT channelIdChanged();
  }
  [[nodiscard]] QVariant qml_channelId() const { return face_channelId.qml(m_channelId); }
  Q_SIGNAL void channelIdChanged();

  Q_PROPERTY(QVariant messages READ qml_messages NOTIFY messagesChanged)
  [[nodiscard]] const std::vector<MessageRecord>& messages() const { return m_messages; }
  void setMessages(std::vector<MessageRecord> value) {
    if (app::assign(m_messages, std::move(value), face_messages)) Q_EMIT messagesChanged();
  }
  [[nodiscard]] QVariant qml_messages() const { return face_messages.qml(m_messages); }
  Q_SIGNAL void messagesChanged();

  Q_PROPERTY(QVariant threadParentId READ qml_threadParentId NOTIFY threadParentIdChanged)
  [[nodiscard]] const OptText& threadParentId() const { return m_threadParentId; }
  void setThreadParentId(OptText value) {
    if (!app::assign(m_threadParentId, std::move(value), face_threadParentId)) return;
    Q_EMIT threadParentIdChanged();
    if (m_onThreadChange) m_onThreadChange();
  }
  [[nodiscard]] QVariant qml_threadParentId() const {
    return face_threadParentId.qml(m_threadParentId);
  }
  Q_SIGNAL void threadParentIdChanged();

  Q_PROPERTY(QVariant thread READ qml_thread NOTIFY threadChanged)
  [[nodiscard]] const std::vector<MessageRecord>& thread() const { return m_thread; }
  void setThread(std::vector<MessageRecord> value) {
    if (app::assign(m_thread, std::move(value), face_thread)) Q_EMIT threadChanged();
  }
  [[nodiscard]] QVariant qml_thread() const { return face_thread.qml(m_thread); }
  Q_SIGNAL void threadChanged();

  Q_PROPERTY(QVariant channelInfo READ qml_channelInfo NOTIFY channelInfoChanged)
  [[nodiscard]] const std::optional<vusk::ChannelInfo>& channelInfo() const {
    return m_channelInfo;
  }
  void setChannelInfo(std::optional<vusk::ChannelInfo> value) {
    if (app::assign(m_channelInfo, std::move(value), face_channelInfo)) Q_EMIT channelInfoChanged();
  }
  [[nodiscard]] QVariant qml_channelInfo() const { return face_channelInfo.qml(m_channelInfo); }
  Q_SIGNAL void channelInfoChanged();

  Q_PROPERTY(QVariant pinned READ qml_pinned NOTIFY pinnedChanged)
  [[nodiscard]] const std::vector<MessageRecord>& pinned() const { return m_pinned; }
  void setPinned(std::vector<MessageRecord> value) {
    if (app::assign(m_pinned, std::move(value), face_pinned)) Q_EMIT pinnedChanged();
  }
  [[nodiscard]] QVariant qml_pinned() const { return face_pinned.qml(m_pinned); }
  Q_SIGNAL void pinnedChanged();

  // Run when the open thread changes to another.
  [[nodiscard]] const std::function<void()>& onThreadChange() const { return m_onThreadChange; }
  void setOnThreadChange(std::function<void()> value) { m_onThreadChange = std::move(value); }

  // The workspace of the pane's first load (a pop-out pane serves only that one).
  [[nodiscard]] const OptText& loadedIn() const { return m_loadedIn; }
  void setLoadedIn(OptText value) { m_loadedIn = std::move(value); }

  // The surface's in-window modal slot (a presented modal, or nothing). The window's presenters
  // write it and its modal host reads it, so it is written from QML; every write is announced.
  Q_PROPERTY(QVariant modal READ modal WRITE setModal NOTIFY modalChanged)
  [[nodiscard]] const QVariant& modal() const { return m_modal; }
  void setModal(const QVariant& modal) {
    m_modal = modal;
    Q_EMIT modalChanged();
  }
  Q_SIGNAL void modalChanged();

  // Everything from the cache; a read the core refuses leaves that part empty.
  void load(const VuskClient& client, const std::string& workspaceId);
  // Only the open thread.
  void loadThread(const VuskClient& client, const std::string& workspaceId);

 private:
  OptText m_channelId{};
  [[no_unique_address]] app::QmlValue<OptText> face_channelId;
  std::vector<MessageRecord> m_messages{};
  [[no_unique_address]] app::QmlValue<std::vector<MessageRecord>> face_messages;
  OptText m_threadParentId{};
  [[no_unique_address]] app::QmlValue<OptText> face_threadParentId;
  std::vector<MessageRecord> m_thread{};
  [[no_unique_address]] app::QmlValue<std::vector<MessageRecord>> face_thread;
  std::optional<vusk::ChannelInfo> m_channelInfo{};
  [[no_unique_address]] app::QmlValue<std::optional<vusk::ChannelInfo>> face_channelInfo;
  std::vector<MessageRecord> m_pinned{};
  [[no_unique_address]] app::QmlValue<std::vector<MessageRecord>> face_pinned;
  std::function<void()> m_onThreadChange{};
  OptText m_loadedIn{};
  QVariant m_modal;
};

}  // namespace vusk::chat
