#pragma once
// The sign-in feature's state: the server's sign-in options, once the welcome screen has loaded
// them, and the note the workspace picker shows (an expired invite, a deleted workspace).

#include <QtQml/qqmlregistration.h>

#include <QVariant>
#include <optional>
#include <string>

#include "app/model/AppModel.h"
#include "app/model/AppModelMacros.h"
#include "app/model/FeatureState.h"
#include "core/onboarding.h"

namespace vusk::signin {

// X(number, name, Name, Type, initial, kind, access, effect), as the app model's own table.
#define VUSK_SIGNIN_FIELDS(X)                                                                \
  X(5, authConfig, AuthConfig, std::optional<AuthConfigRecord>, {}, observed, pub, noEffect) \
  X(6, pickNote, PickNote, OptText, {}, observed, pub, noEffect)

class SignInState : public app::FeatureState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the app model's sign-in")

 public:
  using OptText = std::optional<std::string>;

  explicit SignInState(app::AppModel& model);

  // The model's sign-in state, or none (a model without its states, or none at all).
  [[nodiscard]] static SignInState* of(const app::AppModel* model);

  VUSK_SIGNIN_FIELDS(VUSK_FIELD_PUBLIC)

  [[nodiscard]] ChangedKinds reads() const override;
  void refresh(const VuskClient& client, const std::string& workspaceId,
               const std::optional<app::Destination>& selection) override;

 private:
  VUSK_SIGNIN_FIELDS(VUSK_FIELD_STORAGE)
};

}  // namespace vusk::signin
