#pragma once
// The logic behind the workspace picker and the join screen: the rows and their lines, loading
// what the person may accept, join or restore, and joining by an invite code.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/onboarding.h"

Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::app {
class SessionCore;
}

namespace vusk::signin {

// "Alpha, Beta and 5 others": the first words of the first two names and the rest counted.
[[nodiscard]] std::string peopleLine(const std::vector<std::string>& names, std::int64_t count);
// "Ada invited you · 3 members", or the count alone.
[[nodiscard]] std::string invitedLine(const WorkspaceCardRecord& card);
// "You deleted it · restore until Mar 5", the day in the given zone and the person's locale.
[[nodiscard]] std::string restoreLine(const WorkspaceCardRecord& card, const std::string& zoneId);
// The text before the first blank, empty pieces skipped; none for a text of blanks only.
[[nodiscard]] std::optional<std::string> firstWord(const std::string& text);
// The note the picker shows for an expired invite.
[[nodiscard]] std::string expiredNote(const WorkspaceCardRecord& workspace);

class WorkspacePicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  // {title, top, rows: [{workspaceId, name, iconId, color, line, action, primary}]}
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(bool anyRows READ anyRows NOTIFY changed)
  Q_PROPERTY(QString busy READ busy NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(QString backTitle READ backTitle NOTIFY modelChanged)
  Q_PROPERTY(QString pickNote READ pickNote NOTIFY modelChanged)
  Q_PROPERTY(QString email READ email NOTIFY modelChanged)

 public:
  explicit WorkspacePicker(QObject* parent = nullptr);
  WorkspacePicker(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] bool loaded() const { return available_.has_value(); }
  [[nodiscard]] QVariantList sections() const;
  [[nodiscard]] bool anyRows() const;
  [[nodiscard]] QString busy() const { return busy_; }
  [[nodiscard]] QString error() const { return error_; }
  [[nodiscard]] QString backTitle() const;
  [[nodiscard]] QString pickNote() const;
  [[nodiscard]] QString email() const;

  Q_INVOKABLE void load();
  // The row's one action: accept, join or restore.
  Q_INVOKABLE void act(const QString& workspaceId);
  Q_INVOKABLE void back();
  Q_INVOKABLE void create();
  Q_INVOKABLE void signOut();

  // The zone the restore dates are shown in; empty: the device's.
  std::string zoneId;
  void setAvailable(AvailableRecord available);

 Q_SIGNALS:
  void appChanged();
  void changed();
  void modelChanged();

 private:
  QCoro::Task<> runLoad();
  QCoro::Task<> run(WorkspaceCardRecord card, bool invite, bool restore);

  QPointer<app::SessionCore> model_;
  std::optional<AvailableRecord> available_;
  QString busy_;
  QString error_;
};

class JoinFlow : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
  Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
  // {name, iconId, color, inviter, memberCount, avatars, people, targets: [{id, name, project,
  // color}]}
  Q_PROPERTY(QVariantMap preview READ previewMap NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)

 public:
  explicit JoinFlow(QObject* parent = nullptr);
  JoinFlow(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString code() const { return code_; }
  void setCode(const QString& code);
  [[nodiscard]] bool hasPreview() const { return preview_.has_value(); }
  [[nodiscard]] QVariantMap previewMap() const;
  [[nodiscard]] bool busy() const { return busy_; }
  [[nodiscard]] QString error() const { return error_; }
  [[nodiscard]] QString email() const;

  Q_INVOKABLE void load();
  Q_INVOKABLE void join();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void signOut();

  // What a preview leads to, the view state aside.
  void showPreview(JoinPreviewRecord preview);

 Q_SIGNALS:
  void appChanged();
  void codeChanged();
  void changed();

 private:
  QCoro::Task<> runLoad(QString code);
  QCoro::Task<> runJoin();

  QPointer<app::SessionCore> model_;
  QString code_;
  std::optional<JoinPreviewRecord> preview_;
  bool busy_ = false;
  QString error_;
};

inline constexpr std::string_view kBadInvite =
    "That invite link doesn't work. It may have been typed wrong, or the workspace is gone.";

}  // namespace vusk::signin
