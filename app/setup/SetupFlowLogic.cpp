/*
 * Drives the setup flow from a table: a mode and a step number give a row, which names the view
 * and the moves that back, skip and done make. The flow object looks its row up afresh on each
 * call, so the view, the buttons and the actions cannot disagree. A chosen move goes through one
 * function, which changes the step at once and then hands the write to the setup state. While
 * there is no workspace id, back and done call the session model instead.
 */
#include "app/setup/SetupFlowLogic.h"

#include <fmt/format.h>

#include "app/model/QmlValue.h"
#include "app/model/SessionCore.h"
#include "app/setup/SetupState.h"

namespace vusk::setup {

std::string_view stepViewName(StepView view) {
  switch (view) {
    case StepView::workspace:
      return "workspace";
    case StepView::profile:
      return "profile";
    case StepView::theme:
      return "theme";
    case StepView::invite:
      return "invite";
    case StepView::starter:
      return "starter";
    case StepView::phone:
      return "phone";
  }
  return "workspace";
}

// In a move, the first key is recorded as skipped and the second, for a completed step, is taken
// off the skipped list. A number without its own case falls to the last view, so step 9 still
// gives a row that can finish: theme when joining, phone when creating.
FlowRow flowRow(bool creating, std::int64_t step) {
  const auto go = [](std::int64_t n, std::optional<std::string_view> skip = std::nullopt,
                     std::optional<std::string_view> done = std::nullopt) {
    return StepMove{n, skip, done, false};
  };
  if (!creating) {
    if (step == 1) return {StepView::profile, std::nullopt, std::nullopt, go(2)};
    return {StepView::theme, go(1), std::nullopt, StepMove{0, std::nullopt, std::nullopt, true}};
  }
  switch (step) {
    case 1:
      return {StepView::workspace, std::nullopt, std::nullopt, go(2)};
    case 2:
      return {StepView::profile, go(1), std::nullopt, go(3)};
    case 3:
      return {StepView::theme, go(2), go(4, "theme"), go(4, std::nullopt, "theme")};
    case 4:
      return {StepView::invite, go(3), go(5, "invite"), go(5, std::nullopt, "invite")};
    case 5:
      return {StepView::starter, go(4), go(6, "starter"), go(6, std::nullopt, "starter")};
    default:
      return {StepView::phone, go(5), std::nullopt, StepMove{0, "phone", std::nullopt, true}};
  }
}

std::int64_t stepCount(bool creating) { return creating ? 6 : 2; }

std::string stepLabel(std::int64_t step, bool creating) {
  return fmt::format("Step {} of {}", step, stepCount(creating));
}

SetupFlowLogic::SetupFlowLogic(QObject* parent) : QObject(parent) {}

void SetupFlowLogic::setApp(app::SessionCore* model) {
  if (model_ == model) return;
  model_ = model;
  Q_EMIT appChanged();
}

void SetupFlowLogic::setWorkspaceId(const QString& id) {
  if (workspaceId_ == id) return;
  workspaceId_ = id;
  Q_EMIT changed();
}

void SetupFlowLogic::setCreating(bool creating) {
  if (creating_ == creating) return;
  creating_ = creating;
  Q_EMIT changed();
}

void SetupFlowLogic::setStep(int step) {
  if (step_ == step) return;
  step_ = step;
  Q_EMIT changed();
}

FlowRow SetupFlowLogic::row() const {
  // Without a workspace only the workspace step shows; its back leaves and its done enters.
  if (workspaceId_.isEmpty()) return {StepView::workspace, StepMove{}, std::nullopt, StepMove{}};
  return flowRow(creating_, step_);
}

QString SetupFlowLogic::label() const { return app::qs(stepLabel(step_, creating_)); }

QString SetupFlowLogic::viewName() const { return app::qs(std::string(stepViewName(row().view))); }

// The name "theme" becomes "ThemeStep.qml". The access to the first character relies on the name
// never being empty.
QString SetupFlowLogic::view() const {
  QString name = viewName();
  name[0] = name[0].toUpper();
  return QStringLiteral("qrc:/Vusk/Setup/") + name + QStringLiteral("Step.qml");
}

bool SetupFlowLogic::hasBack() const { return row().back.has_value(); }
bool SetupFlowLogic::hasSkip() const { return row().skip.has_value(); }

void SetupFlowLogic::back() {
  if (workspaceId_.isEmpty()) {
    if (model_) model_->cancelOnboarding();
    return;
  }
  if (const auto move = row().back) run(*move);
}

void SetupFlowLogic::skip() {
  if (const auto move = row().skip; move && !workspaceId_.isEmpty()) run(*move);
}

// Without a workspace, the id that the step saved is the one entered, and an empty id does
// nothing. Once a workspace is set, the argument is ignored and the row decides.
void SetupFlowLogic::done(const QString& savedWorkspaceId) {
  if (workspaceId_.isEmpty()) {
    if (model_ && !savedWorkspaceId.isEmpty()) model_->entered(app::str(savedWorkspaceId));
    return;
  }
  if (const auto move = row().done) run(*move);
}

// Without a setup state the step still changes but nothing is stored. The save is not awaited, so
// a failed one leaves the new step showing.
void SetupFlowLogic::run(const StepMove& move) {
  if (workspaceId_.isEmpty()) return;
  const auto text = [](std::optional<std::string_view> key) {
    return key ? std::optional<std::string>(std::string(*key)) : std::nullopt;
  };
  auto* setup = model_ ? model_->state<SetupState>() : nullptr;
  if (move.finish) {
    // The flow stays on this step; it goes when the record has no step any more.
    if (setup) setup->finishSetup(app::str(workspaceId_), text(move.skip));
    return;
  }
  // The view moves before anything is saved.
  setStep(static_cast<int>(move.step));
  if (setup)
    setup->saveSetup(app::str(workspaceId_), move.step, text(move.skip), text(move.done),
                     std::nullopt);
}

}  // namespace vusk::setup
