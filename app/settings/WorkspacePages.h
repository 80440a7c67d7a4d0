#pragma once
// The General and Security pages and the two owner's editors: the name saved 0.6 s after the last
// keystroke, the address on Return or leaving its field, the icon's upload and removal, the
// switches and permission menus as one-field patches, the pick of the new owner and the typed
// confirmation of the deletion. The rules are free functions, so tests check them without a page.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <optional>
#include <string>
#include <vector>

#include "core/admin.h"
#include "core/members.h"

namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::settings {

class SettingsState;

namespace GeneralRules {
// The name a keystroke would save, once its wait ends: none while nothing is loaded, without a
// record, for a name blank once trimmed or the stored name.
[[nodiscard]] std::optional<std::string> nameToSave(const QString& typed,
                                                    const WorkspaceSettingsRecord* record,
                                                    bool loaded);
// The address to save: trimmed and lower-cased; none without a record, when empty or stored.
[[nodiscard]] std::optional<std::string> slugToSave(const QString& typed,
                                                    const WorkspaceSettingsRecord* record);
[[nodiscard]] QString subtitle(const WorkspaceSettingsRecord* record);
}  // namespace GeneralRules

namespace SecurityRules {
// The six controls that write, in page order: the two sign-in methods, then the permissions.
enum class Control : std::uint8_t {
  signInApple,
  signInGoogle,
  projectsAdminsOnly,
  publicChannelsAdminsOnly,
  labelsAdminsOnly,
  publicDocsAdminsOnly,
};
[[nodiscard]] WorkspaceSettingsPatch patch(Control control, bool value);
// What a control shows: the record's value; without one the sign-ins are on and everything is
// open to members.
[[nodiscard]] bool shown(Control control, const WorkspaceSettingsRecord* record);
}  // namespace SecurityRules

namespace TransferRules {
// The admins who may become owner: neither the owner nor the person, in the answer's order.
[[nodiscard]] std::vector<MemberAdminRecord> candidates(const std::vector<MemberAdminRecord>& all);
// The name's first word; the whole name when it has none.
[[nodiscard]] QString firstWord(const QString& name);
[[nodiscard]] QString explanation(const QString& name, const QString& workspace);
}  // namespace TransferRules

namespace DeleteRules {
// The typed text, trimmed of tabs and Unicode spaces, equals the name exactly; never without one.
[[nodiscard]] bool canSubmit(const QString& typed, const QString& name);
// What the deletion takes away; empty without a record.
[[nodiscard]] QString summary(const WorkspaceSettingsRecord* record);
}  // namespace DeleteRules

// The General page's texts and actions over the session core and its workspace settings.
class GeneralForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY textsChanged)
  Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY textsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY textsChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY recordChanged)
  Q_PROPERTY(QString storedName READ storedName NOTIFY recordChanged)
  Q_PROPERTY(QString iconId READ iconId NOTIFY recordChanged)
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY recordChanged)
  Q_PROPERTY(bool isOwner READ isOwner NOTIFY recordChanged)

 public:
  explicit GeneralForm(QObject* parent = nullptr);
  ~GeneralForm() override;
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString name() const { return name_; }
  // A keystroke: restarts the name's wait, or stops it when nothing is to save.
  void setName(const QString& name);
  [[nodiscard]] QString slug() const { return slug_; }
  void setSlug(const QString& slug);
  [[nodiscard]] bool loaded() const { return loaded_; }
  [[nodiscard]] bool waiting() const { return timer_.isActive(); }
  [[nodiscard]] QString subtitle() const;
  [[nodiscard]] QString storedName() const;
  [[nodiscard]] QString iconId() const;
  [[nodiscard]] bool canRemove() const { return !iconId().isEmpty(); }
  [[nodiscard]] bool isOwner() const;

  // Return in the address field, or the field losing focus.
  Q_INVOKABLE void saveSlug();
  // A picked picture: squared, uploaded as PNG, then made the icon.
  Q_INVOKABLE void upload(const QUrl& file);
  // The upload's second half, for bytes already squared.
  void useIcon(QByteArray png);
  Q_INVOKABLE void removeIcon();
  Q_INVOKABLE void exportWorkspace();

 Q_SIGNALS:
  void appChanged();
  void textsChanged();
  void recordChanged();

 private:
  [[nodiscard]] SettingsState* settings() const;
  [[nodiscard]] const WorkspaceSettingsRecord* record() const;
  void recordMoved();
  void load();
  void fire();
  QPointer<app::SessionCore> model_;
  QString name_, slug_;
  bool loaded_ = false;
  std::optional<std::string> recordId_;
  QTimer timer_;
};

// The Security page's controls: each shows the record and writes one field.
class SecurityRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QVariantList values READ values NOTIFY valuesChanged)

 public:
  explicit SecurityRows(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);
  // The six values in control order.
  [[nodiscard]] QVariantList values() const;
  // Sends the control's one-field patch; what shows changes with the reload after it.
  Q_INVOKABLE void set(int control, bool value);

 Q_SIGNALS:
  void appChanged();
  void valuesChanged();

 private:
  [[nodiscard]] SettingsState* settings() const;
  QPointer<app::SessionCore> model_;
};

// The transfer editor: the admins who may become owner, and the one picked.
class TransferPick : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QVariantList admins READ admins NOTIFY adminsChanged)
  Q_PROPERTY(QString picked READ picked WRITE setPicked NOTIFY pickedChanged)
  Q_PROPERTY(QString pickedName READ pickedName NOTIFY pickedChanged)
  Q_PROPERTY(QString pickedAvatar READ pickedAvatar NOTIFY pickedChanged)
  Q_PROPERTY(QString explanation READ explanation NOTIFY pickedChanged)
  Q_PROPERTY(QString face READ face NOTIFY pickedChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY pickedChanged)

 public:
  explicit TransferPick(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);
  [[nodiscard]] QVariantList admins() const;
  [[nodiscard]] QString picked() const { return picked_; }
  void setPicked(const QString& id);
  [[nodiscard]] QString pickedName() const;
  [[nodiscard]] QString pickedAvatar() const;
  [[nodiscard]] QString explanation() const;
  // The picker's text while no one is picked.
  [[nodiscard]] QString face() const;
  [[nodiscard]] bool canSubmit() const { return person() != nullptr; }
  // Reads the members; a failure leaves the list empty without a message.
  Q_INVOKABLE void load();
  void show(const std::vector<MemberAdminRecord>& members);
  // The modal is closed first; the members page reads again after a success.
  Q_INVOKABLE void transfer();

 Q_SIGNALS:
  void appChanged();
  void adminsChanged();
  void pickedChanged();

 private:
  [[nodiscard]] const MemberAdminRecord* person() const;
  QPointer<app::SessionCore> model_;
  std::vector<MemberAdminRecord> admins_;
  QString picked_;
};

// The deletion editor: the typed confirmation and what is lost.
class DeleteCheck : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString typed MEMBER typed_ NOTIFY typedChanged)
  Q_PROPERTY(QString name READ name NOTIFY recordChanged)
  Q_PROPERTY(QString summary READ summary NOTIFY recordChanged)
  Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY typedChanged)

 public:
  explicit DeleteCheck(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);
  [[nodiscard]] QString name() const;
  [[nodiscard]] QString summary() const;
  [[nodiscard]] bool canSubmit() const { return DeleteRules::canSubmit(typed_, name()); }
  Q_INVOKABLE void remove();
  Q_INVOKABLE void exportWorkspace();

 Q_SIGNALS:
  void appChanged();
  void typedChanged();
  void recordChanged();

 private:
  [[nodiscard]] SettingsState* settings() const;
  QPointer<app::SessionCore> model_;
  QString typed_;
};

}  // namespace vusk::settings
