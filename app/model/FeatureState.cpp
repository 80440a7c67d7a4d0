#include "app/model/FeatureState.h"

#include "app/model/AppModel.h"

namespace vusk::app {

FeatureState::FeatureState(AppModel& model, StateKey key)
    : model_(&model), modelAlive_(&model), key_(key) {}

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
