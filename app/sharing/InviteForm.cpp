/*
 * Holds what an invite sheet edits and sends it as one request. Typed text runs through the
 * address split into picked_, with pickedSet_ for lookup and chips_ as the rows shown, while
 * addresses still in the input wait in typed_. Changes that can alter readiness end in chipsMoved,
 * which announces a flip. Sending and copying the link are coroutines that hold guarded pointers,
 * since the form may be destroyed before they resume.
 */
#include "app/sharing/InviteForm.h"

#include <algorithm>
#include <array>

#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/sharing/Emails.h"
#include "app/sharing/SharingState.h"
#include "core/sidebar.h"

namespace vusk::sharing {

namespace {

const auto chipRoles = std::to_array<app::RowRole<AddressChip>>({
    {"email", [](const AddressChip& c) { return QVariant(c.email); }},
});

const auto targetRoles = std::to_array<app::RowRole<ShareTarget>>({
    {"key", [](const ShareTarget& t) { return QVariant(optionId(t)); }},
    {"title", [](const ShareTarget& t) { return QVariant(app::qs(t.title)); }},
    {"symbol", [](const ShareTarget& t) { return QVariant(app::qs(kindSymbol(t.kind))); }},
});

// The typing rule's cut: no angle brackets here, unlike the address split.
bool cutsTyping(QChar c) { return c == u' ' || c == u',' || c == u';' || c == u'\n' || c == u'\t'; }

constexpr int guestRole = static_cast<int>(InviteRole::guest);

}  // namespace

QString sendLabel(qsizetype addresses) {
  if (addresses < 2) return QStringLiteral("Send invite");
  return QStringLiteral("Send ") + QString::number(addresses) + QStringLiteral(" invites");
}

InviteForm::InviteForm(QObject* parent)
    : QObject(parent),
      chips_(app::KeyedList::of<AddressChip>(this)),
      given_(app::KeyedList::of<ShareTarget>(this)) {}

InviteForm::~InviteForm() = default;

void InviteForm::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  model_ = model;
  Q_EMIT appChanged();
}

SharingState* InviteForm::sharing() const {
  return model_ ? model_->state<SharingState>() : nullptr;
}

QString InviteForm::crumb() const {
  if (model_ && model_->sidebar()) return app::qs(model_->sidebar()->workspaceName);
  return QStringLiteral("Workspace");
}

void InviteForm::opened() {
  if (model_) model_->setErrorMessage(std::nullopt);
}

void InviteForm::setTyping(const QString& text) {
  qsizetype last = -1;
  for (qsizetype i = text.size() - 1; i >= 0; --i)
    if (cutsTyping(text[i])) {
      last = i;
      break;
    }
  if (last < 0) {
    if (text == typing_) return;
    typing_ = text;
  } else {
    // The separators only part the words here; the address split cuts at a space as well.
    QString before = text.first(last);
    for (QChar& c : before)
      if (cutsTyping(c)) c = u' ';
    typing_ = text.sliced(last + 1);
    append(emails::split(before));
  }
  // Rebuilt after append, so that an address that has just become a chip is not counted twice by
  // all and allCount.
  typed_.clear();
  for (QString& a : emails::split(typing_))
    if (!pickedSet_.contains(a) && !typed_.contains(a)) typed_.push_back(std::move(a));
  Q_EMIT typingChanged();
  Q_EMIT addressesChanged();
  chipsMoved();
}

// Skips addresses already picked, keeps the order of first arrival and replaces the rows only if
// one was new. It emits no signal of the form: callers bring typed_ up to date first and then
// announce both.
void InviteForm::append(const QStringList& addresses) {
  bool added = false;
  for (const QString& a : addresses) {
    if (pickedSet_.contains(a)) continue;
    pickedSet_.insert(a);
    picked_.push_back(a);
    added = true;
  }
  if (!added) return;
  std::vector<AddressChip> rows;
  rows.reserve(picked_.size());
  for (const QString& a : picked_) rows.push_back({a});
  chips_->assign(rows);
}

// Compares with ready_, the last value announced, so readyChanged fires only on a flip. Call it
// after the state that ready reads has changed.
void InviteForm::chipsMoved() {
  const bool now = ready();
  if (now != ready_) {
    ready_ = now;
    Q_EMIT readyChanged();
  }
}

QStringList InviteForm::all() const {
  QStringList out(picked_.begin(), picked_.end());
  out.append(typed_);
  return out;
}

int InviteForm::allCount() const { return static_cast<int>(picked_.size() + typed_.size()); }

bool InviteForm::ready() const {
  return allCount() > 0 && (joinAs_ != guestRole || !givenList_.empty()) && !sending_;
}

void InviteForm::commit() {
  // The text is split again because typed_ leaves out addresses already picked: typing a repeat of
  // a chip must still empty the input.
  const QStringList found = emails::split(typing_);
  if (found.isEmpty()) return;
  append(found);
  typing_.clear();
  typed_.clear();
  Q_EMIT typingChanged();
  Q_EMIT addressesChanged();
  chipsMoved();
}

bool InviteForm::backspace() {
  if (!typing_.isEmpty() || picked_.empty()) return false;
  removeChip(picked_.back());
  return true;
}

void InviteForm::removeChip(const QString& email) {
  const auto before = picked_.size();
  std::erase(picked_, email);
  if (picked_.size() == before) return;
  pickedSet_.remove(email);
  std::vector<AddressChip> rows;
  rows.reserve(picked_.size());
  for (const QString& a : picked_) rows.push_back({a});
  chips_->assign(rows);
  // A typed address that was a chip counts again as typed.
  typed_.clear();
  for (QString& a : emails::split(typing_))
    if (!pickedSet_.contains(a) && !typed_.contains(a)) typed_.push_back(std::move(a));
  Q_EMIT addressesChanged();
  chipsMoved();
}

void InviteForm::setJoinAs(int role) {
  // Values outside member to guest are ignored. Leaving the guest role keeps givenList_, so the
  // targets are there again when guest is chosen anew; send passes them on for a guest only.
  if (role < static_cast<int>(InviteRole::member) || role > guestRole || role == joinAs_) return;
  joinAs_ = role;
  Q_EMIT joinAsChanged();
  chipsMoved();
}

QStringList InviteForm::givenKeys() const {
  QStringList keys;
  for (const auto& t : givenList_) keys.push_back(optionId(t));
  return keys;
}

void InviteForm::setGiven(std::vector<ShareTarget> targets) {
  givenList_ = std::move(targets);
  given_->assign(givenList_);
  Q_EMIT givenChanged();
  chipsMoved();
}

QVariantList InviteForm::pickerOptions() {
  // Kept because pick looks its id up in this list, not in the targets of a later moment; an id
  // not found here does nothing.
  options_ = sharing() ? sharing()->shareTargets() : std::vector<ShareTarget>{};
  QVariantList out;
  out.reserve(static_cast<qsizetype>(options_.size()));
  for (const auto& t : options_) {
    QVariantMap m = targetMap(t);
    m.insert(QStringLiteral("id"), optionId(t));
    out.push_back(m);
  }
  return out;
}

void InviteForm::pick(const QString& id) {
  const auto found = std::find_if(options_.begin(), options_.end(),
                                  [&](const auto& t) { return optionId(t) == id; });
  if (found == options_.end()) return;
  auto next = givenList_;
  if (std::find(next.begin(), next.end(), *found) != next.end())
    std::erase(next, *found);
  else
    next.push_back(*found);
  setGiven(std::move(next));
}

void InviteForm::removeTarget(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= givenList_.size()) return;
  auto next = givenList_;
  // The value compared is read from givenList_, not from next, so it stays intact while erase
  // shifts the copy. Every equal entry goes, not just the one at the index.
  std::erase(next, givenList_[static_cast<std::size_t>(index)]);
  setGiven(std::move(next));
}

void InviteForm::setNote(const QString& note) {
  if (note == note_) return;
  note_ = note;
  Q_EMIT noteChanged();
}

void InviteForm::setSending(bool on) {
  if (on == sending_) return;
  sending_ = on;
  Q_EMIT sendingChanged();
  chipsMoved();
}

void InviteForm::send() {
  if (!ready()) return;
  auto* s = sharing();
  if (!s) return;
  // Set before the request starts: ready turns false, so a second send stops at its first check.
  setSending(true);
  const auto role = static_cast<InviteRole>(joinAs_);
  (void)sendTask(this, s, app::strs(all()), role,
                 role == InviteRole::guest ? givenList_ : std::vector<ShareTarget>{},
                 app::str(note_));
}

// Static and fed by value, so the coroutine's frame owns its arguments and nothing in it depends
// on a form that may be gone.
QCoro::Task<> InviteForm::sendTask(QPointer<InviteForm> form, QPointer<SharingState> sharing,
                                   std::vector<std::string> emails, InviteRole role,
                                   std::vector<ShareTarget> access, std::string note) {
  // The request runs to its end when the sheet has closed meanwhile.
  const bool ok =
      co_await sharing->invite(std::move(emails), role, std::move(access), std::move(note));
  // Both pointers are tested after the wait, since either object may have been destroyed. The
  // counter still moves when only the form is gone.
  if (ok && sharing) sharing->bumpMembers();
  if (!form) co_return;
  form->setSending(false);
  if (ok) Q_EMIT form->sent();
}

void InviteForm::copyJoinLink() { (void)copyTask(); }

QCoro::Task<> InviteForm::copyTask() {
  auto* s = sharing();
  if (!s) co_return;
  // Taken before the wait, during which the form may be destroyed; no member is touched again
  // until this has been tested.
  QPointer<InviteForm> alive(this);
  const bool ok = co_await s->copyJoinLink();
  if (!alive) co_return;
  copied_ = ok;
  Q_EMIT copiedChanged();
}

}  // namespace vusk::sharing

// The span points at a table of static storage, so it stays valid after the call.
std::span<const vusk::app::RowRole<vusk::sharing::AddressChip>>
vusk::app::RowTraits<vusk::sharing::AddressChip>::roles() {
  return sharing::chipRoles;
}
std::span<const vusk::app::RowRole<vusk::sharing::ShareTarget>>
vusk::app::RowTraits<vusk::sharing::ShareTarget>::roles() {
  return sharing::targetRoles;
}
