/*
 * Runs four steps of setting up a workspace: naming it and giving it an icon, inviting people,
 * adding starter content, and drawing a device link as a QR code. Each step object gets the
 * session core through setApp, looks its workspace up by id in the session, and emits changed when
 * views should read again. Requests are coroutines that may resume after the step is gone, so each
 * checks a QPointer to itself after an await before touching members. The first three steps hold
 * busy_ while their main request runs and report success through done. A listener to done may
 * destroy the step, so it is checked once more before busy_ is cleared.
 */
#include "app/setup/CreatingSteps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <array>

#include "app/kit/ImagePicking.h"
#include "app/kit/TextTrim.h"
#include "app/kit/Theme.h"
#include "app/model/EmailList.h"
#include "app/model/OnMain.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/services/ImageProvider.h"
#include "app/services/Notifications.h"
#include "app/setup/QRCode.h"
#include "app/setup/SetupState.h"
#include "app/setup/SetupSteps.h"
#include "core/lib.h"
#include "core/onboarding.h"
#include "core/sidebar.h"
#include "protocol/coroutine_frames.h"

namespace vusk::setup {

using app::SessionCore;

// Returns a copy, so the caller's value outlives a session replaced in the meantime. No model, no
// session and an unknown id all give nullopt.
std::optional<WorkspaceInfo> sessionWorkspace(const SessionCore* model,
                                              const QString& workspaceId) {
  if (!model || !model->session()) return std::nullopt;
  for (const auto& w : model->session()->workspaces)
    if (app::qs(w.id) == workspaceId) return w;
  return std::nullopt;
}

QString sessionWorkspaceName(const SessionCore* model, const QString& workspaceId,
                             const QString& fallback) {
  const auto w = sessionWorkspace(model, workspaceId);
  return w ? app::qs(w->name) : fallback;
}

// ------------------------------------------------------------------------------------------------
// Workspace

WorkspaceStepLogic::WorkspaceStepLogic(QObject* parent) : QObject(parent) {}

// The old model is disconnected first, otherwise its signals would go on reaching this step. The
// theme matters here because tileColor can fall back to its accent.
void WorkspaceStepLogic::setApp(SessionCore* model) {
  if (model_ == model) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) connect(model_, &SessionCore::themeChanged, this, &WorkspaceStepLogic::changed);
  Q_EMIT changed();
}

void WorkspaceStepLogic::setName(const QString& text) {
  if (name_ == text) return;
  name_ = text;
  Q_EMIT changed();
}

QString WorkspaceStepLogic::tileName() const {
  return name_.isEmpty() ? QStringLiteral("?") : name_;
}

// The sidebar color of the preset named Harbor, whatever theme is active. Without such a preset
// the current accent is used, and without a model the color is invalid.
QColor WorkspaceStepLogic::tileColor() const {
  for (const auto& t : kit::Theme::presets())
    if (t.name() == QLatin1String("Harbor")) return t.sidebar();
  return model_ ? model_->theme().accent() : QColor();
}

bool WorkspaceStepLogic::canContinue() const { return !kit::trimSpacesAndTabs(name_).isEmpty(); }

// Replaces the typed name and icon with the stored ones. A workspace still to be created has an
// empty id, so its fields stay as typed.
void WorkspaceStepLogic::prefill() {
  if (workspaceId_.isEmpty()) return;
  const auto w = sessionWorkspace(model_, workspaceId_);
  if (!w) return;
  name_ = app::qs(w->name);
  iconId_ = w->iconId ? std::optional<QString>(app::qs(*w->iconId)) : std::nullopt;
  Q_EMIT changed();
}

// The returned task can be dropped: a QCoro task starts at once and runs on without its handle.
void WorkspaceStepLogic::next() { save(); }

VUSK_COROUTINE_FRAMES_BEGIN
QCoro::Task<bool> WorkspaceStepLogic::save() {
  const QString trimmed = kit::trimSpacesAndTabs(name_);
  // The busy_ test keeps a second Continue from creating a second workspace while the first
  // request is pending.
  if (trimmed.isEmpty() || busy_ || !model_ || !model_->client()) co_return false;
  busy_ = true;
  error_.reset();
  Q_EMIT changed();
  QPointer<WorkspaceStepLogic> self(this);
  QPointer<SessionCore> model(model_);
  // Taken once, so the create and the update go to the same client even if the model changes its
  // own between them.
  const SessionCore::ClientPtr client = model_->client();
  const std::string name = app::str(trimmed);
  // Writes through self without a test, so it may be called only after the check that follows each
  // await.
  const auto fail = [&](const CoreError& e) {
    self->error_ = app::qs(SessionCore::describe(e));
    self->busy_ = false;
    Q_EMIT self->changed();
  };
  // An existing workspace, or one an earlier Continue created before its icon failed.
  std::optional<QString> id =
      !workspaceId_.isEmpty() ? std::optional<QString>(workspaceId_) : created_;
  // Fixed before the creation below, so it stays false for a workspace made in this run. A new
  // name without an icon takes one request, a new name with an icon takes two, and a retry after a
  // failed icon takes only the update.
  const bool update = id.has_value();
  if (!id) {
    auto pending = app::onMain(client->createWorkspace(name));
    auto made = co_await pending;
    // The step is gone, but the result still tells a waiting caller whether the request succeeded.
    if (!self) co_return made.has_value();
    if (!made) {
      fail(made.error());
      co_return false;
    }
    id = app::qs(*made);
    // Stored before the icon is sent: if that fails, the next Continue finds this id and updates
    // instead of creating a duplicate.
    self->created_ = id;
  }
  // A workspace that existed before is updated even without an icon, as its name may have changed.
  // One just created already has its name and needs this only for the icon.
  if (update || self->iconId_) {
    const std::optional<std::string> icon =
        self->iconId_ ? std::optional<std::string>(app::str(*self->iconId_)) : std::nullopt;
    auto pending = app::onMain(client->updateWorkspace(app::str(*id), name, icon));
    auto updated = co_await pending;
    if (!self) co_return updated.has_value();
    if (!updated) {
      fail(updated.error());
      co_return false;
    }
  }
  // The session is replaced before done is emitted, so whoever moves on to the next step reads the
  // new one from the model.
  if (model && model->client())
    if (auto saved = model->client()->savedSession()) model->setSession(std::move(saved));
  Q_EMIT self->done(*id);
  if (self) {
    self->busy_ = false;
    Q_EMIT self->changed();
  }
  co_return true;
}
VUSK_COROUTINE_FRAMES_END

void WorkspaceStepLogic::upload(const QUrl& file) {
  squarePicked(this, file, [this](QImage image, QByteArray png) { return setIcon(image, png); });
}

// Shows the picture before the upload starts, so the tile does not wait for the network; without a
// model it is only shown. The parameters are taken by value because the coroutine outlives the
// caller's arguments.
QCoro::Task<> WorkspaceStepLogic::setIcon(QImage image, QByteArray png) {
  // Rounded here as the step's tile rounds (14 of its 56 points): a picture that is not the image
  // provider's is clipped only to its square.
  iconUrl_ = kit::pictureUrl(app::providedImage(image, QSize(), 0.25));
  Q_EMIT changed();
  if (!model_) co_return;
  QPointer<WorkspaceStepLogic> self(this);
  auto pending = model_->uploadImage(png.toStdString());
  const auto id = co_await pending;
  // A failed upload keeps the icon id held before it; the banner says why.
  if (!self || !id) co_return;
  self->iconId_ = app::qs(*id);
  Q_EMIT self->changed();
}

// ------------------------------------------------------------------------------------------------
// Invite

namespace {
const std::array<app::RowRole<AddressChip>, 2> kAddressChipRoles{{
    {"address", [](const AddressChip& c) { return QVariant(c.address); }},
    {"valid", [](const AddressChip& c) { return QVariant(c.valid); }},
}};
}  // namespace

// Looks at the whole text and not just its last character, so a pasted list is split at once.
// Besides comma, semicolon and space it accepts the line breaks, including the Unicode next line,
// line separator and paragraph separator. A tab does not end an address.
bool endsAddress(const QString& text) {
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u',':
      case u';':
      case u' ':
      case 0x000A:
      case 0x000B:
      case 0x000C:
      case 0x000D:
      case 0x0085:
      case 0x2028:
      case 0x2029:
        return true;
      default:
        break;
    }
  }
  return false;
}

// Gives "Continue" for 0, "Send 1 invite" for 1 and "Send 3 invites" for 3.
QString invitePrimary(qsizetype count) {
  if (count == 0) return QStringLiteral("Continue");
  return QStringLiteral("Send %1 %2")
      .arg(count)
      .arg(count == 1 ? QStringLiteral("invite") : QStringLiteral("invites"));
}

// For display only: copyLink puts the link on the clipboard with its scheme.
QString shownLink(const QString& link) {
  QString out = link;
  out.remove(QStringLiteral("https://"));
  out.remove(QStringLiteral("http://"));
  return out;
}

InviteStepLogic::InviteStepLogic(QObject* parent)
    : QObject(parent), chips_(app::KeyedList::of<AddressChip>()) {}

InviteStepLogic::~InviteStepLogic() = default;

void InviteStepLogic::setApp(SessionCore* model) {
  if (model_ == model) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) connect(model_, &SessionCore::sessionChanged, this, &InviteStepLogic::changed);
  Q_EMIT changed();
}

// Keeps the chips in step with emails_, so changes to the addresses should go through here. It
// does not emit changed; commit and remove do that after it. Addresses that look wrong still
// become chips, marked invalid, and send refuses them later.
void InviteStepLogic::setEmails(QStringList emails) {
  emails_ = std::move(emails);
  std::vector<AddressChip> rows;
  rows.reserve(std::size_t(emails_.size()));
  for (const QString& e : emails_) rows.push_back({e, app::EmailList::looksValid(app::str(e))});
  chips_->assign(rows);
}

void InviteStepLogic::setDraft(const QString& text) {
  if (draft_ == text) return;
  draft_ = text;
  if (endsAddress(text)) {
    // commit empties the draft and emits changed itself, so returning here avoids a second signal.
    commit();
    return;
  }
  Q_EMIT changed();
}

void InviteStepLogic::commit() {
  QStringList next = emails_;
  for (const auto& piece : app::EmailList::split(app::str(draft_))) {
    // Lower-cased before the comparison, so the same address in another case is not added twice.
    const QString lower = app::qs(piece).toLower();
    if (!next.contains(lower)) next.push_back(lower);
  }
  draft_.clear();
  // A draft that held only known addresses leaves the chips alone, but is still cleared and
  // announced.
  if (next != emails_) setEmails(std::move(next));
  Q_EMIT changed();
}

void InviteStepLogic::remove(const QString& address) {
  QStringList next = emails_;
  next.removeAll(address);
  if (next == emails_) return;
  setEmails(std::move(next));
  Q_EMIT changed();
}

// Includes the addresses still in the draft, because send commits them first: two chips and one
// typed address count as 3.
qsizetype InviteStepLogic::count() const {
  return emails_.size() + qsizetype(app::EmailList::split(app::str(draft_)).size());
}

QString InviteStepLogic::shownLinkText() const {
  return link_ ? shownLink(*link_) : QStringLiteral("Making a link\u2026");
}

bool InviteStepLogic::hasDomain() const {
  const auto w = sessionWorkspace(model_, workspaceId_);
  return w && w->emailDomain.has_value();
}

QString InviteStepLogic::domainTitle() const {
  const auto w = sessionWorkspace(model_, workspaceId_);
  return QStringLiteral("Anyone with an @") + (w ? app::qs(w->emailDomain) : QString()) +
         QStringLiteral(" email can join");
}

// The fallback is worded to fit the sentence: without the workspace it reads "They'll see it when
// they sign in."
QString InviteStepLogic::domainDetail() const {
  return QStringLiteral("They'll see ") +
         sessionWorkspaceName(model_, workspaceId_, QStringLiteral("it")) +
         QStringLiteral(" when they sign in.");
}

QString InviteStepLogic::subtitle() const {
  return QStringLiteral("They'll get an email with a link to join ") +
         sessionWorkspaceName(model_, workspaceId_, QStringLiteral("the workspace")) +
         QStringLiteral(". You can invite more people any time.");
}

QString InviteStepLogic::prompt() const {
  return emails_.isEmpty() ? QStringLiteral("ada@example.com, alan@example.com")
                           : QStringLiteral("Add more, separated by commas");
}

// The stored choice goes through setDomainJoin, so the setup state receives it as well as the
// switch.
void InviteStepLogic::appear() {
  const auto w = sessionWorkspace(model_, workspaceId_);
  setDomainJoin(w ? w->domainJoin : false);
  loadLink();
}

// Makes the number held by a pending loadLink stale, so its answer is dropped.
void InviteStepLogic::leave() { ++linkLoad_; }

// Each load takes a new number and its answer counts only while that number is current. If load 1
// is pending when load 2 starts, the answer to 1 finds 2 and is ignored. A failed answer clears
// the link.
QCoro::Task<> InviteStepLogic::loadLink() {
  const std::uint64_t load = ++linkLoad_;
  if (!model_ || !model_->client()) {
    link_.reset();
    Q_EMIT changed();
    co_return;
  }
  QPointer<InviteStepLogic> self(this);
  auto pending = app::onMain(model_->client()->inviteLink(app::str(workspaceId_)));
  auto answer = co_await pending;
  if (!self || self->linkLoad_ != load) co_return;
  self->link_ = answer ? std::optional<QString>(app::qs(*answer)) : std::nullopt;
  Q_EMIT self->changed();
}

void InviteStepLogic::copyLink() {
  if (!link_) return;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), link_->toUtf8());
  // The clipboard takes ownership of the data, so it must not be deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  // Every call writes the clipboard again, but only the first has a change to announce.
  if (copied_) return;
  copied_ = true;
  Q_EMIT changed();
}

void InviteStepLogic::setDomainJoin(bool on) {
  const bool moved = domainJoin_ != on;
  domainJoin_ = on;
  // Only the signal depends on a change: the setup state below is told on every call, even with
  // the same value.
  if (moved) Q_EMIT changed();
  if (auto* setup = model_ ? model_->state<SetupState>() : nullptr)
    setup->changeDomainJoin(app::str(workspaceId_), on);
}

void InviteStepLogic::next() { send(); }

QCoro::Task<bool> InviteStepLogic::send() {
  // Takes in an address typed without a separator, so it is checked and sent with the rest.
  commit();
  QStringList wrong;
  for (const QString& e : emails_)
    if (!app::EmailList::looksValid(app::str(e))) wrong.push_back(e);
  // One address that looks wrong stops the whole batch before any request, and the message names
  // all of them.
  if (!wrong.isEmpty()) {
    error_ =
        QStringLiteral("Check ") +
        (wrong.size() == 1 ? QStringLiteral("this address") : QStringLiteral("these addresses")) +
        QStringLiteral(": ") + wrong.join(QStringLiteral(", "));
    Q_EMIT changed();
    co_return false;
  }
  // Inviting no one is a valid way on: done is emitted without a request, and no member is touched
  // after it.
  if (emails_.isEmpty()) {
    Q_EMIT done();
    co_return true;
  }
  busy_ = true;
  error_.reset();
  Q_EMIT changed();
  QPointer<InviteStepLogic> self(this);
  auto* setup = model_ ? model_->state<SetupState>() : nullptr;
  std::vector<std::string> sent;
  for (const QString& e : emails_) sent.push_back(app::str(e));
  InviteOutcome outcome;
  // Without a setup state nothing is sent and the outcome keeps its defaults.
  if (setup) {
    auto pending = setup->inviteByEmail(std::move(sent), admin_, app::str(workspaceId_));
    outcome = co_await pending;
  }
  if (!self) co_return outcome.sent;
  if (outcome.sent) {
    Q_EMIT self->done();
  } else {
    self->error_ =
        outcome.failure ? std::optional<QString>(app::qs(*outcome.failure)) : std::nullopt;
    // The step shows the failure; the banner loses it unless a later failure replaced it.
    if (outcome.failure && self->model_ && self->model_->errorMessage() == outcome.failure)
      self->model_->setErrorMessage(std::nullopt);
  }
  if (self) {
    self->busy_ = false;
    Q_EMIT self->changed();
  }
  co_return outcome.sent;
}

// ------------------------------------------------------------------------------------------------
// Starter

StarterStepLogic::StarterStepLogic(QObject* parent) : QObject(parent) {}

// The sidebar is watched too, because the has methods look for existing content in it.
void StarterStepLogic::setApp(SessionCore* model) {
  if (model_ == model) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) {
    connect(model_, &SessionCore::sessionChanged, this, &StarterStepLogic::changed);
    connect(model_, &SessionCore::sidebarChanged, this, &StarterStepLogic::changed);
  }
  Q_EMIT changed();
}

namespace {
// Compares exactly, including case, so starter content that was renamed no longer counts as
// present.
bool listsTitle(const std::vector<NavItem>& items, std::string_view title) {
  return std::ranges::any_of(items, [&](const NavItem& i) { return i.title == title; });
}
}  // namespace

bool StarterStepLogic::hasChannels() const {
  return model_ && model_->sidebar() && listsTitle(model_->sidebar()->channels, "general");
}

bool StarterStepLogic::hasProject() const {
  return model_ && model_->sidebar() && listsTitle(model_->sidebar()->projects, "Getting started");
}

bool StarterStepLogic::hasDoc() const {
  return model_ && model_->sidebar() && listsTitle(model_->sidebar()->pages, "How we work");
}

QString StarterStepLogic::workspaceName() const {
  return sessionWorkspaceName(model_, workspaceId_, QStringLiteral("your workspace"));
}

QString StarterStepLogic::primary() const {
  return modal_ ? QStringLiteral("Add") : QStringLiteral("Continue");
}

// As a modal the step needs at least one choice to add; during setup it can be passed with none.
bool StarterStepLogic::canContinue() const { return !modal_ || channels_ || project_ || doc_; }

void StarterStepLogic::next() { save(); }

// Asks only for what is both chosen and absent: with channels chosen and "general" already in the
// sidebar, the channels flag goes out as false.
QCoro::Task<bool> StarterStepLogic::save() {
  if (!model_ || !model_->client()) co_return false;
  // Content already there is never asked for again.
  const StarterChoice choice{channels_ && !hasChannels(), project_ && !hasProject(),
                             doc_ && !hasDoc()};
  busy_ = true;
  error_.reset();
  Q_EMIT changed();
  QPointer<StarterStepLogic> self(this);
  QPointer<SessionCore> model(model_);
  const SessionCore::ClientPtr client = model_->client();
  auto pending = app::onMain(client->addStarterContent(app::str(workspaceId_), choice));
  auto result = co_await pending;
  if (!self) co_return result.has_value();
  if (!result) {
    self->error_ = app::qs(SessionCore::describe(result.error()));
    self->busy_ = false;
    Q_EMIT self->changed();
    co_return false;
  }
  // Reloaded before done, so the new content is already on its way when the step closes.
  if (model) model->reload();
  Q_EMIT self->done();
  if (self) {
    self->busy_ = false;
    Q_EMIT self->changed();
  }
  co_return true;
}

// ------------------------------------------------------------------------------------------------
// Phone

PhoneStepLogic::PhoneStepLogic(QObject* parent) : QObject(parent) {
  // Single shot, because request starts the timer again after each answer. The wait thus counts
  // from the last answer, and a slow request is not overtaken by the next.
  renew_.setSingleShot(true);
  // A coarse timer may be off by 5 percent, which is 30 s of these 600.
  renew_.setTimerType(Qt::PreciseTimer);
  renew_.setInterval(std::chrono::seconds(600));
  connect(&renew_, &QTimer::timeout, this, [this] { request(showing_); });
}

PhoneStepLogic::~PhoneStepLogic() { leave(); }

void PhoneStepLogic::setApp(SessionCore* model) {
  if (model_ == model) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) connect(model_, &SessionCore::sessionChanged, this, &PhoneStepLogic::changed);
  Q_EMIT changed();
}

// On a running timer this also starts the wait over with the new length.
void PhoneStepLogic::setRenewInterval(std::chrono::milliseconds wait) { renew_.setInterval(wait); }

QString PhoneStepLogic::workspaceName() const {
  return sessionWorkspaceName(model_, workspaceId_, QStringLiteral("your workspace"));
}

QString PhoneStepLogic::primary() const {
  return modal_ ? QStringLiteral("Done") : QStringLiteral("Open ") + workspaceName();
}

// A repeated call while shown does nothing, so there is one chain of requests for each showing.
void PhoneStepLogic::appear() {
  if (shown_) return;
  shown_ = true;
  const std::uint64_t showing = ++showing_;
  if (model_ && model_->notifier()) {
    notifications_ = model_->notifier()->isAllowed();
    Q_EMIT changed();
  }
  request(showing);
}

// Raising the number drops a pending answer, which would otherwise start the timer again after the
// stop. Appearing gives 1, leaving 2 and appearing again 3, so an answer asked for under 1 no
// longer matches.
void PhoneStepLogic::leave() {
  shown_ = false;
  ++showing_;
  renew_.stop();
}

QCoro::Task<> PhoneStepLogic::request(std::uint64_t showing) {
  QPointer<PhoneStepLogic> self(this);
  if (model_ && model_->client()) {
    ++requests_;
    // The link signs the account in elsewhere: it lives here only long enough to be drawn.
    auto pending = app::onMain(model_->client()->deviceLink());
    auto link = co_await pending;
    if (!self || self->showing_ != showing) co_return;
    // A failed request keeps the code already drawn. A link that cannot be drawn clears it.
    if (link) {
      self->qr_ = QRCode::image(app::qs(*link));
      self->qrUrl_ = self->qr_ ? kit::pictureUrl(*self->qr_) : QString();
      Q_EMIT self->changed();
    }
  }
  // Reached after a failure and without a client too, so the step tries again after the usual
  // wait.
  self->renew_.start();
  Q_EMIT self->renewed();
}

void PhoneStepLogic::turnOnNotifications() {
  if (!model_ || !model_->notifier()) return;
  notifications_ = model_->notifier()->turnOn();
  Q_EMIT changed();
}

}  // namespace vusk::setup

// The span points into a constant with static storage, so it stays valid after the return.
std::span<const vusk::app::RowRole<vusk::setup::AddressChip>>
vusk::app::RowTraits<vusk::setup::AddressChip>::roles() {
  return setup::kAddressChipRoles;
}
