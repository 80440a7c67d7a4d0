#pragma once
// What the people views show, worked out here so the views only lay it out: the directory's
// list with its search and zone limit (`PeopleListLogic`, made by the people view, whose query and
// zones live and die with it) and one member's profile card (`ProfileLogic`). Both read again
// whenever the members, the calls, the preferences, the sidebar or the choice they follow move.

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/model/KeyedList.h"
#include "core/chat.h"

namespace vusk::app {
class SessionCore;
}

namespace vusk::people {

class PeopleState;
struct Now;

// One row of the list: the member and what their row shows now.
struct PersonRowData {
  MemberRecord member;
  QString displayName;
  int presence = 0;
  int lineForm = 0;  // away, status, presence
  QString lineEmoji;
  QString lineText;
  QString time;  // "3:07 PM · Paris"; empty without a zone
  bool late = false;
  bool selected = false;

  bool operator==(const PersonRowData&) const = default;
};
[[nodiscard]] PersonRowData rowOf(const MemberRecord& m, const Now& now,
                                  const std::optional<std::string>& selected);

// Shared by the two faces: the session core they read and its people state.
class PeopleLogic : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)

 public:
  using QObject::QObject;
  [[nodiscard]] QObject* app() const { return app_; }
  void setApp(QObject* app);

 Q_SIGNALS:
  void appChanged();

 protected:
  [[nodiscard]] app::SessionCore* core() const;
  [[nodiscard]] PeopleState* state() const;
  virtual void reload() = 0;

 private:
  QPointer<QObject> app_;
};

class PeopleListLogic : public vusk::people::PeopleLogic {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QStringList zones READ zones WRITE setZones NOTIFY zonesChanged)
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(QString zoneLabel READ zoneLabel NOTIFY changed)
  Q_PROPERTY(QVariantList zoneOptions READ zoneOptions NOTIFY changed)
  // The member the pane shows: the selection while it names a member, listed or not.
  Q_PROPERTY(QString paneUserId READ paneUserId NOTIFY changed)

 public:
  explicit PeopleListLogic(QObject* parent = nullptr);
  ~PeopleListLogic() override;

  [[nodiscard]] const QString& query() const { return query_; }
  void setQuery(const QString& query);
  [[nodiscard]] const QStringList& zones() const { return zones_; }
  void setZones(const QStringList& zones);
  [[nodiscard]] QAbstractItemModel* rows() const;
  [[nodiscard]] int count() const;
  [[nodiscard]] QString emptyText() const;
  [[nodiscard]] const QString& zoneLabel() const { return zoneLabel_; }
  [[nodiscard]] const QVariantList& zoneOptions() const { return zoneOptions_; }
  [[nodiscard]] const QString& paneUserId() const { return paneUserId_; }

  // On coming on screen: a selection naming no member becomes the first listed, or none.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void toggleZone(const QString& id);
  Q_INVOKABLE void select(const QString& userId);
  // The ids listed, in order, for tests and the appear rule.
  [[nodiscard]] std::vector<std::string> listed() const { return listed_; }

 Q_SIGNALS:
  void queryChanged();
  void zonesChanged();
  void changed();

 protected:
  void reload() override;

 private:
  QString query_;
  QStringList zones_;
  std::unique_ptr<app::KeyedList> rows_;
  std::vector<std::string> listed_;
  QString zoneLabel_;
  QVariantList zoneOptions_;
  QString paneUserId_;
};

class ProfileLogic : public vusk::people::PeopleLogic {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged)
  Q_PROPERTY(bool known READ known NOTIFY changed)
  Q_PROPERTY(QVariant member READ member NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QString modalTitle READ modalTitle NOTIFY changed)
  Q_PROPERTY(QString goesBy READ goesBy NOTIFY changed)
  Q_PROPERTY(int presence READ presence NOTIFY changed)
  Q_PROPERTY(QString presenceTitle READ presenceTitle NOTIFY changed)
  Q_PROPERTY(QColor dotColor READ dotColor NOTIFY changed)
  Q_PROPERTY(QString zoneLine READ zoneLine NOTIFY changed)
  Q_PROPERTY(bool late READ late NOTIFY changed)
  Q_PROPERTY(QString localDetail READ localDetail NOTIFY changed)
  // "ooo", "status" or "".
  Q_PROPERTY(QString notice READ notice NOTIFY changed)
  Q_PROPERTY(QVariant ooo READ ooo NOTIFY changed)
  Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
  Q_PROPERTY(QString statusEmoji READ statusEmoji NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(QString statusUntil READ statusUntil NOTIFY changed)
  // [{id, title, symbol, tooltip, primary}]; an empty symbol is the headset.
  Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)

 public:
  explicit ProfileLogic(QObject* parent = nullptr);
  [[nodiscard]] const QString& userId() const { return userId_; }
  void setUserId(const QString& id);

  [[nodiscard]] bool known() const { return m_.has_value(); }
  [[nodiscard]] QVariant member() const;
  [[nodiscard]] QString displayName() const;
  [[nodiscard]] QString modalTitle() const;
  [[nodiscard]] QString goesBy() const;
  [[nodiscard]] int presence() const { return presence_; }
  [[nodiscard]] QString presenceTitle() const;
  [[nodiscard]] QColor dotColor() const;
  [[nodiscard]] const QString& zoneLine() const { return zoneLine_; }
  [[nodiscard]] bool late() const { return late_; }
  [[nodiscard]] const QString& localDetail() const { return localDetail_; }
  [[nodiscard]] QString notice() const;
  [[nodiscard]] QVariant ooo() const;
  [[nodiscard]] QString bannerTitle() const;
  [[nodiscard]] QString statusEmoji() const;
  [[nodiscard]] QString statusText() const;
  [[nodiscard]] QString statusUntil() const;
  [[nodiscard]] const QVariantList& buttons() const { return buttons_; }

 Q_SIGNALS:
  void userIdChanged();
  void changed();

 protected:
  void reload() override;

 private:
  QString userId_;
  std::optional<MemberRecord> m_;
  int presence_ = 0;
  QString zoneLine_;
  bool late_ = false;
  QString localDetail_;
  QVariantList buttons_;
};

}  // namespace vusk::people
