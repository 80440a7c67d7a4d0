#pragma once
// The invite and share sheets' state: inviting people to the workspace with the channels,
// projects and pages they are to get, the join link, and the membership changes of the members
// page, which go out one after another.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/model/FeatureAsks.h"
#include "app/model/FeatureState.h"
#include "app/model/SessionCore.h"
#include "app/sharing/ShareTarget.h"
#include "core/channels.h"

namespace vusk::sharing {

class SharingState : public vusk::app::GuestInvites {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // QML's SharingState is the state the session core made (app::SessionCore::qmlState).
  static SharingState* create(QQmlEngine* engine, QJSEngine* js) {
    return app::SessionCore::qmlState<SharingState>(engine, js);
  }

  explicit SharingState(app::SessionCore& model);

  [[nodiscard]] ChangedKinds reads() const override { return {}; }
  void refresh(const VuskClient&, const std::string&,
               const std::optional<app::Destination>&) override {}

  // True when the core took the invitation; the ids go out by kind, in the list's order. From an
  // origin, it goes to its client and workspace and is told as taken even when the person left
  // them meanwhile (SessionCore::attemptFrom).
  QCoro::Task<bool> invite(std::vector<std::string> emails, InviteRole role,
                           std::vector<ShareTarget> access, std::string note,
                           std::optional<app::SessionCore::Origin> from = std::nullopt);
  QCoro::Task<bool> inviteGuest(std::string email, std::string targetKind, std::string targetId,
                                std::string targetName, app::SessionCore::Origin from) override;

  // `role`: the InviteRole's case number; `access`: maps of {kind: case number, id, title,
  // color}. An unknown role or an entry that does not read sends nothing and answers false.
  Q_INVOKABLE QCoro::QmlTask invite(const QStringList& emails, int role, const QVariantList& access,
                                    const QString& note);

  // Every target of the current workspace, as maps (targetMap), from the sidebar and the tree.
  [[nodiscard]] std::vector<ShareTarget> shareTargets() const;
  Q_INVOKABLE QVariantList targets() const;

  // Puts the workspace's join link, as the server gives it, on the clipboard; true when it did.
  QCoro::Task<bool> copyJoinLink();

  // The members counter views of the members administration watch.
  void bumpMembers();

  // A membership change: queued behind the ones not yet answered, so that two quick flips reach
  // the server in the order they were made; each success adds one to the members counter.
  void change(app::SessionCore::Body body);
  Q_INVOKABLE void changeRole(const QString& userId, int role);
  Q_INVOKABLE void removeMember(const QString& userId);
  Q_INVOKABLE void setJoinLink(bool enabled, bool reset);
  Q_INVOKABLE void setDomainJoin(bool on);
  Q_INVOKABLE void resendInvite(const QString& inviteId);
  Q_INVOKABLE void revokeInvite(const QString& inviteId);
  // A people change of one project, channel or page: it starts once the subject's earlier ones
  // have ended, and reads what it sends from the cache then.
  using Turn = std::function<QCoro::Task<>()>;
  void inTurn(const std::string& subject, Turn task);
  // Changes asked and not yet answered.
  [[nodiscard]] std::size_t changesWaiting() const { return queue_.size() + (running_ ? 1 : 0); }

 private:
  QCoro::Task<> drain();

  QCoro::Task<> drainSubject(std::string subject);

  std::deque<app::SessionCore::Body> queue_;
  bool running_ = false;
  std::map<std::string, std::deque<Turn>> turns_;  // a subject's entry lives while it has work
};

}  // namespace vusk::sharing
