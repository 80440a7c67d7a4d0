#pragma once
// One share sheet's state: its subject's loaded record, who is listed, who may be added and who
// the search finds, the new address to invite or ask for, the access row, and the people
// changes, which go out one at a time per subject, each built from the core's record of the
// moment it starts (so a second add before the reload keeps the first).

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"
#include "app/model/QmlValue.h"
#include "app/sharing/ShareSubject.h"
#include "app/sharing/ShareTarget.h"
#include "core/channels.h"
#include "core/chat.h"
#include "core/docs.h"
#include "core/projects.h"

namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::sharing {

class SharingState;

// What the sheet's rules read.
struct SheetFacts {
  ShareSubject subject;
  std::optional<ProjectInfo> project;
  std::optional<ChannelInfo> channel;
  std::optional<DocPage> doc;  // the open page, when it is the subject
  std::span<const MemberRecord> members;
  bool viewerIsGuest = false;
  bool isAdmin = false;
  QString workspace = QStringLiteral("the workspace");
};

// A member's searchable texts, folded, in the order of `SheetFacts::members`.
struct FoldedMember {
  QString name, fullName, email;
};

[[nodiscard]] std::vector<const MemberRecord*> listedPeople(const SheetFacts& f);
[[nodiscard]] bool canEdit(const SheetFacts& f);
[[nodiscard]] std::vector<const MemberRecord*> addable(const SheetFacts& f);
// The candidates whose name, full name or address holds the trimmed query; none while the
// sheet cannot add anyone.
[[nodiscard]] std::vector<const MemberRecord*> found(const SheetFacts& f,
                                                     std::span<const FoldedMember> folded,
                                                     const QString& query);
// The trimmed, lower-cased query when it has an at sign and is nobody's address.
[[nodiscard]] std::optional<QString> newAddress(const SheetFacts& f, const QString& query);
// The ask row's name for an address: sales.team+eu@x gives "Sales".
[[nodiscard]] QString firstName(const QString& email);
[[nodiscard]] QString sheetName(const SheetFacts& f);
// "1 person", "3 people".
[[nodiscard]] QString peopleHeader(qsizetype count);

struct AccessRow {
  bool shown = false;
  QString symbol, title, detail;
  bool choosable = false;  // an open or restricted page of its own
};
[[nodiscard]] AccessRow accessRow(const SheetFacts& f);

// One listed person as the list draws it.
struct SharePerson {
  enum class End : std::uint8_t { none, leave, roleMenu, remove };
  QString userId, name, display, second, roleLabel, help;
  bool isMe = false, isGuest = false, isLead = false;
  End end = End::none;
  bool operator==(const SharePerson&) const = default;
};
[[nodiscard]] SharePerson personRow(const SheetFacts& f, const MemberRecord& m, bool canLeave);

// One search result.
struct ShareMatch {
  QString userId, name, display, detail;
  bool operator==(const ShareMatch&) const = default;
};

class ShareSheetLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  // 0 project, 1 channel, 2 page.
  Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY subjectChanged)
  Q_PROPERTY(QString subjectId READ subjectId WRITE setSubjectId NOTIFY subjectChanged)
  Q_PROPERTY(bool hasLeave READ hasLeave WRITE setHasLeave NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(bool copied READ copied NOTIFY changed)
  Q_PROPERTY(QString link READ link NOTIFY subjectChanged)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString crumbName READ crumbName NOTIFY changed)
  Q_PROPERTY(QString crumbSymbol READ crumbSymbol NOTIFY changed)
  Q_PROPERTY(bool editable READ editable NOTIFY changed)
  Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY changed)
  Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
  Q_PROPERTY(vusk::app::KeyedList* listed READ listed CONSTANT)
  Q_PROPERTY(vusk::app::KeyedList* results READ results CONSTANT)
  Q_PROPERTY(QString peopleHeader READ header NOTIFY changed)
  Q_PROPERTY(bool showResults READ showResults NOTIFY changed)
  Q_PROPERTY(bool onlyAsk READ onlyAsk NOTIFY changed)
  Q_PROPERTY(QString newEmail READ newEmail NOTIFY changed)
  Q_PROPERTY(bool emailValid READ emailValid NOTIFY changed)
  Q_PROPERTY(bool emailDone READ emailDone NOTIFY changed)
  Q_PROPERTY(QString emailTitle READ emailTitle NOTIFY changed)
  Q_PROPERTY(QString emailDetail READ emailDetail NOTIFY changed)
  Q_PROPERTY(bool accessShown READ accessShown NOTIFY changed)
  Q_PROPERTY(QString accessSymbol READ accessSymbol NOTIFY changed)
  Q_PROPERTY(QString accessTitle READ accessTitle NOTIFY changed)
  Q_PROPERTY(QString accessDetail READ accessDetail NOTIFY changed)
  Q_PROPERTY(bool accessMenu READ accessMenu NOTIFY changed)
  Q_PROPERTY(bool restricted READ restricted NOTIFY changed)
  Q_PROPERTY(QString everyone READ everyone NOTIFY changed)

 public:
  explicit ShareSheetLogic(QObject* parent = nullptr);
  ~ShareSheetLogic() override;

  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  [[nodiscard]] int kind() const { return static_cast<int>(subject_.kind); }
  void setKind(int kind);
  [[nodiscard]] QString subjectId() const { return app::qs(subject_.id); }
  void setSubjectId(const QString& id);
  [[nodiscard]] bool hasLeave() const { return hasLeave_; }
  void setHasLeave(bool on);
  [[nodiscard]] QString query() const { return query_; }
  void setQuery(const QString& q);
  [[nodiscard]] bool copied() const { return copied_; }
  [[nodiscard]] QString link() const { return app::qs(subject_.link()); }
  [[nodiscard]] QString name() const { return sheetName(facts_); }
  [[nodiscard]] QString crumbName() const;
  [[nodiscard]] QString crumbSymbol() const;
  [[nodiscard]] bool editable() const { return canEdit(facts_); }
  [[nodiscard]] bool isAdmin() const { return facts_.isAdmin; }
  [[nodiscard]] QString prompt() const;
  [[nodiscard]] app::KeyedList* listed() const { return listed_.get(); }
  [[nodiscard]] app::KeyedList* results() const { return results_.get(); }
  [[nodiscard]] QString header() const { return peopleHeader(listed_->count()); }
  [[nodiscard]] bool showResults() const;
  [[nodiscard]] bool onlyAsk() const;
  [[nodiscard]] QString newEmail() const { return email_.value_or(QString()); }
  [[nodiscard]] bool emailValid() const;
  [[nodiscard]] bool emailDone() const;
  [[nodiscard]] QString emailTitle() const;
  [[nodiscard]] QString emailDetail() const;
  [[nodiscard]] bool accessShown() const { return access_.shown; }
  [[nodiscard]] QString accessSymbol() const { return access_.symbol; }
  [[nodiscard]] QString accessTitle() const { return access_.title; }
  [[nodiscard]] QString accessDetail() const { return access_.detail; }
  // Only for someone who may change the page's people: a workspace guest cannot open it.
  [[nodiscard]] bool accessMenu() const { return access_.choosable && editable(); }
  [[nodiscard]] bool restricted() const { return facts_.doc && facts_.doc->restricted; }
  [[nodiscard]] QString everyone() const {
    return QStringLiteral("Everyone in ") + facts_.workspace;
  }
  [[nodiscard]] const SheetFacts& facts() const { return facts_; }
  // The full list of matches (the results show the first five).
  [[nodiscard]] const std::vector<const MemberRecord*>& matches() const { return matches_; }

  // Reads the project or channel again from the cache.
  Q_INVOKABLE void load();
  Q_INVOKABLE void copyLink();
  // Return in the search field.
  Q_INVOKABLE void submit();
  Q_INVOKABLE void add(const QString& userId);
  Q_INVOKABLE void invite(const QString& email);
  Q_INVOKABLE void ask(const QString& email);
  // An empty id: no lead.
  Q_INVOKABLE void setLead(const QString& userId);
  Q_INVOKABLE void remove(const QString& userId);
  Q_INVOKABLE void setRestricted(bool restricted);

 Q_SIGNALS:
  void appChanged();
  void subjectChanged();
  void queryChanged();
  void changed();

 private:
  void readModel();
  void refold();
  void rebuild();
  void setEmailDone(const QString& email, bool invitedNotAsked);
  // Adds or takes away one person, in the subject's turn.
  void change(std::string user, bool adding);
  [[nodiscard]] std::string subjectKey() const;
  static QCoro::Task<> inviteTask(QPointer<ShareSheetLogic> self, QPointer<SharingState> state,
                                  std::string email, ShareTarget target);
  static QCoro::Task<> askTask(QPointer<ShareSheetLogic> self, QPointer<app::SessionCore> model,
                               std::string email, ShareSubject subject);

  QPointer<app::SessionCore> model_;
  ShareSubject subject_;
  bool hasLeave_ = false;
  QString query_;
  bool copied_ = false;
  QSet<QString> asked_, invited_;
  SheetFacts facts_;
  std::vector<FoldedMember> folded_;
  std::vector<const MemberRecord*> matches_;
  std::optional<QString> email_;
  AccessRow access_;
  std::unique_ptr<app::KeyedList> listed_, results_;
};

}  // namespace vusk::sharing

template <>
struct vusk::app::RowTraits<vusk::sharing::SharePerson> {
  static QString key(const sharing::SharePerson& p, std::size_t) { return p.userId; }
  static std::span<const RowRole<sharing::SharePerson>> roles();
};
template <>
struct vusk::app::RowTraits<vusk::sharing::ShareMatch> {
  static QString key(const sharing::ShareMatch& m, std::size_t) { return m.userId; }
  static std::span<const RowRole<sharing::ShareMatch>> roles();
};
