/*
 * Backs the admin pages that edit a workspace's details, its sign-in and admin-only switches, its
 * ownership and its deletion. Rule functions take plain values and decide what to show or send;
 * the QObject classes hold what is typed or picked and call them. Each class takes its model once
 * through setApp(), reads the settings record afresh through recordOf(), and emits change signals
 * when the record changes. The coroutines hold QPointers, since a page or the model can be
 * destroyed while an answer is awaited.
 */
#include "app/settings/WorkspacePages.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <algorithm>

#include "app/kit/ImagePicking.h"
#include "app/kit/TextTrim.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/settings/SettingsState.h"
#include "core/channels.h"
#include "core/lib.h"

namespace vusk::settings {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------
// Rules

namespace GeneralRules {

std::optional<std::string> nameToSave(const QString& typed, const WorkspaceSettingsRecord* record,
                                      bool loaded) {
  // Until the record's name has been loaded into the field, the typed text says nothing about what
  // the admin wants, so nothing is saved.
  if (!loaded || !record) return std::nullopt;
  const QString t = kit::trimSpacesAndTabs(typed);
  // Compared after trimming: with "Acme" stored, typing "Acme " saves nothing, and a blank field
  // never clears the name.
  if (t.isEmpty() || t == app::qs(record->name)) return std::nullopt;
  return app::str(t);
}

std::optional<std::string> slugToSave(const QString& typed, const WorkspaceSettingsRecord* record) {
  // Lower case comes before the comparison, so "Acme-HQ" over a stored "acme-hq" counts as
  // unchanged.
  const QString s = kit::trimSpacesAndTabs(typed).toLower();
  if (!record || s.isEmpty() || s == app::qs(record->slug)) return std::nullopt;
  return app::str(s);
}

QString subtitle(const WorkspaceSettingsRecord* record) {
  return QStringLiteral("Workspace details for ") +
         (record ? app::qs(record->name) : QStringLiteral("the workspace")) +
         QStringLiteral(". Only admins see this page.");
}

}  // namespace GeneralRules

namespace SecurityRules {

WorkspaceSettingsPatch patch(Control control, bool value) {
  // One control fills one field and the rest of the patch stays as constructed. A new Control
  // needs its own case, or its switch would send a patch with nothing set.
  WorkspaceSettingsPatch p;
  switch (control) {
    case Control::signInApple:
      p.signInApple = value;
      break;
    case Control::signInGoogle:
      p.signInGoogle = value;
      break;
    case Control::projectsAdminsOnly:
      p.projectsAdminsOnly = value;
      break;
    case Control::publicChannelsAdminsOnly:
      p.publicChannelsAdminsOnly = value;
      break;
    case Control::labelsAdminsOnly:
      p.labelsAdminsOnly = value;
      break;
    case Control::publicDocsAdminsOnly:
      p.publicDocsAdminsOnly = value;
      break;
  }
  return p;
}

bool shown(Control control, const WorkspaceSettingsRecord* record) {
  // Before the record arrives the two sign-in switches read as on and the admin-only ones as off.
  if (!record) return control == Control::signInApple || control == Control::signInGoogle;
  switch (control) {
    case Control::signInApple:
      return record->signInApple;
    case Control::signInGoogle:
      return record->signInGoogle;
    case Control::projectsAdminsOnly:
      return record->projectsAdminsOnly;
    case Control::publicChannelsAdminsOnly:
      return record->publicChannelsAdminsOnly;
    case Control::labelsAdminsOnly:
      return record->labelsAdminsOnly;
    // The last control leaves the switch for the return below, which every code path needs. A
    // Control added without a case would end up there too and show this setting's value.
    case Control::publicDocsAdminsOnly:
      break;
  }
  return record->publicDocsAdminsOnly;
}

}  // namespace SecurityRules

namespace TransferRules {

std::vector<MemberAdminRecord> candidates(const std::vector<MemberAdminRecord>& all) {
  std::vector<MemberAdminRecord> out;
  // The owner already holds the role and the signed-in person is left out, so an admin who is
  // neither is what remains. The order of the input is kept.
  for (const auto& m : all)
    if (m.role == InviteRole::admin && !m.owner && !m.isMe) out.push_back(m);
  return out;
}

QString firstWord(const QString& name) {
  const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
  // A name that is empty or only spaces has no words and comes back unchanged, so front() is never
  // called on an empty list.
  return words.isEmpty() ? name : words.front();
}

QString explanation(const QString& name, const QString& workspace) {
  const QString first = firstWord(name);
  return first + QStringLiteral(" becomes the owner of ") + workspace +
         QStringLiteral(". You stay an admin. Only ") + first +
         QStringLiteral(" can transfer it back or delete the workspace.");
}

}  // namespace TransferRules

namespace DeleteRules {

bool canSubmit(const QString& typed, const QString& name) {
  // The name is empty while no record is there; without the first test an empty field would match
  // it. Letter case has to agree, as only the typed side is trimmed.
  return !name.isEmpty() && kit::trimSpacesAndTabs(typed) == name;
}

namespace {
QString counted(std::int64_t n, const char* noun) {
  // Only exactly 1 goes without the "s": "1 doc", but "0 docs" and "2 docs".
  return QString::number(n) + u' ' + QString::fromUtf8(noun) + (n == 1 ? QString() : "s");
}
}  // namespace

QString summary(const WorkspaceSettingsRecord* record) {
  if (!record) return {};
  // With 12 people, 1 channel, 0 projects and 3 docs the text opens "All 12 people lose access to"
  // and lists "1 channel, 0 projects and 3 docs". With one person it opens "You lose".
  const QString subject = record->people == 1
                              ? QStringLiteral("You lose")
                              : QStringLiteral("All ") + QString::number(record->people) +
                                    QStringLiteral(" people lose");
  return subject + QStringLiteral(" access to ") + app::qs(record->name) +
         QStringLiteral(" right away, including its ") + counted(record->channels, "channel") +
         QStringLiteral(", ") + counted(record->projects, "project") + QStringLiteral(" and ") +
         counted(record->docs, "doc") +
         QStringLiteral(
             ". You can restore it from the sign-in screen for 30 days. After that it "
             "is gone for good.");
}

}  // namespace DeleteRules

namespace {

SettingsState* settingsOf(app::SessionCore* model) {
  return model ? model->state<SettingsState>() : nullptr;
}

// The pointer leads into the record the settings state holds, so it is good only until that record
// is replaced. Fetch it again for each use, and copy what is needed before a co_await.
const WorkspaceSettingsRecord* recordOf(app::SessionCore* model) {
  auto* s = settingsOf(model);
  return s && s->workspaceSettings() ? &*s->workspaceSettings() : nullptr;
}

// Connects `on` to the model's settings record, whenever the settings state is there.
template <class F>
void watchRecord(QObject* owner, app::SessionCore* model, F on) {
  // The owner is the connection's context: when it is destroyed the connection goes too, so a
  // callback that captured it is not run afterwards.
  if (auto* s = settingsOf(model))
    QObject::connect(s, &SettingsState::workspaceSettingsChanged, owner, on);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// General

GeneralForm::GeneralForm(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  // Monotonic: a suspend only delays a rename.
  timer_.setTimerType(Qt::PreciseTimer);
  // Each change that can be saved restarts the wait, so a run of keystrokes sends one rename, 600
  // ms after the last.
  timer_.setInterval(600ms);
  connect(&timer_, &QTimer::timeout, this, &GeneralForm::fire);
}

GeneralForm::~GeneralForm() = default;

app::SessionCore* GeneralForm::app() const { return model_; }

void GeneralForm::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  watchRecord(this, model, [this] { recordMoved(); });
  connect(model, &app::SessionCore::statesChanged, this, &GeneralForm::recordChanged);
  Q_EMIT appChanged();
  // The record may be there already, in which case no signal would come to fill the fields.
  recordMoved();
}

SettingsState* GeneralForm::settings() const { return settingsOf(model_); }
const WorkspaceSettingsRecord* GeneralForm::record() const { return recordOf(model_); }

void GeneralForm::recordMoved() {
  const auto* r = record();
  std::optional<std::string> id;
  if (r) id = r->id;
  // Only a change of workspace resets the form. A new record for the same workspace leaves loaded_
  // set, so load() does not overwrite what is being typed.
  if (id != recordId_) {
    recordId_ = std::move(id);
    loaded_ = false;
    // A rename waiting for the workspace left behind is dropped with its text.
    timer_.stop();
  }
  // Runs before recordChanged is emitted, so listeners find the texts of the new workspace in
  // place.
  load();
  Q_EMIT recordChanged();
}

void GeneralForm::load() {
  const auto* r = record();
  if (!r || loaded_) return;
  // Assigned directly and not through setName(), so filling the field never starts the rename
  // timer.
  name_ = app::qs(r->name);
  slug_ = app::qs(r->slug);
  loaded_ = true;
  Q_EMIT textsChanged();
}

void GeneralForm::setName(const QString& name) {
  if (name_ == name) return;
  name_ = name;
  Q_EMIT textsChanged();
  // Typing back to the stored name, or clearing the field, stops a rename that was still waiting.
  if (GeneralRules::nameToSave(name_, record(), loaded_))
    timer_.start();
  else
    timer_.stop();
}

void GeneralForm::setSlug(const QString& slug) {
  if (slug_ == slug) return;
  slug_ = slug;
  Q_EMIT textsChanged();
}

void GeneralForm::fire() {
  auto* s = settings();
  // Asked again because the record may have changed during the wait; if it now has this name,
  // nothing is sent.
  const auto name = GeneralRules::nameToSave(name_, record(), loaded_);
  if (s && name) (void)s->renameWorkspace(*name);
}

void GeneralForm::saveSlug() {
  auto* s = settings();
  const auto* r = record();
  const auto slug = GeneralRules::slugToSave(slug_, r);
  // slugToSave() gives none for a null record, so r can be read below this line.
  if (!s || !slug) return;
  // Copied now, since the record may be replaced while the update is awaited; a failed update puts
  // this text back in the field.
  const QString stored = app::qs(r->slug);
  QPointer<GeneralForm> self(this);
  (void)[](QPointer<GeneralForm> form, SettingsState * settings, std::string slug, QString stored)
      ->QCoro::Task<> {
    // Guards against a settings state destroyed during the wait: the field is then left as it is,
    // whatever the answer.
    QPointer<SettingsState> alive(settings);
    auto pending = settings->updateWorkspaceSettings(WorkspaceSettingsPatch{.slug = slug});
    const bool ok = co_await pending;
    if (!ok && form && alive) form->setSlug(stored);
  }
  (self, s, *slug, stored);
}

void GeneralForm::upload(const QUrl& file) {
  QPointer<GeneralForm> self(this);
  (void)[](QPointer<GeneralForm> form, QString path)->QCoro::Task<> {
    auto picking = kit::pickPicture(path, 256);
    auto picture = co_await picking;
    // No picture, or a form closed while the picture was being prepared, ends the upload here.
    if (picture && form) form->useIcon(picture->png);
  }
  (self, file.toLocalFile());
}

void GeneralForm::useIcon(QByteArray png) {
  if (!model_) return;
  QPointer<GeneralForm> self(this);
  (void)[](QPointer<app::SessionCore> model, QPointer<GeneralForm> form, QByteArray png)
      ->QCoro::Task<> {
    auto uploading = model->uploadImage(png.toStdString());
    const auto id = co_await uploading;
    // Only the model is needed from here on. The icon is still set when the form has closed during
    // the upload, with an empty name passed along.
    if (!id || !model) co_return;
    auto* s = settingsOf(model);
    if (s) (void)s->setWorkspaceIcon(*id, form ? app::str(form->name()) : std::string());
  }
  (model_, self, std::move(png));
}

void GeneralForm::removeIcon() {
  if (auto* s = settings()) (void)s->setWorkspaceIcon(std::nullopt, app::str(name_));
}

void GeneralForm::exportWorkspace() {
  if (auto* s = settings()) s->exportWorkspace();
}

QString GeneralForm::subtitle() const { return GeneralRules::subtitle(record()); }
QString GeneralForm::storedName() const {
  const auto* r = record();
  return r ? app::qs(r->name) : QString();
}
QString GeneralForm::iconId() const {
  const auto* r = record();
  return r ? app::qs(r->iconId) : QString();
}
bool GeneralForm::isOwner() const {
  // Reads as not the owner while the settings state is absent.
  auto* s = settings();
  return s && s->isOwner();
}

// ---------------------------------------------------------------------------------------------
// Security

SecurityRows::SecurityRows(QObject* parent) : QObject(parent) {}

app::SessionCore* SecurityRows::app() const { return model_; }

void SecurityRows::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  // No value is cached in this class, so a changed record only has to make QML read values()
  // again.
  watchRecord(this, model, [this] { Q_EMIT valuesChanged(); });
  Q_EMIT appChanged();
  Q_EMIT valuesChanged();
}

SettingsState* SecurityRows::settings() const { return settingsOf(model_); }

QVariantList SecurityRows::values() const {
  const auto* r = recordOf(model_);
  QVariantList out;
  // The list follows the numbers of Control, and set() takes the same number, so a position in the
  // list is also the control to set. publicDocsAdminsOnly has to stay the last one for both bounds
  // to hold.
  for (int c = 0; c <= int(SecurityRules::Control::publicDocsAdminsOnly); ++c)
    out.append(SecurityRules::shown(SecurityRules::Control(c), r));
  return out;
}

void SecurityRows::set(int control, bool value) {
  auto* s = settings();
  // The number comes from QML, so it is checked before the cast. The new value is not kept here:
  // values() shows it once the record has it.
  if (!s || control < 0 || control > int(SecurityRules::Control::publicDocsAdminsOnly)) return;
  (void)s->updateWorkspaceSettings(SecurityRules::patch(SecurityRules::Control(control), value));
}

// ---------------------------------------------------------------------------------------------
// Transfer

TransferPick::TransferPick(QObject* parent) : QObject(parent) {}

app::SessionCore* TransferPick::app() const { return model_; }

void TransferPick::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  // explanation() includes the workspace's name, so a changed record is announced as a changed
  // pick.
  watchRecord(this, model, [this] { Q_EMIT pickedChanged(); });
  Q_EMIT appChanged();
}

void TransferPick::load() {
  if (!model_ || !model_->client() || !model_->workspaceId()) return;
  QPointer<TransferPick> self(this);
  (void)[](QPointer<TransferPick> pick, app::SessionCore::ClientPtr client, std::string ws)
      ->QCoro::Task<> {
    auto pending = app::onMain(client->membersAdmin(ws));
    auto answer = co_await pending;
    // An answer that failed is shown as an empty list, which makes face() read "No admins yet".
    if (pick) pick->show(answer ? answer->members : std::vector<MemberAdminRecord>{});
  }
  (self, model_->client(), *model_->workspaceId());
}

void TransferPick::show(const std::vector<MemberAdminRecord>& members) {
  // The list is replaced before the pick, because person() looks the picked id up in it.
  admins_ = TransferRules::candidates(members);
  Q_EMIT adminsChanged();
  setPicked(admins_.empty() ? QString() : app::qs(admins_.front().userId));
  // Emitted even when the picked id stays the same, since that person's name or avatar may differ
  // in the new list.
  Q_EMIT pickedChanged();
}

QVariantList TransferPick::admins() const {
  QVariantList out;
  for (const auto& a : admins_)
    out.append(QVariantMap{{QStringLiteral("userId"), app::qs(a.userId)},
                           {QStringLiteral("name"), app::qs(a.name)},
                           {QStringLiteral("avatarId"), app::qs(a.avatarId)}});
  return out;
}

void TransferPick::setPicked(const QString& id) {
  if (picked_ == id) return;
  picked_ = id;
  Q_EMIT pickedChanged();
}

const MemberAdminRecord* TransferPick::person() const {
  if (picked_.isEmpty()) return nullptr;
  const std::string id = app::str(picked_);
  // An id that is not among the candidates gives null, and transfer() then does nothing. The
  // pointer is good until show() replaces the list.
  const auto it = std::ranges::find(admins_, id, &MemberAdminRecord::userId);
  return it == admins_.end() ? nullptr : &*it;
}

QString TransferPick::pickedName() const {
  const auto* p = person();
  return p ? app::qs(p->name) : QString();
}

QString TransferPick::pickedAvatar() const {
  const auto* p = person();
  return p ? app::qs(p->avatarId) : QString();
}

QString TransferPick::explanation() const {
  const auto* p = person();
  if (!p) return {};
  const auto* r = recordOf(model_);
  return TransferRules::explanation(app::qs(p->name),
                                    r ? app::qs(r->name) : QStringLiteral("the workspace"));
}

QString TransferPick::face() const {
  return admins_.empty() ? QStringLiteral("No admins yet") : QStringLiteral("Pick an admin");
}

void TransferPick::transfer() {
  const auto* p = person();
  // The user id is copied into the coroutine below, so a new list arriving during the call does
  // not affect it.
  if (!p || !model_) return;
  (void)[](QPointer<app::SessionCore> model, std::string userId)->QCoro::Task<> {
    auto pending = model->attempt(&VuskClient::transferOwnership, userId);
    const auto done = co_await pending;
    // After a failed transfer neither the members version nor the model's data is touched.
    if (!done || !model) co_return;
    // The version goes up by one before the reload starts, and is skipped if the settings state is
    // gone.
    if (auto* s = settingsOf(model)) s->setMembersVersion(s->membersVersion() + 1);
    model->reload();
  }
  (model_, p->userId);
}

// ---------------------------------------------------------------------------------------------
// Deletion

DeleteCheck::DeleteCheck(QObject* parent) : QObject(parent) {}

app::SessionCore* DeleteCheck::app() const { return model_; }

void DeleteCheck::setApp(app::SessionCore* model) {
  if (model_ || !model) return;
  model_ = model;
  // The typed text is judged against the record's name, so a rename changes the outcome without a
  // keystroke; both signals are needed.
  watchRecord(this, model, [this] {
    Q_EMIT recordChanged();
    Q_EMIT typedChanged();
  });
  Q_EMIT appChanged();
  Q_EMIT recordChanged();
  Q_EMIT typedChanged();
}

SettingsState* DeleteCheck::settings() const { return settingsOf(model_); }

QString DeleteCheck::name() const {
  const auto* r = recordOf(model_);
  // Empty without a record, which DeleteRules::canSubmit() refuses whatever is typed.
  return r ? app::qs(r->name) : QString();
}

QString DeleteCheck::summary() const { return DeleteRules::summary(recordOf(model_)); }

void DeleteCheck::remove() {
  // The condition is tested at the moment of the call, so a call made while canSubmit() is false
  // sends nothing.
  if (auto* s = settings(); s && canSubmit()) (void)s->deleteWorkspace();
}

void DeleteCheck::exportWorkspace() {
  if (auto* s = settings()) s->exportWorkspace();
}

}  // namespace vusk::settings
