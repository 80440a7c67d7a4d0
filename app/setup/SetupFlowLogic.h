#pragma once
// The setup flow: which step view each step number shows in each mode, where its back, skip and
// done lead, and the flow object the flow's page drives.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

Q_MOC_INCLUDE("app/model/SessionCore.h")

namespace vusk::app {
class SessionCore;
}

namespace vusk::setup {

enum class StepView : std::uint8_t { workspace, profile, theme, invite, starter, phone };
// "workspace", "profile", ...: the view's file is the name capitalised with "Step.qml".
[[nodiscard]] std::string_view stepViewName(StepView view);

// A move of the flow: to a step with a key skipped or done, or the finish with a key skipped.
struct StepMove {
  std::int64_t step = 0;
  std::optional<std::string_view> skip;
  std::optional<std::string_view> done;
  bool finish = false;
  friend bool operator==(const StepMove&, const StepMove&) = default;
};

struct FlowRow {
  StepView view = StepView::workspace;
  std::optional<StepMove> back;
  std::optional<StepMove> skip;
  std::optional<StepMove> done;
};

// The row for a workspace's flow (no workspace yet: the workspace step alone, whose back and done
// leave the flow rather than move it).
[[nodiscard]] FlowRow flowRow(bool creating, std::int64_t step);
[[nodiscard]] std::int64_t stepCount(bool creating);
// "Step 3 of 6", the number as it stands.
[[nodiscard]] std::string stepLabel(std::int64_t step, bool creating);

class SetupFlowLogic : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vusk::app::SessionCore* app READ app WRITE setApp NOTIFY appChanged REQUIRED)
  // Empty while the workspace is still to be created.
  Q_PROPERTY(QString workspaceId READ workspaceId WRITE setWorkspaceId NOTIFY changed)
  Q_PROPERTY(bool creating READ creating WRITE setCreating NOTIFY changed)
  Q_PROPERTY(int step READ step WRITE setStep NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(QString label READ label NOTIFY changed)
  // The step view's file in this module, as a qrc URL.
  Q_PROPERTY(QString view READ view NOTIFY changed)
  Q_PROPERTY(QString viewName READ viewName NOTIFY changed)
  Q_PROPERTY(bool hasBack READ hasBack NOTIFY changed)
  Q_PROPERTY(bool hasSkip READ hasSkip NOTIFY changed)

 public:
  explicit SetupFlowLogic(QObject* parent = nullptr);
  [[nodiscard]] app::SessionCore* app() const { return model_; }
  void setApp(app::SessionCore* model);
  [[nodiscard]] QString workspaceId() const { return workspaceId_; }
  void setWorkspaceId(const QString& id);
  [[nodiscard]] bool creating() const { return creating_; }
  void setCreating(bool creating);
  [[nodiscard]] int step() const { return step_; }
  void setStep(int step);
  [[nodiscard]] int count() const { return static_cast<int>(stepCount(creating_)); }
  [[nodiscard]] QString label() const;
  [[nodiscard]] QString view() const;
  [[nodiscard]] QString viewName() const;
  [[nodiscard]] bool hasBack() const;
  [[nodiscard]] bool hasSkip() const;

  Q_INVOKABLE void back();
  Q_INVOKABLE void skip();
  // The step's done; the workspace step hands the id it saved.
  Q_INVOKABLE void done(const QString& savedWorkspaceId = {});

 Q_SIGNALS:
  void appChanged();
  void changed();

 private:
  [[nodiscard]] FlowRow row() const;
  void run(const StepMove& move);
  QPointer<app::SessionCore> model_;
  QString workspaceId_;
  bool creating_ = true;
  int step_ = 1;
};

}  // namespace vusk::setup
