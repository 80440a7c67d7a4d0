// The Qt Quick Test fixture of the comment views: a session core without a client, signed in to a
// workspace with the sample members (Ada Lovelace is the signed-in one) and catalogue, the shared
// clock pinned, and `driver` to make the viewer an administrator or not.
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimeZone>

#include "app/kit/Days.h"
#include "app/model/SessionCore.h"
#include "app/richtext/RichTextState.h"
#include "tests/qml/offline_fixture.h"
#include "tests/qml/quick_fixture.h"
#include "tests/qml/richtext/sample_refs.h"

class CommentsDriver : public QObject {
  Q_OBJECT
  Q_PROPERTY(double now READ now CONSTANT)
  Q_PROPERTY(QString pageId READ pageId CONSTANT)

 public:
  explicit CommentsDriver(vusk::app::SessionCore* model) : model_(model) {}

  // The pinned clock, in seconds since 1970 UTC.
  [[nodiscard]] double now() const { return double(kNow.toSecsSinceEpoch()); }

  [[nodiscard]] QString pageId() const { return vusk::sample::kPage; }

  Q_INVOKABLE void seed(bool admin = false, bool withMe = true) {
    vusk::SessionInfo session;
    session.userId = "u1";
    session.workspaces = {{"w1", "Acme"}};
    model_->setSession(session);
    model_->setWorkspaceId("w1");
    auto members = vusk::sample::members();
    if (!withMe) members.erase(members.begin());
    model_->setMembers(members);
    model_->setIsAdmin(admin);
  }

  inline static const QDateTime kNow =
      QDateTime(QDate(2025, 3, 4), QTime(15, 5), QTimeZone("Europe/Berlin"));

 private:
  vusk::app::SessionCore* model_;
};

struct CommentsFixture : vusk::test::OfflineFixture {
  explicit CommentsFixture(QQmlEngine* engine) {
    vusk::kit::Days::pinShared(CommentsDriver::kNow);
    start(*engine);
    state_ = std::make_unique<vusk::richtext::RichTextState>(*model);
    state_->setCatalogSource([] { return vusk::sample::catalog(); });
    driver_ = std::make_unique<CommentsDriver>(model.get());
    driver_->seed();
    driver = driver_.get();
  }

 private:
  std::unique_ptr<vusk::richtext::RichTextState> state_;
  std::unique_ptr<CommentsDriver> driver_;
};

std::unique_ptr<vusk::test::QuickFixture> vusk::test::makeQuickFixture(QQmlEngine* engine) {
  return std::make_unique<CommentsFixture>(engine);
}

#include "comments_fixture.moc"
