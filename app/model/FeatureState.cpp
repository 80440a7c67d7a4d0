#include "app/model/FeatureState.h"

#include "app/model/SessionCore.h"

namespace vusk::app {

std::string_view stateName(StateKey key) {
  static constexpr std::string_view names[] = {
#define VUSK_STATE_NAME(name) #name,
      VUSK_FEATURE_STATES(VUSK_STATE_NAME)
#undef VUSK_STATE_NAME
  };
  return names[static_cast<std::size_t>(key)];
}

FeatureState::FeatureState(SessionCore& model, StateKey key)
    : model_(&model), modelAlive_(&model), key_(key), name_(stateName(key)) {}

FeatureState::FeatureState(SessionCore& model, std::string name)
    : model_(&model), modelAlive_(&model), name_(std::move(name)) {}

FeatureState::~FeatureState() {
  if (modelAlive_) model_->removeState(*this);
}

void FeatureState::join() { model_->addState(*this); }

std::optional<std::string> FeatureState::prefText(std::string_view key) const {
  return model_->prefs()->text(key);
}

std::set<std::string> FeatureState::readTextSet(std::string_view key) const {
  const auto stored = model_->prefs()->texts(key);
  if (!stored) return {};
  return {stored->begin(), stored->end()};
}

}  // namespace vusk::app
