#pragma once
// What the people and project chips show and offer, over the session core's member and project
// lists: the chips of the picked ids, the picker's options and the linked project.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

#include "core/chat.h"
#include "core/issues.h"

Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::app {
class SessionCore;
}

namespace vusk::sidebar {

struct PersonOption {
  std::string id;
  std::string title;  // a guest's name is followed by " (guest)"
  std::string name;
  bool operator==(const PersonOption&) const = default;
};
// The members offered: not the person, not excluded, guests only when asked.
[[nodiscard]] std::vector<PersonOption> personOptions(const std::vector<MemberRecord>& members,
                                                      const std::vector<std::string>& excluding,
                                                      bool onlyGuests);
// Adds an id not yet in the list, else removes every occurrence.
[[nodiscard]] std::vector<std::string> toggled(std::vector<std::string> people,
                                               const std::string& id);
// The first choice with the id; none for no id.
[[nodiscard]] std::optional<ProjectChoice> currentProject(
    const std::vector<ProjectChoice>& choices, const std::optional<std::string>& project);
// The project picker's search shows past six choices.
[[nodiscard]] bool projectSearchable(std::size_t choices);

class PeopleChipsLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QStringList people MEMBER people_ NOTIFY changed)
  Q_PROPERTY(bool showsMe MEMBER showsMe_ NOTIFY changed)
  Q_PROPERTY(bool onlyGuests MEMBER onlyGuests_ NOTIFY changed)
  Q_PROPERTY(QStringList excluding MEMBER excluding_ NOTIFY changed)
  Q_PROPERTY(QVariant me READ me NOTIFY changed)
  Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
  Q_PROPERTY(QVariantList options READ options NOTIFY changed)

 public:
  explicit PeopleChipsLogic(QObject* parent = nullptr);
  PeopleChipsLogic(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);
  [[nodiscard]] QVariant me() const;
  [[nodiscard]] QVariantList chips() const;
  [[nodiscard]] QVariantList options() const;
  // The list after picking `id`.
  Q_INVOKABLE [[nodiscard]] QStringList toggle(const QString& id) const;
  Q_INVOKABLE [[nodiscard]] QStringList remove(const QString& id) const;

 Q_SIGNALS:
  void appChanged();
  void changed();

 private:
  QPointer<app::SessionCore> model_;
  QStringList people_;
  bool showsMe_ = false;
  bool onlyGuests_ = false;
  QStringList excluding_;
};

class ProjectChipLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The session core it works for, given once by its view (`app: SessionCore`) or by a test.
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  Q_PROPERTY(QString project MEMBER project_ NOTIFY changed)  // empty: none
  Q_PROPERTY(QVariant current READ current NOTIFY changed)
  Q_PROPERTY(QVariantList options READ options NOTIFY changed)
  Q_PROPERTY(QStringList selected READ selected NOTIFY changed)
  Q_PROPERTY(bool searchable READ searchable NOTIFY changed)

 public:
  explicit ProjectChipLogic(QObject* parent = nullptr);
  ProjectChipLogic(app::SessionCore* model, QObject* parent);
  [[nodiscard]] app::SessionCore* app() const;
  void setApp(app::SessionCore* model);
  [[nodiscard]] QVariant current() const;
  [[nodiscard]] QVariantList options() const;
  [[nodiscard]] QStringList selected() const;
  [[nodiscard]] bool searchable() const;

 Q_SIGNALS:
  void appChanged();
  void changed();

 private:
  // The tasks' state may come after the chip: it is watched once it is there.
  void watchStates();
  [[nodiscard]] const std::vector<ProjectChoice>& choices() const;
  QPointer<app::SessionCore> model_;
  QString project_;
};

}  // namespace vusk::sidebar
