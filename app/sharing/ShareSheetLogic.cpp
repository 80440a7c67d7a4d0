/*
 * Works out what a sharing sheet shows for one project, channel or page and carries out the
 * changes made in it. The free functions compute from a SheetFacts value; load() and readModel()
 * fill that value from the session model, and rebuild() derives the people, matches, typed address
 * and access row from it, then emits changed(). The matches point into the facts' members and the
 * folded names share their order, so both must be renewed when the members are. People changes go
 * through SharingState::inTurn() under the subject's key, and those that rewrite a whole list read
 * the stored record when they run.
 */
#include "app/sharing/ShareSheetLogic.h"

#include <algorithm>
#include <array>
#include <set>

#include "app/kit/TextTrim.h"
#include "app/model/DocPages.h"
#include "app/model/MemberNames.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/platform/Pasteboard.h"
#include "app/sharing/Emails.h"
#include "app/sharing/Folding.h"
#include "app/sharing/SharingState.h"
#include "core/lib.h"
#include "core/sidebar.h"

namespace vusk::sharing {

using app::qs;
using Kind = ShareSubject::Kind;

namespace {

const auto personRoles = std::to_array<app::RowRole<SharePerson>>({
    {"userId", [](const SharePerson& p) { return QVariant(p.userId); }},
    {"name", [](const SharePerson& p) { return QVariant(p.name); }},
    {"display", [](const SharePerson& p) { return QVariant(p.display); }},
    {"second", [](const SharePerson& p) { return QVariant(p.second); }},
    {"roleLabel", [](const SharePerson& p) { return QVariant(p.roleLabel); }},
    {"help", [](const SharePerson& p) { return QVariant(p.help); }},
    {"isMe", [](const SharePerson& p) { return QVariant(p.isMe); }},
    {"isGuest", [](const SharePerson& p) { return QVariant(p.isGuest); }},
    {"isLead", [](const SharePerson& p) { return QVariant(p.isLead); }},
    {"end", [](const SharePerson& p) { return QVariant(static_cast<int>(p.end)); }},
});

const auto matchRoles = std::to_array<app::RowRole<ShareMatch>>({
    {"userId", [](const ShareMatch& m) { return QVariant(m.userId); }},
    {"name", [](const ShareMatch& m) { return QVariant(m.name); }},
    {"title", [](const ShareMatch& m) { return QVariant(m.display); }},
    {"detail", [](const ShareMatch& m) { return QVariant(m.detail); }},
});

// A linear search; the pointer leads into f.members and dies with it, and an unknown id gives
// null, which callers must expect.
const MemberRecord* memberOf(const SheetFacts& f, const std::string& id) {
  for (const auto& m : f.members)
    if (m.userId == id) return &m;
  return nullptr;
}

// The word an invitation names its place by.
QString placeWord(Kind k) {
  return k == Kind::page ? QStringLiteral("doc") : QString::fromLatin1(ShareSubject{k, {}}.word());
}

}  // namespace

std::vector<const MemberRecord*> listedPeople(const SheetFacts& f) {
  std::vector<std::string> ids;
  switch (f.subject.kind) {
    case Kind::project:
      if (!f.project) break;
      // The lead comes first and may also stand in memberIds; the set below drops the second
      // mention. With lead b and members a, b, c the list is b, a, c.
      if (f.project->leadId) ids.push_back(*f.project->leadId);
      ids.insert(ids.end(), f.project->memberIds.begin(), f.project->memberIds.end());
      break;
    case Kind::channel:
      if (!f.channel) break;
      // Everyone but guests counts as being in a public channel, so they come from the workspace's
      // members; memberIds is then read for the guests alone. In other channels memberIds is the
      // whole list.
      if (f.channel->kind == ChannelKindRecord::public_) {
        for (const auto& m : f.members)
          if (!m.isGuest) ids.push_back(m.userId);
        for (const auto& id : f.channel->memberIds) {
          const auto* m = memberOf(f, id);
          if (m && m->isGuest) ids.push_back(id);
        }
      } else {
        ids = f.channel->memberIds;
      }
      break;
    case Kind::page:
      if (!f.doc) break;
      // A page in a project with members follows that project's list, and its own sharedWith is
      // used only when that list is empty.
      ids = f.doc->projectMemberIds.empty() ? f.doc->sharedWith : f.doc->projectMemberIds;
      break;
  }
  std::vector<const MemberRecord*> out;
  // The views point into ids, which must not change while the set is in use. An id without a
  // member record is dropped, so the result can be shorter than the stored list.
  std::set<std::string_view> seen;
  for (const auto& id : ids) {
    if (!seen.insert(id).second) continue;
    if (const auto* m = memberOf(f, id)) out.push_back(m);
  }
  return out;
}

bool canEdit(const SheetFacts& f) {
  // Asked before the kind, because the project case below has no condition of its own and would
  // let a guest through.
  if (f.viewerIsGuest) return false;
  switch (f.subject.kind) {
    case Kind::project:
      return true;
    case Kind::channel:
      return f.channel && f.channel->canAddPeople;
    case Kind::page:
      // Both other conditions mean the access comes from elsewhere, a private parent page or the
      // project's member list, so there is nothing to change on the page itself.
      return f.doc && !f.doc->privateParentId && f.doc->projectMemberIds.empty();
  }
  return false;
}

std::vector<const MemberRecord*> addable(const SheetFacts& f) {
  // Open means workspace members see the subject already, so only guests are worth adding. On a
  // restricted page or in a channel that isn't public, anyone not yet listed can be added.
  const bool open = (f.subject.kind == Kind::channel && f.channel &&
                     f.channel->kind == ChannelKindRecord::public_) ||
                    (f.subject.kind == Kind::page && f.doc && !f.doc->restricted);
  std::set<std::string_view> listed;
  for (const auto* m : listedPeople(f)) listed.insert(m->userId);
  std::vector<const MemberRecord*> out;
  for (const auto& m : f.members)
    if (!listed.contains(m.userId) && (!open || m.isGuest)) out.push_back(&m);
  return out;
}

std::vector<const MemberRecord*> found(const SheetFacts& f, std::span<const FoldedMember> folded,
                                       const QString& query) {
  const QString q = kit::trimSpacesAndTabs(query);
  if (q.isEmpty() || !canEdit(f)) return {};
  // Qualified because the parameter folded hides the function of that name.
  const QString fq = sharing::folded(q);
  std::vector<const MemberRecord*> out;
  for (const auto* m : addable(f)) {
    // addable() returns pointers into f.members, so the distance from its start is the member's
    // index: the fourth member gives 3 and reads folded[3]. The span must therefore have an entry
    // per member, in the same order.
    const auto i = static_cast<std::size_t>(m - f.members.data());
    const FoldedMember& t = folded[i];
    if (holds(t.name, fq) || holds(t.fullName, fq) || holds(t.email, fq)) out.push_back(m);
  }
  return out;
}

std::optional<QString> newAddress(const SheetFacts& f, const QString& query) {
  const QString q = kit::trimSpacesAndTabs(query).toLower();
  // An @ is enough here, so a half-typed address already counts as one; emails::valid() decides
  // later whether it can be sent.
  if (!q.contains(u'@')) return std::nullopt;
  for (const auto& m : f.members)
    if (qs(m.email).toLower() == q) return std::nullopt;
  return q;
}

QString firstName(const QString& email) {
  // Empty parts are skipped, so a leading @ doesn't leave an empty name: "@host" yields "host".
  // The pattern then cuts at dot, hyphen, underscore or plus, so a local part "sam.lee+x" gives
  // "sam" and at last "Sam".
  const QStringList at = email.split(u'@', Qt::SkipEmptyParts);
  const QString local = at.isEmpty() ? email : at.front();
  static const QRegularExpression cut(QStringLiteral("[.\\-_+]"));
  const QStringList pieces = local.split(cut, Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return email;
  QString first = pieces.front();
  return first.left(1).toUpper() + first.mid(1);
}

QString sheetName(const SheetFacts& f) {
  switch (f.subject.kind) {
    case Kind::project:
      return f.project ? qs(f.project->name) : QStringLiteral("Project");
    case Kind::channel:
      return f.channel ? QStringLiteral("#") + qs(f.channel->title) : QStringLiteral("Channel");
    case Kind::page:
      return f.doc && !f.doc->title.empty() ? qs(f.doc->title) : QStringLiteral("Untitled");
  }
  return {};
}

QString peopleHeader(qsizetype count) {
  return count == 1 ? QStringLiteral("1 person")
                    : QString::number(count) + QStringLiteral(" people");
}

AccessRow accessRow(const SheetFacts& f) {
  const QString everyone = QStringLiteral("Everyone in ") + f.workspace;
  switch (f.subject.kind) {
    case Kind::project: {
      QString detail = QStringLiteral("Its docs");
      if (f.project && f.project->channelName)
        detail += QStringLiteral(" and #") + qs(*f.project->channelName);
      detail += QStringLiteral(" follow this list. Guests on it see its tasks too.");
      return {true, QStringLiteral("lock"), QStringLiteral("Project members only"), detail, false};
    }
    case Kind::channel:
      if (f.channel && f.channel->kind == ChannelKindRecord::public_)
        return {true, QStringLiteral("number"), everyone,
                QStringLiteral("Guests see it only once they're added here."), false};
      return {true, QStringLiteral("lock"), QStringLiteral("Channel members only"),
              QStringLiteral("Only the people here see it."), false};
    case Kind::page:
      if (!f.doc) return {};
      // The order matters: a private parent wins over the project's list, which wins over the
      // page's own restricted flag. The final value is true only for the last two outcomes, where
      // the page's own setting decides.
      if (f.doc->privateParentTitle)
        return {true, QStringLiteral("lock"),
                QStringLiteral("Private, like \u201C") + qs(*f.doc->privateParentTitle) +
                    QStringLiteral("\u201D"),
                QStringLiteral("The people who see that page see this one."), false};
      if (!f.doc->projectMemberIds.empty())
        return {true, QStringLiteral("lock"),
                (f.doc->projectName ? qs(*f.doc->projectName) : QStringLiteral("Project")) +
                    QStringLiteral(" members only"),
                QStringLiteral("Change who's in the project to change who sees it."), false};
      if (f.doc->restricted)
        return {true, QStringLiteral("lock"), QStringLiteral("Only people added here"),
                QStringLiteral("And the pages under it. Click to change."), true};
      return {true, QStringLiteral("globe"), everyone,
              QStringLiteral("Members find it in Docs. Guests only once they're added here."),
              true};
  }
  return {};
}

SharePerson personRow(const SheetFacts& f, const MemberRecord& m, bool canLeave) {
  SharePerson p;
  p.userId = qs(m.userId);
  p.name = app::memberName(m);
  p.display = app::memberDisplayName(m);
  p.isMe = m.isMe;
  p.isGuest = m.isGuest;
  const bool project = f.subject.kind == Kind::project;
  p.isLead = project && f.project && f.project->leadId == m.userId;
  p.roleLabel = p.isLead ? QStringLiteral("Lead") : QStringLiteral("Member");
  // A project's people show their role on the second line, guests excepted: they show the address,
  // as everyone does in a channel or on a page.
  p.second = project && !m.isGuest ? p.roleLabel : qs(m.email);
  const QString sheet = sheetName(f);
  // Leaving comes before editing, so it is offered to a viewer who may not edit too, a guest for
  // one. Both the caller's flag and the channel's own canLeave must agree.
  if (m.isMe && f.subject.kind == Kind::channel && canLeave && f.channel && f.channel->canLeave) {
    p.end = SharePerson::End::leave;
    p.help = QStringLiteral("Leave ") + sheet;
  } else if (canEdit(f)) {
    if (project) {
      p.end = SharePerson::End::roleMenu;
    } else if (!m.isMe && !(f.subject.kind == Kind::channel && f.channel &&
                            f.channel->kind == ChannelKindRecord::public_ && !m.isGuest)) {
      // In a public channel this is reached for guests alone, since the other members are listed
      // for being in the workspace, not for being in memberIds.
      p.end = SharePerson::End::remove;
      p.help = f.subject.kind == Kind::channel
                   ? QStringLiteral("Take ") + p.name + QStringLiteral(" out of ") + sheet
                   : QStringLiteral("Stop sharing with ") + p.name;
    }
  }
  return p;
}

ShareSheetLogic::ShareSheetLogic(QObject* parent)
    : QObject(parent),
      listed_(app::KeyedList::of<SharePerson>(this)),
      results_(app::KeyedList::of<ShareMatch>(this)) {}

ShareSheetLogic::~ShareSheetLogic() = default;

void ShareSheetLogic::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  if (model_) model_->disconnect(this);
  model_ = model;
  if (model_) {
    connect(model_, &app::SessionCore::reloadsChanged, this, &ShareSheetLogic::load);
    connect(model_, &app::SessionCore::membersChanged, this, [this] {
      // Folding goes first: readModel() ends in rebuild(), which searches the folded names by
      // member index.
      refold();
      readModel();
    });
    connect(model_, &app::SessionCore::sidebarChanged, this, &ShareSheetLogic::readModel);
    connect(model_, &app::SessionCore::isAdminChanged, this, &ShareSheetLogic::readModel);
    if (auto* d = model_->state<app::DocPages>())
      connect(d, &app::DocPages::openDocChanged, this, &ShareSheetLogic::readModel);
  }
  refold();
  Q_EMIT appChanged();
  load();
}

void ShareSheetLogic::setKind(int kind) {
  // The range is checked before the cast, so subject_.kind can't take a number outside the three
  // kinds the switches handle.
  if (kind < 0 || kind > 2 || kind == this->kind()) return;
  subject_.kind = static_cast<Kind>(kind);
  Q_EMIT subjectChanged();
  load();
}

void ShareSheetLogic::setSubjectId(const QString& id) {
  if (app::str(id) == subject_.id) return;
  subject_.id = app::str(id);
  Q_EMIT subjectChanged();
  load();
}

void ShareSheetLogic::setHasLeave(bool on) {
  if (on == hasLeave_) return;
  hasLeave_ = on;
  rebuild();
}

void ShareSheetLogic::setQuery(const QString& q) {
  if (q == query_) return;
  query_ = q;
  Q_EMIT queryChanged();
  rebuild();
}

void ShareSheetLogic::refold() {
  folded_.clear();
  if (!model_) return;
  folded_.reserve(model_->members().size());
  for (const auto& m : model_->members())
    folded_.push_back({folded(qs(m.name)), folded(qs(m.fullName)), folded(qs(m.email))});
}

void ShareSheetLogic::load() {
  if (!model_ || !model_->client() || !model_->workspaceId()) {
    readModel();
    return;
  }
  const auto& client = *model_->client();
  const auto& ws = *model_->workspaceId();
  // Only the current kind's record is fetched; a page comes from the open document in readModel().
  // A record left over from another kind is passed over, since readers look at the subject's kind
  // first.
  if (subject_.kind == Kind::project) {
    auto read = client.project(ws, subject_.id);
    // The read is an outcome around an optional, so a failed read and a project that isn't there
    // both end as no project.
    facts_.project = read ? *read : std::nullopt;
  } else if (subject_.kind == Kind::channel) {
    auto read = client.channelInfo(ws, subject_.id);
    facts_.channel = read ? std::optional(*read) : std::nullopt;
  }
  readModel();
}

void ShareSheetLogic::readModel() {
  facts_.subject = subject_;
  if (model_) {
    // Replacing the members leaves the pointers in matches_ stale until rebuild() below refills
    // them, so nothing may read matches_ in between.
    facts_.members = model_->members();
    const auto& sidebar = model_->sidebar();
    facts_.viewerIsGuest = sidebar && sidebar->isGuest;
    facts_.workspace = sidebar ? qs(sidebar->workspaceName) : QStringLiteral("the workspace");
    facts_.isAdmin = model_->isAdmin();
    const auto* d = model_->state<app::DocPages>();
    const auto& open = d ? d->openDoc() : std::optional<DocPage>();
    // The open document counts only if it is the sheet's own page; another page being open must
    // not lend its access to this sheet.
    facts_.doc =
        subject_.kind == Kind::page && open && open->id == subject_.id ? open : std::nullopt;
  }
  rebuild();
}

void ShareSheetLogic::rebuild() {
  std::vector<SharePerson> people;
  for (const auto* m : listedPeople(facts_)) people.push_back(personRow(facts_, *m, hasLeave_));
  listed_->assign(people);
  // found() indexes folded_ by member position, so it runs only when the sizes agree. After the
  // model is taken away folded_ is empty while facts_ still has its members, and the search is
  // skipped.
  matches_ = folded_.size() == facts_.members.size() ? found(facts_, folded_, query_)
                                                     : std::vector<const MemberRecord*>{};
  std::vector<ShareMatch> shown;
  // Five are shown at most, but matches_ keeps them all: with 8 matches the list has 5 rows, and
  // submit() takes the first of either.
  for (std::size_t i = 0; i < matches_.size() && i < 5; ++i) {
    const auto& m = *matches_[i];
    shown.push_back(
        {qs(m.userId), app::memberName(m), app::memberDisplayName(m),
         qs(m.email) + QStringLiteral(" \u00B7 ") +
             (m.isGuest ? QStringLiteral("Guest") : QStringLiteral("in the workspace"))});
  }
  results_->assign(shown);
  email_ = newAddress(facts_, query_);
  access_ = accessRow(facts_);
  Q_EMIT changed();
}

QString ShareSheetLogic::crumbName() const {
  switch (subject_.kind) {
    case Kind::project:
      return facts_.project ? qs(facts_.project->name) : QStringLiteral("Project");
    case Kind::channel:
      return facts_.channel ? qs(facts_.channel->title) : QStringLiteral("Channel");
    case Kind::page:
      return sheetName(facts_);
  }
  return {};
}

QString ShareSheetLogic::crumbSymbol() const {
  switch (subject_.kind) {
    case Kind::project:
      return QStringLiteral("checkmark.circle");
    case Kind::channel:
      return facts_.channel && facts_.channel->kind == ChannelKindRecord::private_
                 ? QStringLiteral("lock")
                 : QStringLiteral("number");
    case Kind::page:
      return QStringLiteral("doc.text");
  }
  return {};
}

QString ShareSheetLogic::prompt() const {
  return editable() ? QStringLiteral("Add people by name or email")
                    : QStringLiteral("Invite by email");
}

bool ShareSheetLogic::showResults() const {
  return !query_.isEmpty() && (email_ || !matches_.empty());
}

bool ShareSheetLogic::onlyAsk() const { return !facts_.isAdmin && email_ && matches_.empty(); }

bool ShareSheetLogic::emailValid() const { return email_ && emails::valid(*email_); }

bool ShareSheetLogic::emailDone() const {
  if (!email_) return false;
  // The two sets are kept apart, so an address someone asked about isn't shown as invited if that
  // person becomes an admin.
  return facts_.isAdmin ? invited_.contains(*email_) : asked_.contains(*email_);
}

QString ShareSheetLogic::emailTitle() const {
  if (!email_) return {};
  if (facts_.isAdmin)
    return (emailDone() ? QStringLiteral("Invited ") : QStringLiteral("Invite ")) + *email_;
  return *email_ + QStringLiteral(" isn't in ") + facts_.workspace;
}

QString ShareSheetLogic::emailDetail() const {
  if (!email_) return {};
  if (facts_.isAdmin)
    return emailDone() ? QStringLiteral("They'll get an email. Once they join, they're here.")
                       : QStringLiteral("Not in ") + facts_.workspace +
                             QStringLiteral(" yet. Joins as a guest who sees only this ") +
                             placeWord(subject_.kind) + u'.';
  const QString first = firstName(*email_);
  return emailDone()
             ? QStringLiteral("Asked. We'll add ") + first + QStringLiteral(" here once they join.")
             : QStringLiteral("Only admins can invite people. Ask them and we'll add ") + first +
                   QStringLiteral(" here once they join.");
}

std::string ShareSheetLogic::subjectKey() const { return subject_.link(); }

void ShareSheetLogic::copyLink() {
  app::platform::copyText(link());
  copied_ = true;
  Q_EMIT changed();
}

void ShareSheetLogic::submit() {
  // A valid address wins over matches, so it is invited or asked about even when people match the
  // text. Half an address falls through to the first match, as does a member's full address, for
  // which email_ is empty.
  if (email_ && emails::valid(*email_)) {
    if (facts_.isAdmin)
      invite(*email_);
    else
      ask(*email_);
    return;
  }
  if (!matches_.empty()) add(qs(matches_.front()->userId));
}

// Rebuilding emits changed(), after which the titles that read emailDone() can be computed anew.
// The email must be spelled as in email_, lowercase, or the mark isn't found.
void ShareSheetLogic::setEmailDone(const QString& email, bool invitedNotAsked) {
  (invitedNotAsked ? invited_ : asked_).insert(email);
  rebuild();
}

void ShareSheetLogic::invite(const QString& email) {
  if (!emails::valid(email) || !model_) return;
  auto* sharing = model_->state<SharingState>();
  if (!sharing) return;
  const auto k = subject_.kind == Kind::project   ? ShareTarget::Kind::project
                 : subject_.kind == Kind::channel ? ShareTarget::Kind::channel
                                                  : ShareTarget::Kind::page;
  ShareTarget target{k, subject_.id, app::str(name()), std::nullopt};
  (void)inviteTask(this, sharing, app::str(email), std::move(target));
}

// Everything the task needs is passed by value, because code after co_await runs when the caller's
// references may be gone. The sheet may close meanwhile: the invitation still goes out, the mark
// is skipped, and bumpMembers() doesn't depend on the sheet.
QCoro::Task<> ShareSheetLogic::inviteTask(QPointer<ShareSheetLogic> self,
                                          QPointer<SharingState> state, std::string email,
                                          ShareTarget target) {
  std::vector<std::string> to{email};
  std::vector<ShareTarget> access{std::move(target)};
  auto sending = state->invite(std::move(to), InviteRole::guest, std::move(access), std::string());
  const bool ok = co_await sending;
  if (!ok) co_return;
  if (self) self->setEmailDone(qs(email), true);
  if (state) state->bumpMembers();
}

void ShareSheetLogic::ask(const QString& email) {
  if (!model_) return;
  (void)askTask(this, model_, app::str(email), subject_);
}

QCoro::Task<> ShareSheetLogic::askTask(QPointer<ShareSheetLogic> self,
                                       QPointer<app::SessionCore> model, std::string email,
                                       ShareSubject subject) {
  auto pending = model->attempt([=](const VuskClient& c, const std::string& ws) {
    return c.askAdmin(ws, email, std::string(subject.word()), subject.id);
  });
  const auto done = co_await pending;
  if (done && self) self->setEmailDone(qs(email), false);
}

namespace {

// The subject's people changes, each reading the core's record as it starts: an earlier
// change's copy is already there, pending or stored.
struct PeopleChanges {
  QPointer<app::SessionCore> model;
  ShareSubject subject;

  [[nodiscard]] std::optional<ProjectInfo> project() const {
    if (!model || !model->client() || !model->workspaceId()) return std::nullopt;
    auto read = model->client()->project(*model->workspaceId(), subject.id);
    return read ? *read : std::nullopt;
  }
  [[nodiscard]] std::optional<DocPage> page() const {
    if (!model || !model->client() || !model->workspaceId()) return std::nullopt;
    auto read = model->client()->docPage(*model->workspaceId(), subject.id);
    return read ? *read : std::nullopt;
  }
  [[nodiscard]] QCoro::Task<bool> members(std::vector<std::string> ids) const {
    // The project's id is copied into the lambda by name; using subject.id inside would capture
    // this instead, and tie the call to this object's lifetime.
    auto pending = model->attempt([=, id = subject.id](const VuskClient& c, const std::string& ws) {
      return c.setProjectMembers(ws, id, ids);
    });
    co_return (co_await pending).has_value();
  }
  [[nodiscard]] QCoro::Task<bool> lead(std::optional<std::string> user) const {
    auto pending = model->attempt([=, id = subject.id](const VuskClient& c, const std::string& ws) {
      return c.setProjectLead(ws, id, user);
    });
    co_return (co_await pending).has_value();
  }
  [[nodiscard]] QCoro::Task<bool> access(bool restricted, std::vector<std::string> people) const {
    auto pending = model->attempt([=, id = subject.id](const VuskClient& c, const std::string& ws) {
      return c.setPageAccess(ws, id, restricted, people);
    });
    co_return (co_await pending).has_value();
  }
};

QCoro::Task<> projectAdd(PeopleChanges changes, std::string user) {
  const auto p = changes.project();
  std::vector<std::string> ids(1, user);
  if (p) ids.insert(ids.end(), p->memberIds.begin(), p->memberIds.end());
  co_await changes.members(std::move(ids));
}

QCoro::Task<> channelChange(PeopleChanges changes, std::string user, bool adding,
                            QPointer<ShareSheetLogic> sheet) {
  auto pending = changes.model->attempt(
      [=, id = changes.subject.id](const VuskClient& c, const std::string& ws) {
        return adding ? c.addChannelMembers(ws, id, std::vector<std::string>(1, user))
                      : c.removeChannelMember(ws, id, user);
      });
  co_await pending;
  // The channel is read again whatever the outcome.
  if (sheet) sheet->load();
}

QCoro::Task<> pageAdd(PeopleChanges changes, std::string user) {
  const auto d = changes.page();
  // With no stored page to read, nothing is written: sending a list of the new person alone would
  // drop the others.
  if (!d) co_return;
  std::vector<std::string> people(1, user);
  people.insert(people.end(), d->sharedWith.begin(), d->sharedWith.end());
  co_await changes.access(d->restricted, std::move(people));
}

QCoro::Task<> projectLead(PeopleChanges changes, std::optional<std::string> user) {
  const auto p = changes.project();
  std::vector<std::string> ids = p ? p->memberIds : std::vector<std::string>{};
  // The lead who steps down stays on the project.
  if (p && p->leadId && std::find(ids.begin(), ids.end(), *p->leadId) == ids.end())
    ids.push_back(*p->leadId);
  // The list was read before this call, while the record still named the old lead. With lead b and
  // members a, c, making a the lead writes a, c, b; if the lead change fails the members aren't
  // touched.
  if (!co_await changes.lead(user)) co_return;
  co_await changes.members(std::move(ids));
}

QCoro::Task<> projectRemove(PeopleChanges changes, std::string user) {
  const auto p = changes.project();
  std::vector<std::string> ids = p ? p->memberIds : std::vector<std::string>{};
  std::erase(ids, user);
  // A lead who is removed loses the lead first; if that fails the list is left alone, so the
  // project doesn't keep a lead who isn't on it.
  if (p && p->leadId == user && !co_await changes.lead(std::nullopt)) co_return;
  co_await changes.members(std::move(ids));
}

QCoro::Task<> pageRemove(PeopleChanges changes, std::string user) {
  const auto d = changes.page();
  if (!d) co_return;
  std::vector<std::string> people = d->sharedWith;
  std::erase(people, user);
  co_await changes.access(d->restricted, std::move(people));
}

QCoro::Task<> pageRule(PeopleChanges changes, bool restricted, std::vector<std::string> guests) {
  const auto d = changes.page();
  // Compared with the record as stored at this turn, since an earlier change may have set the rule
  // already.
  if (!d || d->restricted == restricted) co_return;
  // Restricting keeps the whole list. Opening filters it: with a, g and b shared and only g a
  // guest, g alone stays, and restricting again doesn't bring a and b back.
  std::vector<std::string> people;
  // An open page keeps its guests only: the others see it anyway.
  for (const auto& id : d->sharedWith)
    if (restricted || std::find(guests.begin(), guests.end(), id) != guests.end())
      people.push_back(id);
  co_await changes.access(restricted, std::move(people));
}

}  // namespace

void ShareSheetLogic::add(const QString& userId) {
  // Clearing the query rebuilds the sheet and matches_ with it, so userId must not refer into a
  // match; submit() passes a copied string.
  setQuery(QString());
  change(app::str(userId), true);
}

void ShareSheetLogic::remove(const QString& userId) { change(app::str(userId), false); }

void ShareSheetLogic::change(std::string user, bool adding) {
  if (!model_) return;
  auto* sharing = model_->state<SharingState>();
  if (!sharing || (subject_.kind == Kind::page && !facts_.doc)) return;
  const PeopleChanges changes{model_, subject_};
  QPointer<ShareSheetLogic> self(this);
  // The work is passed as a function, so the records are read when it runs and not at the click.
  // The lambda isn't itself a coroutine: it returns the task of one that took its arguments by
  // value, so that task doesn't depend on the lambda's captures.
  sharing->inTurn(subjectKey(), [=]() -> QCoro::Task<> {
    switch (changes.subject.kind) {
      case Kind::project:
        return adding ? projectAdd(changes, user) : projectRemove(changes, user);
      case Kind::channel:
        return channelChange(changes, user, adding, self);
      case Kind::page:
        break;
    }
    return adding ? pageAdd(changes, user) : pageRemove(changes, user);
  });
}

void ShareSheetLogic::setLead(const QString& userId) {
  if (subject_.kind != Kind::project || !model_) return;
  auto* sharing = model_->state<SharingState>();
  if (!sharing) return;
  const PeopleChanges changes{model_, subject_};
  const auto user = app::optStr(userId);
  sharing->inTurn(subjectKey(), [=] { return projectLead(changes, user); });
}

void ShareSheetLogic::setRestricted(bool restricted) {
  // Whoever may not change the page's people may not open it either.
  if (subject_.kind != Kind::page || !facts_.doc || !accessMenu() || !model_) return;
  if (facts_.doc->restricted == restricted) return;
  auto* sharing = model_->state<SharingState>();
  if (!sharing) return;
  const PeopleChanges changes{model_, subject_};
  // The guests are taken now, from the members the sheet holds, because the queued work has no
  // member list of its own.
  std::vector<std::string> guests;
  for (const auto& m : facts_.members)
    if (m.isGuest) guests.push_back(m.userId);
  sharing->inTurn(subjectKey(), [=] { return pageRule(changes, restricted, guests); });
}

}  // namespace vusk::sharing

// Defined after the namespace closes, since a specialization's member can't be defined inside
// sharing; the span views a static array and stays valid as long as the program runs.
std::span<const vusk::app::RowRole<vusk::sharing::SharePerson>>
vusk::app::RowTraits<vusk::sharing::SharePerson>::roles() {
  return sharing::personRoles;
}
std::span<const vusk::app::RowRole<vusk::sharing::ShareMatch>>
vusk::app::RowTraits<vusk::sharing::ShareMatch>::roles() {
  return sharing::matchRoles;
}
