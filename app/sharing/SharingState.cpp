/*
 * Sends invitations and member changes to the core, and runs other code's tasks in turn for each
 * subject. Invitations go out at once and answer with a bool. Member changes share one queue,
 * which a single loop empties one request at a time, raising the members version after each
 * success. Tasks given to inTurn wait in a queue per subject, so those of one subject keep their
 * order while different subjects may overlap. Both loops can outlive this object, so they check
 * that it still exists after every wait.
 */
#include "app/sharing/SharingState.h"

#include <QPointer>

#include "app/model/DocPages.h"
#include "app/model/QmlValue.h"
#include "app/platform/Pasteboard.h"
#include "core/lib.h"
#include "core/sidebar.h"
#include "protocol/coroutine_frames.h"

namespace vusk::sharing {

namespace {

// Accepts a role's case number from QML. The check relies on member being the lowest case and
// guest the highest.
std::optional<InviteRole> roleOf(int role) {
  if (role < static_cast<int>(InviteRole::member) || role > static_cast<int>(InviteRole::guest))
    return std::nullopt;
  return static_cast<InviteRole>(role);
}

// The answer of an invitation refused before it reached the core.
QCoro::Task<bool> notSent() { co_return false; }

}  // namespace

SharingState::SharingState(app::SessionCore& model) : GuestInvites(model, app::StateKey::sharing) {
  join();
}

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<bool> SharingState::invite(std::vector<std::string> emails, InviteRole role,
                                       std::vector<ShareTarget> access, std::string note,
                                       std::optional<app::SessionCore::Origin> from) {
  // Sorts the targets by kind, since the request takes three separate lists. Only ids are sent;
  // titles and colours stay here.
  std::vector<std::string> channels, projects, pages;
  for (const auto& t : access) {
    auto& list = t.kind == ShareTarget::Kind::channel   ? channels
                 : t.kind == ShareTarget::Kind::project ? projects
                                                        : pages;
    list.push_back(t.id);
  }
  // Captures by copy, so the request owns its lists whatever happens to this coroutine's
  // variables.
  const auto make = [=](const VuskClient& c, const std::string& ws) {
    return c.inviteMembers(ws, emails, role, channels, projects, pages, note);
  };
  auto pending = from ? core().attemptFrom(std::move(*from), make) : core().attempt(make);
  const auto sent = co_await pending;
  co_return sent.has_value();
}
QCoro::Task<bool> SharingState::inviteGuest(std::string email, std::string targetKind,
                                            std::string targetId, std::string targetName,
                                            app::SessionCore::Origin from) {
  // Any text other than "project" or "page" gives a channel.
  ShareTarget target;
  target.kind = targetKind == "project" ? ShareTarget::Kind::project
                : targetKind == "page"  ? ShareTarget::Kind::page
                                        : ShareTarget::Kind::channel;
  target.id = std::move(targetId);
  target.title = std::move(targetName);
  std::vector<std::string> emails(1, std::move(email));
  std::vector<ShareTarget> targets(1, std::move(target));
  co_return co_await invite(std::move(emails), InviteRole::guest, std::move(targets), std::string(),
                            from);
}
VUSK_COROUTINE_FRAMES_END

QCoro::QmlTask SharingState::invite(const QStringList& emails, int role, const QVariantList& access,
                                    const QString& note) {
  // Everything is converted before anything is sent: one unreadable target or an unknown role
  // refuses the whole invitation with false.
  const auto r = roleOf(role);
  if (!r) return notSent();
  std::vector<ShareTarget> targets;
  targets.reserve(static_cast<std::size_t>(access.size()));
  for (const auto& entry : access) {
    auto t = targetFrom(entry);
    if (!t) return notSent();
    targets.push_back(std::move(*t));
  }
  return invite(app::strs(emails), *r, std::move(targets), app::str(note));
}

std::vector<ShareTarget> SharingState::shareTargets() const {
  const auto& sidebar = core().sidebar();
  const auto* docs = core().state<app::DocPages>();
  // Without the docs state or a loaded tree this is null, and the list then holds no pages.
  const DocsTree* tree = docs && docs->docs() ? &*docs->docs() : nullptr;
  return sharing::shareTargets(sidebar ? &*sidebar : nullptr, tree);
}

QVariantList SharingState::targets() const {
  QVariantList out;
  for (const auto& t : shareTargets()) out.push_back(targetMap(t));
  return out;
}

QCoro::Task<bool> SharingState::copyJoinLink() {
  auto pending = core().attempt(&VuskClient::inviteLink);
  const auto link = co_await pending;
  // On failure the clipboard keeps what it had.
  if (!link) co_return false;
  app::platform::copyText(app::qs(*link));
  co_return true;
}

void SharingState::bumpMembers() {
  if (auto* s = core().state<app::MemberLists>()) s->setMembersVersion(s->membersVersion() + 1);
}

// Starts the loop only when none is running. A body added during a wait is picked up by the
// running loop, which looks at the queue again after each request.
void SharingState::change(app::SessionCore::Body body) {
  queue_.push_back(std::move(body));
  if (!running_) (void)drain();
}

QCoro::Task<> SharingState::drain() {
  running_ = true;
  QPointer<SharingState> alive(this);
  while (!queue_.empty()) {
    auto body = std::move(queue_.front());
    // The body leaves the queue before its request is sent, so an empty queue does not mean idle;
    // running_ tells that.
    queue_.pop_front();
    auto pending = core().attempt(std::move(body));
    const auto done = co_await pending;
    // The object may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!alive) co_return;
    // A failed change raises no version, and the loop goes on with the next one.
    if (done) bumpMembers();
  }
  running_ = false;
}

void SharingState::inTurn(const std::string& subject, Turn task) {
  auto& waiting = turns_[subject];
  waiting.push_back(std::move(task));
  // A running task stays at the front of its queue, so a size of 1 means that no loop is active
  // for this subject. The first task makes the size 1 and starts the loop; a second makes it 2 and
  // waits.
  if (waiting.size() == 1) (void)drainSubject(subject);
}

QCoro::Task<> SharingState::drainSubject(std::string subject) {
  QPointer<SharingState> alive(this);
  while (true) {
    auto it = turns_.find(subject);
    if (it == turns_.end() || it->second.empty()) break;
    // Copied and not moved out: the copy keeps the task and its captures alive through the wait
    // even if the queue is destroyed, and the entry left in place marks the subject as busy.
    auto run = it->second.front();
    co_await run();
    if (!alive) co_return;
    // Looked up again because inTurn may have added other subjects to turns_ during the wait.
    it = turns_.find(subject);
    it->second.pop_front();
    // Dropping the empty queue keeps turns_ from holding an entry for every subject ever changed.
    if (it->second.empty()) {
      turns_.erase(it);
      break;
    }
  }
}

void SharingState::changeRole(const QString& userId, int role) {
  const auto r = roleOf(role);
  if (!r) return;
  // The values are captured by copy because the body may wait in the queue long after the caller's
  // arguments are gone.
  change([user = app::str(userId), r = *r](const VuskClient& c, const std::string& ws) {
    return c.changeRole(ws, user, r);
  });
}

void SharingState::removeMember(const QString& userId) {
  change([user = app::str(userId)](const VuskClient& c, const std::string& ws) {
    return c.removeMember(ws, user);
  });
}

void SharingState::setJoinLink(bool enabled, bool reset) {
  change([enabled, reset](const VuskClient& c, const std::string& ws) {
    return c.setJoinLink(ws, enabled, reset);
  });
}

void SharingState::setDomainJoin(bool on) {
  change([on](const VuskClient& c, const std::string& ws) { return c.setDomainJoin(ws, on); });
}

void SharingState::resendInvite(const QString& inviteId) {
  change([id = app::str(inviteId)](const VuskClient& c, const std::string& ws) {
    return c.resendInvite(ws, id);
  });
}

void SharingState::revokeInvite(const QString& inviteId) {
  change([id = app::str(inviteId)](const VuskClient& c, const std::string& ws) {
    return c.revokeInvite(ws, id);
  });
}

}  // namespace vusk::sharing
