#pragma once
// The setup flow's state: the progress of a workspace's setup as the session holds it, and the
// flow's writes (a step, a skipped or done key, the checklist dismissed, the finish with its
// landing place) and its invitations by e-mail.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/FeatureAsks.h"
#include "app/model/FeatureState.h"
#include "app/model/SessionCore.h"

namespace vusk {
struct SetupRecord;
}

namespace vusk::setup {

// How a send of invitations ended: sent, or not with the text the banner was given (none when
// nothing was tried, or the answer came after the person left its workspace).
struct InviteOutcome {
  bool sent = false;
  std::optional<std::string> failure;
};

class SetupState : public vusk::app::SetupSaves {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // QML's SetupState is the state the session core made (app::SessionCore::qmlState).
  static SetupState* create(QQmlEngine* engine, QJSEngine* js) {
    return app::SessionCore::qmlState<SetupState>(engine, js);
  }

  using OptText = std::optional<std::string>;

  explicit SetupState(app::SessionCore& model);

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;

  // The session's setup record of the workspace, or none.
  [[nodiscard]] std::optional<SetupRecord> setup(const std::string& workspaceId) const;
  // Saves and finishes run in the order they were asked, each once the one before has ended.
  // Writes the step (clamped to 0...255), the skipped keys with `skip` added and `done` taken
  // out, and the dismissed flag (the record's when not given); true when the core took it.
  QCoro::Task<bool> saveSetup(std::string workspaceId, std::optional<std::int64_t> step,
                              OptText skip, OptText done, std::optional<bool> dismissed) override;
  // Ends the setup (no step), enters the workspace and opens the landing place it names.
  QCoro::Task<> finishSetup(std::string workspaceId, OptText skip);
  // The addresses are sent as given; the caller splits and checks them.
  QCoro::Task<InviteOutcome> inviteByEmail(std::vector<std::string> emails, bool admin,
                                           std::string workspaceId);
  // The domain-join switch moved to `on`: in turn with the saves, sent only when the session
  // (as the writes before it left it) holds another value or no such workspace; the session is
  // read again after it, whatever the answer.
  QCoro::Task<> changeDomainJoin(std::string workspaceId, bool on);

 Q_SIGNALS:
  void turnEnded();

 private:
  QCoro::Task<> turn(std::uint64_t ticket);
  void endTurn();
  QCoro::Task<bool> writeSetup(std::string workspaceId, std::optional<std::int64_t> step,
                               OptText skip, OptText done, std::optional<bool> dismissed);
  QCoro::Task<> writeFinish(std::string workspaceId, OptText skip, OptText landing);
  QCoro::Task<> writeDomainJoin(std::string workspaceId, bool on);
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
};

}  // namespace vusk::setup
