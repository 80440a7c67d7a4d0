// The Qt Quick Test main of the rail and sidebar views: an app model is installed before the
// engine makes the singletons, and `driver` fills it as a reload would.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "../offline_model.h"
#include "app/model/AppModel.h"
#include "app/plugins.h"
#include "app/services/VuskApp.h"
#include "app/shell/AppStates.h"
#include "core/chat.h"
#include "core/sidebar.h"

namespace {

// Only the id and the title are set here; every other field keeps the NavItem default until the
// caller changes it.
vusk::NavItem nav(std::string id, std::string title) {
  vusk::NavItem n;
  n.id = std::move(id);
  n.title = std::move(title);
  return n;
}

}  // namespace

// Fills the model and the states with fixed data and steers them from QML. Both pointers are
// borrowed from SidebarQuickTestSetup, which has to keep them alive as long as the driver.
class SidebarDriver : public QObject {
  Q_OBJECT

 public:
  SidebarDriver(vusk::app::AppModel* model, vusk::shell::AppStates* states)
      : model_(model), states_(states) {}

  // A workspace with a muted, a private and a mentioned channel, two conversations and projects.
  Q_INVOKABLE void seed(bool guest) {
    vusk::SessionInfo session;
    session.userId = "u1";
    session.workspaces = {{"w1", "Acme"}, {"w2", "Beta Labs"}};
    model_->setSession(session);
    model_->setWorkspaceId("w1");
    vusk::Sidebar s;
    s.workspaceName = "Acme";
    s.isGuest = guest;
    auto general = nav("c1", "general");
    general.unread = 4;
    auto design = nav("c2", "design");
    design.private_ = true;
    design.mentions = 2;
    design.unread = 3;
    auto random = nav("c3", "random");
    random.muted = true;
    random.unread = 7;
    // The order differs from the ids: design (c2) comes before general (c1), and the muted random
    // (c3) is last.
    s.channels = {design, general, random};
    auto bob = nav("d1", "Bob Stone");
    bob.online = true;
    bob.unread = 3;
    bob.statusEmoji = ":lunch:";
    auto group = nav("d2", "Carol, Dave");
    s.direct = {bob, group};
    auto alpha = nav("p1", "Alpha launch");
    alpha.color = "#5e6ad2";
    auto beta = nav("p2", "Beta site");
    beta.color = "#eb5757";
    s.projects = {alpha, beta};
    // A copy of alpha, so p1 stands both among the favorites and among the projects.
    s.favorites = {alpha};
    // Set by hand, not summed: the unread counts above add up to 4 + 3 + 7 + 3 = 17.
    s.badge = 5;
    model_->setSidebar(s);
    vusk::InboxCounts counts;
    counts.inbox = 12;
    counts.unread = 3;
    counts.mentions = 2;
    states_->inbox.setInboxCounts(counts);
    vusk::MemberRecord me;
    // The same id as session.userId, so the member marked isMe is the signed-in person.
    me.userId = "u1";
    me.name = "Ada Lovelace";
    me.isMe = true;
    vusk::MemberRecord other;
    other.userId = "u2";
    other.name = "Bob Stone";
    vusk::MemberRecord visitor;
    visitor.userId = "u3";
    visitor.name = "Gus Guest";
    visitor.isGuest = true;
    model_->setMembers({me, other, visitor});
    // These repeat the ids, names and colors of s.projects; a change to one list has to be made in
    // the other.
    states_->tasks.setProjectChoices(
        {{"p1", "Alpha launch", "#5e6ad2"}, {"p2", "Beta site", "#eb5757"}});
    model_->setIsAdmin(!guest);
    model_->setLiveStatus(vusk::LiveStatus::live);
  }
  Q_INVOKABLE void setLive(int status) {
    // The number is cast without a range check, so the caller passes the value of a LiveStatus
    // enumerator.
    model_->setLiveStatus(static_cast<vusk::LiveStatus>(status));
  }
  Q_INVOKABLE void openSpace(const QString& space) {
    model_->setSettingsPage(std::nullopt);
    // The text has to be one that fromText turns into an AppSpace, because the result is
    // dereferenced directly.
    model_->setSpace(*vusk::app::fromText<vusk::app::AppSpace>(space.toStdString()));
  }
  Q_INVOKABLE void selectChannel(const QString& id) {
    model_->setSelection(vusk::app::Destination::channel(id.toStdString()));
  }
  Q_INVOKABLE void setScale(double s) { model_->setTextScale(s); }
  Q_INVOKABLE QString shotsDir() const { return qEnvironmentVariable("VUSK_SIDEBAR_SHOTS"); }
  Q_INVOKABLE bool saveWindow(QQuickWindow* window, const QString& path) const {
    // A null window gives false before anything is grabbed; otherwise the result is that of
    // writing the image.
    return window && window->grabWindow().save(path);
  }
  Q_INVOKABLE QString selectedKey() const {
    const auto& s = model_->selection();
    // Empty both when nothing is selected and when the selection has no key.
    return s ? QString::fromStdString(s->key().value_or("")) : QString();
  }

 private:
  vusk::app::AppModel* model_;
  vusk::shell::AppStates* states_;
};

class SidebarQuickTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    // The order matters: the states are built on the model, and the driver keeps plain pointers to
    // both. The context property does not take ownership, so driver_ has to outlive its use in
    // QML.
    model_ = vusk::app::installOfflineModel(*engine, dir_);
    states_ = std::make_unique<vusk::shell::AppStates>(*model_);
    driver_ = std::make_unique<SidebarDriver>(model_.get(), states_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("driver"), driver_.get());
  }

 private:
  // Members are destroyed in reverse order: the driver, the states, the model, and last the
  // directory the model was installed with.
  QTemporaryDir dir_;
  std::unique_ptr<vusk::app::AppModel> model_;
  std::unique_ptr<vusk::shell::AppStates> states_;
  std::unique_ptr<SidebarDriver> driver_;
};

QUICK_TEST_MAIN_WITH_SETUP(vusk_qml_sidebar, SidebarQuickTestSetup)

#include "sidebar_test_main.moc"
