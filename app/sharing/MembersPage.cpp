/*
 * Keeps a members administration record and turns it into two filtered tables and the texts around
 * them. A load asks the core through the session model, and the answer goes through apply(), which
 * stores the record with case-folded copies of its names and addresses, then filter(), which hands
 * the matching rows to the keyed lists. Typing runs filter() alone, with no new fetch. The folded
 * lists run parallel to the record's lists, so they must be rebuilt whenever the record is
 * replaced. The texts are composed on each read, so a change has to be announced by a signal.
 */
#include "app/sharing/MembersPage.h"

#include <array>

#include "app/model/FeatureAsks.h"
#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/platform/Pasteboard.h"
#include "app/sharing/Folding.h"
#include "core/lib.h"
#include "core/sidebar.h"

namespace vusk::sharing {

using app::qs;

namespace {

// Each pair is a role name and the function that draws its value from a record. The derived values
// (roleTitle, detail, menus and the tips) are computed when asked for, so they need no fields of
// their own in the record.
const auto memberRoles = std::to_array<app::RowRole<MemberAdminRecord>>({
    {"userId", [](const MemberAdminRecord& m) { return QVariant(qs(m.userId)); }},
    {"name", [](const MemberAdminRecord& m) { return QVariant(qs(m.name)); }},
    {"avatarId", [](const MemberAdminRecord& m) { return QVariant(qs(m.avatarId)); }},
    {"role", [](const MemberAdminRecord& m) { return QVariant(static_cast<int>(m.role)); }},
    {"roleTitle", [](const MemberAdminRecord& m) { return QVariant(roleTitle(m.role)); }},
    {"owner", [](const MemberAdminRecord& m) { return QVariant(m.owner); }},
    {"isMe", [](const MemberAdminRecord& m) { return QVariant(m.isMe); }},
    {"email", [](const MemberAdminRecord& m) { return QVariant(qs(m.email)); }},
    {"detail", [](const MemberAdminRecord& m) { return QVariant(memberDetail(m)); }},
    {"lastActive", [](const MemberAdminRecord& m) { return QVariant(qs(m.lastActive)); }},
    // The owner's role is not changed here, and nobody removes the owner or themselves.
    {"menus", [](const MemberAdminRecord& m) { return QVariant(!m.owner && !m.isMe); }},
    {"roleTip",
     [](const MemberAdminRecord& m) {
       return QVariant(QStringLiteral("Change ") + qs(m.name) + QStringLiteral("'s role"));
     }},
    {"moreTip",
     [](const MemberAdminRecord& m) { return QVariant(QStringLiteral("More for ") + qs(m.name)); }},
});

const auto inviteRoles = std::to_array<app::RowRole<PendingInviteRecord>>({
    {"inviteId", [](const PendingInviteRecord& i) { return QVariant(qs(i.id)); }},
    {"email", [](const PendingInviteRecord& i) { return QVariant(qs(i.email)); }},
    {"detail", [](const PendingInviteRecord& i) { return QVariant(qs(i.detail)); }},
    {"expires", [](const PendingInviteRecord& i) { return QVariant(qs(i.expires)); }},
    {"expired", [](const PendingInviteRecord& i) { return QVariant(i.expired); }},
    {"revokeTip",
     [](const PendingInviteRecord& i) {
       return QVariant(QStringLiteral("Revoke the invite to ") + qs(i.email));
     }},
});

}  // namespace

QString roleTitle(InviteRole role) {
  switch (role) {
    case InviteRole::member:
      return QStringLiteral("Member");
    case InviteRole::admin:
      return QStringLiteral("Admin");
    case InviteRole::guest:
      return QStringLiteral("Guest");
  }
  // Reached only when the value is none of the enumerators, say a cast integer; such a role reads
  // as "Member". The switch has no default, so a compiler can warn when a new enumerator is left
  // out.
  return QStringLiteral("Member");
}

QString membersSummary(qsizetype members, const QString& workspace) {
  // One member gives "1 person in W"; 0 and 2 both take the plural, "0 people in W" and "2 people
  // in W".
  return QString::number(members) +
         (members == 1 ? QStringLiteral(" person in ") : QStringLiteral(" people in ")) +
         workspace + QStringLiteral(". Only admins see this page.");
}

QString memberDetail(const MemberAdminRecord& m) {
  // Access is added for guests alone and only when there is some, so a guest with none gets no
  // dangling separator dot.
  if (m.role == InviteRole::guest && !m.access.empty())
    return qs(m.email) + QStringLiteral(" \u00B7 ") + qs(m.access);
  return qs(m.email);
}

QString noMatch(const QString& query) {
  return QStringLiteral("No one matches \u201C") + query + QStringLiteral("\u201D");
}

MembersPage::MembersPage(QObject* parent)
    : QObject(parent),
      members_(app::KeyedList::of<MemberAdminRecord>(this)),
      invites_(app::KeyedList::of<PendingInviteRecord>(this)) {}

MembersPage::~MembersPage() = default;

void MembersPage::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  // The old model's connections to this page go before the pointer moves, otherwise its signals
  // would keep triggering loads here.
  if (model_) model_->disconnect(this);
  model_ = model;
  if (model_) {
    connect(model_, &app::SessionCore::sidebarChanged, this, &MembersPage::textsChanged);
    // The state may be null; then no counter triggers a reload, and the page still loads through
    // the call at the end.
    if (auto* s = model_->state<app::MemberLists>())
      connect(s, &app::MemberLists::membersVersionChanged, this, &MembersPage::load);
  }
  Q_EMIT appChanged();
  Q_EMIT textsChanged();
  load();
}

QString MembersPage::workspace() const {
  if (model_ && model_->sidebar()) return qs(model_->sidebar()->workspaceName);
  return QStringLiteral("the workspace");
}

QString MembersPage::summary() const { return membersSummary(memberCount(), workspace()); }

QString MembersPage::removeEntry() const {
  return QStringLiteral("Remove from ") + workspace() + QStringLiteral("\u2026");
}

QString MembersPage::removeMessage() const {
  return QStringLiteral("They leave ") + workspace() +
         QStringLiteral(
             " and lose its channels, projects and docs. Their messages and tasks stay.");
}

QString MembersPage::removeTitle(const QString& name) const {
  return QStringLiteral("Remove ") + name + u'?';
}

QString MembersPage::joinUrl() const { return data_ ? qs(data_->joinUrl) : QString(); }
QString MembersPage::joinLabel() const { return data_ ? qs(data_->joinLabel) : QString(); }
QString MembersPage::emailDomain() const { return data_ ? qs(data_->emailDomain) : QString(); }

QString MembersPage::domainDetail() const {
  return QStringLiteral("People who sign in with a verified @") + emailDomain() +
         QStringLiteral(" email can join as members.");
}

int MembersPage::memberCount() const { return data_ ? static_cast<int>(data_->members.size()) : 0; }
int MembersPage::inviteCount() const { return data_ ? static_cast<int>(data_->invites.size()) : 0; }

void MembersPage::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  Q_EMIT queryChanged();
  filter();
}

QString MembersPage::membersEmpty() const {
  return members_->count() == 0 ? noMatch(query_) : QString();
}

QString MembersPage::invitesEmpty() const {
  if (invites_->count() > 0) return {};
  // An empty table under a search means no match, even when invitations are waiting; the
  // invitation hint is kept for an empty search.
  if (!query_.isEmpty()) return noMatch(query_);
  return QStringLiteral("No invites waiting. Invite people and they'll show here until they join.");
}

void MembersPage::copyJoinUrl() const { app::platform::copyText(joinUrl()); }
void MembersPage::copyEmail(const QString& email) const { app::platform::copyText(email); }

void MembersPage::load() {
  // Without a model nothing is fetched and a record already shown stays. With one, the run takes
  // the next number: if run 1 is still waiting when run 2 starts, runs_ is 2 and run 1's answer is
  // dropped.
  if (!model_) return;
  (void)run(++runs_);
}

QCoro::Task<> MembersPage::run(std::uint64_t number) {
  QPointer<MembersPage> alive(this);
  auto pending = model_->attempt(&VuskClient::membersAdmin);
  auto record = co_await pending;
  // A newer run replaces this one, as leaving the page ends it.
  if (!alive || number != runs_ || !record) co_return;
  apply(std::move(*record));
}

void MembersPage::apply(MembersAdminRecord record) {
  foldedNames_.clear();
  foldedEmails_.clear();
  foldedInvites_.clear();
  foldedNames_.reserve(record.members.size());
  foldedEmails_.reserve(record.members.size());
  for (const auto& m : record.members) {
    foldedNames_.push_back(folded(qs(m.name)));
    foldedEmails_.push_back(folded(qs(m.email)));
  }
  foldedInvites_.reserve(record.invites.size());
  for (const auto& i : record.invites) foldedInvites_.push_back(folded(qs(i.email)));
  // Moved only once folding has read it. The folded lists must match data_ in length and order,
  // because filter() uses one index for both.
  data_ = std::move(record);
  // The tables are refilled before the signals, so whoever reacts to dataChanged finds the rows of
  // the new record.
  filter();
  Q_EMIT dataChanged();
  Q_EMIT textsChanged();
}

void MembersPage::filter() {
  // Pointers into the record: a keystroke copies no member, and kept rows are not compared.
  std::vector<const MemberAdminRecord*> shownMembers;
  std::vector<const PendingInviteRecord*> shownInvites;
  if (data_) {
    const QString q = folded(query_);
    for (std::size_t i = 0; i < data_->members.size(); ++i)
      if (holds(foldedNames_[i], q) || holds(foldedEmails_[i], q))
        shownMembers.push_back(&data_->members[i]);
    for (std::size_t i = 0; i < data_->invites.size(); ++i)
      if (holds(foldedInvites_[i], q)) shownInvites.push_back(&data_->invites[i]);
  }
  // The three functions give the row's key, compare a held record with the new one, and copy a
  // record out. The pointers hold only until data_ is next replaced, so nothing should keep them
  // past this call.
  members_->assignFrom<MemberAdminRecord>(
      shownMembers,
      [](const MemberAdminRecord* m, std::size_t) {
        return app::KeyRef{{}, m->userId};
      },
      [](const MemberAdminRecord& was, const MemberAdminRecord* m) { return was == *m; },
      [](const MemberAdminRecord* m) { return *m; });
  invites_->assignFrom<PendingInviteRecord>(
      shownInvites,
      [](const PendingInviteRecord* i, std::size_t) {
        return app::KeyRef{{}, i->id};
      },
      [](const PendingInviteRecord& was, const PendingInviteRecord* i) { return was == *i; },
      [](const PendingInviteRecord* i) { return *i; });
  Q_EMIT shownChanged();
}

}  // namespace vusk::sharing

std::span<const vusk::app::RowRole<vusk::MemberAdminRecord>>
vusk::app::RowTraits<vusk::MemberAdminRecord>::roles() {
  return sharing::memberRoles;
}
std::span<const vusk::app::RowRole<vusk::PendingInviteRecord>>
vusk::app::RowTraits<vusk::PendingInviteRecord>::roles() {
  return sharing::inviteRoles;
}
