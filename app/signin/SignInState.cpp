#include "app/signin/SignInState.h"

namespace vusk::signin {

SignInState::SignInState(app::SessionCore& model) : PickNotes(model, app::StateKey::signin) {
  join();
}

SignInState* SignInState::of(const app::SessionCore* model) {
  return model ? model->state<SignInState>() : nullptr;
}

// Both fields are written by the sign-in steps themselves; nothing is read from the cache.
ChangedKinds SignInState::reads() const { return {}; }

void SignInState::refresh(const VuskClient&, const std::string&,
                          const std::optional<app::Destination>&) {}

}  // namespace vusk::signin
