/*
 * Stores a workspace's setup progress through the client and copies the client's saved session
 * back into the model. Changes to the setup record and to the domain switch share one queue: a
 * call takes a ticket, waits for its turn, runs its writer and ends the turn. Each writer reads
 * the session only once its turn has come, so it builds on what the previous write stored.
 * Invitations go out beside the queue. After a wait, the state and the model are reached through
 * guarded pointers, as either may be gone by then.
 */
#include "app/setup/SetupState.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>
#include <algorithm>

#include "app/model/OnMain.h"
#include "app/services/Notifier.h"
#include "core/lib.h"
#include "core/onboarding.h"
#include "core/sidebar.h"

namespace vusk::setup {

using app::SessionCore;

SetupState::SetupState(SessionCore& model) : SetupSaves(model, app::StateKey::setup) { join(); }

// The records live in the session, which the model keeps; nothing is read from the cache.
ChangedKinds SetupState::reads() const { return {}; }

void SetupState::refresh(const VuskClient&, const std::string&,
                         const std::optional<app::Destination>&) {}

std::optional<SetupRecord> SetupState::setup(const std::string& workspaceId) const {
  const auto& session = core().session();
  if (!session) return std::nullopt;
  for (const auto& s : session->setups)
    if (s.workspaceId == workspaceId) return s;
  return std::nullopt;
}

// The signal wakes all waiters, so each checks its number again: ticket 6, woken at 5, goes back
// to waiting. The loop also ends when the state is gone, so callers must test their own pointer
// before writing.
QCoro::Task<> SetupState::turn(std::uint64_t ticket) {
  QPointer<SetupState> self(this);
  while (self && self->serving_ != ticket) co_await qCoro(self.data(), &SetupState::turnEnded);
}

// The number goes up before the signal because woken waiters compare with it. A ticket once taken
// must end here, after a failed write too, or later ones would wait forever.
void SetupState::endTurn() {
  ++serving_;
  Q_EMIT turnEnded();
}

QCoro::Task<bool> SetupState::saveSetup(std::string workspaceId, std::optional<std::int64_t> step,
                                        OptText skip, OptText done, std::optional<bool> dismissed) {
  if (!core().client()) co_return false;
  // Each write builds on the record the one before it stored, so they go out one at a time.
  QPointer<SetupState> state(this);
  // Taken before the first suspension, so writes keep the order of the calls.
  const std::uint64_t ticket = nextTicket_++;
  co_await turn(ticket);
  if (!state) co_return false;
  const bool ok = co_await state->writeSetup(std::move(workspaceId), step, std::move(skip),
                                             std::move(done), dismissed);
  if (state) state->endTurn();
  co_return ok;
}

QCoro::Task<bool> SetupState::writeSetup(std::string workspaceId, std::optional<std::int64_t> step,
                                         OptText skip, OptText done,
                                         std::optional<bool> dismissed) {
  SessionCore& m = core();
  if (!m.client()) co_return false;
  const SessionCore::ClientPtr client = m.client();
  const auto record = setup(workspaceId);
  // From {theme}, skipping invite gives {theme, invite}, skipping theme again changes nothing, and
  // completing theme leaves the list empty.
  std::vector<std::string> skipped = record ? record->skipped : std::vector<std::string>{};
  if (skip && std::find(skipped.begin(), skipped.end(), *skip) == skipped.end())
    skipped.push_back(*skip);
  if (done) std::erase(skipped, *done);
  std::optional<std::uint8_t> sent;
  // The step is sent as one byte: 300 goes out as 255 and -1 as 0.
  if (step) sent = static_cast<std::uint8_t>(std::clamp<std::int64_t>(*step, 0, 255));
  const bool dismissedSent = dismissed.value_or(record ? record->dismissed : false);
  QPointer<SessionCore> self(&m);
  auto pending = m.attempt(client->setSetup(workspaceId, sent, std::move(skipped), dismissedSent),
                           &SessionCore::failureText);
  const auto result = co_await pending;
  if (!self || !result) co_return false;
  if (auto saved = client->savedSession()) self->setSession(std::move(saved));
  co_return true;
}

QCoro::Task<> SetupState::finishSetup(std::string workspaceId, OptText skip) {
  const auto first = setup(workspaceId);
  // Read before any wait, because the writes ahead in the queue and the finishing write itself can
  // replace the session, and with it the record that holds the landing.
  const OptText landing = first ? first->landing : std::nullopt;
  if (!core().client()) co_return;
  QPointer<SetupState> state(this);
  const std::uint64_t ticket = nextTicket_++;
  co_await turn(ticket);
  if (!state) co_return;
  co_await state->writeFinish(std::move(workspaceId), std::move(skip), landing);
  if (state) state->endTurn();
}

// Sends the record without a step, which ends the setup. A failed write returns before anything is
// selected; after a successful one the workspace is selected before the landing is looked up and
// opened.
QCoro::Task<> SetupState::writeFinish(std::string workspaceId, OptText skip, OptText landing) {
  SessionCore& m = core();
  if (!m.client()) co_return;
  const SessionCore::ClientPtr client = m.client();
  const auto record = setup(workspaceId);
  std::vector<std::string> skipped = record ? record->skipped : std::vector<std::string>{};
  if (skip && std::find(skipped.begin(), skipped.end(), *skip) == skipped.end())
    skipped.push_back(*skip);
  const bool dismissed = record ? record->dismissed : false;
  QPointer<SessionCore> self(&m);
  auto pending =
      m.attempt(client->setSetup(workspaceId, std::nullopt, std::move(skipped), dismissed),
                &SessionCore::failureText);
  const auto result = co_await pending;
  if (!self || !result) co_return;
  if (auto saved = client->savedSession()) self->setSession(std::move(saved));
  self->select(workspaceId);
  if (!self->notifier()->asked) self->notifier()->requestPermission();
  if (!landing) co_return;
  std::vector<std::string> pieces;
  // At most two pieces: the kind and everything after the first colon.
  const auto colon = landing->find(':');
  // "channel:a:b" gives "channel" and "a:b". "channel" alone, or with nothing after the colon,
  // gives one piece, so no landing is opened.
  const std::string kind = landing->substr(0, colon);
  const std::string target =
      colon == std::string::npos ? std::string() : landing->substr(colon + 1);
  if (!kind.empty()) pieces.push_back(kind);
  if (!target.empty()) pieces.push_back(target);
  if (pieces.size() != 2) co_return;
  if (pieces[0] == "channel") {
    if (self->channel(pieces[1])) self->setSelection(app::Destination::channel(pieces[1]));
  } else if (pieces[0] == "project") {
    if (self->project(pieces[1])) {
      self->focus({app::Focus::Kind::projectTab, std::string(text(app::ProjectTab::overview))});
      self->setSelection(app::Destination::project(pieces[1]));
    }
  }
}

QCoro::Task<InviteOutcome> SetupState::inviteByEmail(std::vector<std::string> emails, bool admin,
                                                     std::string workspaceId) {
  SessionCore& m = core();
  if (!m.client()) co_return InviteOutcome{};
  QPointer<SessionCore> self(&m);
  // Comparing owners in both directions later tells whether the model still has this same client,
  // even if the old one has been destroyed by then.
  const std::weak_ptr<VuskClient> client = m.client();
  const auto current = m.workspaceId();
  auto pending =
      app::onMain(m.client()->inviteByEmail(std::move(workspaceId), std::move(emails), admin));
  const auto result = co_await pending;
  // As every action: an answer for a client or workspace the person has left is dropped.
  if (!self || client.owner_before(self->client()) || self->client().owner_before(client) ||
      self->workspaceId() != current)
    co_return InviteOutcome{};
  if (result) co_return InviteOutcome{true, std::nullopt};
  const std::string text = SessionCore::failureText(result.error());
  self->setErrorMessage(text);
  co_return InviteOutcome{false, text};
}

QCoro::Task<> SetupState::changeDomainJoin(std::string workspaceId, bool on) {
  if (!core().client()) co_return;
  QPointer<SetupState> state(this);
  const std::uint64_t ticket = nextTicket_++;
  co_await turn(ticket);
  if (!state) co_return;
  co_await state->writeDomainJoin(std::move(workspaceId), on);
  if (state) state->endTurn();
}

QCoro::Task<> SetupState::writeDomainJoin(std::string workspaceId, bool on) {
  SessionCore& m = core();
  const SessionCore::ClientPtr client = m.client();
  if (!client) co_return;
  // When the switch goes on and off quickly, the second call finds what the first one stored and
  // sends its own value; a repeat of the stored value sends nothing.
  if (m.session())
    for (const auto& w : m.session()->workspaces)
      if (w.id == workspaceId && w.domainJoin == on) co_return;
  QPointer<SessionCore> self(&m);
  auto pending = app::onMain(client->setDomainJoin(workspaceId, on));
  (void)co_await pending;
  // Success and failure are treated alike: the saved session of the client the model has now is
  // stored.
  if (!self || !self->client()) co_return;
  if (auto saved = self->client()->savedSession()) self->setSession(std::move(saved));
}

}  // namespace vusk::setup
