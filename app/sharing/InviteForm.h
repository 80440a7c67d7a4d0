#pragma once
// The invite sheet's state: the address chips and the typed text, the role, a guest's access,
// the note, and the send with its one request at a time.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "app/model/KeyedList.h"
#include "app/sharing/ShareTarget.h"
#include "core/channels.h"

namespace vusk::app {
class SessionCore;
}
Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::sharing {

class SharingState;

// One address chip.
struct AddressChip {
  QString email;
  bool operator==(const AddressChip&) const = default;
};

// "Send invite" for fewer than two addresses, else "Send N invites".
[[nodiscard]] QString sendLabel(qsizetype addresses);

class InviteForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString typing READ typing WRITE setTyping NOTIFY typingChanged)
  Q_PROPERTY(vusk::app::KeyedList* chips READ chips CONSTANT)
  Q_PROPERTY(int joinAs READ joinAs WRITE setJoinAs NOTIFY joinAsChanged)
  Q_PROPERTY(vusk::app::KeyedList* given READ given CONSTANT)
  Q_PROPERTY(QStringList givenKeys READ givenKeys NOTIFY givenChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
  Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
  Q_PROPERTY(int allCount READ allCount NOTIFY addressesChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
  Q_PROPERTY(QString action READ action NOTIFY addressesChanged)
  Q_PROPERTY(QString crumb READ crumb NOTIFY appChanged)

 public:
  explicit InviteForm(QObject* parent = nullptr);
  ~InviteForm() override;

  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);

  [[nodiscard]] QString typing() const { return typing_; }
  // The typing rule: once a separator is typed, the text before the last one becomes chips
  // (its addresses not yet picked) and only the last part stays typed.
  void setTyping(const QString& text);
  [[nodiscard]] app::KeyedList* chips() const { return chips_.get(); }
  [[nodiscard]] const std::vector<QString>& picked() const { return picked_; }
  [[nodiscard]] int joinAs() const { return joinAs_; }
  void setJoinAs(int role);
  [[nodiscard]] app::KeyedList* given() const { return given_.get(); }
  [[nodiscard]] const std::vector<ShareTarget>& givenTargets() const { return givenList_; }
  [[nodiscard]] QStringList givenKeys() const;
  [[nodiscard]] QString note() const { return note_; }
  void setNote(const QString& note);
  [[nodiscard]] bool sending() const { return sending_; }
  [[nodiscard]] bool copied() const { return copied_; }
  // The picked addresses, then the typed ones not among them.
  [[nodiscard]] QStringList all() const;
  [[nodiscard]] int allCount() const;
  [[nodiscard]] bool ready() const;
  [[nodiscard]] QString action() const { return sendLabel(allCount()); }
  [[nodiscard]] QString crumb() const;

  // The sheet is shown: the error banner is cleared.
  Q_INVOKABLE void opened();
  // Return: the typed addresses become chips and the input empties; text without one stays.
  Q_INVOKABLE void commit();
  // Backspace in the empty input takes the last chip; true when it did (the key is used).
  Q_INVOKABLE bool backspace();
  Q_INVOKABLE void removeChip(const QString& email);
  // The access picker's options, from the workspace's targets of this moment.
  Q_INVOKABLE QVariantList pickerOptions();
  // A picked option: a target already given is taken away (every equal entry), else added.
  Q_INVOKABLE void pick(const QString& optionId);
  Q_INVOKABLE void removeTarget(int index);
  // Sends when ready; `sent` follows a success (the members counter has moved by then).
  Q_INVOKABLE void send();
  Q_INVOKABLE void copyJoinLink();

 Q_SIGNALS:
  void appChanged();
  void typingChanged();
  void joinAsChanged();
  void givenChanged();
  void noteChanged();
  void sendingChanged();
  void copiedChanged();
  void addressesChanged();
  void readyChanged();
  void sent();

 private:
  [[nodiscard]] SharingState* sharing() const;
  void append(const QStringList& addresses);
  void chipsMoved();
  void setSending(bool on);
  void setGiven(std::vector<ShareTarget> targets);
  static QCoro::Task<> sendTask(QPointer<InviteForm> form, QPointer<SharingState> sharing,
                                std::vector<std::string> emails, InviteRole role,
                                std::vector<ShareTarget> access, std::string note);
  QCoro::Task<> copyTask();

  QPointer<app::SessionCore> model_;
  std::vector<QString> picked_;
  QSet<QString> pickedSet_;
  QString typing_;
  QStringList typed_;  // the typed text's addresses that are not picked, repeats dropped
  int joinAs_ = static_cast<int>(InviteRole::member);
  std::vector<ShareTarget> givenList_;
  std::vector<ShareTarget> options_;
  QString note_;
  bool sending_ = false;
  bool copied_ = false;
  bool ready_ = false;
  std::unique_ptr<app::KeyedList> chips_, given_;
};

}  // namespace vusk::sharing

template <>
struct vusk::app::RowTraits<vusk::sharing::AddressChip> {
  static QString key(const sharing::AddressChip& c, std::size_t) { return c.email; }
  static std::span<const RowRole<sharing::AddressChip>> roles();
};
template <>
struct vusk::app::RowTraits<vusk::sharing::ShareTarget> {
  static QString key(const sharing::ShareTarget& t, std::size_t) { return sharing::optionId(t); }
  static std::span<const RowRole<sharing::ShareTarget>> roles();
};
