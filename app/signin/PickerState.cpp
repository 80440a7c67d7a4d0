/*
 * Turns workspace records into the rows and sentences of the picker and the join screen, and
 * carries out what the person chooses there. WorkspacePicker loads the available workspaces,
 * builds its sections from them on request and runs one row action at a time; JoinFlow previews an
 * invite code and then joins with it. Both finish by handing a workspace id to the session core's
 * entered, which moves the app on. Each needs its session core before it can load or act, and
 * because a view can go away during a request, the coroutines check their guarded pointers after
 * each wait.
 */
#include "app/signin/PickerState.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QLocale>
#include <QTimeZone>
#include <memory>

#include "app/kit/IcuLocale.h"
#include "app/model/OnMain.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/signin/SignInState.h"
#include "core/lib.h"

namespace vusk::signin {

using app::onMain;

using app::qs;

namespace {

// The note lives in the SignInState found for the model, so it can be set by the join flow and
// read by the picker. Without such a state the note is dropped.
void setNote(app::SessionCore& model, std::optional<std::string> note) {
  if (auto* state = SignInState::of(&model)) state->setPickNote(std::move(note));
}

// Splits at the space character alone; tabs and line breaks stay inside a word. Runs of spaces
// give no empty words, so "  a  b " yields "a" and "b".
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound includes text.size() because start lands there after a trailing space. find then
  // returns npos, the piece is empty and the loop ends.
  while (start <= text.size()) {
    const auto end = text.find(' ', start);
    std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
    if (!piece.empty()) out.push_back(std::move(piece));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Zero takes the plural: "0 members".
std::string countText(std::int64_t count) {
  return count == 1 ? std::string("1 member") : std::to_string(count) + " members";
}

// Formats a time in Unix seconds as a short month and day, in the order the locale uses. An empty
// zoneId means the device's zone. The result is empty if no formatter can be made.
std::string monthDay(std::int64_t seconds, const std::string& zoneId) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = kit::icuLocale(QLocale());
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  // Stands in when ICU has no pattern for the locale, so a failed lookup costs the local order of
  // day and month but not the date itself.
  icu::UnicodeString pattern(u"MMM d");
  if (U_SUCCESS(status)) {
    auto best = generator->getBestPattern(icu::UnicodeString(u"MMMd"), status);
    if (U_SUCCESS(status)) pattern = best;
  }
  // ICU calls do nothing when handed a failed status, so an error from the pattern lookup has to
  // be cleared before the formatter is built.
  status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(pattern, locale, status);
  if (U_FAILURE(status)) return {};
  const std::string zone = zoneId.empty() ? QTimeZone::systemTimeZoneId().toStdString() : zoneId;
  // The formatter takes ownership of the zone. ICU answers an unknown id with a zone that behaves
  // as GMT rather than with null.
  format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  icu::UnicodeString out;
  // ICU counts dates in milliseconds, hence the factor of 1000.
  format.format(static_cast<UDate>(seconds) * 1000.0, out);
  std::string text;
  out.toUTF8String(text);
  return text;
}

// Builds one card for QML. The two flags choose the line and the button: restore is looked at
// first, then invite, and with neither set the row is an open workspace to join.
QVariantMap row(const WorkspaceCardRecord& card, bool invite, bool restore,
                const std::string& zoneId) {
  QVariantMap m;
  m[QStringLiteral("workspaceId")] = qs(card.workspaceId);
  m[QStringLiteral("name")] = qs(card.name);
  m[QStringLiteral("iconId")] = card.iconId ? qs(*card.iconId) : QString();
  m[QStringLiteral("color")] = qs(card.color);
  m[QStringLiteral("line")] = qs(restore  ? restoreLine(card, zoneId)
                                 : invite ? invitedLine(card)
                                          : peopleLine(card.memberNames, card.memberCount));
  m[QStringLiteral("action")] = restore  ? QStringLiteral("Restore")
                                : invite ? QStringLiteral("Accept")
                                         : QStringLiteral("Join");
  m[QStringLiteral("primary")] = invite;
  return m;
}

}  // namespace

// Names are shortened with this for display, so callers need their own fallback for a text that
// holds no word.
std::optional<std::string> firstWord(const std::string& text) {
  auto w = words(text);
  if (w.empty()) return std::nullopt;
  return w.front();
}

// count is the full number of members and names may be a shorter sample. Two names with a count of
// 2 give "Alpha and Beta", with 3 "Alpha, Beta and 1 other"; one name with a count of 3 gives
// "Alpha and 2 others"; no names give the bare count.
std::string peopleLine(const std::vector<std::string>& names, std::int64_t count) {
  std::vector<std::string> shown;
  // A name made of spaces has no first word and is shown as it stands.
  for (std::size_t i = 0; i < names.size() && i < 2; ++i)
    shown.push_back(firstWord(names[i]).value_or(names[i]));
  if (shown.empty()) return countText(count);
  if (shown.size() == 1 && count <= 1) return shown[0];
  if (shown.size() == 2 && count <= 2) return shown[0] + " and " + shown[1];
  std::string line = shown[0];
  for (std::size_t i = 1; i < shown.size(); ++i) line += ", " + shown[i];
  // At least 1 here, because the two returns above have already taken the cases where the shown
  // names cover the whole count.
  const std::int64_t rest = count - static_cast<std::int64_t>(shown.size());
  return line + " and " + std::to_string(rest) + (rest == 1 ? " other" : " others");
}

// An inviter whose name holds no word is treated like no inviter, which leaves the member count
// alone.
std::string invitedLine(const WorkspaceCardRecord& card) {
  const std::string members = countText(card.memberCount);
  if (card.inviterName)
    if (auto first = firstWord(*card.inviterName)) return *first + " invited you · " + members;
  return members;
}

// A card without a restore time says that the workspace was deleted and promises no date.
std::string restoreLine(const WorkspaceCardRecord& card, const std::string& zoneId) {
  if (!card.restoreUntil) return "You deleted it";
  return "You deleted it · restore until " + monthDay(*card.restoreUntil, zoneId);
}

// "whoever sent it" stands in both for a missing inviter and for a name without a word, so the
// sentence stays whole.
std::string expiredNote(const WorkspaceCardRecord& workspace) {
  const std::string who = workspace.inviterName
                              ? firstWord(*workspace.inviterName).value_or("whoever sent it")
                              : std::string("whoever sent it");
  return "That invite to " + workspace.name + " has expired. Ask " + who + " for a new invite.";
}

// ---------------------------------------------------------------------------------------------

WorkspacePicker::WorkspacePicker(QObject* parent) : WorkspacePicker(nullptr, parent) {}

// Goes through setApp so that a model given here is connected in the same way as one set from QML.
WorkspacePicker::WorkspacePicker(app::SessionCore* model, QObject* parent) : QObject(parent) {
  setApp(model);
}

app::SessionCore* WorkspacePicker::app() const { return model_; }

void WorkspacePicker::setApp(app::SessionCore* model) {
  // The first model stays for good: a later one, or null, is ignored, so the connections below are
  // made once.
  if (model_ || !model) return;
  model_ = model;
  // backTitle, pickNote and email are read from the model and its state on each call, so these
  // three signals are what tells QML to read them again.
  if (auto* state = SignInState::of(model_))
    connect(state, &SignInState::pickNoteChanged, this, &WorkspacePicker::modelChanged);
  connect(model_, &app::SessionCore::sessionChanged, this, &WorkspacePicker::modelChanged);
  connect(model_, &app::SessionCore::workspaceIdChanged, this, &WorkspacePicker::modelChanged);
  Q_EMIT appChanged();
  Q_EMIT modelChanged();
}

// Marks the picker as loaded, even when the record holds no workspaces.
void WorkspacePicker::setAvailable(AvailableRecord available) {
  available_ = std::move(available);
  Q_EMIT changed();
}

// Builds the list anew on each read, in the order invitations, open, deleted. Before the first
// load it is empty, which loaded tells apart from a load that found nothing.
QVariantList WorkspacePicker::sections() const {
  QVariantList out;
  if (!available_) return out;
  const auto& a = *available_;
  // top is larger for the section that opens the list: invitations get 28, and open workspaces get
  // 28 without invitations above them and 22 with them.
  auto section = [&](const QString& title, int top, const std::vector<WorkspaceCardRecord>& cards,
                     bool invite, bool restore) {
    QVariantList rows;
    for (const auto& c : cards) rows.append(row(c, invite, restore, zoneId));
    QVariantMap m;
    m[QStringLiteral("title")] = title.toUpper();
    m[QStringLiteral("top")] = top;
    m[QStringLiteral("rows")] = rows;
    out.append(m);
  };
  if (!a.invitations.empty())
    section(QStringLiteral("Invitations"), 28, a.invitations, true, false);
  // The title names the domain, so open workspaces are left out when there is none; act applies
  // the same condition.
  if (!a.open.empty() && a.domain)
    section(QStringLiteral("Open to @") + qs(*a.domain), a.invitations.empty() ? 28 : 22, a.open,
            false, false);
  if (!a.deleted.empty())
    section(QStringLiteral("Deleted"), a.invitations.empty() && a.open.empty() ? 28 : 22, a.deleted,
            false, true);
  return out;
}

bool WorkspacePicker::anyRows() const {
  return available_ && !(available_->invitations.empty() && available_->open.empty() &&
                         available_->deleted.empty());
}

// Empty when no workspace is selected, in which case there is nothing to go back to.
QString WorkspacePicker::backTitle() const {
  if (!model_) return {};
  const auto ws = model_->workspace();
  return ws ? QStringLiteral("Back to ") + qs(ws->name) : QString();
}

QString WorkspacePicker::pickNote() const {
  const auto* state = SignInState::of(model_);
  return state && state->pickNote() ? qs(*state->pickNote()) : QString();
}

QString WorkspacePicker::email() const {
  return model_ && model_->session() ? qs(model_->session()->email) : QString();
}

void WorkspacePicker::load() { (void)runLoad(); }

// A failed load also ends as loaded, with an empty record and the error text, so the view isn't
// left waiting.
QCoro::Task<> WorkspacePicker::runLoad() {
  if (!model_ || !model_->client()) co_return;
  QPointer<WorkspacePicker> self(this);
  const auto client = model_->client();
  auto pending = onMain(client->availableWorkspaces());
  auto result = co_await pending;
  if (!self) co_return;
  if (result) {
    self->setAvailable(std::move(*result));
    co_return;
  }
  // Set before setAvailable, whose one signal then announces the error and the empty list
  // together.
  self->error_ = qs(app::SessionCore::failureText(result.error()));
  self->setAvailable({});
}

// Finds the row by its workspace id and starts its action. Calls are ignored while an earlier
// action runs, before the list has loaded and for an unknown id.
void WorkspacePicker::act(const QString& workspaceId) {
  if (!available_ || !busy_.isEmpty() || !model_ || !model_->client()) return;
  const std::string id = app::str(workspaceId);
  auto find = [&](const std::vector<WorkspaceCardRecord>& cards) -> const WorkspaceCardRecord* {
    for (const auto& c : cards)
      if (c.workspaceId == id) return &c;
    return nullptr;
  };
  // The lists are searched in the order they are shown, so a workspace that is both an invitation
  // and open is accepted as an invitation.
  if (const auto* c = find(available_->invitations)) {
    (void)run(*c, true, false);
  } else if (const auto* o = available_->domain ? find(available_->open) : nullptr) {
    (void)run(*o, false, false);
  } else if (const auto* d = find(available_->deleted)) {
    (void)run(*d, false, true);
  }
}

// The card is taken by value, because available_ may be replaced by a new load while the request
// runs. act has checked the model and its client, so both are used here without another test.
QCoro::Task<> WorkspacePicker::run(WorkspaceCardRecord card, bool invite, bool restore) {
  QPointer<WorkspacePicker> self(this);
  QPointer<app::SessionCore> model = model_;
  const auto client = model->client();
  // busy_ holds the id of the row at work, which lets the view mark that row and makes act refuse
  // others.
  busy_ = qs(card.workspaceId);
  error_.clear();
  Q_EMIT changed();
  std::optional<CoreError> failed;
  // A restore keeps the card's own id; the other two actions replace it with the id the server
  // answers with.
  std::string entered = card.workspaceId;
  if (restore) {
    auto pending = onMain(client->restoreWorkspace(card.workspaceId));
    auto result = co_await pending;
    if (!result) failed = result.error();
  } else {
    // An invitation without an inviteId is joined as an open workspace instead.
    auto op = invite && card.inviteId ? client->acceptInvite(*card.inviteId)
                                      : client->joinOpenWorkspace(card.workspaceId);
    auto pending = onMain(std::move(op));
    auto result = co_await pending;
    if (result)
      entered = *result;
    else
      failed = result.error();
  }
  if (!self || !model) co_return;
  // On failure the row becomes free again and the note and route stay, so the person can retry
  // from the same picker.
  if (failed) {
    self->error_ = qs(app::SessionCore::failureText(*failed));
    self->busy_.clear();
    Q_EMIT self->changed();
    co_return;
  }
  setNote(*model, std::nullopt);
  model->entered(entered);
  // entered changes the route and the workspace, which can take the picker's view down with it, so
  // the pointer is checked once more.
  if (!self) co_return;
  self->busy_.clear();
  Q_EMIT self->changed();
}

// The note is cleared on the way out, so an old expired-invite text doesn't greet the person on
// the next visit. create does the same.
void WorkspacePicker::back() {
  if (!model_) return;
  setNote(*model_, std::nullopt);
  model_->cancelOnboarding();
}

void WorkspacePicker::create() {
  if (!model_) return;
  setNote(*model_, std::nullopt);
  model_->setRoute(app::OnboardingRoute::create);
}

void WorkspacePicker::signOut() {
  if (model_) model_->signOut();
}

// ---------------------------------------------------------------------------------------------

JoinFlow::JoinFlow(QObject* parent) : JoinFlow(nullptr, parent) {}

JoinFlow::JoinFlow(app::SessionCore* model, QObject* parent) : QObject(parent) { setApp(model); }

app::SessionCore* JoinFlow::app() const { return model_; }

void JoinFlow::setApp(app::SessionCore* model) {
  // As in the picker, the first model stays and later calls are ignored.
  if (model_ || !model) return;
  model_ = model;
  Q_EMIT appChanged();
}

// Stores the code and tells the view; nothing is fetched until load is called.
void JoinFlow::setCode(const QString& code) {
  if (code == code_) return;
  code_ = code;
  Q_EMIT codeChanged();
}

QString JoinFlow::email() const {
  return model_ && model_->session() ? qs(model_->session()->email) : QString();
}

// Empty until a preview has been kept by showPreview, so QML should look at hasPreview before it
// uses the keys.
QVariantMap JoinFlow::previewMap() const {
  QVariantMap m;
  if (!preview_) return m;
  const auto& w = preview_->workspace;
  m[QStringLiteral("name")] = qs(w.name);
  m[QStringLiteral("iconId")] = w.iconId ? qs(*w.iconId) : QString();
  m[QStringLiteral("color")] = qs(w.color);
  m[QStringLiteral("inviter")] = w.inviterName ? qs(*w.inviterName) : QString();
  // Sent beside the text because an absent inviter and an empty name would look the same in
  // inviter alone.
  m[QStringLiteral("hasInviter")] = w.inviterName.has_value();
  m[QStringLiteral("memberCount")] = static_cast<qlonglong>(w.memberCount);
  QStringList avatars;
  // Up to four names go out for avatars, while the people line names two at most and counts the
  // rest.
  for (std::size_t i = 0; i < w.memberNames.size() && i < 4; ++i)
    avatars.append(qs(w.memberNames[i]));
  m[QStringLiteral("avatars")] = avatars;
  m[QStringLiteral("people")] = qs(peopleLine(w.memberNames, w.memberCount));
  QVariantList targets;
  for (const auto& t : preview_->targets) {
    QVariantMap tm;
    tm[QStringLiteral("id")] = qs(t.id);
    tm[QStringLiteral("name")] = qs(t.name);
    tm[QStringLiteral("project")] = t.isProject;
    tm[QStringLiteral("color")] = t.color ? qs(*t.color) : QStringLiteral("#3E63DD");
    targets.append(tm);
  }
  m[QStringLiteral("targets")] = targets;
  return m;
}

void JoinFlow::load() { (void)runLoad(code_); }

// Decides where a preview leads: a member goes straight into the workspace, an expired invite goes
// back to the picker with a note, and the rest is kept for the join screen.
void JoinFlow::showPreview(JoinPreviewRecord preview) {
  if (!model_) return;
  // Tested before expiry, so a member who opens an old invite still gets in.
  if (preview.alreadyMember) {
    model_->entered(preview.workspace.workspaceId);
    return;
  }
  if (preview.expired) {
    setNote(*model_, expiredNote(preview.workspace));
    // The code is dropped before the route changes, so the picker isn't entered with a dead invite
    // still pending.
    model_->setPendingJoinCode(std::nullopt);
    model_->setRoute(app::OnboardingRoute::pick);
    return;
  }
  preview_ = std::move(preview);
  Q_EMIT changed();
}

// Takes its own copy of the code, both to outlive the call and to compare with code_ when the
// answer arrives.
QCoro::Task<> JoinFlow::runLoad(QString code) {
  if (!model_ || !model_->client()) co_return;
  QPointer<JoinFlow> self(this);
  const auto client = model_->client();
  auto pending = onMain(client->joinPreview(app::str(code)));
  auto result = co_await pending;
  // If the code was changed meanwhile, this answer belongs to the old one and is thrown away,
  // errors included.
  if (!self || self->code_ != code) co_return;
  if (!result) {
    // Every failure reads as a bad invite here, a lost connection too; the actual error isn't
    // shown.
    self->error_ = QString::fromUtf8(kBadInvite.data(), static_cast<qsizetype>(kBadInvite.size()));
    Q_EMIT self->changed();
    co_return;
  }
  self->showPreview(std::move(*result));
}

void JoinFlow::join() {
  if (!model_ || !model_->client() || busy_) return;
  // Set before the coroutine starts, so a second press finds the flow busy and can't send a second
  // join.
  busy_ = true;
  error_.clear();
  Q_EMIT changed();
  (void)runJoin();
}

QCoro::Task<> JoinFlow::runJoin() {
  QPointer<JoinFlow> self(this);
  QPointer<app::SessionCore> model = model_;
  const auto client = model->client();
  auto pending = onMain(client->joinWithCode(app::str(code_)));
  auto result = co_await pending;
  if (!model) co_return;
  // The join has already happened on the server, so the model enters the workspace even if this
  // flow is gone; only the error text needs the flow.
  if (result) {
    model->entered(*result);
  } else if (self) {
    self->error_ = qs(app::SessionCore::failureText(result.error()));
  }
  if (!self) co_return;
  self->busy_ = false;
  Q_EMIT self->changed();
}

void JoinFlow::cancel() {
  // Ignored during a join, because the answer would still call entered and pull the person back
  // in.
  if (model_ && !busy_) model_->cancelOnboarding();
}

void JoinFlow::signOut() {
  if (model_) model_->signOut();
}

}  // namespace vusk::signin
