// The Qt Quick Test fixture of the session core's views: the model a test reads is installed before
// the engine makes the singleton, and `driver` writes its fields as the app would.
#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "app/model/Gadgets.h"
#include "app/model/SessionCore.h"
#include "app/model/TaskGadgets.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "core/calendar.h"
#include "core/chat.h"
#include "tests/qml/offline_fixture.h"
#include "tests/qml/quick_fixture.h"

class ModelDriver : public QObject {
  Q_OBJECT

 public:
  ModelDriver(vusk::app::SessionCore* model, vusk::shell::AppStates* states)
      : model_(model), states_(states) {}
  Q_INVOKABLE void setErrorMessage(const QString& text) {
    model_->setErrorMessage(text.isEmpty() ? std::nullopt : std::optional(text.toStdString()));
  }
  Q_INVOKABLE void setSelectedPerson(const QString& id) {
    states_->people.setSelectedPerson(id.toStdString());
  }
  // Members as QML writes records: maps of some of their fields.
  Q_INVOKABLE bool setMembers(const QVariant& members) {
    std::vector<vusk::MemberRecord> list;
    if (!vusk::app::fromQml(members, list)) return false;
    model_->setMembers(std::move(list));
    return true;
  }
  // A task, a project, inbox rows and calendar items, as maps; nothing is set unless all read.
  Q_INVOKABLE bool setRecords(const QVariantMap& records) {
    std::optional<vusk::IssueDetail> detail;
    std::optional<vusk::ProjectInfo> project;
    std::vector<vusk::InboxItem> inbox;
    std::vector<vusk::CalendarItem> calendar;
    using vusk::app::fromQml;
    if (!fromQml(records.value(QStringLiteral("issueDetail")), detail) ||
        !fromQml(records.value(QStringLiteral("projectInfo")), project) ||
        !fromQml(records.value(QStringLiteral("inboxItems"), QVariantList{}), inbox) ||
        !fromQml(records.value(QStringLiteral("calendarItems"), QVariantList{}), calendar))
      return false;
    states_->tasks.setIssueDetail(std::move(detail));
    states_->projects.setProjectInfo(std::move(project));
    states_->inbox.setInboxItems(std::move(inbox));
    states_->calendar.setCalendarItems(std::move(calendar));
    return true;
  }
  // The tasks' statuses, labels and highlighted comment, as maps; nothing is set unless all read.
  Q_INVOKABLE bool setTaskChoices(const QVariantMap& choices) {
    std::vector<vusk::WorkflowStateRecord> statuses;
    std::vector<vusk::LabelRecord> labels;
    std::optional<std::string> highlighted;
    using vusk::app::fromQml;
    if (!fromQml(choices.value(QStringLiteral("workflowStates")), statuses) ||
        !fromQml(choices.value(QStringLiteral("labelChoices")), labels) ||
        !fromQml(choices.value(QStringLiteral("highlightedComment")), highlighted))
      return false;
    states_->tasks.setWorkflowStates(std::move(statuses));
    states_->tasks.setLabelChoices(std::move(labels));
    states_->tasks.setHighlightedComment(std::move(highlighted));
    return true;
  }

 private:
  vusk::app::SessionCore* model_;
  vusk::shell::AppStates* states_;
};

struct ModelFixture : vusk::test::OfflineFixture {
  explicit ModelFixture(QQmlEngine* engine) {
    start(*engine);
    states_ = std::make_unique<vusk::shell::AppStates>(*model);
    driver_ = std::make_unique<ModelDriver>(model.get(), states_.get());
    driver = driver_.get();
  }

 private:
  std::unique_ptr<vusk::shell::AppStates> states_;
  std::unique_ptr<ModelDriver> driver_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<ModelFixture>(engine);
}

#include "model_fixture.moc"
