#pragma once
// The profile page's form: the three fields that save themselves 0.6 s after the last keystroke,
// the photo's removal, the status line, the zone line and the page's other texts. The rules are
// free functions, so tests check them without a page.

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace vusk {
struct MemberRecord;
}
namespace vusk::kit {
class Days;
}
namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::settings {

enum class ProfileField : std::uint8_t { fullName, name, phone };

// The one field a save sends, as typed (the core trims it); the other two stay none.
struct ProfileEdit {
  std::optional<std::string> fullName, name, phone;
  bool operator==(const ProfileEdit&) const = default;
};

// Whether a keystroke starts a save's wait: the form is filled, there is a member record, and
// the text without its outer blanks and tabs differs from the stored value.
[[nodiscard]] bool worthSaving(ProfileField field, const QString& typed, const MemberRecord* me,
                               bool loaded);
// What the wait's end sends; none for a display name left blank, which cannot be cleared here.
[[nodiscard]] std::optional<ProfileEdit> profileEdit(ProfileField field, const QString& typed);

// The line under "Status".
[[nodiscard]] QString statusDetail(const kit::Days& days, const MemberRecord* me);
// "City (abbreviation) · from this computer" for the zone at the moment.
[[nodiscard]] QString zoneLine(const QTimeZone& zone, const QDateTime& now);
// "Signed in to N workspace(s)."
[[nodiscard]] QString signedInTo(qsizetype workspaces);
[[nodiscard]] QString profileSubtitle(const std::optional<std::string>& workspaceName);

class ProfileForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core, given once by the page (`app: SessionCore`).
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY textsChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY textsChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY textsChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY textsChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY recordChanged)
  Q_PROPERTY(QString avatarName READ avatarName NOTIFY recordChanged)
  Q_PROPERTY(QString avatarId READ avatarId NOTIFY recordChanged)
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY recordChanged)
  Q_PROPERTY(QString email READ email NOTIFY recordChanged)
  Q_PROPERTY(QString statusDetail READ statusLine NOTIFY recordChanged)
  Q_PROPERTY(QString awayTitle READ awayTitle NOTIFY recordChanged)
  Q_PROPERTY(QString zoneLine READ zone NOTIFY recordChanged)

 public:
  explicit ProfileForm(QObject* parent = nullptr);
  ~ProfileForm() override;

  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString fullName() const { return texts_[0]; }
  [[nodiscard]] QString name() const { return texts_[1]; }
  [[nodiscard]] QString phone() const { return texts_[2]; }
  void setFullName(const QString& t) { type(ProfileField::fullName, t); }
  void setName(const QString& t) { type(ProfileField::name, t); }
  void setPhone(const QString& t) { type(ProfileField::phone, t); }
  // A keystroke in a field: restarts that field's wait, or stops it when nothing is to save.
  void type(ProfileField field, const QString& text);
  [[nodiscard]] bool loaded() const { return loaded_; }
  [[nodiscard]] bool waiting(ProfileField field) const;

  [[nodiscard]] QString subtitle() const;
  [[nodiscard]] QString avatarName() const;
  [[nodiscard]] QString avatarId() const;
  [[nodiscard]] bool canRemove() const;
  [[nodiscard]] QString email() const;
  [[nodiscard]] QString statusLine() const;
  [[nodiscard]] QString awayTitle() const;
  [[nodiscard]] QString zone() const;

  // Removes the photo; runs to its end even when the page goes.
  Q_INVOKABLE void removePhoto();
  Q_INVOKABLE void setStatus();
  Q_INVOKABLE void outOfOffice();

  // The saves of one field in order: one in flight, the newest waiting behind it.
  struct Saves;

 Q_SIGNALS:
  void appChanged();
  void textsChanged();
  void recordChanged();

 private:
  void load();
  void membersMoved();
  void fire(ProfileField field);

  QPointer<app::SessionCore> model_;
  std::array<QString, 3> texts_;
  std::array<QTimer, 3> timers_;
  std::array<std::shared_ptr<Saves>, 3> saves_;
  bool loaded_ = false;
  std::optional<std::string> userId_;
};

}  // namespace vusk::settings
