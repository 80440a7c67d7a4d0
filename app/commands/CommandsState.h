#pragma once
// The command menu's state: whether the menu or the shortcuts sheet is open, and whether the menu
// opens on its people.

#include <QtQml/qqmlregistration.h>

#include <QVariant>
#include <optional>
#include <string>

#include "app/model/AppModel.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "app/model/QmlFace.h"

namespace vusk::commands {

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_COMMANDS_FIELDS(X)                                                                  \
  X(73, commandMenuOpen, CommandMenuOpen, bool, false, observed, pub, noEffect)                  \
  X(74, commandMenuStartsInPeople, CommandMenuStartsInPeople, bool, false, plain, pub, noEffect) \
  X(75, shortcutsOpen, ShortcutsOpen, bool, false, observed, pub, noEffect)

class CommandsState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's command menu")

 public:
  explicit CommandsState(app::AppModel& model);

  VUSK_COMMANDS_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;

 private:
  VUSK_COMMANDS_FIELDS(VUSK_FIELD_STORAGE)
};

}  // namespace vusk::commands
