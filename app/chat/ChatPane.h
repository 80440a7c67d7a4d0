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

#include "app/model/AppModelMacros.h"
#include "app/model/QmlFace.h"
#include "core/channels.h"
#include "core/chat.h"

namespace vusk {
class VuskClient;
}

namespace vusk::chat {

#define VUSK_CHAT_PANE_FIELDS(X)                                                                \
  X(1, channelId, ChannelId, OptText, {}, observed, pub, noEffect)                              \
  X(2, messages, Messages, std::vector<MessageRecord>, {}, observed, pub, noEffect)             \
  X(3, threadParentId, ThreadParentId, OptText, {}, observed, pub, threadParentSet)             \
  X(4, thread, Thread, std::vector<MessageRecord>, {}, observed, pub, noEffect)                 \
  X(5, channelInfo, ChannelInfo, std::optional<vusk::ChannelInfo>, {}, observed, pub, noEffect) \
  X(6, pinned, Pinned, std::vector<MessageRecord>, {}, observed, pub, noEffect)                 \
  X(8, onThreadChange, OnThreadChange, std::function<void()>, {}, plain, pub, noEffect)         \
  X(9, loadedIn, LoadedIn, OptText, {}, plain, pub, noEffect)

class ChatPane : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the chat's state or a chat window")

  using OptText = std::optional<std::string>;

 public:
  explicit ChatPane(std::optional<std::string> channelId = std::nullopt, QObject* parent = nullptr);

  VUSK_CHAT_PANE_FIELDS(VUSK_FIELD_PUBLIC)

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
  template <class T>
  void noEffect(bool, const T&) {}
  void threadParentSet(bool changed, const OptText&) {
    if (changed && m_onThreadChange) m_onThreadChange();
  }

  VUSK_CHAT_PANE_FIELDS(VUSK_FIELD_STORAGE)
  QVariant m_modal;
};

}  // namespace vusk::chat
