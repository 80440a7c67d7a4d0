#pragma once
// The members page of the workspace settings: the loaded members administration record, read
// again whenever the members counter moves, the page's texts, and both tables filtered by the
// search text (case-folded once per loaded record).

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"
#include "core/members.h"

namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::sharing {

// "Member", "Admin", "Guest".
[[nodiscard]] QString roleTitle(InviteRole role);
// "N people in W. Only admins see this page." (one person: "person").
[[nodiscard]] QString membersSummary(qsizetype members, const QString& workspace);
// The row's second line: the address, and a guest's access when it has one.
[[nodiscard]] QString memberDetail(const MemberAdminRecord& m);
// "No one matches “q”".
[[nodiscard]] QString noMatch(const QString& query);

class MembersPage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(bool loaded READ loaded NOTIFY dataChanged)
  Q_PROPERTY(QString workspace READ workspace NOTIFY textsChanged)
  Q_PROPERTY(QString summary READ summary NOTIFY textsChanged)
  Q_PROPERTY(QString removeEntry READ removeEntry NOTIFY textsChanged)
  Q_PROPERTY(QString removeMessage READ removeMessage NOTIFY textsChanged)
  Q_PROPERTY(QString joinUrl READ joinUrl NOTIFY dataChanged)
  Q_PROPERTY(QString joinLabel READ joinLabel NOTIFY dataChanged)
  Q_PROPERTY(bool joinLink READ joinLink NOTIFY dataChanged)
  Q_PROPERTY(QString emailDomain READ emailDomain NOTIFY dataChanged)
  Q_PROPERTY(QString domainDetail READ domainDetail NOTIFY dataChanged)
  Q_PROPERTY(bool domainJoin READ domainJoin NOTIFY dataChanged)
  Q_PROPERTY(int memberCount READ memberCount NOTIFY dataChanged)
  Q_PROPERTY(int inviteCount READ inviteCount NOTIFY dataChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(vusk::app::KeyedList* members READ members CONSTANT)
  Q_PROPERTY(vusk::app::KeyedList* invites READ invites CONSTANT)
  Q_PROPERTY(QString membersEmpty READ membersEmpty NOTIFY shownChanged)
  Q_PROPERTY(QString invitesEmpty READ invitesEmpty NOTIFY shownChanged)

 public:
  explicit MembersPage(QObject* parent = nullptr);
  ~MembersPage() override;

  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);

  [[nodiscard]] const std::optional<MembersAdminRecord>& data() const { return data_; }
  [[nodiscard]] bool loaded() const { return data_.has_value(); }
  [[nodiscard]] QString workspace() const;
  [[nodiscard]] QString summary() const;
  [[nodiscard]] QString removeEntry() const;
  [[nodiscard]] QString removeMessage() const;
  [[nodiscard]] QString joinUrl() const;
  [[nodiscard]] QString joinLabel() const;
  [[nodiscard]] bool joinLink() const { return data_ && data_->joinLink; }
  [[nodiscard]] QString emailDomain() const;
  [[nodiscard]] QString domainDetail() const;
  [[nodiscard]] bool domainJoin() const { return data_ && data_->domainJoin; }
  [[nodiscard]] int memberCount() const;
  [[nodiscard]] int inviteCount() const;
  [[nodiscard]] QString query() const { return query_; }
  void setQuery(const QString& query);
  [[nodiscard]] app::KeyedList* members() const { return members_.get(); }
  [[nodiscard]] app::KeyedList* invites() const { return invites_.get(); }
  [[nodiscard]] QString membersEmpty() const;
  [[nodiscard]] QString invitesEmpty() const;

  Q_INVOKABLE [[nodiscard]] QString removeTitle(const QString& name) const;
  // Puts the join address on the clipboard.
  Q_INVOKABLE void copyJoinUrl() const;
  Q_INVOKABLE void copyEmail(const QString& email) const;
  // Fetches the record; a run that a newer one replaced, or that ends after the page went,
  // changes nothing.
  Q_INVOKABLE void load();
  // Shows a loaded record: what a load ends with.
  void apply(MembersAdminRecord record);

 Q_SIGNALS:
  void appChanged();
  void dataChanged();
  void textsChanged();
  void queryChanged();
  void shownChanged();

 private:
  QCoro::Task<> run(std::uint64_t number);
  void filter();

  QPointer<app::SessionCore> model_;
  std::optional<MembersAdminRecord> data_;
  // The folded names and addresses of data_'s members, and its invitations' addresses.
  std::vector<QString> foldedNames_, foldedEmails_, foldedInvites_;
  QString query_;
  std::uint64_t runs_ = 0;
  std::unique_ptr<app::KeyedList> members_, invites_;
};

}  // namespace vusk::sharing

template <>
struct vusk::app::RowTraits<vusk::MemberAdminRecord> {
  static KeyRef key(const MemberAdminRecord& m, std::size_t) { return {{}, m.userId}; }
  static std::span<const RowRole<MemberAdminRecord>> roles();
};
template <>
struct vusk::app::RowTraits<vusk::PendingInviteRecord> {
  static KeyRef key(const PendingInviteRecord& i, std::size_t) { return {{}, i.id}; }
  static std::span<const RowRole<PendingInviteRecord>> roles();
};
